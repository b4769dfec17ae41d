#include "core/Log.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Paneglow"));
    // A status-bar helper: it lives without a window until told to exit.
    QApplication::setQuitOnLastWindowClosed(false);
    consoleLog(QStringLiteral("Paneglow started"));
    return app.exec();
}
