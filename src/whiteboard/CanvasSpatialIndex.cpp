/*
 * Files objects by the grid cells their boxes cover, so a query reads the cells under a rectangle
 * instead of the whole canvas. Each object carries its own cell range, indexed flag and last query
 * stamp, so it can be in one index at a time. The cells hold bare pointers: an object has to be
 * removed before it is deleted.
 */
#include "whiteboard/CanvasSpatialIndex.h"

#include "whiteboard/CanvasItem.h"

#include <cmath>

namespace {
// Boxes far off the board are clamped to its range, so a stray box never
// fills millions of cells.
constexpr int kMinCell = -100;
constexpr int kMaxCell = 700;

// Rounds down, not towards zero: -5 percent falls in cell -1 and 34.9 in cell 3. NaN and infinity
// go to cell 0.
int cell(double v)
{
    if (!std::isfinite(v))
        return 0;
    return std::clamp(int(std::floor(v / CanvasSpatialIndex::kCellPercent)), kMinCell, kMaxCell);
}
} // namespace

QRect CanvasSpatialIndex::cellsOf(const QRectF &box)
{
    // A box with negative width or height is turned round first. Both corner cells count: 5 to 25
    // percent covers cells 0, 1 and 2.
    const QRectF b = box.normalized();
    return QRect(QPoint(cell(b.left()), cell(b.top())), QPoint(cell(b.right()), cell(b.bottom())));
}

void CanvasSpatialIndex::insert(CanvasItem *item, const QRectF &box)
{
    if (item->indexed)
        remove(item);
    const QRect cells = cellsOf(box);
    for (int y = cells.top(); y <= cells.bottom(); ++y) {
        for (int x = cells.left(); x <= cells.right(); ++x)
            m_cells[key(x, y)].push_back(item);
    }
    // Kept so that remove() finds the same cells after the object's box has changed.
    item->indexedCells = cells;
    item->indexed = true;
    ++m_count;
}

void CanvasSpatialIndex::remove(CanvasItem *item)
{
    if (!item->indexed)
        return;
    const QRect cells = item->indexedCells;
    for (int y = cells.top(); y <= cells.bottom(); ++y) {
        for (int x = cells.left(); x <= cells.right(); ++x) {
            auto it = m_cells.find(key(x, y));
            if (it == m_cells.end())
                continue;
            auto &list = *it;
            for (std::size_t i = 0; i < list.size(); ++i) {
                if (list[i] == item) {
                    // Order within a cell carries no meaning, so the last entry fills the gap.
                    list[i] = list.back();
                    list.pop_back();
                    break;
                }
            }
        }
    }
    item->indexed = false;
    --m_count;
}

void CanvasSpatialIndex::update(CanvasItem *item, const QRectF &box)
{
    remove(item);
    insert(item, box);
}

void CanvasSpatialIndex::clear()
{
    // An object someone still holds must not count as on the canvas.
    for (const auto &list : std::as_const(m_cells)) {
        for (CanvasItem *item : list)
            item->indexed = false;
    }
    m_cells.clear();
    m_count = 0;
}

std::vector<CanvasItem *> CanvasSpatialIndex::query(const QRectF &rect) const
{
    std::vector<CanvasItem *> found;
    // A fresh stamp marks objects already taken: one spanning four cells is returned once, at the
    // first cell met.
    const quint64 stamp = ++m_stamp;
    const QRect cells = cellsOf(rect);
    for (int y = cells.top(); y <= cells.bottom(); ++y) {
        for (int x = cells.left(); x <= cells.right(); ++x) {
            auto it = m_cells.constFind(key(x, y));
            if (it == m_cells.cend())
                continue;
            for (CanvasItem *item : *it) {
                if (item->visitStamp == stamp)
                    continue;
                item->visitStamp = stamp;
                found.push_back(item);
            }
        }
    }
    return found;
}
