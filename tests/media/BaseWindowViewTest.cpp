// The floating-window base: the kinds' handlers in their lookup order, and
// placement in percent of the board.
#include "media/BaseWindowView.h"
#include "media/model/CameraLayoutTile.h"
#include "media/model/LiveRoomVLayoutManager.h"
#include "media/model/LiveRoomViewSizeManager.h"
#include "media/CameraIconView.h"

#include <gtest/gtest.h>

namespace {

// Checks which handlers a floating window calls, in what order and with which percentages. Each
// test fills the table behind handlers() with lambdas that log into calls, drives a view, then
// compares the log or the resulting frame. The table and the layout manager are shared between
// tests, so SetUp saves the table and starts from an empty one, and TearDown puts it back;
// otherwise lambdas that point at a destroyed fixture would stay installed.
class BaseWindowViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LiveRoomVLayoutManager::shared().resetForTesting();
        LiveRoomViewSizeManager::shared().resetForTesting();
        saved = BaseWindowView::handlers();
        BaseWindowView::handlers() = BaseWindowHandlers();
    }
    void TearDown() override
    {
        BaseWindowView::handlers() = saved;
        LiveRoomVLayoutManager::shared().resetForTesting();
    }
    // Finders that log and answer whether they hold the window.
    BaseWindowHandlers::WidFlag scaler(const QString &name, bool found)
    {
        return [this, name, found](const QString &wid, bool flag) {
            // The flag is logged as 0 or 1, so "lecture d 1" means the lecture finder was asked
            // about window d with the flag set.
            calls.append(QStringLiteral("%1 %2 %3").arg(name, wid).arg(flag));
            return found;
        };
    }
    BaseWindowHandlers::WidPlace placer(const QString &name, bool found)
    {
        return [this, name, found](const QString &wid, double x, double y, double w, double h) {
            calls.append(
                QStringLiteral("%1 %2 %3 %4 %5 %6").arg(name, wid).arg(x).arg(y).arg(w).arg(h));
            return found;
        };
    }
    std::function<bool(BaseWindowView &)> closer(const QString &name, bool found)
    {
        return [this, name, found](BaseWindowView &) {
            calls.append(name);
            return found;
        };
    }

    BaseWindowHandlers saved;
    QStringList calls;
};

// Scaling and placing stop among lecture, ppt and pdf at the first finder that answers true, but
// web content is asked whatever they answered. Closing differs: there the first true ends the
// whole search.
TEST_F(BaseWindowViewTest, DocumentKindsAreLookedUpLectureThenPptThenPdfThenWebContent)
{
    struct Case
    {
        bool lecture, ppt, pdf;
        QStringList scaled;
    } cases[] = {
        {true, true, true, {"lecture d 1", "web d 1"}},
        {false, true, true, {"lecture d 1", "ppt d 1", "web d 1"}},
        {false, false, false, {"lecture d 1", "ppt d 1", "pdf d 1", "web d 1"}},
    };
    BaseWindowView view;
    view.winType = BaseWindowViewType::pdf_w;
    for (const Case &c : cases) {
        auto &t = BaseWindowView::handlers();
        t.scaleLecture = scaler("lecture", c.lecture);
        t.scalePpt = scaler("ppt", c.ppt);
        t.scalePdf = scaler("pdf", c.pdf);
        t.scaleWebContent = scaler("web", false);
        calls.clear();
        // The 2 passed here reaches the finders as flag 1.
        view.handleWindowControl(true, QStringLiteral("d"), 2, QRectF(), 0, 0, 0, 0);
        EXPECT_EQ(calls, c.scaled);
    }
    auto &t = BaseWindowView::handlers();
    t.placeLecture = placer("lecture", false);
    t.placePpt = placer("ppt", true);
    // This placer would answer true as well, so its absence from the log shows that the ppt answer
    // ended the search.
    t.placePdf = placer("pdf", true);
    t.placeWebContent = placer("web", false);
    calls.clear();
    view.placeFromWindowControl(QStringLiteral("d"), 1, 2, 3, 4);
    EXPECT_EQ(calls, QStringList({"lecture d 1 2 3 4", "ppt d 1 2 3 4", "web d 1 2 3 4"}));

    t.closePdfController = closer("pdf", false);
    // Homework answers true, so the web closer behind it is not reached.
    t.closeHomeworkController = closer("homework", true);
    t.closeWebContentController = closer("web", true);
    calls.clear();
    view.closeFromWindowControl();
    EXPECT_EQ(calls, QStringList({"pdf", "homework"}));
    // A timer matches none of the document lists.
    view.winType = BaseWindowViewType::timer_w;
    t.closeTimer = closer("timer", true);
    calls.clear();
    view.closeFromWindowControl();
    view.handleWindowControl(true, QStringLiteral("d"), 2, QRectF(), 0, 0, 0, 0);
    // The pdf, homework and web closers are still installed but stay silent for a timer. The scale
    // finders are those of the last loop row, which all answer false, so all four are asked even
    // with winType timer_w.
    EXPECT_EQ(calls, QStringList({"timer", "lecture d 1", "ppt d 1", "pdf d 1", "web d 1"}));
}

