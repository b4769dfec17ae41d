/*
 * Paints the picture through an antialiased circular clip, stretching it to the square.
 */
#include "app/helpers/RoundPicture.h"

#include <QPainter>
#include <QPainterPath>

QPixmap roundPicture(const QPixmap &picture, int side)
{
    QPixmap out(side, side);
    // A new pixmap's content is undefined, and the clip leaves the corners unpainted.
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addEllipse(0, 0, side, side);
    p.setClipPath(path);
    p.drawPixmap(QRect(0, 0, side, side), picture);
    return out;
}

QPixmap roundPicture(const QImage &picture, int side)
{
    return roundPicture(QPixmap::fromImage(picture), side);
}
