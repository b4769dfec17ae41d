// Whole objects as canvas messages: committed shapes, moved and deleted
// batches, and what undo and redo send.
#include "whiteboard/DrawingView.h"

#include "whiteboard/model/CanvasMessageSink.h"
#include "whiteboard/model/CanvasRules.h"
#include "whiteboard/model/LocalNotesDB.h"

using namespace ProtoMsg;

namespace {
std::string s(const QString &text)
{
    return text.toStdString();
}

// Reads the id without a test, so the layer must have one; commitShape() returns early otherwise.
// The geometry comes from currentRect, as in the done message, so the stored note and what was
// sent agree.
template<typename Shape>
std::shared_ptr<Shape> shapeNote(const DrawingLayer &layer, const QString &cid)
{
    auto note = std::make_shared<Shape>();
    const QRectF r = layer.currentRect;
    note->set_cid(s(cid));
    note->set_lid(s(*layer.lId));
    note->set_x(float(r.x()));
    note->set_y(float(r.y()));
    note->set_w(float(r.width()));
    note->set_h(float(r.height()));
    note->set_z(CanvasRules::toInt64(layer.zPosition));
    note->set_weight(float(layer.originWeight));
    note->set_pencolor(layer.originIntColor);
    note->set_brushcolor(layer.originIntFillColor);
    return note;
}

using ShapeDown = void (DrawingViewDelegate::*)(
    const QString &, const QString &, quint32, quint32, float, float, float);
using ShapeDone = void (DrawingViewDelegate::*)(
    const QString &, const QString &, quint32, quint32, float, float, float, float, float);
// The note type ties the store method to the shape, so a rectangle's note cannot be passed to the
// ellipse's store by mistake: it would not compile.
template<typename Shape>
using ShapeStore = void (LocalNotesDB::*)(std::shared_ptr<Shape>, const QString &, const QString &);

// A finished rectangle or ellipse: its done, then its note stored whole (the
// down left no note to change).
template<typename Shape>
void commitShape(DrawingView &view, DrawingLayer &layer, ShapeDone send, ShapeStore<Shape> store)
{
    // Without an id there is nothing the others or the database could find the shape by, so it is
    // neither sent nor stored.
    if (!layer.lId)
        return;
    const QRectF r = layer.currentRect;
    // Only the sending depends on a delegate; the note is stored with or without one.
    if (view.delegate)
        (view.delegate->*send)(*layer.lId, view.cid, layer.originIntColor, layer.originIntFillColor,
            float(r.x()), float(r.y()), float(layer.originWeight), float(r.width()),
            float(r.height()));
    (LocalNotesDB::shared().*store)(shapeNote<Shape>(layer, view.cid), view.baseCid, view.cid);
}

// A rectangle or ellipse put back by redo: its down at the first point.
void resendShapeDown(DrawingView &view, const DrawingLayer &layer, ShapeDown send)
{
    if (!layer.lId || !view.delegate || layer.pointsArr.isEmpty())
        return;
    // Relies on shownPoints() having a point whenever pointsArr has one, which the test above
    // checks.
    const QPointF p = layer.shownPoints().first();
    (view.delegate->*send)(*layer.lId, view.cid, layer.originIntColor, layer.originIntFillColor,
        float(p.x()), float(p.y()), float(layer.originWeight));
}

// A stroke's down or done: the layer and canvas, and where the pen was.
template<typename Message>
Message penMessage(const DrawingLayer &layer, const QString &cid, QPointF at)
{
    // The caller makes sure the layer has an id. Weight and colour belong to the down alone, so
    // resendPenDown() adds them afterwards.
    Message m;
    m.set_lid(s(*layer.lId));
    m.set_cid(s(cid));
    m.set_x(float(at.x()));
    m.set_y(float(at.y()));
    return m;
}

// Every copy of an object on the board (pasting and redo can leave more than
// one): all under its id, or itself alone without one.
std::vector<std::shared_ptr<DrawingLayer>> copiesOf(
    const DrawingView &view, const std::shared_ptr<DrawingLayer> &layer)
{
    // The result is a list of its own that shares ownership of the layers, so callers can take
    // items off the canvas while walking it.
    return layer->lId ? view.drawLayerArr.all(*layer->lId) : std::vector {layer};
}

std::vector<std::shared_ptr<TextLayer>> copiesOf(
    const DrawingView &view, const std::shared_ptr<TextLayer> &text)
{
    // A text without an id has an empty string, where a layer has an unset value.
    return text->textId.isEmpty() ? std::vector {text} : view.textLayerArr.all(text->textId);
}
} // namespace

