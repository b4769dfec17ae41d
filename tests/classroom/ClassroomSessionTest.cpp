// The classroom against the in-process stand-in: entering through the
// opener, the join handshake, losses, errors, forced exits and leaving.
#include "api/HttpHandler.h"
#include "app/controls/CloseButton.h"
#include "app/controls/TextLabel.h"
#include "app/notices/DJTipHUD.h"
#include "app/shell/Global.h"
#include "app/shell/WindowRegistry.h"
#include "classroom-service/routes/ServiceData.h"
#include "classroom/ClassroomOpener.h"
#include "classroom/LiveRoomVC.h"
#include "classroom/LiveRoomWC.h"
#include "classroom/model/RoomUIGargetManager.h"
#include "classroom/model/RttProbeLoop.h"
#include "core/NotificationCenter.h"
#include "core/NotificationNames.h"
#include "core/Preferences.h"
#include "media/NewRecordRemindVC.h"
#include "media/RecordRemindWindow.h"
#include "panels/LeftToolExtendBtn.h"
#include "panels/LeftToolView.h"
#include "panels/LiveClassRoomNetWorkView.h"
#include "panels/LiveRoomTitleL.h"
#include "panels/MoreToolsView.h"
#include "signalling/MonitorSocket.h"
#include "signalling/ZelRoomSocket.h"
#include "signalling/ZelSocketMsgDispatch.h"

#include "ClassroomFixture.h"
#include "TestSupport.h"

#include <QFile>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

using namespace ProtoMsg;

using ClassroomSessionTest = ClassroomFixture;

// Follows one visit from open() to logout. The checks run in the order of the visit and share one
// room, so a step moved ahead of the wait before it would read state that is not there yet.
TEST_F(ClassroomSessionTest, OpenerEntersTheRoomAndShowsTheHeader)
{
    ConsoleCapture console;
    LiveRoomWC *wc = open();
    ASSERT_NE(wc, nullptr);
    LiveRoomVC *vc = wc->relateContentVC();
    EXPECT_TRUE(Global::shared().liveWindowCreated);
    EXPECT_EQ(Global::shared().liveRoomWC, wc);
    EXPECT_TRUE(wc->window()->isVisible());
    EXPECT_EQ(WindowRegistry::shared().windows(WindowKind::LiveRoom).size(), 1);
    // A known figure planted before entry, for the indicator text to be matched against below.
    vc->cpu = 37;
    ASSERT_TRUE(entered());
    // The media room first, then the signalling room.
    EXPECT_EQ(masks,
        (QStringList {QStringLiteral("0 进入课室中..."), QStringLiteral("hidden"),
            QStringLiteral("2 开始连接..."), QStringLiteral("4 同步课室中..."),
            QStringLiteral("hidden")}));
    EXPECT_FALSE(wc->window()->closeButton()->isHidden()); // the device test has ended

    EXPECT_TRUE(
        vc->centerTitleL()->text().contains(lessonJson.value("classCourseName").toString()));
    EXPECT_EQ(vc->channelSymbol()->text(), QStringLiteral("T"));
    EXPECT_EQ(vc->channelSymbol()->toolTip(), QStringLiteral("当前通道T"));

    // The indicator follows the probes: each answer, a follow-up later.
    ASSERT_TRUE(waitUntil([&] { return vc->networkL()->lineText().contains("系统CPU:37%"); }));
    // Probing goes on while the test waits, so the wait is for at least three numbers and the
    // comparison takes just the first three.
    ASSERT_TRUE(waitUntil([&] { return probeNumbers().size() >= 3; }));
    EXPECT_EQ(probeNumbers().mid(0, 3), (QList<quint32> {0, 1, 2}));
    // One statistics connection, and samples reach it in a batch.
    ASSERT_TRUE(waitUntil([&] {
        for (const auto &f : stand.service().statistics().frames())
            if (f.body.contains("classroomRTT"))
                return true;
        return false;
    }));
    // Counted after a batch has arrived, so the one connection is known to be the one that carried
    // samples.
    EXPECT_EQ(stand.service().statistics().connectionCount(), 1);
    // The capture began before open(), so these lines include what was printed while entering.
    // Neither string may appear in them.
    for (const QString &line : console.lines()) {
        EXPECT_FALSE(line.contains(QStringLiteral("tk-") + teacherId)) << line.toStdString();
        EXPECT_FALSE(line.contains(QStringLiteral("eJwt"))) << line.toStdString();
    }

    // Closing the window logs out.
    wc->window()->closeButton()->click();
    ASSERT_TRUE(waitUntil([&] { return server().receivedOf(1, 4).size() == 1; }));
    EXPECT_TRUE(server().receivedOf(1, 4)[0].payload.isEmpty());
    // The flag must be clear by the time the logout has reached the server, while the controller
    // pointer on the next line is given time to clear.
    EXPECT_FALSE(Global::shared().liveWindowCreated);
    EXPECT_TRUE(waitUntil([&] { return !Global::shared().liveRoomWC; }));
}

