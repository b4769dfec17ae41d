// Hands, lianmai, the roster and cups end to end: the stand-in's seated
// students act as their clients would, the server drives the lianmai state
// and echoes operations and rewards, the classroom shows what follows.
#include "app/shell/Global.h"
#include "classroom-service/routes/ServiceData.h"
#include "classroom-service/signalling/SeatedStudents.h"
#include "classroom-service/signalling/SignallingStudent.h"
#include "classroom/LiveRoomBreakTimeView.h"
#include "classroom/LiveRoomUIManager.h"
#include "classroom/model/RoomUIGargetManager.h"
#include "media/CameraIconView.h"
#include "media/ExtraFuncView.h"
#include "media/MedalView.h"
#include "media/model/ClientMemberStatus.h"
#include "panels/HugeHandsUpView.h"
#include "panels/LeftToolView.h"
#include "panels/LianmaiAlarmManager.h"
#include "panels/LianmaiTableAdapter.h"
#include "panels/OperationTips.h"
#include "panels/PanelRowList.h"
#include "panels/RosterAdapter.h"
#include "panels/RosterVC.h"
#include "panels/RosterWindow.h"
#include "panels/StudyHubAlertView.h"
#include "platform/rtc/FakeRtcEngine.h"
#include "platform/rtc/RtcEngineChoice.h"

#include "../panels/FakeClassroomSound.h"
#include "ClassroomFixture.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

class ClassroomPanelsEndToEndTest : public ClassroomFixture
{
protected:
    void SetUp() override
    {
        ClassroomFixture::SetUp();
        RtcEngineChoice::setFactoryForTesting([] { return std::make_unique<FakeRtcEngine>(); });
        // A group lesson, so there are students to seat.
        ASSERT_GE(seatLargestLesson(), 2);
        OperationTips::shared().setTiming(60000, 10);
        sounds = FakeClassroomSound::install();
        LianmaiAlarmManager::shared().reloadSounds();
        LianmaiAlarmManager::shared().reset();
        // The lianmai tool button is a study-hub room's.
        Global::shared().isStudyHubRoom = true;
    }
    void TearDown() override
    {
        ClassroomFixture::TearDown();
        Global::shared().isStudyHubRoom = false;
        RtcEngineChoice::setFactoryForTesting(nullptr);
        // The ring keeps the fakes: real sounds made now would still be
        // loading when the program ends, which Qt's loader leaves behind.
        ClassroomSound::setFactoryForTesting(nullptr);
    }
    std::shared_ptr<QStringList> sounds;

    // The classroom entered, with its first two students in; null otherwise.
    LiveRoomVC *enterWithTwoStudents()
    {
        LiveRoomWC *wc = open();
        if (!wc || !entered())
            return nullptr;
        SeatedStudents &seated = SeatedStudents::of(stand.service());
        const bool in = waitUntil([&] {
            const auto students = seated.students(classId);
            if (students.size() < 2 || !students[0]->hasEntered() || !students[1]->hasEntered())
                return false;
            return record(idOf(0)) && record(idOf(0))->status == 0 && record(idOf(1))
                && record(idOf(1))->status == 0;
        });
        return in ? wc->relateContentVC() : nullptr;
    }

    // The roster's row of a member, or null.
    static RosterTableCellView *rosterRow(RosterVC *roster, const QString &uid)
    {
        for (RosterTableCellView *cell : roster->adapter->cells())
            if (cell->viewModel && cell->viewModel->uid == uid)
                return cell;
        return nullptr;
    }
};

} // namespace

