#include "courseware/DocumentPageSource.h"
#include "courseware/PDFBottomBar.h"
#include "courseware/PDFHeadBar.h"
#include "courseware/PDFVC.h"
#include "courseware/PageTurnTransition.h"
#include "courseware/PdfManageModel.h"
#include "whiteboard/DocumentManager.h"
#include "whiteboard/DrawingVC.h"

#include "BoardAreas.h"
#include "PageFiles.h"
#include "PageTurnFrames.h"
#include "TestSupport.h"

#include <QLabel>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>
#include <optional>

namespace {

class PageWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        board.setFull(QRectF(0, 0, 1000, 600)).setDocumentsMaximum(QRectF(100, 0, 900, 600));
        base.resize(1000, 600);
        base.show();
    }
    void TearDown() override { DocumentManager::shared().closeAllDocuments(); }

    // A window made as the classroom makes one.
    PdfManageModelPtr window(const QString &cid, const QUrl &url, int page = 0, int total = 1)
    {
        auto record = std::make_shared<PdfManageModel>();
        record->fileID = cid;
        record->fileUrl = url.toString();
        record->curPage = page;
        record->totalPage = total;
        auto *vc = new PDFVC();
        vc->originRect = QRectF(0, 0, 400, 300);
        vc->canvasSize = QSizeF(400, 250);
        vc->view()->setWindowFrame(QRectF(10, 10, 400, 300));
        vc->originRect = QRectF(10, 10, 400, 300);
        vc->cid = cid;
        vc->view()->setParent(&base);
        vc->view()->show();
        record->pdfVC = vc;
        DocumentManager::shared().pdfList.insert(cid, record);
        return record;
    }

    // A window of the pages open on one of them, shown; null when it did
    // not show.
    PdfManageModelPtr openOn(const QList<QUrl> &pages, int page)
    {
        const int total = int(pages.size());
        const auto record = window("t1", pages[page], page, total);
        record->pdfVC->openPage(record, page);
        if (!shown(record->pdfVC))
            return nullptr;
        record->pdfVC->bottomBar()->setTotalPages(total);
        return record;
    }

    bool shown(PDFVC *vc, int times = 1)
    {
        QSignalSpy spy(vc, &PDFVC::pageShown);
        return waitUntil([&] { return spy.size() >= times; }) && spy.last().at(0).toBool();
    }

    QWidget base;
    PageFiles files;
    BoardAreas board;
};

} // namespace

TEST_F(PageWindowTest, ImagePageFitsItsHeightByAspect)
{
    // Taller than the canvas at its width: the page scrolls.
    const auto tall = window("t1", files.write("tall.png", drawnPng(100, 200)));
    PDFVC *vc = tall->pdfVC;
    QSignalSpy spy(vc, &PDFVC::pageShown);
    vc->openPage(tall, 0);
    ASSERT_TRUE(waitUntil([&] { return !spy.isEmpty(); }));
    EXPECT_TRUE(spy.first().at(0).toBool());
    // The scroll bar keeps a strip of its own beside the page.
    const int w = vc->drawVc()->imageView()->width();
    EXPECT_LT(w, vc->drawVc()->width());
    EXPECT_NEAR(vc->drawVc()->scrollBaseV()->height(), 2 * w, 1);
    EXPECT_NEAR(vc->drawVc()->imageView()->height(), 2 * w, 1);
    EXPECT_EQ(vc->drawVc()->drawCid, "0@t1");

    // Wider: the canvas keeps its height.
    const auto wide = window("w1", files.write("wide.png", drawnPng(400, 100)));
    QSignalSpy wideSpy(wide->pdfVC.data(), &PDFVC::pageShown);
    wide->pdfVC->openPage(wide, 0);
    ASSERT_TRUE(waitUntil([&] { return !wideSpy.isEmpty(); }));
    DrawingVC *c = wide->pdfVC->drawVc();
    EXPECT_EQ(c->scrollBaseV()->height(), c->height());
    EXPECT_NEAR(c->imageView()->height(), c->width() / 4.0, 1);
}

