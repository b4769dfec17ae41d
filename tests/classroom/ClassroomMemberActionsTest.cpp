// Operations, rewards and lianmai in a classroom entered against the
// in-process stand-in: what the handlers do with received messages, and what
// the teacher's actions send.
#include "app/notices/DJTipHUD.h"
#include "classroom-service/signalling/SeatedStudents.h"
#include "classroom/model/RoomUIGargetManager.h"
#include "core/DelayedCall.h"
#include "core/NotificationCenter.h"
#include "core/NotificationNames.h"
#include "media/CameraIconView.h"
#include "media/model/ClientMemberStatus.h"
#include "media/model/LiveRoomVLayoutManager.h"
#include "panels/ConnectedUserView.h"
#include "panels/GifImageView.h"
#include "panels/LayerStack.h"
#include "panels/LeftToolView.h"
#include "panels/LianmaiAlarmManager.h"
#include "panels/LianmaiTableAdapter.h"
#include "panels/LiveRoomMaskTipView.h"
#include "panels/OperationTips.h"
#include "panels/StudyHubAlertView.h"
#include "platform/rtc/FakeRtcEngine.h"
#include "platform/rtc/RtcEngineChoice.h"
#include "signalling/SignallingModules.h"

#include "../panels/FakeClassroomSound.h"
#include "ClassroomFixture.h"
#include "RoomAwayPresses.h"
#include "TestSupport.h"

#include <QChildEvent>
#include <QHostAddress>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace ProtoMsg;

class ClassroomMemberActionsTest : public ClassroomFixture
{
protected:
    void SetUp() override
    {
        ClassroomFixture::SetUp();
        RtcEngineChoice::setFactoryForTesting([] { return std::make_unique<FakeRtcEngine>(); });
        SeatedStudents::of(stand.service()).setEnabled(false);
        OperationTips::shared().setTiming(60000, 10);
        sounds = FakeClassroomSound::install();
        LianmaiAlarmManager::shared().reloadSounds();
        LianmaiAlarmManager::shared().reset();
        GifImageView::setLegDurationForTesting(250);
    }
    void TearDown() override
    {
        ClassroomFixture::TearDown();
        RtcEngineChoice::setFactoryForTesting(nullptr);
        // The ring keeps the fakes: real sounds made now would still be
        // loading when the program ends, which Qt's loader leaves behind.
        ClassroomSound::setFactoryForTesting(nullptr);
        GifImageView::setLegDurationForTesting(0);
    }

    LiveRoomVC *enter()
    {
        vc = ClassroomFixture::enter();
        return vc;
    }
    // A student in the classroom with a tile, on the stage or not.
    void seat(const char *uid, const char *name, int stage, int speakable = 1)
    {
        MemberOnlineStatusResponse m;
        m.set_uid(uid);
        m.set_memname(name);
        m.set_status(0);
        m.mutable_props()->set_role(MEMBER_ROLE_STUDENT);
        m.mutable_props()->set_stagestatus(stage);
        m.mutable_props()->set_speakable(speakable);
        deliver(SignallingModules::kMember, MEMBER_ONLINE_STATUS, m);
    }
    QList<MicConnection> sentMic() { return sent<MicConnection>(2, MIC_CONNECTION_CONTROL); }
    MicConnection report(const char *uid, int status, qint64 remaining = 100)
    {
        MicConnection m;
        m.set_uid(uid);
        m.mutable_props()->set_status(MicConnectionStatus(status));
        m.mutable_props()->set_remainingtime(remaining);
        return m;
    }

    LiveRoomVC *vc = nullptr;
    std::shared_ptr<QStringList> sounds;
};

} // namespace

