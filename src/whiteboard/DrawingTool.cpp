#include "whiteboard/DrawingTool.h"

#include "app/shell/Global.h"
#include "whiteboard/DrawingView.h"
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

bool hasId(const std::shared_ptr<DrawingLayer> &layer)
{
    return layer && layer->lId && !layer->lId->isEmpty();
}

// Identity, depth and the lists of a layer the teacher starts.
void addGestureLayer(DrawingView &view, std::shared_ptr<DrawingLayer> layer, double now)
{
    layer->lId = CanvasRules::makeLid(now);
    layer->zPosition = CanvasRules::layerZ(CanvasRules::unixNow());
    view.gestureLayer = layer;
    view.drawLayerArr.append(*layer->lId, layer);
    view.registerItem(layer, true); // a new drawing ends the redo history
}

QCursor laserCursor()
{
    static const QCursor cursor = [] {
        QPixmap dot(12, 12);
        dot.fill(Qt::transparent);
        QPainter p(&dot);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(255, 255, 255, 200), 1.5));
        p.setBrush(QColor(0xff, 0x19, 0x00));
        p.drawEllipse(QRectF(1, 1, 10, 10));
        return QCursor(dot, 6, 6);
    }();
    return cursor;
}

// The selection tool: a press marks what lies under it or starts the rubber
// band; a drag moves what is marked or stretches the band.
class SelectionTool : public DrawingTool
{
public:
    void press(DrawingView &view, QPointF p) override
    {
        QWidget *band = view.drawingdrawingAreaView();
        band->setGeometry(QRect());
        band->show();
        view.bandRect = QRectF(p, QSizeF(0, 0));
        view.selectAtPoint(p);
        if (!view.isAreaSelected)
            view.dealWithSelectLayer();
    }
    void drag(DrawingView &view, QPointF p, QPointF delta) override
    {
        if (view.isAreaSelected) {
            view.moveSelectionBy(delta);
            sample(view, MOUSE_GRAPHIC_MOVING, MOUSE_TRACK_DRAG, p);
            return;
        }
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
        const QRectF before = view.reach(layer.get());
        if (m_line) {
            layer->drawLineTo(p);
        } else {
            layer->pointsArr.append(p);
            layer->extendPath(p);
        }
        view.changed(layer.get(), before);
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
    void release(DrawingView &view, QPointF p) override
    {
        auto layer = view.gestureLayer;
        if (!layer)
            return;
        view.finish(layer.get());
        if (m_kind == DrawLayerType::rect)
            view.commitRect(*layer);
        else
            view.commitEllipse(*layer);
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

DrawingTool &DrawingTool::forType(DrawType type)
{
    static SelectionTool selection;
    static StrokeTool pen(false);
    static StrokeTool line(true);
    static ShapeTool rect(DrawLayerType::rect);
    static ShapeTool ellipse(DrawLayerType::ellipse);
    static LaserTool laser;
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
    case DrawType::file:
        break;
    }
    return none;
}
