/*
 * Runs one recording from the open session to the upload's answer. start() creates the object only
 * once the session records; one timer then drives the countdown and another the meter. When the
 * countdown has no title left, stopRecord() closes the session, emits finished() and, on success,
 * uploads the file. Every path from there ends in deleteLater(), so callers must not delete the
 * object or keep a bare pointer to it.
 */
#include "settings/devicecheck/MicrophoneRecording.h"

#include "api/HttpHandler.h"
#include "core/Log.h"
#include "core/StoredCredentials.h"
#include "platform/rtc/RtcMicrophoneSession.h"

#include <QCoreApplication>
#include <QPointer>
#include <QUrl>

namespace {
// Read when a recording is constructed; a change does not touch one already running.
int g_secondMs = 1000;
}

void MicrophoneRecording::setSecondMsForTesting(int ms)
{
    g_secondMs = ms > 0 ? ms : 1000;
}

int MicrophoneRecording::secondMs()
{
    return g_secondMs;
}

MicrophoneRecording *MicrophoneRecording::start(
    std::unique_ptr<RtcMicrophoneSession> session, const QString &path, QString *error)
{
    if (!session) {
        if (error)
            *error = QStringLiteral("no microphone session");
        return nullptr;
    }
    // Recording starts before the object exists, so a failure leaves only the session, which is
    // freed on return.
    if (!session->startRecording(path, error))
        return nullptr;
    auto *recording = new MicrophoneRecording(std::move(session), path);
    // The first tick at once, as the countdown shows "5" straight away.
    QMetaObject::invokeMethod(recording, &MicrophoneRecording::buttonRefresh, Qt::QueuedConnection);
    // The queued tick shows "5" at 0 s and this timer "4" at 1 s down to "1" at 4 s; the tick at 5
    // s stops the recording. Queuing also lets the caller connect before the first title.
    recording->m_secondTimer.start();
    recording->m_freshTimer.start();
    return recording;
}

MicrophoneRecording::MicrophoneRecording(
    std::unique_ptr<RtcMicrophoneSession> session, const QString &path)
    : QObject(QCoreApplication::instance())
    , m_session(std::move(session))
    , m_path(path)
    , m_recording(true)
{
    m_secondTimer.setInterval(g_secondMs);
    connect(&m_secondTimer, &QTimer::timeout, this, &MicrophoneRecording::buttonRefresh);
    m_freshTimer.setInterval(10);
    m_freshTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_freshTimer, &QTimer::timeout, this, &MicrophoneRecording::updateMeter);
}

MicrophoneRecording::~MicrophoneRecording() = default;

void MicrophoneRecording::buttonRefresh()
{
    if (!m_recording)
        return;
    if (const std::optional<QString> title = m_countdown.tick())
        Q_EMIT countdownTitle(*title);
    else
        stopRecord();
}

void MicrophoneRecording::updateMeter()
{
    // stopRecord() destroys m_session, so the level may be read only while m_recording is true.
    if (m_recording)
        Q_EMIT levelChanged(DeviceCheckSteps::meterLevel(m_session->averagePower()));
}

// The flag and the timers go first, so no tick can reach the session while it closes. The session
// is destroyed before finished() is emitted, so listeners run when it is already gone.
void MicrophoneRecording::stopRecord()
{
    m_recording = false;
    m_freshTimer.stop();
    m_secondTimer.stop();
    m_countdown.reset();
    QString error;
    const bool ok = m_session->stopRecording(&error);
    m_session.reset();
    if (!ok)
        consoleLog(QStringLiteral("audioRecorderEncodeErrorDidOccur:") + error);
    Q_EMIT finished(ok);
    if (ok)
        uploadRecording();
    else
        deleteLater();
}

void MicrophoneRecording::uploadRecording()
{
    // A missing id and an empty one count the same: the object goes away after finished(true) with
    // neither uploaded() nor uploadFailed().
    const QString userId = StoredCredentials::userId().value_or(QString());
    if (userId.isEmpty()) {
        consoleLog(QStringLiteral("recording not uploaded: no user id"));
        deleteLater();
        return;
    }
    // The application may delete this object before the answer comes; the callbacks then do
    // nothing.
    QPointer<MicrophoneRecording> self(this);
    HttpRequest::shared().uploadDeviceFile(
        QUrl::fromLocalFile(m_path).toString(), {{QStringLiteral("userId"), userId}},
        MimeType::AudioWav,
        [self](const QString &address) {
            if (!self)
                return;
            Q_EMIT self->uploaded(address);
            self->deleteLater();
        },
        [self](const QVariant &) {
            if (!self)
                return;
            Q_EMIT self->uploadFailed();
            self->deleteLater();
        });
}
