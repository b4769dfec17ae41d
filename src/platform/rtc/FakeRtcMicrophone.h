#pragma once

#include "platform/rtc/RtcMicrophoneSession.h"

#include <QStringList>
#include <memory>

// A microphone session for tests: what the caller did is kept in a State
// the test holds (it outlives the session), and the test decides the name,
// the level and which starts fail. A finished recording is a short WAV of
// silence written at the path.
class FakeRtcMicrophone : public RtcMicrophoneSession
{
public:
    struct State
    {
        QString name; // empty: no microphone
        bool failMonitoring = false;
        bool failRecording = false;
        bool failFinishing = false;
        float power = -160.0f;

        bool monitoring = false;
        float monitorVolume = 0.5f;
        int monitorStarts = 0;
        int monitorStops = 0;
        bool recording = false;
        QString recordingPath;
        int recordingStarts = 0;
        int recordingStops = 0;
        int sessions = 0; // sessions made on this state
        int sessionsAlive = 0;
    };

    explicit FakeRtcMicrophone(std::shared_ptr<State> state);
    ~FakeRtcMicrophone() override;

    QString microphoneName() const override { return m_state->name; }
    bool startMonitoring(QString *error = nullptr) override;
    void stopMonitoring() override;
    bool isMonitoring() const override { return m_monitoring; }
    void setMonitorVolume(float volume) override;
    bool startRecording(const QString &path, QString *error = nullptr) override;
    bool stopRecording(QString *error = nullptr) override;
    bool isRecording() const override { return m_recording; }
    float averagePower() const override;

private:
    std::shared_ptr<State> m_state;
    bool m_monitoring = false;
    bool m_recording = false;
    QString m_path;
};
