/*
 * Offers an Agora-style interface on top of the engine that RtcEngineChoice creates. Calls go down
 * to m_engine with numeric uids turned into text and device types into RtcDeviceKind; the engine's
 * reports come back through the observer methods, are translated the other way and go to the
 * delegate. One shared kit exists between sharedEngineWithAppId and destroy. The kit itself keeps
 * the state the engine calls depend on, such as the preview flags, the local view, the encoding
 * and the join block.
 */
#include "platform/rtc/AgoraRtcEngineKit.h"

#include "core/Preferences.h"
#include "platform/rtc/RtcEngineChoice.h"

#include <QDateTime>
#include <QFile>
#include <algorithm>

namespace {

// Returns a reference to the pointer, so that sharedEngineWithAppId can fill it and destroy can
// clear it.
AgoraRtcEngineKit *&instance()
{
    static AgoraRtcEngineKit *kit = nullptr;
    return kit;
}

// "42" gives 42; an empty or non-numeric id gives nothing, and the observer methods then report no
// event for that user.
std::optional<quint64> uidOf(const QString &userId)
{
    bool ok = false;
    const quint64 uid = userId.toULongLong(&ok);
    return ok ? std::optional<quint64>(uid) : std::nullopt;
}

} // namespace

const char *const AgoraRtcEngineKit::kDefaultAppId = "9c41be07d2a6c35e8b1f4a90e7d3c6b2";

QString AgoraRtcEngineKit::appIdSettingKey()
{
    return QStringLiteral("agoraAppId");
}

QString AgoraRtcEngineKit::configuredAppId()
{
    const QVariant v = Preferences::shared().value(appIdSettingKey());
    // A setting that is empty or not text falls back to the default id.
    const QString text = v.typeId() == QMetaType::QString ? v.toString() : QString();
    return text.isEmpty() ? QString::fromLatin1(kDefaultAppId) : text;
}

RtcDeviceKind AgoraRtcEngineKit::deviceKind(int type)
{
    switch (type) {
    case 0:
        return RtcDeviceKind::speaker;
    case 3:
        return RtcDeviceKind::camera;
    // Types other than 0 and 3 count as the microphone, so 2 is treated like 1.
    default:
        return RtcDeviceKind::microphone;
    }
}

int AgoraRtcEngineKit::agoraType(RtcDeviceKind kind)
{
    switch (kind) {
    case RtcDeviceKind::speaker:
        return 0;
    case RtcDeviceKind::microphone:
        return 1;
    case RtcDeviceKind::camera:
        return 3;
    }
    return 1;
}

AgoraRtcEngineKit *AgoraRtcEngineKit::sharedEngineWithAppId(
    const QString &appId, AgoraRtcEngineDelegate *delegate)
{
    // The app id matters only when the kit is created; later calls ignore it until destroy, but
    // replace the delegate each time.
    if (!instance())
        instance() = new AgoraRtcEngineKit(appId);
    instance()->setDelegate(delegate);
    return instance();
}

void AgoraRtcEngineKit::destroy()
{
    delete instance();
    instance() = nullptr;
}

AgoraRtcEngineKit::AgoraRtcEngineKit(const QString &appId)
    : m_engine(RtcEngineChoice::create())
    , m_appId(appId)
{
    // Starting values only; the engine receives an encoding when setVideoEncoderConfiguration is
    // called.
    m_encoding.width = 160;
    m_encoding.height = 120;
    m_engine->setObserver(this);
}

AgoraRtcEngineKit::~AgoraRtcEngineKit()
{
    // The engine leaves its room as it goes; the tests' reports end first.
    m_engine->stopMicrophoneTest();
    m_engine->stopSpeakerTest();
    m_engine->stopSpeedTest();
    // m_engine outlives this body and is destroyed with the members, so it must stop reporting to
    // a kit that is already going away.
    m_engine->setObserver(nullptr);
}

int AgoraRtcEngineKit::setLogFile(const QString &path)
{
    // Kept even when the open below fails, so later log lines try the path again.
    m_logFile = path;
    QFile file(path);
    if (!file.open(QIODevice::Append | QIODevice::Text))
        return -2;
    file.close();
    log(QStringLiteral("log started"));
    return 0;
}

void AgoraRtcEngineKit::log(const QString &line) const
{
    if (m_logFile.isEmpty())
        return;
    // Opened and closed for each line, so no handle is held between lines.
    QFile file(m_logFile);
    if (!file.open(QIODevice::Append | QIODevice::Text))
        return;
    file.write((QDateTime::currentDateTime().toString(Qt::ISODateWithMs) + QLatin1Char(' ')
        + line + QLatin1Char('\n'))
                   .toUtf8());
}

