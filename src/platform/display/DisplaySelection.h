#pragma once

class QByteArray;

// The manager selections of an X display: a compositing or window manager
// claims the selection "<prefix><n>" of the screen it manages (ICCCM).
//
// Main thread.
class DisplaySelection
{
public:
    // Whether the program runs on X11 (through xcb).
    static bool onX11();
    // On X11: whether some client owns "<prefix><n>" for one of the
    // display's screens. False elsewhere.
    static bool ownedOnAnyScreen(const QByteArray &prefix);
};
