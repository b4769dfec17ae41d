// Leaving the classroom: every connection, window and piece of process-wide
// classroom state goes, so the next classroom starts clean.
#include "classroom/LiveRoomVC.h"

#include "panels/StudyHubTimeView.h"

#include "app/shell/Global.h"
#include "app/shell/WindowRegistry.h"
#include "classroom/LiveRoomUIManager.h"
#include "classroom/LiveRoomWC.h"
#include "classroom/model/ClassroomSessionRules.h"
#include "classroom/model/LiveRoomClassRestManager.h"
#include "classroom/model/RoomUIGargetManager.h"
#include "classroom/model/RttProbeLoop.h"
#include "core/DelayedCall.h"
#include "core/HeapRelease.h"
#include "core/Log.h"
#include "core/NotificationCenter.h"
#include "core/NotificationNames.h"
#include "media/BaseWindowView.h"
#include "media/NewRecordRemindVC.h"
#include "media/RecordRemindWindow.h"
#include "media/model/LiveRoomVLayoutManager.h"
#include "panels/LianmaiAlarmManager.h"
#include "panels/StudyHubTimeView.h"
#include "signalling/MonitorSocket.h"
#include "signalling/ZelRoomSocket.h"
#include "signalling/ZelSocketMsgDispatch.h"

#include <QTimer>

void LiveRoomVC::closeWindow(const QVariant &)
{
    // Every way out ends here, some of them twice: the classroom is left once.
    if (m_closed)
        return;
    m_closed = true;
    DelayedCall::cancelAll(this);
    m_probes->stop();
    m_roomSilenceCheck->stop();
    stopDeviceTests();
    closeSettings();
    Global &global = Global::shared();
    global.liveWindowCreated = false;
    consoleLog(QStringLiteral("即将退出。。。。。"));
    if (newRecordmindWC) {
        // Possibly inside the reminder's own button: the window goes later.
        newRecordmindWC->window()->hide();
        newRecordmindWC->deleteLater();
        newRecordmindWC = nullptr;
        newRecordmindVc = nullptr;
    }
    consoleLog(QStringLiteral("成功从课室内退出。。。。。"));
    if (roomChatOpened)
        m_neighbours.chat->leave();
    m_neighbours.board->commitEditingTextFields();
    leaveRoomSocket();
    MonitorSocket::sharedSocket().disconnect();
    m_neighbours.player->destroy();
    dropMediaPlayer();
    global.drawCursor = QCursor(Qt::ArrowCursor);
    m_neighbours.documents->closeAllDocuments();
    LiveRoomClassRestManager::shared().reset();
    m_neighbours.board->clearAllLayers();
    exitRecorder();
    m_neighbours.lessonClock->stop();
    // Nothing of this classroom's requests rings in the next one.
    LianmaiAlarmManager::shared().reset();
    closeRoster();
    if (m_studyHubTimeView)
        m_studyHubTimeView->stopTimer();
    global.liveRoomWC = nullptr;
    if (const auto object = ClassroomSessionRules::checkReportObject(
            entity, global.isTempClass, timeCurrentGap, timeToGap))
        NotificationCenter::defaultCenter().post(NotificationNames::presentCheckReport, *object);
    hideMask();
    if (isTRTC)
        leaveTRTCRoom();
    else
        leaveAgoraChannel();
    // The kits go with the classroom: nothing of theirs reaches it later,
    // and the next classroom starts on fresh engines.
    if (engine)
        engine->setDelegate(nullptr);
    engine = nullptr;
    TRTCCloud::destroySharedInstance();
    AgoraRtcEngineKit::destroy();
    m_agoraEngine = nullptr;
    // A token belongs to this classroom's room.
    global.agoraToken.clear();
    global.agoraTokenRoomId.clear();
    m_neighbours.board->clearNotes();
    LiveRoomVLayoutManager::shared().resetForLeaving();
    LiveRoomVLayoutManager::shared().relayoutDocuments = nullptr;
    LiveRoomVLayoutManager::shared().windowsGroundMoved = nullptr;
    // Windows closed by window control wait off the screen in the list.
    auto &windows = BaseWindowView::windowList();
    for (const QPointer<BaseWindowView> &window : std::as_const(windows))
        if (window && !window->parentWidget())
            window->deleteLater();
    windows.clear();
    NotificationCenter::defaultCenter().removeObserver(this);
    if (m_uiManager)
        m_uiManager->stopCountdown();
    RoomUIGargetManager::shared().clearAll();
    // What the lesson held (frames, pages, the board) is freed by now or
    // with the window; the allocator gives it back once that has gone.
    HeapRelease::afterClosing();
}

void LiveRoomVC::leaveRoomSocket()
{
    ZelRoomSocket &socket = ZelRoomSocket::sharedSocket();
    socket.sendUserLogout(ProtoMsg::MemberResponse());
    socket.setHeartBeatBlock(nullptr);
    // Detaches every delegate and drops what is still queued for this room.
    ZelSocketMsgDispatch::getInstance().reset();
    // Flushes the logout, then closes without reconnecting.
    socket.disconnect();
}

void LiveRoomVC::minAction()
{
    if (isRecording())
        return;
    for (QWidget *w : WindowRegistry::shared().windows(WindowKind::LiveRoom)) {
        w->showMinimized();
        consoleLog(QStringLiteral("房间被最小化了"));
    }
}
