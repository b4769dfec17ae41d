/*
 * Starts the Qt application, names it, shows a 1022 by 670 window with a centred label and runs
 * the event loop until it quits.
 */
#include "AppInfo.h"
#include "Log.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(AppInfo::name);
    QApplication::setApplicationVersion(AppInfo::version());

    QLabel window(QStringLiteral("TaliroTeacher"));
    window.setAlignment(Qt::AlignCenter);
    window.resize(1022, 670);
    window.show();
    consoleLog(QStringLiteral("TaliroTeacher started"));
    return app.exec();
}
