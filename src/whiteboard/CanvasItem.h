#pragma once

#include <QMetaType>
#include <QRectF>
#include <QString>
#include <QtGlobal>
#include <memory>
#include <optional>

class QPainter;

// One finished or growing object of a canvas: a stroke or shape, a text or a
// picture. Geometry is kept in percent of the canvas width (both axes), as
// the messages carry it, and scaled only when painted; every kind shares one
// stack ordered by z, then by creation.
//
// Main thread.
class CanvasItem : public std::enable_shared_from_this<CanvasItem>
{
public:
    enum class Kind { layer, text, image };

    explicit CanvasItem(Kind kind)
        : m_kind(kind)
    {
    }
    virtual ~CanvasItem() = default;
    CanvasItem(const CanvasItem &) = delete;
    CanvasItem &operator=(const CanvasItem &) = delete;

    Kind kind() const { return m_kind; }

    double zPosition = 0;
    quint64 seq = 0; // creation order, set by the canvas

    // The area painted, in percent, without the line width's margin.
    virtual QRectF bounds() const = 0;
    // How far paint reaches beyond bounds(), in points.
    virtual double marginPoints() const { return 1; }
    // Paints in points: scale = points per percent (canvas width / 100).
    // Tiles paint on worker threads: paint must only read, after
    // preparePaint ran on the object's own thread.
    virtual void paint(QPainter &painter, double scale) const = 0;
    virtual void preparePaint() const { }

    // Set while the object is being drawn: painted live over the cached tiles
    // instead of into them.
    bool live = false;
    // Whether the object is on the canvas (an undone one is kept off it).
    bool onCanvas() const { return indexed || live; }

    // The canvas's bookkeeping for its spatial index.
    QRect indexedCells;
    bool indexed = false;
    quint64 visitStamp = 0;

private:
    Kind m_kind;
};

// Paste buffers hold detached copies of canvas objects.
Q_DECLARE_METATYPE(std::shared_ptr<CanvasItem>)
