/*
 * Runs one whiteboard canvas as a Qt widget: a scroll area holding either the drawing view alone
 * (main board) or a base widget with a page picture or slide web view under the drawing view.
 * Callers set documentType and drawCid, then call setupCanvas, which arranges these views and lets
 * layoutCanvas size them from the widget's own size. Local drawing comes in through the delegate
 * methods and leaves through m_queue; local scrolling waits for a timer before it is sent.
 * Received scrolls and stored notes go the other way, the notes in batches that stop once the
 * view's generation or drawCid changes.
 */
#include "whiteboard/DrawingVC.h"

#include <cmath>

#include "app/notices/DJTipHUD.h"
#include "app/shell/Global.h"
#include "core/Log.h"
#include "core/NotificationCenter.h"
#include "core/NotificationNames.h"
#include "web/WebScriptBridge.h"
#include "whiteboard/DocumentManager.h"
#include "whiteboard/DrawTextfield.h"
#include "whiteboard/FlipScrollView.h"
#include "whiteboard/PptWebView.h"
#include "whiteboard/model/BatchedReplay.h"
#include "whiteboard/model/CanvasRules.h"
#include "whiteboard/model/LocalNotesDB.h"

#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QWebEnginePage>

using namespace ProtoMsg;

DrawingVC::DrawingVC(QWidget *parent, CanvasMessageSink *sink)
    : QWidget(parent)
    , m_queue(std::make_unique<CanvasOutgoingQueue>(nullptr, sink))
    , m_clock(std::make_unique<QtCanvasClock>())
{
    scrollView();
    // Starting a running single-shot timer restarts it, so a continuous scroll sends one message,
    // 100 ms after the last movement, not one per step.
    m_scrollTimer.setSingleShot(true);
    m_scrollTimer.setInterval(100);
    connect(&m_scrollTimer, &QTimer::timeout, this, &DrawingVC::sendScrollMsg);
    m_rescaleTimer.setSingleShot(true);
    m_rescaleTimer.setInterval(100);
    connect(&m_rescaleTimer, &QTimer::timeout, this, [this] {
        // Geometry is in percent: the canvas only needs its new size.
        layoutCanvas();
        drawView()->update();
    });
    m_queue->start();
    NotificationCenter::defaultCenter().addObserver(this,
        NotificationNames::DrawingViewTextEditFinished,
        [this](const Notification &n) { drawingTextFinished(n.object.value<QObject *>()); });
}

DrawingVC::~DrawingVC()
{
    // The queue stops first, while the views and the sink it was given are still in use by this
    // object. The base QWidget destructor deletes the child views only after this body and the
    // members are gone.
    m_queue->stop();
    // Our children outlive this part of us: nothing of theirs calls back.
    if (m_scrollView)
        m_scrollView->verticalScrollBar()->disconnect(this);
    if (m_drawView)
        m_drawView->delegate = nullptr;
}

QScrollArea *DrawingVC::scrollView()
{
    // The view pointers are QPointers and turn null when Qt deletes the widget, so this test also
    // covers a view that was destroyed elsewhere, and the getter builds a new one.
    if (!m_scrollView) {
        auto *scroll = new FlipScrollView(this);
        scroll->documentType = documentType;
        m_scrollView = scroll;
        m_scrollView->setFrameShape(QFrame::NoFrame);
        // layoutCanvas sets the size of the inner widget. With resizing on, the scroll area would
        // stretch it to the viewport and nothing would be left to scroll.
        m_scrollView->setWidgetResizable(false);
        m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        m_scrollView->setStyleSheet(QStringLiteral("background: transparent;"));
        m_scrollView->viewport()->setAutoFillBackground(false);
        m_scrollView->setGeometry(rect());
        connect(m_scrollView->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &DrawingVC::scrolled);
    }
    return m_scrollView;
}

DrawingView *DrawingVC::drawView()
{
    if (!m_drawView) {
        m_drawView = new DrawingView(this);
        m_drawView->hide(); // until setupCanvas places it
        m_drawView->delegate = this;
        DocumentManager::shared().addDrawView(m_drawView);
        // At least 1 by 1, because the controller may still have no size, and offsets and
        // coordinates are worked out relative to the canvas width.
        m_drawView->resize(std::max(1, width()), std::max(1, height()));
    }
    return m_drawView;
}

