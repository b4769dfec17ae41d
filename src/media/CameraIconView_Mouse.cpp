// The tile under the teacher's pointer: drags in and out of the dock,
// free moves and corner resizing, double clicks, slides, the hover bar.
#include "media/CameraIconView.h"

#include "app/shell/Global.h"
#include "media/model/LiveRoomVLayoutManager.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QVariantAnimation>
#include <cmath>

// Only one slide runs at a time: an earlier one is cut short and its done is not called. The new
// one starts from the tile's present frame, so a tile caught halfway does not jump.
void CameraIconView::slideTo(const QRectF &to, std::function<void()> done)
{
    stopSlide();
    auto *slide = new QVariantAnimation(this);
    slide->setDuration(250);
    slide->setStartValue(windowFrame());
    slide->setEndValue(to);
    connect(slide, &QVariantAnimation::valueChanged, this,
        [this](const QVariant &value) { applyFrame(value.toRectF()); });
    connect(slide, &QVariantAnimation::finished, this, [this, slide, done = std::move(done)] {
        // The end is read from the slide, not from to, because setTargetFrame() may have moved it
        // on the way.
        applyFrame(slide->endValue().toRectF());
        if (done)
            done();
    });
    m_slide = slide;
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

bool CameraIconView::isSliding() const
{
    return m_slide && m_slide->state() == QAbstractAnimation::Running;
}

// Leaves the tile at the last frame applied. Both lambdas were connected with this as context, so
// the one disconnect drops them together and a pending done does not run.
void CameraIconView::stopSlide()
{
    if (!m_slide)
        return;
    // Cut short: where it was heading no longer counts.
    m_slide->disconnect(this);
    m_slide->stop();
    m_slide = nullptr;
}

// The frame a drag step adds its delta to. During a slide that is the end, since the frame on
// screen is a passing one.
QRectF CameraIconView::targetFrame() const
{
    return isSliding() ? m_slide->endValue().toRectF() : windowFrame();
}

// A step made during a slide moves its end: heading for x 300 with a step of 5, the slide lands at
// 305 instead of being broken off.
void CameraIconView::setTargetFrame(const QRectF &frame)
{
    if (isSliding())
        m_slide->setEndValue(frame);
    else
        applyFrame(frame);
}

// Shifts the frame without resizing it. On a board from x 0 to 800, a tile 200 wide at 700 moves
// to 600. Left and top are checked last, so a tile wider than the board lines up on the left and
// hangs over on the right.
QRectF CameraIconView::keptOnBoard(const QRectF &frame) const
{
    const auto &layout = LiveRoomVLayoutManager::shared();
    if (!layout.fullArea)
        return frame;
    const QRectF board = *layout.fullArea;
    QRectF kept = frame;
    if (kept.right() > board.right())
        kept.moveRight(board.right());
    if (kept.left() < board.left())
        kept.moveLeft(board.left());
    if (kept.bottom() > board.bottom())
        kept.moveBottom(board.bottom());
    if (kept.top() < board.top())
        kept.moveTop(board.top());
    return kept;
}

// Only the dock's inner edge counts, on one axis: with the dock on the left, a point with x up to
// D.right() is inside at whatever height.
bool CameraIconView::dropInsideDock(const QPointF &point) const
{
    const auto &layout = LiveRoomVLayoutManager::shared();
    const QRectF D = layout.cameraViewsDockArea;
    switch (layout.parkPosition) {
    case CameraViewDockPosition::camera_left:
        return point.x() <= D.right();
    case CameraViewDockPosition::camera_right:
        return point.x() >= D.left();
    case CameraViewDockPosition::camera_top:
        return point.y() <= D.bottom();
    case CameraViewDockPosition::camera_bottom:
        return point.y() >= D.top();
    }
    return false;
}

void CameraIconView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !Global::shared().permission || isForTestPreview
        || LiveRoomVLayoutManager::shared().isSharing)
        return;
    isMoving = true;
    m_pressed = true;
    m_dragged = false;
    // Kept in the parent's coordinates: the tile moves under the pointer, so its own coordinates
    // would shift with each step.
    m_lastPointer = mapToParent(event->position());
    hideExtraView();
    corner = CornerType::none;
    // kinds and m_corners are matched by index and must keep the same order. The corner found at
    // the press holds for the whole drag.
    const CornerType kinds[] = {
        CornerType::leftUp, CornerType::leftDown, CornerType::rightUp, CornerType::rightDown};
    for (int i = 0; i < 4; ++i) {
        if (m_corners[i] && m_corners[i]->geometry().contains(event->position().toPoint())) {
            corner = kinds[i];
            break;
        }
    }
    if (delegate)
        delegate->cameraPressed(this);
}

