/*
 * Drives the native media window without real playback: a subclass supplies the media's length and
 * records seeks, and a delegate records what would be told to the class. The tests press the same
 * actions a user or the player would, then compare window state, time text and the recorded calls
 * in order. Two paths are kept apart throughout: what the local player does, in milliseconds, and
 * what the class is told, in whole seconds or in percent of the board. Later cases cover
 * enlarging, dragging, closing and the shared progress box.
 */
#include "players/MediaVodPlayer.h"
#include "BoardAreas.h"
#include "TestSupport.h"
#include "app/controls/Sliders.h"
#include "app/controls/TextLabel.h"
#include "app/notices/DJLayerView.h"
#include "app/shell/Global.h"
#include "players/MediaPlayerDelegate.h"

#include <QMediaPlayer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

// Turns each call into one line of text, so a single list comparison checks the kind, the values
// and the order, and also that nothing else was sent.
struct RecordingDelegate : MediaPlayerDelegate
{
    QStringList calls;
    void sendMediaPlay(const QString &url) override { calls << "play " + url; }
    void sendMediaPause(const QString &url) override { calls << "pause " + url; }
    void sendMediaResume(const QString &url) override { calls << "resume " + url; }
    void sendMediaSeek(qint64 position) override { calls << "seek " + QString::number(position); }
    void closeMediaWindow() override { calls << "close"; }
    void toggleMediaWindowSize(bool enlarged) override
    {
        calls << QStringLiteral("size %1").arg(enlarged);
    }
    void moveMediaWindow(double x, double y, const QRectF &frame) override
    {
        calls << QStringLiteral("move %1 %2 %3x%4")
                     .arg(x)
                     .arg(y)
                     .arg(frame.width())
                     .arg(frame.height());
    }
    void raiseMediaWindow(const QString &wid) override { calls << "raise " + wid; }
};

// The media's length is what the platform player would report once loaded.
class TimedPlayer : public MediaVodPlayer
{
public:
    using MediaVodPlayer::MediaVodPlayer;
    // Not a number stands for a length that is not known yet; a test sets a value when it wants
    // the media to count as loaded.
    double duration = std::nan("");
    QList<qint64> seeks; // milliseconds
    double itemDuration() const override { return duration; }

protected:
    // Records in place of moving a real player, so a seek can be checked without loaded media.
    void seekPlayer(qint64 ms) override { seeks << ms; }
};

// Nothing needs to load from here: the tests hand in lengths and times themselves.
const QString kUrl = QStringLiteral("http://127.0.0.1:1/lesson.mp4");

class MediaVodPlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        board.resize(1280, 720);
        // A child of the board, which deletes it, so the fixture has no delete of its own.
        player = new TimedPlayer(&board);
        player->delegate = &delegate;
        player->setMedia(kUrl);
        // Restoring after an enlargement goes back to defaultRect, so it is set to the same frame
        // the window gets.
        player->defaultRect = QRectF(100, 80, 400, 300);
        player->setWindowFrame(player->defaultRect);
    }

    QWidget board;
    TimedPlayer *player = nullptr;
    RecordingDelegate delegate;
    BoardAreas areas;
};

} // namespace

// What the class hears depends on the past: the first start is a play, and a start after a pause
// is a resume. The time observer exists only while the media plays.
TEST_F(MediaVodPlayerTest, PlayPauseAndPlayAgainTellTheClassPlayPauseResume)
{
    player->playOrPause();
    EXPECT_TRUE(player->isPlaying);
    EXPECT_EQ(player->playerStatus, MMVodPlayerStatus::playing);
    EXPECT_TRUE(player->hasTimeObserver());
    player->playOrPause();
    EXPECT_FALSE(player->isPlaying);
    EXPECT_TRUE(player->isPauseClicked);
    EXPECT_FALSE(player->hasTimeObserver());
    player->playOrPause();
    EXPECT_EQ(delegate.calls, QStringList({"play " + kUrl, "pause " + kUrl, "resume " + kUrl}));

    // Without an address nothing goes to the class.
    TimedPlayer bare(&board);
    bare.delegate = &delegate;
    delegate.calls.clear();
    bare.playOrPause();
    bare.playOrPause();
    EXPECT_TRUE(delegate.calls.isEmpty());
}

