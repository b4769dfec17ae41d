/*
 * Arithmetic on rectangles and points, with no state kept between calls.
 */
#include "screenshot/model/SnipUtil.h"

QRectF SnipUtil::uniformRect(const QRectF &rect)
{
    qreal x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    // A rect with x 50 and width -20 becomes x 30, width 20: the same span, measured from its left
    // edge.
    if (w < 0) {
        x += w;
        w = -w;
    }
    if (h < 0) {
        y += h;
        h = -h;
    }
    return QRectF(x, y, w, h);
}

QRectF SnipUtil::rectToZero(const QRectF &rect)
{
    return QRectF(QPointF(0, 0), rect.size());
}

bool SnipUtil::isPoint(const QPointF &point, const QRectF &rect)
{
    return point.x() >= rect.x() && point.x() < rect.x() + rect.width() && point.y() >= rect.y()
        && point.y() < rect.y() + rect.height();
}

qreal SnipUtil::pointDistance(const QPointF &a, const QPointF &b)
{
    const qreal dx = a.x() - b.x();
    const qreal dy = a.y() - b.y();
    return dx * dx + dy * dy;
}
