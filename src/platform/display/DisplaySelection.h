#pragma once

class QByteArray;

// The manager selections of an X display: a compositing or window manager
// claims the selection "<prefix><n>" of the screen it manages (ICCCM).
//
// Main thread.
class DisplaySelection
{
public:
    // On X11: whether some client owns "<prefix><n>" for one of the
    // display's screens. Other platforms manage and composite their windows
    // themselves (true); without an application, false.
    static bool managed(const QByteArray &prefix);
};
