// Joining and leaving the media room of the classroom's channel, and the
// server's channel switch.
#include "classroom/LiveRoomVC.h"

#include "media/LiveRoomScreenShare.h"

#include "api/HttpHandler.h"
#include "api/LessonChannel.h"
#include "app/notices/DJLayerView.h"
#include "app/notices/DJTipHUD.h"
#include "app/shell/Global.h"
#include "core/DelayedCall.h"
#include "core/Log.h"
#include "core/Preferences.h"
#include "core/StoredCredentials.h"
#include "media/CameraIconView.h"
#include "settings/devices/LiveSettingView.h"
#include "signalling/ZelRoomSocket.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// Failures of the client's own that the mask shows with their code, so that
// its reload tries again.
constexpr qint64 kNoUserId = -3001;
constexpr qint64 kNoSignature = -3002;
// Covers a missing room model, a missing pid and a negative pid alike.
constexpr qint64 kNoRoomId = -3003;
constexpr qint64 kBadUserCode = -3004;

// Anything but a string counts as no signature. enterTRTCRoom reads this after getUserSig has
// succeeded, so the new signature must be stored under this key by then.
QString storedSig()
{
    const QVariant v = Preferences::shared().value(PrefKeys::kTXYSigId);
    return v.typeId() == QMetaType::QString ? v.toString() : QString();
}

} // namespace

// Finds the numeric code that serves as the teacher's uid on S. The scan does not stop at a match,
// so with duplicate entries the last one decides, even if its code is unusable.
std::optional<qint64> LiveRoomVC::teacherUserCode() const
{
    std::optional<qint64> code;
    if (!classRoomDataEnity || !classRoomDataEnity->arrangementInfoModel
        || !classRoomDataEnity->arrangementInfoModel->userCodeList)
        return code;
    const std::optional<QString> teacher = entity ? entity->teacherId : std::nullopt;
    for (const QJsonValue &v : *classRoomDataEnity->arrangementInfoModel->userCodeList) {
        const QJsonObject o = v.toObject();
        const QJsonValue id = o.value(QStringLiteral("userId"));
        const std::optional<QString> userId
            = id.isString() ? std::optional<QString>(id.toString()) : std::nullopt;
        if (userId != teacher)
            continue;
        const QJsonValue c = o.value(QStringLiteral("userCode"));
        // Accepts whole numbers only: 12 passes, but for 12.5 toInteger falls back to 0, the
        // comparison fails and the code is dropped.
        code = c.isDouble() && c.toDouble() == double(c.toInteger())
            ? std::optional<qint64>(c.toInteger())
            : std::nullopt;
    }
    return code;
}

void LiveRoomVC::showEnterRoomFail(qint64 code)
{
    // The failed join is over, so rejoinMediaRoom may try again. mediaLost is left alone, as it is
    // what allows that retry.
    mediaJoining = false;
    loadingTipView()->show(RemindTipsType::enterRoomFail, QString::number(code));
}