QLabel *DrawingVC::imageView()
{
    if (!m_imageView) {
        m_imageView = new QLabel(this);
        m_imageView->setScaledContents(true);
        m_imageView->hide(); // until setupCanvas places it
    }
    return m_imageView;
}

QWidget *DrawingVC::scrollBaseV()
{
    if (!m_scrollBaseV) {
        m_scrollBaseV = new QWidget(this);
        m_scrollBaseV->hide(); // until setupCanvas places it
    }
    return m_scrollBaseV;
}

PptWebView *DrawingVC::pptView()
{
    // Returns null once the slide view was discarded, so callers must test the result. The flag is
    // what tells "not made yet" from "not to be made again", as m_pptView is null in both cases.
    if (!m_pptView && !m_pptDiscarded) {
        m_pptView = new PptWebView(scrollBaseV());
        m_pptView->hide(); // until setupCanvas places it
        m_pptView->bridge()->addScriptMessageHandler(QStringLiteral("sendMessage"),
            [this](const QVariant &body) { handleSlideScriptMessage(body); });
        // Only a successful load sets webViewReady. A failed load leaves the earlier value, and
        // discardPptView is what clears it.
        connect(m_pptView, &QWebEngineView::loadFinished, this, [this](bool ok) {
            if (ok)
                webViewReady = true;
        });
    }
    return m_pptView;
}

void DrawingVC::handleSlideScriptMessage(const QVariant &body)
{
    // JSON objects arrive as maps (text keys); arrays, texts and numbers
    // are not messages of the player.
    if (body.typeId() != QMetaType::QVariantMap)
        return;
    // The delegate is held as a QObject and cross-cast to the interface. The cast gives null when
    // the object was destroyed, was never set or does not implement WebviewStepJSDelegate, and the
    // message is then dropped.
    if (auto *d = dynamic_cast<WebviewStepJSDelegate *>(pptJSDelegate.data()))
        d->handleStepMessage(body.toMap());
}

void DrawingVC::clickSlideNext()
{
    // Reads the member and not pptView(), so a click cannot create a web view as a side effect.
    // The same holds for clickSlidePrevious.
    if (m_pptView)
        m_pptView->page()->runJavaScript(QStringLiteral("controlBtnClick(\"btmRight\")"));
}

void DrawingVC::clickSlidePrevious()
{
    if (m_pptView)
        m_pptView->page()->runJavaScript(QStringLiteral("controlBtnClick(\"btmLeft\")"));
}

void DrawingVC::discardPptView()
{
    // Set before the delete, so that anything calling pptView() during the teardown gets no new
    // view. The QPointer clears itself on delete, and deleting null does nothing, so a second call
    // is harmless.
    m_pptDiscarded = true;
    webViewReady = false;
    delete m_pptView.data();
}

bool DrawingVC::isMainBoard() const
{
    // Both conditions count: a pdf canvas with any other id is a document page, which gets the
    // base widget and page picture in setupCanvas.
    return documentType == DocumentType::pdf && drawCid == CanvasRules::kMainBoardCid;
}

void DrawingVC::setupCanvas()
{
    DrawingView *view = drawView();
    if (view->cid != drawCid) {
        view->cid = drawCid;
        // A page change: what still replays for the old page stops.
    }
    // The id must be on the view before this call, and baseCid is read from the view for the queue
    // only after it. In another order the queue could be given the base id of the previous page.
    view->updateBaseCid();
    // The whole window for now. For a slide deck layoutCanvas replaces it with the slide's own
    // size, so the layout has to come after this line.
    view->superVisibleRect = QRectF(0, 0, width(), height());
    m_queue->setCanvas(drawCid, view->baseCid);
    // documentType is a public field that may have changed since the scroll area was built, so it
    // is copied again here. The cast holds because scrollView() creates nothing but a
    // FlipScrollView.
    static_cast<FlipScrollView *>(scrollView())->documentType = documentType;
    if (isMainBoard()) {
        if (scrollView()->widget() != view) {
            scrollView()->setWidget(view);
            view->setAutoFillBackground(false); // what lies under the board shows
        }
    } else if (!view->parentWidget() || view->parentWidget() != scrollBaseV()) {
        if (documentType == DocumentType::pdf) {
            imageView()->setParent(scrollBaseV());
            imageView()->show();
        }
        if (documentType == DocumentType::ppt && pptView()) {
            m_pptView->setParent(scrollBaseV());
            m_pptView->show();
        }
        view->setParent(scrollBaseV());
        // Raised after the picture and the slide view have joined the same parent, so that the
        // canvas lies above them and receives the mouse.
        view->raise();
        scrollView()->setWidget(scrollBaseV());
        scrollBaseV()->show();
    }
    if (documentType == DocumentType::ppt) {
        // A slide never scrolls: it fits the window.
        scrollView()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // What shows before the slide page has drawn.
        scrollBaseV()->setAutoFillBackground(true);
        QPalette palette = scrollBaseV()->palette();
        palette.setColor(QPalette::Window, QColor(0xd3, 0xd3, 0xd3));
        scrollBaseV()->setPalette(palette);
    }
    layoutCanvas();
    // Changing a widget's parent hides it in Qt, so the canvas is shown explicitly, and only after
    // it has its final geometry.
    view->show();
}

