// The countdown timer in an entered classroom against the stand-in: opened
// from the more-tools pop-up, the page's start reaching the seated students,
// drops and closes sent as window controls, the room's moves and closes
// obeyed.
#include "app/notices/DJTipHUD.h"
#include "classroom-service/signalling/SeatedStudents.h"
#include "classroom-service/signalling/SignallingStudent.h"
#include "classroom/LiveRoomBreakTimeView.h"
#include "classroom/LiveRoomRestingView.h"
#include "classroom/LiveRoomUIManager.h"
#include "media/BaseWindowView.h"
#include "media/model/LiveRoomVLayoutManager.h"
#include "panels/LayerStack.h"
#include "panels/MoreToolsView.h"
#include "signalling/SignallingModules.h"
#include "timer/ClassroomCountdownTimer.h"
#include "timer/TimerNetVC.h"
#include "whiteboard/DocumentManager.h"

#include "ClassroomFixture.h"
#include "MouseDrag.h"
#include "PageScript.h"
#include "RoomAwayPresses.h"
#include "TestSupport.h"

#include <QSignalSpy>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <gtest/gtest.h>

using namespace ProtoMsg;

namespace {

class ClassroomTimerTest : public ClassroomFixture
{
protected:
    void SetUp() override
    {
        ClassroomFixture::SetUp();
        CountdownTimer::install();
        // A lesson of today with students to seat.
        for (const QJsonValue &v :
            ServiceData::of(stand.service()).lessonsOn(QDate::currentDate())) {
            if (v.toObject().value("studentIdList").toArray().size() >= 2) {
                lessonJson = v.toObject();
                classId = lessonJson.value("id").toString();
                break;
            }
        }
        SeatedStudents &seated = SeatedStudents::of(stand.service());
        seated.setSteps({2, 1, 0, 0});
        seated.setEnabled(true);
    }
    void TearDown() override
    {
        ClassroomFixture::TearDown();
        SeatedStudents::of(stand.service()).setEnabled(false);
        ClassroomNeighbours::shared().resetForTesting();
        BaseWindowView::handlers().placeTimer = nullptr;
        BaseWindowView::handlers().closeTimer = nullptr;
        DocumentManager::shared().timerWebList.clear();
    }

    LiveRoomVC *enter()
    {
        LiveRoomVC *vc = ClassroomFixture::enter();
        if (!vc || !waitUntil([&] {
                const auto students = SeatedStudents::of(stand.service()).students(classId);
                return students.size() == 2 && students[0]->hasEntered()
                    && students[1]->hasEntered();
            }))
            return nullptr;
        return vc;
    }
    QString timerId() const { return QStringLiteral("cd_timer_") + classId; }
    SignallingStudent *student(int i)
    {
        return SeatedStudents::of(stand.service()).students(classId).value(i);
    }
    QList<WindowControl> windowsOf(SignallingStudent *s)
    {
        return s->messages<WindowControl>(SignallingModules::kWindow, WINDOW_CONTROL);
    }
    QList<WindowControl> sentByTeacher()
    {
        return sent<WindowControl>(SignallingModules::kWindow, WINDOW_CONTROL);
    }
    // Says which half failed: the page's request or the view's load.
    testing::AssertionResult pageLoaded(TimerNetVC *timer, int requests)
    {
        QSignalSpy loaded(timer->wkView(), &QWebEngineView::loadFinished);
        const auto asked = [&] { return stand.http().requestsTo("/tools/timer.html").size(); };
        if (!waitUntil([&] { return asked() >= requests; }))
            return testing::AssertionFailure() << asked() << " page requests, wanted " << requests;
        if (!waitUntil([&] { return !loaded.isEmpty(); }))
            return testing::AssertionFailure()
                << "no load ended after " << asked() << " page requests; the view shows "
                << timer->wkView()->url().toString().toStdString();
        return testing::AssertionSuccess();
    }
    // The teacher opens the timer and starts a count of `minutes` (the
    // page's own when empty); the window once the class has the start.
    TimerNetVC *startCount(LiveRoomVC *vc, const QString &minutes = QString())
    {
        vc->handleMoreTool(MoreToolType::timer);
        TimerNetVC *timer = ClassroomCountdownTimer::timerWindow();
        if (!timer || !pageLoaded(timer, 1))
            return nullptr;
        const int before = int(windowsOf(student(0)).size());
        timer->wkView()->page()->runJavaScript(
            (minutes.isEmpty()
                    ? QString()
                    : QStringLiteral("document.getElementById('minutes').value='%1';").arg(minutes))
            + QStringLiteral("document.getElementById('start').click();"));
        if (!waitUntil([&] { return windowsOf(student(0)).size() > before; }))
            return nullptr;
        return timer;
    }
};

} // namespace

