// Screen sharing and class recording in a classroom on fake engines: the
// share window and the capture on either channel, the prompts and answers
// around recording, and what reaches the helper programs.
#include "ClassroomEnginesFixture.h"
#include "TestSupport.h"
#include "app/controls/RecordButton.h"
#include "app/controls/TextLabel.h"
#include "app/notices/DJTipHUD.h"
#include "app/shell/AppShell.h"
#include "app/shell/Global.h"
#include "app/shell/WindowRegistry.h"
#include "classroom-service/routes/ServiceData.h"
#include "classroom/Classroom.h"
#include "classroom/ClassroomNeighbours.h"
#include "classroom/LiveRoomBreakTimeView.h"
#include "classroom/LiveRoomRestingView.h"
#include "classroom/LiveRoomUIManager.h"
#include "classroom/LiveRoomVC.h"
#include "classroom/LiveRoomWC.h"
#include "classroom/model/RoomUIGargetManager.h"
#include "core/Preferences.h"
#include "media/BaseWindowView.h"
#include "media/CameraIconView.h"
#include "media/FullScreenShareWindow.h"
#include "media/LiveRoomPusher.h"
#include "media/LiveRoomRecordingTipView.h"
#include "media/LiveRoomScreenShare.h"
#include "media/NewRecordRemindVC.h"
#include "media/RecordRemindWindow.h"
#include "media/ScreenShareWindowController.h"
#include "media/model/LiveRoomVLayoutManager.h"
#include "panels/LiveRoomTitleL.h"
#include "panels/LiveRoomWindow.h"
#include "panels/StudyHubAlertView.h"
#include "platform/ipc/DistributedNotificationCenter.h"
#include "platform/ipc/DistributedNotificationObserver.h"
#include "platform/rtc/AgoraRtcEngineKit.h"
#include "platform/rtc/FakeRtcEngine.h"
#include "platform/rtc/RtcEngineChoice.h"
#include "platform/rtc/TRTCCloud.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Where the recorder's address is asked for.
const QString kPushUrl = QStringLiteral("/live/ali/live/rtmp/pushUrl");

class ClassroomShareRecordTest : public ClassroomEnginesFixture
{
protected:
    void SetUp() override
    {
        ClassroomEnginesFixture::SetUp();
        Classroom::installRoomNeighbours();
        LiveRoomVC::setLessonClockForTesting([this] { return wall.addMSecs(elapsedMs); });
        DistributedNotificationCenter::defaultCenter().onPostForTesting
            = [this](const QString &name, const QString &object, const QVariantMap &info) {
                  posts.append({name.section('.', -1), object, info});
              };
        ASSERT_TRUE(dir.isValid());
        const QString silent = dir.filePath("silent");
        QFile script(silent);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nexit 0\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Names of this process's own: other tests may run a helper meanwhile.
        const QString own = QString::number(QCoreApplication::applicationPid());
        LiveRoomScreenShare::setBusNameForTesting(QStringLiteral("kvx.test.Paneglow") + own);
        LiveRoomPusher::setBusNameForTesting(QStringLiteral("kvx.test.Reelmark") + own);
        LiveRoomScreenShare::setHelperPathForTesting(silent);
        LiveRoomScreenShare::setTimingForTesting(20, 60);
        // A recorder that starts (and goes at once).
        LiveRoomPusher::setPathsForTesting(silent, silent);
        LiveRoomPusher::setCanRecordForTesting(true);
        LiveRoomPusher::setTimingForTesting({20, 20, 40, 40});
        ScreenShareWindowController::setReportDelayForTesting(30);
    }

    void TearDown() override
    {
        // A share still open would keep the classroom window from closing.
        if (room && room->screenShareWC)
            room->stopScreenShare();
        // Nor may a lesson still running ask before leaving.
        if (room)
            stopLessonClock(room);
        ClassroomEnginesFixture::TearDown();
        DistributedNotificationCenter::defaultCenter().onPostForTesting = {};
        LiveRoomVC::setLessonClockForTesting({});
        LiveRoomScreenShare::setHelperPathForTesting({});
        LiveRoomScreenShare::setBusNameForTesting({});
        LiveRoomPusher::setBusNameForTesting({});
        LiveRoomScreenShare::setTimingForTesting(2000, 6000);
        LiveRoomPusher::setPathsForTesting({}, {});
        LiveRoomPusher::setCanRecordForTesting(std::nullopt);
        LiveRoomPusher::setTimingForTesting({});
        LiveRoomPusher::shared().sendRecordStop();
        ScreenShareWindowController::setReportDelayForTesting(500);
        LiveRoomVLayoutManager::shared().parkPosition = CameraViewDockPosition::camera_left;
        LiveRoomVLayoutManager::shared().parkPositionFromOuter
            = CameraViewDockPosition::camera_left;
        Preferences::shared().setValue(QStringLiteral("2"), PrefKeys::loginUserType);
    }

    LiveRoomVC *enter()
    {
        room = ClassroomEnginesFixture::enter();
        return room;
    }
    QPointer<LiveRoomVC> room;

    // The lesson's planned time, in seconds from ten o'clock, and its clock
    // started.
    void startLesson(LiveRoomVC *vc, int from, int to, bool autoRecord)
    {
        vc->entity->timeFrom = at(from);
        vc->entity->timeTo = at(to);
        vc->entity->hasAutoRecord = autoRecord;
        vc->startClassTimeTips();
    }

    // No reminder of the planned time is left to hold a close.
    static void stopLessonClock(LiveRoomVC *vc)
    {
        vc->stopClassTimeTips();
        vc->timeFromGap = vc->timeToGap = vc->timeCurrentGap = 0;
    }

