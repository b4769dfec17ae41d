#include "core/Log.h"
#include "helper/AppDelegate.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Paneglow"));
    // A status-bar helper: it lives without a window until told to exit.
    QApplication::setQuitOnLastWindowClosed(false);
    AppDelegate delegate;
    if (!delegate.applicationDidFinishLaunching(QApplication::arguments()))
        return 2;
    consoleLog(QStringLiteral("Paneglow started"));
    const int code = app.exec();
    consoleLog(QStringLiteral("screenShare applicationWillTerminate....."));
    return code;
}
