#pragma once

// Hands the shell what the program itself holds: the login and request
// layer, the launch-time services. Runs once, before the main window is first
// built. The subsystems above the shell install theirs when their module has
// loaded (registerSubsystemContents()).
void registerShellContents();