TEST_F(ClassroomTimerTest, StartMoveAndCloseReachTheStudentsAndTheRoomsMovesAreObeyed)
{
    LiveRoomVC *vc = enter();
    ASSERT_TRUE(vc);
    vc->handleMoreTool(MoreToolType::timer);
    TimerNetVC *timer = ClassroomCountdownTimer::timerWindow();
    ASSERT_TRUE(timer);
    TimeNetBaseView *view = timer->view();
    const auto &layout = LiveRoomVLayoutManager::shared();
    ASSERT_TRUE(layout.fullArea);
    const double W = layout.fullArea->width();
    const double k = W / 1280;
    EXPECT_EQ(view->parentWidget(), vc->view());
    EXPECT_EQ(LayerStack::layer(view), 10000);
    EXPECT_EQ(view->wid, timerId());
    EXPECT_EQ(timer->cid, timerId());
    EXPECT_EQ(BaseWindowView::windowList().value(timerId()), view);
    EXPECT_EQ(view->geometry(),
        QRectF(layout.pureBlackBoardOrigin + QPointF(layout.cap, layout.topS + 30),
            QSizeF(320 * k, 240 * k))
            .toRect());
    ASSERT_TRUE(pageLoaded(timer, 1));

    // The page's start: one open control, the page's text unchanged.
    timer->wkView()->page()->runJavaScript(QStringLiteral(
        "document.getElementById('minutes').value='2'; document.getElementById('start').click();"));
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(waitUntil([&] { return !windowsOf(student(i)).isEmpty(); })) << i;
        const WindowControl open = windowsOf(student(i)).first();
        EXPECT_EQ(open.wid(), timerId().toStdString());
        EXPECT_EQ(open.windowstatus(), WINDOW_STATUS_OPEN);
        ASSERT_TRUE(open.has_cdtimer());
        EXPECT_EQ(open.cdtimer().controltype(), CDTIMER_CONTROL_TYPE_OPEN);
        EXPECT_EQ(open.cdtimer().cid(), timerId().toStdString());
        EXPECT_EQ(open.cdtimer().webduration(), "0,2,0,0");
    }
    // The room's echo of the open changes nothing here.
    ASSERT_TRUE(handledSoFar());
    EXPECT_EQ(view->parentWidget(), vc->view());

    // The teacher drops the window: only x and y, percentages of the width.
    const QRect dropped = view->geometry().translated(int(64 * k), int(32 * k));
    view->setGeometry(dropped);
    timer->baseViewMoved((dropped.x() - layout.cap) / W * 100,
        (dropped.y() - layout.topS - 30) / W * 100, QRectF(dropped));
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(waitUntil([&] { return windowsOf(student(i)).size() >= 2; })) << i;
        const WindowControl move = windowsOf(student(i)).at(1);
        EXPECT_EQ(move.wid(), timerId().toStdString());
        EXPECT_FALSE(move.has_windowstatus());
        EXPECT_FALSE(move.has_cdtimer());
        EXPECT_NEAR(move.x(), (dropped.x() - layout.cap) / W * 100, 1e-3);
        EXPECT_NEAR(move.y(), (dropped.y() - layout.topS - 30) / W * 100, 1e-3);
    }

    // A student moves it: the window follows, measured from the board.
    WindowControl move;
    move.set_wid(timerId().toStdString());
    move.set_x(25);
    move.set_y(10);
    student(0)->send(SignallingModules::kWindow, WINDOW_CONTROL, move);
    const QPoint expected(int(layout.cap + 25 * W / 100), int(layout.topS + 30 + 10 * W / 100));
    EXPECT_TRUE(waitUntil([&] { return view->pos() == expected; }));

    // A timer move far to the left keeps 20 points in sight.
    CDTimerControls timerMove;
    timerMove.set_controltype(CDTIMER_CONTROL_TYPE_MOVE);
    timerMove.set_cid(timerId().toStdString());
    timerMove.set_x(-150);
    timerMove.set_y(0);
    student(0)->send(SignallingModules::kTransient, CDTIMER_CONTROL, timerMove);
    EXPECT_TRUE(waitUntil([&] { return view->x() == 20 - view->width(); }));

    // The close button: status 5 alone.
    const int sentBefore = int(sentByTeacher().size());
    timer->headBar()->closeBtn()->click();
    EXPECT_FALSE(timer->isOnScreen());
    ASSERT_TRUE(waitUntil([&] { return windowsOf(student(1)).size() >= 4; }));
    const WindowControl close = windowsOf(student(1)).last();
    EXPECT_EQ(close.wid(), timerId().toStdString());
    EXPECT_EQ(close.windowstatus(), WINDOW_STATUS_CLOSE);
    EXPECT_FALSE(close.has_cdtimer());
    EXPECT_FALSE(close.has_x());
    EXPECT_FALSE(close.has_y());
    EXPECT_EQ(sentByTeacher().size(), sentBefore + 1);

    // Opened again: the same window, back on the board, its page loaded again.
    const auto asked = stand.http().requestsTo("/tools/timer.html").size();
    vc->handleMoreTool(MoreToolType::timer);
    EXPECT_EQ(ClassroomCountdownTimer::timerWindow(), timer);
    EXPECT_EQ(view->parentWidget(), vc->view());
    EXPECT_TRUE(pageLoaded(timer, int(asked) + 1));

    // The room closes it.
    WindowControl roomClose;
    roomClose.set_wid(timerId().toStdString());
    roomClose.set_windowstatus(WINDOW_STATUS_CLOSE);
    student(0)->send(SignallingModules::kWindow, WINDOW_CONTROL, roomClose);
    EXPECT_TRUE(waitUntil([&] { return !timer->isOnScreen(); }));
}

