#pragma once

#include "signalling/proto/TrailModuleRoot.pb.h"
#include "whiteboard/model/CanvasClock.h"
#include "whiteboard/model/CanvasMessageSink.h"

#include <QPointF>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// One queued pointer or shape sample.
struct PointUnit
{
    QString lid;
    QString cid;
    QPointF point; // percent of the canvas width
    QString uid;
    float w = 0;
    float h = 0;
    quint32 color = 0;
    quint32 brushColor = 0;
    float weight = 0;
    ProtoMsg::MouseGraphicEventType event = ProtoMsg::MOUSE_GRAPHIC_NONE;
    QString userName;
};

// The outgoing side of one canvas: what the canvas view reports of the
// teacher's drawing becomes canvas messages. Whole steps (shape down and
// done, texts, pictures, pointer press and release) leave at once; the fast
// ones are queued and leave on the tick (every 1/6 s): the latest pointer and
// shape sample, then the pen-downs, or else one pen-draw holding every point
// gathered for its stroke; the pen-dones leave one interval after the tick
// that emptied the pen-draws. The teacher's strokes, finished texts and
// pictures are kept in the notes store.
//
// Positions and sizes are in percent of the canvas width.
//
// Main thread.
class CanvasOutgoingQueue
{
public:
    explicit CanvasOutgoingQueue(
        std::unique_ptr<CanvasClock> clock = nullptr, CanvasMessageSink *sink = nullptr);
    ~CanvasOutgoingQueue();
    CanvasOutgoingQueue(const CanvasOutgoingQueue &) = delete;
    CanvasOutgoingQueue &operator=(const CanvasOutgoingQueue &) = delete;

    // The canvas the queue sends for (its view's ids; notes are filed there).
    void setCanvas(const QString &drawCid, const QString &baseCid);
    QString drawCid() const { return m_drawCid; }
    QString baseCid() const { return m_baseCid; }

    // Starts the tick; stop() ends it (queued messages stay unsent).
    void start();
    void stop();
    bool isRunning() const;
    CanvasClock &clock() { return *m_clock; }

    // Who the pointer messages name; the stored "userId" and "userName" by
    // default.
    std::function<std::optional<QString>()> userIdSource;
    std::function<std::optional<QString>()> userNameSource;

    // The drawing view's reports.
    void queuePenDown(
        const QString &lid, const QString &cid, quint32 color, float x, float y, float weight);
    void queuePenDraw(const QString &lid, const QString &cid, float x, float y);
    void queuePenDone(const QString &lid, const QString &cid, float x, float y);
    void sendRectDown(const QString &lid, const QString &cid, quint32 color, quint32 fillColor,
        float x, float y, float weight);
    void queueRectDraw(const QString &lid, const QString &cid, quint32 color, quint32 fillColor,
        float x, float y, float weight, float w, float h);
    void sendRectDone(const QString &lid, const QString &cid, quint32 color, quint32 fillColor,
        float x, float y, float weight, float w, float h);
    void sendEllipseDown(const QString &lid, const QString &cid, quint32 color, quint32 fillColor,
        float x, float y, float weight);
    void queueEllipseDraw(const QString &lid, const QString &cid, quint32 color, quint32 fillColor,
        float x, float y, float weight, float w, float h);
    void sendEllipseDone(const QString &lid, const QString &cid, quint32 color, quint32 fillColor,
        float x, float y, float weight, float w, float h);
    void sendTextAdded(
        const QString &lid, const QString &cid, quint32 color, float x, float y, float weight);
    // point: the text field's top-right corner, in percent.
    void sendTextChanged(
        const QString &content, const QString &lid, const QString &cid, QPointF point);
    void sendTextDone(const QString &content, const QString &lid, const QString &cid, float x,
        float y, float weight, double z, quint32 color);
    void sendTextDeleted(const QString &lid, const QString &cid);
    // A placed or resized picture; update: it is stored already.
    void sendImage(const QString &lid, const QString &cid, const QString &url, float x, float y,
        float w, float h, bool update);
    void sendMouseTrack(const QString &cid, ProtoMsg::MouseGraphicEventType event,
        ProtoMsg::MouseTrackType state, float x, float y);

    // Forgets what still waits for objects taken off the canvas, so a late
    // pen-done or shape sample cannot bring them back after their deletion.
    void dropQueued(const QStringList &lids);

    // The tick.
    void sendMovePoints();

    // Queues, in the order the tick reads them.
    double timerDuration = 1.0 / 6.0;
    quint32 testIndex = 0;
    std::vector<ProtoMsg::CanvasPenDown> drawBeginMsgs;
    std::vector<ProtoMsg::CanvasPenDone> drawDoneMsgs;
    std::vector<ProtoMsg::CanvasPenDraw> movePointList;
    std::vector<PointUnit> laserMovePoint;
    std::vector<PointUnit> rectDrawingPoint;
    std::vector<PointUnit> ellipseDrawingPoint;

    int intervalMs() const;

    CanvasMessageSink &sink() { return *m_sink; }

private:
    void schedulePenDoneFlush();
    void flushPenDone();

    std::unique_ptr<CanvasClock> m_clock;
    CanvasMessageSink *m_sink;
    QString m_drawCid = QStringLiteral("5000");
    QString m_baseCid = QStringLiteral("5000");
};
