#pragma once

#include <QPointF>
#include <QRectF>

// Small rectangle and point routines the capture code shares. Coordinates
// are Qt's: global desktop points, origin at the primary screen's top-left
// corner, y downward.
class SnipUtil
{
public:
    // The same area with non-negative width and height.
    static QRectF uniformRect(const QRectF &rect);
    // The same size at origin (0, 0).
    static QRectF rectToZero(const QRectF &rect);
    // Half-open test: the left and top edges are inside, the right and
    // bottom edges outside.
    static bool isPoint(const QPointF &point, const QRectF &rect);
    // The squared distance; callers compare it with squared thresholds.
    static qreal pointDistance(const QPointF &a, const QPointF &b);

private:
    SnipUtil() = delete;
};
