/*
 * Turns drawing reports into canvas messages, sending some at once and holding others in vectors
 * until sendMovePoints() runs on the clock's tick. A pen stroke takes the longest path: its down
 * leaves in one tick, its gathered points in later ones, and its done through a one-shot armed
 * when no points are left. Pointer and shape drags are thinned instead, since just the newest
 * sample of each kind survives a tick. Pens, finished texts and images are also filed in
 * LocalNotesDB, pens step by step as their messages leave. Nothing queued moves until start() has
 * been called.
 */
#include "whiteboard/model/CanvasOutgoingQueue.h"

#include <QSizeF>

#include "core/Log.h"
#include "core/Preferences.h"
#include "core/StoredCredentials.h"
#include "whiteboard/model/CanvasRules.h"
#include "whiteboard/model/LocalNotesDB.h"

#include <cmath>

using namespace ProtoMsg;

namespace {
std::string s(const QString &text)
{
    return text.toStdString();
}

// Nothing when the preference is absent, which differs from a stored empty name: sendMouseTrack()
// then leaves the username field unset.
std::optional<QString> storedUserName()
{
    const QVariant v = Preferences::shared().value(PrefKeys::userName);
    if (!v.isValid())
        return std::nullopt;
    return v.toString();
}

constexpr quint32 kPointerDurationMs = 3000;

// A rectangle's or ellipse's down (no size) or done (with its size),
// stamped with the time it leaves.
template<typename Shape>
Shape shapeMessage(const QString &lid, const QString &cid, quint32 color, quint32 fillColor,
    float x, float y, float weight, std::optional<QSizeF> size = std::nullopt)
{
    Shape m;
    // Time-derived, so a shape that is sent later gets a higher z than an earlier one as long as
    // the system clock does not step back.
    m.set_z(CanvasRules::shapeZ(CanvasRules::unixNow()));
    // Without a size, w and h stay unset in the message; this is how a down differs from a done.
    if (size) {
        m.set_w(float(size->width()));
        m.set_h(float(size->height()));
    }
    m.set_cid(s(cid));
    m.set_lid(s(lid));
    m.set_weight(weight);
    m.set_pencolor(color);
    m.set_brushcolor(fillColor);
    m.set_x(x);
    m.set_y(y);
    return m;
}

// Holds a shape's state between the view's report and the tick, in a form rectangles and ellipses
// share; sampleMessage() turns it into either message type.
PointUnit shapeSample(const QString &lid, const QString &cid, quint32 color, quint32 fillColor,
    float x, float y, float weight, float w, float h)
{
    PointUnit u;
    u.lid = lid;
    u.cid = cid;
    u.point = QPointF(x, y);
    u.w = w;
    u.h = h;
    u.color = color;
    u.brushColor = fillColor;
    u.weight = weight;
    u.event = MOUSE_GRAPHIC_NONE;
    return u;
}

template<typename Shape> Shape sampleMessage(const PointUnit &u)
{
    Shape m;
    m.set_cid(s(u.cid));
    m.set_lid(s(u.lid));
    m.set_weight(u.weight);
    m.set_pencolor(u.color);
    m.set_brushcolor(u.brushColor);
    m.set_x(float(u.point.x()));
    m.set_y(float(u.point.y()));
    // Drag samples carry a constant z; the time-derived one comes with the down and done messages.
    m.set_z(1);
    m.set_h(u.h);
    m.set_w(u.w);
    return m;
}
} // namespace

// A null clock gives a private QtCanvasClock and a null sink the classroom socket. The clock is
// owned, but the sink is not, so a sink passed in must outlive the queue.
CanvasOutgoingQueue::CanvasOutgoingQueue(
    std::unique_ptr<CanvasClock> clock, CanvasMessageSink *sink)
    : userIdSource(&StoredCredentials::userId)
    , userNameSource(&storedUserName)
    , m_clock(clock ? std::move(clock) : std::make_unique<QtCanvasClock>())
    , m_sink(sink ? sink : &CanvasMessageSink::roomSocket())
{
}

// Messages still queued are discarded, not sent. The tick and the one-shots capture this, so they
// must end together with m_clock.
CanvasOutgoingQueue::~CanvasOutgoingQueue() = default;

// Changes only the ids used for filing notes. The tick keeps its state, and messages already
// queued keep the cid they were built with.
void CanvasOutgoingQueue::setCanvas(const QString &drawCid, const QString &baseCid)
{
    m_drawCid = drawCid;
    m_baseCid = baseCid;
}

int CanvasOutgoingQueue::intervalMs() const
{
    // The default of 1/6 s gives 166.67, rounded to 167 ms. The lower bound of 1 matters because a
    // zero-interval QTimer fires on every pass of the event loop.
    return std::max(1, int(std::lround(timerDuration * 1000)));
}