TEST_F(ClassroomMemberActionsTest, RosterButtonsSendExactOperationsOrRefuseWithANotice)
{
    ASSERT_TRUE(enter());
    seat("s1", "Amy", 1, 1);
    seat("s2", "Bob", 0, 1);
    server().clearReceived();
    vc->handleRosterButton(10, record("s1")); // on stage: off
    vc->handleRosterButton(11, record("s2")); // drawing right: on
    vc->handleRosterButton(12, record("s1")); // speakable 1: 0
    vc->handleRosterButton(12, record("s2")); // off the stage: refused
    vc->handleRosterButton(13, record("s1")); // the cup cell only counts: nothing
    vc->handleRosterButton(14, record("s1")); // nothing
    vc->handleRosterButton(10, nullptr); // no member: put on the stage
    ASSERT_TRUE(sentSoFar());
    EXPECT_TRUE(sent<ClassroomRewardControl>(2, CLASSROOM_REWARD_CONTROL).isEmpty());
    const auto ops = sent<OperationMessage>(2, OPERATION);
    QStringList lines;
    for (const OperationMessage &m : ops)
        lines.append(QString::fromStdString(m.ShortDebugString()));
    const QString own = teacherId;
    EXPECT_EQ(lines,
        QStringList({QStringLiteral(
                         "operatorId: \"%1\" effectedId: \"s1\" props { stageStatus: 0 } type: "
                         "OPERATIONMSG_NORMAL")
                         .arg(own),
            QStringLiteral("operatorId: \"%1\" effectedId: \"s2\" props { actionable: 1 } type: "
                           "OPERATIONMSG_NORMAL")
                .arg(own),
            QStringLiteral("operatorId: \"%1\" effectedId: \"s1\" props { speakable: 0 } type: "
                           "OPERATIONMSG_NORMAL")
                .arg(own),
            QStringLiteral("operatorId: \"%1\" effectedId: \"\" props { stageStatus: 1 } type: "
                           "OPERATIONMSG_NORMAL")
                .arg(own)}));
    EXPECT_TRUE(tips().contains(QStringLiteral("如需更换麦克风状态，请先将学生上台")));
    // Nothing changed before the echo; then the rows and tiles follow it.
    ASSERT_TRUE(waitUntil([&] { return record("s1")->memPro.stagestatus() == 0; }));

    // Seven on the stage: an eighth is refused, taking one off still goes.
    for (int i = 0; i < 7; ++i)
        seat(QStringLiteral("f%1").arg(i).toLatin1().constData(), "F", 1);
    server().clearReceived();
    vc->handleRosterButton(10, record("s2"));
    vc->handleRosterButton(10, record(QStringLiteral("f0")));
    ASSERT_TRUE(sentSoFar());
    const auto limited = sent<OperationMessage>(2, OPERATION);
    ASSERT_EQ(limited.size(), 1);
    EXPECT_EQ(limited[0].effectedid(0), "f0");
    EXPECT_EQ(limited[0].props().stagestatus(), 0);
    EXPECT_TRUE(tips().contains(QStringLiteral("当前台上人数已满")));
}

TEST_F(ClassroomMemberActionsTest, ReceivedOperationsMoveTilesAndTellEverybodyNotices)
{
    ASSERT_TRUE(enter());
    seat("s1", "Amy", 0);
    CameraIconView *amy = vc->tileForUid(QStringLiteral("s1"));
    ASSERT_TRUE(amy);
    EXPECT_EQ(amy->parentWidget(), nullptr);
    OperationMessage up;
    up.set_type(OPERATIONMSG_NORMAL);
    up.add_effectedid("s1");
    up.mutable_props()->set_stagestatus(1);
    deliver(2, OPERATION, up);
    EXPECT_EQ(record("s1")->memPro.stagestatus(), 1);
    EXPECT_EQ(record("s1")->memPro.speakable(), 1); // merged, not replaced
    EXPECT_EQ(amy->parentWidget(), vc->view());
    EXPECT_TRUE(LiveRoomVLayoutManager::shared().cameraDockContainer.contains(amy));

    // Ignored: type 2, and type 1 without ids.
    OperationMessage other = up;
    other.set_type(OPERATIONMSG_OTHERS);
    other.mutable_props()->set_stagestatus(0);
    deliver(2, OPERATION, other);
    OperationMessage noIds;
    noIds.set_type(OPERATIONMSG_NORMAL);
    noIds.mutable_props()->set_stagestatus(0);
    deliver(2, OPERATION, noIds);
    EXPECT_EQ(record("s1")->memPro.stagestatus(), 1);

    // Everybody: notices in the order stage, speaking, drawing right.
    OperationMessage all;
    all.set_type(OPERATIONMSG_ALLSTUDENTS);
    all.mutable_props()->set_stagestatus(0);
    all.mutable_props()->set_speakable(0);
    all.mutable_props()->set_actionable(1);
    const qsizetype before = tips().size();
    deliver(2, OPERATION, all);
    EXPECT_EQ(tips().mid(before),
        QStringList({QStringLiteral("全体学员下台"), QStringLiteral("全体学员被禁言"),
            QStringLiteral("全体学员被授权")}));
    EXPECT_EQ(amy->parentWidget(), nullptr);
    EXPECT_EQ(record("s1")->memPro.speakable(), 0);
    // The teacher's own tile is never touched.
    EXPECT_EQ(vc->teacherIcon()->parentWidget(), vc->view());
}