TEST_F(ClassroomPanelsEndToEndTest, HandsLianmaiRosterAndCupsComeBackFromTheRoom)
{
    LiveRoomVC *vc = enterWithTwoStudents();
    ASSERT_TRUE(vc);
    SeatedStudents &seated = SeatedStudents::of(stand.service());
    SignallingStudent *first = seated.students(classId)[0];
    SignallingStudent *second = seated.students(classId)[1];

    // A raised hand blinks and lists the name.
    seated.raiseHand(first, true);
    HugeHandsUpView *hand = vc->handsupView();
    ASSERT_TRUE(waitUntil([&] { return hand->handupMembArr.size() == 1; }));
    EXPECT_TRUE(hand->timer);
    ASSERT_EQ(hand->adapter->cells().size(), 1);
    EXPECT_EQ(hand->adapter->cells()[0]->nameLabel->text(), nameOf(0));
    EXPECT_EQ(record(idOf(0))->memPro.handup(), 1);
    seated.raiseHand(first, false);
    ASSERT_TRUE(waitUntil([&] { return !hand->timer; }));

    // A request rings; accepted, the server connects the student.
    seated.askLianmai(second);
    ASSERT_TRUE(
        waitUntil([&] { return RoomUIGargetManager::shared().lianmaiUIList.contains(idOf(1)); }));
    auto *alert = qobject_cast<StudyHubAlertView *>(
        RoomUIGargetManager::shared().lianmaiUIList.value(idOf(1)));
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->detailTextField->text(), nameOf(1) + QStringLiteral(" 申请和您连麦"));
    EXPECT_TRUE(sounds->contains(QStringLiteral("play lianmaiholdon.wav")));
    alert->sureBtn->click();
    ASSERT_TRUE(
        waitUntil([&] { return tips().contains(nameOf(1) + QStringLiteral("连麦已开始")); }));
    ASSERT_TRUE(waitUntil([&] {
        return vc->leftToolView()->lianmaiB->normalImage == QStringLiteral("lianmaiConnected");
    }));
    EXPECT_TRUE(LianmaiAlarmManager::shared().lianmaiList.isEmpty());
    // Ended from the panel's row.
    vc->toggleMicConnection(record(idOf(1)));
    ASSERT_TRUE(
        waitUntil([&] { return tips().contains(nameOf(1) + QStringLiteral("连麦已结束")); }));
    ASSERT_TRUE(waitUntil([&] {
        return vc->leftToolView()->lianmaiB->normalImage == QStringLiteral("lianmaitool");
    }));
    // An invitation the student accepts.
    vc->toggleMicConnection(record(idOf(1)));
    ASSERT_TRUE(waitUntil([&] {
        return record(idOf(1))->studyHubMsg->props().status()
            == ProtoMsg::MIC_CONNECTION_STATUS_CONNECTED;
    }));

    // The roster: the stage toggle and a cup change the row on the echo.
    vc->handleToolAction(LeftToolType::roster);
    RosterVC *roster = vc->rosterVC();
    ASSERT_TRUE(roster->window()->isVisible());
    EXPECT_EQ(roster->window()->size(), QSize(472, 312));
    const auto rowOf = [&](const QString &uid) { return rosterRow(roster, uid); };
    ASSERT_TRUE(rowOf(idOf(0)));
    EXPECT_EQ(rowOf(idOf(0))->stageButton->imageName(), QStringLiteral("roster_stage"));
    rowOf(idOf(0))->stageButton->click();
    EXPECT_EQ(rowOf(idOf(0))->stageButton->imageName(), QStringLiteral("roster_stage")); // sent
    ASSERT_TRUE(waitUntil([&] {
        return rowOf(idOf(0))->stageButton->imageName() == QStringLiteral("roster_stage_disable");
    }));
    EXPECT_EQ(vc->tileForUid(idOf(0))->parentWidget(), nullptr);
    // The row's cup only counts: a click there gives nothing; the tile's
    // hover bar gives one.
    rowOf(idOf(1))->cupButton->click();
    ASSERT_TRUE(sentSoFar());
    EXPECT_TRUE(
        sent<ProtoMsg::ClassroomRewardControl>(2, ProtoMsg::CLASSROOM_REWARD_CONTROL).isEmpty());
    vc->tileForUid(idOf(1))->extraView()->cupButton->click();
    ASSERT_TRUE(waitUntil([&] { return record(idOf(1))->cupNum == 1u; }));
    EXPECT_EQ(rowOf(idOf(1))->cupButton->rightLabel->text(), QStringLiteral("1"));
    EXPECT_EQ(vc->tileForUid(idOf(1))->rewardNumbers, 1u);
    EXPECT_TRUE(tips().contains(
        QStringLiteral("恭喜") + nameOf(1) + QStringLiteral("得到了一个大大的奖杯")));
    // Closing the classroom closes the roster's window.
    vc->closeWindow(QVariant());
    EXPECT_TRUE(WindowRegistry::shared().windows(WindowKind::Roster).isEmpty()
        || !WindowRegistry::shared().windows(WindowKind::Roster).first()->isVisible());
}

