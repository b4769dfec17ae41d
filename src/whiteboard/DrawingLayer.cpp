/*
 * Keeps one drawing as a list of points, a running box and a painter path, and paints it at a
 * given scale. A gesture starts from makeStrokeLayer or makeShapeLayer and grows through
 * extendPath, drawLineTo or dragShapeTo, which edit the path directly. Points loaded with
 * setStoredPoints set only the box and a flag, and path() builds the curve when something asks for
 * it. Moves translate the path and add to offset while pointsArr stays as drawn, so a pending
 * build has to run before a move.
 */
#include "whiteboard/DrawingLayer.h"

#include "whiteboard/model/CanvasRules.h"

#include <QLineF>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {
// Start value of an empty box: minima begin at +999999 and maxima at -999999, so the first point
// replaces all four. selectionFrame tests minX for exactly this number, and the defaults in the
// class must match it.
constexpr double kNoBox = 999999;

QRectF boxOf(const QList<QPointF> &points)
{
    if (points.isEmpty())
        return {};
    double x0 = points.first().x(), x1 = x0, y0 = points.first().y(), y1 = y0;
    for (const QPointF &p : points) {
        x0 = std::min(x0, p.x());
        x1 = std::max(x1, p.x());
        y0 = std::min(y0, p.y());
        y1 = std::max(y1, p.y());
    }
    return QRectF(QPointF(x0, y0), QPointF(x1, y1));
}
} // namespace

DrawingLayer::DrawingLayer()
    : CanvasItem(Kind::layer)
{
}

// The press point becomes the path's start, the first entry of pointsArr and prePoint, because
// extendPath continues from all three. m_hasPath stays false, so a layer with nothing but a press
// paints nothing.
std::unique_ptr<DrawingLayer> DrawingLayer::makeStrokeLayer(
    quint32 color, QPointF startPoint, double weight)
{
    auto layer = std::make_unique<DrawingLayer>();
    layer->lineWidth = CanvasRules::lineWidth(weight);
    layer->originWeight = weight;
    layer->originIntColor = CanvasRules::strokeColorOrDefault(color);
    layer->shownColor = layer->originIntColor;
    layer->startPoint = startPoint;
    layer->includePoint(startPoint);
    layer->m_path = QPainterPath(startPoint);
    layer->pointsArr.append(startPoint);
    layer->roundJoins = true;
    layer->prePoint = startPoint;
    return layer;
}

std::unique_ptr<DrawingLayer> DrawingLayer::makeShapeLayer(
    quint32 color, int kind, quint32 fillColor, QPointF startPoint, double weight)
{
    auto layer = makeStrokeLayer(color, startPoint, weight);
    layer->roundJoins = false;
    layer->prePoint = QPointF();
    // The cast needs a value the enum has, so kind is held to 0...3: 7 becomes 3 (normal) and -1
    // becomes 0 (line).
    layer->layerType = DrawLayerType(std::clamp(kind, 0, 3));
    layer->originIntFillColor = fillColor;
    return layer;
}

// Builds a pending path on first use although it is const, so m_path and the flag are mutable.
// preparePaint only calls this, which lets the building happen ahead of paint.
const QPainterPath &DrawingLayer::path() const
{
    if (m_pathFromPoints) {
        m_pathFromPoints = false;
        const_cast<DrawingLayer *>(this)->redrawFromPoints();
    }
    return m_path;
}

// Draws one piece of the curve, from where the path stands to the midpoint of prePoint and p, with
// prePoint as both control points. Corners are rounded off and pieces meet at midpoints: prePoint
// (10,0) and p (20,10) end the piece at (15,5).
void DrawingLayer::smoothTo(QPointF p)
{
    const double f = 1.0; // the board's smoothing factor
    const QPointF q = prePoint;
    const QPointF e = q + (f / 2) * (p - q);
    const QPointF l = p - (f / 2) * (p - q);
    m_path.cubicTo(q, q, e);
    // At a factor of 1, e and l are the same midpoint and this line has no length; a smaller
    // factor would leave a straight stretch between them.
    m_path.lineTo(l);
    prePoint = p;
}

// Expects point to be in pointsArr already, since the count picks the form: a straight line to the
// second point, smoothed pieces from the third on. A smoothed live path ends halfway to the newest
// point. The box is not touched here; bounds() reads the path itself.
void DrawingLayer::extendPath(QPointF point)
{
    endPoint = point;
    if (pointsArr.size() > 2) {
        smoothTo(point);
    } else {
        m_path.lineTo(point);
        prePoint = point;
    }
    m_hasPath = true;
}

void DrawingLayer::appendPoint(QPointF point)
{
    pointsArr.append(point);
    extendPath(point);
    boxFromPath();
    refresh();
}

