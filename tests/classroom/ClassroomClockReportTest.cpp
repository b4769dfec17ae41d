#include "ClassroomEnginesFixture.h"
#include "TestSupport.h"
#include "app/shell/Global.h"
#include "classroom-service/routes/ServiceData.h"
#include "classroom/Classroom.h"
#include "classroom/ClassroomNeighbours.h"
#include "classroom/LiveRoomVC.h"
#include "classroom/LiveRoomWC.h"
#include "core/Preferences.h"
#include "panels/LiveRoomTitleL.h"
#include "platform/rtc/AgoraRtcEngineKit.h"
#include "platform/rtc/FakeRtcEngine.h"
#include "platform/rtc/RtcEngineChoice.h"
#include "platform/rtc/TRTCCloud.h"

#include <QJsonDocument>
#include <QTimeZone>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// A classroom on fake engines with the controller's own clock and report.
class ClassroomClockReportTest : public ClassroomEnginesFixture
{
protected:
    void SetUp() override
    {
        ClassroomEnginesFixture::SetUp();
        Classroom::installRoomNeighbours();
        // The lambda reads elapsedMs on each call, so adding to that field moves the classroom's
        // time without waiting.
        LiveRoomVC::setLessonClockForTesting([this] { return wall.addMSecs(elapsedMs); });
    }

    void TearDown() override
    {
        ClassroomEnginesFixture::TearDown();
        // The installed clock captures this fixture, so it must not outlive the test. It is
        // cleared only after the base teardown, which leaves it usable until then.
        LiveRoomVC::setLessonClockForTesting({});
        Global::shared().cameraWhiteness = 0;
        Global::shared().cameraSmooth = 0;
    }

    // The last report the stand-in received.
    QJsonObject lastReport()
    {
        const auto requests = stand.http().requestsTo("/monitor/userDevice/save");
        // An empty object reads as reason 0, so callers can poll before anything has arrived.
        if (requests.isEmpty())
            return {};
        return QJsonDocument::fromJson(requests.last().body).object();
    }

    // Gives a lesson time as text, counted from the 10:00 at which the fake clock starts: at(90)
    // is "2026-03-02 10:01:30". The text carries no zone, so the expected tips depend on it being
    // read in the UTC+8 of `wall`.
    static QString at(int secondsFromTen)
    {
        return QDateTime(QDate(2026, 3, 2), QTime(10, 0))
            .addSecs(secondsFromTen)
            .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }

    QDateTime wall = QDateTime(QDate(2026, 3, 2), QTime(10, 0), QTimeZone(8 * 3600));
    qint64 elapsedMs = 0;
};

TEST_F(ClassroomClockReportTest, JoiningReportsTheTChannelsDevicesAndMachine)
{
    Preferences::shared().setValue(QStringLiteral("org-7"), PrefKeys::orgId);
    Global::shared().cameraWhiteness = 5;
    Global::shared().cameraSmooth = 7;
    // The engine is fetched before entering so that its device lists are in place when the join
    // makes its report.
    FakeRtcEngine *fake = dynamic_cast<FakeRtcEngine *>(&TRTCCloud::sharedInstance()->rtcEngine());
    ASSERT_NE(fake, nullptr);
    fake->deviceLists[RtcDeviceKind::microphone] = {{"m1", "A"}, {"m2", "B"}};
    fake->deviceLists[RtcDeviceKind::speaker] = {{"s1", ""}};
    fake->deviceLists[RtcDeviceKind::camera] = {};
    LiveRoomVC *vc = enter();
    ASSERT_NE(vc, nullptr);
    // The join's report (reason 2) reached the service.
    ASSERT_TRUE(waitUntil([&] { return !lastReport().isEmpty(); }));
    const QJsonObject report = lastReport();
    EXPECT_EQ(report.value("reason").toInt(), 2);
    EXPECT_EQ(report.value("userId").toString(), teacherId);
    // The "x" default tells an empty string, which is expected, from a missing or non-string
    // value.
    EXPECT_EQ(report.value("code").toString("x"), QString());
    bool ok = false;
    EXPECT_GT(report.value("createTime").toString().toDouble(&ok), 1.7e9);
    EXPECT_TRUE(ok);
    const QJsonObject changes = report.value("changes").toObject();
    EXPECT_EQ(changes.value("microphoneList").toString(), QStringLiteral("A;B"));
    // One speaker with a blank name and no camera at all both come out as an empty list text.
    EXPECT_EQ(changes.value("speakerList").toString(), QString());
    EXPECT_EQ(changes.value("cameraList").toString(), QString());
    EXPECT_EQ(changes.value("currentSpeaker").toString(), QStringLiteral("内建输出"));
    EXPECT_EQ(changes.value("speakerVolume").toInt(-1), 100);
    EXPECT_EQ(changes.value("cameraWhiteness").toInt(), 5);
    EXPECT_EQ(changes.value("cameraSmooth").toInt(), 7);
    EXPECT_EQ(changes.value("appType").toInt(), 3);
    EXPECT_EQ(changes.value("userType").toInt(), 2);
    EXPECT_EQ(changes.value("orgId").toString(), QStringLiteral("org-7"));
    EXPECT_EQ(changes.value("arrangmentId").toString(), classId);
    EXPECT_EQ(changes.value("liveroomId").toInteger(), qint64(vc->currentParam->roomId));
    EXPECT_TRUE(changes.value("os").toString().startsWith("Linux "));
    EXPECT_LE(changes.value("cpuUsage").toInt(), 100);
    EXPECT_TRUE(changes.value("memoryUsage").isDouble());
    // A missing value would read as 0 by default; the -1 makes it fail instead.
    EXPECT_EQ(changes.value("networkDelay").toInt(-1), 0);
    Preferences::shared().setValue(QVariant(), PrefKeys::orgId);
}

