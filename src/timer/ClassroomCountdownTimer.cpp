/*
 * Opens, restores, moves and closes the classroom's countdown window, in answer to local calls and
 * to the room's timer messages. The window is looked up in DocumentManager's timerWebList at each
 * use, so opening, receiving and setting the id all meet on the same entry. An open builds the
 * window if there is none, puts its view under the room's view and loads the page; a received open
 * goes down that same path. install has to run before a classroom asks for its timer, since it
 * sets the factory and the handlers.
 */
#include "timer/ClassroomCountdownTimer.h"

#include "classroom/LiveRoomVC.h"
#include "media/BaseWindowView.h"
#include "media/model/LiveRoomVLayoutManager.h"
#include "media/model/LiveRoomViewSizeManager.h"
#include "panels/LayerStack.h"
#include "signalling/proto/TrailModuleRoot.pb.h"
#include "timer/TimerNetVC.h"
#include "whiteboard/DocumentManager.h"

#include <QWebEngineView>

namespace {

const QString kTimerKey = QStringLiteral("timerWeb");
constexpr double kTimerLayer = 10000;

// Empty until the room has both an entity and a table id, so callers must be ready to go without.
// A table id "42" gives "cd_timer_42".
std::optional<QString> timerIdOf(const LiveRoomVC &room)
{
    if (!room.entity || !room.entity->tableId)
        return std::nullopt;
    return QStringLiteral("cd_timer_") + *room.entity->tableId;
}

} // namespace

ClassroomCountdownTimer::ClassroomCountdownTimer(LiveRoomVC &room)
    : m_room(&room)
{
}

// m_made, not the registry entry, is deleted: only a window this object built is its to destroy.
// If that window is gone already, the QPointer is null and the delete does nothing.
ClassroomCountdownTimer::~ClassroomCountdownTimer()
{
    // The window, its page and its view go with the classroom.
    delete m_made.data();
}

TimerNetVC *ClassroomCountdownTimer::timerWindow()
{
    return qobject_cast<TimerNetVC *>(DocumentManager::shared().timerWebList.value(kTimerKey));
}

void ClassroomCountdownTimer::openCountdownTimer()
{
    if (!m_room)
        return;
    LiveRoomVC &room = *m_room;
    const auto &layout = LiveRoomVLayoutManager::shared();
    TimerNetVC *vc = timerWindow();
    if (!vc) {
        if (!layout.fullArea)
            return;
        // The limits are meant for a board 1280 wide. On one 960 wide the scale is 0.75, so a
        // limit of 400 becomes 300.
        const double scale = layout.fullArea->width() / 1280.0;
        const LimitWindowModel &limits = LiveRoomViewSizeManager::shared().cdtimerWindow;
        const QPointF origin = layout.pureBlackBoardOrigin + QPointF(layout.cap, layout.topS + 30);
        vc = new TimerNetVC();
        // Both rectangles are set before the first view() call, because view() copies them into
        // the view it builds.
        vc->originRect = QRectF(origin, QSizeF(limits.w * scale, limits.h * scale));
        vc->fatherRect = QRectF(room.liveRoomBaseV()->rect());
        vc->delegate = &room;
        vc->view()->setGeometry(vc->originRect.toRect());
        DocumentManager::shared().timerWebList.insert(kTimerKey, vc);
        m_made = vc;
    }
    TimeNetBaseView *view = vc->view();
    // No parent means off the screen: newly made, or taken off by a close. A view already shown
    // skips this block and only has its page loaded again below.
    if (!view->parentWidget()) {
        view->setParent(room.view());
        LayerStack::setLayer(view, kTimerLayer);
        view->show();
        view->raise();
        vc->wkView()->reload();
        const std::optional<QString> id = timerIdOf(room);
        if (!id)
            return;
        vc->cid = *id;
        view->wid = *id;
        view->winType = BaseWindowViewType::timer_w;
        BaseWindowView::windowList().insert(*id, view);
    }
    // Asked again for a window that was already shown, which did not pass the check above.
    if (!timerIdOf(room))
        return;
    vc->loadTimerPage();
}

void ClassroomCountdownTimer::receiveTimer(const ProtoMsg::CDTimerControls &control)
{
    const int kind = control.has_controltype() ? int(control.controltype()) : 0;
    // An open of this classroom's timer while its window is not shown is the
    // room's history at an entry: the count the class sees comes back. The
    // echo of the teacher's own start finds the window shown.
    if (kind == ProtoMsg::CDTIMER_CONTROL_TYPE_OPEN && m_room) {
        const std::optional<QString> id = timerIdOf(*m_room);
        TimerNetVC *shown = timerWindow();
        if (id && QString::fromStdString(control.cid()) == *id && !(shown && shown->isOnScreen())) {
            openCountdownTimer();
            // Looked up again because the open may have returned early, for instance without a
            // board area. z counts seconds and resumeCount takes milliseconds, so 1700000000
            // becomes 1700000000000; it is widened first to keep the product within range. The
            // load just requested ends later, through the event loop, so the count is stored in
            // time.
            TimerNetVC *vc = timerWindow();
            // The count runs on from when it started.
            if (vc && vc->isOnScreen() && control.has_z() && control.has_webduration())
                vc->resumeCount(
                    QString::fromStdString(control.webduration()), qint64(control.z()) * 1000);
        }
        // An open ends here even when it is for another timer or the window is already shown.
        return;
    }
    // Closes and moves act on an existing window and do not make one.
    TimerNetVC *vc = timerWindow();
    if (!vc)
        return;
    switch (kind) {
    case ProtoMsg::CDTIMER_CONTROL_TYPE_CLOSE:
        vc->closeFromRoom();
        vc->cid = QString::fromStdString(control.cid());
        break;
    case ProtoMsg::CDTIMER_CONTROL_TYPE_MOVE:
        vc->placeWindow(control.x(), control.y());
        break;
    default:
        break;
    }
}

void ClassroomCountdownTimer::setTimerId(const QString &id)
{
    if (TimerNetVC *vc = timerWindow())
        vc->cid = id;
}

namespace CountdownTimer {

void install()
{
    ClassroomNeighbours::shared().timer
        = [](LiveRoomVC &room) { return std::make_unique<ClassroomCountdownTimer>(room); };
    BaseWindowHandlers &table = BaseWindowView::handlers();
    // False tells the caller that no TimerNetVC stands behind this view, so nothing was moved.
    table.placeTimer = [](BaseWindowView &view, double x, double y) {
        TimerNetVC *vc = TimerNetVC::controllerOf(&view);
        if (!vc)
            return false;
        vc->placeWindow(x, y);
        return true;
    };
    table.closeTimer = [](BaseWindowView &view) {
        TimerNetVC *vc = TimerNetVC::controllerOf(&view);
        if (!vc)
            return false;
        // The caller takes the view off the screen.
        vc->wkView()->setHtml(QString());
        return true;
    };
}

} // namespace CountdownTimer
