#include "whiteboard/LocalImgView.h"

#include <QPainter>

LocalImgView::LocalImgView()
    : CanvasItem(Kind::image)
{
}

void LocalImgView::paint(QPainter &painter, double scale) const
{
    const QRectF target(frame.topLeft() * scale, frame.size() * scale);
    if (target.isEmpty())
        return;
    if (image.isNull()) {
        painter.fillRect(target, QColor(0xee, 0xee, 0xee));
        painter.setPen(QColor(0xcc, 0xcc, 0xcc));
        painter.drawRect(target.adjusted(0.5, 0.5, -0.5, -0.5));
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Scaled to fit, centred, as the picture views show it.
    const QSizeF fitted = QSizeF(image.size()).scaled(target.size(), Qt::KeepAspectRatio);
    const QRectF placed(target.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
    painter.drawImage(placed, image);
    painter.restore();
}