// Starts the join for the channel isTRTC names. Either kit may first need a request, for a
// signature or a token, so the join often finishes in a callback, and success is known only when
// the kit reports it.
void LiveRoomVC::joinChannel()
{
    if (m_closed)
        return;
    if (isTRTC) {
        // The pointer survives leaveTRTCRoom, so a return to T reuses it with its delegate still
        // set.
        if (!engine) {
            engine = TRTCCloud::sharedInstance();
            engine->setDelegate(this);
        }
        // Fewer than three characters count as no signature. leaveTRTCRoom empties it, so the next
        // T join asks for a new one.
        if (currentParam && currentParam->userSig.size() >= 3) {
            // Set before the call because onEnterRoom clears it; set afterwards, it could outlive
            // an answer that came during the call.
            mediaJoining = true;
            engine->enterRoom(*currentParam, 0);
            return;
        }
        const std::optional<QString> user = StoredCredentials::userId();
        if (!user || user->isEmpty()) {
            showEnterRoomFail(kNoUserId);
            return;
        }
        QPointer<LiveRoomVC> guard(this);
        const HttpRequest::LoadingScope loading(view());
        HttpRequest::shared().getUserSig(
            [guard](const QVariant &) {
                // Comes before the guard is tested, so the loading notice goes even if the
                // classroom was destroyed during the request.
                HttpRequest::dismissLoading();
                if (guard)
                    guard->enterTRTCRoom();
            },
            [guard](const QVariant &cause) {
                HttpRequest::dismissLoading();
                if (!guard || guard->m_closed)
                    return;
                // A reply without a signature is no network fault: the mask
                // alone tells.
                if (cause.toString().isEmpty())
                    DJTipHUD::showStatus(
                        QStringLiteral("网络不正常，请检查您的网络"), guard->view());
                // Every failed request ends on the mask, while the network notice above is added
                // only when the cause has no text.
                guard->showEnterRoomFail(kNoSignature);
            });
        // Ends the T branch whatever the request does; all that follows is for S.
        return;
    }

    const std::optional<qint64> code = teacherUserCode();
    if (!code) {
        DJTipHUD::showStatus(QStringLiteral("获取agoraUserCode失败，请退出课室重试"), view(), 2);
        return;
    }
    // The uid is later cast to quint64, where -5 would wrap round to a huge number.
    if (*code < 0) {
        // No uid can be made of it.
        showEnterRoomFail(kBadUserCode);
        return;
    }
    const std::optional<qint64> roomId
        = classRoomDataEnity && classRoomDataEnity->classRoomInfoModel
        ? classRoomDataEnity->classRoomInfoModel->pid
        : std::nullopt;
    if (!roomId || *roomId < 0) {
        showEnterRoomFail(kNoRoomId);
        return;
    }
    if (!agoraEngine()) {
        m_agoraEngine
            = AgoraRtcEngineKit::sharedEngineWithAppId(AgoraRtcEngineKit::configuredAppId(), this);
        // leaveAgoraChannel sets this flag when it gives the kit up; a new kit takes it back.
        m_agoraEngineDropped = false;
        m_agoraEngine->setLogFile(mediaLogFolderPath() + QStringLiteral("AgoraRtcSDK.log"));
    }
    // The token is kept in Global together with its room: one issued for room 12 is not used for
    // room 13, which asks for its own.
    Global &global = Global::shared();
    // A token serves the room it was issued for only.
    if (global.agoraToken.size() >= 3 && global.agoraTokenRoomId == QString::number(*roomId)) {
        if (currentParam)
            joinAgoraChannel(code, roomId);
        return;
    }
    QPointer<LiveRoomVC> guard(this);
    // Copied out of the optional so that the callback passes on the very uid the token was
    // requested for.
    const qint64 userCode = *code;
    HttpRequest::shared().createRtcToken(
        userCode, QString::number(*roomId),
        [guard, userCode, roomId](const QVariant &reply) {
            if (guard)
                guard->joinAgoraWithToken(reply, userCode, roomId);
        },
        [guard](const QVariant &) {
            if (guard && !guard->m_closed)
                DJTipHUD::showStatus(
                    QStringLiteral("获取agoraToken失败，请退出课室重试"), guard->view(), 2);
        });
}

// Second half of the T join, run when the signature request succeeds. It puts the stored signature
// into currentParam, so a later joinChannel can enter without asking again.
void LiveRoomVC::enterTRTCRoom()
{
    // A signature that arrives after the classroom closed enters nothing.
    if (m_closed)
        return;
    if (!currentParam)
        return;
    currentParam->userSig = storedSig();
    if (engine) {
        // onEnterRoom clears this, whichever way the entry ends.
        mediaJoining = true;
        engine->enterRoom(*currentParam, 0);
    }
}