int AgoraRtcEngineKit::joinChannelByToken(
    const QString &token, const QString &channelId, const QString &, quint64 uid, JoinSuccess block)
{
    if (channelId.isEmpty())
        return -2;
    // Stored before join, because engineJoined hands the channel, uid and block back and may run
    // as soon as the engine is asked.
    m_channel = channelId;
    m_uid = uid;
    m_joinSuccess = std::move(block);
    log(QStringLiteral("joinChannel %1 uid %2").arg(channelId).arg(uid));
    // The engine's room carries a prefix, so channel "42" becomes "S-42", while m_channel keeps
    // the plain name for the block and the log. Returning 0 means only that the join was
    // requested; its result comes through engineJoined or engineJoinFailed.
    m_engine->join({QStringLiteral("S-") + channelId, QString::number(uid), token});
    return 0;
}

int AgoraRtcEngineKit::leaveChannel(std::function<void()> block)
{
    // Dropped before leaving, so a join still under way can no longer report success. m_channel
    // stays, and later log lines still name it.
    m_joinSuccess = nullptr;
    log(QStringLiteral("leaveChannel ") + m_channel);
    m_engine->leave();
    if (block)
        block();
    return 0;
}

int AgoraRtcEngineKit::setChannelProfile(int)
{
    return 0;
}

int AgoraRtcEngineKit::enableAudioVolumeIndication(int interval, int, bool)
{
    m_engine->enableVolumeReports(interval);
    return 0;
}

int AgoraRtcEngineKit::enableDualStreamMode(bool)
{
    return 0;
}

int AgoraRtcEngineKit::enableVideo()
{
    return 0;
}

int AgoraRtcEngineKit::enableAudio()
{
    return 0;
}

void AgoraRtcEngineKit::restartPreview()
{
    // The camera runs only while the preview is on and local video is enabled; with either flag
    // off it is stopped. The methods that change a flag call this instead of the engine, which
    // keeps the two conditions together.
    if (m_previewOn && m_localVideoEnabled)
        m_engine->startLocalVideo(m_engine->currentDevice(RtcDeviceKind::camera), m_localView);
    else
        m_engine->stopLocalVideo();
}

int AgoraRtcEngineKit::startPreview()
{
    m_previewOn = true;
    restartPreview();
    return 0;
}

int AgoraRtcEngineKit::stopPreview()
{
    // A repeated stop does not reach the engine, whereas startPreview always restarts and so picks
    // up the current camera and view.
    if (!m_previewOn)
        return 0;
    m_previewOn = false;
    restartPreview();
    return 0;
}

int AgoraRtcEngineKit::enableLocalVideo(bool enabled)
{
    if (enabled == m_localVideoEnabled)
        return 0;
    m_localVideoEnabled = enabled;
    restartPreview();
    return 0;
}

int AgoraRtcEngineKit::muteLocalVideoStream(bool mute)
{
    m_engine->muteLocalVideo(mute);
    return 0;
}

int AgoraRtcEngineKit::setupLocalVideo(const std::optional<AgoraRtcVideoCanvas> &canvas)
{
    RtcVideoSinkPtr view = canvas ? canvas->view : nullptr;
    // Setting the same view again must not restart a running camera.
    if (view == m_localView)
        return 0;
    m_localView = std::move(view);
    // Without a running preview the view is just remembered and used by the next restartPreview.
    if (m_previewOn && m_localVideoEnabled)
        restartPreview();
    return 0;
}

int AgoraRtcEngineKit::setupRemoteVideo(const AgoraRtcVideoCanvas &canvas)
{
    // A canvas without a view is the request to stop that user's video.
    if (canvas.view)
        m_engine->startRemoteVideo(QString::number(canvas.uid), canvas.view);
    else
        m_engine->stopRemoteVideo(QString::number(canvas.uid));
    return 0;
}

int AgoraRtcEngineKit::setLocalRenderMode(int, int)
{
    // The preview's mirror is the tile's own.
    return 0;
}

int AgoraRtcEngineKit::setVideoEncoderConfiguration(const AgoraVideoEncoderConfiguration &config)
{
    m_encoding.width = config.width;
    m_encoding.height = config.height;
    m_encoding.fps = config.frameRate;
    // Zero or a negative bitrate keeps the previous one, unlike the size and frame rate, which are
    // replaced each time.
    if (config.bitrate > 0)
        m_encoding.bitrateKbps = config.bitrate;
    m_encoding.mirror = config.mirrorMode == 1;
    m_engine->setVideoEncoding(m_encoding);
    return 0;
}

int AgoraRtcEngineKit::enableLocalAudio(bool enabled)
{
    if (enabled)
        m_engine->startLocalAudio(m_engine->currentDevice(RtcDeviceKind::microphone));
    else
        m_engine->stopLocalAudio();
    return 0;
}

