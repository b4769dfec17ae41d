#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Crash reporting for this process: a fatal signal leaves a pending report in
// a folder of ours, which the next launch loads, shows and purges.
//
// Main thread.
class CrashReporter
{
public:
    // $XDG_DATA_HOME/TaliroTeacher/crashes
    static QString defaultDirectory();

    explicit CrashReporter(const QString &directory = defaultDirectory());

    QString pendingReportPath() const;
    bool hasPendingCrashReport() const;
    // The pending report as the handler wrote it; none (with a reason) when it
    // cannot be read.
    std::optional<QByteArray> loadPendingCrashReportData(QString *error = nullptr) const;
    bool purgePendingCrashReport();

    // Installs the fatal-signal handler for this process. The report names
    // the application and version of QCoreApplication.
    bool enableCrashReporter(QString *error = nullptr);

private:
    QString m_directory;
};
