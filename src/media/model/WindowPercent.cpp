/*
 * Converts window frames to and from percentages of the board's width, and cleans incoming
 * messages before use. Both axes share one unit, so a window keeps its proportions on boards of
 * another shape: on a 1280-wide board, 640 × 360 at (128, 64) from the origin becomes x 10, y 5, w
 * 50, h 28.125.
 */
#include "media/model/WindowPercent.h"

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
    // Negated so that NaN, which fails every comparison, is refused too.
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
    // NaN would pass through std::clamp, so non-finite positions become 0, the origin.
    const auto position = [](double p) {
        return std::isfinite(p) ? std::clamp(p, kMinPosition, kMaxPosition) : 0.0;
    };
    QSizeF size = currentSize;
    if (std::isfinite(w) && std::isfinite(h) && w > 0 && h > 0) {
        // The minimum wins over a smaller board: a 600 minimum on a 500-wide board gives 600.
        // std::clamp is undefined when its bounds cross.
        const auto bounded = [](double v, double lo, double hi) {
            return std::min(std::max(v, lo), std::max(lo, hi));
        };
        size = QSizeF(bounded(w * U, minimumSize.width(), board.width()),
            bounded(h * U, minimumSize.height(), board.height()));
    }
    return QRectF(
        origin.x() + position(x) * U, origin.y() + position(y) * U, size.width(), size.height());
}

ProtoMsg::WindowControl received(const ProtoMsg::WindowControl &message)
{
    ProtoMsg::WindowControl m = message;
    if (m.has_x() && !std::isfinite(m.x()))
        m.clear_x();
    if (m.has_y() && !std::isfinite(m.y()))
        m.clear_y();
    if (m.has_w() && !std::isfinite(m.w()))
        m.clear_w();
    if (m.has_h() && !std::isfinite(m.h()))
        m.clear_h();
    if (m.has_z() && !std::isfinite(m.z()))
        m.clear_z();
    // Runs after the clearing above, so only finite values get clamped.
    if (m.has_x())
        m.set_x(float(std::clamp(double(m.x()), kMinPosition, kMaxPosition)));
    if (m.has_y())
        m.set_y(float(std::clamp(double(m.y()), kMinPosition, kMaxPosition)));
    return m;
}

} // namespace WindowPercent
