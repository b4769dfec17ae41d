// The class media window in a classroom entered against the in-process
// stand-in, on the stand-in's player page: media control received with and
// without the window, the window's own actions sent to the class, window
// control naming it, files a cloud-drive page chose, and a student who
// answers a media open.
#include "app/controls/TextLabel.h"
#include "classroom-service/signalling/SeatedStudents.h"
#include "classroom-service/signalling/StudentMediaAnswer.h"
#include "media/model/LiveRoomVLayoutManager.h"
#include "media/model/LiveRoomViewSizeManager.h"
#include "platform/rtc/FakeRtcEngine.h"
#include "platform/rtc/RtcEngineChoice.h"
#include "players/NewMediaVodPlayer.h"
#include "signalling/SignallingModules.h"

#include "ClassroomFixture.h"
#include "PageScript.h"
#include "TestSupport.h"

#include <QDateTime>
#include <QWebEnginePage>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>

namespace {

using namespace ProtoMsg;

// Sets only the type and the id, so that position, x, y and uri count as absent until a test sets
// them.
MediaControl control(MediaControlType type, const char *cid = "m1")
{
    MediaControl m;
    m.set_controltype(type);
    m.set_cid(cid);
    return m;
}

// Adds a fake RTC engine, a freshly reset layout and the local player page to the classroom. Tests
// call enter(), then mostly openPlayer(), and compare the window, the page and the messages sent.
class ClassroomMediaPlayerTest : public ClassroomFixture
{
protected:
    void SetUp() override
    {
        ClassroomFixture::SetUp();
        RtcEngineChoice::setFactoryForTesting([] { return std::make_unique<FakeRtcEngine>(); });
        LiveRoomViewSizeManager::shared().resetForTesting();
        // Set after the reset, so that the reset can't undo it, and before enter(), so that the
        // first player already loads the local page.
        LiveRoomViewSizeManager::shared().webPlayerURL
            = stand.service().httpBase() + QStringLiteral("web/web_media_player.html");
        // A seek position left over from another test would be sent to this test's player as soon
        // as its page is ready.
        Global::shared().mediaProgress = 0;
        Global::shared().permission = true;
        video = stand.service().httpBase() + QStringLiteral("media/lesson.mp4");
    }
    void TearDown() override
    {
        // The windows close first, while the fake engine's factory and the layout they were built
        // with are still in place.
        ClassroomFixture::TearDown();
        RtcEngineChoice::setFactoryForTesting(nullptr);
        LiveRoomViewSizeManager::shared().resetForTesting();
        Global::shared().mediaProgress = 0;
    }

    // Hides the base method to keep the result in vc, which the other helpers and the tests read.
    LiveRoomVC *enter()
    {
        vc = ClassroomFixture::enter();
        return vc;
    }

    // These two act as messages received from the room. The tests check the effect on the very
    // next line, so delivery has to be synchronous.
    void media(const MediaControl &m) { deliver(SignallingModules::kLive, MEDIA_CONTROL, m); }
    void window(const WindowControl &m) { deliver(SignallingModules::kWindow, WINDOW_CONTROL, m); }

    // Lists everything sent since the test began, so tests note the size beforehand and look only
    // at what follows it.
    QList<MediaControl> sentMedia()
    {
        return sent<MediaControl>(SignallingModules::kLive, MEDIA_CONTROL);
    }
    QList<WindowControl> sentWindows()
    {
        return sent<WindowControl>(SignallingModules::kWindow, WINDOW_CONTROL);
    }

    // Passing nullptr for extras leaves the field unset; the player page is then loaded with an
    // empty query.
    MediaControl openMessage(const QString &uri, const char *extras = "lessonId=3")
    {
        MediaControl m = control(MCT_OPEN);
        m.set_uri(uri.toStdString());
        m.set_title("lesson.mp4");
        if (extras)
            m.set_extras(extras);
        return m;
    }

    // Opens the window by a received message and records the scripts it runs from then on; scripts
    // run during the open itself are not in the list. Call it once per player, since a second
    // connection would record each script twice.
    NewMediaVodPlayer *openPlayer()
    {
        media(openMessage(video));
        NewMediaVodPlayer *player = vc->mmplayer;
        if (!player)
            return nullptr;
        QObject::connect(player, &NewMediaVodPlayer::scriptEvaluated, player,
            [this](const QString &s) { scripts << s; });
        return player;
    }

