// What received strokes, shapes, texts and batches do to a canvas.
#include "whiteboard/DrawingView.h"

#include "app/shell/Global.h"
#include "core/Log.h"
#include "whiteboard/model/CanvasRules.h"
#include "whiteboard/model/LocalNotesDB.h"
#include "whiteboard/model/ReceivedNotes.h"

using namespace ProtoMsg;

namespace {
QString q(const std::string &s)
{
    return QString::fromStdString(s);
}

void log(const char *prefix, const google::protobuf::Message &m)
{
    // The prefixes hold Chinese literals, so they are decoded as UTF-8. ShortDebugString keeps the
    // whole message on one log line.
    consoleLog(QString::fromUtf8(prefix) + QString::fromStdString(m.ShortDebugString()));
}

// Reads a flat x, y, x, y list as points. A trailing x without its y is dropped: five values give
// two points, and one value or none gives an empty list, so callers check before taking first().
template<typename Repeated> QList<QPointF> pairs(const Repeated &values)
{
    QList<QPointF> points;
    points.reserve(values.size() / 2);
    for (int i = 0; i + 1 < values.size(); i += 2)
        points.append(QPointF(values.Get(i), values.Get(i + 1)));
    return points;
}

} // namespace

// Begins a stroke, or corrects one that already exists under this lid, because a pen-draw can
// create the layer before its pen-down is applied. An existing layer keeps its points: the
// position in the message then only counts towards the drawn height.
void DrawingView::applyPenDown(const CanvasPenDown &msg)
{
    log("receiveDrawLayer开始:", msg);
    const QString lid = q(msg.lid());
    const QPointF p(msg.x(), msg.y());
    if (auto layer = drawLayerArr.first(lid)) {
        // Taken before weight and depth change, because changed() is given the old extent along
        // with the updated layer. Taken afterwards, it would no longer describe what was on
        // screen. The other handlers follow the same order.
        const QRectF before = reach(layer.get());
        layer->zPosition = double(msg.z());
        // The stroke takes the weight and colour its own pen-down names (a
        // re-sent stroke was begun by its draw in our weight and blue).
        layer->originIntColor = CanvasRules::strokeColorOrDefault(msg.color());
        layer->setStrokeColor(msg.color());
        layer->originWeight = msg.weight();
        layer->lineWidth = CanvasRules::lineWidth(msg.weight());
        // Only ever raised here, so a thinner stroke never lowers the margin that a wider one
        // needed.
        m_maxMargin = std::max(m_maxMargin, layer->marginPoints());
        changed(layer.get(), before);
    } else {
        std::shared_ptr<DrawingLayer> created(
            DrawingLayer::makeStrokeLayer(msg.color(), p, msg.weight()));
        created->lId = lid;
        created->zPosition = double(msg.z());
        drawLayerArr.append(lid, created);
        registerItem(created, true);
    }
    // Message coordinates are in canvas units; the drawn height is kept in scaled ones, hence the
    // factor here and in every other handler.
    raiseDrawedMaxY(p.y() * scale());
    ReceivedNotes::penDown(msg, baseCid, cid);
}

