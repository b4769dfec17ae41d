#pragma once

#include "platform/rtc/RtcScreenCapture.h"
#include "platform/rtc/RtcVideoSink.h"

#include <QList>
#include <QString>
#include <functional>

// What the classroom's two media kits need of a real-time engine: one media
// room at a time, the local camera and microphone, remote video into sinks,
// level and quality reports, device lists. The kits (TRTCCloud,
// AgoraRtcEngineKit) translate their own calls and numbers onto it.

enum class RtcDeviceKind { microphone, speaker, camera };

struct RtcDeviceInfo
{
    QString deviceId;
    QString deviceName;
};

// One media room. The credential is what the service issued for it (the
// user signature, or the channel token); an engine refuses a room without it.
struct RtcJoinRequest
{
    QString room;
    QString userId;
    QString credential;
};

struct RtcVolumeInfo
{
    QString userId; // empty: the local microphone
    int volume = 0; // 0 to 100
};

struct RtcStatistics
{
    quint32 rtt = 0; // ms
    quint32 systemCpu = 0; // percent
};

struct RtcVideoEncoding
{
    int width = 320;
    int height = 240;
    int fps = 15;
    int bitrateKbps = 300;
    bool mirror = false;
};

// The local camera's beauty filter, each level 0 to 1 (0: frames as
// captured); the lightening contrast 0 low, 1 normal, 2 high.
struct RtcBeauty
{
    double smoothness = 0;
    double lightening = 0;
    int lighteningContrast = 1;
    bool operator==(const RtcBeauty &) const = default;
};

// Network quality as both kits number it: 0 unknown, 1 excellent … 5 very
// bad, 6 down.
enum RtcQuality { kRtcQualityUnknown = 0, kRtcQualityDown = 6 };

// Error codes of the engine itself (join results and errors).
namespace RtcErrors {
constexpr int kCredentialRefused = -100018; // the room refused the credential
constexpr int kServiceUnreachable = -100019; // no media service answered
constexpr int kRoomFailed = -100020; // the room could not be entered
constexpr int kMediaFailed = -1301; // capture (the camera) or playback failed
constexpr int kMicrophoneFailed = -1302; // the microphone could not be opened
} // namespace RtcErrors

// Main thread: every call of an engine's observer arrives on the main
// thread, whatever threads the engine runs on.
class RtcEngineObserver
{
public:
    virtual ~RtcEngineObserver() = default;
    // The room was entered (elapsed ms since join), or refused (code < 0).
    virtual void engineJoined(int elapsedMs) = 0;
    virtual void engineJoinFailed(int code, const QString &message) = 0;
    virtual void engineConnectionLost() = 0;
    virtual void engineError(int code, const QString &message) = 0;
    virtual void engineRemoteUserJoined(const QString &userId) = 0;
    virtual void engineRemoteUserLeft(const QString &userId) = 0;
    virtual void engineRemoteVideoAvailable(const QString &userId, bool available) = 0;
    virtual void engineRemoteAudioAvailable(const QString &userId, bool available) = 0;
    // Every report interval: the local microphone first, then remote users.
    virtual void engineVolumes(const QList<RtcVolumeInfo> &volumes) = 0;
    virtual void engineNetworkQuality(int localQuality) = 0;
    virtual void engineStatistics(const RtcStatistics &stats) = 0;
    // state 1: plugged in / active; 0: removed.
    virtual void engineDeviceChanged(RtcDeviceKind kind, const QString &deviceId, int state) = 0;
};

// Hears nothing but what it overrides: for those that follow a few of the
// engine's calls (a join's outcome, a lost session).
class RtcEngineQuietObserver : public RtcEngineObserver
{
public:
    void engineJoined(int) override { }
    void engineJoinFailed(int, const QString &) override { }
    void engineConnectionLost() override { }
    void engineError(int, const QString &) override { }
    void engineRemoteUserJoined(const QString &) override { }
    void engineRemoteUserLeft(const QString &) override { }
    void engineRemoteVideoAvailable(const QString &, bool) override { }
    void engineRemoteAudioAvailable(const QString &, bool) override { }
    void engineVolumes(const QList<RtcVolumeInfo> &) override { }
    void engineNetworkQuality(int) override { }
    void engineStatistics(const RtcStatistics &) override { }
    void engineDeviceChanged(RtcDeviceKind, const QString &, int) override { }
};

