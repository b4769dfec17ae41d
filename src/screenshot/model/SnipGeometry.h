#pragma once

#include <QList>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <QString>

// One on-screen window as the hover pass sees it: global bounds (y down) and
// its layer: below 0 the desktop, 0 ordinary windows and dialogs, above 0
// docks, panels, menus and notifications.
struct SnipWindowInfo
{
    quint64 windowNumber = 0;
    QRectF bounds;
    int layer = 0;
};

// The interaction state all screens of a capture share.
enum SnipCaptureState : int {
    SnipHovering = 1, // the window under the pointer is highlighted
    SnipPressed = 2, // pressed while hovering, nothing dragged yet
    SnipDragging = 3, // a new rectangle is being dragged out
    SnipFixed = 4, // handles and tool bar; the selection moves and resizes
};

// The selection's rules in Qt coordinates (y downward). Handles 0-2 are the
// upper ones, the tool bar hangs below the selection and the magnifier below
// the pointer unless an edge is near.
namespace SnipGeometry {

constexpr int kDragNone = -1;
constexpr int kDragMove = 8;
constexpr qreal kToolBarWidth = 83;
constexpr qreal kToolBarHeight = 26;
constexpr qreal kPickWidth = 100;
constexpr qreal kPickHeight = 130;
constexpr int kSampleSize = 9; // points on each side of the magnifier's sample

// Handle points by index: 0 upper left, 1 upper middle, 2 upper right,
// 3 left middle, 4 right middle, 5 lower left, 6 lower middle, 7 lower
// right; any other index gives (0, 0).
QPointF dragPointCenter(const QRectF &r, int index);
// The 10 x 10 square centred on handle `index` of r.
QRectF pointRect(int index, const QRectF &r);
// What a press at p does to the selection r: a handle 0-7, 8 to move it, or
// -1 for nothing.
int dragDirectionFromPoint(const QRectF &r, const QPointF &p);

// The window the pointer m highlights on a screen: the frontmost ordinary
// window holding m, or a raised one smaller than the screen; the whole
// screen when none does. `windows` come frontmost first.
QRectF hoverRect(const QList<SnipWindowInfo> &windows, const QRectF &screen, const QPointF &m);

// The rectangle dragged out from start to end, one point wider and higher,
// clipped to the overlay's frame.
QRectF rubberBand(const QPointF &start, const QPointF &end, const QRectF &frame);

struct DragStep
{
    QRectF dragRect; // may have a negative width or height: the selection turned over
    QPointF endPoint; // the pointer as counted, less what the move clamp swallowed
};
// One step of moving (direction 8) or resizing by a handle (0-7) from start
// to end; a move is kept inside frame.
DragStep adjustDrag(const QRectF &dragRect, int direction, const QPointF &start, const QPointF &end,
    const QRectF &frame);
// The selection an adjusted drag rectangle stands for: at least one point
// wide and high, with non-negative size.
QRectF selectionFromDrag(const QRectF &dragRect);

// The 83 x 26 tool bar under the selection, its right edge on the
// selection's, kept on the overlay (view coordinates, bounds at 0, 0).
QRectF toolBarFrame(const QRectF &drawingRect, const QRectF &bounds);
// The 100 x 25 size tip beside the global pointer m, in the coordinates of
// the overlay whose global frame is windowFrame.
QRectF tipFrame(const QPointF &m, const QRectF &windowFrame);
// "WxH" of the visible selection, e.g. "320X240".
QString sizeTipText(const QRectF &drawingRect, const QRectF &bounds);

// The magnifier's top-left corner on an overlay of the given size for the
// pointer at `local` (overlay coordinates).
QPointF pickViewOrigin(const QPointF &local, const QSizeF &overlay);
// The 9 x 9 point sample around `local`, in device pixels of a still taken
// at the given pixel ratio; its centre pixel lies under the pointer.
QRect sampleRect(const QPointF &local, qreal devicePixelRatio);
// "#RRGGBB" of components in 0..1.
QString hexStringFromColor(double red, double green, double blue);
// The magnifier's caption for the global point m and a colour text.
QString pickerCaption(const QPointF &m, const QString &colourText);
// The part of the selection the picture holds, in overlay coordinates,
// expanded outwards to whole points.
QRect confirmRect(const QRectF &selection, const QRectF &frame);

} // namespace SnipGeometry
