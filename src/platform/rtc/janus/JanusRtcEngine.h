#pragma once

#include "platform/rtc/RtcEngine.h"
#include "platform/rtc/janus/GstMediaPeer.h"
#include "platform/rtc/janus/JanusSession.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QUrl>
#include <memory>
#include <optional>

// The engine over a Janus VideoRoom: one session per room, a publisher
// handle carrying the local camera and microphone (GStreamer webrtcbin), and
// one subscriber handle per remote publisher, whose video goes into the sink
// the kit gives and whose sound plays. Rooms are named by text; a missing
// room is created on entry. The credential is the session's token, so the
// server refuses a room to anyone the service did not issue one to.
//
// Main thread (GStreamer's threads report through the main thread).
class JanusRtcEngine : public QObject, public RtcEngine
{
    Q_OBJECT
public:
    struct Config
    {
        QUrl url;
        QString iceAddress = QStringLiteral("127.0.0.2");
        QString allowedPrefix = QStringLiteral("127.");
        QString videoSource; // overrides the camera (a GStreamer description)
        QString audioSource; // overrides the microphone
        QString audioSink; // empty: the sound server when there is one
        int joinTimeoutMs = 10000;
        // Only these publishers are received (empty: everyone).
        QStringList receiveOnly;
    };
    // The configuration from TALIRO_MEDIA_* variables.
    static Config configFromEnvironment(const QUrl &url);
    // A WebSocket address (ws or wss) with a host.
    static bool isUsableAddress(const QUrl &url);

    explicit JanusRtcEngine(const Config &config, QObject *parent = nullptr);
    ~JanusRtcEngine() override;

    void setObserver(RtcEngineObserver *observer) override { m_observer = observer; }
    void join(const RtcJoinRequest &request) override;
    void leave() override;
    bool isJoined() const override { return m_joined; }
    void setVideoEncoding(const RtcVideoEncoding &encoding) override;
    void startLocalVideo(const QString &cameraId, RtcVideoSinkPtr preview) override;
    void stopLocalVideo() override;
    void muteLocalVideo(bool mute) override;
    void setBeauty(const RtcBeauty &beauty) override;
    void startLocalAudio(const QString &microphoneId) override;
    void stopLocalAudio() override;
    void muteLocalAudio(bool mute) override;
    void enableVolumeReports(int intervalMs) override;
    QList<RtcDeviceInfo> devices(RtcDeviceKind kind) override;
    void setCurrentDevice(RtcDeviceKind kind, const QString &deviceId) override;
    QString currentDevice(RtcDeviceKind kind) const override { return m_current.value(kind); }
    void setPlaybackVolume(int volume) override;
    void setCaptureVolume(int volume) override;
    void startRemoteVideo(const QString &userId, RtcVideoSinkPtr sink) override;
    void stopRemoteVideo(const QString &userId) override;
    void startScreenPublish(const QString &userId, const RtcScreenArea &area) override;
    void updateScreenPublishArea(const QRect &region) override;
    void stopScreenPublish() override;
    void startScreenCapture(const RtcScreenArea &area) override;
    void updateScreenCaptureArea(const QRect &region) override;
    void stopScreenCapture() override;
    void setReceiveVideo(bool on) override { m_receiveVideo = on; }

    // The device test: the microphone and the speaker on pipelines of their
    // own, the speed test as a publisher of test media in a room of its own.
    void startMicrophoneTest(int intervalMs, std::function<void(int level)> onLevel) override;
    void stopMicrophoneTest() override;
    void startSpeakerTest(
        const QString &path, std::function<void(int level, bool last)> onLevel) override;
    void stopSpeakerTest() override;
    void startSpeedTest(
        const RtcJoinRequest &request, std::function<void(int quality)> onQuality) override;
    void stopSpeedTest() override;
    // The speed test's room for a user.
    static QString speedTestRoom(const QString &userId);

    // For tests and benchmarks.
    QStringList remoteUsers() const { return m_remotes.keys(); }
    bool isPublishing() const { return m_publisher != nullptr; }
    bool isScreenPublishing() const
    {
        return m_screenPublisher && m_screenPublisher->isPublishing();
    }

private:
    struct Remote
    {
        qint64 handle = 0;
        QPointer<GstMediaPeer> peer;
        bool videoTold = false;
    };

    void joinFailed(int code, const QString &message);
    void ensureRoom();
    void joinRoom();
    void roomEvent(qint64 handle, const QJsonObject &message);
    void publish();
    // A new publisher in place of the old one (another device).
    void republish();
    void addRemote(const QString &feed);
    void removeRemote(const QString &feed, bool tell);
    void updateSending();
    void updatePreview();
    void reportVolumes();
    void reportStatistics();
    QString videoSourceDescription() const;
    QString audioSourceDescription() const;
    QString audioSinkDescription() const;
    void ensureDeviceLists();
    bool wantsPublisher() const { return m_videoOn || m_audioOn || m_screen.has_value(); }
    // A screen's picture: larger and slower than a camera's.
    static constexpr RtcVideoEncoding m_screenEncoding {1280, 720, 10, 600, false};

    Config m_config;
    RtcEngineObserver *m_observer = nullptr;
    RtcJoinRequest m_request;
    quint64 m_generation = 0;
    QPointer<JanusSession> m_session;
    qint64 m_publisherHandle = 0;
    QPointer<GstMediaPeer> m_publisher;
    QPointer<GstMediaPeer> m_preview;
    QHash<QString, Remote> m_remotes;
    QHash<QString, RtcVideoSinkPtr> m_sinks;
    QElapsedTimer m_joinClock;
    QTimer m_joinTimeout;
    bool m_joining = false;
    bool m_joined = false;
    bool m_videoOn = false;
    bool m_videoMuted = false;
    bool m_audioOn = false;
    bool m_audioMuted = false;
    RtcVideoSinkPtr m_previewSink;
    RtcVideoEncoding m_encoding;
    RtcBeauty m_beauty;
    QTimer m_volumeTimer;
    QTimer m_statsTimer;
    quint64 m_cpuBusy = 0;
    quint64 m_cpuTotal = 0;
    int m_playbackVolume = 100;
    int m_captureVolume = 100;
    QHash<RtcDeviceKind, QString> m_current;
    class GstDeviceWatch *m_deviceWatch = nullptr; // made on first need
    QPointer<class GstLevelPipeline> m_micTest;
    QPointer<class GstLevelPipeline> m_speakerTest;
    class SpeedTest;
    std::unique_ptr<SpeedTest> m_speedTest;
    std::optional<RtcScreenArea> m_screen; // this publisher shows the screen
    bool m_receiveVideo = true;
    // The second publisher (a screen share beside the camera).
    std::unique_ptr<JanusRtcEngine> m_screenPublisher;
    // The screen publishers this engine made: its own screen is never a
    // remote user of its own room.
    QSet<QString> m_ownScreenFeeds;
};