TEST_F(PageWindowTest, PdfPagesRenderFromOneDownload)
{
    const auto record = window("p1", files.write("book.pdf", drawnPdf(3)), 0, 3);
    PDFVC *vc = record->pdfVC;
    QSignalSpy spy(vc, &PDFVC::pageShown);
    for (int page : {0, 2, 1}) {
        record->curPage = page;
        vc->openPage(record, page);
        ASSERT_TRUE(waitUntil([&] { return !spy.isEmpty(); })) << page;
        EXPECT_TRUE(spy.takeFirst().at(0).toBool());
        EXPECT_FALSE(vc->shownPage().isNull());
        EXPECT_EQ(vc->drawVc()->drawCid, QStringLiteral("%1@p1").arg(page));
        // The page's aspect (A5 portrait) sets the canvas's page height.
        ASSERT_TRUE(vc->drawVc()->pageAspect());
        EXPECT_NEAR(*vc->drawVc()->pageAspect(), 595.0 / 420.0, 0.01);
        // Rendered at the width it is shown at.
        EXPECT_NEAR(vc->shownPage().width(),
            vc->drawVc()->imageView()->width() * vc->view()->devicePixelRatioF(), 1);
    }
    EXPECT_EQ(vc->pageSource().downloads(), 1);

    EXPECT_TRUE(vc->failureText().isEmpty());

    // A page the document does not have fails plainly, and says so.
    record->curPage = 7;
    vc->openPage(record, 7);
    ASSERT_TRUE(waitUntil([&] { return !spy.isEmpty(); }));
    EXPECT_FALSE(spy.takeFirst().at(0).toBool());
    EXPECT_FALSE(vc->drawVc()->pageAspect());
    EXPECT_EQ(vc->failureText(), QStringLiteral("文档加载失败，无法显示"));
    // A page shown again takes the words away.
    record->curPage = 0;
    vc->openPage(record, 0);
    ASSERT_TRUE(waitUntil([&] { return !spy.isEmpty(); }));
    EXPECT_TRUE(spy.takeFirst().at(0).toBool());
    EXPECT_TRUE(vc->failureText().isEmpty());
}

// A PDF page taller than its window scrolls beside the scroll bar, not
// under it, and is drawn again at each size the window takes: maximised it
// is sharp, not the small page stretched.
TEST_F(PageWindowTest, APdfPageIsDrawnAtTheSizeShownBesideItsScrollBar)
{
    const auto record = window("s1", files.write("sharp.pdf", drawnPdf(1)), 0, 1);
    PDFVC *vc = record->pdfVC;
    vc->openPage(record, 0);
    ASSERT_TRUE(shown(vc));
    DrawingVC *canvas = vc->drawVc();
    QScrollArea *scroll = canvas->findChild<QScrollArea *>();
    ASSERT_TRUE(scroll);
    const double dpr = vc->view()->devicePixelRatioF();
    const auto fitted = [&] {
        const QRect page = canvas->imageView()->geometry();
        return scroll->verticalScrollBar()->isVisible()
            && page.right() < scroll->viewport()->width()
            && std::abs(vc->shownPage().width() - page.width() * dpr) <= 1
            && std::abs(page.width() - scroll->viewport()->width()) <= 1;
    };
    EXPECT_TRUE(waitUntil(fitted))
        << canvas->imageView()->width() << " of " << scroll->viewport()->width();

    const int small = vc->shownPage().width();
    vc->setScaleTemp(true);
    EXPECT_TRUE(waitUntil([&] { return fitted() && vc->shownPage().width() > small * 2; }))
        << vc->shownPage().width() << " for " << canvas->imageView()->width();
    vc->setScaleTemp(false);
    EXPECT_TRUE(waitUntil([&] { return fitted() && vc->shownPage().width() == small; }))
        << vc->shownPage().width();
}

