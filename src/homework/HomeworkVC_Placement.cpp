// The homework window's geometry (maximise, placement from percentages,
// clamping, the end of a drag, raising, growing the canvas) and the pictures
// the teacher imports on a page.
#include "homework/HomeworkVC.h"

#include "api/HttpHandler.h"
#include "app/helpers/ImageHelpers.h"
#include "core/DelayedCall.h"
#include "core/StoredCredentials.h"
#include "courseware/DocumentWindowFrames.h"
#include "homework/model/HomeworkGeometry.h"
#include "homework/model/HomeworkMessages.h"
#include "homework/model/HomeworkPages.h"
#include "media/model/LiveRoomVLayoutManager.h"
#include "whiteboard/DrawingVC.h"
#include "whiteboard/DrawingView.h"
#include "whiteboard/LocalImgView.h"
#include "whiteboard/PictureInsertion.h"
#include "whiteboard/model/CanvasRules.h"

#include <QDateTime>
#include <QScrollArea>
#include <algorithm>
#include <cmath>

using namespace ProtoMsg;

// The flag is stored because two later calls depend on it: refitWindow repeats the same state, and
// moveWindow refuses to place the window while it is set. originRect goes along as the frame kept
// by clampFrame and windowDidMove.
void HomeworkVC::setScaleTemp(bool scaled)
{
    if (view()->parentWidget())
        raiseWindow();
    m_scaleTemp = scaled;
    DocumentWindowFrames::applyScale(view(), headBar(), scaled, originRect);
    schedulePaintAllNotes();
}

// Applies the stored state again without changing it. Notes are repainted only when applyScale
// returns true, whereas setScaleTemp schedules the repaint every time.
void HomeworkVC::refitWindow()
{
    if (DocumentWindowFrames::applyScale(view(), headBar(), m_scaleTemp, originRect))
        schedulePaintAllNotes();
}

// The window is raised even when the move is then refused, which happens while it is maximised or
// before the full area is known.
void HomeworkVC::moveWindow(double x, double y, double w, double h)
{
    raiseWindow();
    const auto &area = LiveRoomVLayoutManager::shared().fullArea;
    if (m_scaleTemp || !area)
        return;
    // The area's height is not passed, so vertical figures cannot be relative to it. An empty
    // result leaves the window where it is.
    const auto frame = HomeworkGeometry::placeFromPercent(
        x, y, w, h, area->width(), view()->windowFrame().size());
    if (frame)
        clampFrame(*frame);
}

// The window and originRect must receive the same clamped frame; otherwise a later applyScale
// would work from a place the window never had.
void HomeworkVC::clampFrame(const QRectF &frame)
{
    const auto &area = LiveRoomVLayoutManager::shared().fullArea;
    if (!area)
        return;
    const QRectF kept = HomeworkGeometry::clampFrame(frame, area->size());
    view()->setWindowFrame(kept);
    originRect = kept;
}

// Records the end of a drag. The frame is stored as it arrives, without clampFrame, and the
// delegate is optional.
void HomeworkVC::windowDidMove(double x, double y, const QRectF &frame)
{
    raiseWindow();
    originRect = frame;
    if (auto *d = delegate())
        d->moveHomeworkWindow(*this, x, y);
    drawVc()->scheduleLayerRescale();
}

// A window closed by a homework control has no parent, so there is nothing to raise it within and
// the call does nothing.
void HomeworkVC::raiseWindow()
{
    if (m_view && m_view->parentWidget())
        ImageHelpers::bringToFront(m_view->parentWidget(), m_view);
}

// NaN, infinity and negative amounts are refused before they reach the height. Growth stops at
// kMaxCanvasHeight: a canvas 100 short of it that is asked for 300 more gets only 100.
void HomeworkVC::extendCanvas(double extra, bool scroll)
{
    if (!std::isfinite(extra) || extra < 0)
        return;
    DrawingVC *canvas = drawVc();
    const double now = canvas->scrollBaseV()->height();
    canvas->setContentHeight(std::min(now + extra, HomeworkMessages::kMaxCanvasHeight));
    layoutStatusImage();
    if (scroll)
        ImageHelpers::scrollToBottom(canvas->scrollView());
}

// The guarded pointer lets the window be destroyed while the choice is still open; the picture is
// then dropped.
void HomeworkVC::importLocalImage()
{
    QPointer<HomeworkVC> self(this);
    PictureInsertion::chooseImageFile(
        *drawVc()->drawView(), [self](std::shared_ptr<LocalImgView> picture) {
            if (self)
                self->importPicture(std::move(picture));
        });
}

void HomeworkVC::importScreenshot()
{
    QPointer<HomeworkVC> self(this);
    PictureInsertion::startScreenshot(
        *drawVc()->drawView(), false, [self](std::shared_ptr<LocalImgView> picture) {
            if (self)
                self->importPicture(std::move(picture));
        });
}

// Uploading comes first because it assigns the lid under which placeImportedPicture files the
// picture.
void HomeworkVC::importPicture(const std::shared_ptr<LocalImgView> &picture)
{
    if (!picture)
        return;
    uploadImportedPicture(picture);
    placeImportedPicture(picture);
}

