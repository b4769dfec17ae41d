/*
 * Builds a document window on first use and keeps its page image, notes and frame in step.
 * openPage sets up the canvas and starts a load; the reply fixes the page's aspect and then either
 * shows the image directly or asks for a PDF render, and both ways end in pageShown. m_generation
 * marks each load, so replies to an earlier one are dropped. Layout runs on each resize and may
 * ask for a new render. originRect holds the frame to restore to after maximising.
 */
#include "courseware/PDFVC.h"

#include "app/helpers/ImageHelpers.h"
#include "app/helpers/ResizeHook.h"
#include "classroom/RoomPresses.h"
#include "core/DelayedCall.h"
#include "core/Log.h"
#include "courseware/DocumentNotice.h"
#include "courseware/DocumentPageSource.h"
#include "courseware/DocumentWindowFrames.h"
#include "courseware/PageTurnTransition.h"
#include "courseware/PdfManageModel.h"
#include "courseware/model/PageWindowRules.h"
#include "media/model/LiveRoomVLayoutManager.h"
#include "media/model/LiveRoomViewSizeManager.h"
#include "whiteboard/DrawingVC.h"

#include <QEvent>
#include <QLabel>
#include <QRegularExpression>
#include <QWindow>
#include <cmath>
#include <utility>

namespace {

const char *const kControllerProperty = "taliroPdfVC";
const QString kPaintNotes = QStringLiteral("paintAllNotes");
const QString kPageFailed = QStringLiteral("文档加载失败，无法显示");

} // namespace

PDFVC::PDFVC(QObject *parent)
    : QObject(parent)
    , m_source(std::make_unique<DocumentPageSource>())
{
    // A page that could not be shown says so on the window: that moves in
    // as a page would.
    connect(this, &PDFVC::pageShown, this, [this] { pageArrived(); });
}

PDFVC::~PDFVC()
{
    m_source->cancel();
    // The view may already have been destroyed by its parent; the QPointer is then null and the
    // delete does nothing.
    delete m_view.data();
}

PDFVC *PDFVC::controllerOf(const QWidget *view)
{
    if (!view)
        return nullptr;
    // A view without the property gives a null object here, so the cast returns null for widgets
    // that are not document windows.
    return qobject_cast<PDFVC *>(view->property(kControllerProperty).value<QObject *>());
}

// m_view is set before the parts are attached, so code reached from here, viewDidLoad included,
// can call view() again and gets the same widget.
ClassFileBaseView *PDFVC::view()
{
    if (m_view)
        return m_view;
    // loadView
    m_view = new ClassFileBaseView();
    m_view->setGeometry(originRect.toRect());
    m_view->delegate = this;
    m_view->winType = BaseWindowViewType::pdf_w;
    m_view->setProperty(kControllerProperty, QVariant::fromValue<QObject *>(this));
    m_view->setAutoFillBackground(true);
    QPalette palette = m_view->palette();
    palette.setColor(QPalette::Window, Qt::white);
    m_view->setPalette(palette);
    // viewDidLoad
    drawVc()->setParent(m_view);
    headBar()->setParent(m_view);
    bottomBar()->setParent(m_view);
    // setParent hides a widget, so each part has to be shown again after it.
    m_drawVc->show();
    m_headBar->show();
    m_bottomBar->show();
    m_view->layoutCornerButtons();
    onResize(m_view, [this] { layoutParts(); });
    layoutParts();
    viewDidLoad();
    return m_view;
}

DrawingVC *PDFVC::drawVc()
{
    if (!m_drawVc) {
        m_drawVc = new DrawingVC();
        // A page's right edge stays in sight while it scrolls.
        m_drawVc->pageBesideScrollBar = true;
        m_drawVc->setGeometry(0, 25, int(canvasSize.width()), int(canvasSize.height()));
    }
    return m_drawVc;
}

PDFBottomBar *PDFVC::bottomBar()
{
    if (!m_bottomBar)
        m_bottomBar = new PDFBottomBar();
    return m_bottomBar;
}

PageTurnTransition *PDFVC::pageTurn()
{
    // Making the turn also makes the window, because it needs view() and the canvas.
    if (!m_pageTurn) {
        // The canvas id names the page on show.
        m_pageTurn = new PageTurnTransition(
            view(), drawVc(), [this] { return m_drawVc ? m_drawVc->drawCid : QString(); });
    }
    return m_pageTurn;
}

