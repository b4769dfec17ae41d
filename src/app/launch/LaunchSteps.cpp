/*
 * Holds the separate steps of the program's start, each a thin call into the service that does the
 * work. The two reporting steps share one LaunchReports object; the others keep no state here.
 */
#include "app/launch/LaunchSteps.h"

#include "api/HttpHandler.h"
#include "app/services/ClassroomLayoutConfig.h"
#include "app/services/LaunchReports.h"
#include "app/services/UpdateManager.h"
#include "app/shell/AppShell.h"
#include "core/Log.h"
#include "core/Preferences.h"
#include "platform/im/V2TIMManager.h"

#include <QApplication>

namespace {
// Lives as long as the application, so that uploads run to their end.
LaunchReports &launchReports()
{
    // Made on the first call, which must come after the QApplication exists, or qApp would be null
    // and the object would have no parent.
    static LaunchReports *reports = new LaunchReports(qApp);
    return *reports;
}
} // namespace

namespace LaunchSteps {

void uploadLastPushLog()
{
    launchReports().uploadLastPushLog();
}

void startUpdateCheck()
{
    // The check runs only when the reply arrives, in the callback, not before this function
    // returns.
    HttpRequest::fetchVersionFile(
        [](const QVariant &reply) { UpdateManager::shared().checkVersion(reply); });
}

void startCrashReporter()
{
    launchReports().startCrashReporter();
}

void forceLightAppearance()
{
    AppShell::forceLightAppearance();
}

void initialiseInstantMessaging()
{
    consoleLog(QStringLiteral("初始化im"));
    // The program's IM application id, log level 3.
    if (V2TIMManager::sharedInstance().initSDK(2735962054, 3))
        consoleLog(QStringLiteral("初始化im成功"));
}

void pointMediaKitLogs()
{
}

void turnOffLayoutDebugging()
{
    Preferences::shared().setValueWithoutSync(
        false, PrefKeys::NSConstraintBasedLayoutVisualizeMutuallyExclusiveConstraints);
}

void fetchClassroomLayout()
{
    ClassroomLayoutConfig::fetchClassroomLayoutConfig();
    consoleLog(QStringLiteral("获取课堂布局尺寸"));
}

} // namespace LaunchSteps