TEST_F(ClassroomSessionTest, LoginAndReadyFramesFollowTheStoredDefaults)
{
    // Pairs the stored preferences with what the server must receive. "3" is sent as member type
    // 3, while an empty value and the non-numeric "teacher" both come out as 2. A closed
    // microphone is reported as DEVICE_STATUS_OFF.
    struct Case
    {
        const char *loginUserType;
        bool micClosed;
        qint32 memType;
        DeviceStatus mic;
    };
    const Case cases[] = {
        {"3", true, 3, DEVICE_STATUS_OFF},
        {"", false, 2, DEVICE_STATUS_ON},
        {"teacher", false, 2, DEVICE_STATUS_ON},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.loginUserType);
        // Both records start empty in each round, so the exact counts and the action list below
        // cover this room alone.
        server().clearReceived();
        masks.clear();
        // These setters take the value first and the key second.
        Preferences::shared().setValue(
            QString::fromLatin1(c.loginUserType), PrefKeys::loginUserType);
        Preferences::shared().setBool(c.micClosed, PrefKeys::localMicClosed);
        LiveRoomWC *wc = open();
        ASSERT_NE(wc, nullptr);
        ASSERT_TRUE(entered());
        ASSERT_EQ(server().receivedOf(1, 1).size(), 1);
        MemLoginRequest login;
        const QByteArray bytes = server().receivedOf(1, 1)[0].payload;
        // A partial parse does not fail on missing required fields, so the checks on the single
        // fields below are what judge the message.
        login.ParsePartialFromArray(bytes.constData(), int(bytes.size()));
        EXPECT_EQ(login.memtype(), c.memType);
        EXPECT_EQ(QString::fromStdString(login.uid()), teacherId);
        EXPECT_EQ(QString::fromStdString(login.classid()), classId);
        EXPECT_EQ(actions(), (QStringList {QStringLiteral("reconnect"), QStringLiteral("ready")}));
        // The device frame follows the ready frame and may reach the server later.
        ASSERT_TRUE(sentSoFar());
        const auto devices = server().receivedOf(2, 20002);
        ASSERT_EQ(devices.size(), 1);
        DevicesProps props;
        props.ParsePartialFromArray(devices[0].payload.constData(), int(devices[0].payload.size()));
        EXPECT_EQ(QString::fromStdString(props.uid()), teacherId);
        EXPECT_EQ(props.microphonestatus(), c.mic);
        wc->window()->close();
        // Closing finishes later than close() returns. The opener gives nullptr while a classroom
        // is still there, so without this wait the next round could fail at its first assertion.
        ASSERT_TRUE(waitUntil([&] { return !WindowRegistry::shared().isClassroomOpen(); }));
    }
    Preferences::shared().setBool(false, PrefKeys::localMicClosed);
}

// Takes the server away and brings it back on the same port, with the classroom window open
// throughout. It then compares the frames from before and after the outage.
TEST_F(ClassroomSessionTest, DroppedConnectionRepeatsTheHandshakeAndProbesResume)
{
    LiveRoomWC *wc = open();
    ASSERT_NE(wc, nullptr);
    ASSERT_TRUE(entered());
    ASSERT_TRUE(waitUntil([&] { return probeNumbers().size() >= 2; }));
    LiveClassRoomNetWorkView *indicator = wc->relateContentVC()->networkL();
    // True once the text carries a real delay. "网络延时:35ms 音视频质量:" followed by some text matches;
    // the "网络延时:--" shown during an outage does not, because digits and "ms" are required.
    const auto measured = [&] {
        static const QRegularExpression figures(QStringLiteral("网络延时:\\d+ms 音视频质量:\\S"));
        return figures.match(indicator->lineText()).hasMatch();
    };
    ASSERT_TRUE(waitUntil(measured)) << indicator->lineText().toStdString();

    // Kept so that the restarted server listens on the port that the client reconnects to.
    const quint16 port = server().port();
    server().close();
    ASSERT_TRUE(waitUntil([&] { return masks.contains(QStringLiteral("5 重连中...")); }));
    // A probe sent into the outage is lost; the next follows its time-out.
    const RttProbeLoop &probes = wc->relateContentVC()->probes();
    const quint32 atLoss = probes.sequenceNumber();
    ASSERT_TRUE(waitUntil([&] { return probes.sequenceNumber() != atLoss; }));
    // Reconnecting, the probe unanswered: no delay or quality figure from
    // before the loss.
    EXPECT_TRUE(indicator->lineText().endsWith(QStringLiteral("网络延时:-- 音视频质量:--")))
        << indicator->lineText().toStdString();
    // Marks the end of the probes received before the outage. With 4 received, index 3 holds the
    // last old number, and the later wait runs until 7 have arrived, three of them new.
    const int beforeRestart = int(server().receivedOf(2, 101).size());
    ASSERT_EQ(server().listen(QHostAddress::LocalHost, port), port);

    ASSERT_TRUE(entered(2));
    // The server's record is not cleared by its restart, so this count and the ones below cover
    // both connections: everything in the handshake appears twice.
    EXPECT_EQ(server().receivedOf(1, 1).size(), 2);
    EXPECT_EQ(actions(),
        (QStringList {QStringLiteral("reconnect"), QStringLiteral("ready"),
            QStringLiteral("reconnect"), QStringLiteral("ready")}));
    ASSERT_TRUE(sentSoFar());
    EXPECT_EQ(server().receivedOf(2, 20002).size(), 2);
    // Answered probes again, numbered on from before the loss.
    const quint32 lastBefore = probeNumbers().value(beforeRestart - 1);
    ASSERT_TRUE(waitUntil([&] { return probeNumbers().size() >= beforeRestart + 3; }));
    EXPECT_GT(probeNumbers().last(), lastBefore);
    EXPECT_TRUE(waitUntil(measured)) << indicator->lineText().toStdString();
    EXPECT_EQ(stand.service().statistics().connectionCount(), 1);
}

