/*
 * Builds the GStreamer description for sharing part of a screen. The display id picks the screen,
 * its geometry times the pixel ratio gives the area to grab, and the region becomes margins on a
 * named crop element.
 */
#include "platform/rtc/RtcScreenCapture.h"

#include <QGuiApplication>
#include <QHash>
#include <QScreen>
#include <algorithm>

namespace RtcScreenCapture {

quint32 displayIdOf(const QScreen *screen)
{
    // The hash seed is fixed at 0 because Qt's default seed differs between processes.
    if (!screen)
        return 0;
    // Never 0, which stands for the main screen.
    const quint32 id = quint32(qHash(screen->name(), 0));
    return id == 0 ? 1 : id;
}

QScreen *screenOfDisplayId(quint32 displayId)
{
    for (QScreen *screen : QGuiApplication::screens())
        if (displayIdOf(screen) == displayId)
            return screen;
    return QGuiApplication::primaryScreen();
}

Crop cropFor(const QSize &screenPixels, const QRect &region)
{
    const QRect whole(QPoint(0, 0), screenPixels);
    const QRect r = region.intersected(whole);
    // A region wholly off the screen ends here too and crops nothing.
    if (r.isEmpty())
        return {};
    // For 1920 × 1080 and a region of 800 × 600 at (100, 50): left 100, top 50, right 1919 - 899 =
    // 1020, bottom 1079 - 649 = 430.
    return {r.left(), r.top(), whole.right() - r.right(), whole.bottom() - r.bottom()};
}

QString sourceDescription(const RtcScreenArea &area)
{
    QScreen *screen = screenOfDisplayId(area.displayId);
    const qreal ratio = screen ? screen->devicePixelRatio() : 1.0;
    const QRect geometry = screen ? screen->geometry() : QRect(0, 0, 1280, 720);
    const QRect pixels(geometry.topLeft() * ratio, geometry.size() * ratio);
    const Crop c = cropFor(pixels.size(), area.region);
    // A configured source is scaled to the screen's pixel size, so the same margins fit it.
    QString source = qEnvironmentVariable("TALIRO_MEDIA_SCREEN_SOURCE");
    if (source.isEmpty())
        source = QStringLiteral("ximagesrc use-damage=false show-pointer=true startx=%1 starty=%2 "
                                "endx=%3 endy=%4 ! video/x-raw,framerate=10/1")
                     .arg(pixels.left())
                     .arg(pixels.top())
                     .arg(pixels.right())
                     .arg(pixels.bottom());
    else
        source += QStringLiteral(" ! videoscale ! video/x-raw,width=%1,height=%2")
                      .arg(pixels.width())
                      .arg(pixels.height());
    return source
        + QStringLiteral(" ! videoconvert ! videocrop name=%1 left=%2 top=%3 right=%4 bottom=%5")
              .arg(QString::fromLatin1(kCropElement))
              .arg(c.left)
              .arg(c.top)
              .arg(c.right)
              .arg(c.bottom);
}

} // namespace RtcScreenCapture
