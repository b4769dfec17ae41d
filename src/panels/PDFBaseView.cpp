/*
 * Lets floating windows be dragged and resized with the mouse and reports where they end up. A
 * press records the pointer and the frame, each move passes the pointer's travel to the virtual
 * dragged(), and the release either restores the pressed frame or sends the result of the virtual
 * releasedPercent() to the delegate. Document windows override dragged() to resize by corner, and
 * the timer overrides releasedPercent(). Corner handles forward their moves and releases to the
 * owning window, so both kinds of drag share one path.
 */
#include "panels/PDFBaseView.h"

#include "app/shell/Global.h"
#include "media/model/LiveRoomVLayoutManager.h"
#include "panels/model/PanelGeometry.h"

#include <QMouseEvent>

PDFBaseView::PDFBaseView(QWidget *parent)
    : BaseWindowView(parent)
{
}

void PDFBaseView::bringToFront()
{
    raise();
}

QPointF PDFBaseView::takeDelta(QMouseEvent *event)
{
    // Global coordinates are needed because the window moves under the pointer, which would
    // distort local positions. A pointer going from 100 to 112 gives 12, and the next delta counts
    // from 112. Press handlers call this only to set the starting point and drop the result.
    const QPointF global = event->globalPosition();
    const QPointF delta = global - m_lastGlobal;
    m_lastGlobal = global;
    return delta;
}

bool PDFBaseView::beginPress()
{
    // Saved even when the move is refused, and before any dragging, so releaseRefused can put the
    // window back.
    m_pressedFrame = geometry();
    m_refused = moveRefused();
    return !m_refused;
}

bool PDFBaseView::releaseRefused()
{
    // A press already refused is not asked about again, so the delegate, which tells the teacher
    // when it refuses, does so once. Otherwise the question is repeated here, since the answer may
    // have changed during the drag.
    if (!m_refused && !moveRefused())
        return false;
    m_refused = false;
    setGeometry(m_pressedFrame);
    return true;
}

void PDFBaseView::mousePressEvent(QMouseEvent *event)
{
    if (!Global::shared().permission)
        return;
    m_lastGlobal = event->globalPosition();
    if (!beginPress())
        return;
    bringToFront();
    if (delegate)
        delegate->baseViewMouseDown();
}

void PDFBaseView::mouseMoveEvent(QMouseEvent *event)
{
    if (!Global::shared().permission)
        return;
    // Taken before the checks so that the last position keeps up with the pointer while moves are
    // ignored; otherwise the next accepted move would jump by all the skipped travel.
    const QPointF delta = takeDelta(event);
    if (isScale || m_refused)
        return;
    dragged(delta);
}

void PDFBaseView::dragged(const QPointF &delta)
{
    const QPointF origin = PanelGeometry::dragLimitedOrigin(
        QRectF(geometry()), delta, LiveRoomVLayoutManager::shared().fullArea);
    move(origin.toPoint());
}

QPointF PDFBaseView::releasedPercent(double boardWidth) const
{
    return PanelGeometry::movedPercent(QRectF(geometry()), boardWidth);
}

void PDFBaseView::mouseReleaseEvent(QMouseEvent *)
{
    // The board may not be known yet, and without its width there is no percentage to report.
    const auto &area = LiveRoomVLayoutManager::shared().fullArea;
    if (!Global::shared().permission || isScale || !area || !delegate)
        return;
    if (releaseRefused())
        return;
    const QPointF p = releasedPercent(area->width());
    delegate->baseViewMoved(p.x(), p.y(), QRectF(geometry()));
}

ClassFileBaseView::ClassFileBaseView(QWidget *parent)
    : PDFBaseView(parent)
    , m_leftUp(new ClassFileCornerView(CornerType::leftUp, this))
    , m_leftDown(new ClassFileCornerView(CornerType::leftDown, this))
    , m_rightUp(new ClassFileCornerView(CornerType::rightUp, this))
    , m_rightDown(new ClassFileCornerView(CornerType::rightDown, this))
{
    // cornerAt skips hidden handles, so until layoutCornerButtons runs a press on the window gives
    // CornerType::none.
    for (QWidget *handle : {m_leftUp, m_leftDown, m_rightUp, m_rightDown})
        handle->hide();
}

