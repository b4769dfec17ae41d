/*
 * Holds one canvas's objects and paints them through a cache of square tiles. Finished objects sit
 * in a spatial index and in the tiles; live ones, still being drawn, are painted over the tiles at
 * each paint. A change compares the object's reach before and after, mends or drops the tiles
 * under it and posts one repaint. Missing tiles are painted on the spot with the pool's help, or
 * from copies once a fill ends. Objects are measured in percent of the width and tiles in points,
 * with scale() between them; a clear raises a generation number that voids late results.
 */
#include "whiteboard/DrawingView.h"

#include "app/helpers/WebImageLoader.h"
#include "app/shell/Global.h"
#include "core/MainThread.h"
#include "whiteboard/model/CanvasRules.h"

#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <latch>

namespace {
// In points, not pixels: on a screen with a pixel ratio of 2 a tile's image is 1024 pixels a side.
constexpr int kTileSize = 512;
// How long one turn lists and copies tiles' objects for the pool.
constexpr int kTileTurnMs = 4;
// The cache counts its cost in KiB. A tile at ratio 1 is 512 × 512 × 4 bytes, 1024 KiB, so 128
// fit; at ratio 2 it is 4096 KiB and 32 fit.
constexpr int kTileCacheKiB = 128 * 1024;

// Column in the high half, row in the low: (1, 2) gives 4294967298. The casts to 32 bits keep a
// negative row from spilling into the column's half; tileAt undoes this.
quint64 tileKey(int tx, int ty)
{
    return (quint64(quint32(tx)) << 32) | quint32(ty);
}

// The tile a key names: (column, row).
QPoint tileAt(quint64 key)
{
    return QPoint(int(key >> 32), int(quint32(key)));
}

// Depth decides first; at equal depth the object registered later lies on top. Copies must carry
// the original's seq, or ties between them would fall out differently.
bool stackOrder(const CanvasItem *a, const CanvasItem *b)
{
    return a->zPosition != b->zPosition ? a->zPosition < b->zPosition : a->seq < b->seq;
}

bool isPicture(const CanvasItem *item)
{
    return item->kind() == CanvasItem::Kind::image;
}

// Paints objects (pointers of any kind) in the order given, smoothed.
template<typename Items> void paintEach(QPainter &painter, const Items &items, double scale)
{
    // preparePaint may build what an object paints from, so this is for the thread that owns the
    // objects, or for copies nobody else holds.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (const auto &item : items) {
        item->preparePaint();
        item->paint(painter, scale);
    }
    painter.restore();
}
} // namespace

DrawingView::DrawingView(QWidget *parent)
    : QWidget(parent)
{
    // The tiles are see-through where nothing is drawn, so the background must still be filled
    // before a paint.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setMouseTracking(false);
    setFocusPolicy(Qt::ClickFocus); // the canvas takes the keys once pressed
    // The same unit as the cost given at each insert; change one and the other has to follow.
    m_tiles.setMaxCost(kTileCacheKiB);
    // Starting the timer again while it runs puts the call off, so dealWithSelectLayer runs once
    // things have been quiet for 100 ms.
    m_bandTimer.setSingleShot(true);
    m_bandTimer.setInterval(100);
    connect(&m_bandTimer, &QTimer::timeout, this, &DrawingView::dealWithSelectLayer);
}

DrawingView::~DrawingView() = default;

void DrawingView::updateBaseCid()
{
    baseCid = CanvasRules::updateBaseCid(cid, baseCid);
}

// The mark goes up here and not down; clearAllLayers sets it back. On a canvas 5000 high, 7000
// counts as 5000, and 100 under a mark of 200 changes nothing. Without a height yet, y is taken
// uncapped.
void DrawingView::raiseDrawedMaxY(double y)
{
    if (!std::isfinite(y))
        return;
    // Never past the canvas: a stray position must not stretch the board.
    const double limit = height() > 0 ? double(height()) : y;
    drawedMaxY = std::max(drawedMaxY, std::min(y, limit));
}

// The history up to its mark: objects past tempAllLayerCount stay in the list but are left out
// here.
QList<std::shared_ptr<CanvasItem>> DrawingView::tempAllLayerArr() const
{
    return drawTextLayersArr.mid(0, tempAllLayerCount);
}

// Counted on top of what is there, so a batch of known size grows the lists once.
void DrawingView::reserveStrokes(qsizetype more)
{
    drawLayerArr.reserve(drawLayerArr.size() + more);
    drawTextLayersArr.reserve(drawTextLayersArr.size() + more);
}

// Two points on screen, given in percent units: at a scale of 8 that is 0.25. Without a width
// there is no scale to divide by, and the pad is zero.
double DrawingView::selectionPad() const
{
    const double s = scale();
    return s > 0 ? 2.0 / s : 0;
}

// The area an object can mark, in view points. Bounds are scaled, the margin is already in points:
// (10, 20) sized 30 × 10 at scale 8 with a margin of 2 gives (78, 158) sized 244 × 84. Normalized
// first, as a shape dragged up or left has negative sides that the margin would shrink.
QRectF DrawingView::reach(const CanvasItem *item) const
{
    const double s = scale();
    const QRectF b = item->bounds();
    const double m = item->marginPoints();
    return QRectF(b.topLeft() * s, b.size() * s).normalized().adjusted(-m, -m, m, m);
}