// Sizes the views in one of three ways: the main board as a tall strip, a slide at the deck's
// proportion, any other page by page or content height. It is safe to repeat, since it works from
// the stored proportions and the current size and keeps no state of its own.
void DrawingVC::layoutCanvas()
{
    // From our own width: the scroll area's viewport learns its size only
    // once it is shown.
    int w = width();
    // The scroll bar's strip is always left free on the main board. A 1000 point window with a 15
    // point bar gives a canvas 985 wide and 985 times kMainBoardPages high.
    if (isMainBoard())
        w -= scrollView()->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    w = std::max(1, w);
    const int h = std::max(1, height());
    if (isMainBoard()) {
        drawView()->resize(w, w * CanvasRules::kMainBoardPages);
        return;
    }
    if (m_scrollBaseV && documentType == DocumentType::ppt) {
        // The slide player shows the slide at the deck's proportion: its
        // view and the canvas take exactly that frame, so the canvas's
        // percent coordinates are points of the slide.
        m_scrollBaseV->resize(w, h);
        const QRect slide = m_slideAspect
            ? CanvasRules::slideFrame(QSizeF(w, h), *m_slideAspect).toRect()
            : QRect(0, 0, w, h);
        drawView()->setGeometry(slide);
        // Starts at 0,0 and not at the slide's position, because the rectangle is in the canvas's
        // own coordinates and the canvas already sits on the slide frame.
        drawView()->superVisibleRect = QRectF(QPointF(0, 0), slide.size());
        if (m_pptView)
            m_pptView->setGeometry(slide);
        return;
    }
    if (m_scrollBaseV) {
        w = pageWidth();
        // For an 800 by 600 window, an aspect of 1.5 and a 15 point bar kept beside the page, w is
        // 785, pageH is 1177.5 rounded to 1178, and the base is 1178 high and scrolls. Without an
        // aspect the page is as high as the window.
        const int pageH = m_pageAspect ? std::max(1, int(std::lround(w * *m_pageAspect))) : h;
        // A content height wins even over a taller page: with 900 set in the same window, w stays
        // 800 and the picture is 1200 high, but the base, and so the scroll range, ends at 900.
        const int baseH = m_contentHeight ? std::max(1, int(std::lround(*m_contentHeight)))
                                          : std::max(h, pageH);
        m_scrollBaseV->resize(w, baseH);
        drawView()->setGeometry(0, 0, w, baseH);
        if (m_imageView)
            m_imageView->setGeometry(0, 0, w, pageH);
        if (m_pptView)
            m_pptView->setGeometry(0, 0, w, h);
    }
}

