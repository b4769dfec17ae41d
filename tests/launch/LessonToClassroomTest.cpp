// The program's wiring from a lesson row's enter action to the classroom,
// against the in-process stand-in: the room is joined, the header shows the
// lesson, and every way out logs out of the room.
#include "launch/ShellContents.h"
#include "subsystems/SubsystemContents.h"

#include "FakeMediaEngines.h"
#include "SignedInTeacher.h"
#include "TestSupport.h"
#include "api/HttpHandler.h"
#include "api/TempClassroomChannel.h"
#include "api/UpdateGate.h"
#include "app/controls/CloseButton.h"
#include "app/controls/TextLabel.h"
#include "app/notices/DJLayerView.h"
#include "app/notices/DJTipHUD.h"
#include "app/shell/Global.h"
#include "app/shell/ShellFactories.h"
#include "app/shell/WindowRegistry.h"
#include "classroom-service/routes/ServiceData.h"
#include "classroom/LiveRoomVC.h"
#include "classroom/LiveRoomWC.h"
#include "core/Preferences.h"
#include "media/CameraIconView.h"
#include "panels/LiveClassRoomNetWorkView.h"
#include "panels/LiveRoomTitleL.h"
#include "schedule/LessonDayPage.h"
#include "schedule/LessonEntry.h"
#include "schedule/model/ClassroomHandOver.h"
#include "settings/devices/EnterroomSettingView.h"
#include "signalling/MonitorSocket.h"
#include "signalling/ZelRoomSocket.h"
#include "signalling/ZelSocketMsgDispatch.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

class LessonToClassroomTest : public ::testing::Test
{
protected:
    FakeMediaEngines fakeMedia; // the classroom carries no media
    StandInTest stand;
    QString teacherId;
    QJsonObject lessonJson;
    QString classId;

    void SetUp() override
    {
        teacherId = signInStandInTeacher(stand.service()).userId;
        ZelRoomSocket::sharedSocket().setTiming(
            {std::chrono::milliseconds(20), std::chrono::milliseconds(2000)});
        MonitorSocket::sharedSocket().setBatchCheckInterval(50);
        Global &g = Global::shared();
        g.liveWindowCreated = false;
        g.isTempClass = false;
        g.channelKey = QStringLiteral("T");
        // The classroom's device test passes at once.
        LiveRoomVC::setDeviceTestTimingForTesting({0, 11000, true});
        registerShellContents();
        registerSubsystemContents();
        const QJsonArray today = data().lessonsOn(QDate::currentDate());
        ASSERT_FALSE(today.isEmpty());
        lessonJson = today.first().toObject();
        classId = lessonJson.value("id").toString();
        data().channels.insert(classId, QStringLiteral("T"));
    }

    void TearDown() override
    {
        LiveRoomVC::setDeviceTestTimingForTesting({});
        for (QWidget *w : WindowRegistry::shared().windows(WindowKind::LiveRoom))
            w->close();
        // Inside the lesson's planned time the close asks first; leave.
        if (auto *wc = qobject_cast<LiveRoomWC *>(Global::shared().liveRoomWC.data());
            wc && !wc->shouldClose)
            wc->leaveDecision(true);
        EXPECT_TRUE(waitUntil([] { return !WindowRegistry::shared().isClassroomOpen(); }));
        ZelRoomSocket::sharedSocket().disconnect();
        ZelSocketMsgDispatch::getInstance().reset();
        MonitorSocket::sharedSocket().disconnect();
        ZelRoomSocket::sharedSocket().setTiming(ZelRoomSocket::Timing());
        MonitorSocket::sharedSocket().setBatchCheckInterval(MonitorSocket::kBatchCheckIntervalMs);
        LessonEntry::setAskForTesting({});
        ClassroomHandOver::setOpener({});
        ClassroomHandOver::setLeave({});
        DJTipHUD::dismiss();
        DJLayerView::dismiss();
        HttpRequest::setUiHooks({});
        TempClassroomChannel::setReader({});
        UpdateGate::setShared(nullptr);
        ShellFactories::shared().clearForTesting();
        Global::shared().liveWindowCreated = false;
        Global::shared().channelKey = QStringLiteral("T");
    }

    ServiceData &data() { return ServiceData::of(stand.service()); }
    SignallingServer &server() { return stand.service().signalling(); }

    // Presses the lesson's enter button and waits for the room to be joined.
    LiveRoomWC *enter(LessonDayPage &page)
    {
        page.openArrangement(classBtnType::enter,
            ScheduleDetailmodel::fromJson(data().lesson(classId).value()), nullptr, nullptr,
            std::nullopt);
        if (!waitUntil([] { return WindowRegistry::shared().isClassroomOpen(); }))
            return nullptr;
        // The probes keep their own one-second pace: the indicator is the
        // program's.
        return qobject_cast<LiveRoomWC *>(Global::shared().liveRoomWC.data());
    }

    bool joined()
    {
        return waitUntil([&] { return server().enteredMembers(classId).contains(teacherId); });
    }

    int logouts() { return int(server().receivedOf(1, 4).size()); }
};

} // namespace