// Where each flying cup was when it showed: the flight starts at once, so
// its frame read later depends on how busy the machine was.
class CupStarts : public QObject
{
public:
    explicit CupStarts(QWidget *room) { room->installEventFilter(this); }
    QList<QRect> shown;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::ChildAdded)
            static_cast<QChildEvent *>(e)->child()->installEventFilter(this);
        else if (e->type() == QEvent::Show)
            if (auto *cup = qobject_cast<GifImageView *>(o))
                shown.append(cup->geometry());
        return false;
    }
};

TEST_F(ClassroomMemberActionsTest, RewardsCountClampReplayAndFly)
{
    ASSERT_TRUE(enter());
    seat("s1", "Amy", 1);
    CameraIconView *amy = vc->tileForUid(QStringLiteral("s1"));
    ASSERT_TRUE(amy);
    auto &rewards = RoomUIGargetManager::shared().rewardList;
    const auto control = [](int type, const char *grantee, quint32 n) {
        ClassroomRewardControl m;
        m.set_controltype(ClassroomRewardControlType(type));
        m.add_granteeid(grantee);
        m.add_rewards()->set_rewardnumbers(n);
        return m;
    };
    sounds->clear();
    CupStarts starts(vc->view());
    deliver(2, CLASSROOM_REWARD_CONTROL, control(CRCT_GRANT_REWARD_INCREASE, "s1", 1));
    EXPECT_EQ(rewards.value("s1"), 1u);
    EXPECT_EQ(amy->rewardNumbers, 1u);
    EXPECT_EQ(record("s1")->cupNum, 1u);
    EXPECT_TRUE(tips().contains(QStringLiteral("恭喜Amy得到了一个大大的奖杯")));
    EXPECT_TRUE(sounds->contains(QStringLiteral("play trophy.mp3")));
    // The cup rises from below the classroom's bottom edge and is gone at
    // its final rectangle down there again.
    const QRectF room(vc->view()->rect());
    const QRect belowBottom = QRectF(room.width() / 2 - 50, room.height() + 100, 100, 100).toRect();
    QList<GifImageView *> cups = vc->view()->findChildren<GifImageView *>();
    ASSERT_EQ(cups.size(), 1);
    QPointer<GifImageView> cup = cups.first();
    ASSERT_EQ(starts.shown.size(), 1);
    EXPECT_EQ(starts.shown[0], belowBottom);
    QRect finalRect;
    QObject::connect(cup, &GifImageView::finished, [&] { finalRect = cup->geometry(); });
    ASSERT_TRUE(waitUntil([&] { return !cup || !cup->parentWidget(); }));
    EXPECT_EQ(finalRect, belowBottom);

    // Two taken from one, then one from none: never below 0, the tip each time.
    // A lost cup falls out through the bottom edge.
    deliver(2, CLASSROOM_REWARD_CONTROL, control(CRCT_GRANT_REWARD_DECREASE, "s1", 2));
    cups = vc->view()->findChildren<GifImageView *>();
    ASSERT_EQ(cups.size(), 1);
    cup = cups.first();
    const QPointF onAmy = QRectF(amy->geometry()).center();
    ASSERT_EQ(starts.shown.size(), 2);
    EXPECT_EQ(starts.shown[1], QRectF(onAmy.x() - 50, onAmy.y() - 50, 100, 100).toRect());
    finalRect = QRect();
    QObject::connect(cup, &GifImageView::finished, [&] { finalRect = cup->geometry(); });
    ASSERT_TRUE(waitUntil([&] { return !cup || !cup->parentWidget(); }));
    EXPECT_EQ(finalRect, belowBottom);
    EXPECT_EQ(amy->rewardNumbers, 0u);
    EXPECT_EQ(rewards.value("s1"), 0u);
    EXPECT_EQ(record("s1")->cupNum, 0u);
    deliver(2, CLASSROOM_REWARD_CONTROL, control(CRCT_GRANT_REWARD_DECREASE, "s1", 1));
    EXPECT_EQ(amy->rewardNumbers, 0u);
    EXPECT_EQ(tips().count(QStringLiteral("Amy失去了一个奖杯")), 2);
    // Any other type adds.
    deliver(2, CLASSROOM_REWARD_CONTROL, control(CRCT_PLAY_ANIMATION, "s1", 2));
    EXPECT_EQ(rewards.value("s1"), 2u);
    // No tile: nothing at all.
    deliver(2, CLASSROOM_REWARD_CONTROL, control(CRCT_GRANT_REWARD_INCREASE, "ghost", 1));
    EXPECT_FALSE(rewards.contains(QStringLiteral("ghost")));

    // The history sets counts, later entries win, without flights or sounds.
    ASSERT_TRUE(waitUntil([&] { return vc->view()->findChildren<GifImageView *>().isEmpty(); }));
    sounds->clear();
    ClassroomRewardHistoryList history;
    *history.add_rewardlist() = control(CRCT_GRANT_REWARD, "s1", 3);
    *history.add_rewardlist() = control(CRCT_GRANT_REWARD, "s1", 5);
    deliver(3, CLASSROOM_REWARD_HISTORY, history);
    EXPECT_EQ(amy->rewardNumbers, 5u);
    EXPECT_EQ(record("s1")->cupNum, 5u);
    EXPECT_TRUE(sounds->isEmpty());
    EXPECT_TRUE(vc->view()->findChildren<GifImageView *>().isEmpty());
}

