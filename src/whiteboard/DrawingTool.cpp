/*
 * Turns presses, drags and releases on a canvas into drawing, selecting, pointing and text
 * editing. DrawingTool::forType hands out shared tool objects, so what a gesture builds up lives
 * on the DrawingView. For strokes and shapes, press creates gestureLayer, each drag changes it and
 * reports the change to the view, and release finishes it and clears the pointer. Local drawing
 * works without a delegate; when there is one, messages and pointer samples go out through it.
 * Text editing instead leaves a field open, held in Global for the next text press to close.
 */
#include "whiteboard/DrawingTool.h"

#include "app/shell/Global.h"
#include "core/Log.h"
#include "core/NotificationCenter.h"
#include "core/NotificationNames.h"
#include "whiteboard/DrawTextfield.h"
#include "whiteboard/DrawingView.h"
#include "whiteboard/MouseTrackView.h"
#include "whiteboard/model/CanvasRules.h"

#include <QPainter>
#include <QPixmap>

using namespace ProtoMsg;

namespace {
void sample(DrawingView &view, MouseGraphicEventType event, MouseTrackType state, QPointF p)
{
    if (view.delegate)
        view.delegate->sendMouseTrack(view.cid, event, state, float(p.x()), float(p.y()));
}

// Guards the reads of *layer->lId in drag and release, where the optional must hold a value. It is
// also false without a layer, as for a drag with no press before it.
bool hasId(const std::shared_ptr<DrawingLayer> &layer)
{
    return layer && layer->lId && !layer->lId->isEmpty();
}

// Identity, depth and the lists of a layer the teacher starts.
void addGestureLayer(DrawingView &view, std::shared_ptr<DrawingLayer> layer, double now)
{
    // Id and depth are set before the layer is handed over: the append below takes the id as its
    // key, and registerItem gets a complete item.
    layer->lId = CanvasRules::makeLid(now);
    layer->zPosition = CanvasRules::layerZ(CanvasRules::unixNow());
    view.gestureLayer = layer;
    view.drawLayerArr.append(*layer->lId, layer);
    view.registerItem(layer, true); // a new drawing ends the redo history
}

QCursor laserCursor()
{
    // The hot spot is (6,6), so that pixel of the image marks the pointer position, not its top
    // left corner.
    return QCursor(OldLaserView::lazerImage(), 6, 6);
}

// The selection tool: a press marks what lies under it or starts the rubber
// band; a drag moves what is marked or stretches the band.
class SelectionTool : public DrawingTool
{
public:
    // Tries a picture's handle first, then what lies under the point, with the rubber band as the
    // remaining case. The outcome is left in scalingPicture and isAreaSelected, which drag and
    // release test in the same order.
    void press(DrawingView &view, QPointF p) override
    {
        // A press on a picture's corner handle resizes the picture.
        CornerType corner = CornerType::none;
        if (auto picture = view.pictureHandleAt(p, &corner)) {
            view.scalingPicture = picture;
            view.corner = corner;
            return;
        }
        // Without this, a picture left from an earlier gesture would take the drags that follow.
        view.scalingPicture.reset();
        QWidget *band = view.drawingdrawingAreaView();
        band->setGeometry(QRect());
        band->show();
        view.bandRect = QRectF(p, QSizeF(0, 0));
        view.selectAtPoint(p);
        if (!view.isAreaSelected)
            view.dealWithSelectLayer();
    }
    // Resizing a picture comes first, then moving a selection, and only with neither does the drag
    // stretch the band. p and delta are in percent of the canvas width; resizePicture and the band
    // widget take them times the scale, so a delta of 2 at scale 8 becomes 16.
    void drag(DrawingView &view, QPointF p, QPointF delta) override
    {
        if (view.scalingPicture) {
            view.resizePicture(*view.scalingPicture, view.corner, delta.x() * view.scale(),
                delta.y() * view.scale());
            return;
        }
        if (view.isAreaSelected) {
            view.moveSelectionBy(delta);
            sample(view, MOUSE_GRAPHIC_MOVING, MOUSE_TRACK_DRAG, p);
            return;
        }
        // Normalising allows a drag up or to the left: from (30,40) to (10,20) the band starts at
        // (10,20) and is 20 by 20 instead of having a negative size.
        const QRectF r = QRectF(view.areaStartPoint, p).normalized();
        view.bandRect = r;
        const double s = view.scale();
        QWidget *band = view.drawingdrawingAreaView();
        band->setGeometry(QRectF(r.topLeft() * s, r.size() * s).toRect());
        band->show();
        band->raise();
        // One selection, 0.1 s after the last drag.
        view.scheduleBandSelection();
    }
    void release(DrawingView &view, QPointF) override
    {
        if (view.scalingPicture) {
            view.finishPictureResize();
            return;
        }
        if (view.isAreaSelected)
            view.sendSelectionMoved();
    }
};

// The pen and the straight line.
class StrokeTool : public DrawingTool
{
public:
    explicit StrokeTool(bool line)
        : m_line(line)
    {
    }
    void press(DrawingView &view, QPointF p) override
    {
        const Global &global = Global::shared();
        const quint32 color = CanvasRules::colorFromText(global.chooseColor);
        std::shared_ptr<DrawingLayer> layer(DrawingLayer::makeStrokeLayer(color, p, global.weight));
        // makeStrokeLayer leaves the type at normal, so a straight line has to be marked here;
        // paint flattens only normal strokes.
        layer->layerType = m_line ? DrawLayerType::line : DrawLayerType::normal;
        addGestureLayer(view, layer, CanvasRules::unixNow());
        if (view.delegate) {
            view.delegate->queuePenDown(
                *layer->lId, view.cid, color, float(p.x()), float(p.y()), global.weight);
            sample(view, MOUSE_GRAPHIC_CURVE, MOUSE_TRACK_DOWN, p);
        }
    }
    void drag(DrawingView &view, QPointF p, QPointF) override
    {
        auto layer = view.gestureLayer;
        if (!hasId(layer))
            return;
        // Read before the layer changes, so that view.changed gets the old area too; a straight
        // line that swings round leaves the place it covered before.
        const QRectF before = view.reach(layer.get());
        if (m_line) {
            layer->drawLineTo(p);
        } else {
            // Appended first, because extendPath decides by the number of points. The layer's box
            // is brought up to date by appendPoint at release.
            layer->pointsArr.append(p);
            layer->extendPath(p);
        }
        view.changed(layer.get(), before);
        // A straight line sends only pointer samples while dragged; its end goes out with
        // queuePenDone at release.
        if (!m_line && view.delegate)
            view.delegate->queuePenDraw(*layer->lId, view.cid, float(p.x()), float(p.y()));
        sample(view, MOUSE_GRAPHIC_CURVE, MOUSE_TRACK_DRAG, p);
    }
    void release(DrawingView &view, QPointF p) override
    {
        if (auto layer = view.gestureLayer) {
            const QRectF before = view.reach(layer.get());
            if (m_line)
                layer->drawLineTo(p);
            else
                layer->appendPoint(p);
            view.changed(layer.get(), before);
            view.finish(layer.get());
            if (hasId(layer) && view.delegate)
                view.delegate->queuePenDone(*layer->lId, view.cid, float(p.x()), float(p.y()));
        }
        view.gestureLayer.reset();
        sample(view, MOUSE_GRAPHIC_CURVE, MOUSE_TRACK_UP, p);
    }

private:
    bool m_line;
};

// The rectangle and the ellipse, outlined in the pen colour and filled.
class ShapeTool : public DrawingTool
{
public:
    explicit ShapeTool(DrawLayerType kind)
        : m_kind(kind)
    {
    }
    void press(DrawingView &view, QPointF p) override
    {
        const Global &global = Global::shared();
        const quint32 color = CanvasRules::colorFromText(global.chooseColor);
        const quint32 fill = CanvasRules::colorFromText(global.fillColor);
        std::shared_ptr<DrawingLayer> layer(
            DrawingLayer::makeShapeLayer(color, int(m_kind), fill, p, global.weight));
        addGestureLayer(view, layer, CanvasRules::unixNow());
        if (!view.delegate)
            return;
        if (m_kind == DrawLayerType::rect)
            view.delegate->sendRectDown(
                *layer->lId, view.cid, color, fill, float(p.x()), float(p.y()), global.weight);
        else
            view.delegate->sendEllipseDown(
                *layer->lId, view.cid, color, fill, float(p.x()), float(p.y()), global.weight);
        sample(view, event(), MOUSE_TRACK_DOWN, p);
    }
    void drag(DrawingView &view, QPointF p, QPointF) override
    {
        auto layer = view.gestureLayer;
        if (!hasId(layer))
            return;
        const QRectF before = view.reach(layer.get());
        layer->dragShapeTo(view.isShift, p);
        view.changed(layer.get(), before);
        if (!view.delegate)
            return;
        // Taken after dragShapeTo, as a constrained ellipse sets its own rectangle: pressed at
        // (50,50) and dragged to (53,54), it has its corner at (45,45) and is 10 by 10. That
        // corner, not the pointer, also goes into the sample.
        const QRectF r = layer->currentRect;
        const float weight = Global::shared().weight;
        if (m_kind == DrawLayerType::rect)
            view.delegate->queueRectDraw(*layer->lId, view.cid, layer->originIntColor,
                layer->originIntFillColor, float(r.x()), float(r.y()), weight, float(r.width()),
                float(r.height()));
        else
            view.delegate->queueEllipseDraw(*layer->lId, view.cid, layer->originIntColor,
                layer->originIntFillColor, float(r.x()), float(r.y()), weight, float(r.width()),
                float(r.height()));
        sample(view, event(), MOUSE_TRACK_DRAG, r.topLeft());
    }
    // The shape stays as the last drag left it; p goes only into the sample. Without a gesture
    // layer nothing is committed or sent.
    void release(DrawingView &view, QPointF p) override
    {
        auto layer = view.gestureLayer;
        if (!layer)
            return;
        view.finish(layer.get());
        if (m_kind == DrawLayerType::rect) {
            view.commitRect(*layer);
        } else {
            view.commitEllipse(*layer);
            layer->hideCircleCenter();
        }
        view.gestureLayer.reset();
        sample(view, event(), MOUSE_TRACK_UP, p);
    }

private:
    MouseGraphicEventType event() const
    {
        return m_kind == DrawLayerType::rect ? MOUSE_GRAPHIC_RECT : MOUSE_GRAPHIC_ELLIPSE;
    }
    DrawLayerType m_kind;
};

// The laser pointer: pointer samples and its cursor, nothing drawn.
class LaserTool : public DrawingTool
{
public:
    void press(DrawingView &view, QPointF p) override
    {
        Global::shared().drawCursor = laserCursor();
        view.setCursor(Global::shared().drawCursor);
        sample(view, MOUSE_GRAPHIC_CURSOR, MOUSE_TRACK_DOWN, p);
    }
    void drag(DrawingView &view, QPointF p, QPointF) override
    {
        sample(view, MOUSE_GRAPHIC_CURSOR, MOUSE_TRACK_DRAG, p);
    }
    void release(DrawingView &view, QPointF) override
    {
        Global::shared().drawCursor = QCursor(Qt::ArrowCursor);
        view.setCursor(Global::shared().drawCursor);
    }
};
// The text tool: a press closes the open field and opens a new one, over an
// existing text when the press lands on one.
class TextTool : public DrawingTool
{
public:
    // Closes the field held in Global, opens a new one at the press, then either starts a text
    // with a fresh id or takes over the content of an existing one. Drags and releases keep the
    // base class's empty versions.
    void press(DrawingView &view, QPointF p) override
    {
        Global &global = Global::shared();
        // The cast gives null for no field or a widget of another class, and the closing is
        // skipped. Should a receiver of the notification delete the field, the QPointer turns null
        // and the second check leaves it alone.
        if (QPointer<DrawTextfield> open = qobject_cast<DrawTextfield *>(global.textField)) {
            if (!open->text().isEmpty())
                NotificationCenter::defaultCenter().post(
                    NotificationNames::DrawingViewTextEditFinished,
                    QVariant::fromValue<QObject *>(open.data()));
            global.textField = nullptr;
            if (open) {
                open->hide();
                open->deleteLater();
            }
        }
        const double s = view.scale();
        const QPoint at = (p * s).toPoint();
        DrawTextfield *field = DrawTextfield::makeField(&view, QRect(at, QSize(15, 30)));
        field->layerZ = CanvasRules::layerZ(CanvasRules::unixNow());
        field->originLocation = p * s;
        global.textField = field;
        field->show();
        field->setFocus(Qt::MouseFocusReason);
        const quint32 color = CanvasRules::colorFromText(global.chooseColor);
        field->uint32Color = color;
        field->chooseColor = global.chooseColor;
        field->updateColors();
        const double now = CanvasRules::unixNow();

        // An existing text under the new field is opened again.
        const QRectF fieldArea(p, QSizeF(15 / s, 30 / s));
        std::shared_ptr<TextLayer> existing;
        // bounds() is in percent, so the field's 15 by 30 pixels were converted as well: 1.5 by 3
        // at scale 10. A text a little right of or below the press is found too, and the first
        // match in the list wins.
        for (const auto &t : view.textLayerArr) {
            if (t->onCanvas() && t->bounds().intersects(fieldArea)) {
                existing = t;
                break;
            }
        }
        if (!existing) {
            field->lid = CanvasRules::makeLid(now);
            field->cid = view.cid;
            field->sendP = p;
            if (view.delegate) {
                view.delegate->sendTextAdded(
                    field->lid, view.cid, color, float(p.x()), float(p.y()), global.weight);
                view.delegate->sendMouseTrack(
                    view.cid, MOUSE_GRAPHIC_TEXT, MOUSE_TRACK_DOWN, float(p.x()), float(p.y()));
            }
            return;
        }
        // The text leaves the canvas while the field shows it, or it would appear twice. The
        // shared pointer keeps its content and id alive through the removals.
        view.removeLayersById(existing);
        const QRectF frame = existing->bounds();
        field->reportsChanges = false; // the field reports once it has its ids
        field->move((frame.topLeft() * s).toPoint());
        field->setText(existing->content);
        field->reportsChanges = true;
        consoleLog(QStringLiteral("exsitTextFrame:") + existing->content);
        view.textLayerArr.takeAll(existing->textId);
        // Read back after the move, so the origin sent matches the field's whole-pixel position
        // and not the press point.
        const QPointF origin = view.percentAt(field->geometry().topLeft());
        field->lid = existing->textId.isEmpty() ? CanvasRules::makeLid(now) : existing->textId;
        field->cid = view.cid;
        field->sendP = origin;
        if (!view.delegate)
            return;
        view.delegate->sendTextAdded(
            field->lid, view.cid, color, float(origin.x()), float(origin.y()), global.weight);
        if (!field->text().isEmpty())
            field->fitToText();
    }
};
} // namespace

void DrawingTool::press(DrawingView &, QPointF)
{
}
void DrawingTool::drag(DrawingView &, QPointF, QPointF)
{
}
void DrawingTool::release(DrawingView &, QPointF)
{
}

// Each tool is created on the first call and shared by all canvases. Anything a tool remembered
// from one gesture would carry over to another canvas, so members are limited to settings fixed at
// construction.
DrawingTool &DrawingTool::forType(DrawType type)
{
    static SelectionTool selection;
    static StrokeTool pen(false);
    static StrokeTool line(true);
    static ShapeTool rect(DrawLayerType::rect);
    static ShapeTool ellipse(DrawLayerType::ellipse);
    static LaserTool laser;
    static TextTool text;
    static DrawingTool none;
    switch (type) {
    case DrawType::selected:
        return selection;
    case DrawType::drawing:
        return pen;
    case DrawType::line:
        return line;
    case DrawType::rect:
        return rect;
    case DrawType::ellipse:
        return ellipse;
    case DrawType::lazer:
        return laser;
    case DrawType::texting:
        return text;
    case DrawType::file:
        break;
    }
    // Reached for file and for values outside the enum, so callers get a usable object without a
    // null check.
    return none;
}