int AgoraRtcEngineKit::disableAudio()
{
    m_engine->stopLocalAudio();
    return 0;
}

int AgoraRtcEngineKit::muteRemoteVideoStream(quint64 uid, bool mute)
{
    // Unmuting starts nothing here, since the kit keeps no remote views; setupRemoteVideo with a
    // view starts the video.
    if (mute)
        m_engine->stopRemoteVideo(QString::number(uid));
    return 0;
}

int AgoraRtcEngineKit::muteAllRemoteVideoStreams(bool mute)
{
    m_engine->setReceiveVideo(!mute);
    return 0;
}

int AgoraRtcEngineKit::startScreenCaptureByDisplayId(quint32 displayId, const QRectF &rectangle)
{
    // toAlignedRect rounds outwards so that no part of the area is lost: x 10.4 with width 20.2
    // becomes x 10 with width 21.
    m_engine->startScreenCapture({displayId, rectangle.toAlignedRect()});
    return 0;
}

int AgoraRtcEngineKit::updateScreenCaptureRegion(const QRectF &rectangle)
{
    m_engine->updateScreenCaptureArea(rectangle.toAlignedRect());
    return 0;
}

int AgoraRtcEngineKit::stopScreenCapture()
{
    m_engine->stopScreenCapture();
    return 0;
}

int AgoraRtcEngineKit::muteLocalAudioStream(bool mute)
{
    m_engine->muteLocalAudio(mute);
    return 0;
}

QList<AgoraRtcDeviceInfo> AgoraRtcEngineKit::enumerateDevices(int type)
{
    QList<AgoraRtcDeviceInfo> out;
    for (const RtcDeviceInfo &d : m_engine->devices(deviceKind(type)))
        out.append({type, d.deviceId, d.deviceName});
    return out;
}

int AgoraRtcEngineKit::setDevice(int type, const QString &deviceId)
{
    m_engine->setCurrentDevice(deviceKind(type), deviceId);
    return 0;
}

int AgoraRtcEngineKit::setDeviceVolume(int type, int volume)
{
    if (deviceKind(type) == RtcDeviceKind::speaker) {
        m_engine->setPlaybackVolume(volume);
        // The engine gets the volume as given, while the copy for getDeviceVolume is scaled to
        // 255: 100 is kept as 255 and 50 as 127, the fraction being cut. A camera type changes
        // nothing.
        m_playoutVolume = volume * 255 / 100;
    } else if (deviceKind(type) == RtcDeviceKind::microphone) {
        m_engine->setCaptureVolume(volume);
        m_recordingVolume = volume * 255 / 100;
    }
    return 0;
}

int AgoraRtcEngineKit::getDeviceVolume(int type) const
{
    return deviceKind(type) == RtcDeviceKind::speaker ? m_playoutVolume : m_recordingVolume;
}

int AgoraRtcEngineKit::setBeautyEffectOptions(bool enable, const AgoraBeautyOptions &options)
{
    // Switching the effect off sends a default RtcBeauty. When on, the levels are forced into
    // range: a smoothness of 1.4 becomes 1.0 and a contrast of 5 becomes 2.
    RtcBeauty beauty;
    if (enable) {
        beauty.smoothness = std::clamp(options.smoothnessLevel, 0.0, 1.0);
        beauty.lightening = std::clamp(options.lighteningLevel, 0.0, 1.0);
        beauty.lighteningContrast = std::clamp(options.lighteningContrastLevel, 0, 2);
    }
    m_engine->setBeauty(beauty);
    return 0;
}

int AgoraRtcEngineKit::enableLastmileTest()
{
    // The test needs the credential from setLastmileTestCredential. Without it the delegate hears
    // "down" during this very call, and the result is still 0.
    if (m_lastmileCredential.isEmpty()) {
        if (m_delegate)
            m_delegate->lastmileQuality(*this, kRtcQualityDown);
        return 0;
    }
    m_engine->startSpeedTest(
        {QString(), m_lastmileUserId, m_lastmileCredential}, [this](int quality) {
            // The delegate is looked up at each report, so one that was replaced or cleared during
            // the test is respected. The destructor ends the test because this callback holds the
            // kit.
            if (m_delegate)
                m_delegate->lastmileQuality(*this, quality);
        });
    return 0;
}

int AgoraRtcEngineKit::disableLastmileTest()
{
    m_engine->stopSpeedTest();
    return 0;
}

void AgoraRtcEngineKit::setLastmileTestCredential(const QString &userId, const QString &credential)
{
    m_lastmileUserId = userId;
    m_lastmileCredential = credential;
}

int AgoraRtcEngineKit::startPlaybackDeviceTest(const QString &audioFileName)
{
    m_engine->startSpeakerTest(audioFileName, {});
    return 0;
}

