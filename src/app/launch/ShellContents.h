#pragma once

// Registers with the shell what the other subsystems build: the login
// content, the tab pages, the auxiliary windows and the avatar address,
// and gives the request layer its reader of the classroom's channel.
// Runs once, before the main window is first built.
void registerShellContents();
