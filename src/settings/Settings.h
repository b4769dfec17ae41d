#pragma once

// Hands the shell what the settings subsystem provides: the profile tab
// ("barMine"), the classroom layout window and the device-check window.
namespace Settings {
void install();
} // namespace Settings
