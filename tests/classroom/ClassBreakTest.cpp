// The class break, the students' notices: handled messages with a fixed
// clock, and the break asked for and ended against the stand-in.
#include "app/controls/RecordButton.h"
#include "app/controls/TextLabel.h"
#include "app/shell/Global.h"
#include "classroom-service/signalling/ClassroomTimetable.h"
#include "classroom/LiveRoomBreakTimeView.h"
#include "classroom/LiveRoomRestingView.h"
#include "classroom/LiveRoomUIManager.h"
#include "classroom/model/LiveRoomClassRestManager.h"
#include "core/Log.h"
#include "media/LiveRoomRecordingTipView.h"
#include "panels/LiveRoomTopAlertView.h"
#include "panels/OperationTips.h"

#include "ClassroomFixture.h"
#include "TestSupport.h"

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace ProtoMsg;

namespace {

// The fixed present for the break manager, in milliseconds since the epoch. End times in these
// tests are offsets from it, so the seconds left come out the same on each run.
constexpr qint64 kNow = 1'765'000'000'000;

class ClassBreakTest : public ClassroomFixture
{
protected:
    void SetUp() override
    {
        ClassroomFixture::SetUp();
        LiveRoomClassRestManager::shared().reset();
        LiveRoomClassRestManager::shared().setClockForTesting([] { return kNow; });
    }

    void TearDown() override
    {
        // Hands the manager back its real clock, since the fixed one would outlive this test.
        LiveRoomClassRestManager::shared().setClockForTesting({});
        ClassroomFixture::TearDown();
    }

    // Gives a break message straight to the room's handler, without the server, so its effects can
    // be checked as soon as the call returns. Arguments left out stay unset in the message,
    // because the handler treats a missing field differently from one with a value.
    void receive(LiveRoomVC *vc, std::optional<ClassRestControlType> type, qint64 endOffsetMs = 0,
        std::optional<bool> forced = std::nullopt, const char *notice = nullptr)
    {
        ClassRestControl msg;
        if (type)
            msg.set_type(*type);
        // Zero means no end time at all here. A break that ends exactly now can't be made with
        // this helper, and the test that needs one builds its message by hand.
        if (endOffsetMs)
            msg.set_restendtime(kNow + endOffsetMs);
        if (forced)
            msg.set_isforcerest(*forced);
        if (notice)
            msg.set_noticecontent(notice);
        vc->receiveClassRestCtrl(ZelRoomSocket::sharedSocket(), &msg);
    }

    // Lists the break messages the teacher's side sent. Tests that expect none wait for
    // sentSoFar() first, as an empty list read too early would prove nothing.
    QList<ClassRestControl> sentRests() { return sent<ClassRestControl>(2, CLASS_REST); }
};

} // namespace