void LiveRoomVC::joinAgoraWithToken(
    const QVariant &reply, qint64 userCode, std::optional<qint64> roomId)
{
    if (m_closed)
        return;
    // A reply that is no string is stored as an empty token. The join still goes ahead with it,
    // and joinChannel will not reuse it, being under three characters.
    Global::shared().agoraToken
        = reply.typeId() == QMetaType::QString ? reply.toString() : QString();
    // Written along with the token, since joinChannel compares this room before it uses the token
    // again.
    Global::shared().agoraTokenRoomId = roomId ? QString::number(*roomId) : QString();
    if (currentParam)
        joinAgoraChannel(userCode, roomId);
}

void LiveRoomVC::joinAgoraChannel(std::optional<qint64> uid, std::optional<qint64> roomId)
{
    if (!uid || !roomId || m_closed)
        return;
    // The room's number in decimal is the channel name, so room 12 joins channel "12".
    Global::shared().agoraRoomId = QString::number(*roomId);
    consoleLog(QStringLiteral("agora pid是 :") + Global::shared().agoraRoomId);
    AgoraRtcEngineKit *kit = agoraEngine();
    if (!kit) {
        // No kit means no error number from one, so the mask shows 0.
        showEnterRoomFail(0);
        return;
    }
    QPointer<LiveRoomVC> guard(this);
    mediaJoining = true;
    // A result of 0 means the request was taken, not that the room was entered. Entry comes
    // through the callback, and a later refusal through didOccurError, which relies on
    // mediaJoining still being set.
    const int result
        = kit->joinChannelByToken(Global::shared().agoraToken, Global::shared().agoraRoomId,
            QString(), quint64(*uid), [guard](const QString &channel, quint64 joined, int elapsed) {
                if (guard)
                    guard->handleAgoraJoinSuccess(channel, joined, elapsed);
            });
    if (result == 0)
        hideMediaMask();
    else
        showEnterRoomFail(result);
}

void LiveRoomVC::handleAgoraJoinSuccess(const QString &, quint64 uid, int)
{
    if (m_closed)
        return;
    mediaJoining = false;
    mediaLost = false;
    // The S callbacks compare against this uid to leave the local user out of the remote tiles.
    agoraLocalUid = uid;
    hideMediaMask();
    mediaRoomJoined();
}

// Runs only for a lost room that is still open and has no join under way, so repeated calls do not
// start a second join.
void LiveRoomVC::rejoinMediaRoom()
{
    // Lost stays set until a join enters: a join that fails (the service
    // still away) is tried again when the room comes back.
    if (!mediaLost || m_closed || mediaJoining)
        return;
    consoleLog(QStringLiteral("media room entered again: its service was lost"));
    // joinChannel enters at once while currentParam holds a signature, so the clearing has to come
    // before it.
    if (isTRTC)
        clearUserSig();
    joinChannel();
}

void LiveRoomVC::mediaServiceLost()
{
    mediaLost = true;
    // Only the media session went (the room answers): nothing else would
    // bring the pictures back. Checked a moment later, as a service that
    // died takes the room with it and its return enters the media room.
    DelayedCall::restart(this, QStringLiteral("rejoinMediaRoom"), kMediaRejoinDelayMs, [this] {
        // Both conditions are read when the delay ends, not when the loss was reported.
        // rejoinMediaRoom then checks its own flags, so a room entered meanwhile is left in peace.
        if (!m_joinAwaited && ZelRoomSocket::sharedSocket().isLoggedIn())
            rejoinMediaRoom();
    });
}

void LiveRoomVC::leaveTRTCRoom()
{
    // engine is null if T was never joined from here; the shared instance is told to leave in
    // either case.
    if (engine) {
        engine->stopSpeedTest();
        engine->getDeviceManager()->stopMicDeviceTest();
        engine->getDeviceManager()->stopSpeakerDeviceTest();
        engine->stopLocalAudio();
        engine->stopLocalPreview();
        engine->muteLocalAudio(true);
        engine->muteLocalVideo(0, true);
    }
    TRTCCloud::sharedInstance()->exitRoom();
    TRTCCloud::sharedInstance()->stopLocalPreview();
    // Forces the next T join through getUserSig instead of entering with the old signature.
    if (currentParam)
        currentParam->userSig.clear();
    mediaJoining = false;
    if (m_neighbours.screenShare->isOpen())
        m_neighbours.screenShare->stop();
}