// Puts an object on the canvas, either live or straight into index and tiles. The index and tiles
// keep bare pointers, so the caller's lists must hold the object until it is unregistered.
void DrawingView::registerItem(const std::shared_ptr<CanvasItem> &item, bool live, bool inHistory)
{
    // Before the tiles are touched, since they compare seq to see what is on top. An object
    // registered a second time gets a new number and so comes above its equals in depth.
    item->seq = ++m_seq;
    item->live = live;
    // tileItems widens its search by this, so it has to be no less than the margin of any object
    // in the index.
    m_maxMargin = std::max(m_maxMargin, item->marginPoints());
    if (inHistory)
        appendToHistory(item);
    // A live object changes with each point; kept out of index and tiles, it costs a repaint of
    // its own area and no tile.
    if (live) {
        m_live.insert(item.get());
        markDirty(reach(item.get()));
        return;
    }
    m_index.insert(item.get(), item->bounds());
    addToTiles(item.get());
}

void DrawingView::appendToHistory(const std::shared_ptr<CanvasItem> &item)
{
    drawTextLayersArr.append(item);
    // The mark moves to the end, so whatever lay past it counts again along with the new object.
    tempAllLayerCount = drawTextLayersArr.size();
}

// From live to settled. The object keeps the seq it got when it began: if something painted in a
// tile lies above it by now, addToTiles drops that tile to be painted in order.
void DrawingView::finish(CanvasItem *item)
{
    if (!item->live)
        return;
    item->live = false;
    m_live.erase(item);
    m_index.insert(item, item->bounds());
    addToTiles(item);
}

// Takes the object off the canvas but not out of the lists; the caller sees to those. It must come
// before the object is freed, for index and tiles point at it.
void DrawingView::unregisterItem(CanvasItem *item)
{
    if (!item->onCanvas())
        return;
    // Measured while the object is still in place; it is the area to be painted without it.
    const QRectF r = reach(item);
    if (item->live) {
        m_live.erase(item);
        item->live = false;
        markDirty(r);
    } else {
        m_index.remove(item);
        takeFromTiles(item, r);
    }
}

// Comes back settled, never live, and with its old seq, so it returns to its former depth and not
// to the top.
void DrawingView::showAgain(CanvasItem *item)
{
    if (item->onCanvas())
        return;
    m_index.insert(item, item->bounds());
    addToTiles(item);
}

// To be called after the change, with the reach taken before it; without the old area the object
// would leave a trace where it was.
void DrawingView::changed(CanvasItem *item, const QRectF &before)
{
    if (!item->onCanvas())
        return;
    const QRectF after = reach(item);
    if (item->live) {
        markDirty(before.united(after));
        return;
    }
    // The index first: the tiles dropped below are filled again from what it finds.
    m_index.update(item, item->bounds());
    if (isPicture(item)) {
        // Its image arrived or its frame changed: the tiles it lies over
        // are kept, only those with it in their image go.
        takeFromTiles(item, before);
        addToTiles(item, after);
        return;
    }
    // The old place to wipe, the new one to draw. A tile under both is dropped by the first call
    // and no longer found by the second.
    invalidate(before);
    invalidate(after);
}

// Tiles are painted for one scale, which follows from the width. Asked before tiles are looked up,
// so that a new width cannot show old tiles even before the resize event has come.
void DrawingView::checkTileWidth()
{
    if (m_tileWidth != width()) {
        m_tiles.clear();
        m_tileWidth = width();
    }
}

qsizetype DrawingView::cachedTileCount()
{
    checkTileWidth();
    return m_tiles.size();
}

// Columns and rows, both ends included: x from 500 to 1030 gives 0 to 2. Rounded down, not toward
// zero, so an area wholly left of the canvas ends at column -1 and, with the start held at 0, the
// loops over it do nothing.
QRect DrawingView::tilesOf(const QRectF &points) const
{
    const int tx0 = std::max(0, int(std::floor(points.left() / kTileSize)));
    const int tx1 = std::min(int(std::floor(points.right() / kTileSize)), width() / kTileSize + 1);
    const int ty0 = std::max(0, int(std::floor(points.top() / kTileSize)));
    const int ty1
        = std::min(int(std::floor(points.bottom() / kTileSize)), height() / kTileSize + 1);
    return QRect(QPoint(tx0, ty0), QPoint(tx1, ty1));
}

// Dropped tiles are painted when next exposed. The reference handed to the visitor is dead after
// the removal.
void DrawingView::invalidate(const QRectF &points)
{
    forCachedTiles(points, [this](quint64 key, Tile &, int, int) { m_tiles.remove(key); });
}

void DrawingView::addToTiles(CanvasItem *item)
{
    addToTiles(item, reach(item));
}