    // Leaves the classroom, for the next to start afresh; true once closed.
    bool leave(LiveRoomVC *vc)
    {
        stopLessonClock(vc);
        for (QWidget *w : WindowRegistry::shared().windows(WindowKind::LiveRoom))
            w->close();
        if (!waitUntil([] { return !WindowRegistry::shared().isClassroomOpen(); }))
            return false;
        masks.clear();
        server().clearReceived();
        return true;
    }

    // A share on the S channel started, once the helper was told to.
    bool shareStarted(LiveRoomVC *vc)
    {
        vc->startScreenShare();
        vc->startScreenShareCapture();
        return waitUntil([&] { return postNames().contains("Start"); });
    }

    // The record button's picture: "recordNow" while recording.
    static QString recordImage(LiveRoomVC *vc)
    {
        return vc->recordButton()->property("imageName").toString();
    }

    QStringList postNames() const
    {
        QStringList names;
        for (const auto &p : posts)
            names << p.name;
        return names;
    }

    int requestsTo(const QString &path) { return int(stand.http().requestsTo(path).size()); }

    // A helper that runs: this process owns its bus name, obeying itself.
    // Resetting it ends the helper as a kill does: the name goes.
    static std::unique_ptr<DistributedNotificationObserver> runHelper(const QString &busName)
    {
        auto helper = std::make_unique<DistributedNotificationObserver>(busName, QStringList());
        helper->setClient(
            DistributedNotificationCenter::uniqueBusName(), QCoreApplication::applicationPid());
        if (!helper->start())
            return nullptr;
        return helper;
    }

    static QString notice() { return DJTipHUD::instance()->label()->text(); }

    // The share window's title.
    static QString shareTitle(LiveRoomVC *vc)
    {
        return vc->screenShareWC && vc->screenShareWC->relateContentVC
            ? vc->screenShareWC->relateContentVC->titleLabel()->text()
            : QString();
    }

    // The share as the teacher starts it: 开始共享 in the share window.
    static void pressStartShare(LiveRoomVC *vc)
    {
        vc->startScreenShare();
        QTest::mouseClick(vc->screenShareWC->relateContentVC->startButton(), Qt::LeftButton);
    }

    static QString at(int secondsFromTen)
    {
        return QDateTime(QDate(2026, 3, 2), QTime(10, 0))
            .addSecs(secondsFromTen)
            .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }

    struct Post
    {
        QString name, object;
        QVariantMap info;
    };
    QList<Post> posts;
    QTemporaryDir dir;
    QDateTime wall = QDateTime(QDate(2026, 3, 2), QTime(10, 0), QTimeZone(8 * 3600));
    qint64 elapsedMs = 0;
};

TEST_F(ClassroomShareRecordTest, TChannelSharesTheWindowsAreaOnTheSecondaryStream)
{
    LiveRoomVC *vc = enter();
    ASSERT_NE(vc, nullptr);
    vc->startScreenShare();
    ASSERT_TRUE(vc->screenShareWC);
    EXPECT_TRUE(LiveRoomVLayoutManager::shared().isSharing);
    EXPECT_FALSE(vc->timeTipL()->isVisibleTo(vc->view()));
    EXPECT_TRUE(vc->teacherIcon()->isForTestPreview);
    FullScreenShareWindow *w = vc->screenShareWC->window();
    vc->startScreenShareCapture();
    const quint32 display = RtcScreenCapture::displayIdOf(QGuiApplication::primaryScreen());
    const QStringList publish = fakeT()->callsStartingWith("startScreenPublish");
    ASSERT_EQ(publish.size(), 1);
    EXPECT_TRUE(publish[0].startsWith(
        QStringLiteral("startScreenPublish %1-screen ").arg(vc->currentParam->userId)));
    // Moving the window moves the captured area, once it comes to rest.
    w->move(w->x() + 20, w->y() + 10);
    const QRectF r = LiveRoomVC::shareCaptureRect(w->geometry());
    const QString moved = QStringLiteral("updateScreenPublishArea %1,%2 %3x%4")
                              .arg(int(r.x()))
                              .arg(int(r.y()))
                              .arg(int(r.width()))
                              .arg(int(r.height()));
    EXPECT_TRUE(waitUntil([&] {
        const QStringList updates = fakeT()->callsStartingWith("updateScreenPublishArea");
        return !updates.isEmpty() && updates.last() == moved;
    }));
    EXPECT_NE(display, 0u);

    vc->stopScreenShare();
    EXPECT_EQ(fakeT()->callsStartingWith("stopScreenPublish").size(), 1);
    EXPECT_FALSE(vc->screenShareWC);
    EXPECT_FALSE(LiveRoomVLayoutManager::shared().isSharing);
    EXPECT_TRUE(vc->timeTipL()->isVisibleTo(vc->view()));
    EXPECT_FALSE(vc->teacherIcon()->isForTestPreview);
    // Once more: nothing left to stop, the layout is put back again.
    vc->stopScreenShare();
    EXPECT_EQ(fakeT()->callsStartingWith("stopScreenPublish").size(), 1);
    EXPECT_TRUE(waitUntil([] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (qobject_cast<FullScreenShareWindow *>(top) && top->isVisible())
                return false;
        return true;
    }));
}