// A server that stalls (its process stopped) keeps the connection open and
// answers nothing. Silent past the limit while a probe or the join awaits an
// answer, the room is judged lost: the mask tells of the reconnection, and
// stays while a new connection gets no answer either, until the server runs
// again and the join completes.
TEST_F(ClassroomSessionTest, AStalledServerIsJudgedLostAndTheMaskStaysUntilItAnswersAgain)
{
    LiveRoomWC *wc = open();
    ASSERT_NE(wc, nullptr);
    ASSERT_TRUE(entered());
    LiveRoomVC *vc = wc->relateContentVC();
    // The 1600 given to outlastTimers() at the end of this test exceeds the 1500 set here, so a
    // whole silence limit passes there. Change the two together.
    vc->setRoomSilenceTiming(50, 1500);
    ASSERT_TRUE(waitUntil([&] { return probeNumbers().size() >= 2; }));
    LiveRoomMaskTipView *mask = vc->loadingTipView();
    ASSERT_FALSE(mask->isVisible());
    // Drops the "hidden" entries of the first entry, since the test later requires that none was
    // added while the server was stalled.
    masks.clear();

    server().setStalled(true);
    // Lets the server run again even when a failed assertion returns early. On the normal path it
    // repeats the call made further down.
    const auto resume = qScopeGuard([this] { server().setStalled(false); });
    ASSERT_TRUE(waitUntil([&] { return masks.contains(QStringLiteral("5 重连中...")); }));
    EXPECT_TRUE(mask->isVisible());
    // The stalled server's system takes the new connection; nothing answers
    // the login, and the room is judged lost again.
    ASSERT_TRUE(waitUntil([&] { return masks.count(QStringLiteral("5 重连中...")) >= 2; }));
    // The synchronising mask shows that a new connection got as far as the join. The missing
    // "hidden" shows that the join did not complete.
    EXPECT_TRUE(masks.contains(QStringLiteral("4 同步课室中...")));
    EXPECT_FALSE(masks.contains(QStringLiteral("hidden"))) << masks.join(", ").toStdString();
    EXPECT_TRUE(mask->isVisible());

    server().setStalled(false);
    // Asks both sides: the client has taken its mask down last of all, and the server counts the
    // teacher as entered.
    ASSERT_TRUE(waitUntil([&] {
        return masks.endsWith(QStringLiteral("hidden"))
            && server().enteredMembers(classId).contains(teacherId);
    }));
    EXPECT_FALSE(mask->isVisible());
    // In class again, the probes answered: nothing more is judged lost.
    const qsizetype losses = masks.count(QStringLiteral("5 重连中..."));
    // Three more answered probes are awaited first, so the quiet period that follows starts with
    // probing known to work again.
    const qsizetype answered = probeNumbers().size();
    ASSERT_TRUE(waitUntil([&] { return probeNumbers().size() >= answered + 3; }));
    ASSERT_TRUE(outlastTimers(1600));
    EXPECT_EQ(masks.count(QStringLiteral("5 重连中...")), losses);
    EXPECT_FALSE(mask->isVisible());
}

