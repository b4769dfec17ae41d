#pragma once

#include <QString>

// The microphone outside any media room, as the device check uses it: heard
// live through the default output, and recorded to a WAV file whose level is
// measured as it goes. Where there is no microphone neither starts. Monitor
// and recording are independent: either may run alone.
//
// Main thread. Once a stop or the destructor returns, nothing of what it
// stopped runs any more.
class RtcMicrophoneSession
{
public:
    virtual ~RtcMicrophoneSession() = default;

    // The default microphone's name; empty when there is none.
    virtual QString microphoneName() const = 0;

    // The microphone played to the default output in buffers of 512 frames,
    // with at most about 100 ms queued (the oldest is dropped). False, with
    // the reason in error, when it could not start.
    virtual bool startMonitoring(QString *error = nullptr) = 0;
    virtual void stopMonitoring() = 0;
    virtual bool isMonitoring() const = 0;
    // 0 to 1.
    virtual void setMonitorVolume(float volume) = 0;

    // Records 16-bit PCM, 44100 Hz, stereo into a WAV file at path (an
    // existing file is replaced). False, with the reason, when it could not
    // start.
    virtual bool startRecording(const QString &path, QString *error = nullptr) = 0;
    // Ends the recording. True only when the file was finished and holds
    // what this recording captured.
    virtual bool stopRecording(QString *error = nullptr) = 0;
    virtual bool isRecording() const = 0;

    // Channel 0's average power over the latest 10 ms of the recording, in
    // dB (-160 silent … 0 full scale); -160 while not recording.
    virtual float averagePower() const = 0;
};
