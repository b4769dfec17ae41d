// The camera tiles' side of the controller: the teacher's drags, double
// clicks and raises become window control for the other clients; the hover
// bars' requests become operation and reward messages.
#include "classroom/LiveRoomVC.h"

#include "classroom/RoomPresses.h"
#include "core/Log.h"
#include "core/Preferences.h"
#include "media/CameraIconView.h"
#include "media/model/LiveRoomVLayoutManager.h"
#include "media/model/WindowPercent.h"
#include "panels/OperationTips.h"
#include "signalling/ZelRoomSocket.h"

#include <QDateTime>

namespace {

// Names the window and its type and leaves all else unset, so each sender adds just the fields it
// means to change. receiveWindowControl tests field presence and leaves alone what a message does
// not carry.
ProtoMsg::WindowControl cameraControl(const CameraIconView *tile)
{
    ProtoMsg::WindowControl m;
    m.set_wid(tile->wid.toStdString());
    m.set_windowtype(ProtoMsg::WINDOW_TYPE_CAMERA);
    return m;
}

// Gives an empty string unless the stored value really is a string; a number kept under the key is
// not converted.
QString ownUserId()
{
    const QVariant v = Preferences::shared().value(PrefKeys::userId);
    return v.typeId() == QMetaType::QString ? v.toString() : QString();
}

// The corner that tile positions are measured from. sendCameraFrame and sendCameraMoved must share
// it, or a drag and an undock to the same spot would reach the others as different places.
QPointF boardOrigin()
{
    const auto &layout = LiveRoomVLayoutManager::shared();
    return QPointF(layout.cap, layout.topS + 30);
}

} // namespace

void LiveRoomVC::adoptTile(CameraIconView *tile)
{
    tile->delegate = this;
    tile->extraView()->delegate = this;
    // Received controls find their window by this id, so a tile adopted before it has one cannot
    // be reached by them.
    if (!tile->wid.isEmpty())
        BaseWindowView::windowList().insert(tile->wid, tile);
}

// Made on first use and kept hidden until a press; as a child of the view it is deleted with it.
QWidget *LiveRoomVC::areaDivideLine()
{
    if (!m_areaDivideLine) {
        m_areaDivideLine = new QWidget(view());
        m_areaDivideLine->setAutoFillBackground(true);
        QPalette palette = m_areaDivideLine->palette();
        palette.setColor(QPalette::Window, QColor(0x8E, 0x8E, 0x93));
        m_areaDivideLine->setPalette(palette);
        // The line is raised over everything while shown; without this it would take the mouse
        // events meant for what it covers.
        m_areaDivideLine->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_areaDivideLine->hide();
    }
    return m_areaDivideLine;
}

void LiveRoomVC::cameraPressed(CameraIconView *)
{
    QWidget *line = areaDivideLine();
    // Placed anew on each press, because the layout may have changed since the last one.
    line->setGeometry(LiveRoomVLayoutManager::shared().placeDivideLine().toRect());
    line->show();
    line->raise();
}

void LiveRoomVC::cameraReleased(CameraIconView *)
{
    // Tests the member instead of calling areaDivideLine(), so a release never builds a line just
    // to hide it.
    if (m_areaDivideLine)
        m_areaDivideLine->hide();
}

// Takes the tile out of the dock, then slides it to the point at double size: a 160 by 120 tile
// heads for 320 by 240. With send false the slide still runs here, but sendCameraFrame drops the
// message at its end.
void LiveRoomVC::animateCameraUndock(CameraIconView *tile, bool send, double x, double y)
{
    if (!tile)
        return;
    LiveRoomVLayoutManager::shared().setCameraDocked(tile, false);
    // Twice its size at the point, on the board even near its far edges.
    const QRectF to = tile->keptOnBoard(QRectF(QPointF(x, y), tile->windowFrame().size() * 2));
    // The slide ends later, when the controller may be deleted or the room closed; both are tested
    // before anything is sent.
    QPointer<LiveRoomVC> guard(this);
    // Sent when it gets there, where a drag during the slide took it; a
    // slide cut short (the tile snapped back or went) sends nothing.
    tile->slideTo(to, [guard, tile, send] {
        if (!guard || guard->m_closed)
            return;
        const QRectF frame = tile->windowFrame();
        guard->sendCameraFrame(send, tile, frame.width(), frame.height(), frame.x(), frame.y());
    });
}