TEST_F(ClassroomShareRecordTest, TheClassroomBecomesAStripBesideTheShareByDockSide)
{
    LiveRoomVC *vc = enter();
    ASSERT_NE(vc, nullptr);
    QWidget *room = vc->delegate->window();
    const QRect v = QGuiApplication::primaryScreen()->availableGeometry();
    // A slide on the board, where the documents open.
    auto *slide = new BaseWindowView(vc->liveRoomBaseV());
    slide->setGeometry(
        QRect(LiveRoomVLayoutManager::shared().pureBlackBoardOrigin.toPoint(), QSize(300, 200)));
    slide->show();
    for (auto side : {CameraViewDockPosition::camera_left, CameraViewDockPosition::camera_top,
             CameraViewDockPosition::camera_right}) {
        LiveRoomVLayoutManager::shared().parkPosition = side;
        LiveRoomVLayoutManager::shared().parkPositionFromOuter = side;
        const QRect before = room->geometry();
        vc->startScreenShare();
        const QRect c = room->geometry();
        const QRect s = vc->screenShareWC->window()->geometry();
        // The strip shows the cameras only.
        EXPECT_FALSE(slide->isVisible());
        if (side == CameraViewDockPosition::camera_left) {
            EXPECT_EQ(c.topLeft(), v.topLeft());
            EXPECT_EQ(c.height(), v.height());
            EXPECT_LT(c.width(), v.width() / 2);
            EXPECT_EQ(s.left(), c.right() + 1);
            EXPECT_EQ(s.bottom(), c.bottom());
        } else if (side == CameraViewDockPosition::camera_top) {
            EXPECT_EQ(c.width(), v.width());
            EXPECT_LT(c.height(), v.height() / 2);
            EXPECT_EQ(s.top(), c.bottom() + 1);
        }
        vc->stopScreenShare();
        EXPECT_EQ(room->geometry(), before);
        EXPECT_TRUE(slide->isVisible());
    }
}

TEST_F(ClassroomShareRecordTest, AShareLeavesTheRoomAsItWasAndKeepsItsDialogsWhole)
{
    saveSetting(2, true);
    LiveRoomVC *vc = enter();
    ASSERT_NE(vc, nullptr);
    ASSERT_EQ(LiveRoomVLayoutManager::shared().parkPosition, CameraViewDockPosition::camera_right);
    for (int i = 0; i < 3; ++i)
        vc->makeMemberTile(QStringLiteral("s%1").arg(i), QStringLiteral("S"));
    QWidget *room = vc->delegate->window();
    const QRect v = QGuiApplication::primaryScreen()->availableGeometry();
    // A classroom window the teacher made narrower than the screen.
    room->setGeometry(v.adjusted(40, 0, -40, 0));
    ASSERT_TRUE(waitUntil([&] { return vc->view()->size() == room->size(); }));
    const QRect roomBefore = room->geometry();
    const auto frames = [&] {
        QMap<QString, QRect> out;
        for (const QPointer<CameraIconView> &t : vc->cameraIcons)
            if (t)
                out.insert(t->uid.value_or(QString()), t->geometry());
        return out;
    };
    const QMap<QString, QRect> tilesBefore = frames();
    ASSERT_EQ(tilesBefore.size(), 4);

    vc->startScreenShare();
    FullScreenShareWindow *share = vc->screenShareWC->window();
    ASSERT_TRUE(waitUntil([&] { return room->width() < roomBefore.width() / 2; }));
    // The share window lies whole on the screen, beside the strip.
    EXPECT_TRUE(v.contains(share->geometry()))
        << share->geometry().x() << "," << share->geometry().y();
    EXPECT_FALSE(share->geometry().intersects(room->geometry()));
    // The tiles keep their size in the strip; the share's own publisher is
    // nobody's tile.
    for (const QPointer<CameraIconView> &t : vc->cameraIcons)
        EXPECT_EQ(t->size(), tilesBefore.value(t->uid.value_or(QString())).size());
    RtcEngineObserver *kit = fakeT()->observer();
    kit->engineRemoteUserJoined(teacherId + QStringLiteral("-screen"));
    kit->engineRemoteVideoAvailable(teacherId + QStringLiteral("-screen"), true);
    EXPECT_EQ(vc->cameraIcons.size(), 4);
    // The break's card does not fit the strip: it floats whole on the screen.
    vc->uiManager()->timeBreakNow();
    QWidget *card = vc->uiManager()->timeBreakTipView();
    EXPECT_TRUE(card->isWindow());
    EXPECT_TRUE(card->isVisible());
    EXPECT_TRUE(v.contains(card->geometry()));
    EXPECT_EQ(card->size(), QSize(400, 300));

    vc->stopScreenShare();
    ASSERT_TRUE(waitUntil([&] { return vc->view()->size() == roomBefore.size(); }));
    EXPECT_EQ(room->geometry(), roomBefore);
    EXPECT_EQ(frames(), tilesBefore);
    // The card is the classroom's again, still shown, in the middle.
    EXPECT_FALSE(card->isWindow());
    EXPECT_EQ(card->parentWidget(), vc->view());
    EXPECT_TRUE(card->isVisible());
    EXPECT_LE((card->geometry().center() - vc->view()->rect().center()).manhattanLength(), 2);
    kit->engineRemoteUserLeft(teacherId + QStringLiteral("-screen"));
    EXPECT_EQ(frames(), tilesBefore);
}

