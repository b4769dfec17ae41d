/*
 * Builds the canvas messages for strokes, shapes, texts and pictures and sends them through a
 * SignallingStudent on the live module. The messages of one object share the caller's cid and lid,
 * and that pair ties a starting message to its finishing one, so the start is sent first. Nothing
 * is remembered between calls, so picking a fresh lid for each object is up to the caller. The
 * seeding functions take another path: they serialize pen messages into a list, which is applied
 * to a room directly, without a student.
 */
#include "classroom-service/signalling/StudentDrawing.h"

#include "classroom-service/signalling/SignallingFrame.h"
#include "classroom-service/signalling/SignallingRoom.h"
#include "classroom-service/signalling/SignallingStudent.h"

#include <QDateTime>
#include <QRandomGenerator>

using namespace ProtoMsg;
using SignallingFrame::moduleLive;

namespace {
std::string s(const QString &t)
{
    return t.toStdString();
}

// A z value from the clock: milliseconds times 100, so an object made in a later millisecond gets
// a higher z. Two made within the same millisecond get equal values.
qint64 depth()
{
    return QDateTime::currentMSecsSinceEpoch() * 100;
}

// Works for a message type that has all of these setters, here CanvasRect and CanvasEllipse. Each
// call reads the clock anew, so two shapes built from the same rectangle may differ in z.
template<typename Shape> Shape shape(const QString &cid, const QString &lid, const QRectF &r)
{
    Shape m;
    m.set_cid(s(cid));
    m.set_lid(s(lid));
    m.set_weight(0.2f);
    m.set_pencolor(0xff00a060u);
    m.set_brushcolor(0);
    m.set_x(float(r.x()));
    m.set_y(float(r.y()));
    m.set_w(float(r.width()));
    m.set_h(float(r.height()));
    m.set_z(depth());
    return m;
}
} // namespace

namespace StudentDrawing {

// The first point goes into the pen-down and the last into the pen-done, so a single point yields
// both messages at the same place. An empty list sends nothing.
void stroke(SignallingStudent &student, const QString &cid, const QString &lid,
    const QList<QPointF> &points, quint32 color, float weight)
{
    if (points.isEmpty())
        return;
    CanvasPenDown down;
    down.set_cid(s(cid));
    down.set_lid(s(lid));
    down.set_x(float(points.first().x()));
    down.set_y(float(points.first().y()));
    down.set_weight(weight);
    down.set_color(color);
    student.send(moduleLive, PEN_DOWN, down);
    // Only points strictly between the first and last belong in the draw message, as flat x, y
    // pairs: five points give points 1 to 3, six coordinates. With one or two points there are
    // none, and the message is left out.
    if (points.size() > 2) {
        CanvasPenDraw draw;
        draw.set_cid(s(cid));
        draw.set_lid(s(lid));
        for (qsizetype i = 1; i + 1 < points.size(); ++i) {
            draw.add_coordinate(float(points.at(i).x()));
            draw.add_coordinate(float(points.at(i).y()));
        }
        student.send(moduleLive, PEN_DRAW, draw);
    }
    CanvasPenDone done;
    done.set_cid(s(cid));
    done.set_lid(s(lid));
    done.set_x(float(points.last().x()));
    done.set_y(float(points.last().y()));
    student.send(moduleLive, PEN_DONE, done);
}

void rect(SignallingStudent &student, const QString &cid, const QString &lid, const QRectF &r)
{
    // The starting message carries the position but no size, so both size fields are cleared
    // again. The finishing message is built afresh from the whole rectangle.
    CanvasRect down = shape<CanvasRect>(cid, lid, r);
    down.clear_w();
    down.clear_h();
    student.send(moduleLive, RECT_DOWN, down);
    student.send(moduleLive, RECT_DONE, shape<CanvasRect>(cid, lid, r));
}

void ellipse(SignallingStudent &student, const QString &cid, const QString &lid, const QRectF &r)
{
    CanvasEllipse down = shape<CanvasEllipse>(cid, lid, r);
    down.clear_w();
    down.clear_h();
    student.send(moduleLive, ELLIPSE_DOWN, down);
    student.send(moduleLive, ELLIPSE_DONE, shape<CanvasEllipse>(cid, lid, r));
}

void text(SignallingStudent &student, const QString &cid, const QString &lid, QPointF at,
    const QString &content)
{
    CanvasTextAdded added;
    added.set_cid(s(cid));
    added.set_lid(s(lid));
    added.set_x(float(at.x()));
    added.set_y(float(at.y()));
    added.set_weight(0.2f);
    added.set_color(0xff000000u);
    added.set_z(QDateTime::currentSecsSinceEpoch());
    student.send(moduleLive, TEXT_ADDED, added);
    CanvasTextDone done;
    done.set_cid(s(cid));
    done.set_lid(s(lid));
    done.set_x(float(at.x()));
    done.set_y(float(at.y()));
    done.set_content(s(content));
    done.set_weight(0.2f);
    done.set_color(0xff000000u);
    done.set_z(depth());
    student.send(moduleLive, TEXT_DONE, done);
}

void picture(SignallingStudent &student, const QString &cid, const QString &lid, const QString &url,
    const QRectF &frame)
{
    CanvasImage image;
    image.set_cid(s(cid));
    image.set_lid(s(lid));
    image.set_url(s(url));
    image.set_x(float(frame.x()));
    image.set_y(float(frame.y()));
    image.set_w(float(frame.width()));
    image.set_h(float(frame.height()));
    image.set_z(QDateTime::currentSecsSinceEpoch());
    student.send(moduleLive, IMAGE_ADDED, image);
}

// The fixed seed makes the sequence repeatable, but the values depend on the order of the rng
// calls: adding, removing or moving one changes what follows it. Each stroke adds two entries, the
// pen-down and then its pen-draw, so n = 3 gives six.
QList<SeedMessage> seedMessages(int n, int points)
{
    QList<SeedMessage> out;
    QRandomGenerator rng(2024);
    for (int i = 0; i < n; ++i) {
        const std::string lid = "seed." + std::to_string(i);
        float x = float(rng.bounded(85.0)) + 5;
        float y = float(rng.bounded(4980.0)) + 5;
        CanvasPenDown down;
        down.set_cid("5000");
        down.set_lid(lid);
        down.set_x(x);
        down.set_y(y);
        down.set_weight(0.2f);
        // The random part stays below 0x1000000, so it fills the lower 24 bits and leaves the top
        // byte at 0xff.
        down.set_color(0xff000000u | rng.bounded(0x1000000u));
        out.append({PEN_DOWN, QByteArray::fromStdString(down.SerializeAsString())});
        CanvasPenDraw draw;
        draw.set_cid("5000");
        draw.set_lid(lid);
        // Point 0 is already in the pen-down, so 24 points give 23 pairs here. Each x step lies
        // between -0.3 and 0.7, so strokes drift to the right, while y steps are even around zero.
        for (int p = 1; p < points; ++p) {
            x += float(rng.bounded(1.0)) - 0.3f;
            y += float(rng.bounded(1.0)) - 0.5f;
            draw.add_coordinate(x);
            draw.add_coordinate(y);
        }
        out.append({PEN_DRAW, QByteArray::fromStdString(draw.SerializeAsString())});
    }
    return out;
}

void seedStrokes(SignallingRoom &room, int n, int points)
{
    // List order matters: each pen-down reaches the room before the pen-draw with the same lid.
    for (const SeedMessage &m : seedMessages(n, points))
        room.apply(m.type, m.payload, QString());
}

} // namespace StudentDrawing