void CanvasOutgoingQueue::start()
{
    // The interval is read here once, so a changed timerDuration reaches the tick only at the next
    // start().
    m_clock->startTick(intervalMs(), [this] { sendMovePoints(); });
}

void CanvasOutgoingQueue::stop()
{
    m_clock->stopTick();
}

bool CanvasOutgoingQueue::isRunning() const
{
    return m_clock->isTicking();
}

void CanvasOutgoingQueue::queuePenDown(
    const QString &lid, const QString &cid, quint32 color, float x, float y, float weight)
{
    CanvasPenDown down;
    down.set_lid(s(lid));
    down.set_cid(s(cid));
    down.set_x(x);
    down.set_y(y);
    down.set_weight(weight);
    down.set_color(color);
    drawBeginMsgs.push_back(down);

    // The note is created now, before the down message has left, so that the later pen-draw and
    // pen-done changes have a stroke to apply to.
    auto note = std::make_shared<CanvasPen>();
    note->set_weight(weight);
    note->set_cid(s(cid));
    note->set_lid(s(lid));
    note->set_color(color);
    note->add_coordinates(x);
    note->add_coordinates(y);
    LocalNotesDB::shared().addPenNote(note, m_baseCid, cid);
}

// Gathers points per stroke: moves to (1,2), (3,4) and (5,6) between two ticks become one message
// with the coordinates 1, 2, 3, 4, 5, 6. Once that batch has been sent, the stroke's next point
// opens a new one at the end of the list.
void CanvasOutgoingQueue::queuePenDraw(const QString &lid, const QString &cid, float x, float y)
{
    const std::string id = s(lid);
    for (CanvasPenDraw &draw : movePointList) {
        if (draw.lid() == id) {
            draw.add_coordinate(x);
            draw.add_coordinate(y);
            return;
        }
    }
    CanvasPenDraw draw;
    draw.set_lid(id);
    draw.set_cid(s(cid));
    draw.add_coordinate(x);
    draw.add_coordinate(y);
    // Counts batches, not points: points joined to a waiting batch do not advance it.
    draw.set_debug_index(testIndex++);
    movePointList.push_back(std::move(draw));
}

// Only queued: the done must not overtake points of the stroke that still wait in movePointList.
void CanvasOutgoingQueue::queuePenDone(const QString &lid, const QString &cid, float x, float y)
{
    CanvasPenDone done;
    done.set_lid(s(lid));
    done.set_cid(s(cid));
    done.set_x(x);
    done.set_y(y);
    drawDoneMsgs.push_back(done);
}

void CanvasOutgoingQueue::sendRectDown(const QString &lid, const QString &cid, quint32 color,
    quint32 fillColor, float x, float y, float weight)
{
    sink().sendRectMsg(
        shapeMessage<CanvasRect>(lid, cid, color, fillColor, x, y, weight), RECT_DOWN);
}

void CanvasOutgoingQueue::queueRectDraw(const QString &lid, const QString &cid, quint32 color,
    quint32 fillColor, float x, float y, float weight, float w, float h)
{
    // Every sample is kept until the tick, which sends the last and drops the rest. That loses
    // nothing lasting, because sendRectDone() carries the final position and size.
    rectDrawingPoint.push_back(shapeSample(lid, cid, color, fillColor, x, y, weight, w, h));
}

void CanvasOutgoingQueue::sendRectDone(const QString &lid, const QString &cid, quint32 color,
    quint32 fillColor, float x, float y, float weight, float w, float h)
{
    sink().sendRectMsg(
        shapeMessage<CanvasRect>(lid, cid, color, fillColor, x, y, weight, QSizeF(w, h)),
        RECT_DONE);
}

void CanvasOutgoingQueue::sendEllipseDown(const QString &lid, const QString &cid, quint32 color,
    quint32 fillColor, float x, float y, float weight)
{
    sink().sendEllipseMsg(
        shapeMessage<CanvasEllipse>(lid, cid, color, fillColor, x, y, weight), ELLIPSE_DOWN);
}

void CanvasOutgoingQueue::queueEllipseDraw(const QString &lid, const QString &cid, quint32 color,
    quint32 fillColor, float x, float y, float weight, float w, float h)
{
    ellipseDrawingPoint.push_back(shapeSample(lid, cid, color, fillColor, x, y, weight, w, h));
}

void CanvasOutgoingQueue::sendEllipseDone(const QString &lid, const QString &cid, quint32 color,
    quint32 fillColor, float x, float y, float weight, float w, float h)
{
    sink().sendEllipseMsg(
        shapeMessage<CanvasEllipse>(lid, cid, color, fillColor, x, y, weight, QSizeF(w, h)),
        ELLIPSE_DONE);
}