// The roster floats over the room; a card asking the teacher to act (a
// lianmai request, the break reminder) is not left beneath it, and the
// roster comes back on top once the card has gone.
TEST_F(ClassroomPanelsEndToEndTest, CardsAskingToActAreNotBeneathTheRoster)
{
    LiveRoomVC *vc = enterWithTwoStudents();
    ASSERT_TRUE(vc);
    SeatedStudents &seated = SeatedStudents::of(stand.service());
    vc->handleToolAction(LeftToolType::roster);
    QWidget *roster = vc->rosterVC()->window();
    ASSERT_TRUE(roster->isVisible());
    const auto onTop = [&] { return bool(roster->windowFlags() & Qt::WindowStaysOnTopHint); };
    ASSERT_TRUE(onTop());

    seated.askLianmai(seated.students(classId)[1]);
    ASSERT_TRUE(
        waitUntil([&] { return RoomUIGargetManager::shared().lianmaiUIList.contains(idOf(1)); }));
    auto *alert = qobject_cast<StudyHubAlertView *>(
        RoomUIGargetManager::shared().lianmaiUIList.value(idOf(1)));
    ASSERT_TRUE(alert && alert->isVisible());
    EXPECT_FALSE(onTop());
    EXPECT_TRUE(roster->isVisible()); // behind the room, still open
    alert->cancelBtn->click();
    ASSERT_TRUE(waitUntil([&] { return alert->isHidden() || !alert->isVisible(); }));
    EXPECT_TRUE(onTop());
    EXPECT_TRUE(roster->isVisible());

    // The break reminder likewise; the roster closed meanwhile stays closed.
    QWidget *reminder = vc->uiManager()->timeBreakTipView();
    reminder->show();
    EXPECT_FALSE(onTop());
    roster->close();
    reminder->hide();
    EXPECT_FALSE(roster->isVisible());
    // Opened again, it is over the room as before.
    vc->handleToolAction(LeftToolType::roster);
    EXPECT_TRUE(roster->isVisible());
    EXPECT_TRUE(onTop());

    // Opened by the teacher while a card shows, it stays over the card
    // whatever else comes into the room meanwhile.
    roster->close();
    reminder->show();
    vc->handleToolAction(LeftToolType::roster);
    ASSERT_TRUE(roster->isVisible());
    EXPECT_TRUE(onTop());
    auto *other = new QWidget(vc->view());
    other->show();
    EXPECT_TRUE(onTop());
    delete other;
    reminder->hide();
    EXPECT_TRUE(roster->isVisible());
    EXPECT_TRUE(onTop());
}

// The lianmai list the teacher opens shows each student on the stage with
// the state the room gives it, and its button invites or ends; a connection
// ends by itself when the student's answering time is used up.
TEST_F(ClassroomPanelsEndToEndTest, TheLianmaiListShowsEachStudentsStateAndItsButtonsAct)
{
    stand.service().signalling().setLianmaiSeconds(4);
    LiveRoomWC *wc = open();
    ASSERT_TRUE(wc);
    LiveRoomVC *vc = wc->relateContentVC();
    ASSERT_TRUE(entered());
    // Both students on the stage are in, with a lianmai state.
    ASSERT_TRUE(waitUntil([&] {
        for (int i : {0, 1})
            if (!record(idOf(i)) || record(idOf(i))->status != 0 || !record(idOf(i))->studyHubMsg)
                return false;
        return true;
    }));
    vc->openLianmaiPanel();
    StudyHubAlertView *panel = vc->studyAlert;
    ASSERT_TRUE(panel);
    const auto rowOf = [&](const QString &uid) -> LianmaiTableCellView * {
        for (LianmaiTableCellView *cell : panel->adapter->cells())
            if (cell->viewModel && cell->viewModel->uid == uid)
                return cell;
        return nullptr;
    };
    const auto shows = [&](const QString &uid, const QString &state, const QString &button) {
        return waitUntil([&] {
            LianmaiTableCellView *row = rowOf(uid);
            return row && row->stateLabel->text() == state && row->actionButton->text() == button
                && row->actionButton->isVisibleTo(panel);
        });
    };
    ASSERT_EQ(panel->adapter->cells().size(), 2);
    EXPECT_TRUE(shows(idOf(0), QStringLiteral("未连麦"), QStringLiteral("连麦")));
    ASSERT_TRUE(shows(idOf(1), QStringLiteral("未连麦"), QStringLiteral("连麦")));
    // The whole list shows.
    EXPECT_GE(panel->tableView->height(), 2 * LianmaiTableAdapter::kRowHeight);

    // Invited, the student accepts; ended from the list.
    rowOf(idOf(1))->actionButton->click();
    ASSERT_TRUE(shows(idOf(1), QStringLiteral("已连麦"), QStringLiteral("断开")));
    EXPECT_TRUE(tips().contains(nameOf(1) + QStringLiteral("连麦已开始")));
    rowOf(idOf(1))->actionButton->click();
    ASSERT_TRUE(shows(idOf(1), QStringLiteral("未连麦"), QStringLiteral("连麦")));
    EXPECT_TRUE(tips().contains(nameOf(1) + QStringLiteral("连麦已结束")));

    // Invited again: the time left runs out and the connection ends.
    rowOf(idOf(1))->actionButton->click();
    ASSERT_TRUE(shows(idOf(1), QStringLiteral("已连麦"), QStringLiteral("断开")));
    ASSERT_TRUE(shows(idOf(1), QStringLiteral("未连麦"), QStringLiteral("连麦")));
    EXPECT_FALSE(stand.service().signalling().room(classId)->isMicConnected(idOf(1)));
    EXPECT_EQ(record(idOf(1))->studyHubMsg->props().remainingtime(), 0);
}

