// Lianmai: one student's microphone and camera connected to the class. The
// server drives each student's state; the teacher's client shows requests,
// rings, answers and invites, and follows the state reports it receives.
#include "classroom/LiveRoomVC.h"

#include "classroom/RoomPresses.h"
#include "classroom/model/MemberRecordRules.h"
#include "classroom/model/RoomUIGargetManager.h"
#include "core/DelayedCall.h"
#include "core/Log.h"
#include "core/NotificationCenter.h"
#include "core/NotificationNames.h"
#include "core/Preferences.h"
#include "media/model/ClientMemberStatus.h"
#include "panels/LeftToolView.h"
#include "panels/LianmaiAlarmManager.h"
#include "panels/OperationTips.h"
#include "signalling/ZelRoomSocket.h"

#include <QDateTime>

using namespace MemberRecordRules;

namespace {

QString text(const std::string &s)
{
    return QString::fromStdString(s);
}

// A tip shows its text as a button title, where "&" marks a shortcut.
QString tipText(QString text)
{
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// Each command names one student as target. The teacher's id is set as sender where the
// preferences hold one; without it the message still goes, with the uid unset.
void sendMic(ProtoMsg::MicConnectionCtrlType type, const QString &target)
{
    ProtoMsg::MicConnection m;
    const QVariant own = Preferences::shared().value(PrefKeys::userId);
    if (own.isValid())
        m.set_uid(own.toString().toStdString());
    m.set_type(type);
    m.add_targetid(target.toStdString());
    ZelRoomSocket::sharedSocket().sendMicConnectMsg(m);
}

} // namespace

void LiveRoomVC::setUpLianmai()
{
    // The observer can outlive a caller's expectations of the room, so it holds a guarded pointer
    // and does nothing once the room is gone; closeWindow also removes it by the same owner, this.
    QPointer<LiveRoomVC> guard(this);
    NotificationCenter::defaultCenter().addObserver(
        this, NotificationNames::studyHubQuestionTimeOver, [guard](const Notification &n) {
            if (guard)
                guard->studyHubTimeOver(n);
        });
}

// The message is applied to the shared member records first, and tips, rings, alerts and the tool
// button follow from the change found. A message without a type ends after the refreshes; one with
// a type goes on to the switch, where requests, cancels and refusals are handled.
void LiveRoomVC::receiveMicConnection(ZelRoomSocket &, const ProtoMsg::MicConnection *msg)
{
    if (!msg || m_closed)
        return;
    consoleLog(QStringLiteral("连麦单个消息") + text(msg->ShortDebugString()));
    const QString uid = text(msg->uid());
    auto &manager = RoomUIGargetManager::shared();
    // This changes memStatusList in place and returns what is new, so what follows can tell a real
    // change of state from a repeated report.
    const LianmaiChange change = applyMicConnection(
        manager.memStatusList, *msg, QDateTime::currentSecsSinceEpoch(), manager.rewardList);
    if (change.created)
        consoleLog(QStringLiteral("从单个连麦处建立了clientMember"));
    if (change.stateChanged) {
        const bool connected = change.status == ProtoMsg::MIC_CONNECTION_STATUS_CONNECTED;
        OperationTips::shared().showTip(tipText(change.record->userName.value_or(QString()))
                + (connected ? QStringLiteral("连麦已开始") : QStringLiteral("连麦已结束")),
            view());
        // Both states end the student's ring, by different calls: a disconnect counts as an
        // answer, a connection cancels the ring.
        if (change.status == ProtoMsg::MIC_CONNECTION_STATUS_DISCONNECTED)
            LianmaiAlarmManager::shared().answerRinging(uid);
        else if (connected)
            LianmaiAlarmManager::shared().cancelRinging(uid);
    }
    // This settles an acceptance the teacher has sent. The stateChanged flag goes along because
    // the block above has then already shown a tip, and a second one would repeat it.
    if (!msg->has_type() && msg->has_props() && change.record)
        acceptedLianmaiAnswered(uid, change.record->userName.value_or(QString()),
            msg->props().status(), msg->props().remainingtime(), change.stateChanged);
    // Without a type it is a state report, not a request.
    const bool isRequest
        = msg->has_type() && msg->type() == ProtoMsg::MIC_CONNECTION_CTRL_TYPE_REQUEST;
    // A request gets its own alert in the switch below; a report, a cancel or a refusal redraws
    // the panel instead.
    if (!isRequest)
        refreshLianmaiPanel();
    // The button reads memStatusList, so it is refreshed only after the message has been applied
    // to it.
    refreshLianmaiToolButton();
    if (!msg->has_type())
        return;
    switch (msg->type()) {
    case ProtoMsg::MIC_CONNECTION_CTRL_TYPE_REQUEST:
        // A new request voids an earlier acceptance. Were the uid kept, the next disconnected
        // report would be taken as the answer to the old one and show a failure tip.
        m_lianmaiAccepted.remove(uid);
        showRequestAlert(*msg);
        LianmaiAlarmManager::shared().startRinging(uid);
        break;
    case ProtoMsg::MIC_CONNECTION_CTRL_TYPE_CANCEL:
        m_lianmaiAccepted.remove(uid);
        hideRequestAlert(uid);
        // A student's withdrawal is answered with a stop for the same student, besides hiding the
        // alert and ending the ring here.
        sendMic(ProtoMsg::MIC_CONNECTION_CTRL_TYPE_STOP, uid);
        LianmaiAlarmManager::shared().answerRinging(uid);
        break;
    case ProtoMsg::MIC_CONNECTION_CTRL_TYPE_REFUSE:
        LianmaiAlarmManager::shared().answerRinging(uid);
        break;
    default:
        break;
    }
}

// A list updates the records and the tool button without any tip, ring or alert; those come from
// single messages. The uids returned are those that had no record before, and they are just
// logged.
void LiveRoomVC::receiveMicConnectList(ZelRoomSocket &, const ProtoMsg::MicConnectionList *msg)
{
    if (!msg || m_closed)
        return;
    consoleLog(QStringLiteral("连麦多个消息") + text(msg->ShortDebugString()));
    auto &manager = RoomUIGargetManager::shared();
    for (const QString &uid :
        applyMicConnectionList(manager.memStatusList, *msg, manager.rewardList))
        consoleLog(QStringLiteral("从连麦处建立了clientMember") + uid);
    refreshLianmaiToolButton();
}

void LiveRoomVC::refreshLianmaiToolButton()
{
    // The member is read directly, since teacherIcon() would create the tile as a side effect of a
    // refresh. Until the tile exists no teacher uid is passed.
    const std::optional<QString> teacherUid = m_teacherIcon ? m_teacherIcon->uid : std::nullopt;
    leftToolView()->setLianmaiConnected(
        hasConnected(RoomUIGargetManager::shared().memStatusList, teacherUid));
}

// Only an alert for a student's request sends anything, and only for the first message it carries;
// any other action, or an empty list, just hides the dialog.
void LiveRoomVC::answerMicConnectionRequest(bool confirmed, StudyAlertAction action,
    const std::optional<QList<ProtoMsg::MicConnection>> &messages, StudyHubAlertView *alert)
{
    if (action == StudyAlertAction::receiveApplyLianmai && messages && !messages->isEmpty()) {
        const QString target = text(messages->first().uid());
        sendMic(confirmed ? ProtoMsg::MIC_CONNECTION_CTRL_TYPE_ACCEPT
                          : ProtoMsg::MIC_CONNECTION_CTRL_TYPE_REFUSE,
            target);
        // After an acceptance the ring goes on until a report settles it: receiveMicConnection
        // cancels it on a connection, acceptedLianmaiAnswered ends it when the student stays
        // disconnected. A refusal ends it at once.
        if (confirmed)
            m_lianmaiAccepted.insert(target);
        else
            LianmaiAlarmManager::shared().answerRinging(target);
    }
    closeLianmaiAlert(alert);
}

void LiveRoomVC::acceptedLianmaiAnswered(
    const QString &uid, const QString &name, qint32 status, qint64 remaining, bool stateChanged)
{
    if (status == ProtoMsg::MIC_CONNECTION_STATUS_CONNECTED) {
        m_lianmaiAccepted.remove(uid);
        return;
    }
    // The remove both tests for and clears the pending acceptance, so a second disconnected report
    // stays silent. The status is tested first, so a report of a student still requesting leaves
    // the acceptance waiting.
    if (status != ProtoMsg::MIC_CONNECTION_STATUS_DISCONNECTED || !m_lianmaiAccepted.remove(uid))
        return;
    // Accepted, yet the service keeps the student disconnected (her time is
    // used up): the ring stops and the teacher hears why. A change of state
    // has told and rung already.
    if (stateChanged)
        return;
    LianmaiAlarmManager::shared().answerRinging(uid);
    // With 0 seconds remaining the tip says the lesson's time is used up; with 120 it says just
    // that the connection could not start.
    OperationTips::shared().showTip(tipText(name)
            + (remaining <= 0 ? QStringLiteral("本节课已无剩余时间，无法连麦")
                              : QStringLiteral("连麦未能开始")),
        view());
}

// One button serves three actions, chosen by the student's recorded state: connected stops,
// requesting withdraws, disconnected invites. Nothing is sent when there is no state or the press
// is refused.
void LiveRoomVC::toggleMicConnection(const std::shared_ptr<ClientMemberStatus> &member)
{
    if (!member)
        return;
    const std::optional<qint32> state = lianmaiState(*member);
    if (!state || RoomPresses::refusedWhileAway(view()))
        return;
    const QString target = member->uid.value_or(QString());
    switch (*state) {
    case ProtoMsg::MIC_CONNECTION_STATUS_CONNECTED:
        sendMic(ProtoMsg::MIC_CONNECTION_CTRL_TYPE_STOP, target);
        break;
    case ProtoMsg::MIC_CONNECTION_STATUS_REQUESTING:
        // A pending request is ended with two messages, the cancel first and then the stop, before
        // the ring ends.
        sendMic(ProtoMsg::MIC_CONNECTION_CTRL_TYPE_CANCEL, target);
        sendMic(ProtoMsg::MIC_CONNECTION_CTRL_TYPE_STOP, target);
        LianmaiAlarmManager::shared().answerRinging(member->uid);
        break;
    case ProtoMsg::MIC_CONNECTION_STATUS_DISCONNECTED:
        sendMic(ProtoMsg::MIC_CONNECTION_CTRL_TYPE_REQUEST, target);
        LianmaiAlarmManager::shared().startRinging(member->uid);
        // The record is marked as requesting at once, without waiting for a report, so a second
        // press takes the cancel branch instead of sending another request.
        member->studyHubMsg->mutable_props()->set_status(
            ProtoMsg::MIC_CONNECTION_STATUS_REQUESTING);
        break;
    default:
        break;
    }
}

void LiveRoomVC::studyHubTimeOver(const Notification &notification)
{
    if (m_closed)
        return;
    std::shared_ptr<ClientMemberStatus> member;
    // The notification's object is a variant; one of another type leaves member null and the
    // notice is dropped.
    if (notification.object.canConvert<std::shared_ptr<ClientMemberStatus>>())
        member = notification.object.value<std::shared_ptr<ClientMemberStatus>>();
    if (!member)
        return;
    // A member without a message counts as having 0 seconds, which leads to the stop below.
    const qint64 remaining = member->studyHubMsg ? member->studyHubMsg->props().remainingtime() : 0;
    OperationTips::shared().showTip(tipText(member->userName.value_or(QString()))
            + QStringLiteral("本节课已无剩余时间，系统将在") + QString::number(remaining)
            + QStringLiteral("秒后自动结束连麦"),
        view());
    // A notice with 60 seconds left shows the tip and ends here; the stop is scheduled only at
    // exactly 0.
    if (remaining != 0)
        return;
    const QString target = member->uid.value_or(QString());
    // The stop waits 1.5 seconds after the tip. The uid is captured by value, so the record may
    // change or go meanwhile, and closeWindow cancels the call if the room is left first.
    DelayedCall::perform(this, QStringLiteral("studyHubTimeOverStop"), 1500,
        [target] { sendMic(ProtoMsg::MIC_CONNECTION_CTRL_TYPE_STOP, target); });
}