    // The frame of a newly opened window, scaled from a board 1280 wide. On a board 1920 wide k is
    // 1.5, giving 900 by 637.5 before toRect() rounds it to whole pixels, as the window's own
    // frame is.
    QRectF standardFrame() const
    {
        const auto &layout = LiveRoomVLayoutManager::shared();
        const double k = layout.fullArea->width() / 1280;
        return QRectF(QRectF(layout.pureBlackBoardOrigin, QSizeF(600 * k, 425 * k)).toRect());
    }

    // Becomes null by itself when the classroom is destroyed, so it can't dangle after a test
    // closes the windows.
    QPointer<LiveRoomVC> vc;
    QString video;
    // Filled through openPlayer() only. Tests clear it before an action to see just the scripts
    // which that action ran.
    QStringList scripts;
};

TEST_F(ClassroomMediaPlayerTest, WithoutTheWindowOnlyASeekIsKeptThenAnOpenMakesIt)
{
    ASSERT_TRUE(enter());
    MediaControl seek = control(MCT_SEEK);
    seek.set_position(95);
    MediaControl moved = control(MCT_MOVED);
    moved.set_x(10);
    moved.set_y(10);
    // The seek comes last and is the only one of these with a lasting effect: its 95 waits in
    // mediaProgress until a player's page is ready to take it.
    for (const MediaControl &m : {control(MCT_CLOSE), moved, control(MCT_MAXIMIZED),
             control(MCT_NORMALIZED), control(MCT_PLAY), control(MCT_STOP), control(MCT_PAUSE),
             control(MCT_RESUME), control(MCT_VOLUME), seek}) {
        media(m);
        EXPECT_EQ(vc->mmplayer, nullptr) << m.controltype();
    }
    EXPECT_EQ(Global::shared().mediaProgress, 95);
    // The list of windows is shared by all of them and keyed by id, so a control for an unknown id
    // must not add an entry.
    EXPECT_FALSE(BaseWindowView::windowList().contains(QStringLiteral("m1")));

    NewMediaVodPlayer *player = openPlayer();
    ASSERT_TRUE(player);
    EXPECT_EQ(player->parentWidget(), vc->liveRoomBaseV());
    EXPECT_EQ(player->windowFrame(), standardFrame());
    EXPECT_EQ(player->defaultRect.toRect(), standardFrame().toRect());
    EXPECT_EQ(player->wid, QStringLiteral("m1"));
    EXPECT_EQ(player->cid, QStringLiteral("m1"));
    EXPECT_EQ(player->winType, BaseWindowViewType::media_w);
    EXPECT_EQ(BaseWindowView::windowList().value(QStringLiteral("m1")), player);
    EXPECT_EQ(player->playerDelegate, static_cast<MediaPlayerDelegate *>(vc.data()));
    EXPECT_EQ(player->classid, vc->entity->tableId);
    EXPECT_EQ(player->topBid()->text(), QStringLiteral("lesson.mp4"));
    EXPECT_FALSE(player->bottomBid()->isVisible());
    // Qt paints later children over earlier siblings, so being the last child puts the player on
    // top of the board.
    EXPECT_EQ(vc->liveRoomBaseV()->children().last(), player);
    // The page with the media's extras; after it is ready, the stored seek.
    ASSERT_TRUE(waitUntil([&] { return pageCalls(player).contains("start " + video); }));
    // The extras of the open message become the query of the page's address unchanged.
    EXPECT_EQ(player->wkView()->url().query(), QStringLiteral("lessonId=3"));
    ASSERT_TRUE(waitUntil([&] { return pageCalls(player).contains("currentTime=95"); }));
}

TEST_F(ClassroomMediaPlayerTest, ReceivedControlsDriveTheOpenWindowAndItsPage)
{
    ASSERT_TRUE(enter());
    NewMediaVodPlayer *player = openPlayer();
    ASSERT_TRUE(player);
    // The page loads on its own time. The pause below proves something only if the video is
    // already running.
    ASSERT_TRUE(playing(player, true));
    const auto &layout = LiveRoomVLayoutManager::shared();
    const double W = layout.fullArea->width();
    const double H = layout.fullArea->height();
    // Taken before the moves, because each of them is expected to keep this size.
    const QRectF opened = player->windowFrame();

    // Remote controls reach the page.
    const struct
    {
        MediaControlType type;
        const char *script;
        bool playsAfter;
    } drive[] = {
        {MCT_PAUSE, "player.pause()", false},
        {MCT_PLAY, "player.play()", true},
        {MCT_STOP, "player.pause()", false},
        {MCT_RESUME, "player.play()", true},
    };
    // The script is run during delivery and can be compared at once, while the page's own state
    // follows later and is waited for. Stop runs the same script as pause, so the page stays
    // loaded and resume can go on from there.
    for (const auto &c : drive) {
        scripts.clear();
        media(control(c.type));
        EXPECT_EQ(scripts, QStringList({c.script})) << c.type;
        EXPECT_TRUE(playing(player, c.playsAfter)) << c.type;
    }
    scripts.clear();
    MediaControl seek = control(MCT_SEEK);
    seek.set_position(40);
    media(seek);
    EXPECT_EQ(scripts, QStringList({"player.currentTime=40"}));
    EXPECT_EQ(Global::shared().mediaProgress, 40);
    // The video keeps playing while its state is polled, hence a tolerance of 2 seconds.
    EXPECT_TRUE(waitUntil(
        [&] { return std::abs(pageState(player).value("currentTime").toDouble() - 40) < 2; }));
    // A received volume control runs no script in the page.
    scripts.clear();
    media(control(MCT_VOLUME));
    EXPECT_TRUE(scripts.isEmpty());

    // Moves in percent of the board's width; positions that are no numbers
    // count as absent, the others are clamped like window control's.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const QSizeF size = opened.size();
    // The rows run in order on one window, so the "nothing" rows expect the frame the first row
    // left. With W at 1280 and a window 600 wide, 10 and 5 give x 128 and y 64, both measured by
    // the width. Far out to the right stops at 1280 - 300 = 980, so half the window still shows;
    // upwards it stops at 0.
    const struct
    {
        const char *what;
        std::optional<float> x, y;
        QRectF expected;
    } moves[] = {
        {"percent of the width", 10, 5, {W / 10, W / 20, size.width(), size.height()}},
        {"no number: nothing", nan, 20, {W / 10, W / 20, size.width(), size.height()}},
        {"infinite: nothing", 30, -inf, {W / 10, W / 20, size.width(), size.height()}},
        {"absent: nothing", std::nullopt, 2, {W / 10, W / 20, size.width(), size.height()}},
        {"far out: kept on the board", 1e30f, -1e30f,
            {W - size.width() / 2, 0, size.width(), size.height()}},
        {"below the board: half shows", 0, 1e9f,
            {0, H - size.height() / 2, size.width(), size.height()}},
    };
    for (const auto &c : moves) {
        MediaControl m = control(MCT_MOVED);
        // An empty optional leaves the field unset, which is how the "absent" row differs from one
        // that sends 0. One missing coordinate drops the other as well.
        if (c.x)
            m.set_x(*c.x);
        if (c.y)
            m.set_y(*c.y);
        media(m);
        EXPECT_EQ(player->windowFrame(), QRectF(c.expected.toRect())) << c.what;
    }
    // The frame after the last move. Both restoring from full size and reopening after a close
    // must come back to it.
    const QRectF placed = player->windowFrame();

    // Enlarge and restore, not for the camera tiles' ids.
    media(control(MCT_MAXIMIZED, "student"));
    media(control(MCT_MAXIMIZED, "teacher"));
    EXPECT_FALSE(player->isScale);
    media(control(MCT_MAXIMIZED));
    EXPECT_TRUE(player->isScale);
    // The window's frame is relative to the board, so the board's own top left corner is
    // subtracted from the area.
    QRectF maximum = layout.documentsMaximumArea.translated(-layout.fullArea->topLeft());
    EXPECT_EQ(player->windowFrame(), QRectF(maximum.toRect()));
    // A move is dropped while the window is enlarged. Otherwise it would shrink the frame here or
    // change the one that is restored below.
    MediaControl ignored = control(MCT_MOVED);
    ignored.set_x(1);
    ignored.set_y(1);
    media(ignored);
    EXPECT_EQ(player->windowFrame(), QRectF(maximum.toRect()));
    media(control(MCT_NORMALIZED));
    EXPECT_FALSE(player->isScale);
    EXPECT_EQ(player->windowFrame(), placed);

    // Close takes it off the board; the next open puts the same window back
    // where it was and loads the new media.
    scripts.clear();
    media(control(MCT_CLOSE));
    // Closing only detaches the window: it has no parent, its page is told to stop, and
    // vc->mmplayer still points to the same object for the next open.
    EXPECT_EQ(player->parentWidget(), nullptr);
    EXPECT_EQ(scripts, QStringList({"player.destroy()"}));
    EXPECT_EQ(vc->mmplayer, player);
    const QString song = stand.service().httpBase() + QStringLiteral("media/song.mp3");
    MediaControl reopen = openMessage(song, nullptr);
    // A new id on the same window: it has to be registered under m2 as well as show the new title.
    reopen.set_cid("m2");
    reopen.set_title("song.mp3");
    media(reopen);
    EXPECT_EQ(vc->mmplayer, player);
    EXPECT_EQ(player->parentWidget(), vc->liveRoomBaseV());
    EXPECT_TRUE(player->isVisible());
    EXPECT_EQ(player->windowFrame(), placed);
    EXPECT_EQ(player->wid, QStringLiteral("m2"));
    EXPECT_EQ(player->topBid()->text(), QStringLiteral("song.mp3"));
    EXPECT_EQ(BaseWindowView::windowList().value(QStringLiteral("m2")), player);
    ASSERT_TRUE(waitUntil([&] { return pageCalls(player).contains("start " + song); }));
    // The first open carried extras and this one has none, so the old query must not survive the
    // reuse.
    EXPECT_EQ(player->wkView()->url().query(), QString());
    EXPECT_TRUE(playing(player, true));
}

TEST_F(ClassroomMediaPlayerTest, TheWindowsOwnActionsGoToTheClass)
{
    ASSERT_TRUE(enter());
    const auto &layout = LiveRoomVLayoutManager::shared();
    const double W = layout.fullArea->width();
    // Without a window the content id is the fixed one.
    vc->sendMediaPlay(QStringLiteral("u0"));
    vc->closeMediaWindow();
    // Waiting for exactly one of each also shows that play goes out as media control and close as
    // window control.
    ASSERT_TRUE(waitUntil([&] { return sentMedia().size() == 1 && sentWindows().size() == 1; }));
    EXPECT_EQ(sentMedia()[0].cid(), "cid_videoTTTTSDSD");
    EXPECT_EQ(sentWindows()[0].wid(), "cid_videoTTTTSDSD");

    NewMediaVodPlayer *player = openPlayer();
    ASSERT_TRUE(player);
    // The two messages sent without a window are already in the lists, so the checks below start
    // from these offsets.
    const qsizetype media0 = sentMedia().size();
    const qsizetype window0 = sentWindows().size();
    const double before = double(QDateTime::currentMSecsSinceEpoch()) / 1000;
    vc->sendMediaPlay(QStringLiteral("u1"));
    vc->sendMediaPause(QStringLiteral("u2"));
    vc->sendMediaResume(QStringLiteral("u3"));
    vc->sendMediaSeek(75);
    vc->closeMediaWindow();
    vc->toggleMediaWindowSize(true);
    vc->toggleMediaWindowSize(false);
    // The position is passed on as given, in percent. The size is taken from the rectangle and
    // turned into percent of the board's width: W / 2 becomes 50 and W / 4 becomes 25. The
    // rectangle's own corner, 128 and 64, is not sent.
    vc->moveMediaWindow(10, 5, QRectF(128, 64, W / 2, W / 4));
    vc->raiseMediaWindow(QStringLiteral("m1"));
    // Play, pause, resume and seek make the four media messages; close, the two size changes, the
    // move and the raise make the five window messages.
    ASSERT_TRUE(waitUntil(
        [&] { return sentMedia().size() == media0 + 4 && sentWindows().size() == window0 + 5; }));
    const QList<MediaControl> m = sentMedia().mid(media0);
    const struct
    {
        MediaControlType type;
        const char *uri;
    } mediaCases[] = {{MCT_PLAY, "u1"}, {MCT_PAUSE, "u2"}, {MCT_RESUME, "u3"}, {MCT_SEEK, ""}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(m[i].controltype(), mediaCases[i].type);
        EXPECT_EQ(m[i].cid(), "m1");
        EXPECT_EQ(m[i].uri(), mediaCases[i].uri);
    }
    EXPECT_EQ(m[3].position(), 75);
    const QList<WindowControl> w = sentWindows().mid(window0);
    for (const WindowControl &c : w)
        EXPECT_EQ(c.wid(), "m1");
    EXPECT_EQ(w[0].windowstatus(), WINDOW_STATUS_CLOSE);
    EXPECT_EQ(w[1].windowstatus(), WINDOW_STATUS_MAXIMIZED);
    EXPECT_EQ(w[2].windowstatus(), WINDOW_STATUS_NORMALIZED);
    // A move carries no status, so it can't be taken for an open, a close or a change of size.
    EXPECT_FALSE(w[3].has_windowstatus());
    EXPECT_EQ(w[3].x(), 10);
    EXPECT_EQ(w[3].y(), 5);
    EXPECT_FLOAT_EQ(w[3].w(), 50);
    EXPECT_FLOAT_EQ(w[3].h(), 25);
    // Near 1.7 billion, neighbouring floats are 128 apart, so the time sent may be off by 64
    // seconds from rounding alone; 300 leaves room for that and for the run itself.
    EXPECT_NEAR(w[4].z(), before, 300); // a float of seconds since 1970
    EXPECT_FALSE(w[4].has_x());
}

TEST_F(ClassroomMediaPlayerTest, WindowControlNamingTheWindowEnlargesPlacesAndClosesIt)
{
    ASSERT_TRUE(enter());
    NewMediaVodPlayer *player = openPlayer();
    ASSERT_TRUE(player);
    const auto &layout = LiveRoomVLayoutManager::shared();
    const double W = layout.fullArea->width();
    WindowControl m;
    m.set_wid("m1");
    m.set_x(10);
    m.set_y(5);
    m.set_w(40);
    m.set_h(30);
    window(m);
    // All four values are percent of the width, the height too. With W at 1280 this is x 128, y
    // 64, 512 wide and 384 high.
    const QRectF placed = QRectF(QRectF(W / 10, W / 20, W * 0.4, W * 0.3).toRect());
    EXPECT_EQ(player->windowFrame(), placed);
    // Without clearing, the message would still carry the position and size next to the status.
    m.Clear();
    m.set_wid("m1");
    m.set_windowstatus(WINDOW_STATUS_MAXIMIZED);
    window(m);
    EXPECT_TRUE(player->isScale);
    // For the media window, minimized means the same as normalized: it leaves full size and
    // returns to its earlier frame.
    m.set_windowstatus(WINDOW_STATUS_MINIMIZED);
    window(m);
    EXPECT_FALSE(player->isScale);
    EXPECT_EQ(player->windowFrame(), placed);
    // A size alone keeps the place.
    m.Clear();
    m.set_wid("m1");
    m.set_w(50);
    m.set_h(25);
    window(m);
    EXPECT_EQ(
        player->windowFrame(), QRectF(QRectF(placed.topLeft(), QSizeF(W / 2, W / 4)).toRect()));
    scripts.clear();
    m.Clear();
    m.set_wid("m1");
    m.set_windowstatus(WINDOW_STATUS_CLOSE);
    // A close by window control ends like a media close: the window is detached and its page told
    // to stop.
    window(m);
    EXPECT_EQ(player->parentWidget(), nullptr);
    EXPECT_EQ(scripts, QStringList({"player.destroy()"}));

    // An open inside window control reuses the window and places it.
    WindowControl open;
    open.set_wid("m1");
    open.set_windowstatus(WINDOW_STATUS_OPEN);
    *open.mutable_media() = openMessage(video);
    open.set_x(20);
    open.set_y(10);
    window(open);
    EXPECT_EQ(vc->mmplayer, player);
    EXPECT_EQ(player->parentWidget(), vc->liveRoomBaseV());
    // No size was sent, so only the corner is compared: 20 and 10 percent of the width, or 256 and
    // 128 with W at 1280.
    EXPECT_EQ(player->windowFrame().topLeft(), QPointF(QPoint(qRound(W / 5), qRound(W / 10))));

    // Leaving stops the page and drops the window.
    QPointer<NewMediaVodPlayer> gone(player);
    for (QWidget *w : WindowRegistry::shared().windows(WindowKind::LiveRoom))
        w->close();
    // The pointer turns null only when the player is destroyed, so a window merely hidden or
    // detached would fail here.
    EXPECT_TRUE(waitUntil([&] { return !gone; }));
}

TEST_F(ClassroomMediaPlayerTest, FilesADrivePageChoseOpenForTheClass)
{
    ASSERT_TRUE(enter());
    const HttpRequest &http = HttpRequest::shared();
    // The ids are built from this record: a web page gets the student's id, "@1@" and the file's
    // id, here S@1@F, while audio and video use the file's id F alone. The title of a web page
    // joins studentName and name as N_M.
    const QVariantMap base {{"id", "F"}, {"name", "M"}, {"paramsText", "P=1&q=2"},
        {"studentName", "N"}, {"studentId", "S"}, {"uri", video},
        {"progressParams", QVariantMap {{"k", "v"}}}};
    // The ending of the type picks the page, but kvxcw wins over a pdf ending after it, as
    // "c.kvxcw.pdf" shows. The PDF page takes role before the record's parameters, the other two
    // after them. An unknown type such as "e.doc" is still sent to the class, with an empty
    // address.
    const struct
    {
        const char *type;
        QString page;
    } webCases[] = {
        {"a.pdf", http.studyHubFullPDF() + "?&role=1&P=1&q=2"},
        {"b.pptx", http.studyHubFullPDF() + "?&role=1&P=1&q=2"},
        {"c.kvxcw", http.studyHubFullLecture() + "?P=1&q=2&role=1"},
        {"c.kvxcw.pdf", http.studyHubFullLecture() + "?P=1&q=2&role=1"},
        {"d.subject", http.studyHubQuestionDoSubject() + "?P=1&q=2&role=1"},
        {"e.doc", QString()},
    };
    for (const auto &c : webCases) {
        // The rows share one window id, so a message is known to be new only by the count.
        const qsizetype before = sentWindows().size();
        QVariantMap record = base;
        record.insert("type", c.type);
        vc->openWebViewFile(record);
        ASSERT_TRUE(waitUntil([&] { return sentWindows().size() == before + 1; })) << c.type;
        const WindowControl w = sentWindows().last();
        EXPECT_EQ(w.wid(), "S@1@F") << c.type;
        EXPECT_EQ(w.windowstatus(), WINDOW_STATUS_OPEN);
        EXPECT_EQ(w.title(), "N_M");
        ASSERT_TRUE(w.has_webviewctrl()) << c.type;
        EXPECT_EQ(w.webviewctrl().cid(), "S@1@F");
        EXPECT_EQ(QString::fromStdString(w.webviewctrl().url()), c.page) << c.type;
        EXPECT_EQ(w.webviewctrl().webdata(), R"({"k":"v"})");
    }
    // Keys of the wrong kind count as empty.
    vc->openWebViewFile(QVariantMap {{"type", "x.pdf"}, {"id", 7}, {"studentId", QVariantList()}});
    // The number 7 is not turned into text: both ids end up empty and only "@1@" is left. With no
    // progressParams the web data is an empty object.
    ASSERT_TRUE(waitUntil([&] { return sentWindows().last().wid() == "@1@"; }));
    EXPECT_EQ(sentWindows().last().webviewctrl().webdata(), "{}");

    // Audio and video: the media window for everyone, then the seek.
    const struct
    {
        const char *what;
        const char *type;
        QVariant params;
        // The value of mediaProgress right after the call, before the room's copy of the seek has
        // come back.
        float progress;
        // The position expected in the seek message, or nothing where no seek may be sent.
        std::optional<qint64> seek;
    } mediaCases[] = {
        {"video with its position", "v.mp4", 33.7, 33.7f, 33},
        // The room's copy of the seek set the last one.
        {"audio without one keeps the last", "s.mp3", QVariant(), 33, 33},
        {"a position that is text is none", "s.mp3", QStringLiteral("9"), 33, 33},
        {"no 64-bit position: no seek", "v.mp4", 1e30, 1e30f, std::nullopt},
        {"zero", "v.mp4", 0, 0, 0},
    };
    // The rows build on each other. The first stores 33.7 and sends a seek to 33, the fraction cut
    // off; the room's copy then sets mediaProgress to 33, which the next two rows find and send
    // again. 1e30 is stored as a float but doesn't fit a 64-bit position, so no seek follows. Zero
    // is a real position and is sent.
    for (const auto &c : mediaCases) {
        const qsizetype windows = sentWindows().size();
        const qsizetype medias = sentMedia().size();
        QVariantMap record = base;
        record.insert("type", c.type);
        QVariantMap progress;
        // An invalid value stands for a record without the "params" key, not for a key with an
        // empty value.
        if (c.params.isValid())
            progress.insert("params", c.params);
        record.insert("progressParams", progress);
        vc->openWebViewFile(record);
        // Checked without waiting: openWebViewFile() stores the position itself, before anything
        // returns from the room.
        EXPECT_EQ(Global::shared().mediaProgress, c.progress) << c.what;
        ASSERT_TRUE(waitUntil([&] { return sentWindows().size() == windows + 1; })) << c.what;
        if (c.seek) {
            ASSERT_TRUE(waitUntil([&] { return sentMedia().size() > medias; })) << c.what;
            // The room's copy of the seek comes back before the next open.
            ASSERT_TRUE(waitUntil([&] { return Global::shared().mediaProgress == float(*c.seek); }))
                << c.what;
        } else {
            // Whatever the open sent has reached the room.
            ASSERT_TRUE(roundTrip.sentThrough(server())) << c.what;
        }
        const WindowControl w = sentWindows().last();
        EXPECT_EQ(w.wid(), "F");
        EXPECT_EQ(w.windowstatus(), WINDOW_STATUS_OPEN);
        ASSERT_TRUE(w.has_media()) << c.what;
        EXPECT_EQ(w.media().controltype(), MCT_OPEN);
        EXPECT_EQ(w.media().cid(), "F");
        EXPECT_EQ(QString::fromStdString(w.media().uri()), video);
        EXPECT_EQ(w.media().title(), "M");
        EXPECT_EQ(w.media().extras(), "P=1&q=2");
        // Exactly one seek may follow an open. For the row without one, an empty list proves
        // something only because the round trip above has ended.
        const QList<MediaControl> seeks = sentMedia().mid(medias);
        if (c.seek) {
            ASSERT_EQ(seeks.size(), 1) << c.what;
            EXPECT_EQ(seeks[0].controltype(), MCT_SEEK);
            EXPECT_EQ(seeks[0].position(), *c.seek) << c.what;
        } else {
            EXPECT_TRUE(seeks.isEmpty()) << c.what;
        }
    }
    // The room sent the open back: the teacher's own window plays it too.
    ASSERT_TRUE(waitUntil([&] { return vc->mmplayer; }));
    EXPECT_EQ(vc->mmplayer->wid, QStringLiteral("F"));
    EXPECT_TRUE(waitUntil(
        [&] { return vc->mmplayer->wkView()->url().query() == QStringLiteral("P=1&q=2"); }));
}

// A video playing when the room drops goes on from where it was once the
// room is back: the room's list of windows names it, and that is no new open.
TEST_F(ClassroomMediaPlayerTest, AReconnectLeavesThePlayingVideoWhereItWas)
{
    ASSERT_TRUE(enter());
    // Opened with position 5 through the server, so the room knows this window and can name it
    // after the reconnect.
    vc->openWebViewFile(QVariantMap {{"id", "F"}, {"name", "M"}, {"type", "v.mp4"}, {"uri", video},
        {"progressParams", QVariantMap {{"params", 5}}}});
    ASSERT_TRUE(waitUntil([&] { return vc->mmplayer; }));
    NewMediaVodPlayer *player = vc->mmplayer;
    ASSERT_TRUE(playing(player, true));
    // The stored position has to reach the page first; arriving later, it would pull the video
    // back from 40 to 5.
    ASSERT_TRUE(waitUntil([&] { return pageCalls(player).contains("currentTime=5"); }));
    // It has played on to 0:40.
    runScript(player->wkView()->page(), QStringLiteral("player.currentTime=40"));

    ASSERT_TRUE(reconnect(2));
    EXPECT_EQ(vc->mmplayer, player);
    EXPECT_TRUE(player->isVisible());
    const QVariantMap state = pageState(player);
    // The video plays on during the reconnect, so its position may be past 40 but not below. A
    // reload would also show up as a second "start" in the calls counted below.
    EXPECT_GE(state.value("currentTime").toDouble(), 40);
    EXPECT_FALSE(state.value("paused").toBool());
    EXPECT_EQ(pageCalls(player).count("start " + video), 1);
}

TEST_F(ClassroomMediaPlayerTest, APickedVideoPlaysAndFollowsTheStudentsAnswer)
{
    SeatedStudents &seated = SeatedStudents::of(stand.service());
    // The student answers when told, below: on its own timer the answer
    // would race the loading of the teacher's player page.
    SeatedStudents::Steps steps {1, 1, 0, 0};
    steps.mediaAnswerAfterMs = 0;
    // The steps are set before seating is enabled, and both before the teacher enters, so the
    // student follows these steps from the start.
    seated.setSteps(steps);
    seated.setEnabled(true);
    ASSERT_TRUE(enter());
    // The student has to be in the room before the open is sent, since its answer is built from
    // the open it received.
    ASSERT_TRUE(waitUntil([&] { return !seated.students(classId).isEmpty(); }));
    // The teacher opens it for the class; the room's copy opens the window.
    WindowControl sent;
    sent.set_wid("m1");
    sent.set_windowstatus(WINDOW_STATUS_OPEN);
    *sent.mutable_media() = openMessage(video, nullptr);
    // Sent through the socket instead of delivered locally, so that the student gets it too and
    // the teacher's window opens from the room's copy.
    ZelRoomSocket::sharedSocket().sendWindowControl(sent);
    ASSERT_TRUE(waitUntil([&] { return vc->mmplayer; }));
    NewMediaVodPlayer *player = vc->mmplayer;
    ASSERT_TRUE(playing(player, true));

    // The student pauses, seeks and moves the window, answering the open it
    // heard once the teacher's window plays.
    SignallingStudent *student = seated.students(classId).first();
    // The answer takes the student's own received frame, so the list must hold at least one open
    // before last() is called.
    const auto opens = student->receivedOf(SignallingModules::kWindow, WINDOW_CONTROL);
    ASSERT_FALSE(opens.isEmpty());
    StudentMediaAnswer::answer(student, opens.last(), 1);
    // The pause is awaited first; with the video stopped, the position read next stays put at the
    // seek's target.
    ASSERT_TRUE(playing(player, false));
    EXPECT_TRUE(waitUntil([&] {
        return std::abs(pageState(player).value("currentTime").toDouble()
                   - StudentMediaAnswer::kSeekSeconds)
            < 1.5;
    }));
    const double W = LiveRoomVLayoutManager::shared().fullArea->width();
    EXPECT_TRUE(waitUntil([&] {
        // Both offsets are percent of the board's width, the vertical one too, rounded to whole
        // pixels like the frame.
        return player->windowFrame().topLeft()
            == QPointF(QPoint(qRound(StudentMediaAnswer::kMoveX * W / 100),
                qRound(StudentMediaAnswer::kMoveY * W / 100)));
    }));
    // The student's seek also updates the stored position, not just the page.
    EXPECT_EQ(Global::shared().mediaProgress, StudentMediaAnswer::kSeekSeconds);
    SeatedStudents::of(stand.service()).setEnabled(false);
}

} // namespace