int AgoraRtcEngineKit::stopPlaybackDeviceTest()
{
    m_engine->stopSpeakerTest();
    return 0;
}

int AgoraRtcEngineKit::startRecordingDeviceTest(int indicationInterval)
{
    m_engine->startMicrophoneTest(indicationInterval, [this](int level) {
        // Uid 0 stands for the local user, as in engineVolumes; the single level is also the
        // total.
        if (m_delegate)
            m_delegate->reportAudioVolumeIndicationOfSpeakers(*this, {{0, level}}, level);
    });
    return 0;
}

int AgoraRtcEngineKit::stopRecordingDeviceTest()
{
    m_engine->stopMicrophoneTest();
    return 0;
}

void AgoraRtcEngineKit::engineJoined(int elapsedMs)
{
    // The block may leave the channel or destroy the kit: call a copy last.
    log(QStringLiteral("joined %1 in %2 ms").arg(m_channel).arg(elapsedMs));
    const JoinSuccess block = m_joinSuccess;
    if (block)
        block(m_channel, m_uid, elapsedMs);
}

void AgoraRtcEngineKit::engineJoinFailed(int code, const QString &message)
{
    log(QStringLiteral("join %1 failed %2: %3").arg(m_channel).arg(code).arg(message));
    // Cleared before the delegate is told, so a new join made from there keeps its own block. The
    // engine's code goes to the log only; the delegate gets the fixed join error.
    m_joinSuccess = nullptr;
    if (m_delegate)
        m_delegate->didOccurError(*this, kErrJoinChannelRejected);
}

void AgoraRtcEngineKit::engineConnectionLost()
{
    log(QStringLiteral("connection lost ") + m_channel);
    if (m_delegate)
        m_delegate->rtcEngineConnectionDidLost(*this);
}

void AgoraRtcEngineKit::engineError(int code, const QString &message)
{
    log(QStringLiteral("error %1: %2").arg(code).arg(message));
    // The delegate gets positive codes: -5 is passed on as 5, while the log keeps the sign.
    if (m_delegate)
        m_delegate->didOccurError(*this, code < 0 ? -code : code);
}

void AgoraRtcEngineKit::engineRemoteUserJoined(const QString &userId)
{
    if (const auto uid = uidOf(userId); uid && m_delegate)
        m_delegate->didJoinedOfUid(*this, *uid, 0);
}

void AgoraRtcEngineKit::engineRemoteUserLeft(const QString &userId)
{
    if (const auto uid = uidOf(userId); uid && m_delegate)
        m_delegate->didOfflineOfUid(*this, *uid, 0);
}

void AgoraRtcEngineKit::engineRemoteVideoAvailable(const QString &userId, bool available)
{
    // The state is reduced to 1 for available and 0 for not, as for audio below.
    if (const auto uid = uidOf(userId); uid && m_delegate)
        m_delegate->remoteVideoStateChangedOfUid(*this, *uid, available ? 1 : 0, 0, 0);
}

void AgoraRtcEngineKit::engineRemoteAudioAvailable(const QString &userId, bool available)
{
    if (const auto uid = uidOf(userId); uid && m_delegate)
        m_delegate->remoteAudioStateChangedOfUid(*this, *uid, available ? 1 : 0, 0, 0);
}

void AgoraRtcEngineKit::engineVolumes(const QList<RtcVolumeInfo> &volumes)
{
    if (!m_delegate)
        return;
    QList<AgoraRtcAudioVolumeInfo> speakers;
    int total = 0;
    for (const RtcVolumeInfo &v : volumes) {
        // An empty id is the local user and is listed as uid 0.
        if (v.userId.isEmpty())
            speakers.append({0, v.volume});
        else if (const auto uid = uidOf(v.userId))
            speakers.append({*uid, v.volume});
        // The total is the loudest volume, not the sum: 30 and 70 give 70. A user whose id is not
        // a number is left out of the list but still counts here.
        total = std::max(total, v.volume);
    }
    m_delegate->reportAudioVolumeIndicationOfSpeakers(*this, speakers, total);
}

void AgoraRtcEngineKit::engineNetworkQuality(int localQuality)
{
    // Uid 0 is the local user; the engine gives one quality, which fills both values.
    if (m_delegate)
        m_delegate->networkQuality(*this, 0, localQuality, localQuality);
}

void AgoraRtcEngineKit::engineStatistics(const RtcStatistics &stats)
{
    if (m_delegate)
        m_delegate->reportRtcStats(*this, {double(stats.systemCpu), stats.rtt});
}

void AgoraRtcEngineKit::engineDeviceChanged(RtcDeviceKind kind, const QString &deviceId, int state)
{
    if (m_delegate)
        m_delegate->device(*this, deviceId, agoraType(kind), state);
}