TEST_F(ClassroomSessionTest, ErrorFrameShowsTheFailureMask)
{
    LiveRoomWC *wc = open();
    ASSERT_NE(wc, nullptr);
    ASSERT_TRUE(entered());
    // The code sent here, 5, must come back as the number at the end of the mask's text.
    server().sendError(classId, teacherId, 5);
    LiveRoomMaskTipView *mask = wc->relateContentVC()->loadingTipView();
    ASSERT_TRUE(waitUntil([&] { return mask->isVisible(); }));
    // The last two entries are compared together, which shows that no other mask came between the
    // end of the entry and the failure.
    EXPECT_EQ(masks.mid(masks.size() - 2),
        (QStringList {QStringLiteral("hidden"), QStringLiteral("3 连接课室失败，错误码为：5")}));
    EXPECT_EQ(mask->finalBtn()->text(), QStringLiteral("确定"));
    // The button takes down the mask; this test does not expect it to close the classroom.
    mask->finalBtn()->click();
    EXPECT_FALSE(mask->isVisible());
}

// Sends two frames that each force an exit, one straight after the other, and expects them to
// share a single alert whose button logs out once.
TEST_F(ClassroomSessionTest, LogoutElsewhereAndKickOutGiveOneAlertThatLeaves)
{
    LiveRoomWC *wc = open();
    ASSERT_NE(wc, nullptr);
    ASSERT_TRUE(entered());
    LiveRoomWindow *window = wc->window();
    server().sendFrame(classId, teacherId, 1, 8, QByteArray());
    server().sendFrame(classId, teacherId, 1, 15, QByteArray());
    ASSERT_TRUE(waitUntil([&] { return wc->relateContentVC()->forcedExitAlert(); }));
    // The alert can be up after the first frame alone. Both frames must have been handled before
    // the alerts are counted, or finding one would prove nothing about the second.
    ASSERT_TRUE(handledSoFar());
    const auto alerts = window->findChildren<QMessageBox *>();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0]->text(), QStringLiteral("您的账号已在其他设备登录"));
    // Taken before leaving, so that a login sent by an unwanted reconnection would show as a
    // higher count at the end.
    const int logins = int(server().receivedOf(1, 1).size());

    alerts[0]->buttons().first()->click();
    ASSERT_TRUE(waitUntil([&] { return server().receivedOf(1, 4).size() == 1; }));
    EXPECT_FALSE(Global::shared().liveWindowCreated);
    ASSERT_TRUE(waitUntil([&] { return !WindowRegistry::shared().isClassroomOpen(); }));
    // No reconnection follows the logout: the socket stays shut.
    ASSERT_TRUE(waitUntil([&] {
        const ZelRoomSocket &socket = ZelRoomSocket::sharedSocket();
        return socket.isOutSide() && !socket.isConnecting() && !socket.isReconnecting()
            && server().connectedMembers(classId).isEmpty();
    }));
    EXPECT_EQ(server().receivedOf(1, 1).size(), logins);
    EXPECT_EQ(server().receivedOf(1, 4).size(), 1);
}

// Each case opens a room, writes the lesson's state straight into the controller without waiting
// for the join, and counts the notifications that leaving posts.
TEST_F(ClassroomSessionTest, LeavingPostsOneCheckReport)
{
    struct Case
    {
        const char *name;
        bool temp;
        std::optional<bool> push, prepared;
        double now, end;
        const char *posted; // "lesson", "refresh", or nullptr for nothing
    };
    // With the end at 100, a time of 200 is past it and the lesson itself is posted, while 50 is
    // before it and just the word "refresh" is posted. The third case has the numbers of the
    // first, so the temporary flag alone makes the difference.
    const Case cases[] = {
        {"finished lesson waiting for its report", false, false, true, 200, 100, "lesson"},
        {"before the planned end", false, false, true, 50, 100, "refresh"},
        {"temporary classroom", true, false, true, 200, 100, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QObject observer;
        QList<QVariant> posts;
        // Registered before open(), so a post made at any point of the visit is counted.
        NotificationCenter::defaultCenter().addObserver(&observer,
            NotificationNames::presentCheckReport,
            [&](const Notification &n) { posts.append(n.object); });
        Global::shared().isTempClass = c.temp;
        LiveRoomWC *wc = open();
        ASSERT_NE(wc, nullptr);
        LiveRoomVC *vc = wc->relateContentVC();
        vc->entity->push = c.push;
        vc->entity->prepared = c.prepared;
        vc->timeCurrentGap = c.now;
        vc->timeToGap = c.end;
        vc->timeFromGap = 0;
        // Past its end the window closes without asking; close, then leave again.
        vc->closeWindow(QVariant());
        wc->window()->close();
        ASSERT_TRUE(waitUntil([&] { return !WindowRegistry::shared().isClassroomOpen(); }));
        if (!c.posted) {
            EXPECT_TRUE(posts.isEmpty());
        } else {
            // The room was left twice above, so exactly one post shows that the second leaving
            // added nothing.
            ASSERT_EQ(posts.size(), 1);
            // Wrapping both sides compares the characters; a bare == would compare two pointers.
            if (QLatin1String(c.posted) == QLatin1String("lesson"))
                EXPECT_EQ(posts[0].value<ScheduleDetailmodel>().tableId, classId);
            else
                EXPECT_EQ(posts[0].toString(), QStringLiteral("refresh"));
        }
        Global::shared().isTempClass = false;
    }
}

// The main window under a classroom is drawn whole again as the classroom
// closes, also before the lesson began. Offscreen nothing of the classroom
// can show through, so this guards the repaint that clears it on screen.
TEST_F(ClassroomSessionTest, ClosingTheClassroomDrawsTheMainWindowWholeAgain)
{
    QWidget main;
    main.resize(400, 300);
    WindowRegistry::shared().add(&main, WindowKind::Main);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    LiveRoomWC *wc = open();
    ASSERT_NE(wc, nullptr);
    ASSERT_TRUE(entered());
    LiveRoomVC *vc = wc->relateContentVC();
    // The current time of -50 lies before the start at 0, outside the planned span of 0 to 100, so
    // the window closes without a reminder in the way.
    vc->timeFromGap = 0;
    vc->timeCurrentGap = -50;
    vc->timeToGap = 100;

    struct PaintWatch : QObject
    {
        QRegion painted;
        // Returns false so that each event still reaches the main window, which goes on painting
        // as usual.
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Paint)
                painted += static_cast<QPaintEvent *>(e)->region();
            return false;
        }
    } watch;
    // Installed just before closing, so the paints from showing the main window and from the time
    // in class are not recorded.
    main.installEventFilter(&watch);
    wc->window()->close();
    ASSERT_TRUE(waitUntil([&] { return !WindowRegistry::shared().isClassroomOpen(); }));
    EXPECT_TRUE(waitUntil([&] { return watch.painted.contains(main.rect()); }));
}

