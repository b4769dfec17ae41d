// The share-area window, its panel and controller, driven offscreen.
#include "media/FullScreenShareWindow.h"
#include "media/ScreenShareVC.h"
#include "media/ScreenShareWindowController.h"

#include "TestSupport.h"
#include "app/controls/CloseButton.h"
#include "app/controls/TextLabel.h"
#include "core/DelayedCall.h"
#include "core/Preferences.h"
#include "media/model/LiveRoomVLayoutManager.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Stands in for the object that would do the capturing, so a test sees just what the controller
// asks of it. Frames are kept in order of arrival rather than counted, which lets one list answer
// both how many reports came and what the last one said.
struct Recorder : ScreenShareWindowControllerDelegate
{
    QList<QRect> areas;
    int starts = 0;
    int stops = 0;
    void updateScreenShareArea(const QRect &frame) override { areas.append(frame); }
    void startScreenShareCapture() override { ++starts; }
    void stopScreenShare() override { ++stops; }
};

// Each test starts with a controller whose window is already shown and whose panel is wired to the
// recorder. The recorder is a member, so it outlives the controller that TearDown deletes. The
// panel is held by QPointer, which turns null by itself if the panel is destroyed.
class ScreenShareWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The delay is static and outlives the controller, so it is shortened before one exists
        // and set to 500 again in TearDown; otherwise later tests would run with 60.
        ScreenShareWindowController::setReportDelayForTesting(60);
        wc = new ScreenShareWindowController;
        // The delegate is set before the window is shown, so even the report of the first placing
        // has a receiver.
        wc->screenWindowDelegate = &recorder;
        panel = new ScreenShareVC;
        wc->relateContentVC = panel;
        wc->setUpContent();
        wc->showWindow();
    }
    void TearDown() override
    {
        delete wc;
        ScreenShareWindowController::setReportDelayForTesting(500);
    }

    Recorder recorder;
    ScreenShareWindowController *wc = nullptr;
    QPointer<ScreenShareVC> panel;
};

