#pragma once

#include "platform/rtc/RtcEngine.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

// One GStreamer pipeline of the engine: the local preview alone, a publisher
// (capture, preview, encoders, webrtcbin) or a subscriber (webrtcbin,
// decoders, frames into a sink, sound out). GStreamer runs it on its own
// threads; every callback below is delivered on the main thread, and none
// after the destructor returned.
//
// Main thread.
class GstMediaPeer : public QObject
{
    Q_OBJECT
public:
    enum class Role { preview, publisher, subscriber };

    struct Options
    {
        QString videoSource; // a GStreamer source description; empty: none
        QString audioSource; // empty: none
        QString audioSink; // subscribers' sound output
        // ICE candidates only on these local addresses, and only to remote
        // addresses with this prefix.
        QString iceAddress = QStringLiteral("127.0.0.2");
        QString allowedPrefix = QStringLiteral("127.");
        RtcVideoEncoding encoding;
        int latencyMs = 50;
        double captureVolume = 1.0; // the microphone's, 0–1
        bool withAudio = true; // a publisher without sound (the screen)
        // The camera's beauty filter in the capture, before preview and
        // encoder (not for a screen).
        bool withBeauty = false;
        RtcBeauty beauty;
    };

    GstMediaPeer(Role role, const Options &options, QObject *parent = nullptr);
    ~GstMediaPeer() override;

    // False when the pipeline could not be made, or it would capture
    // nothing (no video source for a preview, neither source for a
    // publisher).
    bool start();
    Role role() const { return m_role; }
    // What a publisher sends: a branch for each source it was given.
    bool hasVideo() const { return !m_options.videoSource.isEmpty(); }
    bool hasAudio() const { return m_options.withAudio && !m_options.audioSource.isEmpty(); }

    // Signalling (publisher: offer → answer; subscriber: offer → answer).
    std::function<void(const QString &sdp)> onLocalDescription;
    std::function<void(int mline, const QString &candidate)> onCandidate;
    std::function<void()> onGatheringDone;
    std::function<void(const QString &error)> onError;
    // Subscriber: the remote video started.
    std::function<void()> onVideoStarted;
    void setRemoteDescription(bool offer, const QString &sdp);
    void addRemoteCandidate(int mline, const QString &candidate);

    // Frames: a publisher's preview, a subscriber's remote video.
    void setVideoSink(RtcVideoSinkPtr sink);
    void setVideoSending(bool on);
    void setAudioSending(bool on);
    void setMirror(bool mirror);
    void setBeauty(const RtcBeauty &beauty);
    // The screen source's crop (its element named screencrop), live.
    void setCrop(int left, int top, int right, int bottom);
    void setPlaybackVolume(int volume);
    void setCaptureVolume(int volume); // 0–100

    // The connection's figures from webrtcbin's statistics, delivered on the
    // main thread: round-trip time (ms, -1 unknown) and the fraction of
    // packets the other side lost (0–1).
    void requestStats(std::function<void(int rttMs, double lost)> done);

    // The latest level of the peer's sound, 0–100.
    int audioLevel() const;
    quint64 videoFrames() const;

    struct Shared; // what GStreamer's threads may touch

private:
    void createOffer();
    QString filterRemoteCandidates(const QString &sdp) const;

    Role m_role;
    Options m_options;
    std::shared_ptr<Shared> m_shared;
    std::unique_ptr<class GstBeautyFilter> m_beauty;
    QTimer m_capsPoll;
    int m_capsPolls = 0;
};