TEST_F(ClassroomSessionTest, NothingQueuedForALeftClassroomReachesTheNext)
{
    LiveRoomWC *first = open();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(entered());
    // Something for the closing to clear away; without an entry the isEmpty() check below would
    // hold from the start.
    RoomUIGargetManager::shared().rewardList.insert(QStringLiteral("s1"), 2);
    // A delivery queued for the room, then the teacher leaves before it runs.
    ZelSocketMsgDispatch::getInstance().socketErrorMsg(77);
    first->window()->close();
    // Checked before the test waits again: the room's stored state must be emptied by close()
    // itself and not by some later event.
    EXPECT_TRUE(RoomUIGargetManager::shared().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return !WindowRegistry::shared().isClassroomOpen(); }));

    masks.clear();
    server().clearReceived();
    LiveRoomWC *second = open();
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(entered());
    // Gives a leftover delivery its chance to run. Without this the loop below could pass simply
    // because the old message had not been handled yet.
    ASSERT_TRUE(handledSoFar());
    // The failure mask prints its error code, as ErrorFrameShowsTheFailureMask checks, so a stray
    // delivery would show up as "77" in one of these texts.
    for (const QString &m : masks)
        EXPECT_FALSE(m.contains(QStringLiteral("77"))) << m.toStdString();
    EXPECT_FALSE(second->relateContentVC()->loadingTipView()->isVisible());
}

namespace {

// The process's anonymous resident memory, in KiB.
qint64 residentAnonKiB()
{
    // Finds the RssAnon line and reads its first number: "RssAnon:    1234 kB" loses its
    // 8-character label, is trimmed and split at the space, and gives 1234. A file that cannot be
    // opened or has no such line gives -1, which the caller's check for a positive value turns
    // into a failure.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("RssAnon:"))
            return line.mid(8).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

} // namespace

TEST_F(ClassroomSessionTest, ALeftClassroomGivesBackTheMemoryItFreed)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator keeps freed memory on purpose";
#endif
    LiveRoomWC *wc = open();
    ASSERT_NE(wc, nullptr);
    ASSERT_TRUE(entered());
    // What a lesson leaves in the allocator: many small blocks freed, a few
    // still held among them, so that none of it lies at the heap's end where
    // freeing alone would give it back.
    constexpr int kBlocks = 12000;
    // 12000 blocks of 4 KiB make 48000 KiB, about 47 MiB. The loop below keeps each 64th block,
    // 187 in all, and frees the other 11813, about 46 MiB.
    constexpr size_t kBlock = 4096;
    std::vector<char *> blocks(kBlocks);
    for (char *&block : blocks) {
        block = static_cast<char *>(std::malloc(kBlock));
        // Writing to each block makes its pages resident. Memory that is allocated but untouched
        // need not count in RssAnon, and the measurement would miss it.
        std::memset(block, 1, kBlock);
    }
    for (int i = 0; i < kBlocks; ++i) {
        if (i % 64 != 63) {
            std::free(blocks[i]);
            // The guard below frees every entry, and freeing a null pointer does nothing, so
            // clearing the freed ones prevents a second free.
            blocks[i] = nullptr;
        }
    }
    auto kept = qScopeGuard([&] {
        for (char *block : blocks)
            std::free(block);
    });
    // Measured after the blocks were freed, so the fall that is awaited comes from what happens on
    // closing and not from free() itself. The 32 MiB asked for stays well below the 46 freed,
    // since neighbouring allocations may keep some pages.
    const qint64 before = residentAnonKiB();
    ASSERT_GT(before, 0);