// A start or a drop made while the room is away is refused with a word: the
// page goes back to its unstarted form, the window to where the class has
// it, and nothing of either reaches the class after the reconnect.
TEST_F(ClassroomTimerTest, StartAndMoveWhileTheRoomIsAwayAreRefusedNotReplayed)
{
    LiveRoomVC *vc = enter();
    ASSERT_TRUE(vc);
    vc->handleMoreTool(MoreToolType::timer);
    TimerNetVC *timer = ClassroomCountdownTimer::timerWindow();
    ASSERT_TRUE(timer);
    ASSERT_TRUE(pageLoaded(timer, 1));
    TimeNetBaseView *view = timer->view();
    const QRect placed = view->geometry();
    const quint16 port = server().port();
    server().close();
    ASSERT_TRUE(waitUntil([&] { return masks.contains(QStringLiteral("5 重连中...")); }));
    const QString refused = roomAwayWord();

    DJTipHUD::dismiss();
    timer->wkView()->page()->runJavaScript(QStringLiteral(
        "document.getElementById('minutes').value='2'; document.getElementById('start').click();"));
    ASSERT_TRUE(waitUntil([&] { return DJTipHUD::instance()->label()->text() == refused; }));
    // The page loads again, unstarted.
    EXPECT_TRUE(pageLoaded(timer, 2));

    DJTipHUD::dismiss();
    mouseDrag(view, QPoint(50, 50), QPoint(114, 82));
    EXPECT_EQ(DJTipHUD::instance()->label()->text(), refused);
    EXPECT_EQ(view->geometry(), placed);

    server().clearReceived(); // the entry again counts from here
    ASSERT_EQ(server().listen(QHostAddress::LocalHost, port), port);
    ASSERT_TRUE(entered());
    ASSERT_TRUE(sentSoFar());
    for (const WindowControl &c : sentByTeacher())
        EXPECT_NE(c.wid(), timerId().toStdString());
    EXPECT_TRUE(view->isVisible());
}

TEST_F(ClassroomTimerTest, WithoutALessonIdTheWindowOpensWithoutItsPageAndNothingIsSent)
{
    LiveRoomVC *vc = enter();
    ASSERT_TRUE(vc);
    ASSERT_TRUE(vc->entity);
    vc->entity->tableId.reset();
    vc->handleMoreTool(MoreToolType::timer);
    TimerNetVC *timer = ClassroomCountdownTimer::timerWindow();
    ASSERT_TRUE(timer);
    EXPECT_TRUE(timer->isOnScreen());
    EXPECT_TRUE(timer->view()->wid.isEmpty());
    const int before = int(sentByTeacher().size());
    vc->sendCountdownTimerControl(QStringLiteral("0,5,0,0"), 1, 0, 0);
    vc->sendCountdownTimerControl(QStringLiteral("0,5,0,0"), 2, 10, 10);
    vc->sendCountdownTimerControl(QStringLiteral("0,5,0,0"), 3, 0, 0);
    ASSERT_TRUE(sentSoFar());
    EXPECT_EQ(sentByTeacher().size(), before);
    EXPECT_TRUE(stand.http().requestsTo("/tools/timer.html").isEmpty());
}