// The break's countdown floating over the screen never lies on the share
// frame's head: a press on its × would hit the countdown.
TEST_F(ClassroomShareRecordTest, TheBreakCountdownStaysClearOfTheShareFramesHead)
{
    LiveRoomVC *vc = enter();
    ASSERT_NE(vc, nullptr);
    const QRect v = QGuiApplication::primaryScreen()->availableGeometry();
    const struct
    {
        const char *name;
        bool countdownFirst; // the frame moved under a countdown already shown
    } cases[] = {{"frame there first", false}, {"frame moved under it", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        vc->startScreenShare();
        FullScreenShareWindow *share = vc->screenShareWC->window();
        ASSERT_TRUE(vc->uiManager()->isFloating());
        const auto underCountdown = [&] {
            // Its head where the countdown would lie, at the screen's top right.
            share->setGeometry(QRect(v.right() + 1 - 420, v.top() + 60, 420, 320));
        };
        if (!c.countdownFirst)
            underCountdown();
        vc->uiManager()->showCountdown(60000);
        if (c.countdownFirst)
            underCountdown();
        QWidget *countdown = vc->uiManager()->restingView();
        const auto head = [&] {
            const QRect f = share->geometry();
            return QRect(f.topLeft(),
                QSize(f.width(),
                    FullScreenShareWindow::kBorder + FullScreenShareWindow::kTitleHeight));
        };
        ASSERT_TRUE(waitUntil([&] { return !countdown->geometry().intersects(head()); }))
            << countdown->geometry().y() << " head " << head().y();
        EXPECT_TRUE(countdown->isVisible());
        EXPECT_TRUE(v.contains(countdown->geometry()));
        vc->uiManager()->restingView()->stop();
        vc->stopScreenShare();
    }
}

// A student's lianmai request shows whole while the classroom is a strip
// beside a share, whether it came before the share or during it, and lies
// on the classroom again after.
TEST_F(ClassroomShareRecordTest, ALianmaiRequestShowsWholeBesideAShare)
{
    LiveRoomVC *vc = enter();
    ASSERT_NE(vc, nullptr);
    const QRect v = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget *room = vc->delegate->window();
    const auto request = [&](const char *uid) {
        ProtoMsg::MicConnection m;
        m.set_uid(uid);
        m.set_type(ProtoMsg::MIC_CONNECTION_CTRL_TYPE_REQUEST);
        vc->showRequestAlert(m);
        return qobject_cast<StudyHubAlertView *>(
            RoomUIGargetManager::shared().lianmaiUIList.value(QString::fromLatin1(uid)));
    };
    const auto cardOf = [](StudyHubAlertView *alert) {
        return QRect(alert->bgView->mapToGlobal(QPoint()), alert->bgView->size());
    };
    const struct
    {
        const char *name;
        bool beforeShare;
        const char *uid;
    } cases[] = {{"asked during the share", false, "s1"}, {"asked before it", true, "s2"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        StudyHubAlertView *alert = c.beforeShare ? request(c.uid) : nullptr;
        vc->startScreenShare();
        ASSERT_TRUE(waitUntil([&] { return room->width() < v.width() / 2; }));
        if (!c.beforeShare)
            alert = request(c.uid);
        ASSERT_NE(alert, nullptr);
        ASSERT_TRUE(alert->isVisible());
        const QRect card = cardOf(alert);
        EXPECT_TRUE(alert->window()->geometry().contains(card))
            << card.x() << "," << card.width() << " in " << alert->window()->geometry().x() << ","
            << alert->window()->geometry().width();
        EXPECT_TRUE(v.contains(card));

        vc->stopScreenShare();
        EXPECT_TRUE(alert->isVisible());
        EXPECT_EQ(alert->window(), room);
        EXPECT_TRUE(waitUntil([&] { return room->geometry().contains(cardOf(alert)); }));
        alert->hide();
    }
}

TEST_F(ClassroomShareRecordTest, AfterAShareTheClassroomIsInFrontWithEveryTileWhereItWas)
{
    LiveRoomVC *vc = enter();
    ASSERT_NE(vc, nullptr);
    QWidget *room = vc->delegate->window();
    // The main window, which goes to the dock while the share runs.
    QWidget main;
    main.setGeometry(room->geometry().adjusted(100, 100, -100, -100));
    WindowRegistry::shared().add(&main, WindowKind::Main);
    main.show();
    for (int i = 0; i < 2; ++i)
        vc->makeMemberTile(QStringLiteral("s%1").arg(i), QStringLiteral("S"));
    CameraIconView *docked = vc->tileForUid(QStringLiteral("s0"));
    CameraIconView *free = vc->tileForUid(QStringLiteral("s1"));
    ASSERT_TRUE(docked && free);
    // The teacher took one tile out of the dock onto the board.
    vc->animateCameraUndock(free, false, 400, 200);
    ASSERT_TRUE(waitUntil([&] { return !free->isSliding(); }));
    ASSERT_FALSE(free->isInDock);
    const QRect freeFrame = free->geometry();
    const QRect dockedFrame = docked->geometry();
    // A slide deck opened on the board after the classroom was built.
    auto *deck = new QWidget(vc->liveRoomBaseV());
    deck->setGeometry(0, 0, 400, vc->liveRoomBaseV()->height());
    deck->show();
    const auto deckAboveLabel = [&] {
        const QObjectList order = vc->liveRoomBaseV()->children();
        return order.indexOf(deck) > order.indexOf(vc->versionLabel());
    };
    ASSERT_TRUE(deckAboveLabel());
    // The pointer was over the free tile, and is elsewhere when the share ends.
    QCursor::setPos(free->mapToGlobal(QPoint(5, 5)));
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), free->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(free, &enter);
    ASSERT_TRUE(free->hasExtraView() && free->extraView()->isVisible());
    room->activateWindow();
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == room; }));

    vc->startScreenShare();
    ASSERT_TRUE(waitUntil([&] { return main.isMinimized(); }));
    EXPECT_TRUE(free->isInDock);
    QCursor::setPos(room->geometry().bottomRight() + QPoint(50, 50));
    vc->stopScreenShare();

    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == room; }));
    EXPECT_FALSE(main.isMinimized());
    EXPECT_FALSE(free->isInDock);
    EXPECT_EQ(free->geometry(), freeFrame);
    EXPECT_TRUE(docked->isInDock);
    EXPECT_EQ(docked->geometry(), dockedFrame);
    EXPECT_FALSE(free->extraView()->isVisible());
    EXPECT_TRUE(deckAboveLabel());
}

