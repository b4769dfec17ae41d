#include "launch/LaunchSteps.h"

#include "api/HttpHandler.h"
#include "launchservices/ClassroomLayoutConfig.h"
#include "launchservices/LaunchReports.h"
#include "launchservices/UpdateManager.h"
#include "app/shell/AppShell.h"
#include "core/AppFolders.h"
#include "core/Log.h"
#include "core/Preferences.h"
#include "platform/im/V2TIMManager.h"

#include <QApplication>

namespace {
// Lives as long as the application, so that uploads run to their end.
LaunchReports &launchReports()
{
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
    // The media engine (GStreamer) writes its warnings and errors there,
    // unless the environment already says otherwise.
    const QString folder = AppFolders::logFolderPath(QStringLiteral("KVX_TXLog_T"));
    if (qEnvironmentVariableIsEmpty("GST_DEBUG_FILE"))
        qputenv("GST_DEBUG_FILE", (folder + QStringLiteral("gstreamer.log")).toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("GST_DEBUG"))
        qputenv("GST_DEBUG", "2");
    qputenv("GST_DEBUG_NO_COLOR", "1");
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