TEST_F(ClassroomMemberActionsTest, LianmaiReportsRingAndTheTeachersAnswersSend)
{
    ASSERT_TRUE(enter());
    seat("s1", "Amy", 1);
    MicConnectionList list;
    *list.add_list() = report("s1", MIC_CONNECTION_STATUS_DISCONNECTED);
    *list.add_list() = report("n1", MIC_CONNECTION_STATUS_DISCONNECTED);
    deliver(2, MIC_CONNECTION_LIST, list);
    ASSERT_TRUE(record("n1")); // made from the list, nameless
    EXPECT_FALSE(record("n1")->userName);
    auto &ring = LianmaiAlarmManager::shared();

    // The teacher invites from the panel: request sent, ring, shown requesting.
    server().clearReceived();
    vc->toggleMicConnection(record("s1"));
    EXPECT_EQ(record("s1")->studyHubMsg->props().status(), MIC_CONNECTION_STATUS_REQUESTING);
    EXPECT_TRUE(ring.lianmaiList.contains(QStringLiteral("s1")));
    // ...and withdraws: Cancel then Stop, the end tone.
    sounds->clear();
    vc->toggleMicConnection(record("s1"));
    EXPECT_TRUE(sounds->contains(QStringLiteral("play lianmaiend.wav")));
    ASSERT_TRUE(sentSoFar());
    QList<MicConnection> mics = sentMic();
    ASSERT_EQ(mics.size(), 3);
    EXPECT_EQ(mics[0].type(), MIC_CONNECTION_CTRL_TYPE_REQUEST);
    EXPECT_EQ(mics[1].type(), MIC_CONNECTION_CTRL_TYPE_CANCEL);
    EXPECT_EQ(mics[2].type(), MIC_CONNECTION_CTRL_TYPE_STOP);
    for (const MicConnection &m : mics) {
        EXPECT_EQ(m.uid(), teacherId.toStdString());
        ASSERT_EQ(m.targetid_size(), 1);
        EXPECT_EQ(m.targetid(0), "s1");
        EXPECT_FALSE(m.has_props());
    }

    // The server reports the student connected: notice, ring settled quietly,
    // the tool button on; the same report again says nothing. What the room
    // answered to the withdrawal is handled first.
    ASSERT_TRUE(handledSoFar());
    ring.startRinging(QStringLiteral("s1"));
    sounds->clear();
    deliver(2, MIC_CONNECTION_CONTROL, report("s1", MIC_CONNECTION_STATUS_CONNECTED, 61));
    EXPECT_EQ(tips().count(QStringLiteral("Amy连麦已开始")), 1);
    EXPECT_FALSE(ring.lianmaiList.contains(QStringLiteral("s1")));
    EXPECT_FALSE(sounds->contains(QStringLiteral("play lianmaiend.wav")));
    EXPECT_GT(record("s1")->lianmaiTime, 0);
    deliver(2, MIC_CONNECTION_CONTROL, report("s1", MIC_CONNECTION_STATUS_CONNECTED, 60));
    EXPECT_EQ(tips().count(QStringLiteral("Amy连麦已开始")), 1);
    EXPECT_EQ(record("s1")->studyHubMsg->props().remainingtime(), 60);

    // Time over: every notice shows, remaining 0 stops 1.5 s later.
    server().clearReceived();
    const qsizetype ended = tips().count(QStringLiteral("Amy连麦已结束"));
    record("s1")->studyHubMsg->mutable_props()->set_remainingtime(2);
    NotificationCenter::defaultCenter().post(
        NotificationNames::studyHubQuestionTimeOver, QVariant::fromValue(record("s1")));
    EXPECT_TRUE(
        tips().contains(QStringLiteral("Amy本节课已无剩余时间，系统将在2秒后自动结束连麦")));
    record("s1")->studyHubMsg->mutable_props()->set_remainingtime(0);
    NotificationCenter::defaultCenter().post(
        NotificationNames::studyHubQuestionTimeOver, QVariant::fromValue(record("s1")));
    NotificationCenter::defaultCenter().post(NotificationNames::studyHubQuestionTimeOver, 7);
    // The stop waits for its delay, then goes once.
    EXPECT_EQ(DelayedCall::pendingCount(vc, QStringLiteral("studyHubTimeOverStop")), 1);
    ASSERT_TRUE(waitUntil([&] { return sentMic().size() == 1; }));
    ASSERT_TRUE(sentSoFar());
    ASSERT_EQ(sentMic().size(), 1);
    EXPECT_EQ(sentMic()[0].type(), MIC_CONNECTION_CTRL_TYPE_STOP);

    // The server ends it: the notice and the end tone.
    ASSERT_TRUE(waitUntil([&] { return tips().count(QStringLiteral("Amy连麦已结束")) > ended; }));
    EXPECT_TRUE(sounds->contains(QStringLiteral("play lianmaiend.wav")));
    EXPECT_EQ(record("s1")->studyHubMsg->props().status(), MIC_CONNECTION_STATUS_DISCONNECTED);

    // A student withdraws a request: Stop sent back, end tone.
    server().clearReceived();
    MicConnection cancel;
    cancel.set_uid("s1");
    cancel.set_type(MIC_CONNECTION_CTRL_TYPE_CANCEL);
    sounds->clear();
    deliver(2, MIC_CONNECTION_CONTROL, cancel);
    EXPECT_TRUE(sounds->contains(QStringLiteral("play lianmaiend.wav")));
    ASSERT_TRUE(waitUntil([&] { return sentMic().size() == 1; }));
    EXPECT_EQ(sentMic()[0].type(), MIC_CONNECTION_CTRL_TYPE_STOP);
    EXPECT_EQ(sentMic()[0].targetid(0), "s1");
}

