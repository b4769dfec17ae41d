// The main board's side of the teacher's pictures: made by the picture
// insertion on the board's canvas, placed below the pictures already there,
// and filed once the room was told.
#include "whiteboard/ClassroomMainBoard.h"

#include "app/notices/DJTipHUD.h"
#include "whiteboard/DrawingVC.h"
#include "whiteboard/DrawingView.h"
#include "whiteboard/PictureInsertion.h"
#include "whiteboard/model/LocalNotesDB.h"

#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>

namespace {

const QString kUnderWindowNotice = QStringLiteral("图片已放到白板上，被上层窗口遮住");

// Pairs a picture with the canvas it was made on. The picture is shared with the canvas's
// localImgArr once placed, so a new lid or upload state set here reaches the same object the
// canvas holds. The canvas is held weakly and may go first.
class MainBoardPicture : public BoardPicture
{
public:
    // Reads what the canvas shows at the moment of wrapping; isOnBoard compares against this
    // later. The view is dereferenced here, so wrap turns a null one away beforehand.
    MainBoardPicture(std::shared_ptr<LocalImgView> picture, DrawingView *view)
        : m_picture(std::move(picture))
        , m_view(view)
        , m_placed(view->showing())
    {
    }

    QString fielUrl() const override { return m_picture->fielUrl; }
    QRectF frame() const override { return m_picture->frame; }
    // Asked when its address comes: a rejoin's replay meanwhile cleared the
    // board of what the room did not have yet, this picture included.
    bool isOnBoard() const override
    {
        return m_view && m_view->keepThroughRepaint(m_picture, m_placed);
    }
    void setLid(const QString &lid) override
    {
        // The array is keyed by lid, so it must be reindexed while the picture still carries the
        // old one. The picture takes the new lid even when the canvas is gone.
        if (m_view)
            m_view->localImgArr.reindex(m_picture->lid, lid, m_picture);
        m_picture->lid = lid;
    }
    void uploadStarted() override { DrawingView::pictureUploadStarted(*m_picture); }
    void uploadAnswered(const std::optional<QString> &url) override
    {
        DrawingView::pictureUploadAnswered(*m_picture, url);
    }

    const std::shared_ptr<LocalImgView> &picture() const { return m_picture; }
    DrawingView *view() const { return m_view; }

private:
    std::shared_ptr<LocalImgView> m_picture;
    QPointer<DrawingView> m_view;
    DrawingView::Showing m_placed;
};

std::shared_ptr<BoardPicture> wrap(std::shared_ptr<LocalImgView> picture, DrawingView *view)
{
    if (!picture || !view)
        return nullptr;
    return std::make_shared<MainBoardPicture>(std::move(picture), view);
}

// Adapts the board's completion to the one the insertion calls. If the canvas is destroyed in the
// meantime, done is not called at all; if it lives and no picture was made, done receives null.
PictureInsertion::Completion wrapping(DrawingView *view, BoardPictureCompletion done)
{
    QPointer<DrawingView> target = view;
    return [target, done = std::move(done)](std::shared_ptr<LocalImgView> picture) {
        if (target && done)
            done(wrap(std::move(picture), target));
    };
}

} // namespace

void ClassroomMainBoard::chooseImageFile(BoardPictureCompletion done)
{
    // Without a canvas the request ends here and done is not called.
    if (!m_drawVc)
        return;
    DrawingView *view = m_drawVc->drawView();
    PictureInsertion::chooseImageFile(*view, wrapping(view, std::move(done)));
}

void ClassroomMainBoard::startScreenshot(bool hideWindows, BoardPictureCompletion done)
{
    if (!m_drawVc)
        return;
    DrawingView *view = m_drawVc->drawView();
    PictureInsertion::startScreenshot(*view, hideWindows, wrapping(view, std::move(done)));
}

void ClassroomMainBoard::captureWithScreencaptureTool(bool hideWindows, BoardPictureCompletion done)
{
    if (!m_drawVc)
        return;
    DrawingView *view = m_drawVc->drawView();
    PictureInsertion::captureWithScreencaptureTool(
        *view, hideWindows, wrapping(view, std::move(done)));
}

double ClassroomMainBoard::visibleY() const
{
    return m_drawVc ? m_drawVc->scrollView()->verticalScrollBar()->value() : 0;
}

void ClassroomMainBoard::placePicture(
    BoardPicture &picture, double visibleY, QPointF origin, bool inHistory)
{
    // Accepts just the pictures wrapped above, since placing needs their canvas and the shared
    // picture itself.
    auto *board = dynamic_cast<MainBoardPicture *>(&picture);
    if (!board || !board->view())
        return;
    DrawingView *view = board->view();
    // Frames are kept in canvas units, and multiplying by the scale gives view points. It is a
    // divisor below, so zero or less places nothing.
    const double k = view->scale();
    if (k <= 0)
        return;
    // Finds the lowest picture edge in view points. With scale 10, a bottom at 30, visibleY 120
    // and origin (20, 15), y0 becomes 300 and the new top left is (2, 31.5).
    double y0 = 0;
    for (const auto &p : view->localImgArr)
        y0 = std::max(y0, p->frame.bottom() * k);
    // A view scrolled past the last picture wins, so the new one lands at or below the visible
    // top.
    y0 = std::max(y0, visibleY);
    const std::shared_ptr<LocalImgView> &p = board->picture();
    // The old area has to be taken before the frame moves, because changed is given both the
    // picture with its new frame and the area it had before.
    const QRectF before = view->reach(p.get());
    p->frame = QRectF(origin.x() / k, (y0 + origin.y()) / k, p->frame.width(), p->frame.height());
    view->changed(p.get(), before);
    // Added after the scan for the lowest edge, so the picture is not stacked below itself.
    view->localImgArr.append(p->lid, p);
    if (inHistory)
        view->appendToHistory(p);
    // Placed below the pictures already there, perhaps below what shows.
    view->bringIntoView(*p);
    // Kept where it belongs on the board, but a teacher looking at a
    // document over it learns where it went.
    if (!view->showsOnScreen(*p))
        DJTipHUD::showStatus(kUnderWindowNotice, view->window(), 3);
}

void ClassroomMainBoard::pictureAnnounced(const ProtoMsg::CanvasImage &msg)
{
    if (!m_drawVc)
        return;
    const DrawingView *view = m_drawVc->drawView();
    // The message arrives by reference, so the notes get a copy of their own, filed under the
    // canvas's two ids.
    LocalNotesDB::shared().addImageNote(
        std::make_shared<ProtoMsg::CanvasImage>(msg), view->baseCid, view->cid);
}
