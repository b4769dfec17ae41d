#pragma once

// The module that holds every subsystem above the shell (the classroom,
// documents, media, web pages, chats). The program loads it by file name
// once the login window shows and calls its entry point by name, on the main
// thread; the entry point makes the subsystems' install() calls.
namespace SubsystemsModule {
// Beside the program.
inline constexpr char fileName[] = "libTaliroSubsystems.so";
inline constexpr char entryPoint[] = "taliroRegisterSubsystems";
using Entry = void (*)();
} // namespace SubsystemsModule

extern "C" void taliroRegisterSubsystems();