// Follows a break of 125 seconds through its whole countdown. Each tick writes the seconds left
// and then counts down, so tick 1 shows 02:05, tick 125 shows 01, and tick 126 shows 0 and hides
// the view.
TEST_F(ClassBreakTest, ServersBreakCountsDownFromTheFirstTick)
{
    LiveRoomVC *vc = enter();
    ASSERT_NE(vc, nullptr);
    LiveRoomUIManager *ui = vc->uiManager();
    ASSERT_TRUE(ui->isSetUp());
    EXPECT_TRUE(ui->timeBreakBtnBg()->isVisible());
    EXPECT_EQ(ui->timeBreakButton()->text(), QStringLiteral("休息一下"));
    LiveRoomRestingView *resting = ui->restingView();
    EXPECT_FALSE(resting->isVisible());

    // The card is opened first so that the arriving break has something to close.
    ui->timeBreakButton()->click();
    EXPECT_TRUE(ui->timeBreakTipView()->isVisible());
    receive(vc, NOW_REST, 125'000);
    EXPECT_TRUE(LiveRoomClassRestManager::shared().isRestNow);
    EXPECT_FALSE(ui->timeBreakTipView()->isVisible());
    ASSERT_TRUE(resting->isVisible());
    EXPECT_TRUE(resting->timer().isActive());
    EXPECT_EQ(resting->remainTimeLabel()->text(), QString()); // written by the first tick
    EXPECT_FALSE(resting->endRestButton()->isHidden());

    // Ticks are called by hand, so the test does not have to wait two minutes for the timer.
    resting->startCount();
    EXPECT_EQ(resting->remainTimeLabel()->text(), QStringLiteral("02:05"));
    for (int tick = 2; tick <= 125; ++tick)
        resting->startCount();
    EXPECT_EQ(resting->remainTimeLabel()->text(), QStringLiteral("01"));
    EXPECT_TRUE(resting->isVisible());
    resting->startCount(); // the 126th
    EXPECT_EQ(resting->remainTimeLabel()->text(), QStringLiteral("0"));
    EXPECT_FALSE(resting->isVisible());
    EXPECT_FALSE(resting->timer().isActive());
    EXPECT_TRUE(LiveRoomClassRestManager::shared().isRestNow); // only the server ends it

    // During a break the button opens nothing.
    ui->timeBreakButton()->click();
    EXPECT_FALSE(ui->timeBreakTipView()->isVisible());
}

// The header's record button lies left of the settings button, clear of the
// break button in the window's corner, and nothing covers it; its tip opens
// under the header, on the window.
TEST_F(ClassBreakTest, RecordButtonStaysClearOfTheBreakButton)
{
    LiveRoomVC *vc = enter();
    ASSERT_NE(vc, nullptr);
    QWidget *root = vc->view();
    // These widgets have different parents, so their rectangles are mapped into the root view
    // before they are compared.
    const auto inRoot = [root](QWidget *w) { return QRect(w->mapTo(root, QPoint()), w->size()); };
    const int W = root->width();
    const QRect breakButton = inRoot(vc->uiManager()->timeBreakBtnBg());
    const QRect record = inRoot(vc->recordButton());
    const QRect setting = inRoot(vc->settingButton());
    // QRect::right() is the last column inside the rectangle, hence the + 1 to get the edge. In a
    // window 1000 wide the settings button ends at 985, and the record button ends 15 pixels
    // before the settings button begins.
    EXPECT_EQ(setting.right() + 1, W - 15);
    EXPECT_EQ(record.right() + 1, setting.left() - 15);
    EXPECT_EQ(record.size(), QSize(24, 15));
    EXPECT_FALSE(record.intersects(breakButton));
    // childAt() gives the innermost visible widget at that point, which may be a child of the
    // record button, so both answers count as uncovered.
    QWidget *onTop = root->childAt(record.center());
    EXPECT_TRUE(onTop == vc->recordButton() || vc->recordButton()->isAncestorOf(onTop));

    vc->recordTipView()->showTip(QStringLiteral("正在获取录课地址.."), false);
    const QRect tip = inRoot(vc->recordTipView());
    EXPECT_EQ(tip.bottom() + 1, 40 + LiveRoomRecordingTipView::kBubbleHeight);
    EXPECT_EQ(tip.right() + 1, W - 5);
    EXPECT_GE(tip.width(), 140);
}

// Looks at the border between a break that still counts down and one already over. With 999
// milliseconds left the end is still ahead, so the view appears, although 999 / 1000 gives 0 whole
// seconds. At or past the end no countdown is shown, yet the break flag is set in each case,
// because only the server's end message clears it.
TEST_F(ClassBreakTest, BreakEndsWithoutCountdownWhenItsEndIsNotAhead)
{
    LiveRoomVC *vc = enter();
    ASSERT_NE(vc, nullptr);
    LiveRoomRestingView *resting = vc->uiManager()->restingView();
    const struct
    {
        const char *what;
        qint64 offset;
        bool counting;
        qint64 number;
    } cases[] = {
        {"under a second", 999, true, 0},
        {"at now", 0, false, 0},
        {"past", -5000, false, 0},
    };
    for (const auto &c : cases) {
        // Each case starts with the countdown stopped, the card open and the flag off, so that a
        // result left over from the case before can't satisfy the checks.
        resting->stop();
        vc->uiManager()->timeBreakTipView()->setVisible(true);
        LiveRoomClassRestManager::shared().isRestNow = false;
        // Built here and not with receive(), which would leave the end time out for the offset 0.
        ClassRestControl msg;
        msg.set_type(NOW_REST);
        msg.set_restendtime(kNow + c.offset);
        vc->receiveClassRestCtrl(ZelRoomSocket::sharedSocket(), &msg);
        EXPECT_TRUE(LiveRoomClassRestManager::shared().isRestNow) << c.what;
        EXPECT_FALSE(vc->uiManager()->timeBreakTipView()->isVisible()) << c.what;
        EXPECT_EQ(resting->isVisible(), c.counting) << c.what;
        if (c.counting) {
            EXPECT_EQ(resting->number, c.number) << c.what;
            // With the number already at 0, a single tick ends the countdown.
            resting->startCount();
            EXPECT_FALSE(resting->isVisible()) << c.what;
        }
    }
}

// A forced reminder sets the forced flag and starts the countdown at once, but it does not mark
// the break as running; a NOW_REST message does that. The teacher's confirm button then has
// nothing to ask the server for, and the test checks that nothing is sent.
TEST_F(ClassBreakTest, ForcedReminderStartsTheCountdownAndConfirmSendsNothing)
{
    LiveRoomVC *vc = enter();
    ASSERT_NE(vc, nullptr);
    LiveRoomUIManager *ui = vc->uiManager();
    // Cards made while the break was not forced keep their unforced face.
    receive(vc, REST_REMIND, 60'000, true);
    LiveRoomBreakTimeView *tip = ui->timeBreakTipView();
    EXPECT_TRUE(LiveRoomClassRestManager::shared().forceToRest);
    EXPECT_FALSE(LiveRoomClassRestManager::shared().isRestNow);
    ASSERT_TRUE(tip->isVisible());
    // The view was built when the room was entered, before the flag was set, so it still shows its
    // cancel button and the unforced text.
    EXPECT_FALSE(tip->isForced());
    EXPECT_FALSE(tip->cancelButton()->isHidden());
    EXPECT_EQ(tip->sureButton()->text(), QStringLiteral("确认"));
    EXPECT_EQ(
        tip->belowCenterTipsLabel()->text(), QStringLiteral("确定后，学生将收到课间休息提醒"));
    EXPECT_EQ(tip->sureBtnCenterXLayout(), 61);
    ASSERT_TRUE(ui->restingView()->isVisible());
    EXPECT_EQ(ui->restingView()->number, 60);
    // Unlike the card, the countdown looks at the forced flag at the moment it is shown, so its
    // end button is already gone.
    EXPECT_TRUE(ui->restingView()->endRestButton()->isHidden()); // read when shown

    // Confirmed beside the running countdown, from the server's card and
    // from the teacher's "休息一下": the break is under way, not refused.
    tip->sureButton()->click();
    EXPECT_FALSE(tip->isVisible());
    // The button still opens the card here, because it is the running-break flag that blocks it
    // and a reminder leaves that flag off.
    ui->timeBreakButton()->click();
    ASSERT_TRUE(tip->isVisible());
    tip->sureButton()->click();
    EXPECT_FALSE(tip->isVisible());
    // Two different tips exist for a confirm under a forced break. This one belongs to a countdown
    // still on screen; the next test gets the other after the countdown has run out.
    EXPECT_TRUE(tips().contains(LiveRoomUIManager::kForcedBreakRunningTip));
    EXPECT_FALSE(tips().contains(LiveRoomUIManager::kForcedBreakTip));
    ASSERT_TRUE(sentSoFar());
    EXPECT_TRUE(sentRests().isEmpty());

    // An unforced reminder without an end shows the card only.
    ui->restingView()->stop();
    receive(vc, REST_REMIND, 60'000, false);
    EXPECT_TRUE(tip->isVisible());
    // The message names an end 60 seconds ahead, but with the forced flag false no countdown
    // starts.
    EXPECT_FALSE(ui->restingView()->isVisible());
    tip->cancelButton()->click();
    EXPECT_FALSE(tip->isVisible());
    ASSERT_TRUE(sentSoFar());
    EXPECT_TRUE(sentRests().isEmpty());
}

// The forced flag stays set after the countdown has run out. The teacher's own request is then
// turned down with a tip and a log line, and no message goes to the server.
TEST_F(ClassBreakTest, AfterTheServersForcedBreakTheTeachersConfirmSaysWhyNothingStarts)
{
    LiveRoomVC *vc = enter();
    ASSERT_NE(vc, nullptr);
    LiveRoomUIManager *ui = vc->uiManager();
    // The server's plain reminder, then its forced one, whose countdown runs out.
    receive(vc, REST_REMIND, 60'000, false);
    ui->timeBreakTipView()->cancelButton()->click();
    receive(vc, REST_REMIND, 60'000, true);
    ui->timeBreakTipView()->sureButton()->click();
    // Setting the number to 0 lets one tick finish the countdown in place of sixty.
    ui->restingView()->number = 0;
    ui->restingView()->startCount();
    ASSERT_FALSE(ui->restingView()->isVisible());

    // The teacher asks for a break.
    ConsoleCapture console;
    // The card still opens, since the reminders never marked a break as running. The refusal comes
    // only with the confirm.
    ui->timeBreakButton()->click();
    ASSERT_TRUE(ui->timeBreakTipView()->isVisible());
    ui->timeBreakTipView()->sureButton()->click();
    EXPECT_TRUE(tips().contains(LiveRoomUIManager::kForcedBreakTip));
    EXPECT_TRUE(console.hasLineStartingWith(QStringLiteral("classRest:")));
    ASSERT_TRUE(sentSoFar());
    EXPECT_TRUE(sentRests().isEmpty());
}

// Cards built as forced take their forced face in the constructor: no cancel button, another text,
// and the confirm button moved to the centre where the pair used to share the width.
TEST_F(ClassBreakTest, ForcedCardsHideCancelAndCentreConfirm)
{
    LiveRoomClassRestManager::shared().forceToRest = true;
    LiveRoomBreakTimeView tip(QRect(0, 0, 400, 300), true);
    tip.show();
    EXPECT_TRUE(tip.cancelButton()->isHidden());
    EXPECT_EQ(tip.sureButton()->text(), QStringLiteral("知道了"));
    EXPECT_EQ(tip.belowCenterTipsLabel()->text(), QStringLiteral("学生已同步收到该课间休息提醒"));
    EXPECT_EQ(tip.sureButton()->geometry().center().x(), tip.rect().center().x());
    LiveRoomRestingView resting(QRect(0, 0, 300, 300), true);
    EXPECT_TRUE(resting.endRestButton()->isHidden());
}

TEST_F(ClassBreakTest, EndAndNoticesShowTips)
{
    LiveRoomVC *vc = enter();
    ASSERT_NE(vc, nullptr);
    // The break is started first with a long countdown, so the end message below has a view to
    // hide and a timer to stop.
    receive(vc, NOW_REST, 300'000);
    ASSERT_TRUE(vc->uiManager()->restingView()->isVisible());
    ConsoleCapture console;
    receive(vc, REST_END);
    EXPECT_FALSE(LiveRoomClassRestManager::shared().isRestNow);
    LiveRoomRestingView *resting = vc->uiManager()->restingView();
    EXPECT_FALSE(resting->isVisible());
    EXPECT_FALSE(resting->timer().isActive());
    // The end message leaves the same "0" in the label as a countdown that ran out by itself.
    EXPECT_EQ(resting->remainTimeLabel()->text(), QStringLiteral("0"));
    EXPECT_TRUE(tips().contains(QStringLiteral("课间休息结束")));
    EXPECT_TRUE(console.hasLineStartingWith(QStringLiteral("classRestControl:")));

    // A notice without content falls back to a fixed sentence, while the next one shows the text
    // it brings.
    receive(vc, REST_NOTICE);
    EXPECT_TRUE(tips().contains(QStringLiteral("学生正在进入课间休息......")));
    receive(vc, REST_NOTICE, 0, std::nullopt, "三位学生已离开");
    EXPECT_TRUE(tips().contains(QStringLiteral("三位学生已离开")));

    // No type: only the forced flag moves; delay changes nothing.
    receive(vc, std::nullopt, 0, true);
    // The forced flag is taken from the message even when the message has no type.
    EXPECT_TRUE(LiveRoomClassRestManager::shared().forceToRest);
    receive(vc, DELAY_REST, 60'000);
    EXPECT_FALSE(vc->uiManager()->restingView()->isVisible());
    EXPECT_FALSE(vc->uiManager()->timeBreakTipView()->isVisible());
}

TEST_F(ClassBreakTest, TemporaryClassroomShowsTipsOnly)
{
    // Set before entering, because the room decides on entry whether to build its break controls.
    Global::shared().isTempClass = true;
    LiveRoomVC *vc = enter();
    ASSERT_NE(vc, nullptr);
    // The views can still be reached in a temporary classroom, but the manager was not set up, so
    // the messages below must not show any of them.
    EXPECT_FALSE(vc->uiManager()->isSetUp());
    receive(vc, REST_REMIND, 60'000, true);
    receive(vc, NOW_REST, 60'000);
    // The break is still recorded, even though nothing but tips appears on the screen.
    EXPECT_TRUE(LiveRoomClassRestManager::shared().isRestNow);
    EXPECT_FALSE(vc->uiManager()->timeBreakTipView()->isVisible());
    EXPECT_FALSE(vc->uiManager()->restingView()->isVisible());
    EXPECT_FALSE(vc->uiManager()->timeBreakBtnBg()->isVisible());
    receive(vc, REST_END);
    EXPECT_TRUE(tips().contains(QStringLiteral("课间休息结束")));
    // The global outlives this test, so the flag is put back for the ones that follow.
    Global::shared().isTempClass = false;
}

TEST_F(ClassBreakTest, AskedEndedAndForcedThroughTheServer)
{
    // The server works out the end of the break from the real time. Against the fixed clock the
    // seconds left would come out wrong.
    LiveRoomClassRestManager::shared().setClockForTesting({});
    server().setClassBreak(125'000, false);
    LiveRoomVC *vc = enter();
    ASSERT_NE(vc, nullptr);
    LiveRoomUIManager *ui = vc->uiManager();

    ui->timeBreakButton()->click();
    ui->timeBreakTipView()->sureButton()->click();
    ASSERT_TRUE(waitUntil([&] { return ui->restingView()->isVisible(); }));
    // One request went out for the one confirm, and the countdown came from the server's answer,
    // not from the click itself.
    ASSERT_EQ(sentRests().size(), 1);
    EXPECT_EQ(sentRests()[0].type(), NOW_REST);
    EXPECT_FALSE(sentRests()[0].has_restendtime()); // only the type goes out
    EXPECT_TRUE(LiveRoomClassRestManager::shared().isRestNow);
    // Part of the first second is gone by the time the answer is handled, so 125'000 milliseconds
    // may come out as 124. The lower limit allows about two seconds of delay.
    EXPECT_GE(ui->restingView()->number, 123);
    EXPECT_LE(ui->restingView()->number, 125);
    // The label stays empty until the timer's first tick, so this waits for it. A number from 123
    // to 125 then reads 02:03 to 02:05, which the prefix below covers.
    ASSERT_TRUE(waitUntil([&] { return !ui->restingView()->remainTimeLabel()->text().isEmpty(); }));
    EXPECT_TRUE(ui->restingView()->remainTimeLabel()->text().startsWith(QStringLiteral("02:0")));

    ui->restingView()->endRestButton()->click();
    // The flag goes off when the server's end message comes back, so the wait covers the whole way
    // there and back.
    ASSERT_TRUE(waitUntil([&] { return !LiveRoomClassRestManager::shared().isRestNow; }));
    EXPECT_EQ(sentRests().last().type(), REST_END);
    EXPECT_FALSE(ui->restingView()->isVisible());
    EXPECT_TRUE(tips().contains(QStringLiteral("课间休息结束")));

    // A forced break from the server: its countdown has no end button, and
    // leaving the classroom forgets both flags.
    server().setClassBreak(60'000, true);
    ui->timeBreakButton()->click();
    ui->timeBreakTipView()->sureButton()->click();
    ASSERT_TRUE(waitUntil([&] { return ui->restingView()->isVisible(); }));
    EXPECT_TRUE(LiveRoomClassRestManager::shared().forceToRest);
    EXPECT_TRUE(ui->restingView()->endRestButton()->isHidden());
    // Leaves while the forced break is still counting, so both flags have something to forget.
    vc->closeWindow(QVariant());
    EXPECT_FALSE(LiveRoomClassRestManager::shared().forceToRest);
    EXPECT_FALSE(LiveRoomClassRestManager::shared().isRestNow);
}

// A break under way when the teacher leaves is still on when the teacher
// comes back: the countdown shows what is left of that same break, and no
// second break is offered. Asked for and granted, granted as forced, or
// forced by the service's own timetable.
TEST_F(ClassBreakTest, ABreakUnderWayIsShownAgainAfterEnteringAgain)
{
    // The end is set by the service in real time, so the manager has to read the same clock.
    LiveRoomClassRestManager::shared().setClockForTesting({});
    constexpr qint64 kLengthMs = 600'000;
    // Reads the end of the break from the service's own record of the room, or 0 when there is no
    // room or no break. An equal end before and after entering again proves that it is still the
    // same break.
    const auto breakEnd = [&]() -> qint64 {
        const SignallingRoom *room = server().room(classId);
        const auto rest
            = room ? room->classBreak(QDateTime::currentMSecsSinceEpoch()) : std::nullopt;
        return rest ? rest->restendtime() : 0;
    };
    const struct
    {
        const char *what;
        bool forced;
        bool byTimetable; // the service's forced reminder, not the teacher's request
    } cases[] = {
        {"asked for", false, false},
        {"asked for, forced", true, false},
        {"forced by the service", true, true},
    };
    LiveRoomVC *vc = nullptr;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        server().setClassBreak(kLengthMs, c.forced);
        // Declared inside the loop, so a timetable runs for its own case and is destroyed before
        // the next one begins.
        std::unique_ptr<ClassroomTimetable> timetable;
        if (c.byTimetable) {
            timetable = std::make_unique<ClassroomTimetable>(
                server(), ClassroomTimetable::Steps::forcedReminderOnly(kLengthMs));
        }
        // The first case enters the room and the later ones enter again, reusing the classroom the
        // case before left.
        vc = vc ? enterAgain() : enter();
        ASSERT_NE(vc, nullptr);
        LiveRoomUIManager *ui = vc->uiManager();
        // The timetable forces its break without help; in the other cases the teacher has to ask
        // for one.
        if (!c.byTimetable) {
            ui->timeBreakButton()->click();
            ui->timeBreakTipView()->sureButton()->click();
        }
        ASSERT_TRUE(waitUntil([&] { return ui->restingView()->isVisible(); }));
        // Taken down before leaving, to compare with the record after the second entry.
        const qint64 end = breakEnd();
        ASSERT_GT(end, 0);

        vc = enterAgain();
        ASSERT_NE(vc, nullptr);
        // Entering again gives another room object, so the manager and its views are fetched anew
        // and the earlier pointers are not used again.
        ui = vc->uiManager();
        LiveRoomRestingView *resting = ui->restingView();
        ASSERT_TRUE(waitUntil([&] { return resting->isVisible(); }));
        // The same break, counted down from what is left of it.
        EXPECT_EQ(breakEnd(), end);
        // Whole seconds left according to the service. The view may have been set slightly earlier
        // or have ticked since, so a little slack is allowed: with 595 left, 593 to 596 pass.
        const qint64 left = (end - QDateTime::currentMSecsSinceEpoch()) / 1000;
        EXPECT_LE(resting->number, left + 1);
        EXPECT_GE(resting->number, left - 2);
        // Must be below the full 600, which would mean that the countdown had started over.
        EXPECT_LT(resting->number, kLengthMs / 1000);
        EXPECT_TRUE(resting->timer().isActive());
        EXPECT_EQ(resting->endRestButton()->isHidden(), c.forced);
        EXPECT_EQ(LiveRoomClassRestManager::shared().forceToRest, c.forced);
        // A granted break arrives as NOW_REST and sets the flag. The service's forced reminder
        // shows a countdown but leaves the flag off.
        EXPECT_EQ(LiveRoomClassRestManager::shared().isRestNow, !c.byTimetable);
        ASSERT_TRUE(waitUntil([&] { return !resting->remainTimeLabel()->text().isEmpty(); }));
        // "09:5" covers 590 to 599 seconds, so a case has up to ten seconds to get here from the
        // start of its break.
        EXPECT_TRUE(resting->remainTimeLabel()->text().startsWith(QStringLiteral("09:5")))
            << resting->remainTimeLabel()->text().toStdString();

        // "休息一下" starts nothing new: during a granted break it opens
        // nothing; beside the service's forced one its card asks for nothing.
        ui->timeBreakTipView()->hide();
        ui->timeBreakButton()->click();
        // In the timetable case the card opens because the running-break flag is off, and the
        // confirm below must then send nothing.
        EXPECT_EQ(ui->timeBreakTipView()->isVisible(), c.byTimetable);
        if (ui->timeBreakTipView()->isVisible())
            ui->timeBreakTipView()->sureButton()->click();
        ASSERT_TRUE(sentSoFar());
        // Counts what was sent since the second entry; the request that began the break belongs to
        // the visit before.
        EXPECT_TRUE(sentRests().isEmpty());

        // The service ends it; nobody joining later hears of it.
        ClassRestControl endNow;
        endNow.set_type(REST_END);
        const std::string bytes = endNow.SerializeAsString();
        // Posted from the service's side as serialized bytes, so it reaches the room over the
        // connection and not through a direct call. The size is passed along because such bytes
        // may contain zeros.
        server().postToRoom(classId, SignallingModules::kLive, CLASS_REST,
            QByteArray(bytes.data(), qsizetype(bytes.size())));
        ASSERT_TRUE(waitUntil([&] { return !resting->isVisible(); }));
        EXPECT_FALSE(LiveRoomClassRestManager::shared().isRestNow);
        // The room's own record is empty as well, so an ended break is not given to the next one
        // who enters.
        EXPECT_EQ(breakEnd(), 0);
    }
    vc = enterAgain();
    ASSERT_NE(vc, nullptr);
    // Waits until what the server sent on entry has been handled. Without this the hidden
    // countdown might only mean that a message was still on its way.
    ASSERT_TRUE(handledSoFar());
    EXPECT_FALSE(vc->uiManager()->restingView()->isVisible());
    EXPECT_FALSE(LiveRoomClassRestManager::shared().isRestNow);
}

// Feeds lists of student notices to the room and checks the one alert that results. Students who
// switched to the background give a fixed sentence, whatever message came along; a notice of
// unknown type shows its own message, or nothing if that is empty.
TEST_F(ClassBreakTest, StudentNoticeShowsOneAlert)
{
    LiveRoomVC *vc = enter();
    ASSERT_NE(vc, nullptr);
    const QString fixed
        = QStringLiteral("学生退出课堂！<br>退出原因：学生已将Taliro学生切换至后台运行");
    // A value of the notice type this build does not know: field 1 = 7.
    QByteArray unknownType;
    // Each field starts with its number times 8 plus its wire type. 0x08 is field 1 as a plain
    // number, and 0x12 is field 2 with a length, here the three bytes of "abc".
    unknownType.append(char(0x08)).append(char(0x07));
    unknownType.append(char(0x12)).append(char(3)).append("abc");
    MessageNoticeInfo unknownInfo;
    ASSERT_TRUE(unknownInfo.ParseFromArray(unknownType.constData(), int(unknownType.size())));
    // The parser accepts a value outside the enum but keeps it apart as an unknown field, so the
    // notice looks as if it had no type.
    ASSERT_FALSE(unknownInfo.has_type());

    const struct
    {
        const char *what;
        std::vector<MessageNoticeInfo> infos;
        QString shown; // empty: nothing shown
    } cases[] = {
        {"none", {}, {}},
        {"two switched",
            {[] {
                 MessageNoticeInfo i;
                 i.set_type(MESSAGE_NOTICE_TYPE_SWITCH_BACKGROUND);
                 i.set_message("x");
                 return i;
             }(),
                [] {
                    MessageNoticeInfo i;
                    i.set_type(MESSAGE_NOTICE_TYPE_SWITCH_BACKGROUND);
                    return i;
                }()},
            fixed},
        {"unknown type", {unknownInfo}, QStringLiteral("abc")},
        {"unknown type, empty", {[] {
             MessageNoticeInfo i;
             i.ParseFromString(std::string("\x08\x07", 2));
             return i;
         }()},
            {}},
    };
    for (const auto &c : cases) {
        // The alert is hidden and emptied before each case, so text from the case before can't
        // pass for a new result.
        vc->topAlertV()->hide();
        vc->topAlertV()->topTips()->clear();
        MessageNotice notice;
        for (const auto &info : c.infos)
            *notice.add_noticeinfos() = info;
        vc->receiveMessageNoticeControl(ZelRoomSocket::sharedSocket(), &notice);
        if (c.shown.isEmpty()) {
            EXPECT_TRUE(vc->topAlertV()->topTips()->text().isEmpty()) << c.what;
        } else {
            EXPECT_TRUE(vc->topAlertV()->isVisible()) << c.what;
            EXPECT_TRUE(vc->topAlertV()->topTips()->text().contains(c.shown)) << c.what;
            // Two students switching away still give the sentence once, so the reason is counted
            // and not just searched for.
            EXPECT_EQ(vc->topAlertV()->topTips()->text().count(QStringLiteral("退出原因")),
                c.shown == fixed ? 1 : 0)
                << c.what;
        }
    }
}

// The service's forced reminder, answered once, is not asked again when the
// room gives it back after each reconnect; its countdown goes on.
TEST_F(ClassBreakTest, AReminderAnsweredIsNotAskedAgainAfterAReconnect)
{
    LiveRoomClassRestManager::shared().setClockForTesting({});
    // Made before entering, with a break of ten minutes, so the countdown can't run out during the
    // reconnects.
    ClassroomTimetable timetable(server(), ClassroomTimetable::Steps::forcedReminderOnly(600'000));
    LiveRoomVC *vc = enter();
    ASSERT_NE(vc, nullptr);
    LiveRoomUIManager *ui = vc->uiManager();
    LiveRoomBreakTimeView *tip = ui->timeBreakTipView();
    ASSERT_TRUE(waitUntil([&] { return tip->isVisible(); }));
    // The answer given here is what has to survive the reconnects.
    tip->sureButton()->click();
    ASSERT_FALSE(tip->isVisible());
    // Goes through two reconnects, because remembering the answer for the first one alone would
    // not be enough.
    for (int times = 2; times <= 3; ++times) {
        SCOPED_TRACE(times);
        ASSERT_TRUE(reconnect(times));
        EXPECT_FALSE(tip->isVisible());
        EXPECT_TRUE(ui->restingView()->isVisible());
    }
}

// A card that comes up under a click leaves that click to what it was
// meant for; a moment later the card takes its own clicks.
TEST_F(ClassBreakTest, ACardComingUpDoesNotTakeTheClickUnderWay)
{
    // A bare window with a button and a card is enough here. The card covers x 100 to 499 and y 50
    // to 349, and the button's centre at (299, 269) lies well inside it.
    QWidget root;
    root.resize(600, 400);
    QPushButton under(QStringLiteral("下一页"), &root);
    under.setGeometry(250, 250, 100, 40);
    int pressed = 0;
    QObject::connect(&under, &QPushButton::clicked, [&] { ++pressed; });
    // Created after the button and so stacked above it: without special handling the card would
    // receive a click at this place.
    LiveRoomBreakTimeView tip(QRect(100, 50, 400, 300), false, &root);
    // Hidden before the window appears, so that the later show() is the moment the card comes up.
    tip.hide();
    root.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&root));
    const QPoint at = under.geometry().center();
    ASSERT_TRUE(tip.geometry().contains(at));
    tip.show();
    // The click goes to the window, and Qt looks for the widget under the pointer. A click sent
    // straight to the button would reach it whatever lay on top.
    QTest::mouseClick(root.windowHandle(), Qt::LeftButton, {}, at);
    EXPECT_EQ(pressed, 1);
    EXPECT_TRUE(tip.isVisible());
    // While this attribute is set, Qt passes mouse events through the card to what lies below. The
    // card sets it when it comes up and drops it by itself a little later.
    ASSERT_TRUE(waitUntil([&] { return !tip.testAttribute(Qt::WA_TransparentForMouseEvents); }));
    QTest::mouseClick(root.windowHandle(), Qt::LeftButton, {}, at);
    // The count stays at 1, so the second click at the same place went to the card.
    EXPECT_EQ(pressed, 1);
}