int DrawingVC::pageWidth()
{
    // The test below uses the full width, so the answer does not depend on its own result. At 800
    // by 600 with an aspect of 0.755 the page is 604 high and gives up the strip, although at 785
    // wide it would be only 593 high.
    const int w = std::max(1, width());
    // A page that scrolls leaves the scroll bar its own strip rather than
    // having its edge covered by it.
    if (pageBesideScrollBar && m_pageAspect && !m_contentHeight
        && std::lround(w * *m_pageAspect) > std::max(1, height()))
        return std::max(1, w - scrollView()->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    return w;
}

void DrawingVC::setPageAspect(std::optional<double> heightPerWidth)
{
    // Written as a negated test so that NaN, which fails every comparison, is refused along with
    // zero, negative and infinite values. A refused value counts as no aspect.
    if (heightPerWidth && !(*heightPerWidth > 0 && std::isfinite(*heightPerWidth)))
        heightPerWidth.reset();
    m_pageAspect = heightPerWidth;
    layoutCanvas();
}

void DrawingVC::setSlideAspect(std::optional<double> heightPerWidth)
{
    if (heightPerWidth && !(*heightPerWidth > 0 && std::isfinite(*heightPerWidth)))
        heightPerWidth.reset();
    m_slideAspect = heightPerWidth;
    layoutCanvas();
}

void DrawingVC::setContentHeight(std::optional<double> height)
{
    // Unlike the aspects, zero is accepted here; layoutCanvas raises the base to one point.
    if (height && !(*height >= 0 && std::isfinite(*height)))
        height.reset();
    m_contentHeight = height;
    layoutCanvas();
}

void DrawingVC::notifyLectureScroll()
{
    // Uses m_scrollView directly, so asking for a report builds no views. Without a receiver or a
    // scrolled widget there is nothing to tell.
    if (!scrollInLectureVcDelegate || !m_scrollView || !m_scrollView->widget())
        return;
    scrollInLectureVcDelegate(clampedOffset(m_scrollView->verticalScrollBar()->value()),
        m_scrollView->widget()->height(), height());
}

void DrawingVC::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The scroll area comes first, so that its viewport and scroll range already follow the new
    // window when the canvas inside it is sized.
    scrollView()->setGeometry(rect());
    layoutCanvas();
}

void DrawingVC::scheduleLayerRescale()
{
    // A burst of calls leads to one layout, 100 ms after the last of them.
    m_rescaleTimer.start();
}

// Scrolling ------------------------------------------------------------------

QString DrawingVC::pageTipText(double top, double viewHeight)
{
    if (top <= 0)
        return QStringLiteral("黑板已到达第一页");
    // Pages count from 1 in window heights: a top of 900 in a 600 point view is page 2.5. A view
    // without height counts as page 1, which avoids dividing by zero.
    const double page = viewHeight > 0 ? top / viewHeight + 1 : 1;
    if (page >= CanvasRules::kMainBoardPages)
        return QStringLiteral("黑板已到最后页");
    return QStringLiteral("黑板当前页数") + QString::number(page, 'f', 1) + QStringLiteral("/50");
}

// Limits an offset to what the scroll area can show. Without a scrolled widget only the lower
// limit applies.
double DrawingVC::clampedOffset(double y) const
{
    y = std::max(0.0, y);
    if (!m_scrollView || !m_scrollView->widget())
        return y;
    const double range
        = m_scrollView->widget()->height() - double(m_scrollView->viewport()->height());
    // The outer maximum is for content shorter than the viewport: 500 in 600 gives a range of
    // -100, and the offset has to be 0. With 1200 in 600, an offset of 700 becomes 600.
    return std::max(0.0, std::min(y, range));
}

void DrawingVC::scrolled(int value)
{
    if (isMainBoard()) {
        // Shown for received scrolls too, since it comes before the m_applyingScroll test.
        DJTipHUD::showInstead(pageTipText(value, height()), this, 2);
    }
    // An applied remote scroll is not sent back.
    if (!m_applyingScroll)
        scrollViewDidScroll();
}

void DrawingVC::scrollViewDidScroll()
{
    // Without permission the bar still moves on this screen, but the canvas offset, the other
    // participants and the lecture delegate are left as they were.
    if (!Global::shared().permission)
        return;
    const double y = clampedOffset(scrollView()->verticalScrollBar()->value());
    drawView()->drawingOffset = y;
    m_scrollTimer.start();
    notifyLectureScroll();
}

void DrawingVC::sendScrollMsg()
{
    consoleLog(QStringLiteral("sendScrollMsgToServer"));
    const double y = clampedOffset(scrollView()->verticalScrollBar()->value());
    // Permission is tested again because it can be withdrawn in the 100 ms since
    // scrollViewDidScroll started the timer.
    if (!Global::shared().permission || documentType == DocumentType::ppt)
        return;
    CanvasScroll msg;
    msg.set_cid(drawCid.toStdString());
    msg.set_x(0);
    // The offset is sent relative to the canvas width, and applyCanvasScroll turns it back with
    // the receiver's own width, so windows of different sizes show the same part of the page. It
    // is read at sending time, so the last position counts.
    msg.set_y(CanvasRules::scrollPercent(y, drawView()->width()));
    m_queue->sink().sendCanvasScrollMsg(msg);
}