void PDFVC::pageArrived()
{
    if (m_pageTurn)
        m_pageTurn->pageArrived();
}

PDFHeadBar *PDFVC::headBar()
{
    if (!m_headBar) {
        m_headBar = new PDFHeadBar();
        m_headBar->delegate = this;
    }
    return m_headBar;
}

void PDFVC::layoutParts()
{
    if (!m_view)
        return;
    const auto &area = LiveRoomVLayoutManager::shared().fullArea;
    // The bars scale with the board, as the window's size does.
    const double barH = area
        ? area->width() / 1280.0 * LiveRoomViewSizeManager::shared().documentWindow.topBarH
        : 25.0;
    const int b = std::max(1, int(std::lround(barH)));
    // A turn under way would move the canvas back to where it was.
    if (m_pageTurn)
        m_pageTurn->finish();
    const int w = m_view->width();
    const int h = m_view->height();
    headBar()->setGeometry(0, 0, w, b);
    bottomBar()->setGeometry(0, h - b, w, b);
    // The canvas takes what the two bars leave. A window 300 high with bars of 25 gives it y 25
    // and height 250; it never falls below 1.
    drawVc()->setGeometry(0, b, w, std::max(1, h - 2 * b));
    placeFailure();
    // A page stretched to a new size would blur: it is drawn again for it.
    renderPdfPage();
    m_headBar->raise();
    m_bottomBar->raise();
    // The corner handles stay over the bars: the page bar takes its presses,
    // so the lower corners could not be dragged otherwise.
    for (ClassFileCornerView *handle :
        {m_view->leftUpBtn(), m_view->rightUpBtn(), m_view->leftDownBtn(), m_view->rightDownBtn()})
        handle->raise();
}

void PDFVC::raise()
{
    if (m_view && m_view->parentWidget())
        ImageHelpers::bringToFront(m_view->parentWidget(), m_view);
}

void PDFVC::setWindowButtonsVisible(bool visible)
{
    headBar()->scaleBtn()->setVisible(visible);
    headBar()->closeBtn()->setVisible(visible);
}

void PDFVC::showCanvas(const std::shared_ptr<PdfManageModel> &model, qint32 page)
{
    currentPDFData = model;
    // The id is built from the record's curPage, not from the page argument: curPage 3 of file abc
    // gives "3@abc". Callers must therefore update curPage first.
    drawVc()->drawCid = QString::number(model->curPage) + QLatin1Char('@') + model->fileID;
    drawVc()->setupCanvas();
    currentPage = page;
}

void PDFVC::openPage(const std::shared_ptr<PdfManageModel> &model, qint32 page)
{
    if (!model)
        return;
    showCanvas(model, page);
    // Set before loadPageImage, which copies m_pageIndex for its reply.
    m_pageIndex = model->curPage;
    loadPageImage(model->fileUrl);
}

QString PDFVC::encodedAddress(const QString &text)
{
    static const QRegularExpression han(QStringLiteral("\\p{Han}"));
    // Text without Han characters is returned untouched, so escapes it already holds are not
    // encoded twice.
    if (!text.contains(han))
        return text;
    // What may stand in a query as it is; everything else is encoded.
    return QString::fromLatin1(QUrl::toPercentEncoding(text, "!$&'()*+,;=:@/?-._~"));
}

void PDFVC::loadPageImage(const QString &text)
{
    const QUrl url(encodedAddress(text), QUrl::StrictMode);
    // The callbacks below compare their captured number with this one, so a reply that still
    // arrives after a newer load is ignored.
    const quint64 generation = ++m_generation;
    m_source->cancel();
    // With no PDF page set, a resize during the load does not render from the previous document.
    m_pdfPage.reset();
    // Forgetting the last width makes the new page render even when the window size has not
    // changed.
    m_renderWidth = 0;
    m_announcePage = true;
    // This failure is reported before loadPageImage returns, so pageShown(false) can reach
    // listeners while openPage is still running.
    if (!url.isValid() || url.isRelative()) {
        m_pageUrl = QUrl();
        pageFailed(text.isEmpty() ? QStringLiteral("no page address")
                                  : QStringLiteral("unusable page address ") + text);
        return;
    }
    m_pageUrl = url;
    const int page = m_pageIndex;
    m_source->open(url,
        [this, guard = QPointer<PDFVC>(this), generation, page](
            const DocumentPageSource::Opened &opened) {
            // The guard is tested first because the members may be read only while the window
            // still exists.
            if (!guard || generation != m_generation)
                return;
            if (!opened.ok) {
                pageFailed(opened.error);
                return;
            }
            // An image is the page whatever the number; a PDF shows its page.
            const int index = opened.isPdf ? page : 0;
            const QSizeF size = m_source->pageSize(m_pageUrl, index);
            if (size.isEmpty()) {
                pageFailed(QStringLiteral("no page %1").arg(page));
                return;
            }
            // The aspect goes to the canvas before renderPdfPage asks it for the page width.
            showPageFit(size);
            if (!opened.isPdf) {
                // A plain image is complete now, so it is announced here. m_pdfPage stays empty,
                // and later resizes leave the picture alone.
                drawVc()->imageView()->setPixmap(QPixmap::fromImage(opened.image));
                showFailure(false);
                m_announcePage = false;
                emit pageShown(true);
                return;
            }
            drawVc()->imageView()->clear();
            // Set only once the page is known to exist with a usable size; from here on
            // layoutParts can render it again.
            m_pdfPage = index;
            renderPdfPage();
        });
}

