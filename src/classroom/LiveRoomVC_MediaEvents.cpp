// What the two media kits report: entering, errors, remote video, levels,
// quality and devices.
#include "classroom/LiveRoomVC.h"

#include "media/model/LiveRoomVLayoutManager.h"

#include "api/HttpHandler.h"
#include "app/notices/DJTipHUD.h"
#include "app/shell/Global.h"
#include "classroom/model/RoomUIGargetManager.h"
#include "core/Log.h"
#include "core/Preferences.h"
#include "media/CameraIconView.h"
#include "media/model/LiveRoomVLayoutManager.h"
#include "panels/LiveClassRoomNetWorkView.h"
#include "platform/rtc/TRTCCloud.h"
#include "settings/model/DevicePanelRules.h"

namespace {

// The T kit's errors the mask shows: -1322, -1321, -1319 … -1314,
// -1306 … -1301.
bool shownOnMask(qint32 code)
{
    // Codes in the gaps give false: for -1320 or -1310 onError ends without touching the mask,
    // while -1317 passes the second test and is shown.
    return code == -1322 || code == -1321 || (code >= -1319 && code <= -1314)
        || (code >= -1306 && code <= -1301);
}

// An invalid variant turns into an empty string here, so a caller comparing it with a non-empty
// user id finds no match and treats that id as somebody else's.
QString storedUserId()
{
    const QVariant v = Preferences::shared().value(PrefKeys::userId);
    return v.toString();
}

} // namespace

// Answers the enterRoom calls of joinChannel and enterTRTCRoom. A positive result means entered;
// zero or a negative one is a failure whose number goes on the mask.
void LiveRoomVC::onEnterRoom(qint64 result)
{
    if (m_closed)
        return;
    // Cleared for both outcomes, because rejoinMediaRoom does nothing while a join is still marked
    // as running.
    mediaJoining = false;
    if (result <= 0) {
        loadingTipView()->show(RemindTipsType::enterRoomFail, QString::number(result));
        return;
    }
    // Reached on success alone. A failed entry leaves mediaLost as it was, so a room that was lost
    // can still be entered again later.
    mediaLost = false;
    hideMediaMask();
    if (!engine)
        return;
    // An unset currentMicId lets the microphone start; an id that is set but empty keeps it off,
    // as does the stored closed flag.
    if (!Preferences::shared().boolForKey(PrefKeys::localMicClosed)
        && !(liveSettingV.currentMicId && liveSettingV.currentMicId->isEmpty())) {
        engine->startLocalAudio(1);
        engine->muteLocalAudio(false);
    }
    // The interval is in milliseconds. It stands outside the microphone check, so levels reach
    // onUserVoiceVolume also when the local microphone stays closed.
    engine->enableAudioVolumeEvaluation(300);
    mediaRoomJoined();
}

void LiveRoomVC::onError(qint32 code, const std::optional<QString> &message)
{
    // There is no return after this: the same code still runs through the checks below and may
    // also be shown on the mask.
    if (code == RtcErrors::kServiceUnreachable)
        mediaServiceLost();
    // While testing, a device that cannot be opened has its alert.
    if (deviceTestMode && (code == -1301 || code == -1302)) {
        // -1301 becomes kind 0 and -1302 kind 1. Both codes are also in the range shownOnMask
        // accepts, so without the return the mask would come up as well as the alert.
        showDeviceOpenFailure(code == -1301 ? 0 : 1);
        return;
    }
    if (!shownOnMask(code))
        return;
    // Message and code are joined without a separator: "busy" with -1305 reads "busy-1305", and a
    // missing message leaves just the number.
    loadingTipView()->show(
        RemindTipsType::errorDuringSDK, message.value_or(QString()) + QString::number(code));
}

// Stops the stream alone; the tile stays in cameraIcons and keeps its uid, so onUserVideoAvailable
// finds it again if the member returns.
void LiveRoomVC::onUserExit(const QString &userId, int)
{
    if (engine)
        engine->stopRemoteView(userId, 0);
}

void LiveRoomVC::onUserVideoAvailable(const QString &userId, bool available)
{
    if (!engine)
        return;
    if (!available) {
        engine->stopRemoteView(userId, 0);
        return;
    }
    // Read afresh on each call and used for three decisions: skipping the own screen share, not
    // making a tile for oneself, and not subscribing to one's own picture.
    const QString own = storedUserId();
    // The teacher's own screen share is nobody's tile.
    if (userId == TRTCCloud::screenUserId(own))
        return;
    // Until the roster makes the members' tiles: a tile for a member whose
    // video arrives without one.
    if (userId != own && !tileForUid(userId))
        makeMemberTile(userId, userId);
    // The list holds QPointers, which turn null when a tile is destroyed elsewhere, so each entry
    // is tested before use. A tile whose uid is not known yet is passed over too.
    for (const QPointer<CameraIconView> &tile : cameraIcons) {
        if (!tile || !tile->uid || *tile->uid != userId)
            continue;
        tile->showTRTCView();
        // The own tile is switched to the video view but not subscribed, since the local picture
        // is no remote stream.
        if (*tile->uid != own)
            engine->startRemoteView(userId, 0, tile->contentView()->sink());
    }
}

