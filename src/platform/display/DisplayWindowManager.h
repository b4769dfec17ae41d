#pragma once

// Whether a window manager runs on the display: only then is a window
// minimised, kept above the others or given a frame when asked. On a bare X
// server a minimised window stays where it is, over or under whatever else
// shows.
//
// Main thread.
class DisplayWindowManager
{
public:
    // On X11: a window manager owns the selection "WM_S<n>" of one of the
    // display's screens. Other platforms always manage their windows.
    static bool isRunning();
};