TEST_F(ClassroomTimerTest, RoomsTimerControlsWithoutAWindowChangeNothing)
{
    LiveRoomVC *vc = enter();
    ASSERT_TRUE(vc);
    CDTimerControls c;
    c.set_controltype(CDTIMER_CONTROL_TYPE_CLOSE);
    vc->receiveTimer(ZelRoomSocket::sharedSocket(), &c);
    c.set_controltype(CDTIMER_CONTROL_TYPE_MOVE);
    vc->receiveTimer(ZelRoomSocket::sharedSocket(), &c);
    EXPECT_FALSE(ClassroomCountdownTimer::timerWindow());
}

// The timer the class sees comes back at the teacher's next entry, where the
// room last had it; a timer the teacher closed stays closed.
TEST_F(ClassroomTimerTest, TheRoomsTimerComesBackAtReEntryWhereTheClassHasIt)
{
    LiveRoomVC *vc = enter();
    ASSERT_TRUE(vc);
    TimerNetVC *timer = startCount(vc, QStringLiteral("2"));
    ASSERT_TRUE(timer);
    const auto &layout = LiveRoomVLayoutManager::shared();
    const double W = layout.fullArea->width();
    timer->baseViewMoved(20, 5, QRectF(timer->view()->geometry()));
    ASSERT_TRUE(waitUntil([&] { return windowsOf(student(0)).size() >= 2; }));

    vc = enterAgain();
    ASSERT_TRUE(vc);
    ASSERT_TRUE(handledSoFar());
    TimerNetVC *back = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        back = ClassroomCountdownTimer::timerWindow();
        return back && back->isOnScreen();
    }));
    EXPECT_EQ(back->view()->parentWidget(), vc->view());
    EXPECT_EQ(back->view()->wid, timerId());
    const QPoint expected(int(layout.cap + 20 * W / 100), int(layout.topS + 30 + 5 * W / 100));
    EXPECT_TRUE(waitUntil([&] { return back->view()->pos() == expected; }))
        << back->view()->x() << "," << back->view()->y();
    EXPECT_TRUE(pageLoaded(back, 2));

    // Closed by the teacher: the next entry leaves it closed.
    back->headBar()->closeBtn()->click();
    ASSERT_TRUE(waitUntil([&] { return windowsOf(student(0)).size() >= 3; }));
    vc = enterAgain();
    ASSERT_TRUE(vc);
    ASSERT_TRUE(handledSoFar());
    TimerNetVC *again = ClassroomCountdownTimer::timerWindow();
    EXPECT_FALSE(again && again->isOnScreen());
}

// A count still running when the teacher comes back shows what is left of
// it, not the page's 05:00, and goes on counting; a start then asks first.
TEST_F(ClassroomTimerTest, ARunningCountComesBackWithTheTimeLeft)
{
    LiveRoomVC *vc = enter();
    ASSERT_TRUE(vc);
    TimerNetVC *timer = startCount(vc, QStringLiteral("2"));
    ASSERT_TRUE(timer);

    vc = enterAgain();
    ASSERT_TRUE(vc);
    TimerNetVC *back = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        back = ClassroomCountdownTimer::timerWindow();
        return back && back->isOnScreen();
    }));
    const auto clock = [&] {
        return runScript(back->wkView()->page(),
            QStringLiteral("(document.getElementById('clock') || {}).textContent"))
            .toString();
    };
    const auto secondsLeft = [&] {
        const QStringList parts = clock().split(QLatin1Char(':'));
        return parts.size() == 2 ? parts[0].toInt() * 60 + parts[1].toInt() : -1;
    };
    // Started seconds ago: less than the two minutes set, far more than one.
    ASSERT_TRUE(waitUntil([&] { return secondsLeft() > 60 && secondsLeft() < 120; }))
        << clock().toStdString();
    const int first = secondsLeft();
    EXPECT_TRUE(waitUntil([&] { return secondsLeft() > 0 && secondsLeft() < first; }))
        << clock().toStdString();
    back->wkView()->page()->runJavaScript(
        QStringLiteral("document.getElementById('start').click();"));
    EXPECT_TRUE(waitUntil([&] {
        return runScript(
            back->wkView()->page(), QStringLiteral("!document.getElementById('ask').hidden"))
            .toBool();
    }));
}