// The main window goes out of sight for the share, or its pixels would show
// through the share frame to the students: where no window manager would
// minimise it (a bare X display) it is hidden. It comes back when the share ends.
TEST_F(ClassroomShareRecordTest, TheMainWindowIsOutOfTheSharesSightWithOrWithoutAWindowManager)
{
    LiveRoomVC *vc = enter();
    ASSERT_NE(vc, nullptr);
    QWidget main;
    WindowRegistry::shared().add(&main, WindowKind::Main);
    const auto probe = qScopeGuard([] { AppShell::setWindowManagerProbeForTesting({}); });
    for (const bool managed : {true, false}) {
        SCOPED_TRACE(managed ? "window manager" : "bare display");
        AppShell::setWindowManagerProbeForTesting([managed] { return managed; });
        main.showNormal();
        ASSERT_TRUE(waitUntil([&] { return main.isVisible() && !main.isMinimized(); }));

        vc->startScreenShare();
        EXPECT_TRUE(waitUntil([&] { return !main.isVisible() || main.isMinimized(); }));
        EXPECT_EQ(main.isVisible(), managed);

        vc->stopScreenShare();
        EXPECT_TRUE(waitUntil([&] { return main.isVisible() && !main.isMinimized(); }));
    }
}

TEST_F(ClassroomShareRecordTest, SChannelAsksOneTokenAndDrivesTheHelper)
{
    useChannel(QStringLiteral("S"));
    LiveRoomVC *vc = enter();
    ASSERT_NE(vc, nullptr);
    // A helper that runs: one that never comes up ends the share.
    auto helper = runHelper(LiveRoomScreenShare::busName());
    ASSERT_TRUE(helper);
    const int before = requestsTo("/live/agora/createRtcTokenAndUserInfo");
    ASSERT_TRUE(shareStarted(vc));
    EXPECT_EQ(requestsTo("/live/agora/createRtcTokenAndUserInfo"), before + 1);
    const Post start = posts[postNames().indexOf("Start")];
    EXPECT_FALSE(start.info.value("token").toString().isEmpty());
    EXPECT_EQ(start.info.value("uid").toULongLong(), Global::shared().shareScreenUid);
    EXPECT_EQ(start.info.value("channelId").toString(), Global::shared().agoraRoomId);
    EXPECT_EQ(start.info.value("windowId").toUInt(),
        LiveRoomVC::shareDisplayId(vc->screenShareWC->window()->geometry()));
    vc->updateScreenShareArea(vc->screenShareWC->window()->geometry().translated(5, 5));
    EXPECT_EQ(postNames().last(), QStringLiteral("Change"));
    vc->stopScreenShare();
    EXPECT_EQ(postNames().last(), QStringLiteral("Stop"));

    // The next share keeps the token.
    posts.clear();
    ASSERT_TRUE(shareStarted(vc));
    EXPECT_EQ(requestsTo("/live/agora/createRtcTokenAndUserInfo"), before + 1);
    // Closing the share window's panel ends the share.
    vc->screenShareWC->closeShare();
    EXPECT_FALSE(vc->screenShareWC);
    EXPECT_EQ(postNames().last(), QStringLiteral("Stop"));
}

TEST_F(ClassroomShareRecordTest, PromptsRouteTheAnswersAndTheStartRecordsOrAsks)
{
    LiveRoomVC *vc = enter();
    ASSERT_NE(vc, nullptr);
    startLesson(vc, 90, 3690, false);
    ASSERT_TRUE(vc->newRecordmindWC);
    NewRecordRemindVC *prompt = vc->newRecordmindVc;
    EXPECT_TRUE(vc->newRecordmindWC->window()->isVisible());
    EXPECT_TRUE(prompt->recordReadyView()->isVisibleTo(prompt));
    EXPECT_EQ(prompt->recordReadyView()->tipSLabel()->text(),
        QStringLiteral("未到上课时间，是否开启录课？"));
    QTest::mouseClick(prompt->recordReadyView()->cancelBtn(), Qt::LeftButton);
    EXPECT_FALSE(vc->newRecordmindWC->window()->isVisible());
    EXPECT_FALSE(vc->isRecording());

    // The countdown reaches the start: asked again, now in the lesson.
    elapsedMs = 91000;
    vc->updateTimeTips();
    EXPECT_TRUE(vc->newRecordmindWC->window()->isVisible());
    EXPECT_EQ(prompt->recordReadyView()->tipSLabel()->text(),
        QStringLiteral("当前未录课，是否开启录课？"));
    const int pushBefore = requestsTo(kPushUrl);
    LiveRoomPusher::setPathsForTesting(dir.filePath("none"), dir.filePath("none2"));
    QTest::mouseClick(prompt->recordReadyView()->openRecordBtn(), Qt::LeftButton);
    EXPECT_TRUE(vc->isRecording());
    EXPECT_TRUE(vc->recordTipView()->isVisible());
    EXPECT_EQ(vc->recordTipView()->text(), QStringLiteral("正在获取录课地址.."));
    // The address arrives, but no recorder is installed: back to idle.
    ASSERT_TRUE(waitUntil([&] { return !vc->isRecording(); }));
    EXPECT_EQ(requestsTo(kPushUrl), pushBefore + 1);
    EXPECT_EQ(vc->recordTipView()->text(), QStringLiteral("录屏启动失败，关闭重试"));
    EXPECT_EQ(recordImage(vc), QStringLiteral("unRecord"));
}

