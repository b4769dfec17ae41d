#pragma once

#include "signalling/proto/WindowControlRoot.pb.h"

#include <QPointF>
#include <QRectF>
#include <optional>

// A floating window's frame as it travels in window-control messages:
// percentages of the board's width, vertical values included, measured from
// the board's origin in the view that holds the window.
struct PercentFrame
{
    double x = 0, y = 0, w = 0, h = 0;
};

namespace WindowPercent {

inline constexpr double kMinPosition = -100;
inline constexpr double kMaxPosition = 200;

// A received value: absent when not sent or not a finite number.
std::optional<double> received(bool has, double value);

// The percentages of a frame; none for a board 0 wide or less or a frame
// that is not finite, so nothing unusable goes on the wire.
std::optional<PercentFrame> fromFrame(
    const QRectF &frame, const QPointF &origin, double boardWidth);

// The frame for received percentages: the position clamped to −100…200 %,
// the size (when w and h are both above 0) clamped between the kind's
// minimum and the board, otherwise the current size. None for a board 0 wide
// or less.
std::optional<QRectF> toFrame(double x, double y, double w, double h, const QPointF &origin,
    const QRectF &board, const QSizeF &currentSize, const QSizeF &minimumSize);

// A received message as the windows may use it: x, y, w, h or z that are
// not finite numbers count as absent; x and y are clamped to −100…200 %.
ProtoMsg::WindowControl received(const ProtoMsg::WindowControl &message);

} // namespace WindowPercent