// A request open when the room is lost: the reconnection's mask covers it
// as it covers the windows, so nothing answers a student the room cannot
// reach; once the room is back, the request is on top again.
// Stage, drawing right, microphone, cups and lianmai pressed while the room
// is away are refused with a word: the student's row and tile stay as the
// class has them, and nothing of the presses reaches the class after the
// reconnect.
TEST_F(ClassroomMemberActionsTest, MemberPressesWhileTheRoomIsAwayAreRefusedNotReplayed)
{
    ASSERT_TRUE(enter());
    seat("s1", "Amy", 1, 1);
    const quint16 port = server().port();
    server().close();
    ASSERT_TRUE(waitUntil([&] { return masks.contains(QStringLiteral("5 重连中...")); }));
    expectEachRefusedWhileAway({
        {"roster stage", [&] { vc->handleRosterButton(10, record("s1")); }},
        {"roster drawing right", [&] { vc->handleRosterButton(11, record("s1")); }},
        {"roster microphone", [&] { vc->handleRosterButton(12, record("s1")); }},
        {"tile microphone",
            [&] { vc->handleCameraExtraAction(ExtraViewActionType::muteMic, false, "s1", false); }},
        {"tile stage",
            [&] { vc->handleCameraExtraAction(ExtraViewActionType::stage, false, "s1", false); }},
        {"tile cup",
            [&] { vc->handleCameraExtraAction(ExtraViewActionType::sendCup, true, "s1", false); }},
        {"cup to the first student", [&] { vc->rewardFirstStudent(); }},
    });

    server().clearReceived(); // the entry again counts from here
    ASSERT_EQ(server().listen(QHostAddress::LocalHost, port), port);
    ASSERT_TRUE(entered());
    ASSERT_TRUE(sentSoFar());
    EXPECT_TRUE(sent<OperationMessage>(2, OPERATION).isEmpty());
    EXPECT_TRUE(sent<ClassroomRewardControl>(2, CLASSROOM_REWARD_CONTROL).isEmpty());
    EXPECT_EQ(record("s1")->memPro.stagestatus(), 1);
}

