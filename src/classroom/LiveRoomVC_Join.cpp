// Joining the signalling room: the handshake, the connection's events, the
// round-trip probes and the forced exit.
#include "classroom/LiveRoomVC.h"

#include "app/notices/DJTipHUD.h"
#include "app/shell/Global.h"
#include "app/shell/WindowRegistry.h"
#include "classroom/model/ClassroomSessionRules.h"
#include "classroom/model/RttProbeLoop.h"
#include "core/Log.h"
#include "core/Preferences.h"
#include "core/ServiceEndpoints.h"
#include "core/StoredCredentials.h"
#include "panels/LianmaiAlarmManager.h"
#include "panels/LiveClassRoomNetWorkView.h"
#include "signalling/MonitorSocket.h"
#include "signalling/ZelRoomSocket.h"
#include "signalling/ZelSocketMsgDispatch.h"

#include <QMessageBox>
#include <QTimer>

namespace {

// Takes the room from a joined media service to a working signalling connection, and watches over
// that connection. mediaRoomJoined opens the socket once; socketDidConnect logs in, a member
// response is answered with "reconnect" and the permission history with "ready" plus the device
// state. receiveReconnect completes the entry, starts the round-trip probes and rejoins the media
// room. m_joinAwaited and the running probes tell checkRoomSilence when an answer is due, so a
// quiet connection can be dropped. Login elsewhere and removal end in one forced exit alert.
std::optional<QString> storedText(const QString &key)
{
    const QVariant v = Preferences::shared().value(key);
    if (v.typeId() != QMetaType::QString)
        return std::nullopt;
    return v.toString();
}

} // namespace

QString LiveRoomVC::teacherName() const
{
    return storedText(PrefKeys::userName).value_or(QString());
}

std::optional<QString> LiveRoomVC::teacherId() const
{
    return StoredCredentials::userId();
}

// The media room is joined again after each completed entry, so this can be called repeatedly;
// socketExist keeps the socket from being opened a second time.
void LiveRoomVC::mediaRoomJoined()
{
    if (m_closed || socketExist)
        return;
    socketExist = true;
    loadingTipView()->show(RemindTipsType::startConnect, QString());
    connectRoomSocket();
    m_neighbours.deviceReport->report(*this, 2);
}

void LiveRoomVC::connectRoomSocket()
{
    // The room is registered before connecting, so that the first events already reach it.
    ZelSocketMsgDispatch::getInstance().setRoomDelegate(this);
    const bool started = ZelRoomSocket::sharedSocket().connectToHost(
        ServiceEndpoints::signallingHost(), ServiceEndpoints::signallingPort());
    if (!started)
        DJTipHUD::showStatus(QStringLiteral("tcp 未连上服务器"), view(), 2);
}

void LiveRoomVC::socketDidConnect(ZelRoomSocket &socket)
{
    // From here an answer is due, and checkRoomSilence counts silence until the entry completes or
    // an error code arrives.
    m_joinAwaited = true;
    if (!m_roomSilenceCheck->isActive())
        m_roomSilenceCheck->start();
    loadingTipView()->show(RemindTipsType::gettingHistory, QString());
    socket.sendLoginUserInfo(ClassroomSessionRules::loginInfo(
        teacherName(), teacherId(), entity, Preferences::shared().value(PrefKeys::loginUserType)));
}

void LiveRoomVC::receiveMemberResponse(ZelRoomSocket &socket, const ProtoMsg::MemberResponse *msg)
{
    if (!msg)
        return;
    consoleLog(QStringLiteral("MemberResponse"));
    socket.sendMemberReconnectWithInfo(QStringLiteral("reconnect"),
        ClassroomSessionRules::roomInfo(teacherName(), teacherId(), entity));
}

// Takes over the room's permission, reports ready and then tells the room about the devices. A
// microphone closed during the device test is announced as closed and also switched off locally,
// so both agree.
void LiveRoomVC::permissionHistoryList(
    ZelRoomSocket &socket, const ProtoMsg::PermissionControl *msg)
{
    if (!msg)
        return;
    Global::shared().manalPermission = msg->allpermission();
    consoleLog(QStringLiteral("permissionHistoryList"));
    socket.sendMemberReconnectWithInfo(QStringLiteral("ready"),
        ClassroomSessionRules::roomInfo(teacherName(), teacherId(), entity));
    const bool micClosed = Preferences::shared().boolForKey(PrefKeys::localMicClosed);
    socket.sendDeviceChangedMsg(ClassroomSessionRules::readyDeviceProps(
        Preferences::shared().value(PrefKeys::userId), micClosed));
    if (micClosed)
        setLocalMicrophoneOff(true);
}

void LiveRoomVC::receiveReconnect(ZelRoomSocket &, const ProtoMsg::MemberReconnect *msg)
{
    if (!msg)
        return;
    consoleLog(QStringLiteral("MemberReconnect action"));
    consoleLog(msg->has_action() ? QString::fromStdString(msg->action())
                                 : QStringLiteral("MemberReconnect action unknow"));
    // Messages that do not complete the entry end here: the mask stays and the join is still
    // awaited.
    if (!ClassroomSessionRules::completesEntry(msg))
        return;
    m_joinAwaited = false;
    hideMask();
    connectMonitorSocket();
    // The room is back; the media service went with it: the tiles come back
    // when the media room is joined again.
    rejoinMediaRoom();
}