void CanvasOutgoingQueue::sendTextAdded(
    const QString &lid, const QString &cid, quint32 color, float x, float y, float weight)
{
    CanvasTextAdded m;
    m.set_lid(s(lid));
    m.set_cid(s(cid));
    m.set_x(x);
    m.set_y(y);
    m.set_z(CanvasRules::textAddedZ(CanvasRules::unixNow()));
    m.set_color(color);
    m.set_weight(weight);
    sink().sendTextAddContentMsg(m);
}

// The new content leaves at once, even without a user id. The id is needed only for the pointer
// sample that follows, which shows others who is typing and where.
void CanvasOutgoingQueue::sendTextChanged(
    const QString &content, const QString &lid, const QString &cid, QPointF point)
{
    CanvasTextChanged m;
    m.set_lid(s(lid));
    m.set_cid(s(cid));
    m.set_content(s(content));
    sink().sendTextEditingMsg(m);

    const std::optional<QString> uid = userIdSource ? userIdSource() : std::nullopt;
    if (!uid)
        return;
    PointUnit u;
    u.cid = cid;
    u.point = point;
    u.uid = *uid;
    u.event = MOUSE_GRAPHIC_TEXT;
    u.userName = userNameSource ? userNameSource().value_or(QString()) : QString();
    // Shares the queue with pointer drags, so whichever was reported last before the tick is the
    // one sent.
    laserMovePoint.push_back(u);
}

void CanvasOutgoingQueue::sendTextDone(const QString &content, const QString &lid,
    const QString &cid, float x, float y, float weight, double z, quint32 color)
{
    CanvasTextDone m;
    m.set_content(s(content));
    m.set_lid(s(lid));
    m.set_cid(s(cid));
    m.set_weight(weight);
    m.set_color(color);
    m.set_x(x);
    m.set_y(y);
    // The message holds a whole number; a z that is not finite becomes 0.
    m.set_z(CanvasRules::toInt64(z));
    sink().sendTextContentMsg(m);

    // The server sends our own text back to nobody, so it is stored here or
    // a repaint of the page would lose it.
    auto note = std::make_shared<CanvasText>();
    note->set_cid(m.cid());
    note->set_lid(m.lid());
    note->set_content(m.content());
    note->set_x(x);
    note->set_y(y);
    note->set_weight(weight);
    note->set_color(color);
    // Taken from the message, not from the z argument, so the stored note and the sent text agree
    // after the conversion.
    note->set_z(m.z());
    LocalNotesDB::shared().addTextNote(note, m_baseCid, cid);
}

void CanvasOutgoingQueue::sendTextDeleted(const QString &lid, const QString &cid)
{
    CanvasTextDeleted m;
    m.set_lid(s(lid));
    m.set_cid(s(cid));
    sink().sendTextContentDeleteMsg(m);
}

void CanvasOutgoingQueue::sendImage(const QString &lid, const QString &cid, const QString &url,
    float x, float y, float w, float h, bool update)
{
    // Shared ownership because a new image is handed to the notes store as this very object; an
    // update only passes it by reference as the change to apply.
    auto m = std::make_shared<CanvasImage>();
    m->set_lid(s(lid));
    m->set_cid(s(cid));
    m->set_w(w);
    m->set_h(h);
    m->set_url(s(url));
    m->set_x(x);
    m->set_y(y);
    sink().sendImageResizeMsg(*m);
    if (update)
        LocalNotesDB::shared().applyChange(lid, m_baseCid, m_drawCid, NoteKind::image, *m);
    else
        LocalNotesDB::shared().addImageNote(m, m_baseCid, m_drawCid);
}

// Press and release are sent directly, while drags wait for the tick. Without a user id the call
// does nothing, and a state other than these three is ignored unless the event is a delete.
void CanvasOutgoingQueue::sendMouseTrack(
    const QString &cid, MouseGraphicEventType event, MouseTrackType state, float x, float y)
{
    const std::optional<QString> uid = userIdSource ? userIdSource() : std::nullopt;
    if (!uid)
        return;
    const std::optional<QString> name = userNameSource ? userNameSource() : std::nullopt;
    CanvasMouseTrack m;
    m.set_uid(s(*uid));
    if (name)
        m.set_username(s(*name));
    m.set_x(x);
    m.set_y(y);
    m.set_cid(s(cid));
    m.set_eventtype(event);
    m.set_duration(kPointerDurationMs);
    // A delete is sent as a press whatever state was passed in, and never waits in the queue.
    if (event == MOUSE_GRAPHIC_DELETE) {
        m.set_state(MOUSE_TRACK_DOWN);
        sink().sendMouseTrackMsg(m);
        return;
    }
    switch (state) {
    case MOUSE_TRACK_DOWN:
    case MOUSE_TRACK_UP:
        m.set_state(state);
        sink().sendMouseTrackMsg(m);
        break;
    case MOUSE_TRACK_DRAG: {
        PointUnit u;
        u.cid = cid;
        u.point = QPointF(x, y);
        u.uid = *uid;
        u.event = event;
        u.userName = name.value_or(QString());
        laserMovePoint.push_back(u);
        break;
    }
    default:
        break;
    }
}