// Appends a run of points to a stroke. If no layer has this lid yet, the run begins one itself,
// with the default colour, our own weight and depth 0, which applyPenDown later replaces with the
// real values.
void DrawingView::applyPenDraw(const CanvasPenDraw &msg)
{
    log("receiveDrawLayerPenDraw:", msg);
    const QString lid = q(msg.lid());
    // Recorded ahead of the early returns below, so the note gets the message even when nothing is
    // drawn for it.
    ReceivedNotes::penDraw(msg, baseCid, cid, Global::shared().weight);
    const QList<QPointF> points = pairs(msg.coordinate());
    auto layer = drawLayerArr.first(lid);
    qsizetype from = 0;
    if (!layer) {
        if (points.isEmpty())
            return;
        layer.reset(DrawingLayer::makeStrokeLayer(
            CanvasRules::kDefaultStrokeColor, points.first(), Global::shared().weight)
                        .release());
        layer->lId = lid;
        layer->zPosition = 0;
        drawLayerArr.append(lid, layer);
        registerItem(layer, true);
        raiseDrawedMaxY(points.first().y() * scale());
        // The first point already went into making the layer, so the loop must not append it
        // again. With three points and no layer, the loop adds indices 1 and 2; with a single
        // point, the check below returns at once.
        from = 1;
    }
    if (from >= points.size())
        return;
    const QRectF before = reach(layer.get());
    // Only the new segments need painting: from the last point on.
    const QPointF start = layer->pointsArr.isEmpty() ? points.at(from) : layer->pointsArr.last();
    // The box starts from the last point already drawn, not from the first new one, so the segment
    // joining old and new is covered. From (10, 10) with new points (20, 5) and (15, 30), it spans
    // x 10 to 20 and y 5 to 30.
    double x0 = start.x(), x1 = start.x(), y0 = start.y(), y1 = start.y();
    for (qsizetype i = from; i < points.size(); ++i) {
        const QPointF &pt = points.at(i);
        // The point list and the path must grow together, one point at a time and in order, or
        // they would describe different strokes.
        layer->pointsArr.append(pt);
        layer->extendPath(pt);
        x0 = std::min(x0, pt.x());
        x1 = std::max(x1, pt.x());
        y0 = std::min(y0, pt.y());
        y1 = std::max(y1, pt.y());
    }
    const QRectF segment(QPointF(x0, y0), QPointF(x1, y1));
    const double maxY = y1;
    if (layer->live) {
        const double s = scale();
        const double m = layer->marginPoints();
        // The margin is added after scaling, as it is not in canvas units. At scale 2 with margin
        // 3, a box from (10, 5) to (20, 30) becomes (20, 10) to (40, 60) and is then marked from
        // (17, 7) to (43, 63).
        markDirty(QRectF(segment.topLeft() * s, segment.size() * s).adjusted(-m, -m, m, m));
    } else {
        changed(layer.get(), before);
    }
    raiseDrawedMaxY(maxY * scale());
}

// Adds the closing point and ends the stroke. A layer still live goes through finish(); one that
// is not is treated as an ordinary change to a finished item. The note is updated first, so it
// does not depend on a layer being present.
void DrawingView::applyPenDone(const CanvasPenDone &msg)
{
    log("receiveDrawLayerPenDone:", msg);
    ReceivedNotes::penDone(msg, baseCid, cid);
    auto layer = drawLayerArr.first(q(msg.lid()));
    if (!layer)
        return;
    const QRectF before = reach(layer.get());
    const QPointF p(msg.x(), msg.y());
    layer->appendPoint(p);
    if (layer->live)
        finish(layer.get());
    else
        changed(layer.get(), before);
    raiseDrawedMaxY(p.y() * scale());
}

// Creates a rect or ellipse layer at the message's x, y and lists it under its lid, but does not
// register it: each caller must pass the result to registerItem. No size is set here; that is left
// to applyShapeDone.
template<typename M> std::shared_ptr<DrawingLayer> DrawingView::makeShape(int kind, const M &msg)
{
    const QString lid = q(msg.lid());
    std::shared_ptr<DrawingLayer> layer(DrawingLayer::makeShapeLayer(
        msg.pencolor(), kind, msg.brushcolor(), QPointF(msg.x(), msg.y()), msg.weight()));
    layer->lId = lid;
    layer->layerType = DrawLayerType(kind);
    layer->zPosition = double(msg.z());
    drawLayerArr.append(lid, layer);
    return layer;
}

// Shared by rects and ellipses, which differ only in the note call and the layer kind. When the
// lid already has a layer, only its depth is updated and its geometry and colours stay as they
// are.
template<typename M> void DrawingView::applyShapeDown(const std::shared_ptr<M> &msg, int kind)
{
    // Resolved at compile time, because each note function is only given its own message type; a
    // plain if would have to compile both calls for both types.
    if constexpr (std::is_same_v<M, CanvasRect>)
        ReceivedNotes::rectDown(msg, baseCid, cid);
    else
        ReceivedNotes::ellipseDown(msg, baseCid, cid);
    if (auto layer = drawLayerArr.first(q(msg->lid()))) {
        const QRectF before = reach(layer.get());
        layer->zPosition = double(msg->z());
        changed(layer.get(), before);
    } else {
        registerItem(makeShape(kind, *msg), true);
    }
    raiseDrawedMaxY(msg->y() * scale());
}

