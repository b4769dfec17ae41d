#pragma once

// Lets every subsystem hand the shell and the layers below it what it
// provides (factories, hooks), one install() per subsystem. Runs once, before
// the main window is first built; the only caller of those install()s.
void registerShellContents();