void LiveRoomVC::onUserSubStreamAvailable(const QString &userId, bool)
{
    consoleLog(QStringLiteral("onUserSubStreamAvailable userId：") + userId);
}

void LiveRoomVC::onStatistics(const TRTCStatistics &statistics)
{
    // The same two fields are written by reportRtcStats for the S kit, so their readers need not
    // know which kit is running.
    delayRt = statistics.rtt;
    cpu = statistics.systemCpu;
}

void LiveRoomVC::onUserVoiceVolume(const QList<TRTCVolumeInfo> &volumes, int)
{
    for (const TRTCVolumeInfo &info : volumes) {
        // An entry without a user id is the local microphone. It drives the teacher's tile and the
        // panel's meter, and the remaining entries are matched to tiles by uid.
        if (!info.userId) {
            teacherIcon()->setVolume(info.volume);
            feedPanelMicrophoneLevel(info.volume);
            continue;
        }
        for (const QPointer<CameraIconView> &tile : cameraIcons)
            if (tile && tile->uid && *tile->uid == *info.userId)
                tile->setVolume(info.volume);
    }
}

void LiveRoomVC::onNetworkQuality(const TRTCQualityInfo &local, const QList<TRTCQualityInfo> &)
{
    // A quality that maps to no status leaves sdkAVNetwork at its last value. The remote members'
    // qualities are not used.
    if (const auto status = sdkNetworkStatusFromQuality(local.quality))
        sdkAVNetwork = *status;
}

void LiveRoomVC::onSpeedTestResult(const TRTCSpeedTestResult &result)
{
    // Shares qualityArr with lastmileQuality; each kit's raw quality goes through its own
    // DevicePanelRules conversion before it is stored.
    qualityArr.append(DevicePanelRules::trtcSpeedSample(result.quality));
}

void LiveRoomVC::onScreenCaptureStarted()
{
    consoleLog(QStringLiteral("onScreenCaptureStarted"));
}

void LiveRoomVC::onScreenCaptureStoped(int)
{
    consoleLog(QStringLiteral("onScreenCaptureStoped"));
}

void LiveRoomVC::onDeviceChange(const QString &, int, int)
{
}

// --- The S kit ----------------------------------------------------------

void LiveRoomVC::didJoinedOfUid(AgoraRtcEngineKit &, quint64 uid, int)
{
    consoleLog(QStringLiteral("收到agora进房uid:") + QString::number(uid));
    // Tested before any tile lookup, so the screen share goes to shareUserJoined and gets no
    // member tile or user lookup.
    if (uid == Global::shared().shareScreenUid) {
        consoleLog(QStringLiteral("屏幕分享的玩意来了"));
        shareUserJoined();
        return;
    }
    if (uid == agoraLocalUid)
        return;
    CameraIconView *found = nullptr;
    for (const QPointer<CameraIconView> &tile : cameraIcons)
        if (tile && tile->agoraUid && *tile->agoraUid == uid) {
            found = tile;
            break;
        }
    // A tile with a user id is already tied to its member. One that has just the agoraUid goes on,
    // because the request below has to supply the id and name.
    if (found && found->uid)
        return;
    QPointer<LiveRoomVC> guard(this);
    QPointer<CameraIconView> tileGuard(found);
    // Tells two null pointers apart when the reply comes: no tile existed at the start, so one may
    // be found or made, or the tile was destroyed meanwhile, so the reply is dropped.
    const bool hadTile = found != nullptr;
    HttpRequest::shared().getUserCodeDetail(
        QString::number(uid),
        [guard, tileGuard, hadTile, uid](const QVariant &details) {
            if (!guard || guard->m_closed || (hadTile && !tileGuard))
                return;
            guard->setUpAgoraRemoteVideo(details.toMap(), tileGuard, uid);
        },
        [](const QVariant &) { consoleLog(QStringLiteral("agora获取uid失败")); });
}