TEST_F(ClassroomClockReportTest, TheSChannelReportsPanelTitlesScaledVolumesAndRoles)
{
    useChannel(QStringLiteral("S"));
    LiveRoomVC *vc = enter();
    ASSERT_NE(vc, nullptr);
    AgoraRtcEngineKit *kit = vc->agoraEngine();
    ASSERT_NE(kit, nullptr);
    auto *fake = dynamic_cast<FakeRtcEngine *>(&kit->rtcEngine());
    ASSERT_NE(fake, nullptr);
    // The lists are set after entering here, so the report has to read the devices when it is
    // built.
    fake->deviceLists[RtcDeviceKind::camera] = {{"c1", "Cam"}, {"c2", ""}, {"c3", "Usb"}};
    struct Case
    {
        QString role;
        int volume; // set on the 0-100 scale
        int userType;
        // Volume 50 is read back as 49 while 0 and 100 come back unchanged: the kit's scale does
        // not convert back exactly in between. With no stored role the user type is 4.
        int speakerVolume;
    } cases[] = {{"3", 100, 3, 100}, {"", 50, 4, 49}, {"2", 0, 2, 0}};
    for (const Case &c : cases) {
        if (c.role.isEmpty())
            Preferences::shared().setValue(QVariant(), PrefKeys::loginUserType);
        else
            Preferences::shared().setValue(c.role, PrefKeys::loginUserType);
        kit->setDeviceVolume(0, c.volume);
        const QVariantMap changes
            = vc->deviceStatusReport(8).value(QStringLiteral("changes")).toMap();
        EXPECT_EQ(changes.value("userType").toInt(), c.userType);
        EXPECT_EQ(changes.value("speakerVolume").toInt(), c.speakerVolume);
        // The settings panel was never opened.
        EXPECT_EQ(changes.value("currentMicrophone").toString(), QString());
        EXPECT_EQ(changes.value("currentCamera").toString(), QString());
        // A nameless camera keeps its place between the separators: "Cam", "" and "Usb" give
        // "Cam;;Usb".
        EXPECT_EQ(changes.value("cameraList").toString(), QStringLiteral("Cam;;Usb"));
    }
    vc->entity->tableId.reset();
    vc->reportDeviceStatus(3);
    // The join may have left an earlier report, so the wait is for reason 3 and not just for any
    // report.
    ASSERT_TRUE(waitUntil([&] { return lastReport().value("reason").toInt() == 3; }));
    EXPECT_EQ(lastReport().value("changes").toObject().value("arrangmentId").toString(),
        QStringLiteral("5"));
}

TEST_F(ClassroomClockReportTest, TheClockStartsWithTheRoomAndFollowsTheWallClock)
{
    LiveRoomVC *vc = enter();
    ASSERT_NE(vc, nullptr);
    // Entering read the lesson's times.
    EXPECT_NE(vc->timeToGap, 0);
    // A lesson that starts 90 s from now and lasts an hour.
    vc->entity->timeFrom = at(90);
    vc->entity->timeTo = at(3690);
    vc->startClassTimeTips();
    ASSERT_NE(vc->clockTimer(), nullptr);
    EXPECT_TRUE(vc->clockTimer()->isActive());
    EXPECT_EQ(vc->clockTimer()->interval(), 1000);
    struct Step
    {
        qint64 ms;
        // The tip runs one second behind the fake clock. At 1 s, 89 s remain but it shows 90; at
        // 122 s the lesson is 32 s old and it shows 31; at 3722 s it is 32 s past the end and
        // again shows 31.
        QString text;
    } steps[] = {
        {1000, "距离开课: 00:01:30"},
        {1000, "距离开课: 00:01:29"},
        {120000, "已开课: 00:00:31"}, // asleep for two minutes
        {3600000, "已超时: 00:00:31"},
    };
    for (const Step &s : steps) {
        elapsedMs += s.ms;
        // Called by hand in place of the timer. After the two-minute jump a single call must give
        // the right text, so the tip has to come from the clock and not from counting ticks.
        vc->updateTimeTips();
        EXPECT_EQ(vc->timeTipL()->text(), s.text);
    }
    EXPECT_GT(vc->timeCurrentGap, vc->timeToGap);
    vc->stopClassTimeTips();
    EXPECT_FALSE(vc->clockTimer()->isActive());
}

TEST_F(ClassroomClockReportTest, FinalStatesShowOnceAndNeverTick)
{
    struct Case
    {
        int from, to;
        // A lesson already over when the clock starts shows "已结束", unlike one that runs past its
        // end while being shown, which counts on as "已超时". The second lesson starts in two days,
        // beyond the one-day limit of the countdown.
        QString text;
    } cases[] = {{-3600, -60, "已结束"}, {2 * 86400, 2 * 86400 + 60, "距离开课超过一天"}};
    LiveRoomVC *vc = enter();
    ASSERT_NE(vc, nullptr);
    // Stops the clock that entering may have started, so an active timer found below can only come
    // from the start call in the loop.
    vc->stopClassTimeTips();
    for (const Case &c : cases) {
        vc->entity->timeFrom = at(c.from);
        vc->entity->timeTo = at(c.to);
        vc->startClassTimeTips();
        EXPECT_EQ(vc->timeTipL()->text(), c.text);
        // A final state may leave the timer uncreated or merely stopped; either passes.
        EXPECT_TRUE(!vc->clockTimer() || !vc->clockTimer()->isActive());
    }
}

} // namespace