// Redo calls this right after resending the shape's down, so the same done and the same stored
// note serve a new shape and one put back.
void DrawingView::commitRect(DrawingLayer &layer)
{
    commitShape<CanvasRect>(
        *this, layer, &DrawingViewDelegate::sendRectDone, &LocalNotesDB::addRectNote);
}

void DrawingView::commitEllipse(DrawingLayer &layer)
{
    commitShape<CanvasEllipse>(
        *this, layer, &DrawingViewDelegate::sendEllipseDone, &LocalNotesDB::addEllipseNote);
}

// Builds one batch with an entry for each selected object that can be named, and moves its stored
// note in the same step, so the database and the message carry the same places. Positions are
// absolute, not the distance moved, which means the objects must already be at their new place
// when this is called.
void DrawingView::sendSelectionMoved()
{
    CanvasMsgAmountMoved batch;
    batch.set_cid(s(cid));
    auto &db = LocalNotesDB::shared();
    auto add = [&](const QString &lid, QPointF at, TrailPenMsgType type, NoteKind kind) {
        GeneralCanvasMsg *e = batch.add_singlemsg();
        e->set_lid(s(lid));
        e->set_x(float(at.x()));
        e->set_y(float(at.y()));
        e->set_trailtype(type);
        // The coordinates are read back from the entry, not taken from the point: a double such as
        // 0.1 is rounded when it becomes a float, and the note should hold the value that was
        // sent.
        db.moveNote(lid, baseCid, cid, e->x(), e->y(), kind);
    };
    for (const auto &l : std::as_const(areaLayerArr)) {
        // A layer without an id cannot be named to the others and has no note to move.
        if (!l->lId)
            continue;
        // A stroke is placed by its selection frame's corner, a shape by its
        // rectangle's.
        const bool shape
            = l->layerType == DrawLayerType::rect || l->layerType == DrawLayerType::ellipse;
        const QPointF at
            = shape ? l->currentRect.topLeft() : l->selectionFrame(selectionPad()).topLeft();
        add(*l->lId, at, trailTypeOf(*l), noteKindOf(*l));
    }
    for (const auto &t : std::as_const(areaTextLayerArr)) {
        if (!t->textId.isEmpty())
            add(t->textId, t->origin, TRAIL_TEXT, NoteKind::text);
    }
    for (const auto &p : selectedPictures())
        add(p->lid, p->frame.topLeft(), TRAIL_IMAGE, NoteKind::image);
    if (delegate)
        delegate->messageSink().sendAmountMovedMsg(batch);
}

// Takes an object off together with every copy under its id: each is unregistered, deselected and
// reported as deleted, and then the one note of that id is removed. The objects themselves stay in
// the board's lists, which is where resendLayer() looks them up again.
void DrawingView::removeLayersById(const std::shared_ptr<CanvasItem> &item)
{
    if (!item)
        return;
    auto &db = LocalNotesDB::shared();
    switch (item->kind()) {
    case CanvasItem::Kind::layer: {
        auto layer = std::static_pointer_cast<DrawingLayer>(item);
        // Every layer of the id leaves the canvas but stays listed: redo
        // finds it there.
        const auto same = copiesOf(*this, layer);
        // Messages still queued for this id are dropped before the deletion is sent; one going out
        // later would reach the others after the object was gone.
        if (layer->lId && delegate)
            delegate->dropQueuedMessages(QStringList {*layer->lId});
        for (const auto &l : same) {
            unregisterItem(l.get());
            setItemSelected(*l, false);
            // A layer deleted while it is being drawn is let go, so the gesture no longer refers
            // to it.
            if (l == gestureLayer)
                gestureLayer.reset();
            sendObjectDeleted(*l);
        }
        // Compares ids, not pointers, so copies of the same object leave the selection together.
        areaLayerArr.removeIf(
            [&](const std::shared_ptr<DrawingLayer> &o) { return o->lId == layer->lId; });
        // The note is filed by id and kind, so a single removal after the loop covers all copies.
        if (layer->lId)
            db.removeNote(*layer->lId, baseCid, cid, noteKindOf(*layer));
        break;
    }
    case CanvasItem::Kind::text: {
        auto text = std::static_pointer_cast<TextLayer>(item);
        const auto same = copiesOf(*this, text);
        for (const auto &t : same) {
            unregisterItem(t.get());
            setItemSelected(*t, false);
            sendObjectDeleted(*t);
        }
        areaTextLayerArr.removeIf(
            [&](const std::shared_ptr<TextLayer> &o) { return o->textId == text->textId; });
        if (!text->textId.isEmpty())
            db.removeNote(text->textId, baseCid, cid, NoteKind::text);
        break;
    }
    case CanvasItem::Kind::image: {
        auto picture = std::static_pointer_cast<LocalImgView>(item);
        for (const auto &p : localImgArr.all(picture->lid)) {
            unregisterItem(p.get());
            sendObjectDeleted(*p);
            setItemSelected(*p, false);
        }
        db.removeNote(picture->lid, baseCid, cid, NoteKind::image);
        break;
    }
    }
}