// refreshPlacement gets only a width and a height in percent, so the place has to be worked back
// from the window's present geometry. Both axes are percentages of the board's width: on a board
// 1280 wide, 20 and 11.25 become 256 and 144.
TEST_F(BaseWindowViewTest, SizeOnlyMessagesKeepThePlaceOfTimersTilesAndDocuments)
{
    auto &layout = LiveRoomVLayoutManager::shared();
    QWidget room;
    BaseWindowView timer(&room);
    timer.winType = BaseWindowViewType::timer_w;
    timer.setGeometry(168, 94, 320, 240);
    QList<QPointF> placed;
    BaseWindowView::handlers().placeTimer = [&](BaseWindowView &, double x, double y) {
        placed.append(QPointF(x, y));
        return true;
    };
    timer.refreshPlacement(QStringLiteral("t"), 30, 20);
    EXPECT_TRUE(placed.isEmpty()); // no board yet

    layout.beginClassroom(QRectF(40, 30, 1280, 690), 40, 0, QStringLiteral("t"), false);
    timer.refreshPlacement(QStringLiteral("t"), 30, 20);
    // Measured from the board's origin, as the timer places itself.
    ASSERT_EQ(placed.size(), 1);
    // (168 - 40) / 1280 is 10 percent and (94 - 30) / 1280 is 5 percent; dividing by the board's
    // height of 690 would give about 9.3 for y.
    EXPECT_DOUBLE_EQ(placed[0].x(), 10);
    EXPECT_DOUBLE_EQ(placed[0].y(), 5);

    CameraIconView tile(&room);
    tile.setWindowFrame(QRectF(168, 94, 180, 97));
    tile.refreshPlacement(QStringLiteral("camera_x"), 20, 11.25);
    EXPECT_EQ(tile.windowFrame(), QRectF(168, 94, 256, 144));
    EXPECT_FALSE(tile.isInDock);

    BaseWindowView pdf(&room);
    pdf.winType = BaseWindowViewType::pdf_w;
    pdf.setGeometry(128, 64, 600, 450);
    BaseWindowView::handlers().placePdf = placer("pdf", true);
    pdf.refreshPlacement(QStringLiteral("p"), 50, 40);
    // Unlike the timer, a document is measured from its parent's origin: 128 / 1280 is 10 and 64 /
    // 1280 is 5, without taking off the board's 40 and 30.
    EXPECT_EQ(calls, QStringList({"pdf p 10 5 50 40"}));
}

TEST_F(BaseWindowViewTest, ReceivedNormalStateTakesATileOutOfTheDock)
{
    auto &layout = LiveRoomVLayoutManager::shared();
    QWidget room;
    CameraIconView tile(&room);
    tile.uid = QStringLiteral("u");
    tile.setWindowFrame(QRectF(1, 2, 180, 97));
    // The last four numbers are width, height, x and y, not the x, y, width, height order of the
    // place handlers.
    tile.handleWindowControl(false, QStringLiteral("camera_u"), 1, QRectF(), 20, 11.25, 10, 5);
    EXPECT_EQ(tile.windowFrame(), QRectF(1, 2, 180, 97)); // no board: untouched

    layout.beginClassroom(QRectF(40, 30, 1280, 690), 40, 0, QStringLiteral("t"), false);
    layout.dockCamera(&tile);
    ASSERT_TRUE(tile.isInDock);
    tile.handleWindowControl(false, QStringLiteral("camera_u"), 1, QRectF(), 20, 11.25, 10, 5);
    // The place adds the board's origin: 40 + 10% of 1280 is 168, and 30 + 5% of 1280 is 94.
    EXPECT_EQ(tile.windowFrame(), QRectF(168, 94, 256, 144));
    EXPECT_FALSE(tile.isInDock);
    EXPECT_TRUE(layout.cameraDockContainer.isEmpty());
    EXPECT_EQ(layout.maxAreaDockContainer.size(), 1);
    tile.handleWindowControl(false, QStringLiteral("camera_u"), 1, QRectF(), 0, 11.25, 20, 5);
    // Only x changed, from 10 to 20 percent: 40 + 256 is 296.
    EXPECT_EQ(tile.windowFrame(), QRectF(296, 94, 256, 144)); // w 0: the size stays
}

} // namespace