void DrawingVC::applyCanvasScroll(const CanvasScroll *msg)
{
    if (!msg || !std::isfinite(msg->y()))
        return;
    const double y = clampedOffset(CanvasRules::toPoints(msg->y(), drawView()->width()));
    // setValue emits valueChanged before it returns, so scrolled() runs between these two
    // assignments. Without the flag a received scroll would go out again and could bounce between
    // participants.
    m_applyingScroll = true;
    scrollView()->verticalScrollBar()->setValue(int(std::lround(y)));
    m_applyingScroll = false;
    // Set here because scrolled() skips scrollViewDidScroll while the flag is up, and because
    // valueChanged is not emitted at all when the bar already has this value. The offset keeps its
    // fraction; only the bar is rounded.
    drawView()->drawingOffset = y;
    notifyLectureScroll();
}

// Replay ---------------------------------------------------------------------

void DrawingVC::drawNote(const CanvasPen &n)
{
    drawView()->drawStoredPen(n);
}

void DrawingVC::drawNote(const CanvasText &n)
{
    drawView()->drawStoredText(n);
}

void DrawingVC::drawNote(const CanvasRect &n)
{
    // The note is copied into a shared pointer of its own, so the view does not share the object
    // in the caller's list.
    drawView()->applyRectDone(std::make_shared<CanvasRect>(n));
}

void DrawingVC::drawNote(const CanvasEllipse &n)
{
    drawView()->applyEllipseDone(std::make_shared<CanvasEllipse>(n));
}

void DrawingVC::drawNote(const CanvasImage &n)
{
    applyImageMessage(std::make_shared<CanvasImage>(n));
}

// Draws a list in batches of count, each batch through the drawNote overload for its type. The
// entries must not be null, as they are dereferenced untested.
template<typename M>
void DrawingVC::replay(int count, std::vector<std::shared_ptr<M>> list,
    std::optional<StoredUnder> stored, qint64 turnStartedMs)
{
    if constexpr (std::is_same_v<M, CanvasPen>)
        drawView()->reserveStrokes(qsizetype(list.size()));
    // Shared ownership keeps the list alive for the later batches, long after this call has
    // returned.
    auto held = std::make_shared<std::vector<std::shared_ptr<M>>>(std::move(list));
    QPointer<DrawingView> view = drawView();
    // The generation and canvas id of this moment are what the keep-going test further down
    // compares with. A cleared canvas or a page change makes them differ, and no old note lands on
    // the new page.
    const quint64 generation = view->generation();
    const QString cid = drawCid;
    // A snapshot of the store's removal count. While it is unchanged, the batches skip the lookup
    // of each note; after a removal each remaining note is looked up by its lid.
    const quint64 removals = LocalNotesDB::shared().removals();
    // What shows is painted once the whole list is drawn, not batch by batch.
    std::shared_ptr<void> filling = held->size() > size_t(count) ? view->fillingToken() : nullptr;
    // With a count of 50, a list of 120 holds a filling token and one of 50 does not. The draw
    // callback owns the token, so it lasts as long as the callback and is let go when a run is
    // dropped halfway.
    BatchedReplay::start(
        *m_clock, qsizetype(held->size()), count,
        [this, held, stored, removals, filling](qsizetype from, qsizetype to) {
            const LocalNotesDB &db = LocalNotesDB::shared();
            // Deleted since the list was copied: drawing it would bring it back.
            const bool check = stored && db.removals() != removals;
            const auto draw = [&] {
                for (qsizetype i = from; i < to; ++i) {
                    const M &note = *(*held)[size_t(i)];
                    if (check
                        && !db.contains(stored->kind, QString::fromStdString(note.lid()),
                            stored->baseCid, stored->cid))
                        continue;
                    drawNote(note);
                }
            };
            if (filling)
                drawView()->drawFill(draw);
            else
                draw();
        },
        [this, view, generation, cid] {
            return view && view->generation() == generation && drawCid == cid;
        },
        nullptr, turnStartedMs);
}