// The recording prompt is a window of its own: while the classroom's mask
// says the room is away it is held back, so nothing is pressed that the
// room cannot hear; it comes again with the room.
TEST_F(ClassroomShareRecordTest, TheRecordPromptWaitsBehindTheReconnectionMask)
{
    LiveRoomVC *vc = enter();
    ASSERT_NE(vc, nullptr);
    startLesson(vc, 90, 3690, false);
    ASSERT_TRUE(vc->newRecordmindWC);
    RecordRemindWindow *reminder = vc->newRecordmindWC->window();
    ASSERT_TRUE(reminder->isVisible());
    const quint16 port = server().port();
    server().close();
    ASSERT_TRUE(waitUntil([&] { return masks.contains(QStringLiteral("5 重连中...")); }));
    EXPECT_FALSE(reminder->isVisible());
    ASSERT_EQ(server().listen(QHostAddress::LocalHost, port), port);
    ASSERT_TRUE(entered(2));
    EXPECT_TRUE(waitUntil([&] { return reminder->isVisible(); }));
    EXPECT_EQ(vc->newRecordmindVc->recordReadyView()->tipSLabel()->text(),
        QStringLiteral("未到上课时间，是否开启录课？"));
}

TEST_F(ClassroomShareRecordTest, ATemporaryClassroomRecordsLocallyAndAFailureShowsAsOne)
{
    LiveRoomVC *vc = enter();
    ASSERT_NE(vc, nullptr);
    // This classroom is the teacher's temporary one (before recording is
    // first asked for).
    const QString temporary
        = ServiceData::of(stand.service()).tempClassroom().value("id").toString();
    vc->entity->tableId = temporary;
    Global::shared().isTempClass = true;
    const int before = requestsTo(kPushUrl);

    QTest::mouseClick(vc->recordButton(), Qt::LeftButton);
    ASSERT_TRUE(
        waitUntil([&] { return vc->recordTipView()->text() == QStringLiteral("开始录课"); }));
    const auto asked = stand.http().requestsTo(kPushUrl);
    ASSERT_EQ(asked.size(), before + 1);
    EXPECT_EQ(asked.last().query().queryItemValue("classId"), temporary);
    EXPECT_EQ(recordImage(vc), QStringLiteral("recordNow"));
    EXPECT_TRUE(vc->isRecording());
    // A temporary classroom records on this computer.
    EXPECT_TRUE(LiveRoomPusher::shared().isLocalRecord);
    EXPECT_FALSE(vc->recordRightMenu()->actions()[1]->icon().isNull());
    // The recorder gets the temporary classroom's own address.
    EXPECT_TRUE(QUrl(LiveRoomPusher::shared().rtmpStr).path().endsWith(temporary))
        << LiveRoomPusher::shared().rtmpStr.toStdString();
    vc->answerStopRecordPrompt(true);
    EXPECT_FALSE(vc->isRecording());

    // The service refuses: the button stays idle and the tip says why in
    // dimmed text.
    stand.http().script("GET", kPushUrl, StandInReply::failure(QStringLiteral("课堂不存在")));
    QTest::mouseClick(vc->recordButton(), Qt::LeftButton);
    EXPECT_EQ(vc->recordTipView()->text(), QStringLiteral("正在获取录课地址.."));
    ASSERT_TRUE(waitUntil([&] { return !vc->isRecording(); }));
    EXPECT_EQ(vc->recordTipView()->text(), QStringLiteral("获取录课地址失败，请重试"));
    EXPECT_TRUE(vc->recordTipView()->isVisible());
    EXPECT_EQ(vc->recordTipView()->titleColor().alpha(), int(0.7 * 255));
    EXPECT_EQ(recordImage(vc), QStringLiteral("unRecord"));
    EXPECT_FALSE(vc->delegate->window()->miniaturizeButton()->isHidden());
    Global::shared().isTempClass = false;
    LiveRoomPusher::shared().isLocalRecord = false;
}

// A classroom without a lesson id still asks for a recording address, for
// class "5", as its class report does; a lesson asks for its own.
TEST_F(ClassroomShareRecordTest, TheRecorderAsksForTheLessonsClassOrClassFive)
{
    struct Row
    {
        std::optional<QString> tableId;
        QString asked;
    };
    for (const Row &r : {Row {std::nullopt, QStringLiteral("5")},
             Row {QStringLiteral("lesson-77"), QStringLiteral("lesson-77")}}) {
        LiveRoomVC *vc = enter();
        ASSERT_NE(vc, nullptr) << r.asked.toStdString();
        // Before recording is first asked for.
        vc->entity->tableId = r.tableId;
        const int before = requestsTo(kPushUrl);
        QTest::mouseClick(vc->recordButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] {
            return requestsTo(kPushUrl) == before + 1 && !vc->isRecording();
        })) << r.asked.toStdString();
        EXPECT_EQ(LiveRoomPusher::shared().classId, r.asked);
        EXPECT_EQ(
            stand.http().requestsTo(kPushUrl).last().query().queryItemValue("classId"), r.asked);
        ASSERT_TRUE(leave(vc));
    }
}

TEST_F(ClassroomShareRecordTest, AutomaticRecordingAndTheStopQuestion)
{
    LiveRoomVC *vc = enter();
    ASSERT_NE(vc, nullptr);
    startLesson(vc, -600, 3000, true);
    // A second later the lesson records by itself.
    ASSERT_TRUE(waitUntil([&] { return vc->isRecording(); }));
    ASSERT_TRUE(
        waitUntil([&] { return vc->recordTipView()->text() == QStringLiteral("开始录课"); }));
    EXPECT_EQ(recordImage(vc), QStringLiteral("recordNow"));
    EXPECT_TRUE(vc->delegate->window()->miniaturizeButton()->isHidden());

    // The record button asks first; "取消" keeps recording.
    QTest::mouseClick(vc->recordButton(), Qt::LeftButton);
    NewRecordRemindVC *prompt = vc->newRecordmindVc;
    ASSERT_TRUE(prompt);
    EXPECT_TRUE(prompt->cancelTipView()->isVisibleTo(prompt));
    QTest::mouseClick(prompt->cancelTipView()->cancelBtn(), Qt::LeftButton);
    EXPECT_TRUE(vc->isRecording());
    posts.clear();
    QTest::mouseClick(vc->recordButton(), Qt::LeftButton);
    QTest::mouseClick(prompt->cancelTipView()->sureBtton(), Qt::LeftButton);
    EXPECT_FALSE(vc->isRecording());
    EXPECT_EQ(postNames(), QStringList {"RecordStop"});
    EXPECT_EQ(vc->recordTipView()->text(), QStringLiteral("取消录课"));
    EXPECT_FALSE(vc->delegate->window()->miniaturizeButton()->isHidden());
}