    wc->window()->close();
    // Most of the 46 MB freed goes back once the classroom has gone.
    EXPECT_TRUE(waitUntil([&] { return residentAnonKiB() < before - 32 * 1024; }))
        << before << " KiB before, " << residentAnonKiB() << " KiB now";
}

TEST_F(ClassroomSessionTest, OpenerKeepsToOneClassroom)
{
    ConsoleCapture console;
    // The number is 2^32 + 5. Cut to 32 bits it would become 5, an ordinary looking room, so it
    // has to be refused as a whole and leave no window behind.
    EXPECT_EQ(
        ClassroomOpener::openClassroomWithRoomId(4294967296LL + 5, nullptr, std::nullopt), nullptr);
    EXPECT_FALSE(WindowRegistry::shared().isClassroomOpen());
    EXPECT_TRUE(console.hasLineStartingWith(QStringLiteral("房间号无效")));

    LiveRoomWC *wc = open();
    ASSERT_NE(wc, nullptr);
    EXPECT_EQ(open(), nullptr);
    EXPECT_TRUE(console.lines().contains(QStringLiteral("已存在一个课堂")));
    // A window left on screen while the flag is clear comes back instead.
    Global::shared().liveWindowCreated = false;
    wc->window()->showMinimized();
    // The opener gives nullptr here too, although it has restored the window. A null result
    // therefore means that no new classroom was made, not that none is open.
    EXPECT_EQ(open(), nullptr);
    EXPECT_EQ(WindowRegistry::shared().windows(WindowKind::LiveRoom).size(), 1);
    EXPECT_EQ(Global::shared().liveRoomWC, wc);
    EXPECT_FALSE(wc->window()->isMinimized());
}

// Inside the lesson's planned time the window asks before leaving; at its
// exact start or end it closes without asking.
TEST_F(ClassroomSessionTest, LeavingEarlyAsksFirst)
{
    LiveRoomWC *wc = open();
    ASSERT_NE(wc, nullptr);
    ASSERT_TRUE(entered());
    LiveRoomVC *vc = wc->relateContentVC();
    vc->timeFromGap = 1000;
    vc->timeToGap = 1100;
    // Both limits are outside the asking range: with 1000 and 1100, the window asks when the time
    // is greater than the first and less than the second.
    for (double now : {1000.0, 1100.0}) {
        vc->timeCurrentGap = now;
        EXPECT_TRUE(wc->windowShouldClose()) << now;
        EXPECT_FALSE(vc->newRecordmindWC) << now;
    }

    vc->timeCurrentGap = 1050;
    wc->window()->closeButton()->click();
    ASSERT_TRUE(vc->newRecordmindWC);
    RecordRemindWindow *reminder = vc->newRecordmindWC->window();
    NewRecordCancelView *card = vc->newRecordmindVc->cancelTipView();
    EXPECT_TRUE(reminder->isVisible());
    // Visibility is taken relative to the reminder window, which holds both cards: the cancel card
    // must be the one shown and the record card hidden.
    EXPECT_TRUE(card->isVisibleTo(reminder));
    EXPECT_FALSE(vc->newRecordmindVc->recordReadyView()->isVisibleTo(reminder));
    EXPECT_EQ(card->headTitleL()->text(), QStringLiteral("离开课室"));
    EXPECT_FALSE(wc->shouldClose);
    EXPECT_TRUE(wc->window()->isVisible());

    // The card lies inside its window; cancelling with the mouse keeps the
    // classroom, and a second request brings the same reminder.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(reminder));
    EXPECT_TRUE(reminder->rect().contains(QRect(card->mapTo(reminder, QPoint()), card->size())));
    const QPoint cancelAt = card->cancelBtn()->mapTo(reminder, card->cancelBtn()->rect().center());
    // The click below goes to the native window at a position and is routed from there, unlike
    // click() on the button. This makes sure that the button is the topmost child at that point.
    ASSERT_EQ(reminder->childAt(cancelAt), card->cancelBtn());
    QTest::mouseClick(reminder->windowHandle(), Qt::LeftButton, {}, cancelAt);
    EXPECT_FALSE(reminder->isVisible());
    EXPECT_FALSE(wc->shouldClose);
    EXPECT_TRUE(wc->window()->isVisible());
    wc->window()->close();
    // The same window object must come back, so asking repeatedly does not pile up reminders.
    EXPECT_EQ(vc->newRecordmindWC->window(), reminder);
    EXPECT_TRUE(reminder->isVisible());
    // What was sent must have reached the server before the absence of a logout means anything.
    ASSERT_TRUE(sentSoFar());
    EXPECT_TRUE(server().receivedOf(1, 4).isEmpty());

    // Confirming (Return) leaves: one logout, the window and the reminder go.
    QPointer<RecordRemindWindow> gone(reminder);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(reminder));
    QTest::keyClick(reminder->windowHandle(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return server().receivedOf(1, 4).size() == 1; }));
    EXPECT_FALSE(Global::shared().liveWindowCreated);
    // The QPointer turns null when its window is destroyed, so this waits for the reminder to be
    // deleted and not merely hidden.
    EXPECT_TRUE(waitUntil([&] { return !WindowRegistry::shared().isClassroomOpen() && !gone; }));
}

