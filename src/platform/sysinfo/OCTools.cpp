#include "platform/sysinfo/OCTools.h"

#include "core/Log.h"
#include "platform/sysinfo/ProcText.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>
#include <sys/sysinfo.h>

namespace {
void openControlCentrePanel(const QString &panel)
{
    // Fixed program and arguments: nothing from outside reaches the command.
    if (!QProcess::startDetached(QStringLiteral("gnome-control-center"), {panel}))
        consoleLog(QStringLiteral("cannot open the settings panel ") + panel);
}
} // namespace

bool OCTools::canRecord()
{
    // Stills and the window list come from the X server; on any other
    // platform a capture would show a black screen.
    const QCoreApplication *app = QCoreApplication::instance();
    return app && app->property("platformName").toString() == QLatin1String("xcb");
}

void OCTools::openSetting()
{
    openControlCentrePanel(QStringLiteral("privacy"));
}

void OCTools::openCamara()
{
    openControlCentrePanel(QStringLiteral("camera"));
}

void OCTools::openMicroPhone()
{
    openControlCentrePanel(QStringLiteral("microphone"));
}

qint64 OCTools::useMemoryForApp()
{
    const auto bytes
        = ProcText::kilobyteField(ProcText::readFile(QStringLiteral("/proc/self/status")), "VmRSS");
    return bytes ? *bytes / 1'048'576 : -1;
}

qint64 OCTools::totalMemoryForDevice()
{
    struct sysinfo info
    {
    };
    if (sysinfo(&info) != 0)
        return 0;
    return qint64((quint64(info.totalram) * info.mem_unit) >> 20);
}

bool OCTools::debugger_should_exit()
{
    const auto tracer
        = ProcText::tracerPid(ProcText::readFile(QStringLiteral("/proc/self/status")));
    return tracer && *tracer != 0;
}
