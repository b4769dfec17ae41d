#pragma once

#include <QtGlobal>

// Process facts and the privacy panes of the desktop's settings.
//
// Any thread, except the open… operations (main thread).
class OCTools
{
public:
    // Screen capture works on the X11 platform only (where no permission is
    // asked); false elsewhere, so callers show the permission alert.
    static bool canRecord();

    // Open the desktop settings where screen capture, the camera or the
    // microphone are allowed (GNOME's control centre; nothing elsewhere).
    static void openSetting();
    static void openCamara();
    static void openMicroPhone();

    // Resident memory of this process in MiB; -1 when it cannot be read.
    static qint64 useMemoryForApp();
    // The machine's physical memory in MiB.
    static qint64 totalMemoryForDevice();

    // A debugger (any tracer) is attached to this process; false when that
    // cannot be read.
    static bool debugger_should_exit();

private:
    OCTools() = delete;
};
