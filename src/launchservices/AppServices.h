#pragma once

// Hands the rest of the program what the launch-time services provide: the
// login's view of the update check. The program calls it once at start-up,
// before the login is shown.
namespace AppServices {
void install();
} // namespace AppServices
