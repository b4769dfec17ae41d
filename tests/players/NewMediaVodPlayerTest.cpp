// The class media window on the stand-in's player page in a real web view:
// the page started with the media, the teacher's own play, pause and seek
// told to the classroom, the stored progress after the page is ready, reuse
// in place, and the window dragged and resized with the mouse.
#include "players/NewMediaVodPlayer.h"

#include "BoardAreas.h"
#include "PageScript.h"
#include "TestSupport.h"
#include "app/shell/Global.h"
#include "media/model/LiveRoomViewSizeManager.h"
#include "players/MediaPlayerDelegate.h"

#include <QJsonDocument>
#include <QPushButton>
#include <QTest>
#include <QWebEnginePage>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Writes each call as text headed by a number for its kind: 20 play, 22 pause, 23 resume, 24 seek.
// A move also keeps the frame's position, so the percentages can be compared with the frame they
// came from.
struct RecordingDelegate : MediaPlayerDelegate
{
    QStringList calls;
    void sendMediaPlay(const QString &url) override { calls << "20 " + url; }
    void sendMediaPause(const QString &url) override { calls << "22 " + url; }
    void sendMediaResume(const QString &url) override { calls << "23 " + url; }
    void sendMediaSeek(qint64 position) override { calls << "24 " + QString::number(position); }
    void closeMediaWindow() override { calls << "close"; }
    void toggleMediaWindowSize(bool enlarged) override
    {
        calls << QStringLiteral("size %1").arg(enlarged);
    }
    void moveMediaWindow(double x, double y, const QRectF &frame) override
    {
        calls << QStringLiteral("move %1 %2 %3,%4 %5x%6")
                     .arg(x)
                     .arg(y)
                     .arg(frame.x())
                     .arg(frame.y())
                     .arg(frame.width())
                     .arg(frame.height());
    }
    void raiseMediaWindow(const QString &wid) override { calls << "raise " + wid; }
};

// A script's result, waited for.
QVariant js(NewMediaVodPlayer *player, const QString &script)
{
    return runScript(player->wkView()->page(), script);
}

class NewMediaVodPlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Two areas matter: the full board of 1280 by 720 limits drags and is the base of
        // percentages, and the 1000 by 720 one is what an enlarged window fills.
        board.setFull(QRectF(0, 0, 1280, 720)).setDocumentsMaximum(QRectF(0, 0, 1000, 720));
        // The manager is shared, so it is cleared before the page address is set; the reverse
        // order could wipe the address again.
        LiveRoomViewSizeManager::shared().resetForTesting();
        LiveRoomViewSizeManager::shared().webPlayerURL
            = stand.service().httpBase() + QStringLiteral("web/web_media_player.html");
        // With no stored progress the page gets no extra seek unless a test sets one before it
        // makes the player.
        Global::shared().mediaProgress = 0;
        Global::shared().permission = true;
        base.resize(1280, 720);
        base.show();
        video = stand.service().httpBase() + QStringLiteral("media/lesson.mp4");
    }
    void TearDown() override
    {
        LiveRoomViewSizeManager::shared().resetForTesting();
        Global::shared().mediaProgress = 0;
    }

    // Builds a window the way the tests need it: the delegate and the script recorder are attached
    // before the event loop runs again, so the scripts run once the page has loaded are caught.
    // The window is a child of base.
    NewMediaVodPlayer *make(const QString &url, const std::optional<QString> &extras = {})
    {
        auto *player = new NewMediaVodPlayer(QRectF(100, 50, 600, 425), QStringLiteral("m1"),
            QStringLiteral("c1"), url, QStringLiteral("lesson.mp4"), extras, &base);
        player->playerDelegate = &delegate;
        // The player is also the context object, so the connection ends with it.
        QObject::connect(player, &NewMediaVodPlayer::scriptEvaluated, player,
            [this](const QString &s) { scripts << s; });
        player->show();
        return player;
    }

    // Waits for the page's own record of the start, not just for the script to be sent, so the
    // address has really arrived.
    bool started(NewMediaVodPlayer *player, const QString &url)
    {
        return waitUntil([&] { return pageCalls(player).contains("start " + url); });
    }

    // Declared before base, so the server is still there while the windows and their pages are
    // taken down.
    StandInTest stand;
    QWidget base;
    RecordingDelegate delegate;
    QStringList scripts;
    QString video;
    BoardAreas board;
};