void LiveRoomVC::leaveAgoraChannel()
{
    // The share window exits before the main kit is taken down below.
    if (agoraShareWindow()->launched)
        agoraShareWindow()->exit();
    if (AgoraRtcEngineKit *kit = m_agoraEngine) {
        kit->disableLastmileTest();
        kit->stopPlaybackDeviceTest();
        kit->stopPreview();
        kit->muteLocalVideoStream(true);
        kit->muteLocalAudioStream(true);
        kit->setupLocalVideo(std::nullopt);
        kit->enableLocalVideo(false);
        kit->enableLocalAudio(false);
        kit->leaveChannel();
        // Comes last, so the kit has left the channel before this object stops receiving its
        // callbacks.
        kit->setDelegate(nullptr);
    }
    // The canvases belong to the session that ended. The tiles themselves stay, and
    // bindAgoraCanvas is called on them again when S reports their members.
    for (const QPointer<CameraIconView> &tile : cameraIcons)
        if (tile)
            tile->agoraCanvas.reset();
    m_agoraEngine = nullptr;
    m_agoraEngineDropped = true;
    mediaJoining = false;
    if (m_neighbours.screenShare->isOpen())
        m_neighbours.screenShare->stop();
}

void LiveRoomVC::receiveSwitchChannel(ZelRoomSocket &, const ProtoMsg::SwitchChannel *msg)
{
    if (!msg || m_closed)
        return;
    Global &global = Global::shared();
    // Runs before the branches below return early, so a choice still waiting for an answer is
    // settled even when the room already holds that channel.
    if (msg->type() == ProtoMsg::CHANNEL_TYPE_AGORA || msg->type() == ProtoMsg::CHANNEL_TYPE_TRTC)
        channelLearnt(msg->type() == ProtoMsg::CHANNEL_TYPE_TRTC);
    if (msg->type() == ProtoMsg::CHANNEL_TYPE_AGORA) {
        if (!isTRTC)
            return;
        // The old kit is left before isTRTC changes, so nothing that reads the flag during the
        // leaving sees the new channel too soon.
        leaveTRTCRoom();
        isTRTC = false;
        global.channelKey = QStringLiteral("S");
        DJLayerView::showStatus(QStringLiteral("切换至通道S中..."), view());
    } else if (msg->type() == ProtoMsg::CHANNEL_TYPE_TRTC) {
        if (isTRTC)
            return;
        leaveAgoraChannel();
        isTRTC = true;
        global.channelKey = QStringLiteral("T");
        DJLayerView::showStatus(QStringLiteral("切换至通道T中..."), view());
    } else {
        // Any other type changes nothing: neither the panel nor the local devices are touched.
        return;
    }
    // The settings panel follows the channel the room holds, also one learnt
    // after a switch nobody answered.
    if (m_liveSettingPanel)
        m_liveSettingPanel->selectChannel(isTRTC);
    DelayedCall::perform(
        this, QStringLiteral("openLocalDevices"), 2000, [this] { openLocalDevices(); });
}

void LiveRoomVC::channelControlList(
    ZelRoomSocket &socket, const ProtoMsg::SwitchChannelHistory *msg)
{
    // A history without a type records no switch: the entry's channel stands.
    if (!msg)
        return;
    if (!msg->has_type()) {
        // With no switch recorded, a choice still pending is answered with the channel the room
        // already uses.
        channelLearnt(isTRTC);
        return;
    }
    // The recorded switch is replayed as a live one, so entering late and being present take the
    // same path.
    ProtoMsg::SwitchChannel live;
    live.set_type(msg->type());
    receiveSwitchChannel(socket, &live);
}