void DrawingVC::replayPensInBatches(int count, std::vector<std::shared_ptr<CanvasPen>> list)
{
    // No StoredUnder is passed, here or in the four methods below, so these lists are drawn
    // without asking the store whether a note still exists.
    replay(count, std::move(list));
}

void DrawingVC::replayTextsInBatches(int count, std::vector<std::shared_ptr<CanvasText>> list)
{
    replay(count, std::move(list));
}

void DrawingVC::replayRectsInBatches(int count, std::vector<std::shared_ptr<CanvasRect>> list)
{
    replay(count, std::move(list));
}

void DrawingVC::replayEllipsesInBatches(int count, std::vector<std::shared_ptr<CanvasEllipse>> list)
{
    replay(count, std::move(list));
}

void DrawingVC::replayImagesInBatches(int count, std::vector<std::shared_ptr<CanvasImage>> list)
{
    replay(count, std::move(list));
}

// Draws the whole list in the current turn, with no batches, store lookup or page check. A long
// list therefore blocks the main thread until it is done.
template<typename M> void DrawingVC::drawNotes(const std::vector<std::shared_ptr<M>> &list)
{
    for (const auto &n : list)
        drawNote(*n);
}

void DrawingVC::drawPenNotes(const std::vector<std::shared_ptr<CanvasPen>> &list)
{
    drawNotes(list);
}

void DrawingVC::drawTextNotes(const std::vector<std::shared_ptr<CanvasText>> &list)
{
    drawNotes(list);
}

void DrawingVC::drawRectNotes(const std::vector<std::shared_ptr<CanvasRect>> &list)
{
    drawNotes(list);
}

void DrawingVC::drawEllipseNotes(const std::vector<std::shared_ptr<CanvasEllipse>> &list)
{
    drawNotes(list);
}

void DrawingVC::drawImageNotes(const std::vector<std::shared_ptr<CanvasImage>> &list)
{
    drawNotes(list);
}

void DrawingVC::replayStoredNotes(NoteKind kind, const QString &documentKey)
{
    const LocalNotesDB &db = LocalNotesDB::shared();
    // Holds the same key and canvas id the lists below are fetched with; the lookups during the
    // replay would otherwise miss and drop notes that are still stored.
    const StoredUnder stored {kind, documentKey, drawCid};
    // The copy of a long list is this turn's work too.
    const qint64 started = m_clock->nowMs();
    switch (kind) {
    case NoteKind::pen:
        return replay(maxCount, db.notes<CanvasPen>(documentKey, drawCid), stored, started);
    case NoteKind::text:
        return replay(maxCount, db.notes<CanvasText>(documentKey, drawCid), stored, started);
    case NoteKind::rect:
        return replay(maxCount, db.notes<CanvasRect>(documentKey, drawCid), stored, started);
    case NoteKind::ellipse:
        return replay(maxCount, db.notes<CanvasEllipse>(documentKey, drawCid), stored, started);
    case NoteKind::image:
        return replay(10, db.notes<CanvasImage>(documentKey, drawCid), stored, started);
    }
}

void DrawingVC::paintAllNotes(const QString &documentKey)
{
    // Each kind is a run of its own, with its own list and timing. Later batches of pens come
    // after the first batches of the other kinds, so this order does not settle what lies on top.
    for (NoteKind kind :
        {NoteKind::pen, NoteKind::text, NoteKind::rect, NoteKind::ellipse, NoteKind::image})
        replayStoredNotes(kind, documentKey);
}

// DrawingViewDelegate ---------------------------------------------------------

void DrawingVC::queuePenDown(
    const QString &lid, const QString &cid, quint32 color, float x, float y, float weight)
{
    // Here and in the methods below the canvas id is the one the view passes, not drawCid, and the
    // values go to the queue unchanged.
    m_queue->queuePenDown(lid, cid, color, x, y, weight);
}

void DrawingVC::queuePenDraw(const QString &lid, const QString &cid, float x, float y)
{
    m_queue->queuePenDraw(lid, cid, x, y);
}

void DrawingVC::queuePenDone(const QString &lid, const QString &cid, float x, float y)
{
    m_queue->queuePenDone(lid, cid, x, y);
}

