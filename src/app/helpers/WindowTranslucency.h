#pragma once

#include <QRegion>
#include <functional>

class QWidget;

// See-through windows only where the display can show them. A window with
// rounded or partly empty content asks before it is first shown: where the
// display composites, the window becomes see-through; where it does not (a
// plain X session), the window stays opaque and is cut to the shape of what
// it draws, so no black surround ever reaches the screen.
//
// Main thread.
class WindowTranslucency
{
public:
    // The display's own answer unless a test decided.
    static bool available();
    // Null gives the display's answer back.
    static void setProbeForTesting(std::function<bool()> probe);

    // Makes `window` see-through when available and returns true. Otherwise
    // the window stays opaque and takes the shape `shape` gives (its whole
    // rectangle when null) whenever it is shown or resized, or `reshape` is
    // called.
    static bool apply(QWidget *window, std::function<QRegion()> shape = {});
    // An opaque window takes its shape again (what it draws has changed).
    static void reshape(QWidget *window);
    // Whether `window` was made see-through by `apply`.
    static bool isTranslucent(const QWidget *window);

    // A rectangle with rounded corners, as a shape made of whole pixels.
    static QRegion roundedRegion(const QRect &rect, qreal radius);
};
