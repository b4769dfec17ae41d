#pragma once

#include <QHash>
#include <QRect>
#include <QRectF>
#include <vector>

class CanvasItem;

// Which objects of a canvas lie where: a grid of square cells over the
// canvas (in percent), each listing the objects whose box touches it. Serves
// the tile painter, hit tests and rubber bands without walking every object.
//
// Main thread.
class CanvasSpatialIndex
{
public:
    static constexpr double kCellPercent = 10.0;

    void insert(CanvasItem *item, const QRectF &box);
    void remove(CanvasItem *item);
    void update(CanvasItem *item, const QRectF &box);
    void clear();

    // Every object whose indexed box may touch rect, each once.
    std::vector<CanvasItem *> query(const QRectF &rect) const;
    qsizetype count() const { return m_count; }

private:
    static QRect cellsOf(const QRectF &box);
    static quint64 key(int x, int y) { return (quint64(quint32(x)) << 32) | quint32(y); }

    QHash<quint64, std::vector<CanvasItem *>> m_cells;
    qsizetype m_count = 0;
    mutable quint64 m_stamp = 0;
};