TEST_F(ClassroomMemberActionsTest, TheReconnectionMaskCoversAnOpenRequest)
{
    ASSERT_TRUE(enter());
    seat("s1", "Amy", 1);
    MicConnection request;
    request.set_uid("s1");
    request.set_type(MIC_CONNECTION_CTRL_TYPE_REQUEST);
    deliver(2, MIC_CONNECTION_CONTROL, request);
    QPointer<StudyHubAlertView> alert = qobject_cast<StudyHubAlertView *>(
        RoomUIGargetManager::shared().lianmaiUIList.value(QStringLiteral("s1")));
    ASSERT_TRUE(alert);
    LiveRoomMaskTipView *mask = vc->loadingTipView();
    const QPoint sure = alert->sureBtn->mapTo(vc->view(), alert->sureBtn->rect().center());
    const auto under = [&] { return vc->view()->childAt(sure); };
    ASSERT_EQ(under(), alert->sureBtn);

    const quint16 port = server().port();
    server().close();
    ASSERT_TRUE(waitUntil([&] { return masks.contains(QStringLiteral("5 重连中...")); }));
    EXPECT_FALSE(alert->isHidden());
    ASSERT_TRUE(under());
    EXPECT_TRUE(under() == mask || mask->isAncestorOf(under()))
        << under()->metaObject()->className();
    QTest::mouseClick(under(), Qt::LeftButton);

    server().clearReceived(); // the entry again counts from here
    ASSERT_EQ(server().listen(QHostAddress::LocalHost, port), port);
    ASSERT_TRUE(entered());
    EXPECT_EQ(under(), alert->sureBtn);
    ASSERT_TRUE(sentSoFar());
    EXPECT_TRUE(sentMic().isEmpty()); // the covered click answered nothing
}