// Replays pointsArr from scratch. For A, B, C, D the pieces end at the midpoint of A and B, the
// midpoint of B and C, and D itself; the last point stays out of the loop because smoothTo would
// stop halfway to it.
void DrawingLayer::redrawFromPoints()
{
    m_pathFromPoints = false;
    const qsizetype n = pointsArr.size();
    if (n > 0) {
        m_path = QPainterPath(pointsArr.first());
        prePoint = pointsArr.first();
        if (n == 2) {
            m_path.lineTo(pointsArr.at(1));
        } else if (n >= 3) {
            for (qsizetype i = 1; i <= n - 2; ++i)
                smoothTo(pointsArr.at(i));
            m_path.cubicTo(pointsArr.at(n - 2), pointsArr.at(n - 2), pointsArr.at(n - 1));
        }
        m_hasPath = true;
        shownColor = originIntColor;
    }
    boxFromPath();
    refresh();
}

// Sets the box at once and leaves the curve to path(). An empty list only replaces pointsArr;
// flags, box and path stay as they were.
void DrawingLayer::setStoredPoints(QList<QPointF> points)
{
    pointsArr = std::move(points);
    if (pointsArr.isEmpty())
        return;
    // The path is still owed, but m_hasPath must already be true, or paint would return before
    // asking for it.
    m_pathFromPoints = true;
    m_hasPath = true;
    // The path's control points are the points and midpoints between them,
    // so its box is the points' box.
    const QRectF box = boxOf(pointsArr);
    minX = box.left();
    minY = box.top();
    maxX = box.right();
    maxY = box.bottom();
    refresh();
}

// Replaces the whole path on each call, so only the segment from startPoint to the newest point
// shows, while pointsArr gathers every point passed. The box can therefore shrink again.
void DrawingLayer::drawLineTo(QPointF point)
{
    endPoint = point;
    pointsArr.append(point);
    m_path = QPainterPath(startPoint);
    m_path.lineTo(point);
    m_hasPath = true;
    minX = std::min(point.x(), startPoint.x());
    minY = std::min(point.y(), startPoint.y());
    maxX = std::max(point.x(), startPoint.x());
    maxY = std::max(point.y(), startPoint.y());
    refresh();
}

// Spans the shape between startPoint and point. When constrained, both sides take the longer
// distance: start (10,10) and point (30,20) make a square from (10,10) to (30,30). A constrained
// ellipse then gets its own box from buildEllipsePath.
void DrawingLayer::dragShapeTo(bool constrained, QPointF point)
{
    pointsArr.append(point);
    endPoint = point;
    QSizeF d(std::abs(point.x() - startPoint.x()), std::abs(point.y() - startPoint.y()));
    if (constrained) {
        const double s = std::max(d.width(), d.height());
        d = QSizeF(s, s);
    }
    const QPointF origin(std::min(point.x(), startPoint.x()), std::min(point.y(), startPoint.y()));
    minX = origin.x();
    minY = origin.y();
    maxX = origin.x() + d.width();
    maxY = origin.y() + d.height();
    currentRect = QRectF(origin, d);
    if (layerType == DrawLayerType::rect) {
        m_path = QPainterPath();
        m_path.addRect(currentRect);
        m_hasPath = true;
    } else if (layerType == DrawLayerType::ellipse) {
        buildEllipsePath(constrained, currentRect);
    }
}

// Constrained, the ellipse is a circle round startPoint through endPoint, and the box is replaced
// to match: (50,50) and (53,54) give radius 5 and a box from 45 to 55 both ways. currentRect must
// be set before showCircleCenter reads it.
void DrawingLayer::buildEllipsePath(bool constrained, QRectF r)
{
    QPainterPath p;
    if (constrained) {
        const QPointF d = endPoint - startPoint;
        const double radius = std::hypot(d.x(), d.y());
        const QRectF c(startPoint.x() - radius, startPoint.y() - radius, 2 * radius, 2 * radius);
        minX = c.left();
        minY = c.top();
        maxX = c.right();
        maxY = c.bottom();
        currentRect = c;
        p.addEllipse(c);
        showCircleCenter(true);
    } else {
        p.addEllipse(r);
        // A circle drawn freehand gets its centre mark too.
        showCircleCenter(r.width() == r.height());
    }
    m_path = p;
    m_hasPath = true;
}

void DrawingLayer::showCircleCenter(bool shown)
{
    if (!m_circleCenter)
        m_circleCenter = currentRect.center();
    m_circleCenterShown = shown;
}

void DrawingLayer::setShapeRect(double x, double y, double w, double h)
{
    startPoint = QPointF(x, y);
    endPoint = QPointF(x + w, y + h);
    pointsArr.append(startPoint);
    pointsArr.append(endPoint);
    minX = x;
    minY = y;
    maxX = x + w;
    maxY = y + h;
    currentRect = QRectF(x, y, w, h);
    if (layerType == DrawLayerType::rect) {
        m_path = QPainterPath();
        m_path.addRect(currentRect);
        m_hasPath = true;
    } else if (layerType == DrawLayerType::ellipse) {
        buildEllipsePath(false, currentRect);
    }
}

