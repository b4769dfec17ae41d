#include "app/shell/AppInfo.h"
#include "app/shell/AppShell.h"
#include "launch/AppDelegate.h"
#include "launch/ShellContents.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char *argv[])
{
    // The web views' engine shares its GL contexts; this must precede the
    // application object.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(AppInfo::name);
    QApplication::setApplicationVersion(AppInfo::version());
    QApplication::setWindowIcon(AppInfo::icon());
    AppShell::loadQtTranslations();
    // Closing the main window ends the run through its controller, not by
    // the last window closing (the guard may keep it open).
    QApplication::setQuitOnLastWindowClosed(false);

    registerShellContents();
    AppDelegate delegate;
    QTimer::singleShot(0, &delegate, &AppDelegate::applicationDidFinishLaunching);
    return app.exec();
}