TEST_F(ClassroomSessionTest, ToolBarSitsAtTheBoardsEdgeAndChoosesTheTool)
{
    LiveRoomWC *wc = open();
    ASSERT_NE(wc, nullptr);
    LiveRoomVC *vc = wc->relateContentVC();
    ASSERT_TRUE(entered());
    LeftToolView *tools = vc->leftToolView();
    ASSERT_TRUE(tools->isVisible());
    const QRect board = vc->liveRoomBaseV()->geometry();
    EXPECT_EQ(tools->width(), 44);
    // QRect::right() is the last pixel inside, so the bar reaches one pixel past the board's last
    // column.
    EXPECT_EQ(tools->geometry().right(), board.right() + 1);
    // Centres are whole pixels, so an odd and an even height may differ by one when centred on
    // each other.
    EXPECT_LE(std::abs(tools->geometry().center().y() - board.center().y()), 1);

    for (LeftToolType tool : {LeftToolType::texting, LeftToolType::lazer, LeftToolType::selected}) {
        LeftToolBtn *button = tools->buttonWithTag(int(tool));
        ASSERT_NE(button, nullptr) << int(tool);
        button->click();
        EXPECT_EQ(vc->leftToolIndex, int(tool));
    }
}

TEST_F(ClassroomSessionTest, MoreToolsPopUpSlidesOutBesideTheBarAndReportsItsItem)
{
    LiveRoomWC *wc = open();
    ASSERT_NE(wc, nullptr);
    LiveRoomVC *vc = wc->relateContentVC();
    ASSERT_TRUE(entered());
    LeftToolView *tools = vc->leftToolView();
    MoreToolsView *more = vc->moreToolV();
    const QRect bar = tools->geometry();
    EXPECT_EQ(more->size(), QSize(60, 30));
    EXPECT_FALSE(more->slideToLeft);
    EXPECT_EQ(more->geometry().right(), bar.right() + 1000); // parked

    tools->moreBtnAction();
    EXPECT_TRUE(more->slideToLeft);
    // With the bar starting at x = 500, the pop-up's last pixel is 489, which leaves ten free
    // pixels between them.
    EXPECT_EQ(more->geometry().right(), bar.left() - 11);
    // The top lies 70 pixels above the bar's lower edge. At a height of 30, the pop-up ends 40
    // pixels above that edge.
    EXPECT_EQ(more->geometry().top(), bar.bottom() + 1 - 70);
    tools->moreBtnAction();
    EXPECT_FALSE(more->slideToLeft);

    // An item or a tool parks it again.
    const struct
    {
        CloseButton *button;
        MoreToolType reported;
    } items[] = {{more->timerBtn, MoreToolType::timer}, {more->rotateBtn, MoreToolType::notes}};
    for (const auto &item : items) {
        // Each round opens the pop-up again, because the item clicked in the round before has
        // parked it.
        tools->moreBtnAction();
        item.button->click();
        EXPECT_EQ(more->toolType, item.reported);
        EXPECT_FALSE(more->slideToLeft);
    }
    tools->moreBtnAction();
    tools->buttonWithTag(int(LeftToolType::texting))->click();
    EXPECT_FALSE(more->slideToLeft);
    EXPECT_TRUE(more->medalBtn->isHidden());
    EXPECT_FALSE(moreToolTypeFromRaw(10));
    EXPECT_FALSE(moreToolTypeFromRaw(14));
}

