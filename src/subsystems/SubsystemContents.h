#pragma once

// Lets every subsystem above the shell hand the shell and the layers below it
// what it provides (factories, hooks), one install() per subsystem, and wires
// the subsystems to each other. Runs once on the main thread, when their
// module has loaded (the module's entry point calls it), before the main
// content is first built; the only caller of those install()s.
void registerSubsystemContents();
