/*
 * Converts a window's frame to and from percentages of the board's width. Vertical figures are
 * divided by the width as well, so a window keeps its proportions on a board of another shape.
 * Unusable input gives nullopt or a fallback.
 */
#include "media/WindowPercent.h"

#include <algorithm>
#include <cmath>

namespace WindowPercent {

std::optional<double> received(bool has, double value)
{
    if (!has || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<PercentFrame> fromFrame(const QRectF &frame, const QPointF &origin, double W)
{
    // The negated test also refuses a NaN width, which W <= 0 would let through.
    if (!(W > 0) || !std::isfinite(W))
        return std::nullopt;
    const PercentFrame p {(frame.x() - origin.x()) / W * 100, (frame.y() - origin.y()) / W * 100,
        frame.width() / W * 100, frame.height() / W * 100};
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.w) || !std::isfinite(p.h))
        return std::nullopt;
    return p;
}

std::optional<QRectF> toFrame(double x, double y, double w, double h, const QPointF &origin,
    const QRectF &board, const QSizeF &currentSize, const QSizeF &minimumSize)
{
    const double W = board.width();
    if (!(W > 0) || !std::isfinite(W))
        return std::nullopt;
    const double U = W / 100;
    const auto position = [](double p) {
        return std::isfinite(p) ? std::clamp(p, kMinPosition, kMaxPosition) : 0.0;
    };
    QSizeF size = currentSize;
    if (std::isfinite(w) && std::isfinite(h) && w > 0 && h > 0) {
        const auto bounded = [](double v, double lo, double hi) {
            // If the minimum exceeds the board, the minimum wins: v 150 with lo 180 and hi 100
            // gives 180. std::clamp would be undefined with lo above hi.
            return std::min(std::max(v, lo), std::max(lo, hi));
        };
        size = QSizeF(bounded(w * U, minimumSize.width(), board.width()),
            bounded(h * U, minimumSize.height(), board.height()));
    }
    return QRectF(
        origin.x() + position(x) * U, origin.y() + position(y) * U, size.width(), size.height());
}

} // namespace WindowPercent