TEST_F(NewMediaVodPlayerTest, StartsTheMediaAndReportsTheTeachersPlayPauseAndSeek)
{
    NewMediaVodPlayer *player = make(video, QStringLiteral("lessonId=7&k=v"));
    ASSERT_TRUE(started(player, video));
    // The extras become the query of the page's address, not of the media's.
    EXPECT_EQ(player->wkView()->url().query(), QStringLiteral("lessonId=7&k=v"));
    ASSERT_TRUE(playing(player, true)) << pageState(player).value("error").toInt();
    // The media is the generated one: WebM under its ".mp4" name, seekable.
    EXPECT_NEAR(pageState(player).value("duration").toDouble(), 90, 1);

    // The class paused it; the teacher's own first play is a play, then
    // pause and resume.
    js(player, "player.pause()");
    ASSERT_TRUE(playing(player, false));
    // Waits until the page's messages so far have been handled; an empty list before that could
    // simply be too early.
    ASSERT_TRUE(pagePostsHandled(player->wkView()->page()));
    EXPECT_TRUE(delegate.calls.isEmpty()) << delegate.calls.join(" | ").toStdString();
    // Acts as the teacher's click inside the page. The script pause above did not count as the
    // teacher's, so this first start is reported as 20 and not as 23.
    js(player, "page.localToggle()");
    ASSERT_TRUE(waitUntil([&] { return delegate.calls.size() == 1; }));
    js(player, "page.localToggle()");
    ASSERT_TRUE(waitUntil([&] { return delegate.calls.size() == 2; }));
    js(player, "page.localToggle()");
    ASSERT_TRUE(waitUntil([&] { return delegate.calls.size() == 3; }));
    EXPECT_EQ(delegate.calls, QStringList({"20 " + video, "22 " + video, "23 " + video}));
    EXPECT_TRUE(player->isPauseClicked);

    // A seek by the teacher goes out in whole seconds toward zero.
    delegate.calls.clear();
    // 75.9 is cut to 75; the value travels from the page through its message handler to the
    // delegate.
    js(player, "page.localSeek(75.9)");
    ASSERT_TRUE(waitUntil([&] { return !delegate.calls.isEmpty(); }));
    EXPECT_EQ(delegate.calls, QStringList({"24 75"}));

    // Messages of other shapes, and seeks that are no 64-bit position, send
    // nothing; the later good one shows the channel still works.
    delegate.calls.clear();
    // Each message but the last is wrong in one way: a number beyond 64 bits, not a number, a
    // number given as text, a missing or non-boolean paused, a key that is no text, a whole
    // message sent as JSON text, or the wrong handler. The good one comes last, so its arrival
    // shows the others were already dealt with.
    js(player, R"js(
        var h = window.webkit.messageHandlers;
        h.sendMessage.postMessage({ key: 'on_player_local_seek_end', data: 1e300 });
        h.sendMessage.postMessage({ key: 'on_player_local_seek_end', data: -1e19 });
        h.sendMessage.postMessage({ key: 'on_player_local_seek_end', data: NaN });
        h.sendMessage.postMessage({ key: 'on_player_local_seek_end', data: '12' });
        h.sendMessage.postMessage({ key: 'on_player_local_toggle_play', data: {} });
        h.sendMessage.postMessage({ key: 'on_player_local_toggle_play', data: { paused: 1 } });
        h.sendMessage.postMessage({ key: 7, data: { paused: true } });
        h.sendMessage.postMessage(JSON.stringify({ key: 'on_player_local_toggle_play',
                                                   data: { paused: true } }));
        h.downloadLearnData.postMessage({ key: 'on_player_local_seek_end', data: 3 });
        h.sendMessage.postMessage({ key: 'on_player_local_seek_end', data: -2.5 });
    )js");
    ASSERT_TRUE(waitUntil([&] { return !delegate.calls.isEmpty(); }));
    ASSERT_TRUE(pagePostsHandled(player->wkView()->page()));
    // -2.5 is cut toward zero to -2, where rounding down would have given -3. A single entry means
    // that no other message got through.
    EXPECT_EQ(delegate.calls, QStringList({"24 -2"}));
}

