// Other participants' laser dots and pointers on a canvas. One marker of
// each kind per user, kept by the classroom; a marker lives on the canvas it
// was last shown on and dies with it.
#include "whiteboard/DrawingView.h"

#include "classroom/model/RoomUIGargetManager.h"
#include "whiteboard/MouseTrackView.h"

#include <QFontMetricsF>

using namespace ProtoMsg;

namespace {
// Moves a marker onto this canvas unless it is there already.
void attach(QWidget *marker, DrawingView *view)
{
    // Called for every update of a marker already known, so the usual case, a marker staying on
    // its canvas, costs one comparison.
    if (marker->parentWidget() == view)
        return;
    // setParent hides a widget, so applyLaser has to call show() after this.
    marker->setParent(view);
}
} // namespace

void DrawingView::applyLaser(const QString &uid, const QString &msgCid, float x, float y)
{
    const double s = scale();
    // Scaled to points, then moved back by half the dot's 12 points to centre it: x 50 at scale 2
    // gives 94, and the dot covers 94 to 106.
    const QPoint at(int(std::lround(x * s - 6)), int(std::lround(y * s - 6)));
    auto &markers = RoomUIGargetManager::shared().oldLazerViewList;
    // A user with no entry gives null here, and so does a widget of another class; both lead to a
    // new dot below.
    auto *laser = qobject_cast<OldLaserView *>(markers.value(uid).data());
    if (laser) {
        if (laser->cid != msgCid)
            laser->cid = msgCid;
        attach(laser, this);
        laser->move(at);
        laser->show();
        laser->raise();
        return;
    }
    laser = new OldLaserView(this);
    laser->setGeometry(QRect(at, QSize(12, 12)));
    laser->setPixmap(OldLaserView::lazerImage());
    laser->uid = uid;
    laser->cid = msgCid;
    laser->show();
    // Without this entry the next message for the user would create a second dot instead of moving
    // this one.
    markers.insert(uid, laser);
}

void DrawingView::applyMouseTrack(const CanvasMouseTrack &msg)
{
    const double s = scale();
    const double W = width(), H = height();
    const double x1 = msg.x() * s, y1 = msg.y() * s;
    const QString uid = QString::fromStdString(msg.uid());
    const QString msgCid = QString::fromStdString(msg.cid());
    auto &markers = RoomUIGargetManager::shared().mouseTrackViewList;
    auto *marker = qobject_cast<MouseTrackView *>(markers.value(uid).data());
    if (marker) {
        const double w = marker->width(), h = marker->height();
        // Keeps the marker inside the right and left edges: on a canvas 800 wide, a marker 100
        // wide asked for 750 goes to 700, and a negative x goes to 0.
        const double x = x1 >= W - w ? W - w : (x1 > 0 ? x1 : 0);
        const double y = y1 <= 42 ? 0 : (y1 >= H - h ? H - h - 42 : y1 - 42);
        marker->cid = msgCid;
        attach(marker, this);
        marker->move(int(std::lround(x)), int(std::lround(y)));
        marker->showTrack(msg);
        // Position messages come with the event repeated, so setEvent runs just when the event
        // differs from the one shown.
        if (marker->event != msg.eventtype())
            marker->setEvent(msg.eventtype());
        return;
    }
    QFont font;
    font.setPixelSize(12);
    const double n = QFontMetricsF(font)
                         .boundingRect(QRectF(0, 0, 3500, 9999), Qt::AlignLeft | Qt::AlignTop,
                             QString::fromStdString(msg.username()))
                         .width();
    // The same limits, with the width the marker is about to get: a name 60 wide makes it 70, so
    // on a canvas 800 wide it starts at 730 at the furthest.
    const double x = x1 >= W - n - 10 ? W - n - 10 : (x1 > 0 ? x1 : 0);
    const double y = y1 <= 42 ? 42 : (y1 >= H - 42 ? H - 42 : y1);
    marker = new MouseTrackView(QRectF(x, y, n + 10, 42).toAlignedRect(), msg, this);
    marker->cid = msgCid;
    markers.insert(uid, marker);
    marker->showTrack(msg);
}
