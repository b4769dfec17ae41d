#pragma once

#include <QByteArray>
#include <QString>

// The part of the crash reporter that runs inside a crashing process. It is
// set up once, ahead of time, so that the handler itself only calls
// async-signal-safe functions: it writes the report to "<path>.tmp" with
// write(2), renames it to <path> and hands the signal back to the previous
// handler (or the default action), so the process still dies as it would have.
namespace CrashSignalHandler {

struct Identity
{
    QByteArray process; // written into the report as they stand
    QByteArray version;
    QByteArray system;
};

// Installs the handler for SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP
// and SIGSYS on an alternate stack (so a stack overflow is reported too).
// A second call replaces the path and identity. Main thread, before crashes.
bool install(const QByteArray &pendingPath, const Identity &identity, QString *error);

} // namespace CrashSignalHandler