// The strip takes 30 off the top and the bottom edge another 10: a frame at y 200, 400 high, gives
// y 230 and height 360. The screen's origin is subtracted before the ratio is applied, so on the
// second screen x is 1500 - 1440 = 60, and at ratio 1.5 it becomes 90.
TEST(ScreenShareCaptureRect, LeavesOutTheTitleStripAndTheBottomInTheWindowsScreen)
{
    struct Case
    {
        QRect frame, screen;
        qreal ratio;
        QRectF expected;
    } cases[] = {
        {{100, 200, 600, 400}, {0, 0, 1440, 900}, 1.0, {100, 230, 600, 360}},
        {{100, 200, 600, 400}, {0, 0, 1440, 900}, 2.0, {200, 460, 1200, 720}},
        // On a second screen to the right, measured from that screen.
        {{1500, 100, 600, 400}, {1440, 0, 1920, 1080}, 1.0, {60, 130, 600, 360}},
        {{1500, 100, 600, 400}, {1440, 0, 1920, 1080}, 1.5, {90, 195, 900, 540}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ScreenShareWindowController::captureRect(c.frame, c.screen, c.ratio), c.expected)
            << c.frame.x() << " " << c.ratio;
}

TEST_F(ScreenShareWindowTest, ABurstOfMovesReportsOnceWithTheLastFrame)
{
    // Reports are delayed calls, so the test must first let the one from SetUp run out, or it
    // would be counted with the burst.
    FullScreenShareWindow *w = wc->window();
    // The report of the window's first placing has gone.
    const auto settled = [&] {
        // Three waits in a row: events already queued may still schedule a report, the scheduled
        // call must then run, and the last pass handles whatever is queued by that time.
        return waitForQueuedWork() && waitUntil([&] {
            return DelayedCall::pendingCount(wc, QStringLiteral("sendResizeMsg")) == 0;
        }) && waitForQueuedWork();
    };
    ASSERT_TRUE(settled());
    recorder.areas.clear();
    // Moves as the window manager reports them, and resizes.
    for (int i = 0; i < 5; ++i)
        w->move(40 + 10 * i, 50 + 5 * i);
    // The last move put the window at (80, 70), so the one report expected is (80, 70, 640, 420).
    w->resize(640, 420);
    ASSERT_TRUE(waitUntil([&] { return !recorder.areas.isEmpty(); }));
    // Settling again after the first report gives a second one time to arrive; without it the
    // count of one would prove nothing.
    ASSERT_TRUE(settled());
    ASSERT_EQ(recorder.areas.size(), 1);
    EXPECT_EQ(recorder.areas.first(), w->geometry());
    EXPECT_EQ(recorder.areas.first().size(), QSize(640, 420));
}

// A click on start changes the panel at once, but the trim and the request to capture come later,
// so the checks right after the click and those after the wait cover two separate stages.
TEST_F(ScreenShareWindowTest, StartDropsTheDimmingTrimsTheWindowAndAsksForCaptureOnce)
{
    FullScreenShareWindow *w = wc->window();
    w->setGeometry(100, 100, 700, 500);
    EXPECT_EQ(panel->titleLabel()->text(), QStringLiteral("准备开始分享"));
    // From the start the window is its frame, its title strip and the start
    // button: the area to share shows through, with or without a compositor.
    const QPoint button = panel->startButton()->mapTo(w, panel->startButton()->rect().center());
    EXPECT_TRUE(w->mask().contains(button));
    EXPECT_TRUE(w->mask().contains(QPoint(2, 200)));
    EXPECT_TRUE(w->mask().contains(QPoint(300, 10)));
    // This point lies inside the frame, below the title strip and away from the button, so it must
    // be cut out of the mask.
    EXPECT_FALSE(w->mask().contains(QPoint(100, 200)));
    EXPECT_FALSE(w->testAttribute(Qt::WA_TranslucentBackground));
    QTest::mouseClick(panel->startButton(), Qt::LeftButton);
    EXPECT_EQ(panel->titleLabel()->text(), QStringLiteral("正在共享内容"));
    EXPECT_EQ(panel->hudView(), nullptr);
    EXPECT_EQ(recorder.starts, 0); // a quarter of a second later
    ASSERT_TRUE(waitUntil([&] { return recorder.starts == 1; }));
    // The trim takes 20 off each dimension, from 700 x 500 to 680 x 480.
    EXPECT_EQ(w->size(), QSize(680, 480));
    // The shared windows underneath take the mouse; the frame still does.
    EXPECT_TRUE(w->mask().contains(QPoint(2, 200)));
    EXPECT_TRUE(w->mask().contains(QPoint(300, 10)));
    EXPECT_FALSE(w->mask().contains(QPoint(300, 200)));
    EXPECT_FALSE(w->mask().contains(w->rect().center())); // the button went
    ASSERT_TRUE(outlastTimers(1000)); // well past the quarter second
    EXPECT_EQ(recorder.starts, 1);
}

// The start takes the window in at its top and right, its lower left corner
// where she put it; the next share opens with the frame she left, not the
// trimmed one, so that the window neither shrinks nor creeps share by share.
TEST_F(ScreenShareWindowTest, EachShareOpensWithTheFrameSheLeftBeforeItsTrim)
{
    // An invalid QVariant clears the kept frame. The guard clears it again on every way out, a
    // failed ASSERT included, so no other test opens with this one's frame.
    Preferences::shared().setValue(QVariant(), FullScreenShareWindow::kFrameKey);
    const auto forget = qScopeGuard(
        [] { Preferences::shared().setValue(QVariant(), FullScreenShareWindow::kFrameKey); });
    const QRect left(100, 100, 700, 500);
    for (int share = 1; share <= 3; ++share) {
        SCOPED_TRACE(share);
        ScreenShareWindowController next;
        next.screenWindowDelegate = &recorder;
        auto *shown = new ScreenShareVC;
        next.relateContentVC = shown;
        next.setUpContent();
        next.showWindow();
        FullScreenShareWindow *w = next.window();
        // Only the first share is placed by hand. The second and third have to find the same frame
        // through the preference, which is what the next check proves for them.
        if (share == 1)
            w->setGeometry(left);
        EXPECT_EQ(w->geometry(), left);
        // The recorder serves all three rounds, so each one waits for one more start than it
        // found.
        const int starts = recorder.starts;
        QTest::mouseClick(shown->startButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return recorder.starts == starts + 1; }));
        // The top goes from 100 to 120 while the bottom stays at 600; the right edge goes from 800
        // to 780 while the left stays at 100. Had this frame been kept, the next round would open
        // at 680 x 480 and fail.
        EXPECT_EQ(w->geometry(), QRect(100, 120, 680, 480));
        next.close();
    }
}