TEST_F(NewMediaVodPlayerTest, StoredProgressIsAppliedASecondAfterThePageIsReady)
{
    // Set before the window exists, since it is applied once after the page is ready.
    Global::shared().mediaProgress = 12;
    NewMediaVodPlayer *player = make(video);
    ASSERT_TRUE(started(player, video));
    // The stored value goes out as "12.0", with its fraction, while a received seek further down
    // goes out as a plain "75".
    ASSERT_TRUE(waitUntil([&] { return scripts.contains("player.currentTime=12.0"); }));
    // The media keeps playing while the test looks, so the time may have moved on a little.
    ASSERT_TRUE(waitUntil(
        [&] { return std::abs(pageState(player).value("currentTime").toDouble() - 12) < 1.5; }));
    // In the page 12.0 and 12 are the same number, and the page writes it without the fraction.
    EXPECT_TRUE(pageCalls(player).contains("currentTime=12"));

    // A received seek goes in whole seconds.
    player->seek(75);
    EXPECT_EQ(scripts.last(), QStringLiteral("player.currentTime=75"));
    ASSERT_TRUE(waitUntil(
        [&] { return std::abs(pageState(player).value("currentTime").toDouble() - 75) < 1.5; }));
    // Nothing of the page's own seeks went back out: they were the class's.
    EXPECT_TRUE(delegate.calls.isEmpty()) << delegate.calls.join(" | ").toStdString();
}

