/*
 * Computes positions and sizes for the floating windows, the classroom window, its board and the
 * tool bar. The functions take plain rectangles and return new ones; minimumSize() also reads the
 * shared size manager. Optional arguments stand for a board or screen that may not be known yet,
 * and each such function has its own answer for that case. Window positions are reported in
 * percent of the board's width on both axes, so one scale factor serves x and y.
 */
#include "panels/model/PanelGeometry.h"

#include "core/WindowBounds.h"
#include "media/model/LiveRoomViewSizeManager.h"

#include <cmath>

namespace PanelGeometry {

QPointF dragLimitedOrigin(
    const QRectF &frame, const QPointF &delta, const std::optional<QRectF> &fullArea)
{
    const QRectF moved = frame.translated(delta);
    if (!fullArea)
        return moved.topLeft();
    // Just the board's size is passed on, so the frame has to be in coordinates that start at the
    // board's corner.
    return WindowBounds::keptOnBoard(moved, fullArea->size()).topLeft();
}

// Both axes must agree on growing or shrinking; a mixed drag returns the frame unchanged. With the
// left-up corner, a frame at (100, 100) sized 400 x 300 dragged by (-10, -20) becomes (90, 80)
// sized 410 x 320, and its right-bottom corner stays at (500, 400). The board limits a move with
// no corner, not a resize.
QRectF cornerDragged(const QRectF &frame, CornerType corner, const QPointF &delta,
    const QSizeF &minSize, const std::optional<QRectF> &fullArea)
{
    const double dx = delta.x();
    const double dy = delta.y();
    const double a = std::abs(dx);
    const double b = std::abs(dy);
    const double x = frame.x();
    const double y = frame.y();
    const auto sized = [&](double w, double h) {
        return QSizeF(w <= minSize.width() ? minSize.width() : w,
            h <= minSize.height() ? minSize.height() : h);
    };
    const QSizeF grown = sized(frame.width() + a, frame.height() + b);
    const QSizeF shrunk = sized(frame.width() - a, frame.height() - b);
    switch (corner) {
    case CornerType::rightDown:
        if (dx > 0 && dy > 0)
            return {QPointF(x, y), grown};
        if (dx <= 0 && dy <= 0)
            return {QPointF(x, y), shrunk};
        break;
    case CornerType::rightUp:
        if (dx > 0 && dy < 0)
            return {QPointF(x, y - b), grown};
        if (dx < 0 && dy > 0)
            return {QPointF(x, y + b), shrunk};
        break;
    case CornerType::leftUp:
        if (dx < 0 && dy < 0)
            return {QPointF(x - a, y - b), grown};
        if (dx > 0 && dy > 0)
            return {QPointF(x + a, y + b), shrunk};
        break;
    case CornerType::leftDown:
        if (dx < 0 && dy > 0)
            return {QPointF(x - a, y), grown};
        if (dx > 0 && dy < 0)
            return {QPointF(x + a, y), shrunk};
        break;
    case CornerType::none:
        return {dragLimitedOrigin(frame, delta, fullArea), frame.size()};
    }
    return frame;
}

QSizeF minimumSize(BaseWindowViewType kind, const std::optional<QRectF> &fullArea)
{
    if (!fullArea)
        return {400, 200};
    const auto &m = LiveRoomViewSizeManager::shared();
    // The web view's limits serve the general kind and any kind without a case below.
    const LimitWindowModel *limits = &m.webViewWindow;
    switch (kind) {
    case BaseWindowViewType::pdf_w:
        limits = &m.documentWindow;
        break;
    case BaseWindowViewType::ppt_w:
        limits = &m.pptWindow;
        break;
    case BaseWindowViewType::couseware_w:
        limits = &m.kvxcwWindow;
        break;
    case BaseWindowViewType::timer_w:
        limits = &m.cdtimerWindow;
        break;
    case BaseWindowViewType::icon_w:
        limits = &m.cameraWinow;
        break;
    case BaseWindowViewType::media_w:
        limits = &m.mediaWindow;
        break;
    case BaseWindowViewType::homework_w:
        limits = &m.homeworkWindow;
        break;
    case BaseWindowViewType::general:
        break;
    }
    // The limits are meant for a board 1280 wide and scale with the width alone: at 1920 the
    // factor is 1.5, so 200 x 100 becomes 300 x 150.
    const double f = fullArea->width() / 1280.0;
    return {limits->minW * f, limits->minH * f};
}

// The width must not be zero. On a board 1280 wide, (640, 360) gives (50, 28.125).
QPointF movedPercent(const QRectF &frame, double boardWidth)
{
    return {frame.x() / boardWidth * 100, frame.y() / boardWidth * 100};
}

// Subtracts the origin that boardArea() gives for the same spaces, including its 30-point strip.
// With cap 100, topS 20 and width 1280, a frame at (740, 410) gives (50, 28.125).
QPointF timerMovedPercent(const QRectF &frame, double cap, double topS, double boardWidth)
{
    return {(frame.x() - cap) / boardWidth * 100, (frame.y() - topS - 30) / boardWidth * 100};
}

QRectF liveRoomContentRect(const std::optional<QRectF> &visibleFrame)
{
    if (!visibleFrame)
        return {0, 0, 1280, 680};
    return visibleFrame->adjusted(50, 120, -50, -120);
}

// Minimum and maximum height are equal, so the window can change only in width. A screen 1920 wide
// gives a minimum width of 240.
WindowLimits liveRoomWindowLimits(
    const std::optional<double> &screenWidth, const std::optional<QSizeF> &visibleSize)
{
    if (!visibleSize)
        return {{160, 680}, {1200, 680}};
    const double minWidth = screenWidth ? *screenWidth * 160 / 1280 : 160;
    return {{minWidth, visibleSize->height()}, *visibleSize};
}

// The extra 30 is taken at the top alone. A 1280 x 720 root with spaces 100 and 20 gives a board
// at (100, 50) sized 1080 x 650, which ends 20 above the root's bottom.
QRectF boardArea(const QSizeF &root, double leftCapSpace, double topSpace)
{
    return {leftCapSpace, topSpace + 30, root.width() - 2 * leftCapSpace,
        root.height() - 2 * topSpace - 30};
}

QRectF toolBarArea(const QRectF &board, double barHeight)
{
    // For a board whose right edge is at 1180, the area runs from 1125 to 1181.
    constexpr double kBar = 44, kTab = 12;
    return {board.right() + 1 - kBar - kTab, board.center().y() - barHeight / 2, kBar + kTab,
        barHeight};
}

} // namespace PanelGeometry
