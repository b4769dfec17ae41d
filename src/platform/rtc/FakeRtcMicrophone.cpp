/*
 * Plays a microphone session without audio hardware: each call updates the session's own flags and
 * the shared State, whose fail switches decide which starts or finishes fail. The own flags guard
 * against repeated stops, while the State keeps the counts after the session is gone.
 */
#include "platform/rtc/FakeRtcMicrophone.h"

#include "platform/rtc/RtcWavWriter.h"

FakeRtcMicrophone::FakeRtcMicrophone(std::shared_ptr<State> state)
    : m_state(std::move(state))
{
    ++m_state->sessions;
    ++m_state->sessionsAlive;
}

// Ends what still runs, so an unfinished recording is counted as stopped and its file written,
// before the session leaves the alive count.
FakeRtcMicrophone::~FakeRtcMicrophone()
{
    stopMonitoring();
    if (m_recording)
        stopRecording();
    --m_state->sessionsAlive;
}

// A running monitor is stopped first, so a restart adds to monitorStops as well, and a failed
// start leaves monitoring off.
bool FakeRtcMicrophone::startMonitoring(QString *error)
{
    stopMonitoring();
    if (m_state->failMonitoring) {
        if (error)
            *error = QStringLiteral("no output");
        return false;
    }
    m_monitoring = true;
    m_state->monitoring = true;
    ++m_state->monitorStarts;
    return true;
}

void FakeRtcMicrophone::stopMonitoring()
{
    if (!m_monitoring)
        return;
    m_monitoring = false;
    m_state->monitoring = false;
    ++m_state->monitorStops;
}

void FakeRtcMicrophone::setMonitorVolume(float volume)
{
    m_state->monitorVolume = volume;
}

bool FakeRtcMicrophone::startRecording(const QString &path, QString *error)
{
    if (m_recording || m_state->failRecording) {
        if (error)
            *error = QStringLiteral("the recorder could not be made");
        return false;
    }
    m_recording = true;
    m_path = path;
    m_state->recording = true;
    m_state->recordingPath = path;
    ++m_state->recordingStarts;
    return true;
}

// The recording is over and counted even when finishing then fails.
bool FakeRtcMicrophone::stopRecording(QString *error)
{
    if (!m_recording)
        return false;
    m_recording = false;
    m_state->recording = false;
    ++m_state->recordingStops;
    if (m_state->failFinishing) {
        if (error)
            *error = QStringLiteral("nothing was recorded");
        return false;
    }
    // 10 ms of stereo silence.
    RtcWavWriter writer(44100, 2);
    if (!writer.open(m_path, error))
        return false;
    // 44100 Hz for 0.01 s is 441 frames of 4 bytes (2 channels, 2 bytes each), 1764 bytes.
    const QByteArray silence(441 * 4, '\0');
    writer.write(silence.constData(), silence.size());
    return writer.finish(error);
}

float FakeRtcMicrophone::averagePower() const
{
    return m_recording ? m_state->power : -160.0f;
}
