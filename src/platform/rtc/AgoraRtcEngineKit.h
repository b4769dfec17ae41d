#pragma once

#include "platform/rtc/RtcEngine.h"

#include <QList>
#include <QRectF>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

// The S kit: the classroom's calls on channel "S", with the kit's own
// numbers (device types 0 playout, 1 recording, 3 capture; uids are user
// codes, 0 the local user; remote video states 0 stopped, 1 starting,
// 2 decoding), over the engine RtcEngineChoice makes.
//
// Main thread; the delegate and the join block are called on the main thread.

class AgoraRtcEngineKit;

struct AgoraRtcVideoCanvas
{
    RtcVideoSinkPtr view; // null: detached from its view
    int renderMode = 1;
    quint64 uid = 0;
};

struct AgoraVideoEncoderConfiguration
{
    int width = 160;
    int height = 120;
    int frameRate = 15;
    int bitrate = 0; // the kit's standard bitrate
    int orientationMode = 0;
    int mirrorMode = 0; // 1 mirrored, 2 not
};

struct AgoraBeautyOptions
{
    int lighteningContrastLevel = 1; // 0 low, 1 normal, 2 high
    double lighteningLevel = 0; // 0 to 1
    double smoothnessLevel = 0; // 0 to 1
};

struct AgoraRtcDeviceInfo
{
    int type = 0;
    QString deviceId;
    QString deviceName;
};

struct AgoraRtcAudioVolumeInfo
{
    quint64 uid = 0; // 0: the local user
    int volume = 0;
};

struct AgoraChannelStats
{
    double cpuTotalUsage = 0;
    quint32 lastmileDelay = 0;
};

class AgoraRtcEngineDelegate
{
public:
    virtual ~AgoraRtcEngineDelegate() = default;
    virtual void didJoinedOfUid(AgoraRtcEngineKit &, quint64 uid, int elapsed) = 0;
    virtual void didOfflineOfUid(AgoraRtcEngineKit &, quint64 uid, int reason) = 0;
    virtual void remoteVideoStateChangedOfUid(
        AgoraRtcEngineKit &, quint64 uid, int state, int reason, int elapsed)
        = 0;
    virtual void remoteAudioStateChangedOfUid(
        AgoraRtcEngineKit &, quint64 uid, int state, int reason, int elapsed)
        = 0;
    virtual void firstLocalVideoFrameWithSize(AgoraRtcEngineKit &, int, int, int) { }
    virtual void tokenPrivilegeWillExpire(AgoraRtcEngineKit &, const QString &token) = 0;
    virtual void rtcEngineRequestToken(AgoraRtcEngineKit &) = 0;
    virtual void rtcEngineConnectionDidLost(AgoraRtcEngineKit &) = 0;
    virtual void reportAudioVolumeIndicationOfSpeakers(
        AgoraRtcEngineKit &, const QList<AgoraRtcAudioVolumeInfo> &speakers, int totalVolume)
        = 0;
    virtual void device(AgoraRtcEngineKit &, const QString &deviceId, int type, int state) = 0;
    virtual void reportRtcStats(AgoraRtcEngineKit &, const AgoraChannelStats &stats) = 0;
    virtual void lastmileQuality(AgoraRtcEngineKit &, int quality) = 0;
    virtual void didOccurError(AgoraRtcEngineKit &, int errorCode) = 0;
    virtual void networkQuality(AgoraRtcEngineKit &, quint64 uid, int txQuality, int rxQuality) = 0;
};

class AgoraRtcEngineKit : private RtcEngineObserver
{
public:
    // The kit's error for a join the service refused.
    static constexpr int kErrJoinChannelRejected = 17;
    // The application id's built-in default, and its setting.
    static const char *const kDefaultAppId;
    static QString appIdSettingKey();
    static QString configuredAppId();

    using JoinSuccess = std::function<void(const QString &channel, quint64 uid, int elapsed)>;

    static AgoraRtcEngineKit *sharedEngineWithAppId(
        const QString &appId, AgoraRtcEngineDelegate *delegate);
    // Releases the shared engine; the next sharedEngineWithAppId makes a new one.
    static void destroy();

    QString appId() const { return m_appId; }
    void setDelegate(AgoraRtcEngineDelegate *delegate) { m_delegate = delegate; }
    AgoraRtcEngineDelegate *delegate() const { return m_delegate; }
    // The kit's log: its joins, leaves and errors, appended to the file
    // (made if missing; the folder must exist).
    int setLogFile(const QString &path);
    QString logFile() const { return m_logFile; }