void DrawingVC::sendMouseTrack(
    const QString &cid, MouseGraphicEventType event, MouseTrackType state, float x, float y)
{
    m_queue->sendMouseTrack(cid, event, state, x, y);
}

void DrawingVC::sendRectDown(const QString &lid, const QString &cid, quint32 color,
    quint32 fillColor, float x, float y, float weight)
{
    // The two colours are neighbours of the same type, as are the floats after them, so swapped
    // arguments would still compile. Keep the order the same in the view, here and in the queue.
    m_queue->sendRectDown(lid, cid, color, fillColor, x, y, weight);
}

void DrawingVC::queueRectDraw(const QString &lid, const QString &cid, quint32 color,
    quint32 fillColor, float x, float y, float weight, float w, float h)
{
    m_queue->queueRectDraw(lid, cid, color, fillColor, x, y, weight, w, h);
}

void DrawingVC::sendRectDone(const QString &lid, const QString &cid, quint32 color,
    quint32 fillColor, float x, float y, float weight, float w, float h)
{
    m_queue->sendRectDone(lid, cid, color, fillColor, x, y, weight, w, h);
}

void DrawingVC::sendEllipseDown(const QString &lid, const QString &cid, quint32 color,
    quint32 fillColor, float x, float y, float weight)
{
    m_queue->sendEllipseDown(lid, cid, color, fillColor, x, y, weight);
}

void DrawingVC::queueEllipseDraw(const QString &lid, const QString &cid, quint32 color,
    quint32 fillColor, float x, float y, float weight, float w, float h)
{
    m_queue->queueEllipseDraw(lid, cid, color, fillColor, x, y, weight, w, h);
}

void DrawingVC::sendEllipseDone(const QString &lid, const QString &cid, quint32 color,
    quint32 fillColor, float x, float y, float weight, float w, float h)
{
    m_queue->sendEllipseDone(lid, cid, color, fillColor, x, y, weight, w, h);
}

void DrawingVC::sendTextAdded(
    const QString &lid, const QString &cid, quint32 color, float x, float y, float weight)
{
    m_queue->sendTextAdded(lid, cid, color, x, y, weight);
}

void DrawingVC::sendTextChanged(
    const QString &content, const QString &lid, const QString &cid, QPointF point)
{
    m_queue->sendTextChanged(content, lid, cid, point);
}

void DrawingVC::sendTextDone(const QString &content, const QString &lid, const QString &cid,
    float x, float y, float weight, double z, quint32 color)
{
    // The colour comes last here, after the layer z, whereas the shape messages have it right
    // after the canvas id.
    m_queue->sendTextDone(content, lid, cid, x, y, weight, z, color);
}

void DrawingVC::sendImage(const QString &lid, const QString &cid, const QString &url, float x,
    float y, float w, float h, bool update)
{
    m_queue->sendImage(lid, cid, url, x, y, w, h, update);
}

void DrawingVC::sendTextDeleted(const QString &lid, const QString &cid)
{
    m_queue->sendTextDeleted(lid, cid);
}

// The notification reaches this controller for fields of other canvases too. The cast gives null
// for anything that is not a DrawTextfield, and the id test leaves each field to the canvas it
// belongs to.
void DrawingVC::drawingTextFinished(QObject *object)
{
    auto *field = qobject_cast<DrawTextfield *>(object);
    if (!field || !m_drawView || field->cid != m_drawView->cid)
        return; // another canvas's field
    DrawingView *view = drawView();
    // The pen colour at the moment the text is finished, on the canvas, in
    // the field and on the wire alike.
    const quint32 color = field->takeCurrentColour();
    const float weight = Global::shared().weight;
    // The field's top left corner, converted from points to the canvas's percent coordinates. The
    // same value goes to the canvas and into the message, so both place the text alike.
    const QPointF origin = view->percentAt(field->geometry().topLeft());
    view->addCommittedText(field->text(), field->lid, color, weight, origin, field->layerZ);
    // Sent under the same lid, weight and layer as the text just added to the canvas, so that
    // later messages about this lid mean the same text on both sides.
    m_queue->sendTextDone(field->text(), field->lid, field->cid, float(origin.x()),
        float(origin.y()), weight, field->layerZ, color);
}