// Ties a numeric uid to a member by one of three routes: the tile already carrying the uid, else a
// tile with the same user id, else a new one.
void LiveRoomVC::setUpAgoraRemoteVideo(
    const QVariantMap &details, CameraIconView *tile, quint64 uid)
{
    const QVariant userIdValue = details.value(QStringLiteral("userId"));
    // toMap gives an empty map for a reply that is no map, so a malformed reply ends here as does
    // one whose userId is not a string.
    if (details.isEmpty() || userIdValue.typeId() != QMetaType::QString)
        return;
    const QString userId = userIdValue.toString();
    const QVariant nameValue = details.value(QStringLiteral("name"));
    const QString name
        = nameValue.typeId() == QMetaType::QString ? nameValue.toString() : QString();
    // m_agoraEngine is null once leaveAgoraChannel has run, so a reply arriving after that binds
    // the tile without calling a kit.
    const auto bind = [this, uid](CameraIconView *t) {
        t->bindAgoraCanvas(uid, true, true);
        if (t->agoraCanvas && m_agoraEngine)
            m_agoraEngine->setupRemoteVideo(*t->agoraCanvas);
    };
    if (tile) {
        tile->uid = userId;
        tile->nameL()->setText(name);
        bind(tile);
        return;
    }
    if (CameraIconView *existing = tileForUid(userId)) {
        // This tile was found by user id and may never have had this uid. Later S callbacks search
        // by agoraUid and would miss it without this line.
        existing->agoraUid = uid;
        existing->sdkStatus = true;
        bind(existing);
        return;
    }
    CameraIconView *made = makeMemberTile(userId, name);
    // makeMemberTile knows the user id alone, so the caller sets the numeric uid before binding
    // the canvas.
    made->agoraUid = uid;
    bind(made);
}

// Builds a tile, adds it to cameraIcons and returns it, never null. It makes no check for
// duplicates: both callers look for an existing tile with tileForUid first.
CameraIconView *LiveRoomVC::makeMemberTile(const QString &userId, const QString &name)
{
    auto *made = new CameraIconView;
    made->isAnchor = false;
    made->setUpSubviews(QRectF());
    made->nameL()->setText(name);
    made->uid = userId;
    made->wid = QStringLiteral("camera_") + userId;
    made->cid = made->wid;
    made->sdkStatus = true;
    // Until the member's own state arrives: present with the microphone on,
    // so its level shows.
    made->updateMicLogo(true, 1, 1, 1);
    cameraIcons.append(made);
    // The teacher gets no reward count. For the others, a member missing from rewardList starts at
    // 0.
    if (!(m_teacherIcon && m_teacherIcon->uid == userId)) {
        made->rewardNumbers = RoomUIGargetManager::shared().rewardList.value(userId, 0);
        made->setRewardNumber(made->rewardNumbers);
    }
    adoptTile(made);
    // A member known from its status follows its stage; media that came
    // first shows at once.
    if (const auto record = RoomUIGargetManager::shared().memStatusList.value(userId)) {
        // With a known record, applyMemberStage takes over the placing, so the parenting and
        // docking below are skipped.
        made->clientMemProps = record;
        made->applyMemberProps();
        applyMemberStage(made, false);
        return made;
    }
    // Qt hides a widget when its parent is set, so show has to come after this.
    made->setParent(view());
    made->show();
    LiveRoomVLayoutManager::shared().dockCamera(made);
    return made;
}

void LiveRoomVC::didOfflineOfUid(AgoraRtcEngineKit &, quint64 uid, int)
{
    consoleLog(QStringLiteral("掉线或退出") + QString::number(uid));
    if (uid == Global::shared().shareScreenUid) {
        shareUserLeft();
        return;
    }
    if (uid == agoraLocalUid)
        return;
    // The tile stays in the list and is merely marked as gone. The isTRTC test keeps a late S
    // callback from marking tiles once the room has moved to T.
    for (const QPointer<CameraIconView> &tile : cameraIcons)
        if (tile && tile->agoraUid && *tile->agoraUid == uid && !isTRTC)
            tile->sdkStatus = false;
}

void LiveRoomVC::remoteVideoStateChangedOfUid(AgoraRtcEngineKit &, quint64 uid, int state, int, int)
{
    static const char *const words[] = {" 摄像头 stopped", " 摄像头 staring", " 摄像头 decoding"};
    // Must come before the lookup in words, which has entries for 0, 1 and 2 only.
    if (state < 0 || state > 2)
        return;
    consoleLog(QStringLiteral("用户") + QString::number(uid) + QString::fromUtf8(words[state]));
    // Odd uids stop after the log line: 1001 is ignored here, while 1002 goes on to its tile.
    if ((uid & 1) || uid == agoraLocalUid)
        return;
    CameraIconView *tile = nullptr;
    for (const QPointer<CameraIconView> &t : cameraIcons)
        if (t && t->agoraUid && *t->agoraUid == uid) {
            tile = t;
            break;
        }
    if (!tile)
        return;
    if (state == 0) {
        // When the picture stops, the tile is rebound as off and the kit gets a canvas with a null
        // view, so it no longer draws into the tile.
        tile->bindAgoraCanvas(uid, true, false);
        if (m_agoraEngine)
            m_agoraEngine->setupRemoteVideo(AgoraRtcVideoCanvas {nullptr, 1, uid});
        return;
    }
    // States 1 and 2 both mark the tile as showing, but the canvas goes to the kit on state 1
    // alone, so decoding does not set it a second time.
    tile->bindAgoraCanvas(uid, true, true);
    if (state == 1 && tile->agoraCanvas && m_agoraEngine)
        m_agoraEngine->setupRemoteVideo(*tile->agoraCanvas);
}

