// The roster window (the students with their stage, drawing right and
// microphone buttons) and the hands-up icon in the classroom's corner.
#include "classroom/LiveRoomVC.h"

#include "app/shell/Global.h"
#include "app/shell/WindowRegistry.h"
#include "classroom/model/RoomUIGargetManager.h"
#include "media/model/ClientMemberStatus.h"
#include "media/model/LiveRoomVLayoutManager.h"
#include "media/model/LiveRoomViewSizeManager.h"
#include "panels/HugeHandsUpView.h"
#include "panels/LayerStack.h"
#include "panels/LiveRoomWindow.h"
#include "panels/PDFBaseView.h"
#include "panels/PanelRowList.h"
#include "panels/RosterAdapter.h"
#include "panels/RosterVC.h"
#include "panels/RosterWC.h"
#include "panels/RosterWindow.h"

#include <QCoreApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace {

// The frame moved beside the camera column when it covers it: the teacher
// teaches with the cameras in sight.
QRect clearOfCameras(QRect frame, QWidget *room)
{
    const auto &layout = LiveRoomVLayoutManager::shared();
    if (!layout.fullArea || layout.isHiddenAllCamaras || layout.cameraDockContainer.isEmpty())
        return frame;
    const QRectF dock = layout.cameraViewsDockArea;
    const QRect column(room->mapToGlobal(dock.topLeft()).toPoint(), dock.size().toSize());
    if (!frame.intersects(column))
        return frame;
    constexpr int kGap = 10;
    switch (layout.parkPosition) {
    case CameraViewDockPosition::camera_left:
        frame.moveLeft(column.right() + 1 + kGap);
        break;
    case CameraViewDockPosition::camera_right:
        frame.moveRight(column.left() - 1 - kGap);
        break;
    case CameraViewDockPosition::camera_top:
        frame.moveTop(column.bottom() + 1 + kGap);
        break;
    case CameraViewDockPosition::camera_bottom:
        frame.moveBottom(column.top() - 1 - kGap);
        break;
    }
    return frame;
}

} // namespace

RosterVC *LiveRoomVC::rosterVC()
{
    if (!m_rosterVC) {
        m_rosterVC = new RosterVC;
        m_rosterVC->delegate = this;
    }
    return m_rosterVC;
}

void LiveRoomVC::openRoster()
{
    Global::shared().drawCursor = QCursor(Qt::ArrowCursor);
    auto &windows = AllWindowManager::shared();
    if (!windows.rosterWC)
        windows.rosterWC = new RosterWC(qApp);
    RosterWC *controller = windows.rosterWC;
    // Every opening shows the room as it is now.
    rosterVC()->reloadStudents();
    controller->setContentViewController(rosterVC());
    RosterWindow *window = controller->window();
    // x = W − 592 and y = 240 are measured from the screen's bottom left.
    const int w = view()->width();
    QRect screen(0, 0, 0, 0);
    if (QScreen *own = classroomScreen())
        screen = own->geometry();
    window->setFixedSize(472, 312);
    const QRect frame(
        screen.left() + w - 592, screen.top() + screen.height() - 240 - 312, 472, 312);
    window->move(clearOfCameras(frame, view()).topLeft());
    window->show();
    window->raise();
    window->activateWindow();
}

void LiveRoomVC::keepRosterClearOfCameras()
{
    RosterWC *controller = AllWindowManager::shared().rosterWC;
    if (!m_rosterVC || !controller || !controller->isWindowLoaded())
        return;
    RosterWindow *window = controller->window();
    if (window->isVisible() && window->content() == m_rosterVC)
        window->move(clearOfCameras(window->geometry(), view()).topLeft());
}

void LiveRoomVC::handleRosterButton(
    QAbstractButton *button, const std::shared_ptr<ClientMemberStatus> &member)
{
    if (button)
        handleRosterButton(button->property("tag").toInt(), member);
}

void LiveRoomVC::updateRosterMember(
    const QString &uid, const std::shared_ptr<ClientMemberStatus> &member)
{
    if (m_rosterVC)
        m_rosterVC->updateMember(uid, member);
}

void LiveRoomVC::reloadRosterStudents()
{
    rosterVC()->reloadStudents();
}

QWidget *LiveRoomVC::rosterNoticeView()
{
    return rosterVC()->rootView();
}

void LiveRoomVC::closeRoster()
{
    for (QWidget *w : WindowRegistry::shared().windows(WindowKind::Roster))
        w->close();
    if (RosterWC *controller = AllWindowManager::shared().rosterWC)
        if (controller->isWindowLoaded() && controller->window()->content() == m_rosterVC)
            controller->window()->setContent(nullptr);
    delete m_rosterVC;
}

HugeHandsUpView *LiveRoomVC::handsupView()
{
    if (!m_handsupView) {
        m_handsupView = new HugeHandsUpView(QRect(0, 0, 60, 60), view());
        m_handsupView->setUpSubviews();
        // Above the tiles and windows that raise themselves, below the mask.
        LayerStack::setLayer(m_handsupView, 10000);
        LayerStack::setLayer(m_handsupView->tableView, 10000);
        m_handsupView->show();
        placeHandsUp();
    }
    return m_handsupView;
}

void LiveRoomVC::placeHandsUp()
{
    if (!m_handsupView)
        return;
    // 50 points from the classroom's bottom and trailing edges, and above
    // the board's bottom strip, where a maximised document has its page bar:
    // a click meant for the page never lands on the hand.
    const QRect room = view()->rect();
    int y = room.bottom() + 1 - 50 - 60;
    const QRect board = liveRoomBaseV()->geometry();
    if (!board.isEmpty()) {
        const int bar = int(std::ceil(
            board.width() / 1280.0 * LiveRoomViewSizeManager::shared().documentWindow.topBarH));
        y = std::min(y, board.bottom() + 1 - bar - 10 - 60);
    }
    m_handsupView->move(room.right() + 1 - 50 - 60, y);
    m_handsupView->placeList();
}

void LiveRoomVC::updateHandsUp(bool lowered, const std::shared_ptr<ClientMemberStatus> &member)
{
    handsupView()->updateHandsUp(lowered, member);
}