// Gives a shape its final frame. It also works with no earlier down message, making the layer on
// the spot, and applyAmountCopied relies on that to draw copied shapes in one step.
template<typename M> void DrawingView::applyShapeDone(const std::shared_ptr<M> &msg, int kind)
{
    if constexpr (std::is_same_v<M, CanvasRect>)
        ReceivedNotes::rectDone(msg, baseCid, cid);
    else
        ReceivedNotes::ellipseDone(msg, baseCid, cid);
    auto layer = drawLayerArr.first(q(msg->lid()));
    if (!layer) {
        layer = makeShape(kind, *msg);
        registerItem(layer, true);
    }
    const QRectF before = reach(layer.get());
    layer->setShapeRect(msg->x(), msg->y(), msg->w(), msg->h());
    layer->hideCircleCenter(); // a finished ellipse shows no centre
    layer->zPosition = double(msg->z());
    if (layer->live)
        finish(layer.get());
    else
        changed(layer.get(), before);
    // The bottom edge counts, not the origin: y 40 with h 30 at scale 1.5 raises the height to
    // 105.
    raiseDrawedMaxY((msg->y() + msg->h()) * scale());
}

void DrawingView::applyRectDown(std::shared_ptr<CanvasRect> msg)
{
    applyShapeDown(msg, int(DrawLayerType::rect));
}

void DrawingView::applyRectDone(std::shared_ptr<CanvasRect> msg)
{
    applyShapeDone(msg, int(DrawLayerType::rect));
}

void DrawingView::applyEllipseDown(std::shared_ptr<CanvasEllipse> msg)
{
    applyShapeDown(msg, int(DrawLayerType::ellipse));
}

void DrawingView::applyEllipseDone(std::shared_ptr<CanvasEllipse> msg)
{
    applyShapeDone(msg, int(DrawLayerType::ellipse));
}

// Takes every layer listed under the lid, not just the first, and drops it from each place that
// refers to it. The taken list holds shared pointers, so a layer stays alive until unregisterItem
// has finished with it.
void DrawingView::removeLayers(const QString &lid)
{
    for (const auto &layer : drawLayerArr.takeAll(lid)) {
        // A gesture in progress must not go on with a layer that has left the canvas.
        if (layer == gestureLayer)
            gestureLayer.reset();
        areaLayerArr.removeAll(layer);
        unregisterItem(layer.get());
    }
}

void DrawingView::removeTexts(const QString &lid)
{
    for (const auto &text : textLayerArr.takeAll(lid)) {
        areaTextLayerArr.removeAll(text);
        unregisterItem(text.get());
    }
}

// Like the three handlers after it, removes the items from the canvas and then the note. The note
// is removed by lid and kind even if nothing with that lid is currently drawn.
void DrawingView::applyPenDeleted(const CanvasPenDeleted &msg)
{
    removeLayers(q(msg.lid()));
    LocalNotesDB::shared().removeNote(q(msg.lid()), baseCid, cid, NoteKind::pen);
}

void DrawingView::applyRectDeleted(const CanvasRect &msg)
{
    removeLayers(q(msg.lid()));
    LocalNotesDB::shared().removeNote(q(msg.lid()), baseCid, cid, NoteKind::rect);
}

void DrawingView::applyEllipseDeleted(const CanvasEllipse &msg)
{
    removeLayers(q(msg.lid()));
    LocalNotesDB::shared().removeNote(q(msg.lid()), baseCid, cid, NoteKind::ellipse);
}

void DrawingView::applyTextDeleted(const CanvasTextDeleted &msg)
{
    removeTexts(q(msg.lid()));
    LocalNotesDB::shared().removeNote(q(msg.lid()), baseCid, cid, NoteKind::text);
}

// Draws a complete stroke from its note, registering it with false where the live handlers pass
// true.
void DrawingView::drawStroke(const CanvasPen &pen, bool asDrawingLayer)
{
    // Guarantees at least one whole point, which points.first() below needs.
    if (pen.coordinates_size() < 2)
        return;
    QList<QPointF> points = pairs(pen.coordinates());
    const QString lid = q(pen.lid());
    std::shared_ptr<DrawingLayer> layer(
        DrawingLayer::makeStrokeLayer(pen.color(), points.first(), pen.weight()));
    layer->lId = lid;
    layer->zPosition = double(pen.z());
    layer->setStoredPoints(std::move(points));
    // An x, y of (0, 0) means no move was stored. The frame is computed from the points, so this
    // must follow setStoredPoints. With the frame's corner at (10, 10) and a stored (25, 30), the
    // stroke shifts by (15, 20).
    if (pen.x() != 0 || pen.y() != 0) {
        // x, y: where a move left the corner of the stroke's selection frame.
        const QRectF frame = layer->selectionFrame(selectionPad());
        layer->moveFromTo(frame.topLeft(), QPointF(pen.x(), pen.y()));
    }
    drawLayerArr.append(lid, layer);
    registerItem(layer, false);
    // Read after the move, so the height reflects where the stroke ends up.
    raiseDrawedMaxY(layer->maxY * scale());
    if (asDrawingLayer)
        drawingLayer = layer;
}