void DrawingView::addToTiles(CanvasItem *item, const QRectF &r)
{
    // A board filled from its history gains its objects in stack order:
    // each is painted over what the tiles show rather than every tile it
    // touches painted again, object by object, at its next paint.
    const double s = scale();
    // One preparation serves every tile the object touches, and is skipped if it is painted into
    // none.
    bool prepared = false;
    forCachedTiles(r, [&](quint64 key, Tile &tile, int tx, int ty) {
        if (m_fillDrawing && m_filling > 0) {
            // Painted once the fill is done, with everything it brings.
            tile.stale = true;
            return;
        }
        // Measured against the topmost object in the tile's image; the pictures in over are not
        // part of the image and are dealt with below.
        const bool onTop
            = item->zPosition != tile.topZ ? item->zPosition > tile.topZ : item->seq > tile.topSeq;
        // It belongs under something already in the image, and nothing can be slipped beneath
        // finished pixels.
        if (!onTop) {
            m_tiles.remove(key);
            return;
        }
        auto &over = tile.over;
        // Where the object falls among the listed pictures: with pictures at depths 1 and 3, a
        // stroke at 2 has the first painted under it and leaves the second on top.
        const auto above = std::upper_bound(over.begin(), over.end(), item, stackOrder);
        // Listed, not painted: while it stays out of the image it can move or go without costing
        // the tile.
        if (isPicture(item)) {
            over.insert(above, item);
            return;
        }
        // The pictures under it go into the image first.
        QPainter painter(&tile.image);
        painter.setRenderHint(QPainter::Antialiasing);
        // Moves the tile's corner to the origin: for tile (1, 2), point (512, 1024) of the canvas
        // lands on (0, 0).
        painter.translate(-QPointF(tx * kTileSize, ty * kTileSize));
        for (auto it = over.begin(); it != above; ++it) {
            (*it)->preparePaint();
            (*it)->paint(painter, s);
        }
        // These are in the image now; left in the list they would be painted twice, the second
        // time over the new object.
        over.erase(over.begin(), above);
        if (!prepared) {
            item->preparePaint();
            prepared = true;
        }
        item->paint(painter, s);
        ++m_tilePaints;
        // The tile's new top. The next object is compared with these, so they must be set whenever
        // something is painted in.
        tile.topZ = item->zPosition;
        tile.topSeq = item->seq;
    });
}

// A picture merely listed is struck from the list and the image stays. Anything else is part of
// the pixels, so the tile goes.
void DrawingView::takeFromTiles(CanvasItem *item, const QRectF &r)
{
    forCachedTiles(r, [&](quint64 key, Tile &tile, int, int) {
        const auto it = std::find(tile.over.begin(), tile.over.end(), item);
        if (it == tile.over.end())
            m_tiles.remove(key); // in the image, or painted nowhere
        else
            tile.over.erase(it);
    });
}

// The common path of tile changes: visits the cached tiles under the area, marks those being
// painted elsewhere as stale, then asks for a repaint, even where no tile was cached.
void DrawingView::forCachedTiles(
    const QRectF &r, const std::function<void(quint64, Tile &, int, int)> &visit)
{
    checkTileWidth();
    // isEmpty alone would turn away a straight line, 0 wide and 50 high; it is skipped when
    // neither side has any length.
    if (!m_tiles.isEmpty() && !(r.isEmpty() && r.width() <= 0 && r.height() <= 0)) {
        const QRect tiles = tilesOf(r);
        for (int ty = tiles.top(); ty <= tiles.bottom(); ++ty) {
            for (int tx = tiles.left(); tx <= tiles.right(); ++tx) {
                const quint64 key = tileKey(tx, ty);
                // The visitor may remove this very tile, so it is not used again after the call.
                if (Tile *tile = m_tiles.object(key))
                    visit(key, *tile, tx, ty);
            }
        }
    }
    if (!m_pendingTiles.isEmpty() && !(r.isEmpty() && r.width() <= 0 && r.height() <= 0)) {
        // A tile being painted away no longer shows what is under it.
        const QRect tiles = tilesOf(r);
        for (auto it = m_pendingTiles.begin(); it != m_pendingTiles.end(); ++it) {
            if (tiles.contains(tileAt(it.key())))
                it->stale = true;
        }
    }
    markDirty(r);
}

void DrawingView::markDirty(const QRectF &points)
{
    const QRectF visible = QRectF(rect());
    const QRectF r = points.intersected(visible);
    // Nothing of it lies on the canvas, so no repaint is due.
    if (r.isEmpty())
        return;
    m_dirty = m_dirty.isNull() ? r : m_dirty.united(r);
    if (m_updatePosted)
        return;
    m_updatePosted = true;
    // One repaint for everything a turn of the event loop changed.
    QTimer::singleShot(0, this, [this] {
        // Lowered before the repaint is asked for, and the area emptied, so a change that comes
        // later posts a turn of its own.
        m_updatePosted = false;
        // Rounded outward, so pixels touched by a fraction of a point are painted too.
        const QRect r = m_dirty.toAlignedRect();
        m_dirty = QRectF();
        update(r);
    });
}

// rect is in percent units like the bounds, and the result is in no stacking order: settled
// objects first, then live ones.
std::vector<CanvasItem *> DrawingView::itemsIn(const QRectF &rect) const
{
    std::vector<CanvasItem *> found;
    for (CanvasItem *item : m_index.query(rect)) {
        // The index gives candidates, tested here one by one. A rectangle without area intersects
        // nothing, so a settled object of no size is found by its corner.
        if (item->bounds().normalized().intersects(rect) || rect.contains(item->bounds().topLeft()))
            found.push_back(item);
    }
    for (CanvasItem *item : m_live) {
        if (item->bounds().normalized().intersects(rect))
            found.push_back(item);
    }
    return found;
}