void LiveRoomVC::switchMediaChannel(bool toTRTC)
{
    if (!classRoomDataEnity || !entity || !entity->tableId)
        return;
    DJLayerView::showStatus(QStringLiteral("正在切换中...."), view());
    const QString key = toTRTC ? QStringLiteral("T") : QStringLiteral("S");
    // A new choice replaces an earlier one that never got its answer, so that one is no longer
    // reported.
    m_channelPending.reset();
    QPointer<LiveRoomVC> guard(this);
    const auto success = [guard, toTRTC](const QVariant &) {
        if (!guard)
            return;
        guard->m_channelPending.reset();
        DJLayerView::dismissFrom(guard->view());
        DJTipHUD::showStatus(QStringLiteral("切换成功"), guard->view(), 2);
        if (guard->m_liveSettingPanel)
            guard->m_liveSettingPanel->selectChannel(toTRTC);
        consoleLog(QStringLiteral("刷新channel成功"));
    };
    const auto failure = [guard, toTRTC](const QVariant &text) {
        if (!guard)
            return;
        DJLayerView::dismissFrom(guard->view());
        // An answer with a refusal is final and told as failed; silence leaves the outcome open.
        if (!HttpRequest::isNoAnswer(text)) {
            DJTipHUD::showStatus(QStringLiteral("切换失败"), guard->view(), 2);
            return;
        }
        // No answer: a stalled service switches once it runs again, and the
        // room then moves everybody. Told as unknown until the room says
        // which channel it holds.
        guard->m_channelPending = toTRTC;
        guard->tellChannel(LessonChannel::switchUnknownText(), 4);
    };
    // The chosen channel goes to the service; the engines change only when
    // the server's switch arrives.
    if (Global::shared().isTempClass)
        HttpRequest::shared().updateTempClassroomChannel(key, success, failure);
    else
        HttpRequest::shared().updateChannel(toTRTC, *entity->tableId, success, failure);
}

void LiveRoomVC::channelLearnt(bool trtc)
{
    // Taking the value empties it, so the outcome is told once. If T was chosen and the room
    // reports S, the text is built from true and false.
    const std::optional<bool> chosen = std::exchange(m_channelPending, std::nullopt);
    if (!chosen)
        return;
    tellChannel(LessonChannel::switchLearntText(*chosen, trtc), 2);
}

void LiveRoomVC::tellChannel(const QString &text, int seconds)
{
    // While the room is away its mask covers the room and its notices: the
    // word goes over the mask, and over the room again when the mask goes.
    const bool masked = m_loadingTipView && m_loadingTipView->isVisible();
    // Saved for tellChannelHeldByMask when the mask is up; without a mask any older saved text is
    // dropped, so it cannot reappear later.
    m_channelWordUnderMask = masked ? text : QString();
    DJTipHUD::showOutcome(text, masked ? static_cast<QWidget *>(m_loadingTipView) : view(), seconds,
        {}, QStringLiteral("roomChannel"));
}

void LiveRoomVC::tellChannelHeldByMask(bool masked)
{
    if (masked) {
        // The mask came over a switch still unknown.
        if (m_channelPending && m_channelWordUnderMask.isEmpty())
            tellChannel(LessonChannel::switchUnknownText(), 4);
        return;
    }
    // Emptied on reading, so the text returns to the room view once per mask; a closed room
    // discards it.
    const QString text = std::exchange(m_channelWordUnderMask, QString());
    if (!text.isEmpty() && !m_closed)
        DJTipHUD::showOutcome(text, view(), 4, {}, QStringLiteral("roomChannel"));
}

void LiveRoomVC::showChannelSymbol()
{
    const QString letter = HeaderTexts::channelLetter(isTRTC);
    channelSymbol()->setText(letter);
    channelSymbol()->setToolTip(QStringLiteral("当前通道") + letter);
}