// Uses the control points, whose box is quicker to get than the curve's exact extent and contains
// it. With nothing drawn the box returns to its start values, ready for includePoint.
void DrawingLayer::boxFromPath()
{
    if (!m_hasPath || m_path.elementCount() == 0) {
        minX = minY = kNoBox;
        maxX = maxY = -kNoBox;
        return;
    }
    const QRectF r = m_path.controlPointRect();
    minX = r.left();
    minY = r.top();
    maxX = r.right();
    maxY = r.bottom();
}

void DrawingLayer::refresh()
{
    currentRect = QRectF(minX, minY, std::abs(maxX - minX), std::abs(maxY - minY));
}

QRectF DrawingLayer::selectionFrame(double pad) const
{
    if (minX == kNoBox) {
        auto *self = const_cast<DrawingLayer *>(this);
        self->path();
        self->boxFromPath();
        self->refresh();
    }
    return QRectF(minX - pad, minY - pad, std::abs((maxX + pad) - (minX - pad)),
        std::abs((maxY + pad) - (minY - pad)));
}

void DrawingLayer::moveFromTo(QPointF from, QPointF to)
{
    offsetBy(to.x() - from.x(), to.y() - from.y());
}

void DrawingLayer::offsetBy(double dx, double dy)
{
    // Must come before the box is shifted: a build takes the box from the unmoved points, and a
    // later one would also drop the translation.
    path(); // the stored points stay where they were drawn; the path moves
    minX += dx;
    maxX += dx;
    minY += dy;
    maxY += dy;
    refresh();
    m_path.translate(dx, dy);
    offset += QPointF(dx, dy);
    if (m_circleCenter)
        *m_circleCenter += QPointF(dx, dy);
}

QList<QPointF> DrawingLayer::shownPoints() const
{
    if (offset.isNull())
        return pointsArr;
    QList<QPointF> points;
    points.reserve(pointsArr.size());
    for (const QPointF &p : pointsArr)
        points.append(p + offset);
    return points;
}

void DrawingLayer::includePoint(QPointF point)
{
    maxX = std::max(maxX, point.x());
    maxY = std::max(maxY, point.y());
    minX = std::min(minX, point.x());
    minY = std::min(minY, point.y());
}

void DrawingLayer::setStrokeColor(quint32 color)
{
    shownColor = CanvasRules::strokeColorOrDefault(color);
}

// The copy keeps lId and zPosition, so it stands for the same drawing. Path, box and offset travel
// together, as offset tells how far the path lies from pointsArr.
std::unique_ptr<DrawingLayer> DrawingLayer::copy() const
{
    auto c = std::make_unique<DrawingLayer>();
    c->zPosition = zPosition;
    c->prePoint = prePoint;
    c->pointsArr = pointsArr;
    c->currentRect = currentRect;
    c->layerType = layerType;
    c->lId = lId;
    c->startPoint = startPoint;
    c->originIntColor = originIntColor;
    c->originIntFillColor = originIntFillColor;
    c->originWeight = originWeight;
    c->lineWidth = lineWidth;
    c->endPoint = endPoint;
    c->isSelect = isSelect;
    c->offset = offset;
    c->shownColor = shownColor;
    c->roundJoins = roundJoins;
    c->minX = minX;
    c->minY = minY;
    c->maxX = maxX;
    c->maxY = maxY;
    // A path not built yet is built by the copy when it is first needed,
    // from the same points.
    c->m_path = m_path;
    c->m_pathFromPoints = m_pathFromPoints;
    c->m_hasPath = m_hasPath;
    return c;
}

