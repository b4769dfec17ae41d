#pragma once

#include <QString>
#include <functional>

class ChatTextView;
class QObject;
class QWidget;
class ScreenShotDelegate;
class ScreenShotToolView;

namespace ChatScreenshot {

// A screenshot for a chat's input: the capture is saved as a PNG and handed
// to done with its width-to-height ratio (the input keeps its own copy);
// nothing when cancelled or once caller is gone. hideWindows: the program's
// windows leave the screen while it is taken.
void capture(QObject *caller, bool hideWindows,
    std::function<void(const QString &file, double wHRatio)> done);

// The input's screenshots taken for caller, the program's windows hidden
// unless the teacher keeps them on the screen.
void provideTo(ChatTextView *input, QObject *caller);
// A screenshot put into the input's text (nothing once the input is gone).
void captureInto(ChatTextView *input, QObject *caller, bool hideWindows);

// The pop-up over the input bar's screenshot (isScreenShot) or file button,
// made hidden in owner, 120 x 60.
ScreenShotToolView *makeToolPopup(QWidget *owner, ScreenShotDelegate *delegate, bool isScreenShot);

} // namespace ChatScreenshot
