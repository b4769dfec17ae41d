#pragma once

#include <QByteArray>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

class SignallingRoom;
class SignallingStudent;

// A scripted participant drawing on a canvas as a student's client does, one
// function per kind of object (positions in percent of the canvas width),
// and rooms seeded with a board history.
namespace StudentDrawing {

// Pen-down at the first point, one pen-draw with the others, pen-done at the
// last.
void stroke(SignallingStudent &student, const QString &cid, const QString &lid,
    const QList<QPointF> &points, quint32 color = 0xff2a7fffu, float weight = 0.2f);
void rect(SignallingStudent &student, const QString &cid, const QString &lid, const QRectF &r);
void ellipse(SignallingStudent &student, const QString &cid, const QString &lid, const QRectF &r);
// An added and finished text.
void text(SignallingStudent &student, const QString &cid, const QString &lid, QPointF at,
    const QString &content);
void picture(SignallingStudent &student, const QString &cid, const QString &lid, const QString &url,
    const QRectF &frame);

// One message of a seeded history: its live type and payload.
struct SeedMessage
{
    quint16 type;
    QByteArray payload;
};

// n finished strokes of `points` points each on the main board, spread over
// the board's 50 pages: the same strokes on every call.
QList<SeedMessage> seedMessages(int n, int points = 24);
// Adds them to the room's history.
void seedStrokes(SignallingRoom &room, int n, int points = 24);

} // namespace StudentDrawing
