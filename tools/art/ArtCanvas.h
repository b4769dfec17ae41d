#pragma once

// The canvas the icon programs share: a square picture of `points` points,
// drawn at twice that size for sharp edges on dense screens, on a 30 x 30
// grid whatever its size, saved as folder/name.png.

#include <QImage>
#include <QPainter>
#include <QString>
#include <functional>

inline bool saveDrawing(const QString &folder, const QString &name, int points,
    const std::function<void(QPainter &)> &draw)
{
    constexpr int kScale = 2;
    QImage image(points * kScale, points * kScale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(kScale);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(points / 30.0, points / 30.0);
    draw(p);
    p.end();
    return image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"), "PNG");
}

// A picture of width x height points, drawn in points (no grid).
inline bool saveRect(const QString &folder, const QString &name, QSizeF points,
    const std::function<void(QPainter &)> &draw)
{
    constexpr int kScale = 2;
    QImage image(int(points.width() * kScale), int(points.height() * kScale),
        QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(kScale);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    draw(p);
    p.end();
    return image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"), "PNG");
}