    int joinChannelByToken(const QString &token, const QString &channelId, const QString &info,
        quint64 uid, JoinSuccess joinSuccess);
    int leaveChannel(std::function<void()> leaveChannelBlock = {});

    int setChannelProfile(int profile);
    int enableAudioVolumeIndication(int interval, int smooth, bool reportVad);
    int enableDualStreamMode(bool enabled);
    int enableVideo();
    int enableAudio();
    int startPreview();
    int stopPreview();
    int enableLocalVideo(bool enabled);
    int muteLocalVideoStream(bool mute);
    int setupLocalVideo(const std::optional<AgoraRtcVideoCanvas> &canvas);
    int setupRemoteVideo(const AgoraRtcVideoCanvas &canvas);
    int setLocalRenderMode(int renderMode, int mirrorMode);
    int setVideoEncoderConfiguration(const AgoraVideoEncoderConfiguration &config);
    int enableLocalAudio(bool enabled);
    // No sound at all (the screen sharer).
    int disableAudio();
    // Nobody's video received (one user, or everyone).
    int muteRemoteVideoStream(quint64 uid, bool mute);
    int muteAllRemoteVideoStreams(bool mute);
    // The screen instead of the camera, published once joined: the display
    // and a rectangle of it (pixels, relative to the display).
    int startScreenCaptureByDisplayId(quint32 displayId, const QRectF &rectangle);
    int updateScreenCaptureRegion(const QRectF &rectangle);
    int stopScreenCapture();
    int muteLocalAudioStream(bool mute);
    // type: 0 playout, 1 recording, 3 capture.
    QList<AgoraRtcDeviceInfo> enumerateDevices(int type);
    int setDevice(int type, const QString &deviceId);
    int setDeviceVolume(int type, int volume);
    // The kit's scale, 0 to 255, for playout (0) or recording (1): the
    // volume last set (0 to 100) scaled; 255 before any is set.
    int getDeviceVolume(int type) const;
    int setBeautyEffectOptions(bool enable, const AgoraBeautyOptions &options);
    // The network test: lastmileQuality reports until disabled. It is sent
    // with the credential given here (the media service lets no one in
    // without one); without one it reports that the network is down.
    int enableLastmileTest();
    int disableLastmileTest();
    void setLastmileTestCredential(const QString &userId, const QString &credential);
    // The file played on the current playout device.
    int startPlaybackDeviceTest(const QString &audioFileName);
    int stopPlaybackDeviceTest();
    // The microphone's level outside a channel, reported as the local user's
    // volume indication (uid 0) every indicationInterval ms.
    int startRecordingDeviceTest(int indicationInterval);
    int stopRecordingDeviceTest();

    RtcEngine &rtcEngine() { return *m_engine; }
    static RtcDeviceKind deviceKind(int agoraType);
    static int agoraType(RtcDeviceKind kind);

private:
    AgoraRtcEngineKit(const QString &appId);
    ~AgoraRtcEngineKit() override;

    void engineJoined(int elapsedMs) override;
    void engineJoinFailed(int code, const QString &message) override;
    void engineConnectionLost() override;
    void engineError(int code, const QString &message) override;
    void engineRemoteUserJoined(const QString &userId) override;
    void engineRemoteUserLeft(const QString &userId) override;
    void engineRemoteVideoAvailable(const QString &userId, bool available) override;
    void engineRemoteAudioAvailable(const QString &userId, bool available) override;
    void engineVolumes(const QList<RtcVolumeInfo> &volumes) override;
    void engineNetworkQuality(int localQuality) override;
    void engineStatistics(const RtcStatistics &stats) override;
    void engineDeviceChanged(RtcDeviceKind kind, const QString &deviceId, int state) override;
    void restartPreview();
    void log(const QString &line) const;

    std::unique_ptr<RtcEngine> m_engine;
    AgoraRtcEngineDelegate *m_delegate = nullptr;
    QString m_appId;
    int m_playoutVolume = 255;
    int m_recordingVolume = 255;
    QString m_logFile;
    QString m_channel;
    quint64 m_uid = 0;
    JoinSuccess m_joinSuccess;
    RtcVideoSinkPtr m_localView;
    RtcVideoEncoding m_encoding;
    bool m_previewOn = false;
    bool m_localVideoEnabled = true;
    QString m_lastmileUserId;
    QString m_lastmileCredential;
};