TEST_F(ClassroomMemberActionsTest, RequestAlertsAreReusedAndThePanelAndPopUpShowOnTop)
{
    ASSERT_TRUE(enter());
    seat("s1", "Amy", 1);
    seat("s2", "Bob", 1);
    MicConnection request;
    request.set_uid("s1");
    request.set_type(MIC_CONNECTION_CTRL_TYPE_REQUEST);
    deliver(2, MIC_CONNECTION_CONTROL, request);
    auto &alerts = RoomUIGargetManager::shared().lianmaiUIList;
    QPointer<StudyHubAlertView> alert = qobject_cast<StudyHubAlertView *>(alerts.value("s1"));
    ASSERT_TRUE(alert);
    EXPECT_FALSE(alert->isHidden());
    EXPECT_EQ(alert->detailTextField->text(), QStringLiteral("Amy 申请和您连麦"));
    EXPECT_EQ(LayerStack::layer(alert), LayerStack::kDialogLayer);
    EXPECT_TRUE(LianmaiAlarmManager::shared().lianmaiList.contains(QStringLiteral("s1")));
    EXPECT_TRUE(sounds->contains(QStringLiteral("play lianmaiholdon.wav")));
    // Refused: Refuse sent to the student, end tone, closed but kept.
    server().clearReceived();
    alert->cancelBtn->click();
    EXPECT_TRUE(alert->isHidden());
    EXPECT_FALSE(LianmaiAlarmManager::shared().lianmaiList.contains(QStringLiteral("s1")));
    ASSERT_TRUE(waitUntil([&] { return sentMic().size() == 1; }));
    EXPECT_EQ(sentMic()[0].type(), MIC_CONNECTION_CTRL_TYPE_REFUSE);
    EXPECT_EQ(sentMic()[0].targetid(0), "s1");
    // Asked again: the same alert again.
    deliver(2, MIC_CONNECTION_CONTROL, request);
    EXPECT_EQ(alerts.value("s1"), alert.data());
    EXPECT_FALSE(alert->isHidden());
    // Accepted: Accept sent; the ring goes on until the state report.
    server().clearReceived();
    alert->sureBtn->click();
    EXPECT_TRUE(LianmaiAlarmManager::shared().lianmaiList.contains(QStringLiteral("s1")));
    ASSERT_TRUE(waitUntil([&] { return tips().contains(QStringLiteral("Amy连麦已开始")); }));
    EXPECT_EQ(sentMic()[0].type(), MIC_CONNECTION_CTRL_TYPE_ACCEPT);
    EXPECT_FALSE(LianmaiAlarmManager::shared().lianmaiList.contains(QStringLiteral("s1")));
    EXPECT_EQ(record("s1")->studyHubMsg->props().status(), MIC_CONNECTION_STATUS_CONNECTED);

    // The panel from the tool bar: once, on top, the stage's students listed.
    vc->handleToolAction(LeftToolType::lianmai);
    vc->handleToolAction(LeftToolType::lianmai);
    QList<StudyHubAlertView *> dialogs = vc->view()->findChildren<StudyHubAlertView *>();
    ASSERT_EQ(dialogs.size(), 2);
    ASSERT_TRUE(vc->studyAlert);
    EXPECT_FALSE(vc->studyAlert->isHidden());
    EXPECT_EQ(vc->studyAlert->adapter->cells().size(), 2);
    EXPECT_EQ(vc->studyAlert->adapter->cells()[0]->stateLabel->text(), QStringLiteral("已连麦"));

    // The pop-up: only in a one-to-many lesson, 30 per student plus 40.
    MicConnectionList list;
    *list.add_list() = report("s2", MIC_CONNECTION_STATUS_CONNECTED);
    deliver(2, MIC_CONNECTION_LIST, list);
    vc->entity->classType = 0;
    vc->showConnectedUsers();
    EXPECT_TRUE(vc->connectedUserView()->isHidden());
    vc->entity->classType = 1;
    vc->showConnectedUsers();
    ConnectedUserView *popup = vc->connectedUserView();
    EXPECT_FALSE(popup->isHidden());
    EXPECT_EQ(popup->size(), QSize(100, 100));
    // Leaving the button hides it a quarter second later unless the pointer
    // went into it.
    popup->entered = true;
    vc->lianmaiButtonLeft();
    ASSERT_TRUE(waitUntil(
        [&] { return DelayedCall::pendingCount(vc, QStringLiteral("hideConnectView")) == 0; }));
    EXPECT_FALSE(popup->isHidden());
    popup->entered = false;
    vc->lianmaiButtonLeft();
    ASSERT_TRUE(waitUntil([&] { return popup->isHidden(); }));

    // The classroom closes: nothing of its requests rings in the next one.
    LianmaiAlarmManager::shared().startRinging(QStringLiteral("s2"));
    vc->closeWindow(QVariant());
    EXPECT_TRUE(LianmaiAlarmManager::shared().lianmaiList.isEmpty());
    EXPECT_TRUE(RoomUIGargetManager::shared().lianmaiUIList.isEmpty());
}
