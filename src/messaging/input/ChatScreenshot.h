#pragma once

#include <QString>
#include <functional>

class QObject;

namespace ChatScreenshot {

// A screenshot for a chat's input: the capture is saved as a PNG and handed
// to done with its width-to-height ratio (the input keeps its own copy);
// nothing when cancelled or once caller is gone. hideWindows: the program's
// windows leave the screen while it is taken.
void capture(QObject *caller, bool hideWindows,
    std::function<void(const QString &file, double wHRatio)> done);

} // namespace ChatScreenshot