// Sends the deletion of a single object and leaves the stored note to the caller. A picture is
// also unregistered here, though removeLayersById() has already done so, which means
// unregisterItem() must stay harmless for an item already off the canvas.
void DrawingView::sendObjectDeleted(CanvasItem &item)
{
    CanvasMsgAmountDeleted batch;
    batch.set_cid(s(cid));
    auto add = [&](const QString &lid, TrailPenMsgType type) {
        GeneralCanvasMsg *e = batch.add_singlemsg();
        e->set_lid(s(lid));
        e->set_trailtype(type);
    };
    switch (item.kind()) {
    case CanvasItem::Kind::layer: {
        auto &layer = static_cast<DrawingLayer &>(item);
        if (layer.lId)
            add(*layer.lId, trailTypeOf(layer));
        break;
    }
    case CanvasItem::Kind::text: {
        auto &text = static_cast<TextLayer &>(item);
        if (!text.textId.isEmpty())
            add(text.textId, TRAIL_TEXT);
        break;
    }
    case CanvasItem::Kind::image:
        // Named whether or not it was selected: the others must drop it too.
        unregisterItem(&item);
        add(static_cast<LocalImgView &>(item).lid, TRAIL_IMAGE);
        break;
    }
    if (delegate)
        delegate->messageSink().sendAmountDeletedMsg(batch);
}

// Puts back what removeLayersById() took off and sends it as if it were drawn anew: the others
// dropped the object on deletion, so they need its full content and not just its id. Sending it
// also restores the stored note for strokes and shapes, which the deletion removed.
void DrawingView::resendLayer(const std::shared_ptr<CanvasItem> &item)
{
    if (!item)
        return;
    switch (item->kind()) {
    case CanvasItem::Kind::layer: {
        auto layer = std::static_pointer_cast<DrawingLayer>(item);
        const auto same = copiesOf(*this, layer);
        for (const auto &l : same) {
            if (l->onCanvas())
                continue; // still shown: nothing to put back or send
            // Comes before the test below, so a layer without an id or with a single point
            // reappears on this canvas even though nothing is sent for it.
            showAgain(l.get());
            if (!l->lId || l->pointsArr.size() < 2)
                continue;
            switch (l->layerType) {
            case DrawLayerType::ellipse:
                // The down has to precede the commit, which sends the done and stores the note.
                resendShapeDown(*this, *l, &DrawingViewDelegate::sendEllipseDown);
                commitEllipse(*l);
                break;
            case DrawLayerType::rect:
                resendShapeDown(*this, *l, &DrawingViewDelegate::sendRectDown);
                commitRect(*l);
                break;
            case DrawLayerType::normal:
                // The three calls repeat the order of live drawing. The down also stores the note,
                // so it cannot be left out.
                resendPenDown(*l);
                resendPenDraw(*l);
                resendPenDone(*l);
                break;
            case DrawLayerType::line:
                // A line needs no draw message: the down carries its first end and the done its
                // last.
                resendPenDown(*l);
                resendPenDone(*l);
                break;
            }
        }
        break;
    }
    case CanvasItem::Kind::text: {
        auto text = std::static_pointer_cast<TextLayer>(item);
        const auto same = copiesOf(*this, text);
        for (const auto &t : same) {
            if (t->onCanvas())
                continue;
            showAgain(t.get());
            if (!t->textId.isEmpty() && delegate)
                // Sends and stores the finished text.
                delegate->sendTextDone(t->content, t->textId, cid, float(t->origin.x()),
                    float(t->origin.y()), float(t->weight), t->zPosition, t->color);
        }
        break;
    }
    case CanvasItem::Kind::image: {
        auto picture = std::static_pointer_cast<LocalImgView>(item);
        // A picture undone while it was uploading gets its address from pictureUploadAnswered(),
        // and redo then sends it from here. Until there is an address it is shown on this canvas
        // only.
        for (const auto &p : localImgArr.all(picture->lid)) {
            showAgain(p.get());
            // A picture the server does not hold cannot be shown to others.
            if (delegate && !p->remoteUrl.isEmpty())
                delegate->sendImage(p->lid, cid, p->remoteUrl, float(p->frame.x()),
                    float(p->frame.y()), float(p->frame.width()), float(p->frame.height()), false);
        }
        break;
    }
    }
}