// Main thread. Once leave() or the destructor returns, no observer call for
// the left room arrives.
class RtcEngine
{
public:
    virtual ~RtcEngine() = default;

    virtual void setObserver(RtcEngineObserver *observer) = 0;

    virtual void join(const RtcJoinRequest &request) = 0;
    virtual void leave() = 0;
    virtual bool isJoined() const = 0;

    // The local camera: capture (and preview into the sink, may be null),
    // and whether it is sent to the room.
    virtual void setVideoEncoding(const RtcVideoEncoding &encoding) = 0;
    virtual void startLocalVideo(const QString &cameraId, RtcVideoSinkPtr preview) = 0;
    virtual void stopLocalVideo() = 0;
    virtual void muteLocalVideo(bool mute) = 0;
    // The beauty filter of the local camera, in the preview and in what is
    // sent alike.
    virtual void setBeauty(const RtcBeauty &beauty) { Q_UNUSED(beauty); }
    // The local microphone.
    virtual void startLocalAudio(const QString &microphoneId) = 0;
    virtual void stopLocalAudio() = 0;
    virtual void muteLocalAudio(bool mute) = 0;

    // Level reports every intervalMs (0: off).
    virtual void enableVolumeReports(int intervalMs) = 0;

    virtual QList<RtcDeviceInfo> devices(RtcDeviceKind kind) = 0;
    virtual void setCurrentDevice(RtcDeviceKind kind, const QString &deviceId) = 0;
    virtual QString currentDevice(RtcDeviceKind kind) const = 0;
    virtual void setPlaybackVolume(int volume) = 0; // 0 to 100
    // The microphone's volume, 0 to 100 (100: as captured).
    virtual void setCaptureVolume(int volume) { Q_UNUSED(volume); }

    virtual void startRemoteVideo(const QString &userId, RtcVideoSinkPtr sink) = 0;
    virtual void stopRemoteVideo(const QString &userId) = 0;

    // A second publisher for the screen share, under its own user id, in
    // the room joined (the T kit's secondary stream).
    virtual void startScreenPublish(const QString &userId, const RtcScreenArea &area) = 0;
    virtual void updateScreenPublishArea(const QRect &region) { Q_UNUSED(region); }
    virtual void stopScreenPublish() = 0;
    // This engine's own publisher shows the screen instead of the camera,
    // without sound (the S kit's screen sharing, where the sharer is a user
    // of its own); from the join on, or at once when joined.
    virtual void startScreenCapture(const RtcScreenArea &area) { Q_UNUSED(area); }
    virtual void updateScreenCaptureArea(const QRect &region) { Q_UNUSED(region); }
    virtual void stopScreenCapture() { }
    // Remote video not received (the screen sharer wants nobody's).
    virtual void setReceiveVideo(bool on) { Q_UNUSED(on); }

    // The pre-class device test, outside any room. Each test reports on the
    // main thread until it is stopped (or started again), and not after; an
    // engine without media reports nothing.
    // The current microphone's level, 0 to 100, every intervalMs.
    virtual void startMicrophoneTest(int intervalMs, std::function<void(int level)> onLevel)
    {
        Q_UNUSED(intervalMs);
        Q_UNUSED(onLevel);
    }
    virtual void stopMicrophoneTest() { }
    // Plays a sound file on the current speaker; its level (0 to 100) as it
    // plays, last true once with the end of the sound.
    virtual void startSpeakerTest(
        const QString &path, std::function<void(int level, bool last)> onLevel)
    {
        Q_UNUSED(path);
        Q_UNUSED(onLevel);
    }
    virtual void stopSpeakerTest() { }
    // Sends test media to the media service with the request's credential and
    // reports the connection's quality (1 excellent to 5 very bad, 6 down)
    // every few seconds.
    virtual void startSpeedTest(
        const RtcJoinRequest &request, std::function<void(int quality)> onQuality)
    {
        Q_UNUSED(request);
        Q_UNUSED(onQuality);
    }
    virtual void stopSpeedTest() { }
};
