#pragma once

#include "platform/rtc/RtcMicrophoneSession.h"

#include <memory>

// The microphone session over GStreamer: the default microphone (PulseAudio);
// where there is none nothing starts (the test tone only with
// RtcTestDevices' switch). The monitor plays to the
// default output (nowhere when there is none). Each part runs a pipeline of
// its own.
class RtcLocalMicrophone : public RtcMicrophoneSession
{
public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kChannels = 2;
    static constexpr int kBufferFrames = 512;

    RtcLocalMicrophone();
    ~RtcLocalMicrophone() override;

    QString microphoneName() const override { return m_name; }

    bool startMonitoring(QString *error = nullptr) override;
    void stopMonitoring() override;
    bool isMonitoring() const override;
    void setMonitorVolume(float volume) override;

    bool startRecording(const QString &path, QString *error = nullptr) override;
    bool stopRecording(QString *error = nullptr) override;
    bool isRecording() const override;

    float averagePower() const override;

    // The pipelines, for a source and a sink description.
    static QString monitorPipeline(const QString &source, const QString &sink, float volume);
    static QString recordingPipeline(const QString &source);
    // The capture of a microphone id; for the stand-in's id or an empty id
    // the test tone with the switch, else empty.
    static QString sourceDescription(const QString &microphoneId);

    struct Recording;

private:
    QString m_microphoneId;
    QString m_name;
    QString m_sink;
    float m_volume = 0.5f;
    void *m_monitor = nullptr; // GstElement
    std::unique_ptr<Recording> m_recording;
};
