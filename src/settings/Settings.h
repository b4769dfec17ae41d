#pragma once

// Hands the shell what the settings subsystem provides: the profile tab
// ("barMine") and the classroom layout window.
namespace Settings {
void install();
} // namespace Settings