// The room moved the cameras to another side before the timer opened: at
// the teacher's next entry the timer comes back where it opened, on the
// room's layout, not on the one the entry starts from.
TEST_F(ClassroomTimerTest, AtReEntryTheTimerOpensOnTheRoomsLayout)
{
    LiveRoomVC *vc = enter();
    ASSERT_TRUE(vc);
    auto &layout = LiveRoomVLayoutManager::shared();
    ClassroomSettings right;
    right.set_cameraareatype(CAMERA_AREA_TYPE_RIGHT);
    const std::string bytes = right.SerializeAsString();
    server().postToRoom(classId, SignallingModules::kLive, CLASSROOM_SETTINGS_CHANGED,
        QByteArray(bytes.data(), qsizetype(bytes.size())));
    ASSERT_TRUE(
        waitUntil([&] { return layout.parkPosition == CameraViewDockPosition::camera_right; }));
    TimerNetVC *timer = startCount(vc);
    ASSERT_TRUE(timer);
    const QPoint opened = timer->view()->pos();

    vc = enterAgain();
    ASSERT_TRUE(vc);
    ASSERT_TRUE(handledSoFar());
    TimerNetVC *back = ClassroomCountdownTimer::timerWindow();
    ASSERT_TRUE(back && back->isOnScreen());
    EXPECT_EQ(layout.parkPosition, CameraViewDockPosition::camera_right);
    EXPECT_EQ(back->view()->pos(), opened);
}

// The cameras move to another side while the timer is open: one the class
// never moved stays at the documents area's corner, beside the cameras; one
// the room placed stays where the class has it on the board.
TEST_F(ClassroomTimerTest, TheTimerStaysWhereTheClassHasItWhenTheCamerasMove)
{
    LiveRoomVC *vc = enter();
    ASSERT_TRUE(vc);
    auto &layout = LiveRoomVLayoutManager::shared();
    ASSERT_EQ(layout.parkPosition, CameraViewDockPosition::camera_left);
    vc->handleMoreTool(MoreToolType::timer);
    TimerNetVC *timer = ClassroomCountdownTimer::timerWindow();
    ASSERT_TRUE(timer && timer->isOnScreen());
    const auto cameras = [&](CameraAreaType side) {
        ClassroomSettings settings;
        settings.set_cameraareatype(side);
        deliver(SignallingModules::kLive, CLASSROOM_SETTINGS_CHANGED, settings);
    };
    const auto expectAt = [&](QPointF percent, const char *when) {
        SCOPED_TRACE(when);
        const QPointF board(layout.cap, layout.topS + 30);
        const QPointF at = board + percent * layout.fullArea->width() / 100;
        EXPECT_NEAR(timer->view()->x(), at.x(), 1);
        EXPECT_NEAR(timer->view()->y(), at.y(), 1);
    };
    const auto corner
        = [&] { return layout.pureBlackBoardOrigin / layout.fullArea->width() * 100; };
    expectAt(corner(), "opened");
    cameras(CAMERA_AREA_TYPE_UP);
    expectAt(corner(), "cameras above");
    cameras(CAMERA_AREA_TYPE_RIGHT);
    expectAt(corner(), "cameras right");

    WindowControl move;
    move.set_wid(timerId().toStdString());
    move.set_x(20);
    move.set_y(5);
    deliver(SignallingModules::kWindow, WINDOW_CONTROL, move);
    expectAt(QPointF(20, 5), "placed by the room");
    cameras(CAMERA_AREA_TYPE_LEFT);
    expectAt(QPointF(20, 5), "placed, cameras left");
}

// The break cards ask the teacher to act: an open countdown, kept over the
// room's windows, must not cover them.
TEST_F(ClassroomTimerTest, TheBreakCardsShowOverTheCountdown)
{
    LiveRoomVC *vc = enter();
    ASSERT_TRUE(vc);
    vc->handleMoreTool(MoreToolType::timer);
    TimerNetVC *timer = ClassroomCountdownTimer::timerWindow();
    ASSERT_TRUE(timer && timer->isOnScreen());
    LiveRoomUIManager *ui = vc->uiManager();
    for (QWidget *card : {static_cast<QWidget *>(ui->timeBreakTipView()),
             static_cast<QWidget *>(ui->restingView())}) {
        // Over the timer's own place, as a card may stand anywhere.
        card->move(timer->view()->geometry().center() - card->rect().center());
        card->show();
        card->raise();
        QWidget *onTop = vc->view()->childAt(timer->view()->geometry().center());
        EXPECT_TRUE(onTop == card || card->isAncestorOf(onTop)) << card->metaObject()->className();
        card->hide();
    }
}