// Ordered by list, not by depth; paintCopies sorts. The shared pointers keep the objects through
// work spread over several turns.
std::vector<std::shared_ptr<CanvasItem>> DrawingView::itemsOnCanvas() const
{
    std::vector<std::shared_ptr<CanvasItem>> items;
    items.reserve(size_t(drawLayerArr.size() + textLayerArr.size() + localImgArr.size()));
    const auto add = [&](const auto &list) {
        for (const auto &item : list) {
            if (item->onCanvas())
                items.push_back(item);
        }
    };
    add(drawLayerArr);
    add(textLayerArr);
    add(localImgArr);
    return items;
}

// A copy can be painted on another thread while the object goes on changing. Selection marks are
// wanted for tiles and left out by default-style callers such as a saved picture.
std::shared_ptr<CanvasItem> DrawingView::paintingCopy(const CanvasItem &item, bool selectionMarks)
{
    std::shared_ptr<CanvasItem> copy;
    // Each cast relies on kind() telling the true class. A new kind needs a case of its own:
    // without one, copy stays null and the line that sets seq would follow it.
    switch (item.kind()) {
    case CanvasItem::Kind::layer: {
        std::shared_ptr<DrawingLayer> l = static_cast<const DrawingLayer &>(item).copy();
        if (!selectionMarks)
            l->isSelect = false;
        copy = l;
        break;
    }
    case CanvasItem::Kind::text: {
        const auto &text = static_cast<const TextLayer &>(item);
        std::shared_ptr<TextLayer> t = text.copy();
        t->isSelect = selectionMarks && text.isSelect;
        copy = t;
        break;
    }
    case CanvasItem::Kind::image: {
        const auto &picture = static_cast<const LocalImgView &>(item);
        std::shared_ptr<LocalImgView> p = picture.copy();
        if (selectionMarks)
            p->selected = picture.selected;
        copy = p;
        break;
    }
    }
    // Sorting the copies falls back on seq at equal depth, so they must have the originals'
    // numbers.
    copy->seq = item.seq;
    return copy;
}

void DrawingView::paintCopies(
    QPainter &painter, std::vector<std::shared_ptr<CanvasItem>> &copies, double scale)
{
    // Sorts the caller's own vector, so copies may come in any order and leave in stacking order.
    std::sort(copies.begin(), copies.end(),
        [](const auto &a, const auto &b) { return stackOrder(a.get(), b.get()); });
    paintEach(painter, copies, scale);
}

std::vector<CanvasItem *> DrawingView::tileItems(int tx, int ty) const
{
    const double s = scale();
    if (s <= 0)
        return {};
    const QRectF area(tx * kTileSize, ty * kTileSize, kTileSize, kTileSize);
    // The index knows bounds without margins. For tile (1, 0) at scale 8 with a margin of 2, the
    // search starts at 510 / 8 = 63.75 and is 516 / 8 = 64.5 wide.
    const double m = m_maxMargin;
    const QRectF query((area.left() - m) / s, (area.top() - m) / s, (area.width() + 2 * m) / s,
        (area.height() + 2 * m) / s);
    // The widened search also brings in objects with smaller margins that stop short of the tile;
    // each is measured by its own reach.
    std::vector<CanvasItem *> items = m_index.query(query);
    items.erase(std::remove_if(items.begin(), items.end(),
                    [&](CanvasItem *item) { return !reach(item).intersects(area); }),
        items.end());
    std::sort(items.begin(), items.end(), stackOrder);
    return items;
}

