/*
 * Translates in both directions: the kit's calls are turned into RtcEngine calls with converted
 * numbers, names and ranges, and the engine's observer callbacks become delegate calls. One shared
 * instance owns the engine and the two managers, which reach the engine back through it. Preview,
 * encoding and screen state is kept here between calls. enterRoom has to come before
 * startScreenCapture, because the screen's user name is built from the id stored there. While no
 * delegate is set, engine events are dropped.
 */
#include "platform/rtc/TRTCCloud.h"

#include "platform/rtc/RtcEngineChoice.h"
#include "platform/rtc/TRTCParams.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

namespace {

// Returned by reference, so that sharedInstance and destroySharedInstance change the same static
// pointer. A pointer is used because the object is created on first use and can be deleted and
// made again.
TRTCCloud *&instance()
{
    static TRTCCloud *cloud = nullptr;
    return cloud;
}

// The inverse of deviceKind, for device change reports. The return after the switch covers a value
// outside the three enumerators.
int trtcType(RtcDeviceKind kind)
{
    switch (kind) {
    case RtcDeviceKind::microphone:
        return 0;
    case RtcDeviceKind::speaker:
        return 1;
    case RtcDeviceKind::camera:
        return 2;
    }
    return 0;
}

} // namespace

// Numbers other than 1 and 2 fall back to the microphone, so 7 is treated like 0.
RtcDeviceKind TRTCCloud::deviceKind(int type)
{
    switch (type) {
    case 1:
        return RtcDeviceKind::speaker;
    case 2:
        return RtcDeviceKind::camera;
    default:
        return RtcDeviceKind::microphone;
    }
}

TRTCCloud *TRTCCloud::sharedInstance()
{
    // No lock guards the check and the creation, so two threads calling this at once could each
    // make an instance.
    if (!instance())
        instance() = new TRTCCloud;
    return instance();
}

// Pointers obtained from sharedInstance, and the managers reached through them, dangle after this.
// With no instance the delete does nothing.
void TRTCCloud::destroySharedInstance()
{
    delete instance();
    instance() = nullptr;
}

namespace {
bool g_consoleEnabled = true;
}

void TRTCCloud::setConsoleEnabled(bool enabled)
{
    g_consoleEnabled = enabled;
}

bool TRTCCloud::isConsoleEnabled()
{
    return g_consoleEnabled;
}

void TXBeautyManager::setBeautyLevel(float level)
{
    m_beautyLevel = level;
    apply();
}

void TXBeautyManager::setWhitenessLevel(float level)
{
    m_whitenessLevel = level;
    apply();
}

// Both stored levels are sent each time, because the RtcBeauty is built anew and setting one level
// must not reset the other. Level 5 becomes 0.5, and 12 is clamped to 1.0.
void TXBeautyManager::apply()
{
    // The kit's 0–10 levels; it has no lightening contrast of its own.
    RtcBeauty beauty;
    beauty.smoothness = std::clamp(double(m_beautyLevel) / 10.0, 0.0, 1.0);
    beauty.lightening = std::clamp(double(m_whitenessLevel) / 10.0, 0.0, 1.0);
    m_cloud.rtcEngine().setBeauty(beauty);
}

TRTCCloud::TRTCCloud()
    : m_engine(RtcEngineChoice::create())
    , m_deviceManager(*this)
    , m_beautyManager(*this)
{
    // Done in the body, when the members are already constructed, so a callback finds them ready.
    m_engine->setObserver(this);
}

TRTCCloud::~TRTCCloud()
{
    // The engine leaves its room as it goes; the tests' reports end first.
    m_engine->stopMicrophoneTest();
    m_engine->stopSpeakerTest();
    // The speed test's callback holds a bare this, so the test is stopped while the object still
    // exists.
    m_engine->stopSpeedTest();
    m_engine->setObserver(nullptr);
}

void TRTCCloud::enterRoom(const TRTCParams &params, int)
{
    m_userId = params.userId;
    // Room 42 is joined as "T-42".
    m_engine->join({QStringLiteral("T-%1").arg(params.roomId), params.userId, params.userSig});
}

void TRTCCloud::exitRoom()
{
    // With the flag down, a later selectScreenCaptureTarget only stores its area and does not
    // start publishing outside a room.
    m_screenCapturing = false;
    m_engine->leave();
}

void TRTCCloud::setVideoEncoderParam(const TRTCVideoEncParam &param)
{
    // Resolution 50 is the kit's 320 x 240, 62 its 640 x 480 (a maximised
    // teacher's tile).
    if (param.videoResolution == 62) {
        m_encoding.width = 640;
        m_encoding.height = 480;
    } else {
        m_encoding.width = 320;
        m_encoding.height = 240;
    }
    // The mirror flag is left alone here, as setVideoEncoderMirror shares m_encoding and each of
    // the two sends the whole struct. Bitrates below 100 are raised, so 60 is sent as 100.
    m_encoding.fps = param.videoFps;
    m_encoding.bitrateKbps = std::max(param.videoBitrate, 100);
    m_engine->setVideoEncoding(m_encoding);
}