void PDFVC::renderPdfPage()
{
    if (!m_pdfPage)
        return;
    const QSizeF size = m_source->pageSize(m_pageUrl, *m_pdfPage);
    if (size.isEmpty())
        return;
    // Until the window has a native handle, its pixel ratio is taken as 1.
    const double dpr
        = m_view && m_view->window()->windowHandle() ? m_view->devicePixelRatioF() : 1.0;
    // A page shown 600 wide at a pixel ratio of 2 is asked for at 1200 pixels; if the page
    // measures 600 by 800, the height becomes 1600.
    const int pw = std::max(1, int(std::lround(drawVc()->pageWidth() * dpr)));
    // Comparing the width is enough, since the height follows from it and the page's fixed
    // proportions. Repeated layouts at one size then cost no new render.
    if (pw == m_renderWidth)
        return;
    m_renderWidth = pw;
    const int ph = std::max(1, int(std::lround(pw * size.height() / size.width())));
    // Until it comes the page shows as it was, scaled.
    m_source->render(m_pageUrl, *m_pdfPage, QSize(pw, ph),
        [this, guard = QPointer<PDFVC>(this), generation = m_generation](const QImage &image) {
            if (!guard || generation != m_generation)
                return;
            if (image.isNull()) {
                pageFailed(QStringLiteral("page %1 did not render").arg(m_pageIndex));
                return;
            }
            drawVc()->imageView()->setPixmap(QPixmap::fromImage(image));
            // The flag is read and cleared in one step, so the first good render announces the
            // page and later ones for new sizes only swap the picture.
            if (std::exchange(m_announcePage, false)) {
                showFailure(false);
                emit pageShown(true);
            }
        });
}

void PDFVC::showPageFit(const QSizeF &pageSize)
{
    const auto fit = PageWindowRules::pageFit(pageSize, drawVc()->width(), drawVc()->height());
    // The aspect is height over width, so a page of 800 by 600 gives 0.75. Without a fit the
    // canvas gets no aspect.
    drawVc()->setPageAspect(
        fit ? std::optional<double>(pageSize.height() / pageSize.width()) : std::nullopt);
    scheduleNotes();
}

void PDFVC::pageFailed(const QString &error)
{
    // Without a page, later layouts do not retry the failed render, and the announcement still
    // owed is settled by the false emitted below.
    m_pdfPage.reset();
    m_announcePage = false;
    consoleLog(QStringLiteral("加载文档页失败: ") + error);
    drawVc()->imageView()->clear();
    drawVc()->setPageAspect(std::nullopt);
    scheduleNotes();
    showFailure(true);
    emit pageShown(false);
}

void PDFVC::showFailure(bool failed)
{
    if (!failed) {
        if (m_failureLabel)
            m_failureLabel->hide();
        return;
    }
    // The label needs the view as its parent, so before the window is made a failure is not shown.
    if (!m_view)
        return;
    if (!m_failureLabel) {
        m_failureLabel = makeDocumentNotice(kPageFailed, m_view);
    }
    placeFailure();
    m_failureLabel->show();
    m_failureLabel->raise();
}

void PDFVC::placeFailure()
{
    if (m_failureLabel && m_drawVc)
        m_failureLabel->setGeometry(m_drawVc->geometry());
}

