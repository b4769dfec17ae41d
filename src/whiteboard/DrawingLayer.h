#pragma once

#include "whiteboard/CanvasItem.h"

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QPointF>

enum class DrawLayerType { line = 0, ellipse = 1, rect = 2, normal = 3 };

// A pen stroke, straight line, rectangle or ellipse: the points it was drawn
// through, its colours and weight, a running box and the path it shows, all
// in percent of the canvas width. A stroke built from stored points makes its
// path on first paint, so a long history replays without building paths
// nobody looks at.
//
// Main thread.
class DrawingLayer : public CanvasItem
{
public:
    DrawingLayer();

    static std::unique_ptr<DrawingLayer> makeStrokeLayer(
        quint32 color, QPointF startPoint, double weight);
    static std::unique_ptr<DrawingLayer> makeShapeLayer(
        quint32 color, int kind, quint32 fillColor, QPointF startPoint, double weight);

    void extendPath(QPointF point);
    void appendPoint(QPointF point);
    void redrawFromPoints();
    // Takes many stored points at once; the path follows on first paint.
    void setStoredPoints(QList<QPointF> points);
    void drawLineTo(QPointF point);
    void dragShapeTo(bool constrained, QPointF point);
    void setShapeRect(double x, double y, double w, double h);
    // The box grown by pad (percent) on every side.
    QRectF selectionFrame(double pad) const;
    void moveFromTo(QPointF from, QPointF to);
    void offsetBy(double dx, double dy);
    void includePoint(QPointF point);
    void setStrokeColor(quint32 color);
    // The small mark at the centre of an ellipse being drawn: placed where
    // the ellipse's centre is when it is first needed, moved only by
    // offsetBy. The canvas hides it once the ellipse is finished.
    bool circleCenterShown() const { return m_circleCenter && m_circleCenterShown; }
    std::optional<QPointF> circleCenter() const { return m_circleCenter; }
    void hideCircleCenter() { m_circleCenterShown = false; }

    std::unique_ptr<DrawingLayer> copy() const;

    QRectF bounds() const override;
    double marginPoints() const override;
    void paint(QPainter &painter, double scale) const override;
    void preparePaint() const override { path(); }

    QPointF prePoint;
    QList<QPointF> pointsArr;
    QRectF currentRect;
    DrawLayerType layerType = DrawLayerType::normal;
    std::optional<QString> lId;
    QPointF startPoint;
    quint32 originIntColor = 0;
    quint32 originIntFillColor = 0;
    double originWeight = 0;
    double lineWidth = 1; // points
    QPointF endPoint;
    bool isSelect = false;
    // How far moves have carried the path from pointsArr (percent).
    QPointF offset;
    // The points where the stroke shows now.
    QList<QPointF> shownPoints() const;
    quint32 shownColor = 0; // the stroke colour shown (a pen-down may change it)
    bool roundJoins = false;

    double minX = 999999, minY = 999999, maxX = -999999, maxY = -999999;

    const QPainterPath &path() const;

    // path as lines, flattened for drawing at scale; with a clip, only the
    // segments that can show inside it for a pen of width.
    static QPainterPath linesWithin(
        const QPainterPath &path, double scale, const QRectF &clip, double width);

private:
    void smoothTo(QPointF p);
    void boxFromPath();
    void refresh();
    void buildEllipsePath(bool constrained, QRectF r);
    void showCircleCenter(bool shown);

    mutable QPainterPath m_path;
    mutable bool m_pathFromPoints = false; // build from pointsArr on first use
    bool m_hasPath = false;
    std::optional<QPointF> m_circleCenter;
    bool m_circleCenterShown = false;
};