// A page the room relayed without a usable address, or one that cannot be
// read, is not left blank: the window says it cannot show it.
TEST_F(PageWindowTest, APageThatCannotBeShownSaysSo)
{
    const QUrl notAPage = files.write("notes.txt", QByteArray("plain text"));
    const QString addresses[] = {QString(), QStringLiteral("files/relative.pdf"),
        QStringLiteral("http://[bad"), notAPage.toString()};
    for (const QString &address : addresses) {
        SCOPED_TRACE(address.toStdString());
        const auto record = window(QStringLiteral("x") + QString::number(qHash(address)), QUrl());
        record->fileUrl = address;
        PDFVC *vc = record->pdfVC;
        QSignalSpy spy(vc, &PDFVC::pageShown);
        vc->openPage(record, 0);
        ASSERT_TRUE(waitUntil([&] { return !spy.isEmpty(); }));
        EXPECT_FALSE(spy.first().at(0).toBool());
        EXPECT_TRUE(vc->shownPage().isNull());
        EXPECT_EQ(vc->failureText(), QStringLiteral("文档加载失败，无法显示"));
    }
}

TEST_F(PageWindowTest, TurningQuicklyShowsTheLastPageOnly)
{
    const auto record = window("q1", files.write("quick.pdf", drawnPdf(4)), 0, 4);
    PDFVC *vc = record->pdfVC;
    QSignalSpy spy(vc, &PDFVC::pageShown);
    for (int page = 0; page < 4; ++page) {
        record->curPage = page;
        vc->openPage(record, page);
    }
    ASSERT_TRUE(waitUntil([&] { return !spy.isEmpty(); }));
    EXPECT_EQ(vc->drawVc()->drawCid, "3@q1");
    // A page turned to after them shows next: a render of the dropped ones
    // would have come before it.
    record->curPage = 1;
    vc->openPage(record, 1);
    ASSERT_TRUE(waitUntil([&] { return spy.size() >= 2; }));
    // Renders for pages no longer shown were dropped.
    EXPECT_EQ(spy.size(), 2);
    EXPECT_EQ(vc->drawVc()->drawCid, "1@q1");
}

TEST_F(PageWindowTest, RenderOfAnotherDocumentIsNotTakenForTheOneAsked)
{
    // Each document renders on its own renderer, whose request numbers start
    // alike: a late page of the first must not stand in for the second's.
    DocumentPageSource source;
    const QUrl first = files.write("first.pdf", drawnPdf(1));
    const QUrl second = files.write("second.pdf", drawnPdf(1));
    int opened = 0;
    for (const QUrl &url : {first, second})
        source.open(url, [&](const DocumentPageSource::Opened &o) { opened += o.ok ? 1 : 0; });
    ASSERT_TRUE(waitUntil([&] { return opened == 2; }));

    int firstCalls = 0;
    std::optional<QImage> got;
    source.render(first, 0, QSize(10, 14), [&](const QImage &) { ++firstCalls; });
    // The small first page is done well before this large one.
    const QSize wanted(1400, 1980);
    source.render(second, 0, wanted, [&](const QImage &image) { got = image; });
    ASSERT_TRUE(waitUntil([&] { return got.has_value(); }));
    EXPECT_EQ(got->size(), wanted);
    EXPECT_EQ(firstCalls, 0);
}

TEST_F(PageWindowTest, HanAddressesAreEncoded)
{
    EXPECT_EQ(PDFVC::encodedAddress("http://h/a.png?x=1"), "http://h/a.png?x=1");
    const QString encoded = PDFVC::encodedAddress(QStringLiteral("http://h/讲义.png?n=第1页"));
    EXPECT_EQ(encoded, "http://h/%E8%AE%B2%E4%B9%89.png?n=%E7%AC%AC1%E9%A1%B5");
    // And the page loads from it.
    const QUrl url = files.write(QStringLiteral("讲义.png"), drawnPng(50, 50));
    const auto record = window("h1", QUrl());
    record->fileUrl = url.toString(QUrl::PrettyDecoded);
    ASSERT_TRUE(record->fileUrl.contains(QStringLiteral("讲义")));
    QSignalSpy spy(record->pdfVC.data(), &PDFVC::pageShown);
    record->pdfVC->openPage(record, 0);
    ASSERT_TRUE(waitUntil([&] { return !spy.isEmpty(); }));
    EXPECT_TRUE(spy.first().at(0).toBool());
}