TEST_F(MediaVodPlayerTest, DraggingTheProgressPausesAndOnlyTheReleaseSeeks)
{
    player->duration = 200;
    // Half of 200 seconds is 100, shown as 01:40. The false argument stands for a drag still going
    // on, so only the text follows.
    player->slider()->setValueF(0.5);
    player->sliderAction(false);
    EXPECT_TRUE(delegate.calls.isEmpty());
    EXPECT_EQ(player->timeLabel()->text(), QStringLiteral("01:40/03:20"));
    EXPECT_EQ(player->totalDuration, 200);
    // 0.3799 × 200 is 75.98 seconds. On release the class gets the whole second 75, while the
    // local player goes to 75980 ms.
    player->slider()->setValueF(0.3799);
    player->sliderAction(true);
    EXPECT_EQ(delegate.calls, QStringList({"seek 75"}));
    EXPECT_EQ(player->seeks, QList<qint64>({75980}));

    // Before the media's length is known the slider does nothing.
    delegate.calls.clear();
    player->duration = std::nan("");
    player->sliderAction(true);
    EXPECT_TRUE(delegate.calls.isEmpty());
}

TEST_F(MediaVodPlayerTest, ReachingTheEndStopsShowsPlayAndGoesBackToTheStart)
{
    player->duration = 90;
    // Takes the length from itemDuration() and shows it before anything plays.
    player->itemReady();
    EXPECT_EQ(player->timeLabel()->text(), QStringLiteral("00:00/01:30"));
    player->playOrPause();
    player->timeTick(45.4);
    EXPECT_EQ(player->timeLabel()->text(), QStringLiteral("00:45/01:30"));
    // The slider may round to its own steps, hence the tolerance.
    EXPECT_NEAR(player->slider()->valueF(), 45.4 / 90, 1e-3);
    // The tick lies a little past the 90 seconds and must count as the end, not be shown as a
    // time.
    player->timeTick(90.2);
    EXPECT_FALSE(player->isPlaying);
    EXPECT_EQ(player->playerStatus, MMVodPlayerStatus::stopped);
    EXPECT_EQ(player->timeLabel()->text(), QStringLiteral("00:00/01:30"));
    // The only seek so far is the return to the start; the ticks themselves move nothing.
    EXPECT_EQ(player->seeks, QList<qint64>({0}));
    // A time that is not a number changes nothing.
    player->timeTick(std::nan(""));
    EXPECT_EQ(player->timeLabel()->text(), QStringLiteral("00:00/01:30"));
}

TEST_F(MediaVodPlayerTest, ASeekThatIsNotFiniteOrOutOfRangeRunsNothing)
{
    player->duration = 90;
    player->itemReady();
    // A seek from outside is cut to the whole second before it reaches the player, so 30.7 becomes
    // 30000 ms, unlike the slider's release, which keeps the fraction.
    player->seek(30.7);
    EXPECT_EQ(player->seeks, QList<qint64>({30000}));
    const QString shown = player->timeLabel()->text();
    EXPECT_EQ(shown, QStringLiteral("00:30/01:30"));
    // For these values neither the player nor the shown time may change; the seek count stays at
    // the one good seek above.
    for (double bad : {std::nan(""), std::numeric_limits<double>::infinity(), 1e300}) {
        player->seek(bad);
        EXPECT_EQ(player->seeks.size(), 1) << bad;
        EXPECT_EQ(player->timeLabel()->text(), shown) << bad;
    }
}

TEST_F(MediaVodPlayerTest, EnlargingFillsTheBoardBesideTheCamerasAndRestores)
{
    Global &g = Global::shared();
    // Global is shared by the whole test program, so the values are kept here and put back at the
    // end. The checks between are EXPECTs, which do not leave the test early.
    const double cap = g.leftCapSpace, icon = g.iconWidth, top = g.topSpace;
    g.leftCapSpace = 10, g.iconWidth = 180, g.topSpace = 5;
    // With the values above the left edge is 10 + 180 = 190 and the top 30 + 5 = 35, leaving 1080
    // by 680.
    player->scaleAction();
    EXPECT_TRUE(player->isScale);
    // 1280 wide, 720 − 30 high.
    EXPECT_EQ(player->windowFrame(), QRectF(190, 35, 1280 - 180 - 20, 690 - 10));
    player->scaleAction();
    EXPECT_EQ(player->windowFrame(), player->defaultRect);
    EXPECT_EQ(delegate.calls, QStringList({"size 1", "size 0"}));
    g.leftCapSpace = cap, g.iconWidth = icon, g.topSpace = top;
}