void TRTCCloud::setLocalRenderParams(const TRTCRenderParams &)
{
    // The preview's mirror is the tile's own; the sent picture follows
    // setVideoEncoderMirror.
}

void TRTCCloud::setVideoEncoderMirror(bool mirror)
{
    m_encoding.mirror = mirror;
    m_engine->setVideoEncoding(m_encoding);
}

void TRTCCloud::startLocalPreview(RtcVideoSinkPtr view)
{
    m_previewOn = true;
    m_engine->startLocalVideo(m_engine->currentDevice(RtcDeviceKind::camera), std::move(view));
}

void TRTCCloud::stopLocalPreview()
{
    // A stop without a preceding start does not reach the engine.
    if (!m_previewOn)
        return;
    m_previewOn = false;
    m_engine->stopLocalVideo();
}

void TRTCCloud::muteLocalVideo(int, bool mute)
{
    m_engine->muteLocalVideo(mute);
}

void TRTCCloud::startLocalAudio(int)
{
    m_engine->startLocalAudio(m_engine->currentDevice(RtcDeviceKind::microphone));
}

void TRTCCloud::stopLocalAudio()
{
    m_engine->stopLocalAudio();
}

void TRTCCloud::muteLocalAudio(bool mute)
{
    m_engine->muteLocalAudio(mute);
}

void TRTCCloud::enableAudioVolumeEvaluation(int intervalMs)
{
    m_engine->enableVolumeReports(intervalMs);
}

void TRTCCloud::startRemoteView(const QString &userId, int, RtcVideoSinkPtr view)
{
    m_engine->startRemoteVideo(userId, std::move(view));
}

void TRTCCloud::stopRemoteView(const QString &userId, int)
{
    m_engine->stopRemoteVideo(userId);
}

QList<TXMediaDeviceInfo> TXDeviceManager::getDevicesList(int type)
{
    QList<TXMediaDeviceInfo> out;
    for (const RtcDeviceInfo &d : m_cloud.rtcEngine().devices(TRTCCloud::deviceKind(type)))
        out.append({d.deviceId, d.deviceName});
    return out;
}

QList<TRTCScreenCaptureSourceInfo> TRTCCloud::getScreenCaptureSourcesWithThumbnailSize(
    const QSize &, const QSize &)
{
    QList<TRTCScreenCaptureSourceInfo> sources;
    // The display id travels as decimal text, which selectScreenCaptureTarget parses back with
    // toUInt.
    for (QScreen *screen : QGuiApplication::screens())
        sources.append({1, QString::number(RtcScreenCapture::displayIdOf(screen)), screen->name()});
    return sources;
}

QString TRTCCloud::screenUserId(const QString &userId)
{
    return userId + QStringLiteral("-screen");
}

// Publishes the area last given to selectScreenCaptureTarget, or a default RtcScreenArea when none
// was chosen. The view is not used.
void TRTCCloud::startScreenCapture(RtcVideoSinkPtr, int)
{
    m_screenCapturing = true;
    m_engine->startScreenPublish(screenUserId(m_userId), m_screenArea);
}

void TRTCCloud::selectScreenCaptureTarget(
    const TRTCScreenCaptureSourceInfo &source, const QRectF &rect, bool, bool)
{
    // toAlignedRect grows the rectangle to whole pixels: a span from 10.4 to 20.2 becomes 10 to
    // 21. An id that is not a number gives display 0.
    const RtcScreenArea area {source.sourceId.toUInt(), rect.toAlignedRect()};
    // Compared before m_screenArea is overwritten. The screens are compared, not the ids, so two
    // ids that resolve to one screen count as the same display.
    const bool sameDisplay = RtcScreenCapture::screenOfDisplayId(area.displayId)
        == RtcScreenCapture::screenOfDisplayId(m_screenArea.displayId);
    m_screenArea = area;
    if (!m_screenCapturing)
        return;
    // While capturing, a move within one display only updates the region; another display needs
    // the publish call again with the full area.
    if (sameDisplay)
        m_engine->updateScreenPublishArea(area.region);
    else
        m_engine->startScreenPublish(screenUserId(m_userId), m_screenArea);
}

void TRTCCloud::stopScreenCapture()
{
    if (!m_screenCapturing)
        return;
    m_screenCapturing = false;
    m_engine->stopScreenPublish();
}

int TXDeviceManager::setCurrentDevice(int type, const QString &deviceId)
{
    m_cloud.rtcEngine().setCurrentDevice(TRTCCloud::deviceKind(type), deviceId);
    return 0;
}

QString TXDeviceManager::getCurrentDevice(int type)
{
    return m_cloud.rtcEngine().currentDevice(TRTCCloud::deviceKind(type));
}