TEST_F(PageWindowTest, RemoteFramesAndClamps)
{
    const auto record = window("f1", QUrl());
    PDFVC *vc = record->pdfVC;
    struct Row
    {
        double x, y, w, h;
        QRectF frame;
    };
    const double nan = std::nan("");
    const Row rows[] = {
        {-50, 0, 50, 40, QRectF(-480, 0, 500, 400)},
        // A move keeps the size; a negative y becomes 0.
        {10, -3, 0, 0, QRectF(100, 0, 500, 400)},
        // Not finite: ignored.
        {nan, 5, 0, 0, QRectF(100, 0, 500, 400)},
        {5, 5, 40, nan, QRectF(100, 0, 500, 400)},
        // Never below the kind's minimum.
        {0, 0, 1, 1, QRectF(0, 0, vc->view()->minWidth, vc->view()->minHeight)},
        // Larger than the area: at most all of it.
        {0, 0, 300, 300, QRectF(0, 0, 1000, 1000)},
    };
    for (const Row &row : rows) {
        vc->applyRemoteFrame(row.x, row.y, row.w, row.h);
        EXPECT_EQ(vc->view()->geometry(), row.frame.toRect()) << row.x << " " << row.w;
        EXPECT_EQ(vc->originRect, row.frame);
    }
}

TEST_F(PageWindowTest, MaximiseAndRestore)
{
    const auto record = window("m1", QUrl());
    PDFVC *vc = record->pdfVC;
    vc->setScaleTemp(true);
    EXPECT_EQ(vc->view()->windowFrame(), QRectF(100, 0, 900, 600));
    EXPECT_EQ(vc->headBar()->scaleImageName(), "scale_down_btn");
    EXPECT_TRUE(vc->headBar()->isScale);
    // Remote frames wait while maximised.
    vc->applyRemoteFrame(5, 5, 0, 0);
    EXPECT_EQ(vc->view()->windowFrame(), QRectF(100, 0, 900, 600));
    vc->setScaleTemp(false);
    EXPECT_EQ(vc->view()->windowFrame(), QRectF(10, 10, 400, 300));
    EXPECT_EQ(vc->headBar()->scaleImageName(), "scale_up_btn");
    // Relayout keeps each window's state.
    vc->setScaleTemp(true);
    board.setDocumentsMaximum(QRectF(0, 0, 700, 500));
    DocumentManager::shared().relayoutDocuments();
    EXPECT_EQ(vc->view()->windowFrame(), QRectF(0, 0, 700, 500));
}

namespace {
struct HeadCalls : PDFHeadBarDelegate
{
    QStringList calls;
    void headBarScale(bool s) override { calls << (s ? "scale 1" : "scale 0"); }
    void headBarClose() override { calls << "close"; }
    void headBarReload() override { calls << "reload"; }
};
struct PageCalls : BottomBarDelegate
{
    QStringList calls;
    QList<PDFVC *> windows;
    void previousPage(PDFVC *vc) override
    {
        calls << "previous";
        windows << vc;
    }
    void nextPage(PDFVC *vc) override
    {
        calls << "next";
        windows << vc;
    }
    void coursewarePageChanged(int page, PDFVC *vc) override
    {
        calls << QStringLiteral("page %1").arg(page);
        windows << vc;
    }
};
} // namespace