TEST_F(MediaVodPlayerTest, DragsStayOnTheBoardAndTheReleaseReportsPercentages)
{
    // The board is given its own area, 1000 by 600, apart from the widget's size; limits and
    // percentages are worked out from this area.
    areas.setFull(QRectF(0, 0, 1000, 600)).setMargins(20, 10);
    board.show();
    QTest::mousePress(player, Qt::LeftButton, {}, QPoint(10, 10));
    // Far to the right and below: at most half the window leaves the board.
    QTest::mouseMove(player, QPoint(10 + 2000, 10 + 2000));
    // The window is 400 by 300, so its corner stops at 800 and 450, with half of it still on the
    // board.
    EXPECT_EQ(player->windowFrame().topLeft(), QPointF(1000 - 200, 600 - 150));
    QTest::mouseRelease(player, Qt::LeftButton, {}, QPoint(10, 10));
    ASSERT_EQ(delegate.calls.size(), 1);
    // Both values are percentages of the board's width: (800 - 20) / 1000 is 78 and (450 - 10 -
    // 30) / 1000 is 41. The height of 600 plays no part.
    EXPECT_EQ(delegate.calls[0],
        QStringLiteral("move %1 %2 400x300")
            .arg((800.0 - 20) / 1000 * 100)
            .arg((450.0 - 10 - 30) / 1000 * 100));
    // Far to the left and above: 20 points stay on the board, the top stays.
    QTest::mousePress(player, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(player, QPoint(10 - 3000, 10 - 3000));
    // The left edge may reach 20 - 400 = -380, while the top stops at 0 so the window cannot slip
    // out above.
    EXPECT_EQ(player->windowFrame().topLeft(), QPointF(20 - 400, 0));
}

TEST_F(MediaVodPlayerTest, WithoutABoardDragsMoveFreelyAndReportNothing)
{
    areas.setFull(std::nullopt);
    board.show();
    QTest::mousePress(player, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(player, QPoint(10 + 30, 10 + 40));
    // The frame moves by exactly the mouse's way: 100 + 30 and 80 + 40.
    EXPECT_EQ(player->windowFrame(), QRectF(130, 120, 400, 300));
    QTest::mouseRelease(player, Qt::LeftButton, {}, QPoint(10 + 30, 10 + 40));
    EXPECT_TRUE(delegate.calls.isEmpty());
}

TEST_F(MediaVodPlayerTest, ClosingStopsThePlayerAndTellsTheClass)
{
    // Turns null by itself when the window is deleted, which lets the test wait for that without
    // touching a dead object.
    QPointer<TimedPlayer> p = player;
    player->playOrPause();
    delegate.calls.clear();
    player->closeAction();
    EXPECT_EQ(delegate.calls, QStringList({"close"}));
    EXPECT_FALSE(player->parentWidget());
    EXPECT_FALSE(player->hasTimeObserver());
    // Deletion comes later through the event loop; the checks above rely on the window still
    // existing right after closeAction().
    ASSERT_TRUE(waitUntil([&] { return p.isNull(); }));
}

// The player takes down the progress box it showed itself (buffering), never
// the box another part of the room shows meanwhile (a channel switch).
TEST_F(MediaVodPlayerTest, ThePlayerTakesDownOnlyItsOwnProgressBox)
{
    // Stands for the other part of the room that shows the box, a parent different from the
    // player.
    QWidget room;
    room.resize(600, 400);
    // There is one box for everybody, so its parent is what tells whose box is showing.
    DJLayerView *box = DJLayerView::instance();
    struct Row
    {
        const char *step;
        std::function<void(TimedPlayer &)> act;
    };
    // The rows run one after another on the same player and each starts from the state the last
    // one left. "closed" has to stay last, since closeAction() gives up the window.
    const Row rows[] = {
        {"play", [](TimedPlayer &p) { p.playOrPause(); }},
        {"keeps up", [](TimedPlayer &p) { p.handleItemChange(MediaVodPlayer::ItemChange::likelyToKeepUp); }},
        {"failed", [](TimedPlayer &p) { p.handleItemChange(MediaVodPlayer::ItemChange::failed); }},
        {"ended", [](TimedPlayer &p) { p.playDidEnd(); }},
        {"closed", [](TimedPlayer &p) { p.closeAction(); }},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.step);
        // Its own box goes when the media keeps up again.
        player->handleItemChange(MediaVodPlayer::ItemChange::bufferEmpty);
        // Without this the row would prove nothing: the player must first have had a box of its
        // own to take down.
        ASSERT_TRUE(box->isShowing());
        EXPECT_EQ(box->parentView(), player);
        player->handleItemChange(MediaVodPlayer::ItemChange::likelyToKeepUp);
        EXPECT_FALSE(box->isShowing());

        DJLayerView::showStatus(QStringLiteral("切换至通道S中..."), &room);
        // Each step is one at which the player might clear its box; here the box belongs to the
        // room and must be left showing.
        r.act(*player);
        EXPECT_TRUE(box->isShowing());
        EXPECT_EQ(box->parentView(), &room);
        // Clears the room's box so the next row begins with none.
        DJLayerView::dismiss();
    }
}