// Runs on pool threads too, so it works from its arguments alone. Items must come sorted and
// already prepared, as nothing here calls preparePaint.
DrawingView::Tile DrawingView::paintTile(
    int tx, int ty, const std::vector<CanvasItem *> &items, double s, qreal dpr)
{
    Tile tile;
    tile.image
        = QImage(int(kTileSize * dpr), int(kTileSize * dpr), QImage::Format_ARGB32_Premultiplied);
    // With the ratio set, the painter takes points and the image keeps the screen's full
    // resolution.
    tile.image.setDevicePixelRatio(dpr);
    // A new QImage holds whatever was in memory.
    tile.image.fill(Qt::transparent);
    // The pictures on top lie over the image, as when they came after it.
    auto base = items.end();
    // Walks down from the top while there are pictures. Of stroke, picture, stroke, picture,
    // picture the last two are listed; the one between the strokes must go into the image.
    while (base != items.begin() && isPicture(*(base - 1)))
        --base;
    tile.over.assign(base, items.end());
    // With nothing to paint, the top marks stay as a new tile has them.
    if (base != items.begin()) {
        tile.topZ = (*(base - 1))->zPosition;
        tile.topSeq = (*(base - 1))->seq;
    }
    if (s <= 0 || base == items.begin())
        return tile;
    QPainter painter(&tile.image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(-QPointF(tx * kTileSize, ty * kTileSize));
    for (auto it = items.begin(); it != base; ++it)
        (*it)->paint(painter, s);
    return tile;
}

DrawingView::Tile DrawingView::renderTile(int tx, int ty)
{
    const std::vector<CanvasItem *> items = tileItems(tx, ty);
    for (CanvasItem *item : items)
        item->preparePaint();
    return paintTile(tx, ty, items, scale(), devicePixelRatioF());
}

// Paints the absent tiles of the range before it returns, so the paint that asked for them can
// show them.
void DrawingView::renderMissingTiles(const QRect &tiles)
{
    struct Job
    {
        int tx, ty;
        std::vector<CanvasItem *> items;
        Tile tile;
    };
    std::vector<Job> jobs;
    for (int ty = tiles.top(); ty <= tiles.bottom(); ++ty) {
        for (int tx = tiles.left(); tx <= tiles.right(); ++tx) {
            const Tile *cached = m_tiles.object(tileKey(tx, ty));
            // A stale tile shows as it is while its fill runs, and while it is
            // painted again away from here.
            if (cached
                && (!cached->stale || m_filling > 0 || m_pendingTiles.contains(tileKey(tx, ty))))
                continue;
            // Listed on this thread, as the index is in use here.
            jobs.push_back({tx, ty, tileItems(tx, ty), {}});
        }
    }
    if (jobs.empty())
        return;
    // The index and the objects' lazy paths are touched here, on this
    // thread; the workers only read.
    for (const Job &job : jobs)
        for (CanvasItem *item : job.items)
            item->preparePaint();
    const double s = scale();
    const qreal dpr = devicePixelRatioF();
    if (jobs.size() == 1) {
        jobs[0].tile = paintTile(jobs[0].tx, jobs[0].ty, jobs[0].items, s, dpr);
    } else {
        // One fewer than the jobs, since this thread paints the first itself: of five tiles, four
        // are waited for.
        std::latch done(std::ptrdiff_t(jobs.size() - 1));
        QThreadPool *pool = QThreadPool::globalInstance();
        for (size_t i = 1; i < jobs.size(); ++i) {
            // A pointer into the vector, good because nothing is added to jobs from here on and
            // the wait keeps it alive.
            Job *job = &jobs[i];
            pool->start([job, s, dpr, &done] {
                job->tile = paintTile(job->tx, job->ty, job->items, s, dpr);
                done.count_down();
            });
        }
        jobs[0].tile = paintTile(jobs[0].tx, jobs[0].ty, jobs[0].items, s, dpr);
        // The workers use the latch, the jobs and the objects themselves, not copies; leaving
        // before they are done would pull these away under them.
        done.wait();
    }
    // Four bytes a pixel, times the ratio both ways: 1024 KiB at 1, 4096 at 2.
    const int tileKiB = int(kTileSize * kTileSize * 4 * dpr * dpr / 1024);
    m_tilePaints += qsizetype(jobs.size());
    for (Job &job : jobs)
        m_tiles.insert(tileKey(job.tx, job.ty), new Tile(std::move(job.tile)), tileKiB);
}

// Tiles first, each with its listed pictures, then the live objects over the lot. Live ones are
// therefore on top while they are drawn, whatever their depth.
void DrawingView::paintCanvas(QPainter &painter, const QRect &exposed)
{
    if (width() <= 0)
        return;
    checkTileWidth();
    const int tx0 = std::max(0, exposed.left() / kTileSize);
    // QRect's right edge is its last column: an area from 500, 100 wide, ends at 599 and needs
    // tiles 0 and 1.
    const int tx1 = exposed.right() / kTileSize;
    const int ty0 = std::max(0, exposed.top() / kTileSize);
    const int ty1 = exposed.bottom() / kTileSize;
    // Missing tiles are painted side by side on the pool's threads.
    renderMissingTiles(QRect(QPoint(tx0, ty0), QPoint(tx1, ty1)));
    for (int ty = ty0; ty <= ty1; ++ty) {
        for (int tx = tx0; tx <= tx1; ++tx) {
            // Holds a tile painted outside the cache until it is drawn below.
            Tile rendered;
            const Tile *cached = m_tiles.object(tileKey(tx, ty));
            if (!cached) {
                // More tiles than the cache holds: paint this one here.
                rendered = renderTile(tx, ty);
                ++m_tilePaints;
                cached = &rendered;
            }
            const QImage *tile = &cached->image;
            // Only the exposed part: a point's repaint touches a few pixels of
            // a tile, blending all of it would cost more than the drawing.
            const QRect area(tx * kTileSize, ty * kTileSize, kTileSize, kTileSize);
            const QRect part = area & exposed;
            const qreal dpr = tile->devicePixelRatio();
            // The source is counted in image pixels, the target in points: at a ratio of 2, a part
            // starting 100 points into the tile is read from pixel 200.
            painter.drawImage(QRectF(part), *tile,
                QRectF(QPointF(part.topLeft() - area.topLeft()) * dpr, QSizeF(part.size()) * dpr));
            // Clipped to this tile's part, so a picture across two tiles is painted half with
            // each.
            if (!cached->over.empty())
                paintOver(painter, cached->over, part);
        }
    }
    if (m_live.empty())
        return;
    std::vector<CanvasItem *> live;
    for (CanvasItem *item : m_live) {
        if (reach(item).intersects(QRectF(exposed)))
            live.push_back(item);
    }
    // The live objects come in no useful order, so those exposed are sorted as the tiles' objects
    // are.
    std::sort(live.begin(), live.end(), stackOrder);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(exposed);
    for (CanvasItem *item : live)
        item->paint(painter, scale());
    painter.restore();
}

void DrawingView::paintOver(
    QPainter &painter, const std::vector<CanvasItem *> &items, const QRect &part) const
{
    // Painted at each paint, not kept: a copy of the tile to paint them into
    // would cost more than the few pictures, clipped to what is exposed.
    painter.save();
    painter.setClipRect(part);
    paintEach(painter, items, scale());
    painter.restore();
}

QRect DrawingView::shownArea() const
{
    if (isVisible()) {
        const QRect r = visibleRegion().boundingRect();
        if (!r.isEmpty())
            return r;
    }
    // Not on screen yet: what its scroll position and its window would show.
    const double h = superVisibleRect.height() > 0 ? superVisibleRect.height() : height();
    return QRectF(0, drawingOffset, width(), h).toAlignedRect() & rect();
}

// The fill lasts until the last copy of the token is let go, on whichever way out, so an abandoned
// batch ends it too. The generation is noted now: a token that outlives a clear no longer counts.
std::shared_ptr<void> DrawingView::fillingToken()
{
    ++m_filling;
    QPointer<DrawingView> self = this;
    const quint64 generation = m_generation;
    // The pointer only marks the token as held; the canvas is not its to free.
    return std::shared_ptr<void>(static_cast<void *>(this), [self, generation](void *) {
        if (self)
            self->endFilling(generation);
    });
}

// Marks what is added during draw as the fill's own; objects that come from elsewhere while a fill
// runs are painted into tiles at once. Only the outermost call lowers the flag, so calls may be
// nested.
void DrawingView::drawFill(const std::function<void()> &draw)
{
    const bool outer = !m_fillDrawing;
    m_fillDrawing = true;
    draw();
    if (outer)
        m_fillDrawing = false;
}

void DrawingView::endFilling(quint64 generation)
{
    // From before a clear, which has set the count to zero itself.
    if (generation != m_generation || m_filling <= 0)
        return;
    if (m_filling > 1) {
        --m_filling;
        return;
    }
    // The last token goes at the end of the fill's last batch: the tiles
    // are listed and handed over in turns of their own, the fill still
    // under way until then.
    QTimer::singleShot(0, this, [this, generation] {
        // Asked again, as a clear or a new token may have come in between. The count is lowered
        // only now; if another token is held, the end of that one does the rest.
        if (generation != m_generation || m_filling <= 0 || --m_filling > 0)
            return;
        checkTileWidth();
        const QRect shown = shownTiles();
        // What does not show is painted when it does.
        const QList<quint64> keys = m_tiles.keys();
        for (quint64 key : keys) {
            const Tile *tile = m_tiles.object(key);
            if (tile && tile->stale && !shown.contains(tileAt(key)))
                m_tiles.remove(key);
        }
        prepareShownTilesAway();
    });
}

QRect DrawingView::shownTiles() const
{
    const QRect shown = shownArea();
    if (width() <= 0 || shown.isEmpty())
        return QRect();
    return QRect(QPoint(shown.left() / kTileSize, shown.top() / kTileSize),
        QPoint(shown.right() / kTileSize, shown.bottom() / kTileSize));
}

// Queues the shown tiles that are absent or stale, to be painted from copies on the pool. Does
// nothing during a fill, whose end calls it.
void DrawingView::prepareShownTilesAway()
{
    if (width() <= 0 || m_filling > 0)
        return;
    const QRect shown = shownTiles();
    if (shown.isEmpty())
        return;
    checkTileWidth();
    for (int ty = shown.top(); ty <= shown.bottom(); ++ty) {
        for (int tx = shown.left(); tx <= shown.right(); ++tx) {
            const quint64 key = tileKey(tx, ty);
            const Tile *cached = m_tiles.object(key);
            if ((cached && !cached->stale) || m_pendingTiles.contains(key))
                continue;
            // Entered before it is queued, so a second call passes it over and a tile has one
            // place in the queue.
            m_pendingTiles.insert(key, PendingTile {});
            m_tileQueue.push_back(key);
        }
    }
    QElapsedTimer turn;
    turn.start();
    handTilesToPool(turn);
}

void DrawingView::handTilesToPool(const QElapsedTimer &turn)
{
    if (m_tileQueue.empty())
        return;
    // A tile's objects are listed and copied here, a few tiles a turn; the
    // pool paints the copies, whatever becomes of the objects meanwhile (a
    // copy makes its own path there when the object has none yet).
    const double s = scale();
    const qreal dpr = devicePixelRatioF();
    const int w = width();
    const quint64 generation = m_generation;
    QPointer<DrawingView> self = this;
    // At least one tile is handed over per turn, however long that takes, so the queue cannot
    // stand still.
    do {
        const quint64 key = m_tileQueue.front();
        m_tileQueue.pop_front();
        const auto pending = m_pendingTiles.find(key);
        if (pending == m_pendingTiles.end())
            continue;
        // Changes up to here are in the copies made below; one that comes later raises the mark
        // again, and the result is then thrown away.
        pending->stale = false; // what it shows is taken now
        const QPoint at = tileAt(key);
        const int tx = at.x(), ty = at.y();
        const std::vector<CanvasItem *> items = tileItems(tx, ty);
        auto base = items.end();
        // Split here as paintTile would do it, because the list must name the canvas's own
        // pictures and not their copies.
        while (base != items.begin() && isPicture(*(base - 1)))
            --base;
        std::vector<CanvasItem *> over(base, items.end()); // on top, left out of the image
        std::vector<std::shared_ptr<CanvasItem>> copies;
        copies.reserve(size_t(base - items.begin()));
        for (auto it = items.begin(); it != base; ++it)
            copies.push_back(paintingCopy(**it, true));
        // The task owns the copies and carries the bare pointers in over without following them;
        // those are taken up again on the main thread.
        QThreadPool::globalInstance()->start(
            [self, key, tx, ty, over = std::move(over), copies = std::move(copies), s, dpr, w,
                generation]() mutable {
                std::vector<CanvasItem *> painted;
                painted.reserve(copies.size());
                for (const auto &c : copies)
                    painted.push_back(c.get());
                auto tile = std::make_shared<Tile>(paintTile(tx, ty, painted, s, dpr));
                painted.clear();
                copies.clear();
                runOnMainThread([self, key, generation, w, tile, over] {
                    if (self)
                        self->tilePrepared(key, generation, w, tile, over);
                });
            });
    } while (!m_tileQueue.empty() && turn.elapsed() < kTileTurnMs);
    if (!m_tileQueue.empty() && !m_tileTurnPosted) {
        // Keeps it to one waiting turn, though this may be called again before that turn comes.
        m_tileTurnPosted = true;
        QTimer::singleShot(0, this, [this] {
            m_tileTurnPosted = false;
            // A clear may have emptied the queue in the meantime.
            if (m_tileQueue.empty())
                return;
            QElapsedTimer next;
            next.start();
            handTilesToPool(next);
        });
    }
}

// Takes in a tile painted on the pool, on the main thread. Generation, pending mark and width are
// each checked, since the canvas may have changed during the painting.
void DrawingView::tilePrepared(quint64 key, quint64 generation, int width,
    const std::shared_ptr<Tile> &tile, const std::vector<CanvasItem *> &over)
{
    if (generation != m_generation)
        return; // cleared meanwhile: its pending tiles went with it
    const auto pending = m_pendingTiles.find(key);
    if (pending == m_pendingTiles.end())
        return;
    const bool stale = pending->stale;
    // Removed before the repeat below, which would otherwise take the tile for one still on its
    // way.
    m_pendingTiles.erase(pending);
    // Painted for another scale; the tile is left to the next paint.
    if (width != this->width() || m_tileWidth != width)
        return;
    if (stale) {
        // Something under it changed while it was painted: again.
        prepareShownTilesAway();
        return;
    }
    const Tile *cached = m_tiles.object(key);
    if (cached && !cached->stale)
        return; // a paint needed it first
    // The pictures on top still lie where they were: a change under the
    // tile would have made it stale.
    tile->over = over;
    ++m_tilePaints;
    const qreal dpr = tile->image.devicePixelRatio();
    const int tileKiB = int(kTileSize * kTileSize * 4 * dpr * dpr / 1024);
    m_tiles.insert(key, new Tile(std::move(*tile)), tileKiB);
    const QPoint at = tileAt(key);
    const int tx = at.x(), ty = at.y();
    // Until now the screen had the stale tile or none, so the area is shown again.
    markDirty(QRectF(tx * kTileSize, ty * kTileSize, kTileSize, kTileSize));
}

void DrawingView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    paintCanvas(painter, event->rect());
}

