#include "LaunchSteps.h"

#include "AppShell.h"
#include "Log.h"
#include "Preferences.h"

namespace LaunchSteps {

void uploadLastPushLog()
{
}

void startUpdateCheck()
{
}

void startCrashReporter()
{
}

void forceLightAppearance()
{
    AppShell::forceLightAppearance();
}

void initialiseInstantMessaging()
{
    consoleLog(QStringLiteral("初始化im"));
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
    consoleLog(QStringLiteral("获取课堂布局尺寸"));
}

} // namespace LaunchSteps
