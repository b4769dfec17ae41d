#pragma once

#include <QRect>
#include <QSize>
#include <QString>

class QScreen;

// One area of one screen, as a share captures it.
struct RtcScreenArea
{
    quint32 displayId = 0; // RtcScreenCapture::displayIdOf; 0: the main screen
    QRect region; // pixels, relative to that screen's top-left
};

// The screen as a video source, the same for both kits: the X display's
// part that is the screen, cropped to the region; the crop changes while the
// capture runs (the picture is scaled into the encoding).
//
// Main thread (it reads the screens).
namespace RtcScreenCapture {
// A display id that names the same screen in every program of the desktop.
quint32 displayIdOf(const QScreen *screen);
// The screen of a display id; the main screen when none has it.
QScreen *screenOfDisplayId(quint32 displayId);

struct Crop
{
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const Crop &) const = default;
};
// What is cut from a screen of that pixel size to leave the region (clamped
// into the screen; an empty region keeps the whole screen).
Crop cropFor(const QSize &screenPixels, const QRect &region);

// The name of the crop element in the description.
inline constexpr const char *kCropElement = "screencrop";
// A GStreamer source: the screen's pixels (x11 ximagesrc, or the source given
// in TALIRO_MEDIA_SCREEN_SOURCE, a test picture where there is no display),
// cropped to the area.
QString sourceDescription(const RtcScreenArea &area);
} // namespace RtcScreenCapture
