#include "app/helpers/RoundPicture.h"

#include <QPainter>
#include <QPainterPath>
#include <type_traits>

namespace {

template<typename Picture> QPixmap round(const Picture &picture, int side)
{
    QPixmap out(side, side);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addEllipse(0, 0, side, side);
    p.setClipPath(path);
    if constexpr (std::is_same_v<Picture, QImage>)
        p.drawImage(QRect(0, 0, side, side), picture);
    else
        p.drawPixmap(QRect(0, 0, side, side), picture);
    return out;
}

} // namespace

QPixmap roundPicture(const QPixmap &picture, int side)
{
    return round(picture, side);
}

QPixmap roundPicture(const QImage &picture, int side)
{
    return round(picture, side);
}
