/*
 * Replaces the screen grab and the window list with fixed answers, so a test can work out from a
 * pixel's colour which point it shows.
 */
#pragma once

#include "screenshot/SnipSources.h"

#include <QColor>
#include <QScreen>

// A still whose pixel at point (x, y) is RGB(x % 256, y % 256, 128), at
// the given pixel ratio.
inline QImage patternStill(const QSize &points, qreal dpr)
{
    QImage image(points * dpr, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qRgb(int(x / dpr) % 256, int(y / dpr) % 256, 128);
    }
    // Makes the image count as `points` in size again: at ratio 2, pixels 6 and 7 of a row both
    // carry red 3.
    image.setDevicePixelRatio(dpr);
    return image;
}

class FakeStillSource : public SnipStillSource
{
public:
    explicit FakeStillSource(qreal dpr = 1, bool fails = false)
        : m_dpr(dpr)
        , m_fails(fails)
    {
    }
    QImage screenShot(QScreen *screen) override
    {
        if (m_fails)
            return {};
        // Only the screen's size is used, so the pattern starts at its own top left corner
        // wherever it lies.
        return patternStill(screen->geometry().size(), m_dpr);
    }

private:
    qreal m_dpr;
    bool m_fails;
};

class FakeWindowListSource : public SnipWindowListSource
{
public:
    explicit FakeWindowListSource(QList<SnipWindowInfo> windows)
        : m_windows(std::move(windows))
    {
    }
    QList<SnipWindowInfo> windowList() override { return m_windows; }

private:
    QList<SnipWindowInfo> m_windows;
};
