// The test picture and tone on the real engine, as scripts/run has them: with
// the switch they are the devices the card and the in-class settings list and
// choose, and what the teacher's tile shows; without it a machine without a
// camera or microphone is offered "禁用" alone.
#include "classroom/LiveRoomVC.h"
#include "classroom/LiveRoomWC.h"
#include "media/CameraIconView.h"
#include "media/RtcVideoView.h"
#include "platform/rtc/RtcTestDevices.h"
#include "platform/rtc/janus/GstDeviceWatch.h"
#include "platform/rtc/janus/JanusRtcEngine.h"
#include "settings/devices/EnterroomSettingView.h"
#include "settings/devices/LiveSettingView.h"

#include "ClassroomEnginesFixture.h"
#include "TestDevicesSwitch.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

const QString kCamera = QStringLiteral("测试摄像头（测试画面）");
const QString kMicrophone = QStringLiteral("测试麦克风（测试音）");

QStringList titles(SelectItemBtn *dropDown)
{
    QStringList out;
    for (ChooseItemBtn *item : dropDown->itemButtons())
        out.append(item->text());
    return out;
}

class ClassroomStandInDevicesTest : public ClassroomEnginesFixture
{
protected:
    void SetUp() override
    {
        ClassroomEnginesFixture::SetUp();
        // The card stays up: the test behind it runs, nothing is entered.
        LiveRoomVC::setDeviceTestTimingForTesting({10, 3000, false});
        // The engine the program makes, with no media service behind it and
        // no sound leaving the machine.
        RtcEngineChoice::setFactoryForTesting([]() -> std::unique_ptr<RtcEngine> {
            JanusRtcEngine::Config c;
            c.url = QUrl(QStringLiteral("ws://127.0.0.1:1/unused"));
            c.audioSink = QStringLiteral("fakesink sync=false");
            return std::make_unique<JanusRtcEngine>(c);
        });
    }

    void checkStandIns(const QString &channel);

    static bool machineHasDevices()
    {
        const TestDevicesSwitch off(false);
        const GstDeviceWatch watch;
        return !watch.devices(RtcDeviceKind::camera).isEmpty()
            || !watch.devices(RtcDeviceKind::microphone).isEmpty();
    }
};

} // namespace

// With the switch, on the lesson's channel: listed first, ahead of any
// device of the machine, chosen, and what the teacher's tile shows; the
// in-class settings offer and show the same.
void ClassroomStandInDevicesTest::checkStandIns(const QString &channel)
{
    const TestDevicesSwitch on;
    useChannel(channel);
    LiveRoomVC *vc = openToCard();
    ASSERT_NE(vc, nullptr);
    EnterroomSettingView *card = vc->testSettingView();
    EXPECT_EQ(titles(card->cameraItemBtn()).value(0), kCamera);
    EXPECT_EQ(titles(card->cameraItemBtn()).last(), "禁用");
    EXPECT_EQ(titles(card->micItemBtn()).value(0), kMicrophone);
    EXPECT_EQ(card->cameraItemBtn()->text(), kCamera);
    EXPECT_EQ(card->micItemBtn()->text(), kMicrophone);
    EXPECT_EQ(vc->liveSettingV.currentCameraId, RtcTestDevices::cameraId);
    RtcEngine &engine = vc->isTRTC ? TRTCCloud::sharedInstance()->rtcEngine()
                                   : vc->agoraEngine()->rtcEngine();
    EXPECT_EQ(engine.currentDevice(RtcDeviceKind::camera), RtcTestDevices::cameraId);
    // The T kit draws into the tile's content view, the S kit through its canvas.
    CameraIconView *tile = vc->teacherIcon();
    RtcVideoSinkPtr sink = vc->isTRTC ? tile->contentView()->sink()
        : tile->agoraCanvas            ? tile->agoraCanvas->view
                                       : nullptr;
    ASSERT_TRUE(sink);
    EXPECT_TRUE(waitUntil([&] { return sink->frameCount() > 0; }));

    LiveSettingView *panel = vc->liveSettingPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(titles(panel->cameraItemBtn()).value(0), kCamera);
    EXPECT_EQ(titles(panel->micItemBtn()).value(0), kMicrophone);
    EXPECT_EQ(panel->cameraItemBtn()->text(), kCamera);
    EXPECT_EQ(panel->micItemBtn()->text(), kMicrophone);
}

TEST_F(ClassroomStandInDevicesTest, WithTheSwitchTheStandInsAreListedChosenAndShownOnTheTKit)
{
    checkStandIns(QStringLiteral("T"));
}

TEST_F(ClassroomStandInDevicesTest, WithTheSwitchTheStandInsAreListedChosenAndShownOnTheSKit)
{
    checkStandIns(QStringLiteral("S"));
}

TEST_F(ClassroomStandInDevicesTest, WithoutTheSwitchAMachineWithoutDevicesOffersOnlyDisabled)
{
    if (machineHasDevices())
        GTEST_SKIP() << "this machine has a camera or a microphone";
    const TestDevicesSwitch off(false);
    useChannel(QStringLiteral("T"));
    LiveRoomVC *vc = openToCard();
    ASSERT_NE(vc, nullptr);
    EnterroomSettingView *card = vc->testSettingView();
    EXPECT_EQ(titles(card->cameraItemBtn()), QStringList({"禁用"}));
    EXPECT_EQ(titles(card->micItemBtn()), QStringList({"禁用"}));
    EXPECT_EQ(TRTCCloud::sharedInstance()->getDeviceManager()->getCurrentDevice(2), QString());
    LiveSettingView *panel = vc->liveSettingPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(titles(panel->cameraItemBtn()), QStringList({"禁用"}));
    EXPECT_EQ(titles(panel->micItemBtn()), QStringList({"禁用"}));
}
