#pragma once

#include "screenshot/model/SnipGeometry.h"

#include <QImage>
#include <QList>
#include <memory>

class QScreen;

// The window list the hover pass walks: every window on screen, frontmost
// first, global bounds of its frame and its layer. Main thread.
class SnipWindowListSource
{
public:
    virtual ~SnipWindowListSource() = default;
    virtual QList<SnipWindowInfo> windowList() = 0;
};

// The still of one screen, in device pixels with the screen's pixel ratio
// set; a null image when the screen cannot be read. Main thread.
class SnipStillSource
{
public:
    virtual ~SnipStillSource() = default;
    virtual QImage screenShot(QScreen *screen) = 0;
};

// The X window list (stacking order of the window manager's clients, or the
// root's mapped children when no window manager runs); empty elsewhere.
std::unique_ptr<SnipWindowListSource> makeXcbWindowListSource();
// Stills read from the display server through QScreen::grabWindow.
std::unique_ptr<SnipStillSource> makeScreenStillSource();