// Sends the tile's whole frame with the normalised status. The frame travels as percentages
// because the other clients' boards differ in size.
void LiveRoomVC::sendCameraFrame(
    bool send, CameraIconView *tile, double w, double h, double x, double y)
{
    const auto &layout = LiveRoomVLayoutManager::shared();
    if (!send || !tile || !layout.fullArea)
        return;
    // A board without width gives no frame: nothing unusable on the wire.
    const std::optional<PercentFrame> p
        = WindowPercent::fromFrame(QRectF(x, y, w, h), boardOrigin(), layout.fullArea->width());
    if (!p)
        return;
    ProtoMsg::WindowControl m = cameraControl(tile);
    m.set_windowstatus(ProtoMsg::WINDOW_STATUS_NORMALIZED);
    // Positions are percentages of the board's width, y as well as x, the scale followBoard uses
    // too: on a board 1000 wide, a tile 250 right of the corner and 100 below it gives x 25 and y
    // 10.
    m.set_w(float(p->w));
    m.set_h(float(p->h));
    m.set_x(float(p->x));
    m.set_y(float(p->y));
    ZelRoomSocket::sharedSocket().sendWindowControl(m);
    consoleLog(QStringLiteral("iconSizeWidthSenToMsg:") + QString::number(p->w));
    consoleLog(QStringLiteral("iconSizeHeightSenToMsg:") + QString::number(p->h));
}

// The position comes from the caller, the size from the tile as it stands now.
void LiveRoomVC::sendCameraMoved(CameraIconView *tile, double x, double y)
{
    const auto &layout = LiveRoomVLayoutManager::shared();
    if (!tile || !layout.fullArea)
        return;
    const QSizeF size = tile->windowFrame().size();
    const std::optional<PercentFrame> p = WindowPercent::fromFrame(
        QRectF(QPointF(x, y), size), boardOrigin(), layout.fullArea->width());
    if (!p)
        return;
    // No status is set on purpose: receiveWindowControl then passes its switch by and only places
    // the window, so a move does not change the tile's state.
    ProtoMsg::WindowControl m = cameraControl(tile);
    m.set_w(float(p->w));
    m.set_h(float(p->h));
    m.set_x(float(p->x));
    m.set_y(float(p->y));
    ZelRoomSocket::sharedSocket().sendWindowControl(m);
}

void LiveRoomVC::sendCameraMaximized(bool maximised, CameraIconView *tile, bool send)
{
    if (!tile)
        return;
    if (send) {
        ProtoMsg::WindowControl m = cameraControl(tile);
        // Leaving the maximised state goes out as minimised, the status sendCameraMinimized also
        // uses; normalised is kept for messages that carry a frame.
        m.set_windowstatus(
            maximised ? ProtoMsg::WINDOW_STATUS_MAXIMIZED : ProtoMsg::WINDOW_STATUS_MINIMIZED);
        ZelRoomSocket::sharedSocket().sendWindowControl(m);
    }
    // A tile without a parent is off the screen and takes no place here, though the message above
    // has still gone out.
    if (tile->parentWidget())
        LiveRoomVLayoutManager::shared().setCameraInMaxArea(maximised, tile);
}

void LiveRoomVC::sendCameraMinimized(CameraIconView *tile, bool send)
{
    if (!tile)
        return;
    if (m_areaDivideLine)
        m_areaDivideLine->hide();
    // Docked here whether or not it is sent; send decides only if the others hear of it.
    LiveRoomVLayoutManager::shared().setCameraDocked(tile, true);
    if (send) {
        ProtoMsg::WindowControl m = cameraControl(tile);
        m.set_windowstatus(ProtoMsg::WINDOW_STATUS_MINIMIZED);
        ZelRoomSocket::sharedSocket().sendWindowControl(m);
    }
}

