#include "settings/Settings.h"

#include "app/shell/ShellFactories.h"
#include "app/shell/WindowRegistry.h"
#include "settings/devicecheck/SettingWindow.h"
#include "settings/layout/SystemSettingWindow.h"
#include "settings/profile/MineVC.h"

namespace Settings {

void install()
{
    ShellFactories::shared().registerPage(
        QStringLiteral("barMine"), []() -> QWidget * { return new MineVC; });
    WindowRegistry::shared().setWindowFactory(
        WindowKind::SystemSetting, &SystemChangeWindowController::makeWindow);
    WindowRegistry::shared().setWindowFactory(
        WindowKind::DeviceCheck, &SettingWindowController::makeWindow);
}

} // namespace Settings