QString PDFVC::failureText() const
{
    // isHidden reads the label's own state, so the text is still reported while the window around
    // it is off screen.
    return m_failureLabel && !m_failureLabel->isHidden() ? m_failureLabel->text() : QString();
}

void PDFVC::scheduleNotes()
{
    drawVc()->drawView()->clearAllLayers();
    DelayedCall::restart(this, kPaintNotes, 250, [this] { paintAllNotes(); });
}

void PDFVC::paintAllNotes()
{
    // The window does not own the record, which may be gone by the time the delay ends.
    const auto model = currentPDFData.lock();
    if (!model || model->fileID.isEmpty())
        return;
    drawVc()->paintAllNotes(model->fileID);
}

QImage PDFVC::shownPage() const
{
    if (!m_drawVc || !m_drawVc->hasImageView())
        return {};
    return m_drawVc->imageView()->pixmap().toImage();
}

void PDFVC::setScaleTemp(bool scaled)
{
    raise();
    m_scaleTemp = scaled;
    DocumentWindowFrames::applyScale(view(), headBar(), scaled, originRect);
    scheduleNotes();
}

void PDFVC::refitWindow()
{
    if (!m_view)
        return;
    if (DocumentWindowFrames::applyScale(view(), headBar(), m_scaleTemp, originRect))
        scheduleNotes();
}

void PDFVC::applyRemoteFrame(double x, double y, double w, double h)
{
    raise();
    // A maximised window still comes to the front but ignores the placement, so originRect keeps
    // the frame from before.
    if (m_scaleTemp)
        return;
    const auto &area = LiveRoomVLayoutManager::shared().fullArea;
    if (!area)
        return;
    const auto placement = PageWindowRules::remoteFrame(x, y, w, h, *area,
        view()->windowFrame().size(), QSizeF(view()->minWidth, view()->minHeight));
    if (!placement)
        return;
    view()->setWindowFrame(placement->frame);
    // Remembered so that restoring after a later maximise returns to the place the room gave.
    originRect = placement->frame;
    if (placement->resized)
        relayoutContent();
}

void PDFVC::setClampedFrame(double x, double y, double w, double h)
{
    const auto &area = LiveRoomVLayoutManager::shared().fullArea;
    if (!area)
        return;
    const QRectF frame = PageWindowRules::clampedFrame(x, y, w, h, *area);
    view()->setWindowFrame(frame);
    originRect = frame;
}

void PDFVC::relayoutContent()
{
    drawVc()->scheduleLayerRescale();
}

void PDFVC::headBarScale(bool isScale)
{
    raise();
    view()->isScale = isScale;
    setScaleTemp(isScale);
    if (delegate)
        delegate->togglePDFWindowSize(isScale, this);
}

void PDFVC::headBarClose()
{
    // Restored before the owner is told, so the window is not left maximised for its next showing.
    setScaleTemp(false);
    // metaObject() is virtual, so a subclass declaring Q_OBJECT reports its own class name.
    if (delegate)
        delegate->closePDFWindow(QString::fromLatin1(metaObject()->className()), this);
}

void PDFVC::headBarReload()
{
    // A plain page document has nothing to reload.
}

void PDFVC::baseViewMoved(double x, double y, const QRectF &frame)
{
    raise();
    originRect = frame;
    if (delegate)
        delegate->movePDFWindow(this, x, y);
    relayoutContent();
}

bool PDFVC::baseViewRefused()
{
    return RoomPresses::refusedWhileAway(view());
}

void PDFVC::baseViewMouseDown()
{
    if (delegate)
        delegate->raisePDFWindow(this);
}

void PDFVC::teardown()
{
    m_source->cancel();
    m_source->clear();
    // Any open or render reply still on its way now carries an old number and cannot refill the
    // emptied canvas.
    ++m_generation;
    m_pdfPage.reset();
    m_announcePage = false;
    // Drops the pending note painting, which would otherwise draw on the canvas cleared below.
    DelayedCall::cancelAll(this);
    if (m_pageTurn)
        m_pageTurn->finish();
    showFailure(false);
    if (m_drawVc) {
        m_drawVc->imageView()->clear();
        m_drawVc->setPageAspect(std::nullopt);
        m_drawVc->drawView()->clearAllLayers();
    }
    if (m_view) {
        m_view->hide();
        // The view is detached, not deleted: view() hands out the same widget later, and the
        // destructor frees it.
        m_view->setParent(nullptr);
    }
}