TEST_F(ClassroomShareRecordTest, OnlyTeachersRecordAndTheDesktopFlagFollowsTheShare)
{
    LiveRoomVC *vc = enter();
    ASSERT_NE(vc, nullptr);
    Preferences::shared().setValue(QStringLiteral("3"), PrefKeys::loginUserType);
    QTest::mouseClick(vc->recordButton(), Qt::LeftButton);
    EXPECT_FALSE(vc->isRecording());
    EXPECT_FALSE(vc->newRecordmindWC);
    Preferences::shared().setValue(QStringLiteral("2"), PrefKeys::loginUserType);

    // Recording while sharing records the desktop; a share that starts while
    // recording tells the recorder.
    vc->startScreenShare();
    QTest::mouseClick(vc->recordButton(), Qt::LeftButton);
    EXPECT_TRUE(LiveRoomPusher::shared().isDesk);
    vc->recordingStateChanged(true, std::nullopt);
    posts.clear();
    vc->stopScreenShare();
    EXPECT_FALSE(LiveRoomPusher::shared().isDesk);
    ASSERT_FALSE(posts.isEmpty());
    EXPECT_EQ(posts.last().name, QStringLiteral("RecordChange"));
    EXPECT_EQ(posts.last().info.value("isDesk"), QVariant(false));
    vc->startScreenShare();
    EXPECT_EQ(posts.last().info.value("isDesk"), QVariant(true));
    vc->stopScreenShare();
    // A new recording without a share is not a desktop one.
    vc->recordingStateChanged(false, std::nullopt);
    QTest::mouseClick(vc->recordButton(), Qt::LeftButton);
    EXPECT_FALSE(LiveRoomPusher::shared().isDesk);
}

TEST_F(ClassroomShareRecordTest, TheRecordWayMenuAndTheVersionLabel)
{
    QCoreApplication::setApplicationVersion(QStringLiteral("1.2.3"));
    LiveRoomVC *vc = enter();
    QCoreApplication::setApplicationVersion(QString());
    ASSERT_NE(vc, nullptr);
    EXPECT_EQ(vc->versionLabel()->text(), QStringLiteral("v1.2.3"));
    // A lesson that allows recording shows the button once the class begins.
    EXPECT_TRUE(vc->recordButton()->isVisible());
    EXPECT_EQ(vc->recordButton()->toolTip(), QStringLiteral("录制"));
    QMenu *menu = vc->recordButton()->menuForRightClick();
    ASSERT_EQ(menu, vc->recordRightMenu());
    const QList<QAction *> items = menu->actions();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0]->text(), QStringLiteral("推流直播录制"));
    EXPECT_EQ(items[1]->text(), QStringLiteral("本地录制"));
    // A lesson pushes a live stream unless told otherwise; the menu says so.
    EXPECT_FALSE(LiveRoomPusher::shared().isLocalRecord);
    EXPECT_FALSE(items[0]->icon().isNull());
    EXPECT_TRUE(items[1]->icon().isNull());

    // Not recording: only the check mark and the way change.
    posts.clear();
    items[1]->trigger();
    EXPECT_TRUE(LiveRoomPusher::shared().isLocalRecord);
    EXPECT_FALSE(items[1]->icon().isNull());
    EXPECT_TRUE(items[0]->icon().isNull());
    EXPECT_TRUE(posts.isEmpty());

    // Recording: the recorder quits and starts again the other way.
    QTest::mouseClick(vc->recordButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return recordImage(vc) == QStringLiteral("recordNow"); }));
    posts.clear();
    items[0]->trigger();
    EXPECT_FALSE(LiveRoomPusher::shared().isLocalRecord);
    EXPECT_TRUE(items[1]->icon().isNull());
    ASSERT_FALSE(posts.isEmpty());
    EXPECT_EQ(posts.first().name, QStringLiteral("RecordExit"));
    LiveRoomPusher::shared().isLocalRecord = false;
}

// The record way belongs to the classroom: local recording chosen in one
// lesson is not where the next classroom starts; a temporary classroom
// starts recording locally.
TEST_F(ClassroomShareRecordTest, EachClassroomStartsFromItsOwnRecordWay)
{
    const auto checked = [](LiveRoomVC *vc) {
        QList<bool> marks;
        for (QAction *a : vc->recordRightMenu()->actions())
            marks.append(!a->icon().isNull());
        return marks;
    };
    struct Row
    {
        bool temporary;
        bool local;
    };
    const auto restore = qScopeGuard([] { Global::shared().isTempClass = false; });
    for (const Row &r : {Row {false, false}, Row {true, true}, Row {false, false}}) {
        Global::shared().isTempClass = r.temporary;
        LiveRoomVC *vc = enter();
        ASSERT_NE(vc, nullptr) << r.temporary;
        EXPECT_EQ(vc->livePusher()->isLocalRecord, r.local) << r.temporary;
        EXPECT_EQ(checked(vc), (QList<bool> {!r.local, r.local})) << r.temporary;
        // The other way, chosen here, stays here.
        vc->recordRightMenu()->actions()[r.local ? 0 : 1]->trigger();
        EXPECT_EQ(LiveRoomPusher::shared().isLocalRecord, !r.local);
        EXPECT_EQ(checked(vc), (QList<bool> {r.local, !r.local}));
        // Left outside the planned time: no reminder holds the close.
        ASSERT_TRUE(leave(vc));
    }
}