void DrawingView::drawStoredPen(const CanvasPen &note)
{
    // The note holds every point the stroke has: it takes the place of a
    // layer a live message made meanwhile, so a repaint never doubles it.
    removeLayers(q(note.lid()));
    drawStroke(note, true);
}

// Replaces whatever text the lid has. The removal comes before the empty check, so a note without
// content clears the text from the canvas.
void DrawingView::drawStoredText(const CanvasText &note)
{
    removeTexts(q(note.lid()));
    if (note.content().empty())
        return;
    auto text = std::make_shared<TextLayer>(
        q(note.content()), q(note.lid()), note.color(), note.weight(), cid);
    text->origin = QPointF(note.x(), note.y());
    text->zPosition = double(note.z());
    // removeTexts and the other lookups go by lid, so textId has to be the lid passed to the
    // constructor above.
    textLayerArr.append(text->textId, text);
    registerItem(text, false);
    raiseDrawedMaxY(text->bounds().bottom() * scale());
}

// Handles a finished text. Empty content still reaches the notes, but on the canvas it only
// removes the old text. Otherwise the message is repacked as a CanvasText, so that live and stored
// texts are drawn by the same code.
void DrawingView::applyTextMessage(const CanvasTextDone &msg)
{
    const QString lid = q(msg.lid());
    sweepEmptyTexts(lid);
    removeTexts(lid);
    ReceivedNotes::textDone(msg, baseCid, cid);
    if (msg.content().empty())
        return;
    CanvasText note;
    note.set_lid(msg.lid());
    note.set_content(msg.content());
    note.set_x(msg.x());
    note.set_y(msg.y());
    note.set_weight(msg.weight());
    note.set_color(msg.color());
    note.set_z(msg.z());
    drawStoredText(note);
}

// Moves a batch of items. The x, y of an element is the new position, not an offset.
void DrawingView::applyAmountMoved(const CanvasMsgAmountMoved &msg)
{
    auto &db = LocalNotesDB::shared();
    for (const GeneralCanvasMsg &e : msg.singlemsg()) {
        const QString lid = q(e.lid());
        if (e.trailtype() == TRAIL_IMAGE) {
            db.moveNote(lid, baseCid, cid, e.x(), e.y(), NoteKind::image);
            // Every picture under the lid takes the new corner and keeps its own size.
            for (const auto &picture : localImgArr.all(lid))
                setPictureFrame(*picture, QRectF(QPointF(e.x(), e.y()), picture->frame.size()));
        } else if (e.trailtype() == TRAIL_TEXT) {
            log("文本移动:", e);
            db.moveNote(lid, baseCid, cid, e.x(), e.y(), NoteKind::text);
            if (auto text = textLayerArr.first(lid))
                moveTextTo(*text, e.x(), e.y());
        } else {
            auto layer = drawLayerArr.first(lid);
            if (!layer)
                continue;
            // The kind follows the layer, whatever the element claims.
            db.moveNote(lid, baseCid, cid, e.x(), e.y(), noteKindOf(*layer));
            moveLayerTo(lid, e.x(), e.y());
        }
    }
}

