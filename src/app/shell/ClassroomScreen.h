#pragma once

#include <QString>

class QRect;
class QScreen;
class QWidget;

// The screen of the classroom: every measure the classroom takes (its
// window's first frame and size limits, the board's margins, the tile width,
// the windows it places) comes from the screen its window is on, or, before
// the window exists, the one it will open on.
//
// Main thread.
namespace ClassroomScreen {

// Where the classroom window's frame is kept, so it reopens where the
// teacher left it.
inline const QString kFrameKey = QStringLiteral("LiveRoom");

// The screen holding the middle of `frame`, else the one it overlaps most;
// null when it lies on none.
QScreen *holding(const QRect &frame);

// The screen the next classroom window opens on: where the teacher left the
// last one while that place is still on a screen, else the screen of the
// window the teacher works in (`from`'s, or the active window's), else the
// primary screen. Null only without any screen.
QScreen *forNewWindow(const QWidget *from = nullptr);

// The screen the board's margins in Global were last measured for (null
// before any), noted by whoever measures them.
QScreen *boardScreen();
void setBoardScreen(QScreen *screen);

// The screen of a widget's window: the one its frame lies on, else the one
// the platform shows it on, else the primary one.
QScreen *of(const QWidget *widget);

} // namespace ClassroomScreen