// The text is the shortest that reads back as the same float: 0.1f widened to a double would print
// as 0.10000000149. Whole numbers get ".0", and 16777216 (2^24) is written out rather than with an
// exponent.
TEST_F(NewMediaVodPlayerTest, ProgressTextIsTheShortestFloatWithAFraction)
{
    const struct
    {
        float value;
        const char *script;
    } cases[] = {
        {12, "player.currentTime=12.0"},
        {75.5f, "player.currentTime=75.5"},
        {0.1f, "player.currentTime=0.1"},
        {3600, "player.currentTime=3600.0"},
        {16777216, "player.currentTime=16777216.0"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NewMediaVodPlayer::progressScript(c.value), QLatin1String(c.script)) << c.value;
}

TEST_F(NewMediaVodPlayerTest, ThePageGetsTheAddressAsItIsWhateverItHolds)
{
    // Collects what could break out of a string in a script or a page: both kinds of quotes, a
    // backslash, the separators U+2028 and U+2029, which older JavaScript takes as line ends, and
    // a closing script tag followed by a statement.
    const QString odd = video + QStringLiteral("?a='b'&c=\"d\"&e=\\x&f=") + QChar(0x2028)
        + QChar(0x2029) + QStringLiteral("</script>');document.title='x';//");
    NewMediaVodPlayer *player = make(odd);
    // Only the exact address counts here: had one character been lost or changed, the page would
    // have recorded another text and the wait would time out.
    ASSERT_TRUE(started(player, odd)) << pageCalls(player).join(" | ").toStdString();
    // The address ends in a statement that sets the title to x; the title shows whether it ran as
    // code.
    EXPECT_NE(player->wkView()->title(), QStringLiteral("x"));
    // The separator has to travel escaped inside the script and turn back into the character only
    // in the page.
    EXPECT_FALSE(scripts.first().contains(QChar(0x2028)));
}

TEST_F(NewMediaVodPlayerTest, AReuseReloadsThePageInPlaceAndKeepsThePauseMemory)
{
    NewMediaVodPlayer *player = make(video, QStringLiteral("n=1"));
    ASSERT_TRUE(started(player, video));
    ASSERT_TRUE(playing(player, true));
    // The media is playing, so this toggle is a pause, and it sets the memory the rest of the test
    // depends on.
    js(player, "page.localToggle()");
    ASSERT_TRUE(waitUntil([&] { return delegate.calls.size() == 1; }));
    EXPECT_EQ(delegate.calls.last(), "22 " + video);

    // Enlarged and moved before the next media: both stay.
    player->applyRemoteFrame(10, 5, 40, 30);
    // All four numbers are percentages of the board's width of 1280: 10 gives 128, 5 gives 64, 40
    // gives 512 and 30 gives 384.
    const QRectF placed(128, 64, 512, 384);
    EXPECT_EQ(player->windowFrame(), placed);
    player->setScale(true);
    const QString song = stand.service().httpBase() + QStringLiteral("media/song.mp3");
    // The address and extras are plain fields that loadPlayerPage() reads, so they must be set
    // before the call.
    player->url = song;
    player->extraStr = QStringLiteral("n=2");
    player->loadPlayerPage();
    ASSERT_TRUE(started(player, song));
    EXPECT_EQ(player->wkView()->url().query(), QStringLiteral("n=2"));
    EXPECT_TRUE(player->isScale);
    // The enlarged window keeps the documents' area through the reload, while the frame from
    // before is remembered for the restore.
    EXPECT_EQ(player->windowFrame(), QRectF(0, 0, 1000, 720));
    ASSERT_TRUE(playing(player, true)) << pageState(player).value("error").toInt();
    // The audio plays in the same page and window, and after the earlier
    // pause every play is a resume.
    js(player, "page.localToggle()");
    ASSERT_TRUE(waitUntil([&] { return delegate.calls.size() == 2; }));
    js(player, "page.localToggle()");
    ASSERT_TRUE(waitUntil([&] { return delegate.calls.size() == 3; }));
    // Skips the pause of the first media. The first start of the song by the teacher is a 23 and
    // not a 20, because the earlier pause outlives the change of media.
    EXPECT_EQ(delegate.calls.mid(1), QStringList({"22 " + song, "23 " + song}));
    player->setScale(false);
    EXPECT_EQ(player->windowFrame(), placed);
}

TEST_F(NewMediaVodPlayerTest, DragsMoveWithinTheBoardAndCornersResize)
{
    // No address is needed, since only the frame and the mouse matter here.
    NewMediaVodPlayer *player = make(QString());
    player->wid = QStringLiteral("m1");
    // The minimum of a general window until the classroom names the kind.
    EXPECT_EQ(player->minWidth, 600);
    EXPECT_EQ(player->minHeight, 425);
    // The starting size of 600 by 425 is exactly the default minimum, so without lower limits the
    // rows that shrink could not.
    player->minWidth = 300;
    player->minHeight = 200;
    // Works from a fixed start on the screen, because the grip moves along with the window. Each
    // step is mapped back to the grip's present position; local points used as they are would add
    // the window's own movement to the mouse's.
    const auto drag = [&](QWidget *grip, QPoint from, QPoint by) {
        const QPoint start = grip->mapToGlobal(from);
        QTest::mousePress(grip, Qt::LeftButton, {}, from);
        // A step halfway shows that the result depends on the whole way from the press and does
        // not add up over several moves.
        QTest::mouseMove(grip, grip->mapFromGlobal(start + by / 2));
        QTest::mouseMove(grip, grip->mapFromGlobal(start + by));
        QTest::mouseRelease(grip, Qt::LeftButton, {}, grip->mapFromGlobal(start + by));
    };
    const QPoint title(200, 10);
    struct Case
    {
        const char *what;
        QWidget *grip;
        QPoint from;
        QPoint by;
        QRectF expected;
    };
    const QRectF start(100, 50, 600, 425);
    // Resizing keeps the opposite corner: left-up by (-20, -10) moves the origin to (80, 40) and
    // grows the size to 620 by 435. At the minimum the size stops at 300 by 200, yet the origin
    // still goes the full (400, 300), to (500, 350). A right-down drag of (40, -30) pulls the two
    // sides opposite ways and changes nothing.
    const Case cases[] = {
        {"title bar moves", player, title, {30, 40}, {130, 90, 600, 425}},
        {"right-down grows", player->rightDownBtn(), {7, 7}, {40, 30}, {100, 50, 640, 455}},
        {"right-down shrinks", player->rightDownBtn(), {7, 7}, {-40, -30}, {100, 50, 560, 395}},
        {"right-up grows", player->rightUpBtn(), {7, 7}, {40, -30}, {100, 20, 640, 455}},
        {"left-up grows", player->leftUpBtn(), {7, 7}, {-20, -10}, {80, 40, 620, 435}},
        {"left-up shrinks", player->leftUpBtn(), {7, 7}, {20, 10}, {120, 60, 580, 415}},
        {"left-down grows", player->leftDownBtn(), {7, 7}, {-20, 10}, {80, 50, 620, 435}},
        {"mixed signs leave it", player->rightDownBtn(), {7, 7}, {40, -30}, start},
        {"at the minimum it still moves", player->leftUpBtn(), {7, 7}, {400, 300},
            {500, 350, 300, 200}},
        {"kept 20 visible on the left", player, title, {-2000, 0}, {20 - 600, 50, 600, 425}},
        {"never above the board", player, title, {0, -500}, {100, 0, 600, 425}},
        {"half past the right edge", player, title, {2000, 0}, {1280 - 300, 50, 600, 425}},
        {"half past the bottom", player, title, {0, 2000}, {100, 720 - 212.5, 600, 425}},
    };
    for (const Case &c : cases) {
        // Every row begins from the same frame, so the expected values do not build on each other.
        player->setWindowFrame(start);
        delegate.calls.clear();
        drag(c.grip, c.from, c.by);
        // Widget frames are whole pixels, so expected values are rounded first: half past the
        // bottom gives 720 - 212.5 = 507.5.
        EXPECT_EQ(player->windowFrame(), c.expected.toRect()) << c.what;
        // The report is compared with the frame the window really has, after rounding. For the
        // first row that is 130 / 1280, or 10.15625 percent, and 90 / 1280, or 7.03125, both by
        // the width.
        const QRectF f = player->windowFrame();
        // The window only is told of the release, in percent of the board's width.
        EXPECT_EQ(delegate.calls.value(delegate.calls.size() - 1),
            QStringLiteral("move %1 %2 %3,%4 %5x%6")
                .arg(f.x() / 1280 * 100)
                .arg(f.y() / 1280 * 100)
                .arg(f.x())
                .arg(f.y())
                .arg(f.width())
                .arg(f.height()))
            << c.what;
    }
    // A press on the window body raises it and says so.
    delegate.calls.clear();
    // Created later than the player, so it lies above it until the press brings the player back to
    // the top.
    auto *other = new QWidget(&base);
    other->show();
    QTest::mousePress(player, Qt::LeftButton, {}, title);
    QTest::mouseRelease(player, Qt::LeftButton, {}, title);
    EXPECT_EQ(delegate.calls.value(0), QStringLiteral("raise m1"));
    // Qt keeps the topmost sibling last in the list of children.
    EXPECT_EQ(base.children().last(), player);
    // Enlarged: no drag, no report; restoring gives the frame before.
    player->setWindowFrame(start);
    // Set along with the frame, so that whatever the restore reads, it finds the same rectangle.
    player->defaultRect = start;
    player->setScale(true);
    delegate.calls.clear();
    drag(player, title, {50, 50});
    EXPECT_EQ(player->windowFrame(), QRectF(0, 0, 1000, 720));
    EXPECT_FALSE(delegate.calls.join(" ").contains("move"));
    // A frame from the class that comes while the window is enlarged is neither shown now nor used
    // by the restore below.
    player->applyRemoteFrame(1, 1, 10, 10);
    EXPECT_EQ(player->windowFrame(), QRectF(0, 0, 1000, 720));
    player->setScale(false);
    EXPECT_EQ(player->windowFrame(), start);
}

TEST_F(NewMediaVodPlayerTest, ButtonsCloseEnlargeAndTheBlockerFollowsThePermission)
{
    NewMediaVodPlayer *player = make(video);
    // Hiding the controls puts a cover of exactly the web view's size over the page, so mouse
    // input lands on the cover and not on the page's own buttons.
    player->setControlsVisible(false);
    EXPECT_TRUE(player->bottomBid()->isVisible());
    EXPECT_FALSE(player->closeBtn()->isVisible());
    EXPECT_EQ(player->bottomBid()->geometry(), player->wkView()->geometry());
    player->setControlsVisible(true);
    EXPECT_FALSE(player->bottomBid()->isVisible());

    // The button switches both ways and reports each to the class, seen below as "size 1" and
    // "size 0".
    player->scaleBtn()->click();
    EXPECT_TRUE(player->isScale);
    player->scaleBtn()->click();
    EXPECT_FALSE(player->isScale);
    player->closeBtn()->click();
    // Closing detaches the window from base but leaves the object in place for the moment, which
    // the rest of the test relies on.
    EXPECT_EQ(player->parentWidget(), nullptr);
    // The page is told to drop its player, so the media does not play on behind a closed window.
    EXPECT_EQ(scripts.last(), QStringLiteral("player.destroy()"));
    EXPECT_EQ(delegate.calls, QStringList({"size 1", "size 0", "close"}));
    // Its page finishing its load after the close starts no video.
    const qsizetype run = scripts.size();
    // Calls the load handler directly, as if the page had finished only after the close; no
    // further script may run.
    player->wkDidFinishNavigation(player->wkView());
    EXPECT_EQ(scripts.size(), run);
    // Loaded again (a reopening), the page starts its video as before.
    player->loadPlayerPage();
    player->wkDidFinishNavigation(player->wkView());
    // Exactly one more script, the start: the load lifted the block set by the close.
    ASSERT_EQ(scripts.size(), run + 1);
    EXPECT_TRUE(scripts.last().startsWith(QStringLiteral("player.start(")));
    // The close took the window away from base, so base will not delete it and the test has to.
    delete player;
}

} // namespace