void DrawingView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Geometry is in percent of the width: a new width only needs new tiles.
    m_tiles.clear();
    update();
}

// Empties the canvas for a repaint or another page. Index, live set and tiles hold bare pointers
// and must be emptied along with the lists that own the objects.
void DrawingView::clearAllLayers()
{
    // Done while onCanvas still tells: the mark is how keepThroughRepaint knows a picture lost to
    // a clear from one deleted.
    for (const auto &picture : localImgArr) {
        if (picture->onCanvas())
            picture->clearedByRepaint = true;
    }
    // Off the canvas before the lists let go of them: a picture whose handle
    // is held outlives the clear and must not come back by a drag.
    m_index.clear();
    for (CanvasItem *item : m_live)
        item->live = false;
    m_live.clear();
    scalingPicture.reset();
    drawLayerArr.clear();
    textLayerArr.clear();
    localImgArr.clear();
    drawingLayer.reset();
    gestureLayer.reset();
    areaLayerArr.clear();
    areaTextLayerArr.clear();
    drawTextLayersArr.clear();
    tempAllLayerCount = 0;
    m_tiles.clear();
    // Tokens still held find another generation when they go and leave the new count alone.
    m_filling = 0;
    m_pendingTiles.clear();
    m_tileQueue.clear();
    m_maxMargin = 2;
    drawedMaxY = kInitialDrawedMaxY;
    // Voids the tokens and the tiles on the pool that belong to what was here before.
    ++m_generation;
    update();
}