// A stroke put back by redo leaves down first, then one draw with every
// point but the last, then the done with the last; it is stored whole.
void DrawingView::resendPenDown(const DrawingLayer &layer)
{
    if (!layer.lId || !delegate)
        return;
    // Uses the points as shown on the canvas, so a stroke moved before it was undone is sent where
    // it was last seen.
    const QList<QPointF> points = layer.shownPoints();
    if (points.isEmpty())
        return;
    CanvasPenDown down = penMessage<CanvasPenDown>(layer, cid, points.first());
    down.set_weight(float(layer.originWeight));
    down.set_color(layer.originIntColor);
    delegate->messageSink().sendPenDownMsg(down);

    // The whole stroke is stored at the down, since resendPenDraw() and resendPenDone() only pass
    // messages to the sink and add no points to a note.
    auto note = std::make_shared<CanvasPen>();
    note->set_cid(s(cid));
    note->set_lid(s(*layer.lId));
    note->set_weight(float(layer.originWeight));
    note->set_color(layer.originIntColor);
    note->set_z(CanvasRules::toInt64(layer.zPosition));
    const bool line = layer.layerType == DrawLayerType::line;
    for (qsizetype i = 0; i < points.size(); ++i) {
        // Of five points only those at index 0 and 4 are kept, which gives four numbers: x and y
        // of each end.
        if (line && i != 0 && i != points.size() - 1)
            continue; // a line is its two ends
        // Coordinates are one flat list, x then y, so the two calls must stay paired and in this
        // order.
        note->add_coordinates(float(points.at(i).x()));
        note->add_coordinates(float(points.at(i).y()));
    }
    LocalNotesDB::shared().addPenNote(note, baseCid, cid);
}

void DrawingView::resendPenDraw(const DrawingLayer &layer)
{
    if (!layer.lId || !delegate)
        return;
    const QList<QPointF> points = layer.shownPoints();
    CanvasPenDraw draw;
    draw.set_lid(s(*layer.lId));
    draw.set_cid(s(cid));
    // Stops one short of the end: of points a, b, c, d it sends a, b, c, and d travels with the
    // done. Comparing i + 1 with the size, instead of subtracting from it, also covers an empty
    // list.
    for (qsizetype i = 0; i + 1 < points.size(); ++i) {
        draw.add_coordinate(float(points.at(i).x()));
        draw.add_coordinate(float(points.at(i).y()));
    }
    delegate->messageSink().sendPenDrawMsg(draw);
}

void DrawingView::resendPenDone(const DrawingLayer &layer)
{
    if (!layer.lId || !delegate)
        return;
    const QList<QPointF> points = layer.shownPoints();
    if (points.isEmpty())
        return;
    // This last point completes the stroke for the others, because resendPenDraw() left it out.
    delegate->messageSink().sendPenDoneMsg(penMessage<CanvasPenDone>(layer, cid, points.last()));
}
