#include "app/shell/AppInfo.h"
#include "app/shell/AppShell.h"
#include "launch/AppDelegate.h"
#include "launch/ShellContents.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char *argv[])
{
    // No Qt::AA_ShareOpenGLContexts: the application would make the web
    // views' shared OpenGL context before the first window, loading the
    // OpenGL driver (without a GPU, a software renderer: half a second). The
    // subsystems' loader makes it off the main thread once the login window
    // shows, before the web engine loads.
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
