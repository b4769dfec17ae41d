/*
 * Keeps at most one pending crash report in a folder and ties it to the signal handler that writes
 * it. Enabling creates the folder and passes the report path and the program's identity to
 * CrashSignalHandler. If that process crashes, a later launch finds the file at the same path, so
 * both launches must use the same directory. The class keeps no state but the directory, and each
 * query looks at the disk anew.
 */
#include "platform/crashreporter/CrashReporter.h"

#include "platform/crashreporter/CrashSignalHandler.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QSysInfo>

QString CrashReporter::defaultDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/TaliroTeacher/crashes");
}

CrashReporter::CrashReporter(const QString &directory)
    : m_directory(directory)
{
}

QString CrashReporter::pendingReportPath() const
{
    return m_directory + QStringLiteral("/pending.crash");
}

bool CrashReporter::hasPendingCrashReport() const
{
    return QFile::exists(pendingReportPath());
}

std::optional<QByteArray> CrashReporter::loadPendingCrashReportData(QString *error) const
{
    QFile f(pendingReportPath());
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return std::nullopt;
    }
    return f.readAll();
}

// The temporary file is what a handler leaves when it dies before its rename; whether its removal
// works does not affect the result. Having nothing pending counts as success.
bool CrashReporter::purgePendingCrashReport()
{
    QFile::remove(pendingReportPath() + QStringLiteral(".tmp"));
    return !QFile::exists(pendingReportPath()) || QFile::remove(pendingReportPath());
}

// The folder must exist before a crash, since the handler only opens files. Application name and
// version are read now, so set them before this call.
bool CrashReporter::enableCrashReporter(QString *error)
{
    if (!QDir().mkpath(m_directory)) {
        if (error)
            *error = QStringLiteral("cannot create ") + m_directory;
        return false;
    }
    CrashSignalHandler::Identity identity;
    identity.process = QCoreApplication::applicationName().toUtf8();
    identity.version = QCoreApplication::applicationVersion().toUtf8();
    identity.system = (QSysInfo::prettyProductName() + QStringLiteral(" (")
        + QSysInfo::kernelVersion() + QLatin1Char(')'))
                          .toUtf8();
    return CrashSignalHandler::install(QFile::encodeName(pendingReportPath()), identity, error);
}