// Removes a batch in two stages: each element leaves the canvas at once while its lid is collected
// by kind, then the notes are removed with one call per kind.
void DrawingView::applyAmountDeleted(const CanvasMsgAmountDeleted &msg)
{
    QStringList pens, texts, rects, ellipses, pictures;
    for (const GeneralCanvasMsg &e : msg.singlemsg()) {
        const QString lid = q(e.lid());
        switch (e.trailtype()) {
        case TRAIL_IMAGE:
            removePictures(lid);
            pictures.append(lid);
            break;
        case TRAIL_TEXT:
            removeTexts(lid);
            texts.append(lid);
            break;
        default: {
            std::optional<NoteKind> kind;
            if (e.trailtype() == TRAIL_PEN)
                kind = NoteKind::pen;
            else if (e.trailtype() == TRAIL_RECT)
                kind = NoteKind::rect;
            else if (e.trailtype() == TRAIL_ELLIPSE)
                kind = NoteKind::ellipse;
            else if (auto layer = drawLayerArr.first(lid))
                kind = noteKindOf(*layer); // no kind given: the layer's note goes too
            else
                kind = ReceivedNotes::strokeOrShapeKind(lid, baseCid, cid);
            // Must come after the kind is settled, since that may read the layer being removed. If
            // no kind was found, the comparisons below are all false: the layers go, but no note
            // removal is requested.
            removeLayers(lid);
            if (kind == NoteKind::pen)
                pens.append(lid);
            else if (kind == NoteKind::rect)
                rects.append(lid);
            else if (kind == NoteKind::ellipse)
                ellipses.append(lid);
            break;
        }
        }
    }
    auto &db = LocalNotesDB::shared();
    db.removeNotes(pens, baseCid, cid, NoteKind::pen);
    db.removeNotes(texts, baseCid, cid, NoteKind::text);
    db.removeNotes(rects, baseCid, cid, NoteKind::rect);
    db.removeNotes(ellipses, baseCid, cid, NoteKind::ellipse);
    db.removeNotes(pictures, baseCid, cid, NoteKind::image);
}

// Adds copied items, each arriving whole. A pen or text whose lid is already drawn only takes the
// new depth, and no note is added; shapes and pictures take their new frame as well.
void DrawingView::applyAmountCopied(const CanvasMsgAmountCopyed &msg)
{
    auto &db = LocalNotesDB::shared();
    for (const GeneralTrailMsg &e : msg.singlemsg()) {
        switch (e.content_case()) {
        case GeneralTrailMsg::kTrailMsg: {
            const CanvasPen &p = e.trailmsg();
            if (auto layer = drawLayerArr.first(q(p.lid()))) {
                const QRectF before = reach(layer.get());
                layer->zPosition = double(p.z());
                changed(layer.get(), before);
                // Leaves the switch, not the loop, so the rest of the batch is still handled.
                break;
            }
            db.addPenNote(std::make_shared<CanvasPen>(p), baseCid, cid);
            drawStroke(p, false);
            break;
        }
        case GeneralTrailMsg::kTextMsg: {
            const CanvasText &t = e.textmsg();
            if (auto text = textLayerArr.first(q(t.lid()))) {
                const QRectF before = reach(text.get());
                text->zPosition = double(t.z());
                changed(text.get(), before);
                break;
            }
            // The note is added before the empty check, so a text without content is kept in the
            // notes but not drawn.
            db.addTextNote(std::make_shared<CanvasText>(t), baseCid, cid);
            if (t.content().empty())
                break;
            drawStoredText(t);
            consoleLog(QStringLiteral("textz==%1").arg(t.z()));
            break;
        }
        case GeneralTrailMsg::kRectMsg: {
            auto r = std::make_shared<CanvasRect>(e.rectmsg());
            db.addRectNote(r, baseCid, cid);
            applyShapeDone(r, int(DrawLayerType::rect));
            break;
        }
        case GeneralTrailMsg::kEllipseMsg: {
            auto r = std::make_shared<CanvasEllipse>(e.ellipsemsg());
            db.addEllipseNote(r, baseCid, cid);
            applyShapeDone(r, int(DrawLayerType::ellipse));
            break;
        }
        case GeneralTrailMsg::kImageMsg: {
            auto i = std::make_shared<CanvasImage>(e.imagemsg());
            const QString lid = q(i->lid());
            const QRectF frame(i->x(), i->y(), i->w(), i->h());
            // Looked up once and used for both cases: pictures already shown are updated, and only
            // if there were none is a new one added, so a repeated lid does not show twice.
            const auto shown = localImgArr.all(lid);
            for (const auto &picture : shown) {
                // Its depth first: the tiles place it by the depth it has
                // when told.
                picture->zPosition = double(i->z());
                setPictureFrame(*picture, frame);
            }
            if (shown.empty())
                addPicture(lid, q(i->url()), frame, double(i->z()));
            db.addImageNote(i, baseCid, cid);
            break;
        }
        // Also reached by an element with no content set at all.
        default:
            consoleLog(QStringLiteral("未知批量笔画类型"));
            break;
        }
    }
}