void DrawingView::leavePage()
{
    // clearAllLayers alone leaves this count as it is, so leaving a page can be told from a
    // repaint of the same one.
    ++m_pagesLeft;
    clearAllLayers();
}

// Puts back a picture in use that a repaint cleared. True means it is on the canvas; false, that
// it is gone for good and the caller should let it be.
bool DrawingView::keepThroughRepaint(
    const std::shared_ptr<LocalImgView> &picture, const Showing &placed)
{
    if (!picture)
        return false;
    if (picture->onCanvas())
        return true;
    // Off by the teacher's hand (deleted, undone), whatever repainted since.
    if (!stillShowing(placed) || placed.generation == m_generation || !picture->clearedByRepaint)
        return false;
    // Used up, so that a later deletion is not taken for a clear.
    picture->clearedByRepaint = false;
    // The repaint may have listed another picture under this lid; this one is added unless it is
    // there itself.
    const auto listed = localImgArr.all(picture->lid);
    if (std::find(listed.begin(), listed.end(), picture) == listed.end())
        localImgArr.append(picture->lid, picture);
    registerItem(picture, false, false);
    return true;
}

QPointF DrawingView::percentAt(const QPointF &pos) const
{
    const double s = scale();
    return s > 0 ? pos / s : QPointF();
}