TEST_F(ScreenShareWindowTest, CloseAsksToEndInBothStatesAndNothingOnceTheControllerIsGone)
{
    QTest::mouseClick(panel->closeButton(), Qt::LeftButton);
    EXPECT_EQ(recorder.stops, 1);
    QTest::mouseClick(panel->startButton(), Qt::LeftButton);
    // The same panel is used again after the first close request: the click only asks the
    // delegate, and the panel goes on working until its owner acts. This second request comes
    // right after the start click, without waiting for the capture to begin.
    QTest::mouseClick(panel->closeButton(), Qt::LeftButton);
    EXPECT_EQ(recorder.stops, 2);
    // A panel outliving its controller answers into nothing.
    auto *orphan = new ScreenShareVC;
    {
        ScreenShareWindowController other;
        other.screenWindowDelegate = &recorder;
        other.relateContentVC = orphan;
        other.setUpContent();
        // Taking the panel out of its parent keeps it from being deleted along with that parent,
        // so the test owns it from here and deletes it at the end.
        orphan->setParent(nullptr);
    }
    orphan->closeScreenShareWindow();
    EXPECT_EQ(recorder.stops, 2);
    delete orphan;
}

TEST(FullScreenShareWindow, TheNextShareWindowOpensWithTheFrameTheLastOneClosedWith)
{
    Preferences::shared().setValue(QVariant(), FullScreenShareWindow::kFrameKey);
    auto *first = new FullScreenShareWindow(QRect(50, 60, 400, 350));
    EXPECT_EQ(first->geometry(), QRect(50, 60, 400, 350));
    first->setGeometry(70, 80, 500, 420);
    first->close();
    // The rectangle passed in is only a fallback; a usable kept frame wins over it.
    FullScreenShareWindow second(QRect(50, 60, 400, 350));
    EXPECT_EQ(second.geometry(), QRect(70, 80, 500, 420));
    // A frame no screen shows any more is not used; one partly off its
    // screen comes back whole on it.
    Preferences::shared().setValue(
        QRect(-90000, -90000, 400, 400), FullScreenShareWindow::kFrameKey);
    FullScreenShareWindow third(QRect(50, 60, 400, 350));
    EXPECT_EQ(third.geometry(), QRect(50, 60, 400, 350));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    Preferences::shared().setValue(
        QRect(area.right() - 100, area.top() - 50, 400, 350), FullScreenShareWindow::kFrameKey);
    FullScreenShareWindow fourth(QRect(50, 60, 400, 350));
    // The kept frame starts 100 left of the right edge and 50 above the top, so it is pushed left
    // and down with its size unchanged. QRect::right() is left + width - 1, hence the + 1: in an
    // area 1920 wide starting at 0, x becomes 1919 + 1 - 400 = 1520.
    EXPECT_EQ(fourth.geometry(), QRect(area.right() + 1 - 400, area.top(), 400, 350));
    Preferences::shared().setValue(QVariant(), FullScreenShareWindow::kFrameKey);
}