// Opens the statistics connection once per room. The flag is set before the attempt, so later
// entries restart the probes instead of connecting again.
void LiveRoomVC::connectMonitorSocket()
{
    if (monitorExist) {
        // Entered again after a loss: the probe that was out may be lost.
        m_probes->restart();
        return;
    }
    monitorExist = true;
    MonitorSocket &monitor = MonitorSocket::sharedSocket();
    const bool started = monitor.connectToHost(
        ServiceEndpoints::signallingHost(), ServiceEndpoints::statisticsPort());
    monitor.setClassId(entity && entity->tableId ? *entity->tableId : QStringLiteral("未知"));
    monitor.setUserId(teacherId().value_or(QString()));
    if (!started) {
        consoleLog(QStringLiteral("监控数据 未连上服务器"));
        return;
    }
    consoleLog(QStringLiteral("监控数据 已经连上服务器。。。。"));
    sendRttProbe(false);
}

void LiveRoomVC::sendRttProbe(bool)
{
    m_probes->start();
}

void LiveRoomVC::receiveRTT(ZelRoomSocket &, const ProtoMsg::ClassroomRTTControl *msg)
{
    m_probes->receive(msg);
}

// Shows the reconnecting mask and stops the alarms. Quality is marked unmeasured until probes are
// answered again.
void LiveRoomVC::socketDidDisconnect(ZelRoomSocket &)
{
    // The pending requests stay for the reconnection.
    LianmaiAlarmManager::shared().stopAll();
    showNetworkUnmeasured();
    loadingTipView()->show(RemindTipsType::reconnecting, QString());
    consoleLog(QStringLiteral("来到重连中，死循环"));
}

void LiveRoomVC::showNetworkUnmeasured()
{
    // Until a probe is answered again the last delay and quality are stale.
    if (m_networkL)
        m_networkL->updateUnmeasured(cpu);
}

void LiveRoomVC::setRoomSilenceTiming(int checkMs, qint64 silentMs)
{
    m_roomSilenceCheck->setInterval(checkMs);
    m_roomSilentMs = silentMs;
}

// Counts checks in a row without socket activity. Any activity, a closed room or no answer due
// resets the count. With an interval of 1000 and a limit of 3000, the first two silent checks
// return and the third drops the connection.
void LiveRoomVC::checkRoomSilence()
{
    ZelRoomSocket &socket = ZelRoomSocket::sharedSocket();
    const quint64 activity = socket.activity();
    if (m_closed || !(m_joinAwaited || m_probes->isRunning()) || activity != m_roomActivity) {
        m_roomActivity = activity;
        m_silentChecks = 0;
        return;
    }
    // Widened to 64 bits before multiplying, to match the limit's type and keep the product from
    // overflowing.
    if (qint64(++m_silentChecks) * m_roomSilenceCheck->interval() < m_roomSilentMs)
        return;
    m_silentChecks = 0;
    // Passes the activity value read above, the one the silence was measured against.
    socket.dropIfInactiveSince(activity);
}

void LiveRoomVC::receiveErrorCode(ZelRoomSocket &, qint32 code)
{
    // The server said why it does not let us in: its silence after that is
    // no loss.
    m_joinAwaited = false;
    hideMask();
    loadingTipView()->show(RemindTipsType::getHistoryFail, QString::number(code));
}

void LiveRoomVC::socketMemberLogout(ZelRoomSocket &)
{
    showForcedExitAlert(QStringLiteral("您的账号已在其他设备登录"));
}

void LiveRoomVC::socketMemberKickOut(ZelRoomSocket &)
{
    showForcedExitAlert(QStringLiteral("您已经被强制下线"));
}

// Both exit messages lead here, and hasAlert lets just the first one through, so alerts do not
// pile up.
void LiveRoomVC::showForcedExitAlert(const QString &text)
{
    if (hasAlert)
        return;
    hasAlert = true;
    // Opened, not run in a nested loop: deliveries keep flowing meanwhile.
    auto *alert = new QMessageBox(QMessageBox::Warning, QString(), text, QMessageBox::NoButton,
        m_view ? m_view->window() : nullptr);
    // Keeps the text from being read as markup.
    alert->setTextFormat(Qt::PlainText);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton *confirm = alert->addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
    m_forcedExitAlert = alert;
    QPointer<LiveRoomVC> guard(this);
    // Leaving needs the confirm button; an alert closed in another way does nothing here. The
    // guard covers a room deleted while the alert was open.
    connect(alert, &QMessageBox::finished, alert, [guard, alert, confirm] {
        if (!guard || alert->clickedButton() != confirm)
            return;
        guard->closeWindow(QVariant());
        // Closes the remaining live room windows too, before the flag says that none exists.
        for (QWidget *w : WindowRegistry::shared().windows(WindowKind::LiveRoom))
            w->close();
        Global::shared().liveWindowCreated = false;
    });
    alert->open();
}