// Sends the picture file and announces it to the room only once an address has come back.
// Everything that describes the page is captured before the request, since the teacher may turn
// the page while it runs.
void HomeworkVC::uploadImportedPicture(const std::shared_ptr<LocalImgView> &picture)
{
    if (picture->fielUrl.isEmpty())
        return;
    picture->lid = CanvasRules::makeLid(CanvasRules::unixNow());
    // The page it was put on, fixed now: a reply that finds another page on
    // screen does not announce it there.
    const QString pageCid = drawVc()->drawCid;
    const QString announcedCid = HomeworkPages::pictureCid(currentPage, cid);
    const QString page = pageName();
    const QVariantMap params {
        {QStringLiteral("userId"), StoredCredentials::userId().value_or(QString())}};
    QPointer<HomeworkVC> self(this);
    // Held weakly, so a pending request does not keep alive a picture that has been removed.
    std::weak_ptr<LocalImgView> weak = picture;
    const DrawingView::Showing placed = drawVc()->drawView()->showing();
    DrawingView::pictureUploadStarted(*picture);
    HttpRequest::shared().uploadImage(
        picture->fielUrl, params,
        [self, weak, pageCid, page, announcedCid, placed](const QString &address) {
            const auto p = weak.lock();
            // The picture's upload state is settled before the checks below, so it is updated even
            // if the window has gone.
            if (p)
                DrawingView::pictureUploadAnswered(*p, address);
            if (!self || !p)
                return;
            DrawingView *view = self->drawVc()->drawView();
            // Both the canvas key and the showing taken at the start must still match. If not, the
            // picture is taken off and the outcome is reported for the page it came from.
            if (self->drawVc()->drawCid != pageCid || !view->stillShowing(placed)) {
                view->takeOff(p);
                self->pageOutcome(QStringLiteral("页面已切换，图片未发送"), pageCid, page);
                return;
            }
            // Taken off by the teacher meanwhile; a repaint of the page (a
            // student's answer reloading it) puts it back.
            if (!view->keepThroughRepaint(p, placed))
                return;
            // Frames are stored divided by the scale, so they are multiplied back first. A stored
            // width of 200 at scale 2 is 400 on screen, which in an 800 wide window is sent as 50.
            // Heights and y are divided by the width as well, so one factor serves both
            // directions.
            const double w = self->viewWidth();
            const double k = self->drawVc()->drawView()->scale();
            if (!(w > 0) || !(k > 0))
                return;
            // Percent of the window's width.
            const QRectF f(p->frame.topLeft() * k, p->frame.size() * k);
            CanvasImage m;
            m.set_lid(p->lid.toStdString());
            m.set_cid(announcedCid.toStdString());
            m.set_w(float(f.width() * 100 / w));
            m.set_h(float(f.height() * 100 / w));
            m.set_z(QDateTime::currentSecsSinceEpoch());
            m.set_url(address.toStdString());
            m.set_x(float(f.x() * 100 / w));
            m.set_y(float(f.y() * 100 / w));
            if (const auto &send = HomeworkVC::transport().sendImage)
                send(m);
            view->rememberPicture(*p);
        },
        [self, weak, pageCid, page](const QVariant &) {
            // On failure the picture gets no address and is not taken off here; only the page's
            // outcome is reported.
            if (const auto p = weak.lock())
                DrawingView::pictureUploadAnswered(*p, std::nullopt);
            if (self)
                self->pageOutcome(QStringLiteral("图片上传失败"), pageCid, page);
        });
}

// Puts the picture on the canvas, growing the canvas first if the stack would not fit. Sizes are
// compared in screen units and stored in unscaled ones, hence the need for a positive scale.
void HomeworkVC::placeImportedPicture(const std::shared_ptr<LocalImgView> &picture)
{
    DrawingVC *canvas = drawVc();
    DrawingView *view = canvas->drawView();
    const double k = view->scale();
    if (!(k > 0))
        return;
    double s = 0;
    for (const auto &p : view->localImgArr)
        s += p->frame.height() * k;
    const double i = canvas->imageView()->height();
    const double b = canvas->scrollBaseV()->height();
    const QSizeF size = picture->frame.size() * k;
    // With an image of 300, pictures totalling 200 and a new one of 250, need is 750. A canvas of
    // 900 takes it at y 300; a canvas of 600 grows by 150 and takes it at the bottom.
    const double need = size.height() + s + i;
    // Read while the old frame is still set, because changed below is given both the old reach and
    // the altered picture.
    const QRectF before = view->reach(picture.get());
    QRectF frame;
    if (b >= need) {
        frame = QRectF(0, i, size.width(), size.height());
        ImageHelpers::scrollToBottom(canvas->scrollView());
    } else {
        extendCanvas(need - b, false);
        // The view's height is read after growing. Since extendCanvas may stop at its limit, the
        // bottom is measured and not worked out from need.
        frame = QRectF(0, view->height() - size.height(), size.width(), size.height());
    }
    picture->frame = QRectF(frame.topLeft() / k, frame.size() / k);
    view->changed(picture.get(), before);
    view->localImgArr.append(picture->lid, picture);
}