void ClassFileBaseView::layoutCornerButtons()
{
    for (QWidget *handle : {m_leftUp, m_leftDown, m_rightUp, m_rightDown}) {
        handle->show();
        // Raised above the window's other children, which could otherwise cover the handles and
        // take their presses.
        handle->raise();
    }
    // The handler ignores its argument, so null is fine; the call places the handles without
    // waiting for a change of size.
    resizeEvent(nullptr);
    takeMinimumOfTheBoard();
}

void ClassFileBaseView::takeMinimumOfTheBoard()
{
    const auto &area = LiveRoomVLayoutManager::shared().fullArea;
    // Without a board the earlier minimum stays, at first 400 by 200.
    if (!area)
        return;
    const QSizeF minimum = PanelGeometry::minimumSize(winType, area);
    minWidth = minimum.width();
    minHeight = minimum.height();
}

void ClassFileBaseView::resizeEvent(QResizeEvent *)
{
    const int w = width();
    const int h = height();
    m_leftUp->setGeometry(0, 0, 15, 15);
    m_leftDown->setGeometry(0, h - 15, 15, 15);
    m_rightUp->setGeometry(w - 15, 0, 15, 15);
    // In a window of 600 by 400 this handle starts at 585, 385 and ends flush with the edges.
    m_rightDown->setGeometry(w - 15, h - 15, 15, 15);
}

void ClassFileBaseView::cornerMouseDown(CornerType c, double, double)
{
    corner = c;
}

void ClassFileBaseView::mousePressEvent(QMouseEvent *event)
{
    if (!Global::shared().permission)
        return;
    // Set anew at each press, so a press on the body clears the corner left by an earlier resize.
    corner = cornerAt(event->position().toPoint());
    PDFBaseView::mousePressEvent(event);
}

CornerType ClassFileBaseView::cornerAt(const QPoint &at) const
{
    for (const ClassFileCornerView *handle : {m_leftUp, m_leftDown, m_rightUp, m_rightDown}) {
        if (handle->isVisible() && handle->geometry().contains(at))
            return handle->myCorner;
    }
    return CornerType::none;
}

void ClassFileBaseView::dragged(const QPointF &delta)
{
    const QRectF frame = PanelGeometry::cornerDragged(QRectF(geometry()), corner, delta,
        QSizeF(minWidth, minHeight), LiveRoomVLayoutManager::shared().fullArea);
    setGeometry(frame.toRect());
}

ClassFileCornerView::ClassFileCornerView(CornerType corner, ClassFileBaseView *owner)
    : QWidget(owner)
    , myCorner(corner)
    , m_owner(owner)
{
}

void ClassFileCornerView::mousePressEvent(QMouseEvent *event)
{
    // Names the corner only: the window is not raised and its owner not told.
    if (!m_owner || !Global::shared().permission)
        return;
    m_owner->cornerMouseDown(myCorner, 0, 0);
    // Sets the drag's starting point; without it the first move would be measured from wherever
    // the previous drag ended.
    m_owner->takeDelta(event);
    m_owner->beginPress();
}

void ClassFileCornerView::mouseMoveEvent(QMouseEvent *event)
{
    // The window reads only the global position on a move, so an event in the handle's coordinates
    // gives the right delta.
    if (m_owner)
        m_owner->mouseMoveEvent(event);
}

void ClassFileCornerView::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_owner)
        m_owner->mouseReleaseEvent(event);
}

TimeNetBaseView::TimeNetBaseView(QWidget *parent)
    : PDFBaseView(parent)
{
}

void TimeNetBaseView::mousePressEvent(QMouseEvent *event)
{
    if (!Global::shared().permission)
        return;
    // Unlike the documents it keeps its place among its siblings.
    if (parentWidget())
        lastDragLocation = mapToParent(event->position());
    // This override does not call the base handler, so it has to record the starting point itself
    // before beginPress.
    takeDelta(event);
    if (!beginPress())
        return;
    if (delegate)
        delegate->baseViewMouseDown();
}

QPointF TimeNetBaseView::releasedPercent(double boardWidth) const
{
    const auto &m = LiveRoomVLayoutManager::shared();
    // The inherited release handler calls this, so the timer's percentage reaches the delegate
    // through the same baseViewMoved.
    return PanelGeometry::timerMovedPercent(QRectF(geometry()), m.cap, m.topS, boardWidth);
}

RosterBaseView::RosterBaseView(QWidget *parent)
    : BaseWindowView(parent)
{
}
