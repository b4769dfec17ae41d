#pragma once

// Whether the display composites the program's windows, so that a window's
// transparent pixels show what lies behind it. Without it the X server shows
// a see-through window's transparent pixels as black (or, under some window
// managers, not at all).
//
// Main thread.
class DisplayCompositor
{
public:
    // On X11: a compositing manager owns the selection "_NET_WM_CM_S<n>" of
    // one of the display's screens. Wayland always composites. Other
    // platforms (the offscreen one of tests and captures) draw every window
    // into an image of its own, where transparency holds.
    static bool isRunning();
};
