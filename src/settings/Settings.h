#pragma once

#include "api/ClassroomLayoutTypes.h"

// Hands the shell what the settings subsystem provides: the profile tab
// ("barMine"), the classroom layout window and the device-check window, and
// the signed-in teacher's classroom layout, read at each sign-in and
// forgotten at the sign-out.
namespace Settings {
void install();
// Forgets the last teacher's layout and reads the signed-in one's.
void loadClassroomLayout();
// The teacher's saved logo, read back from the service. An open classroom
// keeps the room's: its tiles follow what the class has, and the next
// classroom takes its own at the entry.
void takeSavedLogo(LogoLocation logo);
} // namespace Settings