TEST_F(PageWindowTest, TitleBarButtons)
{
    PDFHeadBar bar;
    bar.resize(400, 25);
    // Without a delegate only the image changes.
    bar.scaleAction();
    EXPECT_EQ(bar.scaleImageName(), "scale_down_btn");
    bar.scaleAction();
    HeadCalls calls;
    bar.delegate = &calls;
    QTest::mouseClick(bar.scaleBtn(), Qt::LeftButton);
    QTest::mouseClick(bar.scaleBtn(), Qt::LeftButton);
    QTest::mouseClick(bar.reloadBtn(), Qt::LeftButton);
    QTest::mouseClick(bar.closeBtn(), Qt::LeftButton);
    EXPECT_EQ(calls.calls, (QStringList {"scale 1", "scale 0", "reload", "close"}));
    EXPECT_EQ(bar.scaleImageName(), "scale_up_btn");
    EXPECT_EQ(bar.reloadTurns(), 1);
    EXPECT_EQ(bar.titleLabel()->text(), "PDF");
}

// A turn only asks the room for the page: the old page stays on show until
// the window has the new one, then the canvas, showing the new page, moves in
// over the old page's picture for a quarter second.
TEST_F(PageWindowTest, TheNewPageMovesInOverTheOldOne)
{
    const QColor colours[] = {Qt::red, Qt::blue, Qt::green, Qt::yellow};
    QList<QUrl> pages;
    for (int i = 0; i < 4; ++i)
        pages.append(
            files.write(QStringLiteral("p%1.png").arg(i), drawnPng(QSize(400, 250), colours[i])));
    const auto record = openOn(pages, 0);
    ASSERT_TRUE(record);
    PDFVC *vc = record->pdfVC;
    PDFBottomBar *bar = vc->bottomBar();
    QWidget *view = vc->view();
    QWidget *canvas = vc->drawVc();
    const QPoint home = canvas->pos();
    const PageTurnFrames turn {view, canvas};
    const auto stackIndex = [&](QObject *child) { return view->children().indexOf(child); };
    struct Row
    {
        const char *what;
        std::function<void()> act;
        int page;
        int startX; // where the new page comes in from
        QEasingCurve::Type easing;
    };
    const Row rows[] = {
        {"next", [&] { QTest::mouseClick(bar->nextPageB(), Qt::LeftButton); }, 1, canvas->width(),
            QEasingCurve::Linear},
        {"previous", [&] { QTest::mouseClick(bar->previousPageB(), Qt::LeftButton); }, 0,
            -canvas->width(), QEasingCurve::Linear},
        {"typed",
            [&] {
                bar->pageCurrentLabel()->setFocus();
                QTest::keyClicks(bar->pageCurrentLabel(), "3");
                QTest::keyClick(bar->pageCurrentLabel(), Qt::Key_Return);
            },
            2, canvas->width(), QEasingCurve::InOutQuad},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        const QImage before = view->grab(canvas->geometry()).toImage();
        const QImage shownBefore = vc->shownPage();
        row.act();
        // Asked for, not there yet: the old page stands still over the canvas.
        QLabel *picture = turn.oldPage();
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->geometry(), canvas->geometry());
        EXPECT_EQ(picture->pixmap().toImage(), before);
        EXPECT_GT(stackIndex(picture), stackIndex(canvas));
        EXPECT_EQ(turn.canvasMove(), nullptr);
        EXPECT_EQ(canvas->pos(), home);

        // The room's page: the canvas shows it and moves in over the old page.
        record->curPage = row.page;
        record->fileUrl = pages[row.page].toString();
        vc->openPage(record, row.page);
        ASSERT_TRUE(waitUntil([&] { return turn.canvasMove() != nullptr; }));
        const QPropertyAnimation *move = turn.canvasMove();
        EXPECT_NE(vc->shownPage(), shownBefore);
        EXPECT_EQ(vc->shownPage().pixelColor(5, 5), colours[row.page]);
        EXPECT_EQ(move->duration(), 250);
        EXPECT_EQ(move->startValue().toPoint(), home + QPoint(row.startX, 0));
        EXPECT_EQ(move->endValue().toPoint(), home);
        EXPECT_EQ(move->easingCurve().type(), row.easing);
        ASSERT_EQ(turn.oldPage(), picture);
        EXPECT_LT(stackIndex(picture), stackIndex(canvas));
        // Then the old page's picture goes, the canvas in its place.
        EXPECT_TRUE(waitUntil([&] { return turn.still(); }));
        EXPECT_EQ(canvas->pos(), home);
    }

    // No page comes back (the first page's "previous"): the old page gives
    // way after a while, the canvas never moved.
    bar->previousPageAction();
    bar->previousPageAction(); // a turn while one waits keeps one picture
    EXPECT_EQ(view->findChildren<QLabel *>("animation", Qt::FindDirectChildrenOnly).size(), 1);
    EXPECT_TRUE(waitUntil([&] { return !turn.oldPage(); }));
    EXPECT_EQ(turn.canvasMove(), nullptr);
    EXPECT_EQ(canvas->pos(), home);

    // A resize while the page moves in puts the canvas where the new size wants it.
    bar->nextPageAction();
    record->curPage = 3;
    record->fileUrl = pages[3].toString();
    vc->openPage(record, 3);
    ASSERT_TRUE(waitUntil([&] { return turn.canvasMove() != nullptr; }));
    vc->view()->setWindowFrame(QRectF(10, 10, 500, 360));
    EXPECT_TRUE(waitUntil([&] { return turn.still(); }));
    EXPECT_EQ(canvas->x(), 0);
}