// The volume is remembered here because getCurrentDeviceVolume answers from these fields without
// asking the engine. For the camera nothing is set and the result is still 0.
int TXDeviceManager::setCurrentDeviceVolume(int volume, int type)
{
    if (TRTCCloud::deviceKind(type) == RtcDeviceKind::speaker) {
        m_cloud.rtcEngine().setPlaybackVolume(volume);
        m_speakerVolume = volume;
    } else if (TRTCCloud::deviceKind(type) == RtcDeviceKind::microphone) {
        m_cloud.rtcEngine().setCaptureVolume(volume);
        m_microphoneVolume = volume;
    }
    return 0;
}

// Types other than the speaker, the camera included, get the microphone's volume.
int TXDeviceManager::getCurrentDeviceVolume(int type) const
{
    return TRTCCloud::deviceKind(type) == RtcDeviceKind::speaker ? m_speakerVolume
                                                                 : m_microphoneVolume;
}

int TXDeviceManager::startMicDeviceTest(int interval, std::function<void(int volume)> volumeBlock)
{
    m_cloud.rtcEngine().startMicrophoneTest(interval, std::move(volumeBlock));
    return 0;
}

int TXDeviceManager::stopMicDeviceTest()
{
    m_cloud.rtcEngine().stopMicrophoneTest();
    return 0;
}

int TXDeviceManager::startSpeakerDeviceTest(
    const QString &filePath, std::function<void(int volume, bool isLastFrame)> volumeBlock)
{
    m_cloud.rtcEngine().startSpeakerTest(filePath, std::move(volumeBlock));
    return 0;
}

int TXDeviceManager::stopSpeakerDeviceTest()
{
    m_cloud.rtcEngine().stopSpeakerTest();
    return 0;
}

int TRTCCloud::startSpeedTest(const TRTCSpeedTestParams &params)
{
    m_engine->startSpeedTest({QString(), params.userId, params.userSig}, [this](int quality) {
        // The delegate is looked up at each result, so one set or cleared during the test takes
        // effect at once.
        if (m_delegate)
            m_delegate->onSpeedTestResult(TRTCSpeedTestResult {quality});
    });
    return 0;
}

void TRTCCloud::stopSpeedTest()
{
    m_engine->stopSpeedTest();
}

void TRTCCloud::engineJoined(int elapsedMs)
{
    // A positive result means the room was entered, so a join measured at 0 ms is reported as 1.
    if (m_delegate)
        m_delegate->onEnterRoom(std::max(elapsedMs, 1));
}

void TRTCCloud::engineJoinFailed(int code, const QString &)
{
    // Failures are told apart by a negative result: code 5 is passed on as -5, and -5 stays -5.
    if (m_delegate)
        m_delegate->onEnterRoom(code < 0 ? code : -code);
}

void TRTCCloud::engineConnectionLost()
{
    // The loss carries no code of its own, so it reaches the delegate as an ordinary error with a
    // fixed code.
    if (m_delegate)
        m_delegate->onError(RtcErrors::kServiceUnreachable, QStringLiteral("media service lost"));
}

void TRTCCloud::engineError(int code, const QString &message)
{
    if (m_delegate)
        m_delegate->onError(code, message);
}

void TRTCCloud::engineRemoteUserJoined(const QString &userId)
{
    if (m_delegate)
        m_delegate->onUserEnter(userId);
}

void TRTCCloud::engineRemoteUserLeft(const QString &userId)
{
    if (m_delegate)
        m_delegate->onUserExit(userId, 0);
}

void TRTCCloud::engineRemoteVideoAvailable(const QString &userId, bool available)
{
    if (m_delegate)
        m_delegate->onUserVideoAvailable(userId, available);
}

void TRTCCloud::engineRemoteAudioAvailable(const QString &userId, bool available)
{
    if (m_delegate)
        m_delegate->onUserAudioAvailable(userId, available);
}

void TRTCCloud::engineVolumes(const QList<RtcVolumeInfo> &volumes)
{
    if (!m_delegate)
        return;
    QList<TRTCVolumeInfo> out;
    int total = 0;
    for (const RtcVolumeInfo &v : volumes) {
        // The engine marks the local microphone with an empty user id, the kit with an absent one.
        out.append(
            {v.userId.isEmpty() ? std::nullopt : std::optional<QString>(v.userId), v.volume});
        // The total is the loudest single volume, not a sum: 20 and 60 give 60, and an empty list
        // gives 0.
        total = std::max(total, v.volume);
    }
    m_delegate->onUserVoiceVolume(out, total);
}

void TRTCCloud::engineNetworkQuality(int localQuality)
{
    // Only the local quality is known here, so the remote list is empty.
    if (m_delegate)
        m_delegate->onNetworkQuality({std::nullopt, localQuality}, {});
}

void TRTCCloud::engineStatistics(const RtcStatistics &stats)
{
    if (m_delegate)
        m_delegate->onStatistics({stats.rtt, stats.systemCpu});
}

void TRTCCloud::engineDeviceChanged(RtcDeviceKind kind, const QString &deviceId, int state)
{
    if (m_delegate)
        m_delegate->onDeviceChange(deviceId, trtcType(kind), state);
}
