/*
 * Deals at launch with the crash report a previous run left behind, and uploads that report and
 * the push log to object storage. Both uploads take the same path: a local file and a stored user
 * id are needed first, then getOssStsToken supplies temporary credentials, and put() sends the
 * file under a key built from user and time. The crash report is purged from the reporter as soon
 * as its text has been extracted, while the push log is deleted only after a successful upload.
 * Replies arrive asynchronously, so the callbacks check that the object still exists.
 */
#include "app/services/LaunchReports.h"

#include "api/HttpHandler.h"
#include "core/AppFolders.h"
#include "core/DateHelper.h"
#include "core/Log.h"
#include "core/StoredCredentials.h"
#include "platform/crashreporter/CrashReport.h"
#include "platform/crashreporter/CrashReporter.h"
#include "platform/objectstorage/OssClient.h"
#include "platform/sysinfo/OCTools.h"

#include <QCoreApplication>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>

namespace {

// exec() runs its own event loop, so the caller waits here until the box is closed.
void defaultCrashAlert()
{
    QMessageBox box;
    box.setObjectName(QStringLiteral("crashAlert"));
    box.setIcon(QMessageBox::Warning);
    box.setText(QStringLiteral("亲爱的用户您好，捕获到上次有崩溃"));
    box.addButton(QStringLiteral("知道了"), QMessageBox::AcceptRole);
    box.exec();
}

// Reads a credential strictly: a missing key or a value of another type, such as a number, gives
// an empty string, which put() treats as absent.
QString text(const QVariantMap &map, const QString &key)
{
    const QVariant v = map.value(key);
    return v.typeId() == QMetaType::QString ? v.toString() : QString();
}

QString keyDate(const QDateTime &time)
{
    return DateHelper::formatted(time, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

// The three hooks start with the real implementations and are called through members, so they can
// be replaced before startCrashReporter() runs.
LaunchReports::LaunchReports(QObject *parent)
    : QObject(parent)
    , debuggerAttached(&OCTools::debugger_should_exit)
    , showCrashAlert(&defaultCrashAlert)
    , makeCrashReporter([] { return std::make_unique<CrashReporter>(); })
{
}

LaunchReports::~LaunchReports() = default;

// versionPart brings its own leading underscore: user "42" with "_1.0.0" gives
// "mac_teacher_crash/42_1.0.0/" followed by the time, and an empty part leaves just "42" as the
// folder.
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
    // Under a debugger no reporter is created at all, so a pending report stays untouched for a
    // later launch. An empty hook counts as no debugger.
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
    // Lets this method work when it is called without startCrashReporter() having made the
    // reporter.
    if (!m_reporter)
        m_reporter = makeCrashReporter();
    QString error;
    const auto data = m_reporter->loadPendingCrashReportData(&error);
    if (!data) {
        consoleLog(QStringLiteral("Could not load crash report: ") + error);
        // A report that cannot be loaded is dropped, as is one that cannot be parsed below;
        // otherwise each launch would meet it again.
        m_reporter->purgePendingCrashReport();
        return;
    }
    const auto report = CrashReport::fromData(*data, &error);
    if (!report) {
        consoleLog(QStringLiteral("Could not parse crash report: ") + error);
        m_reporter->purgePendingCrashReport();
        return;
    }
    const QString reportText = report->text();
    // The text is already extracted, and purging before the alert means that quitting while the
    // box is open does not bring the report back.
    m_reporter->purgePendingCrashReport(); // never shown twice

    if (showCrashAlert)
        showCrashAlert();

    const QString path = AppFolders::crashFilePath();
    QSaveFile file(path);
    // The checks run in order and stop at the first failure. QSaveFile replaces the target only on
    // commit(), so a failed write leaves an earlier crash file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(reportText.toUtf8()) < 0 || !file.commit()) {
        consoleLog(QStringLiteral("Could not write crash report: ") + file.errorString());
        return;
    }

    // Without a stored user there is no key to upload under; the report then remains only in the
    // local file.
    const QString userId = StoredCredentials::userId().value_or(QString());
    if (userId.isEmpty())
        return;
    // Version "1.0.0" becomes "_1.0.0"; an empty version adds no stray underscore to the key.
    const QString version = QCoreApplication::applicationVersion();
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
    // The file is removed only once the upload has succeeded; after a failure it stays on disk.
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
    const QString keyId = text(credentials, QStringLiteral("AccessKeyId"));
    const QString secret = text(credentials, QStringLiteral("AccessKeySecret"));
    const QString endpoint = text(credentials, QStringLiteral("EndPoint"));
    const QString token = text(credentials, QStringLiteral("SecurityToken"));
    // All four values are required. This return and the one for a missing bucket call neither done
    // nor uploadFinished.
    if (keyId.isEmpty() || secret.isEmpty() || endpoint.isEmpty() || token.isEmpty())
        return;
    const QString bucket = text(credentials, QStringLiteral("BucketName"));
    if (bucket.isEmpty()) {
        consoleLog(QStringLiteral("upload credentials without a bucket"));
        return;
    }

    // The client must outlive this call because the upload finishes later. It is a child of this
    // object and is listed in m_clients until its result arrives.
    auto *client = new OssClient(endpoint, {keyId, secret, token}, this);
    m_clients.push_back(client);
    client->putObject(
        {bucket, objectKey, filePath}, [this, client, objectKey, done](const OssPutResult &result) {
            // The client is still running its own callback here, hence deleteLater() instead of
            // delete. done runs before the signal, so a listener to uploadFinished finds a
            // successfully sent push log already removed.
            std::erase(m_clients, client);
            client->deleteLater();
            done(result.ok, result.errorDescription);
            Q_EMIT uploadFinished(objectKey, result.ok);
        });
}