// Pages taller than the window scroll. While a page moves in, the window's
// scroll bar stands in its place, once: no copy of it crosses the page, and
// the page that moves in does not cover it. The same page shown again while
// the turn waits (loaded again) does not move in as if it were the new one.
TEST_F(PageWindowTest, TheScrollBarStandsStillWhileAPageMovesIn)
{
    const QColor colours[] = {Qt::red, Qt::blue, Qt::green};
    QList<QUrl> pages;
    for (int i = 0; i < 3; ++i)
        pages.append(files.write(
            QStringLiteral("tall%1.png").arg(i), drawnPng(QSize(200, 600), colours[i])));
    const auto record = openOn(pages, 1);
    ASSERT_TRUE(record);
    PDFVC *vc = record->pdfVC;
    PDFBottomBar *bar = vc->bottomBar();
    QWidget *view = vc->view();
    QWidget *canvas = vc->drawVc();
    QScrollBar *scrollBar = vc->drawVc()->scrollView()->verticalScrollBar();
    ASSERT_TRUE(waitUntil([&] { return scrollBar->isVisibleTo(canvas); }));
    const QRect page = canvas->geometry();
    const QRect barPlace(scrollBar->mapTo(view, QPoint(0, 0)), scrollBar->size());
    ASSERT_GT(barPlace.left(), page.left() + page.width() / 2);
    const PageTurnFrames turn {view, canvas};
    struct Row
    {
        const char *what;
        std::function<void()> act;
        int from;
        int to;
    };
    const Row rows[] = {
        {"previous", [&] { bar->previousPageAction(); }, 1, 0},
        {"next", [&] { bar->nextPageAction(); }, 0, 1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        row.act();
        ASSERT_TRUE(turn.oldPage());
        // The page on show loaded again: the turn still waits.
        QSignalSpy again(vc, &PDFVC::pageShown);
        vc->openPage(record, row.from);
        ASSERT_TRUE(waitUntil([&] { return !again.isEmpty(); }));
        EXPECT_EQ(turn.canvasMove(), nullptr);
        EXPECT_TRUE(turn.oldPage());

        record->curPage = row.to;
        record->fileUrl = pages[row.to].toString();
        vc->openPage(record, row.to);
        ASSERT_TRUE(waitUntil([&] { return turn.canvasMove() != nullptr; }));
        QPropertyAnimation *move = turn.canvasMove();
        // Halfway in.
        move->pause();
        move->setCurrentTime(PageTurnTransition::kDurationMs / 2);
        ASSERT_NE(canvas->pos(), page.topLeft());
        const QImage midway = view->grab(QRect(page.topLeft(), barPlace.bottomRight())).toImage();
        const QImage barMidway = view->grab(barPlace).toImage();
        // All over the page left of the bar: only the two pages.
        for (int y = 0; y < midway.height(); ++y) {
            for (int x = 0; x < barPlace.left() - page.left(); ++x) {
                const QColor c = midway.pixelColor(x, y);
                ASSERT_TRUE(c == colours[row.from] || c == colours[row.to])
                    << x << "," << y << ": " << c.name().toStdString();
            }
        }
        move->resume();
        ASSERT_TRUE(waitUntil([&] { return turn.still(); }));
        EXPECT_EQ(canvas->pos(), page.topLeft());
        EXPECT_TRUE(canvas->mask().isEmpty());
        EXPECT_TRUE(scrollBar->isVisibleTo(canvas));
        // The bar stood where it stands now, as it is now.
        EXPECT_EQ(barMidway, view->grab(barPlace).toImage());
    }
}

// Turns faster than a page moves in: each turn catches the page before on
// its way. The canvas ends where it belongs, showing the last page whole,
// however far the page before had come.
TEST_F(PageWindowTest, TurnsFasterThanThePagesMoveInLeaveTheCanvasInPlace)
{
    const QColor colours[] = {Qt::red, Qt::blue, Qt::green, Qt::yellow};
    QList<QUrl> pages;
    for (int i = 0; i < 4; ++i)
        pages.append(
            files.write(QStringLiteral("q%1.png").arg(i), drawnPng(QSize(400, 250), colours[i])));
    const auto record = openOn(pages, 0);
    ASSERT_TRUE(record);
    PDFVC *vc = record->pdfVC;
    PDFBottomBar *bar = vc->bottomBar();
    QWidget *canvas = vc->drawVc();
    const QRect home = canvas->geometry();
    const PageTurnFrames turn {vc->view(), canvas};
    struct Row
    {
        bool next;
        int page;
        int progressMs; // how far the page has come when the next turn starts
    };
    const Row rows[] = {{true, 1, 60}, {true, 2, 125}, {true, 3, 200}, {false, 2, 30},
        {false, 1, 125}, {false, 0, 240}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.page);
        if (row.next)
            bar->nextPageAction();
        else
            bar->previousPageAction();
        record->curPage = row.page;
        record->fileUrl = pages[row.page].toString();
        vc->openPage(record, row.page);
        ASSERT_TRUE(waitUntil([&] { return turn.canvasMove() != nullptr; }));
        QPropertyAnimation *move = turn.canvasMove();
        move->pause();
        move->setCurrentTime(row.progressMs);
        move->resume();
    }
    ASSERT_TRUE(waitUntil([&] { return turn.still(); }));
    EXPECT_EQ(canvas->geometry(), home);
    EXPECT_EQ(vc->shownPage().pixelColor(5, 5), colours[0]);
    // What the window shows there is the page, across its width.
    const QImage shown = vc->view()->grab(home).toImage();
    for (const QPoint &p :
        {QPoint(home.width() / 10, home.height() / 2), QPoint(home.width() / 2, home.height() / 2),
            QPoint(home.width() * 9 / 10, home.height() / 2)})
        EXPECT_EQ(shown.pixelColor(p), colours[0]) << p.x() << "," << p.y();
}