void LiveRoomVC::raiseCameraWindow(CameraIconView *tile)
{
    if (!tile)
        return;
    ProtoMsg::WindowControl m = cameraControl(tile);
    // The present time in seconds serves as the height, so a later raise carries no smaller
    // number. On receipt the mere presence of z brings the window to the front.
    m.set_z(float(double(QDateTime::currentMSecsSinceEpoch()) / 1000.0));
    ZelRoomSocket::sharedSocket().sendWindowControl(m);
}

// Turns one request of a hover bar into its messages. The return to the dock ignores on, uid and
// forAll; a cup uses on and uid; forAll counts only for the three member switches.
void LiveRoomVC::handleCameraExtraAction(
    ExtraViewActionType type, bool on, const QString &uid, bool forAll)
{
    ZelRoomSocket &socket = ZelRoomSocket::sharedSocket();
    switch (type) {
    case ExtraViewActionType::allBackOrigin:
        if (m_teacherIcon)
            m_teacherIcon->hideExtraView();
        for (const QPointer<CameraIconView> &tile : std::as_const(cameraIcons)) {
            // The pointer empties itself when its tile is deleted, so the list may hold empty
            // entries.
            if (!tile)
                continue;
            ProtoMsg::WindowControl m = cameraControl(tile);
            m.set_windowstatus(ProtoMsg::WINDOW_STATUS_MINIMIZED);
            socket.sendWindowControl(m);
            // A member off the stage has no tile on the board: it takes no
            // place in the dock.
            if (tile->parentWidget())
                LiveRoomVLayoutManager::shared().setCameraInMaxArea(false, tile);
        }
        return;
    case ExtraViewActionType::sendCup: {
        const QString granter
            = m_teacherIcon && m_teacherIcon->uid ? *m_teacherIcon->uid : QStringLiteral("0");
        CameraIconView *tile = tileForUid(uid);
        if (!tile)
            return;
        // Taking a cup from a student who has none stops here with a tip, before any message is
        // built.
        if (tile->rewardNumbers == 0 && !on) {
            OperationTips::shared().showTip(QStringLiteral("该生当前奖杯为0，无法减奖杯"), view());
            return;
        }
        if (RoomPresses::refusedWhileAway(view()))
            return;
        ProtoMsg::ClassroomRewardControl m;
        m.add_granterid(granter.toStdString());
        m.add_granteeid(uid.toStdString());
        m.set_controltype(
            on ? ProtoMsg::CRCT_GRANT_REWARD_INCREASE : ProtoMsg::CRCT_GRANT_REWARD_DECREASE);
        ProtoMsg::ClassroomRewardSummary *reward = m.add_rewards();
        // The number is 1 for a grant and for a removal alike; the control type above carries the
        // direction.
        reward->set_rewardnumbers(1);
        reward->set_rewardtype(ProtoMsg::CRT_GOLD_TROPHY);
        socket.sendRewardMsg(m);
        consoleLog(QStringLiteral("发送奖杯msg:") + QString::fromStdString(m.ShortDebugString()));
        return;
    }
    case ExtraViewActionType::muteMic:
    case ExtraViewActionType::action:
    case ExtraViewActionType::stage: {
        if (RoomPresses::refusedWhileAway(view()))
            return;
        ProtoMsg::OperationMessage m;
        m.set_type(forAll ? ProtoMsg::OPERATIONMSG_ALLSTUDENTS : ProtoMsg::OPERATIONMSG_NORMAL);
        m.add_operatorid(ownUserId().toStdString());
        // For the whole class the message type says who is meant, and no member id is added.
        if (!forAll)
            m.add_effectedid(uid.toStdString());
        ProtoMsg::MemberProps *props = m.mutable_props();
        const int value = on ? 1 : 0;
        // Just one property is set per message, so muting, for instance, says nothing about the
        // stage.
        if (type == ExtraViewActionType::muteMic)
            props->set_speakable(value);
        else if (type == ExtraViewActionType::action)
            props->set_actionable(value);
        else
            props->set_stagestatus(value);
        socket.sendOperationMsg(m);
        return;
    }
    case ExtraViewActionType::lianmai:
        openLianmaiPanel();
        return;
    }
}