// A request accepted once the student's time is used up connects nothing:
// the ring stops and the teacher hears why, instead of a ring and no word.
TEST_F(ClassroomPanelsEndToEndTest, AnAcceptedRequestWithNoTimeLeftIsTold)
{
    stand.service().signalling().setLianmaiSeconds(1);
    LiveRoomWC *wc = open();
    ASSERT_TRUE(wc);
    ASSERT_TRUE(entered());
    SeatedStudents &seated = SeatedStudents::of(stand.service());
    ASSERT_TRUE(waitUntil([&] {
        const auto students = seated.students(classId);
        return students.size() >= 2 && students[1]->hasEntered() && record(idOf(1))
            && record(idOf(1))->studyHubMsg;
    }));
    SignallingStudent *second = seated.students(classId)[1];
    const auto accept = [&] {
        auto &alerts = RoomUIGargetManager::shared().lianmaiUIList;
        return waitUntil([&] {
            auto *alert = qobject_cast<StudyHubAlertView *>(alerts.value(idOf(1)));
            if (!alert || !alert->isVisible())
                return false;
            alert->sureBtn->click();
            return true;
        });
    };
    // The first connection uses the time up.
    seated.askLianmai(second);
    ASSERT_TRUE(accept());
    ASSERT_TRUE(
        waitUntil([&] { return tips().contains(nameOf(1) + QStringLiteral("连麦已结束")); }));
    ASSERT_EQ(record(idOf(1))->studyHubMsg->props().remainingtime(), 0);

    seated.askLianmai(second);
    ASSERT_TRUE(accept());
    EXPECT_TRUE(LianmaiAlarmManager::shared().lianmaiList.contains(idOf(1)));
    ASSERT_TRUE(waitUntil([&] {
        return tips().contains(nameOf(1) + QStringLiteral("本节课已无剩余时间，无法连麦"));
    }));
    EXPECT_FALSE(LianmaiAlarmManager::shared().lianmaiList.contains(idOf(1)));
    EXPECT_EQ(record(idOf(1))->studyHubMsg->props().status(),
        ProtoMsg::MIC_CONNECTION_STATUS_DISCONNECTED);
}

