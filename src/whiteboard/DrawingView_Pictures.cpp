// Resizing a picture by its corner handles: the picture keeps its ratio,
// and the new size goes out once, at the release. Its reload button fetches
// a picture that did not arrive again. A picture read for a page turned
// since is dropped, and the teacher told.
#include "whiteboard/DrawingView.h"

#include "app/notices/DJTipHUD.h"

#include <QScrollArea>

#include <algorithm>

std::shared_ptr<LocalImgView> DrawingView::pictureHandleAt(QPointF p, CornerType *found) const
{
    const double s = scale();
    if (s <= 0)
        return nullptr;
    const QPointF at = p * s;
    const double h = LocalImgView::kHandlePoints;
    std::shared_ptr<LocalImgView> best;
    for (const auto &picture : localImgArr) {
        if (!picture->onCanvas())
            continue;
        const QRectF f(picture->frame.topLeft() * s, picture->frame.size() * s);
        const std::pair<CornerType, QRectF> handles[] = {
            {CornerType::leftUp, QRectF(f.topLeft(), QSizeF(h, h))},
            {CornerType::leftDown, QRectF(f.left(), f.bottom() - h, h, h)},
            {CornerType::rightUp, QRectF(f.right() - h, f.top(), h, h)},
            {CornerType::rightDown, QRectF(f.right() - h, f.bottom() - h, h, h)},
        };
        for (const auto &[corner, area] : handles) {
            if (!area.contains(at))
                continue;
            // The picture on top wins.
            if (!best || best->zPosition < picture->zPosition
                || (best->zPosition == picture->zPosition && best->seq < picture->seq)) {
                best = picture;
                *found = corner;
            }
            break;
        }
    }
    return best;
}

void DrawingView::resizePicture(LocalImgView &picture, CornerType c, double dx, double dy)
{
    const double s = scale();
    if (s <= 0)
        return;
    const double r = picture.wHRatio > 0 ? picture.wHRatio : 1;
    const QRectF f(picture.frame.topLeft() * s, picture.frame.size() * s);
    const double S = std::max(std::abs(dx), std::abs(dy));
    double grow = 0, shiftX = 0, shiftY = 0; // width change; origin shifts per S
    switch (c) {
    case CornerType::rightDown:
        grow = dx > 0 && dy > 0 ? 1 : (dx < 0 && dy < 0 ? -1 : 0);
        break;
    case CornerType::rightUp:
        grow = dx > 0 && dy < 0 ? 1 : (dx < 0 && dy > 0 ? -1 : 0);
        shiftY = -1;
        break;
    case CornerType::leftUp:
        grow = dx < 0 && dy < 0 ? 1 : (dx > 0 && dy > 0 ? -1 : 0);
        shiftX = shiftY = -1;
        break;
    case CornerType::leftDown:
        grow = dx < 0 && dy > 0 ? 1 : (dx > 0 && dy < 0 ? -1 : 0);
        shiftX = -1;
        break;
    case CornerType::none:
        break;
    }
    if (grow == 0)
        return;
    const double w = f.width() + grow * S;
    if (w < kMinPicturePoints)
        return; // never smaller than this
    const QRectF next(f.x() + shiftX * grow * S, f.y() + shiftY * grow * S, w, w / r);
    setPictureFrame(picture, QRectF(next.topLeft() / s, next.size() / s));
}

void DrawingView::finishPictureResize()
{
    auto picture = std::move(scalingPicture);
    scalingPicture.reset();
    // A picture the server does not hold is not shown to the others.
    if (!picture || !delegate || picture->remoteUrl.isEmpty())
        return;
    const QRectF f = picture->frame;
    delegate->sendImage(picture->lid, cid, picture->remoteUrl, float(f.x()), float(f.y()),
        float(f.width()), float(f.height()), true);
}

std::shared_ptr<LocalImgView> DrawingView::reloadButtonAt(QPointF p) const
{
    const double s = scale();
    if (s <= 0)
        return nullptr;
    std::shared_ptr<LocalImgView> best;
    for (const auto &picture : localImgArr) {
        if (!picture->onCanvas())
            continue;
        const QRectF f(picture->frame.topLeft() * s, picture->frame.size() * s);
        if (!LocalImgView::reloadButtonRect(f).contains(p))
            continue;
        if (!best || best->zPosition < picture->zPosition
            || (best->zPosition == picture->zPosition && best->seq < picture->seq))
            best = picture;
    }
    return best;
}

void DrawingView::reloadPicture(const std::shared_ptr<LocalImgView> &picture)
{
    // Too short to be an address: nothing to fetch again.
    if (!picture || picture->remoteUrl.size() < 3)
        return;
    loadPictureImage(picture);
}

bool DrawingView::droppedForTurnedPage(const Showing &then)
{
    if (stillShowing(then))
        return false;
    // Never onto the page that shows now: it was chosen for another.
    if (QWidget *top = window())
        DJTipHUD::showInstead(DJTipHUD::aboutText(QStringLiteral("页面已切换，图片未发送"),
                                  pageNameOf ? pageNameOf(then.cid) : QString()),
            top, 2);
    return true;
}

void DrawingView::bringIntoView(const LocalImgView &picture)
{
    const double k = scale();
    if (k <= 0)
        return;
    for (QWidget *p = parentWidget(); p; p = p->parentWidget()) {
        auto *area = qobject_cast<QScrollArea *>(p);
        QWidget *content = area ? area->widget() : nullptr;
        if (!content || (content != this && !content->isAncestorOf(this)))
            continue;
        const QRectF f(picture.frame.topLeft() * k, picture.frame.size() * k);
        const QPoint top
            = content == this ? f.topLeft().toPoint() : mapTo(content, f.topLeft().toPoint());
        // Its top and as much of it as shows at once.
        const int h = int(std::min(f.height(), double(area->viewport()->height())));
        area->ensureVisible(top.x(), top.y() + h / 2, 0, h / 2);
        return;
    }
}

bool DrawingView::showsOnScreen(const LocalImgView &picture) const
{
    QWidget *top = window();
    if (!top->isVisible())
        return true;
    if (!isVisible())
        return false;
    const double k = scale();
    QRect r = QRectF(picture.frame.topLeft() * k, picture.frame.size() * k).toAlignedRect();
    r &= rect();
    // What the scroll area and the room clip away.
    for (const QWidget *p = parentWidget(); p; p = p->isWindow() ? nullptr : p->parentWidget())
        r &= QRect(mapFrom(p, QPoint(0, 0)), p->size());
    if (r.isEmpty())
        return false;
    // A few points across what is not clipped away; one reaching the
    // board is enough.
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            const QPoint at(
                r.left() + (2 * i + 1) * r.width() / 6, r.top() + (2 * j + 1) * r.height() / 6);
            const QWidget *hit = top->childAt(mapTo(top, at));
            if (hit == this || (hit && isAncestorOf(hit)))
                return true;
        }
    }
    return false;
}

void DrawingView::takeOff(const std::shared_ptr<LocalImgView> &picture)
{
    if (!picture)
        return;
    localImgArr.remove(picture->lid, picture);
    if (picture->onCanvas())
        unregisterItem(picture.get());
}