void CameraIconView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed || !parentWidget())
        return;
    const QPointF pointer = mapToParent(event->position());
    const QPointF delta = pointer - m_lastPointer;
    // Updated before the checks below, so movement while sharing or maximized is not saved up and
    // does not make the tile jump later.
    m_lastPointer = pointer;
    const auto &layout = LiveRoomVLayoutManager::shared();
    if (layout.isSharing || layout.isMaxed || !dragable || delta.isNull())
        return;
    raise();
    m_dragged = true;
    handleDrag(pointer, delta);
}

// The order of the cases matters. A docked tile comes first, so its corners do not resize it; a
// corner comes before the dock test, so a resize whose pointer crosses the dock does not snap
// mid-drag.
void CameraIconView::handleDrag(const QPointF &pointer, const QPointF &delta)
{
    const auto &layout = LiveRoomVLayoutManager::shared();
    const double dx = delta.x();
    const double dy = delta.y();
    if (isInDock) {
        const QRectF D = layout.cameraViewsDockArea;
        bool past = false;
        switch (layout.parkPosition) {
        case CameraViewDockPosition::camera_left:
            past = pointer.x() >= D.right();
            break;
        case CameraViewDockPosition::camera_right:
            past = pointer.x() <= D.left();
            break;
        case CameraViewDockPosition::camera_top:
            past = pointer.y() >= D.bottom();
            break;
        case CameraViewDockPosition::camera_bottom:
            past = pointer.y() <= D.top();
            break;
        }
        if (past) {
            isInDock = false;
            if (delegate)
                delegate->animateCameraUndock(this, true, pointer.x(), pointer.y());
            return;
        }
        // Along the dock the tile keeps to its strip.
        const bool column = layout.parkPosition == CameraViewDockPosition::camera_left
            || layout.parkPosition == CameraViewDockPosition::camera_right;
        QRectF frame = targetFrame();
        if (column && std::abs(dy) > std::abs(dx))
            frame.translate(0, dy);
        else if (!column && std::abs(dx) > std::abs(dy))
            frame.translate(dx, 0);
        else
            frame.translate(dx, dy);
        setTargetFrame(frame);
        return;
    }
    if (corner != CornerType::none) {
        resizeFromCorner(dx, dy);
        return;
    }
    if (dropInsideDock(pointer)) {
        snapIntoDock();
        return;
    }
    moveFreely(dx, dy);
}

// A step counts only when both axes move outward or both inward; a purely horizontal or vertical
// one is dropped. The larger of the two changes the width and the height follows from WHRate: at
// rightDown a step of 6 and 3 takes a width of 200 to 206.
void CameraIconView::resizeFromCorner(double dx, double dy)
{
    int grow = 0; // 1 grows, -1 shrinks; a step against the corner does nothing
    switch (corner) {
    case CornerType::rightDown:
        grow = dx > 0 && dy > 0 ? 1 : dx < 0 && dy < 0 ? -1 : 0;
        break;
    case CornerType::rightUp:
        grow = dx > 0 && dy < 0 ? 1 : dx < 0 && dy > 0 ? -1 : 0;
        break;
    case CornerType::leftUp:
        grow = dx < 0 && dy < 0 ? 1 : dx > 0 && dy > 0 ? -1 : 0;
        break;
    case CornerType::leftDown:
        grow = dx < 0 && dy > 0 ? 1 : dx > 0 && dy < 0 ? -1 : 0;
        break;
    case CornerType::none:
        break;
    }
    if (grow == 0)
        return;
    const double m = std::max(std::abs(dx), std::abs(dy));
    const QRectF from = targetFrame();
    const double w = std::max(from.width() + grow * m, scaledMinWidth);
    // Grown from the top left first. For leftUp, a tile from x 300 to 500 that reaches width 210
    // spans 300 to 510 here, and moveRight(500) then puts it at 290 to 500.
    QRectF to(from.topLeft(), QSizeF(w, w / WHRate));
    // The opposite corner stays put, also when the width holds at its least.
    if (corner == CornerType::leftUp || corner == CornerType::leftDown)
        to.moveRight(from.right());
    if (corner == CornerType::leftUp || corner == CornerType::rightUp)
        to.moveBottom(from.bottom());
    setTargetFrame(to);
}

