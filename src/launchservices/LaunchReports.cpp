/*
 * Sends what the last run left behind, a crash report and a push log, to object storage. Both
 * paths need a stored user id, then ask for a temporary token, and meet in put(), which starts the
 * upload and announces its end through uploadFinished. The token callbacks hold a guarded pointer
 * to this object, so a reply that comes after its destruction is dropped. A pending crash report
 * is purged before the alert shows, while the push log is removed only after its upload succeeded.
 */
#include "launchservices/LaunchReports.h"

#include "api/HttpHandler.h"
#include "core/AppFolders.h"
#include "core/DateHelper.h"
#include "core/Log.h"
#include "core/StoredCredentials.h"
#include "platform/crashreporter/CrashReport.h"
#include "platform/crashreporter/CrashReporter.h"
#include "platform/objectstorage/OssClient.h"
#include "platform/objectstorage/OssStsUpload.h"
#include "platform/sysinfo/OCTools.h"

#include <QCoreApplication>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>

namespace {

void defaultCrashAlert()
{
    QMessageBox box;
    box.setObjectName(QStringLiteral("crashAlert"));
    box.setIcon(QMessageBox::Warning);
    box.setText(QStringLiteral("亲爱的用户您好，捕获到上次有崩溃"));
    box.addButton(QStringLiteral("知道了"), QMessageBox::AcceptRole);
    // Runs a nested event loop: the caller waits here, while timers and network replies are still
    // handled.
    box.exec();
}

QString keyDate(const QDateTime &time)
{
    return DateHelper::formatted(time, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

LaunchReports::LaunchReports(QObject *parent)
    : QObject(parent)
    , debuggerAttached(&OCTools::debugger_should_exit)
    , showCrashAlert(&defaultCrashAlert)
    , makeCrashReporter([] { return std::make_unique<CrashReporter>(); })
{
}

LaunchReports::~LaunchReports() = default;

QString LaunchReports::crashReportKey(
    const QString &userId, const QString &versionPart, const QDateTime &time)
{
    return QStringLiteral("mac_teacher_crash/") + userId + versionPart + QLatin1Char('/')
        + keyDate(time);
}

QString LaunchReports::pushLogKey(const QString &userId, const QDateTime &time)
{
    return QStringLiteral("mac_teacher_obslog/") + userId + QLatin1Char('/') + keyDate(time);
}

void LaunchReports::startCrashReporter()
{
    // An empty hook counts as no debugger. Under a debugger neither a pending report nor the crash
    // reporter is touched.
    if (debuggerAttached && debuggerAttached())
        return;
    m_reporter = makeCrashReporter();
    if (m_reporter->hasPendingCrashReport())
        handlePendingCrashReport();
    QString error;
    if (!m_reporter->enableCrashReporter(&error))
        consoleLog(QStringLiteral("Could not enable crash reporter ") + error);
}

void LaunchReports::handlePendingCrashReport()
{
    if (!m_reporter)
        m_reporter = makeCrashReporter();
    QString error;
    const auto data = m_reporter->loadPendingCrashReportData(&error);
    if (!data) {
        consoleLog(QStringLiteral("Could not load crash report: ") + error);
        // Purged so that the next launch does not meet the same unreadable report again.
        m_reporter->purgePendingCrashReport();
        return;
    }
    const auto report = CrashReport::fromData(*data, &error);
    if (!report) {
        consoleLog(QStringLiteral("Could not parse crash report: ") + error);
        m_reporter->purgePendingCrashReport();
        return;
    }
    // The text is taken before the purge, since everything below works from it and no longer from
    // the pending report.
    const QString reportText = report->text();
    m_reporter->purgePendingCrashReport(); // never shown twice

    if (showCrashAlert)
        showCrashAlert();

    const QString path = AppFolders::crashFilePath();
    QSaveFile file(path);
    // QSaveFile replaces the target only at commit(), so a failed write leaves an earlier crash
    // file intact.
    if (!file.open(QIODevice::WriteOnly) || file.write(reportText.toUtf8()) < 0 || !file.commit()) {
        consoleLog(QStringLiteral("Could not write crash report: ") + file.errorString());
        return;
    }

    const QString userId = StoredCredentials::userId().value_or(QString());
    // Without a user id the report stays in the local file and is not uploaded.
    if (userId.isEmpty())
        return;
    const QString version = QCoreApplication::applicationVersion();
    // Version "1.5" gives "_1.5", so user "42" uploads under "mac_teacher_crash/42_1.5/" followed
    // by the time; with no version the folder is just the user id.
    const QString versionPart = version.isEmpty() ? QString() : QLatin1Char('_') + version;

    QPointer<LaunchReports> self(this);
    HttpRequest::shared().getOssStsToken([self, userId, versionPart, path](const QVariant &reply) {
        if (self)
            self->uploadCrashReport(reply.toMap(), userId, versionPart, path);
    });
}

void LaunchReports::uploadCrashReport(const QVariantMap &credentials, const QString &userId,
    const QString &versionPart, const QString &filePath)
{
    const QString key = crashReportKey(userId, versionPart, QDateTime::currentDateTime());
    put(credentials, key, filePath, [](bool ok, const QString &error) {
        consoleLog(ok ? QStringLiteral("CrashReport success") : QStringLiteral("error:") + error);
    });
}

void LaunchReports::uploadLastPushLog()
{
    const auto file = AppFolders::findPushLogFile();
    if (!file)
        return;
    const QString userId = StoredCredentials::userId().value_or(QString());
    // Without a user id no token is requested and the log stays on disk.
    if (userId.isEmpty())
        return;
    QPointer<LaunchReports> self(this);
    const QString path = *file;
    HttpRequest::shared().getOssStsToken([self, userId, path](const QVariant &reply) {
        if (self)
            self->uploadPushLogFile(reply.toMap(), userId, path);
    });
}

void LaunchReports::uploadPushLogFile(
    const QVariantMap &credentials, const QString &userId, const QString &filePath)
{
    const QString key = pushLogKey(userId, QDateTime::currentDateTime());
    put(credentials, key, filePath, [filePath](bool ok, const QString &error) {
        if (!ok) {
            consoleLog(QStringLiteral("error:") + error);
            return;
        }
        if (QFile::exists(filePath))
            QFile::remove(filePath);
    });
}

void LaunchReports::put(const QVariantMap &credentials, const QString &objectKey,
    const QString &filePath, std::function<void(bool ok, const QString &error)> done)
{
    // Incomplete credentials end a launch upload without a word.
    OssClient *client = OssStsUpload::put(credentials, objectKey, filePath, this,
        [this, objectKey, done](const OssStsUpload::Outcome &outcome) {
            if (!outcome.sent)
                return;
            // The callback runs before the signal, so after a successful push log upload the
            // file's removal has been tried by the time listeners are told.
            done(outcome.ok, outcome.error);
            Q_EMIT uploadFinished(objectKey, outcome.ok);
        });
    // The guarded pointers turn null when their client is destroyed; dropping them here keeps the
    // list from growing with each upload.
    std::erase_if(m_clients, [](const QPointer<OssClient> &c) { return !c; });
    if (client)
        m_clients.push_back(client);
}

int LaunchReports::uploadsInFlight() const
{
    // Clients destroyed since the last put() are still listed as null pointers, so the list's size
    // alone would count too many.
    return int(std::count_if(m_clients.begin(), m_clients.end(),
        [](const QPointer<OssClient> &c) { return !c.isNull(); }));
}