// Cups given before the teacher leaves are counted alike on the tiles and in
// the roster after entering again, though the room replays the cups before
// its members; a cup given then counts on from there in both.
TEST_F(ClassroomPanelsEndToEndTest, CupsGivenBeforeEnteringAgainShowInTheRosterAsOnTheTiles)
{
    LiveRoomVC *vc = enter();
    ASSERT_TRUE(vc);
    const QString first = idOf(0);
    const QString second = idOf(1);
    ASSERT_TRUE(waitUntil([&] {
        return vc->tileForUid(first) && vc->tileForUid(second) && record(first) && record(second);
    }));
    const auto giveCup
        = [&](const QString &uid) { vc->tileForUid(uid)->extraView()->cupButton->click(); };
    giveCup(first);
    giveCup(second);
    ASSERT_TRUE(
        waitUntil([&] { return record(first)->cupNum == 1u && record(second)->cupNum == 1u; }));

    vc = enterAgain();
    ASSERT_TRUE(vc);
    ASSERT_TRUE(waitUntil([&] {
        return vc->tileForUid(first) && vc->tileForUid(second) && record(first) && record(second);
    }));
    vc->handleToolAction(LeftToolType::roster);
    RosterVC *roster = vc->rosterVC();
    ASSERT_TRUE(roster->window()->isVisible());
    // What the roster's row and the tile's badge say of a student.
    const auto counts = [&](const QString &uid) {
        RosterTableCellView *row = rosterRow(roster, uid);
        CameraIconView *tile = vc->tileForUid(uid);
        return QStringList {row ? row->cupButton->rightLabel->text() : QStringLiteral("no row"),
            tile ? tile->rewardBadge()->text() : QStringLiteral("no tile")};
    };
    const QStringList one {QStringLiteral("1"), QStringLiteral("1")};
    const QStringList two {QStringLiteral("2"), QStringLiteral("2")};
    EXPECT_EQ(counts(first), one);
    EXPECT_EQ(counts(second), one);

    giveCup(second);
    ASSERT_TRUE(waitUntil([&] { return record(second)->cupNum == 2u; }));
    EXPECT_EQ(counts(second), two);
    EXPECT_EQ(counts(first), one);
}

// Students who enter after the roster was built get their rows, with the
// window open or closed, and leaving shows on the row.
TEST_F(ClassroomPanelsEndToEndTest, TheRosterFollowsArrivalsAndDepartures)
{
    LiveRoomVC *vc = enter();
    ASSERT_TRUE(vc);
    ASSERT_TRUE(waitUntil([&] { return record(idOf(0)) && record(idOf(1)); }));
    vc->handleToolAction(LeftToolType::roster);
    RosterVC *roster = vc->rosterVC();
    ASSERT_TRUE(roster->window()->isVisible());
    const auto rowOf = [&](const QString &uid) { return rosterRow(roster, uid); };
    ASSERT_TRUE(rowOf(idOf(0)));

    // Open: a late student's row, whose buttons act on that student.
    SignallingStudent late(studentLogin(QStringLiteral("late-student")));
    ASSERT_TRUE(connectStudent(late));
    ASSERT_TRUE(waitUntil([&] { return rowOf(QStringLiteral("late-student")); }));
    RosterTableCellView *row = rowOf(QStringLiteral("late-student"));
    EXPECT_EQ(row->nameLabel->text(), QStringLiteral("late-student"));
    EXPECT_EQ(row->stateLabel->text(), QStringLiteral("已进入"));
    server().clearReceived();
    row->actionButton->click();
    ASSERT_TRUE(sentSoFar());
    const auto operations = sent<ProtoMsg::OperationMessage>(2, ProtoMsg::OPERATION);
    ASSERT_EQ(operations.size(), 1);
    ASSERT_EQ(operations[0].effectedid_size(), 1);
    EXPECT_EQ(QString::fromStdString(operations[0].effectedid(0)), QStringLiteral("late-student"));

    // Closed: a departure and an arrival show at the next opening.
    roster->closeBtn->click();
    ASSERT_FALSE(roster->window()->isVisible());
    late.disconnectFromServer();
    SignallingStudent later(studentLogin(QStringLiteral("later-student")));
    ASSERT_TRUE(connectStudent(later));
    ASSERT_TRUE(waitUntil([&] {
        return record(QStringLiteral("later-student"))
            && record(QStringLiteral("late-student"))->status == 99;
    }));
    vc->handleToolAction(LeftToolType::roster);
    ASSERT_TRUE(roster->window()->isVisible());
    ASSERT_TRUE(rowOf(QStringLiteral("later-student")));
    ASSERT_TRUE(rowOf(QStringLiteral("late-student")));
    EXPECT_EQ(rowOf(QStringLiteral("late-student"))->stateLabel->text(), QStringLiteral("未进入"));
    EXPECT_FALSE(rowOf(QStringLiteral("late-student"))->stageButton->isEnabled());
}