void CameraIconView::moveFreely(double dx, double dy)
{
    setTargetFrame(keptOnBoard(targetFrame().translated(dx, dy)));
}

// Takes the size and the position across the dock from originRect but keeps the position along it:
// with a column dock, originRect at x 10 and the tile at y 340, it lands at 10, 340.
void CameraIconView::snapIntoDock()
{
    // A slide out of the dock still running would carry the tile away again.
    stopSlide();
    isInDock = true;
    const auto &layout = LiveRoomVLayoutManager::shared();
    const QRectF frame = windowFrame();
    const bool column = layout.parkPosition == CameraViewDockPosition::camera_left
        || layout.parkPosition == CameraViewDockPosition::camera_right;
    applyFrame(column ? QRectF(QPointF(originRect.x(), frame.y()), originRect.size())
                      : QRectF(QPointF(frame.x(), originRect.y()), originRect.size()));
    if (delegate)
        delegate->sendCameraMinimized(this, true);
}

void CameraIconView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return;
    m_pressed = false;
    isMoving = false;
    const auto &layout = LiveRoomVLayoutManager::shared();
    if (delegate)
        delegate->cameraReleased(this);
    if (layout.isSharing || layout.isMaxed || !dragable) {
        m_dragged = false;
        return;
    }
    if (m_dragged && parentWidget()) {
        const QPointF drop = mapToParent(event->position());
        const bool inside = dropInsideDock(drop);
        if (isInDock) {
            if (inside) {
                slideTo(originRect);
                hideExtraView();
            } else {
                isInDock = false;
                if (delegate)
                    delegate->animateCameraUndock(this, true, drop.x(), drop.y());
            }
        } else if (inside) {
            snapIntoDock();
        } else if (!isSliding() && delegate) {
            // While still sliding out of the dock, the slide's end sends
            // where the tile came to rest.
            const QRectF frame = windowFrame();
            delegate->sendCameraMoved(this, frame.x(), frame.y());
        }
    }
    m_dragged = false;
    raise();
    if (delegate && !isForTestPreview)
        delegate->raiseCameraWindow(this);
}

void CameraIconView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !Global::shared().permission || isForTestPreview
        || LiveRoomVLayoutManager::shared().isSharing || !delegate)
        return;
    isMoving = false;
    // Qt sends this event in place of the second press and a release still follows; with m_pressed
    // cleared, that release does nothing.
    m_pressed = false;
    hideExtraView();
    if (isInDock) {
        isScale = !isScale;
        dragable = !isScale;
        delegate->sendCameraMaximized(isScale, this, true);
    } else if (isScale) {
        isScale = false;
        dragable = true;
        delegate->sendCameraMaximized(false, this, true);
    } else {
        delegate->sendCameraMinimized(this, true);
    }
}

void CameraIconView::enterEvent(QEnterEvent *event)
{
    BaseWindowView::enterEvent(event);
    isInArea = true;
    if (isForTestPreview) {
        hideExtraView();
        return;
    }
    ExtraFuncView *bar = extraView();
    QPointer<ExtraFuncView> guard(bar);
    QPointer<CameraIconView> self(this);
    // The bar calls this from its own leaveEvent(), when the tile may be gone, hence the guarded
    // pointers. The bar stays up while the pointer is still on the tile.
    bar->extraExitCallBack = [guard, self] {
        if (guard && !(self && self->isInArea))
            guard->hide();
    };
    bar->show();
    bar->raise();
}

void CameraIconView::leaveEvent(QEvent *event)
{
    BaseWindowView::leaveEvent(event);
    // The bar is not hidden at once: the pointer may be on its way onto it, and extraExitEvent()
    // hides it only when the pointer is on neither.
    isInArea = false;
    if (m_extraView)
        m_exitTimer.start();
}

void CameraIconView::extraExitEvent()
{
    if (m_extraView && !m_extraView->isInArea && !isInArea)
        m_extraView->hide();
}