TEST_F(PageWindowTest, PageBarRules)
{
    const auto record = window("b1", QUrl());
    PDFVC *vc = record->pdfVC;
    PDFBottomBar *bar = vc->bottomBar();
    PageCalls calls;
    bar->bottomBarDelegate = &calls;
    bar->setTotalPages(12);
    EXPECT_EQ(bar->pageAllLabel()->text(), "/12");
    bar->setCurrentPage(0);
    EXPECT_EQ(bar->pageCurrentLabel()->text(), "1");
    // Values that are not page numbers are ignored.
    bar->setTotalPages(std::nanf(""));
    bar->setCurrentPage(3e10f);
    EXPECT_EQ(bar->allPageNum, 12);
    EXPECT_EQ(bar->turnPage, 0);

    bar->setTotalPages(10);
    struct Row
    {
        QString typed;
        int page;
    };
    for (const Row &row :
        {Row {"0", 0}, Row {"1", 0}, Row {"7", 6}, Row {"10", 9}, Row {"99", 9}}) {
        bar->pageCurrentLabel()->clear();
        bar->pageCurrentLabel()->setFocus();
        QTest::keyClicks(bar->pageCurrentLabel(), row.typed);
        EXPECT_EQ(bar->turnPage, row.page) << row.typed.toStdString();
    }
    // Letters are refused while typing; an emptied field keeps the page.
    QTest::keyClicks(bar->pageCurrentLabel(), "ab");
    EXPECT_EQ(bar->pageCurrentLabel()->text(), "99");
    bar->pageCurrentLabel()->clear();
    QTest::keyClick(bar->pageCurrentLabel(), Qt::Key_Backspace);
    EXPECT_EQ(bar->turnPage, 9);
    QTest::keyClicks(bar->pageCurrentLabel(), "4");
    QTest::keyClick(bar->pageCurrentLabel(), Qt::Key_Return);
    QTest::mouseClick(bar->nextPageB(), Qt::LeftButton);
    QTest::mouseClick(bar->previousPageB(), Qt::LeftButton);
    EXPECT_EQ(calls.calls, (QStringList {"page 3", "next", "previous"}));
    EXPECT_EQ(calls.windows, (QList<PDFVC *> {vc, vc, vc}));

    // Without pages nothing typed is a page: nothing is reported.
    calls.calls.clear();
    bar->setTotalPages(0);
    bar->pageCurrentLabel()->clear();
    QTest::keyClicks(bar->pageCurrentLabel(), "3");
    QTest::keyClick(bar->pageCurrentLabel(), Qt::Key_Return);
    EXPECT_TRUE(calls.calls.isEmpty());

    // A bar outside a document window reports no window.
    PDFBottomBar loose;
    loose.bottomBarDelegate = &calls;
    loose.nextPageAction();
    EXPECT_EQ(calls.windows.last(), nullptr);
}