// As the program runs: entering a lesson shows the device card over the
// teacher's preview, nothing is joined until its enter button is pressed.
TEST_F(LessonToClassroomTest, EnteringALessonShowsTheDeviceCardFirst)
{
    LiveRoomVC::setDeviceTestTimingForTesting({10, 300, false});
    ScheduleContentVC page;
    LiveRoomWC *wc = enter(page);
    ASSERT_NE(wc, nullptr);
    LiveRoomVC *vc = wc->relateContentVC();
    ASSERT_TRUE(waitUntil([&] { return vc->testSettingView()->isVisible(); }));
    EXPECT_TRUE(vc->teacherIcon()->isForTestPreview);
    // Past the test's result the card still waits, and the room is not
    // even being connected to.
    ASSERT_TRUE(outlastTimers(600));
    EXPECT_FALSE(vc->socketExist);
    EXPECT_FALSE(ZelRoomSocket::sharedSocket().isConnecting());
    EXPECT_FALSE(server().enteredMembers(classId).contains(teacherId));
    QTest::mouseClick(vc->testSettingView()->finishBtn(), Qt::LeftButton);
    ASSERT_TRUE(joined());
    EXPECT_FALSE(vc->testSettingView()->isVisible());
    EXPECT_TRUE(vc->settingButton()->isVisible());
}

TEST_F(LessonToClassroomTest, EnteringALessonOpensAndJoinsItsClassroom)
{
    ConsoleCapture console;
    ScheduleContentVC page;
    LiveRoomWC *wc = enter(page);
    ASSERT_NE(wc, nullptr);
    LiveRoomVC *vc = wc->relateContentVC();
    ASSERT_TRUE(joined());
    EXPECT_TRUE(wc->window()->isVisible());
    EXPECT_TRUE(Global::shared().liveWindowCreated);
    EXPECT_EQ(vc->oldEntity->tableId, classId) << "the pressed lesson goes with the classroom";
    EXPECT_TRUE(
        vc->centerTitleL()->text().contains(lessonJson.value("classCourseName").toString()));
    EXPECT_EQ(vc->channelSymbol()->text(), QStringLiteral("T"));
    // The indicator follows a probe a second: three within a few seconds.
    vc->cpu = 41;
    EXPECT_TRUE(waitUntil([&] { return server().receivedOf(2, 101).size() >= 3; }));
    EXPECT_TRUE(vc->networkL()->lineText().contains(QStringLiteral("系统CPU:41%")))
        << vc->networkL()->lineText().toStdString();
    EXPECT_FALSE(console.hasLineStartingWith(QStringLiteral("classroom not available")));

    // Closing a finished lesson whose check is due logs out; the page says so
    // and reads its day again.
    vc->entity->push = false;
    vc->entity->prepared = true;
    vc->timeFromGap = 0;
    vc->timeToGap = 100;
    vc->timeCurrentGap = 200;
    const int dayLoads = int(stand.http().requestsTo("/live/course/arrangement/teacher/*").size());
    wc->window()->closeButton()->click();
    ASSERT_TRUE(waitUntil([&] { return logouts() == 1; }));
    EXPECT_FALSE(Global::shared().liveWindowCreated);
    EXPECT_TRUE(waitUntil([] { return !WindowRegistry::shared().isClassroomOpen(); }));
    EXPECT_TRUE(waitUntil([&] {
        return int(stand.http().requestsTo("/live/course/arrangement/teacher/*").size()) > dayLoads;
    }));
}

// With a classroom open, "不能看到课室窗口" leaves it through its own leave
// (logout sent, window gone); "能看到" brings the same window back.
TEST_F(LessonToClassroomTest, SecondEnterLeavesOrShowsTheOpenClassroom)
{
    int answer = 1001;
    LessonEntry::setAskForTesting([&](QWidget *) { return answer; });
    ScheduleContentVC page;
    LiveRoomWC *wc = enter(page);
    ASSERT_NE(wc, nullptr);
    ASSERT_TRUE(joined());
    const auto lesson = ScheduleDetailmodel::fromJson(data().lesson(classId).value());

    wc->window()->showMinimized();
    page.openArrangement(classBtnType::enter, lesson, nullptr, nullptr, std::nullopt);
    EXPECT_FALSE(wc->window()->isMinimized());
    EXPECT_EQ(WindowRegistry::shared().windows(WindowKind::LiveRoom).size(), 1);
    EXPECT_EQ(logouts(), 0);

    answer = 1000;
    page.openArrangement(classBtnType::enter, lesson, nullptr, nullptr, std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return logouts() == 1; }));
    EXPECT_FALSE(Global::shared().liveWindowCreated);
    EXPECT_TRUE(waitUntil([] { return !WindowRegistry::shared().isClassroomOpen(); }));
    // The socket is shut: nothing more can go out.
    EXPECT_TRUE(waitUntil([] {
        return ZelRoomSocket::sharedSocket().isOutSide()
            && !ZelRoomSocket::sharedSocket().isConnecting();
    }));
    EXPECT_EQ(logouts(), 1);
}