// On the S channel the share runs in the helper: the window says it is
// being set up until the helper's user is seen in the room, and when the
// helper ends or its user leaves, the share ends on screen as a stop does,
// the teacher is told, and the next share starts as the first did.
TEST_F(ClassroomShareRecordTest, AShareWhoseHelperEndsEndsOnScreenAndIsTold)
{
    useChannel(QStringLiteral("S"));
    LiveRoomVC *vc = enter();
    ASSERT_NE(vc, nullptr);
    FakeRtcEngine *media = fakeS(vc);
    ASSERT_TRUE(media && media->observer());
    const QString shareUser = QString::number(Global::shared().shareScreenUid);
    std::unique_ptr<DistributedNotificationObserver> helper;
    const struct
    {
        const char *name;
        std::function<void()> end;
        QString told;
    } cases[] = {
        {"helper killed", [&] { helper.reset(); },
            QStringLiteral("屏幕共享已中断：共享程序已退出")},
        {"share user left", [&] { media->observer()->engineRemoteUserLeft(shareUser); },
            QStringLiteral("屏幕共享已中断，请重新共享")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        helper = runHelper(LiveRoomScreenShare::busName());
        ASSERT_TRUE(helper);
        posts.clear();
        pressStartShare(vc);
        EXPECT_EQ(shareTitle(vc), QStringLiteral("正在准备共享..."));
        ASSERT_TRUE(waitUntil([&] { return postNames().contains("Start"); }));
        EXPECT_EQ(shareTitle(vc), QStringLiteral("正在准备共享..."));
        media->observer()->engineRemoteUserJoined(shareUser);
        ASSERT_TRUE(waitUntil([&] { return shareTitle(vc) == QStringLiteral("正在共享内容"); }));

        c.end();
        ASSERT_TRUE(waitUntil([&] { return !vc->screenShareWC; }));
        EXPECT_FALSE(LiveRoomVLayoutManager::shared().isSharing);
        EXPECT_TRUE(vc->timeTipL()->isVisibleTo(vc->view()));
        EXPECT_EQ(notice(), c.told);
        EXPECT_EQ(postNames().last(), QStringLiteral("Stop"));
        helper.reset();
        // The last share's user going out later ends nothing more.
        media->observer()->engineRemoteUserLeft(shareUser);
        DJTipHUD::dismiss();
    }
}

// A share that cannot start ends with a word: the token refused, or a
// helper that never comes up. It never claims to share meanwhile.
TEST_F(ClassroomShareRecordTest, AShareThatCannotStartEndsWithAWord)
{
    useChannel(QStringLiteral("S"));
    LiveRoomVC *vc = enter();
    ASSERT_NE(vc, nullptr);
    const QString tokenPath = QStringLiteral("/live/agora/createRtcTokenAndUserInfo");
    const struct
    {
        const char *name;
        std::function<void()> arrange;
        QString told;
    } cases[] = {
        {"token refused",
            [&] { stand.http().script("POST", tokenPath, StandInReply::failure("no")); },
            QStringLiteral("获取桌面分享agoraToken失败，请重新共享")},
        // The helper starts and goes at once: Start would reach nobody.
        {"helper never up", [&] { stand.http().clearScripts(); },
            QStringLiteral("屏幕共享未能开始，请重试")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        vc->currentShareToken.clear();
        pressStartShare(vc);
        EXPECT_EQ(shareTitle(vc), QStringLiteral("正在准备共享..."));
        ASSERT_TRUE(waitUntil([&] { return !vc->screenShareWC; }));
        EXPECT_FALSE(LiveRoomVLayoutManager::shared().isSharing);
        EXPECT_EQ(notice(), c.told);
        DJTipHUD::dismiss();
    }
}

// The recorder ending while it records stops the recording on screen, with
// a word; 录制 then starts it again.
TEST_F(ClassroomShareRecordTest, ARecorderThatEndsWhileRecordingShowsTheRecordingStopped)
{
    LiveRoomVC *vc = enter();
    ASSERT_NE(vc, nullptr);
    auto recorder = runHelper(LiveRoomPusher::busName());
    ASSERT_TRUE(recorder);
    QTest::mouseClick(vc->recordButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return postNames().contains("RecordStart"); }));
    EXPECT_EQ(recordImage(vc), QStringLiteral("recordNow"));

    recorder.reset();
    ASSERT_TRUE(waitUntil([&] { return !vc->isRecording(); }));
    EXPECT_EQ(recordImage(vc), QStringLiteral("unRecord"));
    EXPECT_EQ(vc->recordTipView()->text(), QStringLiteral("录制已停止：录屏程序已退出"));
    EXPECT_FALSE(vc->delegate->window()->miniaturizeButton()->isHidden());

    // 录制 starts a recorder again.
    recorder = runHelper(LiveRoomPusher::busName());
    ASSERT_TRUE(recorder);
    posts.clear();
    const int asked = requestsTo(kPushUrl);
    QTest::mouseClick(vc->recordButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return postNames().contains("RecordStart"); }));
    EXPECT_EQ(requestsTo(kPushUrl), asked + 1);
    EXPECT_TRUE(vc->isRecording());
    EXPECT_EQ(recordImage(vc), QStringLiteral("recordNow"));
}

} // namespace
