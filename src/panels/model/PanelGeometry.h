#pragma once

#include "core/CornerType.h"
#include "media/model/BaseWindowViewType.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <optional>

// The floating windows' and the classroom window's geometry, in points with
// y growing downwards.
namespace PanelGeometry {

// A window moved by delta within the board: 20 points stay visible on the
// left, half the width on the right, the top never above the board and half
// the height above its bottom. Unlimited without a board.
QPointF dragLimitedOrigin(
    const QRectF &frame, const QPointF &delta, const std::optional<QRectF> &fullArea);

// A drag on a window grabbed at a corner (none: moved). Sizes never go below
// minSize; the origin moves by the full delta even then.
QRectF cornerDragged(const QRectF &frame, CornerType corner, const QPointF &delta,
    const QSizeF &minSize, const std::optional<QRectF> &fullArea);

// A window's smallest size by kind on a board of that width (absent: 400 x 200).
QSizeF minimumSize(BaseWindowViewType kind, const std::optional<QRectF> &fullArea);

// A released window's position in percent of the board's width; the timer
// window is measured from the board's origin in the classroom view.
QPointF movedPercent(const QRectF &frame, double boardWidth);
QPointF timerMovedPercent(const QRectF &frame, double cap, double topS, double boardWidth);

// The classroom window's first content rectangle: the visible screen inset
// by 50 at the sides and 120 at the top and bottom.
QRectF liveRoomContentRect(const std::optional<QRectF> &visibleFrame);

// The classroom window's size limits: as high as the visible screen, at
// least screen width x 160 / 1280 wide.
struct WindowLimits
{
    QSizeF minimum;
    QSizeF maximum;
};
WindowLimits liveRoomWindowLimits(
    const std::optional<double> &screenWidth, const std::optional<QSizeF> &visibleSize);

// The board inside a classroom view of that size.
QRectF boardArea(const QSizeF &root, double leftCapSpace, double topSpace);
// The room the tool bar takes at the board's trailing edge when extended,
// with its tab: 44 + 12 wide, centred on the board, one point past its edge.
QRectF toolBarArea(const QRectF &board, double barHeight);

} // namespace PanelGeometry