TEST_F(PageWindowTest, CloseAllDocumentsLeavesEverythingEmpty)
{
    auto a = window("c1", files.write("c.png", drawnPng(20, 20)));
    QPointer<PDFVC> vc = a->pdfVC;
    QSignalSpy spy(vc.data(), &PDFVC::pageShown);
    vc->openPage(a, 0);
    ASSERT_TRUE(waitUntil([&] { return !spy.isEmpty(); }));
    // A record without a window is fine too.
    DocumentManager::shared().pdfList.insert("c2", std::make_shared<PdfManageModel>());
    DocumentManager::shared().homeworkList.insert("h", std::make_shared<PdfManageModel>());
    DocumentManager::shared().curDrawView = vc->drawVc()->drawView();
    QPointer<QWidget> view = vc->view();
    a.reset();
    DocumentManager::shared().closeAllDocuments();
    auto &m = DocumentManager::shared();
    EXPECT_TRUE(m.pdfList.isEmpty() && m.pptList.isEmpty() && m.lectureList.isEmpty()
        && m.homeworkList.isEmpty() && m.fileWebViewList.isEmpty() && m.timerWebList.isEmpty()
        && m.webContentVcList.isEmpty());
    EXPECT_FALSE(m.curDrawView);
    // The records owned their windows.
    EXPECT_TRUE(waitUntil([&] { return !vc && !view; }));
}