void LiveRoomVC::remoteAudioStateChangedOfUid(AgoraRtcEngineKit &, quint64 uid, int state, int, int)
{
    if (state == 0)
        consoleLog(
            QStringLiteral("用户") + QString::number(uid) + QStringLiteral(" audio audio stopped"));
    else if (state == 1)
        consoleLog(
            QStringLiteral("用户") + QString::number(uid) + QStringLiteral(" audio audio staring"));
    else if (state == 4 && m_teacherIcon && m_teacherIcon->agoraUid == uid)
        consoleLog(QStringLiteral("trtc mic出错误了"));
}

void LiveRoomVC::tokenPrivilegeWillExpire(AgoraRtcEngineKit &, const QString &)
{
    consoleLog(QStringLiteral("tokenPrivilegeWillExpire"));
}

void LiveRoomVC::rtcEngineRequestToken(AgoraRtcEngineKit &)
{
    consoleLog(QStringLiteral("rtcEngineRequestToken"));
}

void LiveRoomVC::rtcEngineConnectionDidLost(AgoraRtcEngineKit &)
{
    consoleLog(QStringLiteral("rtcEngineConnectionDidLost"));
    // Sets mediaLost and arms the delayed rejoin. The flag then stays until handleAgoraJoinSuccess
    // clears it.
    mediaServiceLost();
    hideMediaMask();
    DJTipHUD::showStatus(QStringLiteral("agora连接服务端失败"), view(), 2);
}

void LiveRoomVC::reportAudioVolumeIndicationOfSpeakers(
    AgoraRtcEngineKit &, const QList<AgoraRtcAudioVolumeInfo> &speakers, int)
{
    for (const AgoraRtcAudioVolumeInfo &info : speakers) {
        // Uid 0 stands for the local user in this kit's volume report. Unlike the T kit's
        // callback, it also feeds the device test's meter.
        if (info.uid == 0) {
            teacherIcon()->setVolume(info.volume);
            feedTestMicrophoneLevel(info.volume);
            feedPanelMicrophoneLevel(info.volume);
            continue;
        }
        if (info.uid == 1)
            continue;
        for (const QPointer<CameraIconView> &tile : cameraIcons)
            if (tile && tile->agoraUid && *tile->agoraUid == info.uid) {
                tile->setVolume(info.volume);
                break;
            }
    }
}

void LiveRoomVC::device(AgoraRtcEngineKit &, const QString &, int type, int state)
{
    // A device change reported by the S kit is ignored while the room is on T.
    if (isTRTC)
        return;
    // The kit calls on the main thread: the refresh and the report both run here.
    loadAgoraDevices(type, false);
    // The device list is reloaded for every state, but a report goes out for state 1 alone.
    if (state == 1)
        m_neighbours.deviceReport->report(*this, 8);
}

void LiveRoomVC::reportRtcStats(AgoraRtcEngineKit &, const AgoraChannelStats &stats)
{
    // Converting a negative double to an unsigned type is undefined, hence the clamp first: -1.0
    // gives 0 and 37.9 gives 37.
    cpu = quint32(std::max(0.0, stats.cpuTotalUsage));
    delayRt = stats.lastmileDelay;
}

void LiveRoomVC::lastmileQuality(AgoraRtcEngineKit &, int quality)
{
    // With six samples stored the seventh is still added; from then on this callback adds nothing
    // until the array is shortened.
    if (qualityArr.size() > 6)
        return;
    qualityArr.append(DevicePanelRules::agoraLastmileSample(quality));
}

void LiveRoomVC::didOccurError(AgoraRtcEngineKit &, int errorCode)
{
    // This kit's codes are positive, where onError tests the negative ones. The mapping to 0 and 1
    // is the same.
    if (deviceTestMode && (errorCode == 1301 || errorCode == 1302)) {
        showDeviceOpenFailure(errorCode == 1301 ? 0 : 1);
        return;
    }
    // A refused join would otherwise leave the mask hidden with no room.
    if (mediaJoining && errorCode == AgoraRtcEngineKit::kErrJoinChannelRejected)
        showEnterRoomFail(errorCode);
}

void LiveRoomVC::networkQuality(AgoraRtcEngineKit &, quint64 uid, int txQuality, int)
{
    // Uid 0 is the local user. Of its two qualities the upload one alone decides the status.
    if (uid != 0)
        return;
    if (const auto status = sdkNetworkStatusFromQuality(txQuality))
        sdkAVNetwork = *status;
}
