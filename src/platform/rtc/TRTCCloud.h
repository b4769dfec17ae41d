#pragma once

#include "platform/rtc/RtcEngine.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

// The T kit: the classroom's calls on channel "T", with the kit's own
// numbers (device types 0 microphone, 1 speaker, 2 camera; stream type 0 the
// main video; quality 1–6), over the engine RtcEngineChoice makes.
//
// Main thread; the delegate is called on the main thread.

struct TRTCParams;

struct TRTCVideoEncParam
{
    int videoFps = 15;
    int videoResolution = 50;
    int videoBitrate = 100;
    int resMode = 0;
};

struct TRTCRenderParams
{
    int fillMode = 0;
    int mirrorType = 2; // 1 mirrored, 2 not
};

struct TRTCVolumeInfo
{
    std::optional<QString> userId; // absent: the local microphone
    int volume = 0;
};

struct TRTCQualityInfo
{
    std::optional<QString> userId;
    int quality = 0;
};

struct TRTCStatistics
{
    quint32 rtt = 0;
    quint32 systemCpu = 0;
};

struct TRTCSpeedTestResult
{
    int quality = 0;
};

struct TRTCSpeedTestParams
{
    quint32 sdkAppId = 0;
    QString userId;
    QString userSig;
};

// A capture source: type 1 is a whole display (its id a display id).
struct TRTCScreenCaptureSourceInfo
{
    int type = 1;
    QString sourceId;
    QString sourceName;
};

struct TXMediaDeviceInfo
{
    QString deviceId;
    QString deviceName;
};

class TRTCCloudDelegate
{
public:
    virtual ~TRTCCloudDelegate() = default;
    virtual void onEnterRoom(qint64 result) = 0;
    virtual void onError(qint32 code, const std::optional<QString> &message) = 0;
    virtual void onUserEnter(const QString &) { }
    virtual void onUserExit(const QString &userId, int reason) = 0;
    virtual void onUserVideoAvailable(const QString &userId, bool available) = 0;
    virtual void onUserAudioAvailable(const QString &, bool) { }
    virtual void onUserSubStreamAvailable(const QString &userId, bool available) = 0;
    virtual void onStatistics(const TRTCStatistics &statistics) = 0;
    virtual void onUserVoiceVolume(const QList<TRTCVolumeInfo> &volumes, int totalVolume) = 0;
    virtual void onNetworkQuality(
        const TRTCQualityInfo &local, const QList<TRTCQualityInfo> &remote)
        = 0;
    virtual void onSpeedTestResult(const TRTCSpeedTestResult &) { }
    virtual void onScreenCaptureStarted() { }
    virtual void onScreenCaptureStoped(int) { }
    // A device plugged in or removed (type as the kit numbers it).
    virtual void onDeviceChange(const QString &, int, int) { }
};

class TRTCCloud;

// The kit's device manager: lists, choice and speaker volume.
class TXDeviceManager
{
public:
    explicit TXDeviceManager(TRTCCloud &cloud)
        : m_cloud(cloud)
    {
    }
    // type: 0 microphone, 1 speaker, 2 camera.
    QList<TXMediaDeviceInfo> getDevicesList(int type);
    int setCurrentDevice(int type, const QString &deviceId);
    QString getCurrentDevice(int type);
    int setCurrentDeviceVolume(int volume, int type);
    // The volume last set for the speaker (1) or microphone (0), 0 to 100;
    // 100 before any is set.
    int getCurrentDeviceVolume(int type) const;
    // The device test: the current microphone's level (0 to 100) every
    // interval; the file played on the current speaker with its level and,
    // once, the flag of its last frame.
    int startMicDeviceTest(int interval, std::function<void(int volume)> volumeBlock);
    int stopMicDeviceTest();
    int startSpeakerDeviceTest(
        const QString &filePath, std::function<void(int volume, bool isLastFrame)> volumeBlock);
    int stopSpeakerDeviceTest();

private:
    TRTCCloud &m_cloud;
    int m_speakerVolume = 100;
    int m_microphoneVolume = 100;
};

