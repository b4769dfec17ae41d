#pragma once

#include "platform/rtc/RtcEngine.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <functional>

// An engine without media: it records every call as a line ("join T-7 u1
// sig", "startLocalVideo cam1", …) and answers a join by itself (after the
// current event) unless told to wait. Tests drive its observer directly, and
// push frames into the sinks it was given. Made only by tests that install
// it; the program never falls back to it.
//
// Main thread.
class FakeRtcEngine : public RtcEngine
{
public:
    FakeRtcEngine();
    ~FakeRtcEngine() override;

    // What the engine was asked, in order.
    QStringList calls;
    // Told of every call too (tests keep their log past the engine's life).
    std::function<void(FakeRtcEngine &, const QString &)> onCall;
    // Answer joins by itself (true), or wait for finishJoin().
    bool autoJoin = true;
    // A join with one of these credentials is refused.
    QStringList refusedCredentials;
    QHash<RtcDeviceKind, QList<RtcDeviceInfo>> deviceLists;

    RtcEngineObserver *observer() const { return m_observer; }
    const RtcJoinRequest &lastJoin() const { return m_lastJoin; }
    // Ends a waiting join: elapsed > 0 enters, a negative code refuses.
    void finishJoin(int result);
    RtcVideoSinkPtr remoteSink(const QString &userId) const { return m_remote.value(userId); }
    RtcVideoSinkPtr previewSink() const { return m_preview; }
    bool localVideoOn() const { return m_videoOn; }
    bool localAudioOn() const { return m_audioOn; }
    bool videoMuted() const { return m_videoMuted; }
    bool audioMuted() const { return m_audioMuted; }
    int volumeInterval() const { return m_volumeInterval; }
    int playbackVolume() const { return m_playbackVolume; }
    // Lines of calls that start with the prefix.
    QStringList callsStartingWith(const QString &prefix) const;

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
    void startScreenCapture(const RtcScreenArea &area) override;
    void updateScreenCaptureArea(const QRect &region) override;
    void stopScreenCapture() override;
    void stopScreenPublish() override;

    RtcVideoEncoding encoding;

    // The device test: the calls are recorded; tests report through the
    // callbacks the running tests left (nothing once a test stopped).
    void startMicrophoneTest(int intervalMs, std::function<void(int level)> onLevel) override;
    void stopMicrophoneTest() override;
    void startSpeakerTest(
        const QString &path, std::function<void(int level, bool last)> onLevel) override;
    void stopSpeakerTest() override;
    void startSpeedTest(
        const RtcJoinRequest &request, std::function<void(int quality)> onQuality) override;
    void stopSpeedTest() override;
    void reportMicrophoneLevel(int level)
    {
        if (auto report = m_micTest)
            report(level);
    }
    void reportSpeakerLevel(int level, bool last)
    {
        if (auto report = m_speakerTest)
            report(level, last);
    }
    void reportSpeedQuality(int quality)
    {
        if (auto report = m_speedTest)
            report(quality);
    }
    bool microphoneTestRunning() const { return bool(m_micTest); }
    bool speakerTestRunning() const { return bool(m_speakerTest); }
    bool speedTestRunning() const { return bool(m_speedTest); }

private:
    void record(const QString &line);

    RtcEngineObserver *m_observer = nullptr;
    QObject m_context; // queued answers die with the engine
    RtcJoinRequest m_lastJoin;
    quint64 m_joinGeneration = 0;
    bool m_joining = false;
    bool m_joined = false;
    bool m_videoOn = false;
    bool m_audioOn = false;
    bool m_videoMuted = false;
    bool m_audioMuted = false;
    int m_volumeInterval = 0;
    int m_playbackVolume = 100;
    RtcVideoSinkPtr m_preview;
    QHash<QString, RtcVideoSinkPtr> m_remote;
    QHash<RtcDeviceKind, QString> m_current;
    std::function<void(int)> m_micTest;
    std::function<void(int, bool)> m_speakerTest;
    std::function<void(int)> m_speedTest;
};
