#pragma once

#include <QRectF>
#include <QSizeF>

namespace WindowBounds {

// Where a floating classroom window may stand on a board of `board`'s size
// (origin at the board's): at least 20 points of it stay inside on the left,
// at least half of it on the right and bottom, and its top never above the
// board's. The size is kept.
QRectF keptOnBoard(const QRectF &frame, const QSizeF &board);

} // namespace WindowBounds