// The kit's network quality preference: 1 smoothness first, 2 clarity
// first.
struct TRTCNetworkQosParam
{
    int preference = 2;
};

// The kit's beauty filter: style (kept), smoothness and whiteness levels 0
// to 10.
class TXBeautyManager
{
public:
    explicit TXBeautyManager(TRTCCloud &cloud)
        : m_cloud(cloud)
    {
    }
    void setBeautyStyle(int style) { m_style = style; }
    int beautyStyle() const { return m_style; }
    void setBeautyLevel(float level);
    void setWhitenessLevel(float level);

private:
    void apply();

    TRTCCloud &m_cloud;
    int m_style = 0;
    float m_beautyLevel = 0;
    float m_whitenessLevel = 0;
};

class TRTCCloud : private RtcEngineObserver
{
public:
    static TRTCCloud *sharedInstance();
    // Releases the shared instance and its engine; the next sharedInstance()
    // makes a new one.
    static void destroySharedInstance();

    // The kit's own console output, for every instance.
    static void setConsoleEnabled(bool enabled);
    static bool isConsoleEnabled();

    void setDelegate(TRTCCloudDelegate *delegate) { m_delegate = delegate; }
    void setNetworkQosParam(const TRTCNetworkQosParam &param) { m_qos = param; }
    TRTCNetworkQosParam networkQosParam() const { return m_qos; }
    TRTCCloudDelegate *delegate() const { return m_delegate; }

    // appScene 0: a video call.
    void enterRoom(const TRTCParams &params, int appScene);
    void exitRoom();

    void setVideoEncoderParam(const TRTCVideoEncParam &param);
    void setLocalRenderParams(const TRTCRenderParams &params);
    void setVideoEncoderMirror(bool mirror);
    void startLocalPreview(RtcVideoSinkPtr view);
    void stopLocalPreview();
    void muteLocalVideo(int streamType, bool mute);
    void startLocalAudio(int quality);
    void stopLocalAudio();
    void muteLocalAudio(bool mute);
    void enableAudioVolumeEvaluation(int intervalMs);
    void startRemoteView(const QString &userId, int streamType, RtcVideoSinkPtr view);
    void stopRemoteView(const QString &userId, int streamType);
    // Reports onSpeedTestResult to the delegate until stopped.
    int startSpeedTest(const TRTCSpeedTestParams &params);
    void stopSpeedTest();
    TXDeviceManager *getDeviceManager() { return &m_deviceManager; }
    TXBeautyManager *getBeautyManager() { return &m_beautyManager; }

    // Screen sharing on the secondary stream (streamType 2): the displays
    // to choose from, the capture, and its target rectangle (pixels of the
    // source's display).
    QList<TRTCScreenCaptureSourceInfo> getScreenCaptureSourcesWithThumbnailSize(
        const QSize &thumbnail, const QSize &icon);
    void startScreenCapture(RtcVideoSinkPtr view, int streamType);
    void selectScreenCaptureTarget(const TRTCScreenCaptureSourceInfo &source, const QRectF &rect,
        bool capturesCursor, bool highlight);
    void stopScreenCapture();
    bool isScreenCapturing() const { return m_screenCapturing; }
    // The secondary stream's user in the media room.
    static QString screenUserId(const QString &userId);

    RtcEngine &rtcEngine() { return *m_engine; }

    static RtcDeviceKind deviceKind(int trtcType);

private:
    TRTCCloud();
    ~TRTCCloud() override;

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

    std::unique_ptr<RtcEngine> m_engine;
    TXDeviceManager m_deviceManager;
    TXBeautyManager m_beautyManager;
    TRTCNetworkQosParam m_qos;
    TRTCCloudDelegate *m_delegate = nullptr;
    RtcVideoEncoding m_encoding;
    bool m_previewOn = false;
    QString m_userId;
    bool m_screenCapturing = false;
    RtcScreenArea m_screenArea;
};