QPainterPath DrawingLayer::linesWithin(
    const QPainterPath &path, double scale, const QRectF &clip, double width)
{
    // The pen's curves are short (a few pixels each): flattening them here
    // by their drawn length and stroking lines is several times cheaper than
    // letting the stroker offset every curve. A stroke in progress is
    // repainted point by point in a few pixels, so segments whose control box
    // misses the clip are left out; with round caps a gap outside the clip
    // looks the same as a join.
    const int n = path.elementCount();
    QPainterPath lines;
    if (n == 0)
        return lines;
    const bool clipped = !clip.isEmpty();
    QPointF last = path.elementAt(0);
    bool open = false;
    for (int i = 1; i < n;) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo()) {
            last = e;
            open = false;
            ++i;
            continue;
        }
        // A curve takes three elements: its first control point, then two data elements. The range
        // check keeps those reads inside the path.
        const bool curve = e.isCurveTo() && i + 2 < n;
        const QPointF c1 = e;
        const QPointF c2 = curve ? QPointF(path.elementAt(i + 1)) : c1;
        const QPointF end = curve ? QPointF(path.elementAt(i + 2)) : c1;
        i += curve ? 3 : 1;
        if (clipped) {
            const double x0 = std::min({last.x(), c1.x(), c2.x(), end.x()});
            const double x1 = std::max({last.x(), c1.x(), c2.x(), end.x()});
            const double y0 = std::min({last.y(), c1.y(), c2.y(), end.y()});
            const double y1 = std::max({last.y(), c1.y(), c2.y(), end.y()});
            // Grown by the pen's width, so a straight level segment has an area.
            if (!QRectF(QPointF(x0 - width, y0 - width), QPointF(x1 + width, y1 + width))
                     .intersects(clip)) {
                // last still advances over a skipped segment, and clearing open makes the next
                // kept one begin with its own moveTo; otherwise a false line would bridge the gap.
                open = false;
                last = end;
                continue;
            }
        }
        if (!open)
            lines.moveTo(last);
        open = true;
        if (!curve) {
            lines.lineTo(end);
            last = end;
            continue;
        }
        // The control polygon is at least as long as the curve, so its scaled length is a cheap
        // upper estimate. A length of 10 gives int(3.3) + 1 = 4 lines, with inner points at t =
        // 0.25, 0.5 and 0.75; long curves stop at 64.
        const double drawn
            = (QLineF(last, c1).length() + QLineF(c1, c2).length() + QLineF(c2, end).length())
            * scale;
        const int steps = std::clamp(int(drawn / 3) + 1, 1, 64);
        for (int k = 1; k < steps; ++k) {
            const double t = double(k) / steps, u = 1 - t;
            lines.lineTo(
                u * u * u * last + 3 * u * u * t * c1 + 3 * u * t * t * c2 + t * t * t * end);
        }
        lines.lineTo(end);
        last = end;
    }
    return lines;
}

// While a build is pending the stored box answers, so asking does not trigger it. Afterwards the
// path answers, which stays right during extendPath calls that leave the box behind.
QRectF DrawingLayer::bounds() const
{
    if (!m_hasPath)
        return QRectF(startPoint, QSizeF(0, 0));
    if (m_pathFromPoints)
        return QRectF(QPointF(minX, minY), QPointF(maxX, maxY));
    return m_path.controlPointRect();
}

double DrawingLayer::marginPoints() const
{
    return lineWidth / 2 + 3; // the selection frame lies 2 points out
}

// Painting runs in canvas percent, so sizes meant in points are divided by scale: a width of 3 at
// scale 8 is 0.375 here and 3 again once scaled.
void DrawingLayer::paint(QPainter &painter, double scale) const
{
    if (!m_hasPath || scale <= 0)
        return;
    const QPainterPath &p = path();
    painter.save();
    painter.scale(scale, scale);
    QPen pen(QColor::fromRgba(isSelect ? 0xffff0000u : shownColor), lineWidth / scale);
    pen.setCapStyle(roundJoins ? Qt::RoundCap : Qt::FlatCap);
    pen.setJoinStyle(roundJoins ? Qt::RoundJoin : Qt::MiterJoin);
    painter.setPen(pen);
    if (layerType == DrawLayerType::rect || layerType == DrawLayerType::ellipse)
        painter.setBrush(QColor::fromRgba(originIntFillColor));
    else
        painter.setBrush(Qt::NoBrush);
    // Only freehand strokes are flattened: leaving out segments relies on round caps and on having
    // no fill.
    if (painter.hasClipping() && layerType == DrawLayerType::normal && roundJoins) {
        painter.drawPath(linesWithin(p, scale, painter.clipBoundingRect(), lineWidth / scale));
    } else {
        // A path keeps caches it fills while being drawn; tiles painting side
        // by side each draw their own copy of it.
        QPainterPath own;
        own.setFillRule(p.fillRule());
        own.addPath(p);
        painter.drawPath(own);
    }
    if (isSelect) {
        // The selection's dashed frame, 2 points out from the path: 6 on,
        // 3 off, in a blue-grey that reads against the red selected stroke.
        QPen dash(QColor(100, 100, 180), 1 / scale);
        dash.setDashPattern({6, 3});
        dash.setJoinStyle(Qt::RoundJoin);
        painter.setPen(dash);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(selectionFrame(2 / scale));
    }
    if (circleCenterShown()) {
        // 4 points across, outlined in the pen colour, filled black.
        QPen mark(QColor::fromRgba(originIntColor), 1 / scale);
        mark.setJoinStyle(Qt::RoundJoin);
        painter.setPen(mark);
        painter.setBrush(Qt::black);
        painter.drawEllipse(*m_circleCenter, 2 / scale, 2 / scale);
    }
    painter.restore();
}