TEST_F(ClassroomSessionTest, TheTabCollapsesTheBarPastTheBoardsEdgeAndBack)
{
    LiveRoomWC *wc = open();
    ASSERT_NE(wc, nullptr);
    LiveRoomVC *vc = wc->relateContentVC();
    ASSERT_TRUE(entered());
    LeftToolView *tools = vc->leftToolView();
    LeftToolExtendBtn *tab = vc->leftToolExtendBtn();
    const QRect board = vc->liveRoomBaseV()->geometry();
    EXPECT_TRUE(tab->extended);
    EXPECT_EQ(tab->size(), QSize(12, 68));
    EXPECT_EQ(tab->geometry().right() + 1, tools->x()); // its trailing edge on the bar
    EXPECT_LE(std::abs(tab->geometry().center().y() - tools->geometry().center().y()), 1);

    tab->click();
    EXPECT_FALSE(tab->extended);
    // The bar is 44 wide, so with its last pixel at board.right() + 44 its first is at
    // board.right() + 1, just past the board. The tab moves along and stays against the bar.
    EXPECT_EQ(tools->geometry().right(), board.right() + 44);
    EXPECT_EQ(tab->geometry().right() + 1, tools->x());
    tab->click();
    EXPECT_TRUE(tab->extended);
    EXPECT_EQ(tools->geometry().right(), board.right() + 1);
}

namespace {

CanvasPenDown penDown(const std::string &lid)
{
    CanvasPenDown pen;
    pen.set_cid("5000");
    pen.set_lid(lid);
    return pen;
}

// Lists the strokes the server has received so far, in the order of its record. Nothing is
// removed, so strokes from earlier rooms of a test stay in the list.
QStringList penLids(SignallingServer &server)
{
    QStringList lids;
    for (const SignallingReceived &r : server.receivedOf(2, PEN_DOWN)) {
        CanvasPenDown pen;
        pen.ParsePartialFromArray(r.payload.constData(), int(r.payload.size()));
        lids << QString::fromStdString(pen.lid());
    }
    return lids;
}

// Gives an empty string when there is no notice or it is no longer displayed, so the text of a
// dismissed one is not taken for a current one.
QString notice()
{
    DJTipHUD *hud = DJTipHUD::instance();
    return hud && hud->displaying() ? hud->label()->text() : QString();
}

} // namespace

// What the board writes before the room is joined reaches the room in every
// classroom of a run, not only the first.
TEST_F(ClassroomSessionTest, EveryClassroomHoldsWhatIsWrittenBeforeItsJoin)
{
    // The server's record is not cleared between the rooms, so the expected number of joins grows
    // by one each round. The strokes carry different names for the same reason: the first room's
    // stroke cannot satisfy the second room's wait.
    int joins = 0;
    for (const std::string lid : {"first-classroom", "second-classroom"}) {
        SCOPED_TRACE(lid);
        masks.clear();
        LiveRoomWC *wc = open();
        ASSERT_NE(wc, nullptr);
        // Written before the room socket even starts to connect.
        ASSERT_FALSE(ZelRoomSocket::sharedSocket().isConnecting());
        ZelRoomSocket::sharedSocket().sendPenDownMsg(penDown(lid));
        ASSERT_TRUE(entered(++joins));
        ASSERT_TRUE(
            waitUntil([&] { return penLids(server()).contains(QString::fromStdString(lid)); }));
        wc->window()->close();
        ASSERT_TRUE(waitUntil([] { return !WindowRegistry::shared().isClassroomOpen(); }));
    }
}

// Strokes written during an outage past what the socket can hold are lost:
// the teacher is told.
TEST_F(ClassroomSessionTest, StrokesLostToAFullOutboxAreTold)
{
    LiveRoomWC *wc = open();
    ASSERT_NE(wc, nullptr);
    ASSERT_TRUE(entered());
    ZelRoomSocket &socket = ZelRoomSocket::sharedSocket();
    // A second limit of 3 is small enough for the six strokes below to overflow the outbox.
    socket.setOutboxLimits({1 << 20, 3});
    // The socket is shared and outlives this test, so the default limits are put back even when an
    // assertion ends it early.
    const auto restore = qScopeGuard([&socket] { socket.setOutboxLimits({}); });
    const quint16 port = server().port();
    server().close();
    ASSERT_TRUE(waitUntil([&] { return masks.contains(QStringLiteral("5 重连中...")); }));
    // Clears any notice already up, such as one about the lost connection, so the wait below ends
    // on a notice that came afterwards.
    DJTipHUD::dismiss();
    for (const char *lid : {"1", "2", "3", "4", "5", "6"})
        socket.sendPenDownMsg(penDown(lid));
    ASSERT_TRUE(waitUntil([] { return !notice().isEmpty(); }));
    EXPECT_EQ(notice(), QStringLiteral("断网期间课堂笔迹过多，最早的笔迹已丢失"));
    DJTipHUD::dismiss();

    // The newest reach the room after the rejoin; the oldest are gone.
    ASSERT_EQ(server().listen(QHostAddress::LocalHost, port), port);
    ASSERT_TRUE(entered(2));
    // The newest stroke is awaited first. Checking for the oldest before then could pass merely
    // because nothing had been delivered yet.
    ASSERT_TRUE(waitUntil([&] { return penLids(server()).contains("6"); }));
    EXPECT_FALSE(penLids(server()).contains("1"));
}
