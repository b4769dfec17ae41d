/*
 * The arithmetic of the selection, free of widgets and stored state: hit testing, the rubber band,
 * dragging, and placing the tool bar, tip and magnifier. A drag starts with
 * dragDirectionFromPoint, whose result goes to adjustDrag on each move; selectionFromDrag then
 * turns the raw rectangle into the one to show. Hovering, dragging and the tip take global points,
 * while sampleRect and pickViewOrigin expect points relative to the overlay.
 */
#include "screenshot/model/SnipGeometry.h"

#include "screenshot/model/SnipUtil.h"

#include <QtMath>
#include <algorithm>

namespace SnipGeometry {

// Handles are numbered row by row: 0 to 2 along the top, 3 and 4 at the middle of the left and
// right sides, 5 to 7 along the bottom. adjustDrag uses the same numbers as directions.
QPointF dragPointCenter(const QRectF &r, int index)
{
    const qreal x = r.x(), y = r.y(), w = r.width(), h = r.height();
    switch (index) {
    case 0:
        return {x, y};
    case 1:
        return {x + w / 2, y};
    case 2:
        return {x + w, y};
    case 3:
        return {x, y + h / 2};
    case 4:
        return {x + w, y + h / 2};
    case 5:
        return {x, y + h};
    case 6:
        return {x + w / 2, y + h};
    case 7:
        return {x + w, y + h};
    default:
        return {0, 0};
    }
}

QRectF pointRect(int index, const QRectF &r)
{
    const QPointF c = dragPointCenter(r, index);
    return QRectF(c.x() - 5, c.y() - 5, 10, 10);
}

int dragDirectionFromPoint(const QRectF &r, const QPointF &p)
{
    // Shrinking by 8 on each side would leave nothing of a side of 16 or less, so a small
    // selection can be moved from anywhere inside it.
    if ((r.width() <= 16 || r.height() <= 16) && SnipUtil::isPoint(p, r))
        return kDragMove;
    if (SnipUtil::isPoint(p, r.adjusted(8, 8, -8, -8)))
        return kDragMove;
    if (!SnipUtil::isPoint(p, r.adjusted(-8, -8, 8, 8)))
        return kDragNone;
    int best = kDragNone;
    // The handle must score below 64, otherwise a point on the border between handles gives
    // kDragNone. On a tie the lower index wins.
    qreal bestDistance = 64;
    for (int i = 0; i < 8; ++i) {
        const qreal d = SnipUtil::pointDistance(dragPointCenter(r, i), p);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

// Expects the windows frontmost first, as the first match wins. Negative layers are skipped, and
// with no match the whole screen is selected.
QRectF hoverRect(const QList<SnipWindowInfo> &windows, const QRectF &screen, const QPointF &m)
{
    const qreal screenArea = screen.width() * screen.height();
    for (const SnipWindowInfo &w : windows) {
        if (w.layer < 0 || !SnipUtil::isPoint(m, w.bounds))
            continue;
        if (w.layer == 0)
            return w.bounds;
        // A raised window as large as the screen (a full-screen panel) would
        // hide every window below it: pass it over.
        if (screenArea > w.bounds.width() * w.bounds.height())
            return w.bounds;
    }
    return screen;
}

QRectF rubberBand(const QPointF &start, const QPointF &end, const QRectF &frame)
{
    // Both end points count as 1 x 1 squares, so the band is never empty inside the frame: from
    // (10,10) to (30,20) it is 21 x 11.
    return QRectF(start, QSizeF(1, 1)).united(QRectF(end, QSizeF(1, 1))).intersected(frame);
}

DragStep adjustDrag(const QRectF &dragRect, int direction, const QPointF &start, const QPointF &end,
    const QRectF &frame)
{
    const qreal dx = end.x() - start.x();
    const qreal dy = end.y() - start.y();
    qreal x = dragRect.x(), y = dragRect.y(), w = dragRect.width(), h = dragRect.height();
    QPointF counted = end;
    switch (direction) {
    case 0:
        // Handles on the left or top move the origin and take the same amount off the size, so the
        // opposite edge stays put. With x 100, width 50 and dx 60 the result is x 160 and width
        // -10, which is returned as it is.
        x += dx, w -= dx, y += dy, h -= dy;
        break;
    case 1:
        y += dy, h -= dy;
        break;
    case 2:
        w += dx, y += dy, h -= dy;
        break;
    case 3:
        x += dx, w -= dx;
        break;
    case 4:
        w += dx;
        break;
    case 5:
        x += dx, w -= dx, h += dy;
        break;
    case 6:
        h += dy;
        break;
    case 7:
        w += dx, h += dy;
        break;
    case kDragMove: {
        x += dx;
        y += dy;
        // In a frame from 0 to 1920, a selection 300 wide at x 1600 moved by 50 stops at 1620, and
        // only 20 is counted.
        if (!frame.contains(QRectF(x, y, w, h))) {
            x = std::max(x, frame.x());
            y = std::max(y, frame.y());
            x = std::min(x, frame.x() + frame.width() - w);
            y = std::min(y, frame.y() + frame.height() - h);
        }
        // The part of the movement the clamp swallowed is not counted again,
        // so moving back starts where the selection stopped.
        counted = start + QPointF(x - dragRect.x(), y - dragRect.y());
        break;
    }
    default:
        return {dragRect, start};
    }
    return {QRectF(x, y, w, h), counted};
}

QRectF selectionFromDrag(const QRectF &dragRect)
{
    QRectF r = dragRect;
    // A side whose whole part is 0, such as 0.6 or -0.4, becomes 1, so the selection does not
    // vanish while a handle crosses the opposite edge.
    if (int(r.width()) == 0)
        r.setWidth(1);
    if (int(r.height()) == 0)
        r.setHeight(1);
    return SnipUtil::uniformRect(r);
}

QRectF toolBarFrame(const QRectF &drawingRect, const QRectF &bounds)
{
    const QRectF r = drawingRect.intersected(bounds);
    // Aligns the bar's right end with the selection's; when the selection ends closer to the left
    // edge than the bar is wide, x becomes 0.
    const qreal x = std::max(kToolBarWidth, r.x() + r.width()) - kToolBarWidth;
    const qreal y = std::min(r.y() + r.height() + 2, bounds.height() - kToolBarHeight);
    return QRectF(x, y, kToolBarWidth, kToolBarHeight);
}

QRectF tipFrame(const QPointF &m, const QRectF &windowFrame)
{
    constexpr qreal kWidth = 100, kHeight = 25;
    qreal x = m.x();
    // Flips to the left of the pointer when there is no room on the right: in a frame from 0 to
    // 1920, a pointer at 1850 puts the tip at 1750.
    if (windowFrame.x() + windowFrame.width() - kWidth < m.x())
        x = m.x() - kWidth;
    x = std::max(x, windowFrame.x());
    // Above the pointer, or below it when the top edge is near.
    qreal y = m.y() - kHeight;
    if (m.y() < windowFrame.y() + 26)
        y = m.y() + 1;
    y = std::min(y, windowFrame.y() + windowFrame.height() - kHeight);
    // The input is global, the result relative to the overlay.
    return QRectF(x - windowFrame.x(), y - windowFrame.y(), kWidth, kHeight);
}

QString sizeTipText(const QRectF &drawingRect, const QRectF &bounds)
{
    const QRectF r = drawingRect.intersected(bounds);
    return QStringLiteral("%1X%2").arg(int(r.width())).arg(int(r.height()));
}

QPointF pickViewOrigin(const QPointF &local, const QSizeF &overlay)
{
    const qreal w = overlay.width(), h = overlay.height();
    qreal x = local.x() + 10;
    if (local.x() < 15)
        x = 15;
    else if (local.x() > w - kPickWidth)
        x = w - kPickWidth - 15;
    qreal y = local.y() + 20;
    // The bottom is tested first, so on an overlay too low for both tests to stay apart, the
    // magnifier goes to the bottom.
    if (local.y() > h - kPickHeight)
        y = h - kPickHeight - 15;
    else if (local.y() < kPickHeight)
        y = 15;
    return {x, y};
}

QRect sampleRect(const QPointF &local, qreal devicePixelRatio)
{
    const qreal dpr = devicePixelRatio > 0 ? devicePixelRatio : 1;
    const int half = kSampleSize / 2;
    const int side = qRound(kSampleSize * dpr);
    // Flooring, unlike a cast, also rounds negative values down, so the sample moves evenly across
    // the left and top edges. The result may lie partly outside the image.
    return QRect(qFloor((qFloor(local.x()) - half) * dpr), qFloor((qFloor(local.y()) - half) * dpr),
        side, side);
}

QString hexStringFromColor(double red, double green, double blue)
{
    // Rounded and limited to a byte: 0.5 gives 127.5, so 128, printed as 80.
    const auto byte = [](double c) { return std::clamp(qRound(c * 255), 0, 255); };
    return QStringLiteral("#%1%2%3")
        .arg(byte(red), 2, 16, QLatin1Char('0'))
        .arg(byte(green), 2, 16, QLatin1Char('0'))
        .arg(byte(blue), 2, 16, QLatin1Char('0'))
        .toUpper();
}

QString pickerCaption(const QPointF &m, const QString &colourText)
{
    return QStringLiteral("POS:(%1,%2)\nRGB:(%3)")
        .arg(QString::number(m.x(), 'f', 0), QString::number(m.y(), 'f', 0), colourText);
}

QRect confirmRect(const QRectF &selection, const QRectF &frame)
{
    // Cut to the screen, made relative to it, then rounded outwards to whole points: x 10.4 with
    // width 5.2 ends at 15.6 and becomes 10 to 16.
    return selection.intersected(frame).translated(-frame.topLeft()).toAlignedRect();
}

} // namespace SnipGeometry
