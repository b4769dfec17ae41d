#pragma once

#include "settings/model/DeviceCheckSteps.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>

class RtcMicrophoneSession;

// One five-second test recording of the microphone step, from its start to
// its upload. It belongs to the application, not to the step, so a recording
// still running when the device check closes finishes and uploads all the
// same; it goes away by itself once its upload has answered.
//
// Main thread.
class MicrophoneRecording : public QObject
{
    Q_OBJECT
public:
    // Starts recording into path; nothing (and the reason in error) when the
    // recording could not start.
    static MicrophoneRecording *start(
        std::unique_ptr<RtcMicrophoneSession> session, const QString &path, QString *error);
    ~MicrophoneRecording() override;

    bool isRecording() const { return m_recording; }

    // Tests shorten the countdown's second.
    static void setSecondMsForTesting(int ms);
    static int secondMs();

Q_SIGNALS:
    // "5" … "1", one a second, the first at once.
    void countdownTitle(const QString &title);
    // The meter's fill, 0…1, every 10 ms while recording.
    void levelChanged(double level);
    // The countdown ran out; ok when the file holds this recording.
    void finished(bool ok);
    // The service's address of the uploaded recording.
    void uploaded(const QString &address);
    void uploadFailed();

private:
    MicrophoneRecording(std::unique_ptr<RtcMicrophoneSession> session, const QString &path);
    void buttonRefresh();
    void updateMeter();
    void stopRecord();
    void uploadRecording();

    std::unique_ptr<RtcMicrophoneSession> m_session;
    QString m_path;
    QTimer m_secondTimer;
    QTimer m_freshTimer;
    MicrophoneCountdown m_countdown;
    bool m_recording = false;
};