TEST(ScreenShareWindowSize, AShareWindowWithoutAKeptFrameHasTheDocumentsAreasSize)
{
    // The layout manager and the preferences are shared by the whole process, so both are put back
    // however the test ends.
    const auto restore = qScopeGuard([] {
        LiveRoomVLayoutManager::shared().resetForTesting();
        Preferences::shared().setValue(QVariant(), FullScreenShareWindow::kFrameKey);
    });
    Preferences::shared().setValue(QVariant(), FullScreenShareWindow::kFrameKey);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    struct Row
    {
        QSize documents;
        QRect frame;
    };
    // The usual place is 50 from the left and 120 from the top. In the second row that would end
    // 120 - 40 = 80 below the area, so the window moves up by 80, to 40 from the top.
    const Row rows[] = {
        {QSize(520, 380), QRect(area.topLeft() + QPoint(50, 120), QSize(520, 380))},
        // Too large to fit below the margins: moved up to stay on the screen.
        {QSize(640, area.height() - 40),
            QRect(area.left() + 50, area.top() + 40, 640, area.height() - 40)},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.documents.height());
        // Only the size carries over to the window: the origin (120, 40) shows up in neither
        // expected frame.
        LiveRoomVLayoutManager::shared().documentsMaximumArea
            = QRectF(QPointF(120, 40), QSizeF(row.documents));
        ScreenShareWindowController wc;
        wc.relateContentVC = new ScreenShareVC;
        wc.setUpContent();
        wc.showWindow();
        EXPECT_EQ(wc.window()->geometry(), row.frame);
        EXPECT_TRUE(waitUntil([&] { return wc.relateContentVC->size() == row.frame.size(); }));
        wc.close();
        // The frame it closed with is kept: the next row starts without one.
        Preferences::shared().setValue(QVariant(), FullScreenShareWindow::kFrameKey);
    }
}

TEST_F(ScreenShareWindowTest, ASecondShareWindowClosesTheFirstAndSizesAreBounded)
{
    // The QPointer turns null only when the window object is destroyed, so the wait at the end
    // asks for more than a hidden window.
    QPointer<FullScreenShareWindow> first = wc->window();
    EXPECT_EQ(first->minimumSize(), QSize(300, 300));
    EXPECT_EQ(first->maximumSize(), FullScreenShareWindow::maximumFrameSize());
    EXPECT_TRUE(first->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(first->windowFlags() & Qt::FramelessWindowHint);
    ScreenShareWindowController second;
    second.relateContentVC = new ScreenShareVC;
    second.setUpContent();
    second.showWindow();
    EXPECT_TRUE(waitUntil([&] { return !first; }));
}

} // namespace

#include "media/LiveRoomRecordingTipView.h"

TEST(LiveRoomRecordingTipView, BriefTipsHideThemselvesAndAClickHidesAny)
{
    LiveRoomRecordingTipView::setBriefMsForTesting(60);
    const auto restore = qScopeGuard([] { LiveRoomRecordingTipView::setBriefMsForTesting(2000); });
    QWidget host;
    auto *tip = new LiveRoomRecordingTipView(&host);
    // A child counts as visible only while its parent is shown; with a hidden host the checks that
    // the tip is hidden would pass for the wrong reason.
    host.show();
    EXPECT_FALSE(tip->isVisible());
    tip->showTip(QStringLiteral("正在获取录课地址.."), false);
    ASSERT_TRUE(outlastTimers(300)); // past a brief tip's time
    EXPECT_TRUE(tip->isVisible());
    EXPECT_EQ(tip->titleColor(), QColor(Qt::white));
    QTest::mouseClick(tip, Qt::LeftButton);
    EXPECT_FALSE(tip->isVisible());
    tip->showTipBriefly(QStringLiteral("获取录课地址失败，请重试"), true);
    EXPECT_TRUE(tip->isVisible());
    // 0.7 * 255 is 178.5, which the cast cuts to 178.
    EXPECT_EQ(tip->titleColor().alpha(), int(0.7 * 255));
    EXPECT_TRUE(waitUntil([&] { return !tip->isVisible(); }));
}

TEST(LiveRoomRecordingTipView, AFailureIsDimmedTextOnTheSameOrange)
{
    QWidget host;
    auto *tip = new LiveRoomRecordingTipView(&host);
    host.show();
    const QColor orange(248, 84, 21);
    for (bool dimmed : {false, true}) {
        SCOPED_TRACE(dimmed);
        tip->showTip(
            dimmed ? QStringLiteral("获取录课地址失败，请重试") : QStringLiteral("开始录课"),
            dimmed);
        // The host has no layout to size the tip, and the two texts differ in length, so it is
        // fitted by hand before each grab.
        tip->resize(tip->sizeHint());
        const QImage shot = tip->grab().toImage();
        // Left of the text, in the bubble below the pointer.
        const QPoint inBubble(4,
            LiveRoomRecordingTipView::kPointerHeight + LiveRoomRecordingTipView::kBubbleHeight / 2);
        EXPECT_EQ(shot.pixelColor(inBubble).rgb(), orange.rgb());
    }
}