// Covers the pen, rectangle and ellipse queues. Pointer samples stay, as they carry no lid to
// match.
void CanvasOutgoingQueue::dropQueued(const QStringList &lids)
{
    if (lids.isEmpty())
        return;
    auto named = [&](const std::string &lid) { return lids.contains(QString::fromStdString(lid)); };
    std::erase_if(drawBeginMsgs, [&](const CanvasPenDown &m) { return named(m.lid()); });
    std::erase_if(movePointList, [&](const CanvasPenDraw &m) { return named(m.lid()); });
    std::erase_if(drawDoneMsgs, [&](const CanvasPenDone &m) { return named(m.lid()); });
    std::erase_if(rectDrawingPoint, [&](const PointUnit &u) { return lids.contains(u.lid); });
    std::erase_if(ellipseDrawingPoint, [&](const PointUnit &u) { return lids.contains(u.lid); });
}

void CanvasOutgoingQueue::sendMovePoints()
{
    if (!laserMovePoint.empty()) {
        // Copied, since clearing the vector would destroy the element a reference points to.
        const PointUnit u = laserMovePoint.back();
        laserMovePoint.clear();
        CanvasMouseTrack m;
        m.set_cid(s(u.cid));
        m.set_uid(s(u.uid));
        m.set_x(float(u.point.x()));
        m.set_y(float(u.point.y()));
        m.set_username(s(u.userName));
        m.set_eventtype(u.event);
        // For a text sample the state field stays unset.
        if (u.event != MOUSE_GRAPHIC_TEXT)
            m.set_state(MOUSE_TRACK_DRAG);
        m.set_duration(kPointerDurationMs);
        sink().sendMouseTrackMsg(m);
    }
    if (!rectDrawingPoint.empty()) {
        const PointUnit u = rectDrawingPoint.back();
        rectDrawingPoint.clear();
        sink().sendRectMsg(sampleMessage<CanvasRect>(u), RECT_DRAW);
    }
    if (!ellipseDrawingPoint.empty()) {
        const PointUnit u = ellipseDrawingPoint.back();
        ellipseDrawingPoint.clear();
        sink().sendEllipseMsg(sampleMessage<CanvasEllipse>(u), ELLIPSE_DRAW);
    }
    if (!drawBeginMsgs.empty()) {
        // Moved out before sending, so a down queued while the loop runs lands in the member list
        // and not in the one being walked.
        const std::vector<CanvasPenDown> downs = std::move(drawBeginMsgs);
        drawBeginMsgs.clear();
        for (const CanvasPenDown &down : downs)
            sink().sendPenDownMsg(down);
        return; // a stroke's points never leave in the tick of its pen-down
    }
    // With no points waiting, a stroke that was only pressed and released still needs its done
    // sent.
    if (movePointList.empty()) {
        schedulePenDoneFlush();
        return;
    }
    // One batch per tick, oldest first. With strokes A and B waiting, A's points leave in this
    // tick and B's in the next, provided no new pen-down comes between.
    const CanvasPenDraw draw = movePointList.front();
    movePointList.erase(movePointList.begin());
    sink().sendPenDrawMsg(draw);
    LocalNotesDB::shared().applyChange(QString::fromStdString(draw.lid()), m_baseCid,
        QString::fromStdString(draw.cid()), NoteKind::pen, draw);
    schedulePenDoneFlush();
}

// Arms the flush only when no points wait and there is a done to send. Two ticks may each arm one
// for the same dones; the first to fire takes the list and the second finds it empty.
void CanvasOutgoingQueue::schedulePenDoneFlush()
{
    if (!movePointList.empty() || drawDoneMsgs.empty())
        return;
    m_clock->after(intervalMs(), [this] { flushPenDone(); });
}

void CanvasOutgoingQueue::flushPenDone()
{
    const std::vector<CanvasPenDone> dones = std::move(drawDoneMsgs);
    drawDoneMsgs.clear();
    for (const CanvasPenDone &done : dones) {
        sink().sendPenDoneMsg(done);
        consoleLog(
            QStringLiteral("发送penDone msg:") + QString::fromStdString(done.ShortDebugString()));
        // Filed under its own canvas: the page may have turned since.
        LocalNotesDB::shared().applyChange(QString::fromStdString(done.lid()), m_baseCid,
            QString::fromStdString(done.cid()), NoteKind::pen, done);
    }
}