// Registered before its image is asked for, so the placeholder stands in the frame at once and the
// arriving image is a change like any other.
std::shared_ptr<LocalImgView> DrawingView::addPicture(
    const QString &lid, const QString &url, const QRectF &frame, double z)
{
    auto picture = std::make_shared<LocalImgView>();
    picture->lid = lid;
    picture->remoteUrl = url;
    picture->frame = frame;
    picture->zPosition = z;
    picture->wHRatio = CanvasRules::aspectRatio(frame.width(), frame.height());
    localImgArr.append(lid, picture);
    registerItem(picture, false);
    loadPictureImage(picture);
    return picture;
}

void DrawingView::loadPictureImage(const std::shared_ptr<LocalImgView> &picture)
{
    // Each load takes a new number; an answer with an older one is ignored, so a slow first load
    // cannot replace a later image.
    const quint64 ticket = ++picture->loadTicket;
    if (!picture->image.isNull()) {
        const QRectF before = reach(picture.get());
        picture->image = QImage();
        if (picture->indexed || picture->live)
            changed(picture.get(), before);
    }
    const QUrl address(picture->remoteUrl);
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return; // only web pictures load; the placeholder stays
    // Does not keep the picture alive: if it is gone when the answer comes, the answer is dropped.
    std::weak_ptr<LocalImgView> weak = picture;
    WebImageLoader::shared().load(
        address, this, [this, weak, ticket](const WebImageResult &result) {
            auto p = weak.lock();
            // A later reload owns the picture now.
            if (!p || p->loadTicket != ticket || !result.ok())
                return; // failures keep the placeholder
            const QRectF before = reach(p.get());
            QImage image = result.image;
            // Scaled to fit the limit with its proportions kept: twice the limit wide and as high
            // as the limit comes to half that height.
            if (image.width() > kMaxPictureSide || image.height() > kMaxPictureSide)
                image = image.scaled(kMaxPictureSide, kMaxPictureSide, Qt::KeepAspectRatio,
                    Qt::SmoothTransformation);
            p->image = image;
            // Off the canvas the image is still kept, ready if the picture is shown again, but no
            // tile is touched.
            if (p->indexed || p->live)
                changed(p.get(), before);
        });
}

void DrawingView::setPictureFrame(LocalImgView &picture, const QRectF &frame)
{
    const QRectF before = reach(&picture);
    picture.frame = frame;
    if (picture.indexed || picture.live)
        changed(&picture, before);
}

void DrawingView::removePictures(const QString &lid)
{
    // The list taken out holds the pictures until they are off the index and tiles.
    for (const auto &p : localImgArr.takeAll(lid))
        unregisterItem(p.get());
}

void DrawingView::setLayerShapeRect(DrawingLayer &layer, const QRectF &rect)
{
    const QRectF before = reach(&layer);
    layer.setShapeRect(rect.x(), rect.y(), rect.width(), rect.height());
    if (layer.indexed || layer.live)
        changed(&layer, before);
}

bool DrawingView::moveLayerTo(const QString &lid, double x, double y)
{
    auto layer = drawLayerArr.first(lid);
    if (!layer)
        return false;
    const QRectF before = reach(layer.get());
    // The position is that of the selection frame, pad included, not of the bounds: with the frame
    // at (9.75, 19.75), a move to (20, 30) shifts the layer by 10.25 both ways.
    const QRectF frame = layer->selectionFrame(selectionPad());
    layer->offsetBy(x - frame.x(), y - frame.y());
    if (layer->indexed || layer->live)
        changed(layer.get(), before);
    return true;
}

void DrawingView::moveTextTo(TextLayer &text, double x, double y)
{
    const QRectF before = reach(&text);
    // A target turned into a distance from the present origin, so repeating it moves nothing.
    text.moveBy(x - text.origin.x(), y - text.origin.y());
    if (text.indexed || text.live)
        changed(&text, before);
}

// Made at first use and owned by the canvas. It lets the mouse through, or the drag that stretches
// it would be cut off as soon as it lay under the pointer.
QWidget *DrawingView::drawingdrawingAreaView()
{
    if (!m_band) {
        m_band = new QWidget(this);
        m_band->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_band->setAttribute(Qt::WA_StyledBackground);
        m_band->setStyleSheet(QStringLiteral(
            "background: rgba(100, 100, 180, 51); border: 1px solid rgb(100, 100, 180);"));
        m_band->hide();
    }
    return m_band;
}

// Types other than rectangle and ellipse count as pen. trailTypeOf draws the same lines for
// messages; a new shape has to be entered in both.
NoteKind DrawingView::noteKindOf(const DrawingLayer &layer)
{
    switch (layer.layerType) {
    case DrawLayerType::rect:
        return NoteKind::rect;
    case DrawLayerType::ellipse:
        return NoteKind::ellipse;
    default:
        return NoteKind::pen;
    }
}

ProtoMsg::TrailPenMsgType DrawingView::trailTypeOf(const DrawingLayer &layer)
{
    switch (layer.layerType) {
    case DrawLayerType::rect:
        return ProtoMsg::TRAIL_RECT;
    case DrawLayerType::ellipse:
        return ProtoMsg::TRAIL_ELLIPSE;
    default:
        return ProtoMsg::TRAIL_PEN;
    }
}
