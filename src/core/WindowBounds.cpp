/*
 * Clamps a floating window's position so that a grabbable part stays on the board, leaving its
 * size alone.
 */
#include "core/WindowBounds.h"

namespace WindowBounds {

QRectF keptOnBoard(const QRectF &frame, const QSizeF &board)
{
    double x = frame.x();
    double y = frame.y();
    const double w = frame.width();
    const double h = frame.height();
    // For a window 300 wide on a board 1000 wide, x = -400 becomes -280, leaving 20 points
    // visible, and x = 900 becomes 850, leaving half.
    if (x <= 20 - w)
        x = 20 - w;
    else if (x > board.width() - w / 2)
        x = board.width() - w / 2;
    if (y < 0)
        y = 0;
    else if (y > board.height() - h / 2)
        y = board.height() - h / 2;
    return QRectF(x, y, w, h);
}

} // namespace WindowBounds
