// Selection, deletion, undo and redo on a canvas.
#include "whiteboard/DrawingView.h"

#include "core/Log.h"
#include "whiteboard/model/CanvasMessageSink.h"
#include "whiteboard/model/LocalNotesDB.h"

#include <QSet>
#include <algorithm>

using namespace ProtoMsg;

namespace {
// Oldest first. std::unique drops only neighbouring repeats, so the hit tests also rely on this
// order to bring two entries of one object together.
bool byCreation(const CanvasItem *a, const CanvasItem *b)
{
    return a->seq < b->seq;
}

// The cast is unchecked, so the caller must have tested kind() first. The object must already be
// owned by a shared_ptr, or shared_from_this throws.
template<typename T> std::shared_ptr<T> shared(CanvasItem &item)
{
    return std::static_pointer_cast<T>(item.shared_from_this());
}
} // namespace

// What the index holds near r, and the objects being drawn.
std::vector<CanvasItem *> DrawingView::candidates(const QRectF &r) const
{
    // A coarse answer: callers still test each object's own area. One that is both indexed and
    // being drawn would appear twice, which is why they remove repeats.
    std::vector<CanvasItem *> found = m_index.query(r);
    found.insert(found.end(), m_live.begin(), m_live.end());
    return found;
}

// Returns everything under the point, not just the top object. The index is asked for a square
// reaching pad to each side, so with pad 5 a press at (100, 100) looks from 95 to 105; the exact
// test follows.
std::vector<CanvasItem *> DrawingView::hitsAt(QPointF p) const
{
    const double pad = selectionPad();
    std::vector<CanvasItem *> found;
    for (CanvasItem *item : candidates(QRectF(p.x() - pad, p.y() - pad, 2 * pad, 2 * pad))) {
        // Strokes are tested with a padded frame, which lets a thin or perfectly straight one be
        // hit; texts and pictures have to be hit within their own bounds.
        const bool hit = item->kind() == CanvasItem::Kind::layer
            ? static_cast<DrawingLayer *>(item)->selectionFrame(pad).contains(p)
            : item->bounds().normalized().contains(p);
        if (hit)
            found.push_back(item);
    }
    std::sort(found.begin(), found.end(), byCreation);
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

std::vector<CanvasItem *> DrawingView::hitsIn(const QRectF &r) const
{
    std::vector<CanvasItem *> found;
    // Negative sizes end here too, so a band dragged up or to the left has to be normalised by the
    // caller.
    if (r.width() <= 0 || r.height() <= 0)
        return found; // an empty band meets nothing
    const double pad = selectionPad();
    for (CanvasItem *item : candidates(r.adjusted(-pad, -pad, pad, pad))) {
        const QRectF area = item->kind() == CanvasItem::Kind::layer
            ? static_cast<DrawingLayer *>(item)->selectionFrame(pad)
            : item->bounds().normalized();
        // Overlap is enough, the object need not lie wholly inside the band. Merely sharing an
        // edge does not count.
        if (area.intersects(r))
            found.push_back(item);
    }
    std::sort(found.begin(), found.end(), byCreation);
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

// Changes the mark and the look only. The lists areaLayerArr and areaTextLayerArr are the caller's
// job, and both have to agree for strokes and texts.
void DrawingView::setItemSelected(CanvasItem &item, bool selected)
{
    bool *flag = nullptr;
    // Each kind needs a case here: one without it would leave flag null for the dereference below.
    switch (item.kind()) {
    case CanvasItem::Kind::layer:
        flag = &static_cast<DrawingLayer &>(item).isSelect;
        break;
    case CanvasItem::Kind::text:
        flag = &static_cast<TextLayer &>(item).isSelect;
        break;
    case CanvasItem::Kind::image:
        flag = &static_cast<LocalImgView &>(item).selected;
        break;
    }
    // Callers may repeat a mark freely, since an unchanged one causes no repaint.
    if (*flag == selected)
        return;
    *flag = selected;
    if (item.onCanvas())
        invalidate(reach(&item)); // the look changes, not the place
}

// Answers for strokes and texts. A picture gets a log line and false even when it is marked;
// isItemMarked is the test that covers all three kinds.
bool DrawingView::isLayerSelected(const CanvasItem &item) const
{
    if (item.kind() == CanvasItem::Kind::layer)
        return static_cast<const DrawingLayer &>(item).isSelect;
    if (item.kind() == CanvasItem::Kind::text)
        return static_cast<const TextLayer &>(item).isSelect;
    consoleLog(QStringLiteral("nothingHappend!"));
    return false;
}

// Pictures have no selection list, their flag is the only record, so the list is gathered afresh.
// It holds its own pointers, and callers may remove pictures from localImgArr while walking it.
QList<std::shared_ptr<LocalImgView>> DrawingView::selectedPictures() const
{
    QList<std::shared_ptr<LocalImgView>> found;
    for (const auto &p : localImgArr) {
        if (p->selected)
            found.append(p);
    }
    return found;
}

void DrawingView::clearSelection()
{
    // Marks go before the lists are emptied: the lists are how the marked strokes and texts are
    // found, and one missed here would stay drawn as selected.
    for (const auto &l : std::as_const(areaLayerArr))
        setItemSelected(*l, false);
    for (const auto &t : std::as_const(areaTextLayerArr))
        setItemSelected(*t, false);
    for (const auto &p : selectedPictures())
        setItemSelected(*p, false);
    areaLayerArr.clear();
    areaTextLayerArr.clear();
}

// Marks an object and lists it once.
void DrawingView::appendSelected(CanvasItem &item)
{
    if (item.kind() == CanvasItem::Kind::layer) {
        auto layer = shared<DrawingLayer>(item);
        // Both tests read the state before setItemSelected at the end, so marking must stay last.
        // A marked stroke that has lost its list entry is listed again, which dealWithSelectLayer
        // depends on.
        if (!layer->isSelect || !areaLayerArr.contains(layer))
            areaLayerArr.append(layer);
    } else if (item.kind() == CanvasItem::Kind::text) {
        auto text = shared<TextLayer>(item);
        if (!text->isSelect || !areaTextLayerArr.contains(text))
            areaTextLayerArr.append(text);
    }
    setItemSelected(item, true);
}

void DrawingView::selectAtPoint(QPointF p)
{
    const std::vector<CanvasItem *> hits = hitsAt(p);
    // A press on something not yet marked starts a new selection; on
    // something marked it keeps the selection, so a drag moves all of it.
    const bool fresh = std::any_of(
        hits.begin(), hits.end(), [this](CanvasItem *item) { return !isItemMarked(*item); });
    // If one object under the point is unmarked, the old selection goes and all the hits form the
    // new one. With no hits any_of is false, so the old marks stay and only isAreaSelected
    // changes.
    if (fresh)
        clearSelection();
    for (CanvasItem *item : hits)
        appendSelected(*item);
    isAreaSelected = !hits.empty();
}

bool DrawingView::isItemMarked(const CanvasItem &item) const
{
    if (item.kind() == CanvasItem::Kind::image)
        return static_cast<const LocalImgView &>(item).selected;
    if (item.kind() == CanvasItem::Kind::layer)
        return static_cast<const DrawingLayer &>(item).isSelect;
    // Whatever is neither picture nor stroke is cast to a text, so a new kind needs its own branch
    // above.
    return static_cast<const TextLayer &>(item).isSelect;
}

// Brings the selection in line with bandRect by difference instead of clearing it first. Objects
// that stay in the band keep their mark, so they are not repainted each time the band grows.
void DrawingView::dealWithSelectLayer()
{
    m_bandTimer.stop();
    const std::vector<CanvasItem *> hits = hitsIn(bandRect);
    const QSet<CanvasItem *> inBand(hits.begin(), hits.end());
    // What the band left: unmarked, with every object of its id.
    for (const auto &l : QList(areaLayerArr)) {
        if (inBand.contains(l.get()))
            continue;
        setItemSelected(*l, false);
        // The loop walks a copy, so the list can shrink here. This may also unlist a stroke of the
        // same id that is still in the band; being marked but not listed, it is put back by
        // appendSelected at the end.
        areaLayerArr.removeIf(
            [&](const std::shared_ptr<DrawingLayer> &o) { return o->lId == l->lId; });
    }
    for (const auto &t : QList(areaTextLayerArr)) {
        if (inBand.contains(t.get()))
            continue;
        setItemSelected(*t, false);
        areaTextLayerArr.removeIf(
            [&](const std::shared_ptr<TextLayer> &o) { return o->textId == t->textId; });
    }
    for (const auto &p : selectedPictures()) {
        if (!inBand.contains(p.get()))
            setItemSelected(*p, false);
    }
    for (CanvasItem *item : hits)
        appendSelected(*item);
}

void DrawingView::selectAll()
{
    clearSelection();
    QList<std::shared_ptr<DrawingLayer>> strokes;
    for (const auto &l : drawLayerArr) {
        if (l->onCanvas())
            strokes.append(l);
    }
    QList<std::shared_ptr<TextLayer>> texts;
    for (const auto &t : textLayerArr) {
        if (t->onCanvas())
            texts.append(t);
    }
    QList<std::shared_ptr<LocalImgView>> pictures;
    for (const auto &p : localImgArr) {
        if (p->onCanvas())
            pictures.append(p);
    }
    // The three kinds run as separate chains. Each marks its first batch at once and the rest at
    // 100 ms intervals: 100 strokes are marked as 40, 40 and 20, the last after about 200 ms.
    selectStrokesInBatches(40, std::move(strokes));
    selectTextsInBatches(40, std::move(texts));
    selectPicturesInBatches(20, std::move(pictures));
}

template<typename T> void DrawingView::selectInBatches(int count, QList<std::shared_ptr<T>> items)
{
    if (count <= 0)
        return;
    QList<std::shared_ptr<CanvasItem>> batch;
    // The last batch may be short, and an empty list gives 0 and ends after an empty batch.
    const qsizetype n = std::min<qsizetype>(count, items.size());
    for (qsizetype i = 0; i < n; ++i)
        batch.append(items.at(i));
    items.remove(0, n);
    selectBatch(batch);
    if (items.isEmpty())
        return;
    const quint64 generation = m_generation;
    // With this as the timer's context, a canvas destroyed in the meantime cancels the call. The
    // captured list keeps the waiting objects alive.
    QTimer::singleShot(100, this, [this, count, items = std::move(items), generation] {
        if (generation == m_generation) // a cleared canvas has nothing left to mark
            selectInBatches(count, items);
    });
}

void DrawingView::selectStrokesInBatches(int count, QList<std::shared_ptr<DrawingLayer>> strokes)
{
    selectInBatches(count, std::move(strokes));
}

void DrawingView::selectTextsInBatches(int count, QList<std::shared_ptr<TextLayer>> texts)
{
    selectInBatches(count, std::move(texts));
}

void DrawingView::selectPicturesInBatches(int count, QList<std::shared_ptr<LocalImgView>> pictures)
{
    selectInBatches(count, std::move(pictures));
}

void DrawingView::selectBatch(const QList<std::shared_ptr<CanvasItem>> &batch)
{
    // An object can be deleted while it waits for its batch. Its pointer is still valid, so
    // onCanvas() is what keeps it out of the selection.
    for (const auto &item : batch) {
        // Marked already (by a second select-all, or a click meanwhile): it
        // is listed once.
        if (isItemMarked(*item) || !item->onCanvas())
            continue;
        appendSelected(*item);
    }
}

void DrawingView::moveSelectionBy(QPointF delta)
{
    for (const auto &l : std::as_const(areaLayerArr)) {
        // The old reach has to be read before the move; afterwards changed() could no longer be
        // told which area the stroke left.
        const QRectF before = reach(l.get());
        l->offsetBy(delta.x(), delta.y());
        changed(l.get(), before);
    }
    for (const auto &t : std::as_const(areaTextLayerArr)) {
        const QRectF before = reach(t.get());
        t->moveBy(delta.x(), delta.y());
        changed(t.get(), before);
    }
    for (const auto &p : selectedPictures())
        setPictureFrame(*p, p->frame.translated(delta));
}

// Works through the marks and lists from start to end, so the selection must not be cleared
// midway: the corner, the message, the undo list and the stored notes are all derived from it.
void DrawingView::deleteSelectedLayers()
{
    const double s = scale();
    // Where the removal is shown to the others: the selection's top right.
    double maxX = -9999, minY = 9999;
    // Takes canvas units and compares in points. The start values lie far outside, so the first
    // object replaces both.
    auto widen = [&](const QRectF &r) {
        const QRectF points(r.topLeft() * s, r.size() * s);
        minY = std::min(minY, points.top());
        maxX = std::max(maxX, points.right());
    };
    for (const auto &l : std::as_const(areaLayerArr))
        widen(l->currentRect);
    for (const auto &t : std::as_const(areaTextLayerArr))
        widen(t->bounds());
    const QList<std::shared_ptr<LocalImgView>> pictures = selectedPictures();
    for (const auto &p : pictures)
        widen(p->frame);
    // Held within the canvas, then sent in canvas units: a right edge at 950 on a canvas 800 wide
    // becomes 800, and 400 at scale 2.
    const double x = width() <= maxX ? width() : maxX;
    const double y = minY <= 0 ? 0 : (height() <= minY ? height() : minY);
    if (delegate && s > 0)
        delegate->sendMouseTrack(
            cid, MOUSE_GRAPHIC_DELETE, MOUSE_TRACK_DOWN, float(x / s), float(y / s));

    CanvasMsgAmountDeleted batch;
    batch.set_cid(cid.toStdString());
    QStringList pens, texts, rects, ellipses, images;
    auto add = [&](const QString &lid, TrailPenMsgType type) {
        GeneralCanvasMsg *e = batch.add_singlemsg();
        e->set_lid(lid.toStdString());
        e->set_trailtype(type);
    };
    for (const auto &l : std::as_const(areaLayerArr)) {
        unregisterItem(l.get());
        // A stroke without an id leaves the canvas, but there is nothing to name it by in the
        // message or the stored notes.
        if (!l->lId)
            continue;
        add(*l->lId, trailTypeOf(*l));
        const NoteKind kind = noteKindOf(*l);
        (kind == NoteKind::rect             ? rects
                : kind == NoteKind::ellipse ? ellipses
                                            : pens)
            .append(*l->lId);
    }
    for (const auto &t : std::as_const(areaTextLayerArr)) {
        unregisterItem(t.get());
        if (t->textId.isEmpty())
            continue;
        add(t->textId, TRAIL_TEXT);
        texts.append(t->textId);
    }
    for (const auto &l : std::as_const(areaLayerArr)) {
        if (l->isSelect && l->lId)
            drawLayerArr.remove(*l->lId, l);
    }
    for (const auto &t : std::as_const(areaTextLayerArr)) {
        if (t->isSelect)
            textLayerArr.remove(t->textId, t);
    }
    // Finds the deleted objects by their marks, which are still set at this point.
    drawTextLayersArr.removeIf(
        [this](const std::shared_ptr<CanvasItem> &item) { return isLayerSelected(*item); });
    // The count goes to the end of the shortened list, so redo has nothing to do until the next
    // undo.
    tempAllLayerCount = drawTextLayersArr.size();
    for (const auto &p : pictures) {
        unregisterItem(p.get());
        // Frees the picture's hold on its pixels even if another pointer keeps the object itself
        // alive.
        p->image = QImage();
        add(p->lid, TRAIL_IMAGE);
        images.append(p->lid);
        localImgArr.remove(p->lid, p);
    }
    if (delegate) {
        // Comes before the removal is sent, so that no message still queued for a deleted stroke
        // follows it.
        delegate->dropQueuedMessages(pens + rects + ellipses);
        delegate->messageSink().sendAmountDeletedMsg(batch);
    }
    auto &db = LocalNotesDB::shared();
    // Notes are removed by kind, hence the separate id lists; pens holds every stroke that is
    // neither rect nor ellipse. This runs without a delegate too.
    db.removeNotes(pens, baseCid, cid, NoteKind::pen);
    db.removeNotes(texts, baseCid, cid, NoteKind::text);
    db.removeNotes(rects, baseCid, cid, NoteKind::rect);
    db.removeNotes(ellipses, baseCid, cid, NoteKind::ellipse);
    db.removeNotes(images, baseCid, cid, NoteKind::image);
}

// tempAllLayerCount divides drawTextLayersArr: entries before it can be undone, those from it on
// can be redone. With 5 entries and a count of 5, undo lowers it to 4 and removes entry 4.
void DrawingView::undoLastLayer()
{
    if (tempAllLayerCount <= 0)
        return;
    --tempAllLayerCount;
    removeLayersById(drawTextLayersArr.at(tempAllLayerCount));
}

void DrawingView::redoNextLayer()
{
    if (tempAllLayerCount >= drawTextLayersArr.size())
        return;
    // The count is itself the index of the next entry to bring back, so it is raised only
    // afterwards: at 4, entry 4 is resent and the count becomes 5.
    resendLayer(drawTextLayersArr.at(tempAllLayerCount));
    ++tempAllLayerCount;
}
