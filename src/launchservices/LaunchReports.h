#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>

class CrashReporter;
class OssClient;

// The records of the previous run that each launch uploads to object storage
// with the service's temporary credentials: the crash report (shown to the
// teacher first in a modal alert) and the newest push log (deleted once
// uploaded). Every failure is silent for the user: a console line at most.
//
// Each upload keeps its own storage client until its put has ended, so two
// uploads of one launch never cut each other off.
//
// Main thread.
class LaunchReports : public QObject
{
    Q_OBJECT
public:
    explicit LaunchReports(QObject *parent = nullptr);
    ~LaunchReports() override;

    // Under a debugger nothing runs and a pending report stays for later.
    // Otherwise a pending report is handled first (alert, crash.txt, upload),
    // then crash reporting is enabled for this run.
    void startCrashReporter();
    void handlePendingCrashReport();

    // Uploads the push log that AppFolders::findPushLogFile names.
    void uploadLastPushLog();

    // The credentials reply's object key for a crash report or a push log;
    // versionPart is "_" + version or empty.
    static QString crashReportKey(
        const QString &userId, const QString &versionPart, const QDateTime &time);
    static QString pushLogKey(const QString &userId, const QDateTime &time);

    int uploadsInFlight() const;

    // Replaceable for tests: the debugger check, the alert, the reporter.
    std::function<bool()> debuggerAttached;
    std::function<void()> showCrashAlert;
    std::function<std::unique_ptr<CrashReporter>()> makeCrashReporter;

Q_SIGNALS:
    // After each put, with whether it succeeded.
    void uploadFinished(const QString &objectKey, bool ok);

private:
    void uploadCrashReport(const QVariantMap &credentials, const QString &userId,
        const QString &versionPart, const QString &filePath);
    void uploadPushLogFile(
        const QVariantMap &credentials, const QString &userId, const QString &filePath);
    // Puts a file with the credentials; done runs when the put has ended
    // (not at all when the credentials are incomplete).
    void put(const QVariantMap &credentials, const QString &objectKey, const QString &filePath,
        std::function<void(bool ok, const QString &error)> done);

    std::unique_ptr<CrashReporter> m_reporter;
    std::vector<QPointer<OssClient>> m_clients; // each deletes itself after its put
};
