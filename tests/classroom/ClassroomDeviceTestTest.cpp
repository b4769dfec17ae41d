// The pre-class device test on the fake engine against the in-process
// stand-in: the camera as the board-filling preview behind the card, the
// microphone and network tests, device choices on both kits with their
// report, the class mode's notices, and the enter button joining the room.
#include "app/controls/CloseButton.h"
#include "app/controls/RecordButton.h"
#include "app/controls/SoundWaveView.h"
#include "app/notices/DJTipHUD.h"
#include "app/shell/Global.h"
#include "classroom-service/routes/ServiceData.h"
#include "classroom/ClassroomNeighbours.h"
#include "classroom/LiveRoomVC.h"
#include "classroom/LiveRoomWC.h"
#include "core/Preferences.h"
#include "media/CameraIconView.h"
#include "panels/LiveRoomTopAlertView.h"
#include "platform/rtc/FakeRtcEngine.h"
#include "platform/rtc/RtcEngineChoice.h"
#include "settings/devices/DevicePanelArt.h"
#include "settings/devices/EnterroomSettingView.h"

#include "ClassroomDevicesFixture.h"
#include "TestSupport.h"

#include <QMessageBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class ClassroomDeviceTestTest : public ClassroomDevicesFixture
{
protected:
    void SetUp() override
    {
        ClassroomDevicesFixture::SetUp();
        // Results a few seconds after the start: long enough for the samples a
        // test reports at once to be in, however loaded the machine.
        LiveRoomVC::setDeviceTestTimingForTesting({10, 3000, false});
    }

    void TearDown() override
    {
        ClassroomDevicesFixture::TearDown();
        Preferences::shared().setBool(false, PrefKeys::mirrorMode);
    }

    void checkDeviceChoices(const QString &channel);
};

} // namespace

TEST_F(ClassroomDeviceTestTest, TheTestRunsBehindTheCardAndEnterJoins)
{
    LiveRoomVC *vc = openToCard();
    ASSERT_NE(vc, nullptr);
    // The loading mask ("硬件资源加载中....", shown while the classroom is
    // built) is gone once the card shows.
    EXPECT_EQ(vc->loadingTipView()->myType(), RemindTipsType::normalAlert);
    EXPECT_EQ(masks.value(0), QStringLiteral("hidden"));
    // The camera fills the board as the test preview; nothing joined yet.
    CameraIconView *tile = vc->teacherIcon();
    EXPECT_TRUE(tile->isForTestPreview);
    EXPECT_FALSE(tile->dragable);
    EXPECT_EQ(tile->geometry(), vc->liveRoomBaseV()->geometry());
    EXPECT_FALSE(tile->nameL()->isVisible());
    EXPECT_FALSE(vc->recordButton()->isVisible());
    FakeRtcEngine *engine = fake(vc);
    ASSERT_TRUE(engine);
    EXPECT_TRUE(engine->callsStartingWith("join ").isEmpty());
    EXPECT_EQ(engine->previewSink(), tile->contentView()->sink());
    EXPECT_TRUE(engine->microphoneTestRunning());
    EXPECT_FALSE(server().enteredMembers(classId).contains(teacherId));
    EXPECT_EQ(vc->topAlertV()->topTips()->text().contains("建议先佩戴好耳机"), true);

    // The microphone's level reaches the card's meter: 50 fills half of 260.
    EnterroomSettingView *card = vc->testSettingView();
    engine->reportMicrophoneLevel(50);
    EXPECT_DOUBLE_EQ(card->frameGraph()->waveLayerFrame().width(), 130);

    // The speed test runs with the signature the service gave; the best of
    // its grades is shown once the result time is up.
    ASSERT_TRUE(waitUntil([&] { return engine->speedTestRunning(); }));
    const QString sig = Preferences::shared().value(PrefKeys::kTXYSigId).toString();
    EXPECT_EQ(engine->callsStartingWith("startSpeedTest").value(0),
        QStringLiteral("startSpeedTest  %1 %2").arg(teacherId, sig));
    engine->reportSpeedQuality(3);
    engine->reportSpeedQuality(0); // stored as unusable
    engine->reportSpeedQuality(2);
    EXPECT_EQ(vc->qualityArr, (QList<int> {3, 6, 2}));
    ASSERT_TRUE(waitUntil([&] { return !card->networkResultL()->text().isEmpty(); }));
    EXPECT_EQ(card->networkResultL()->text(), "优");
    EXPECT_FALSE(card->timer);

    // The speaker test plays the sound file on the kit.
    QTest::mouseClick(card->speakerBtn(), Qt::LeftButton);
    const QStringList played = engine->callsStartingWith("startSpeakerTest ");
    ASSERT_EQ(played.size(), 1);
    EXPECT_TRUE(played[0].endsWith("test.mp3"));
    engine->reportSpeakerLevel(40, false);
    EXPECT_DOUBLE_EQ(card->speakerGraph()->waveLayerFrame().width(), 104);

    // Enter: the tests stop, the mask says so, the room is joined. This
    // lesson may not be recorded: its record button stays hidden.
    ASSERT_TRUE(vc->entity);
    vc->entity->allowRecord = false;
    QTest::mouseClick(card->finishBtn(), Qt::LeftButton);
    EXPECT_TRUE(vc->settingButton()->isVisible());
    EXPECT_FALSE(vc->recordButton()->isVisible());
    EXPECT_FALSE(card->isVisible());
    EXPECT_FALSE(tile->isForTestPreview);
    EXPECT_TRUE(tile->dragable);
    EXPECT_FALSE(engine->microphoneTestRunning());
    EXPECT_FALSE(engine->speedTestRunning());
    EXPECT_FALSE(engine->speakerTestRunning());
    EXPECT_TRUE(masks.contains(QStringLiteral("0 进入课室中...")));
    ASSERT_TRUE(entered());
    EXPECT_EQ(engine->callsStartingWith("join T-").size(), 1);
    EXPECT_FALSE(vc->topAlertV()->isVisible());
    EXPECT_FALSE(vc->deviceTestMode);
}

// Retrying 2 s into a 4 s test: two results, each from the samples since
// the retry; a test without a sample gives 0.
TEST_F(ClassroomDeviceTestTest, RetryGivesTwoResultsFromTheNewSamples)
{
    // Each test takes its result time when it starts: the first test's
    // result comes well after the retry, and the retry's well after that,
    // so a sample can be given between them however busy the machine is.
    LiveRoomVC::setDeviceTestTimingForTesting({10, 8000, false});
    LiveRoomVC *vc = openToCard();
    ASSERT_NE(vc, nullptr);
    FakeRtcEngine *engine = fake(vc);
    ASSERT_TRUE(waitUntil([&] { return engine->speedTestRunning(); }));
    EnterroomSettingView *card = vc->testSettingView();
    engine->reportSpeedQuality(1);
    LiveRoomVC::setDeviceTestTimingForTesting({10, 20000, false});
    vc->startNetworkSpeedTest(); // the retry
    EXPECT_TRUE(vc->qualityArr.isEmpty());
    EXPECT_TRUE(card->networkResultL()->text().isEmpty());
    engine->reportSpeedQuality(4);
    // The first result arrives on the first test's time, from the new sample.
    ASSERT_TRUE(waitUntil([&] { return card->networkResultL()->text() == "差"; }));
    EXPECT_FALSE(card->timer);
    // The second on the retry's time, from every sample since the retry.
    engine->reportSpeedQuality(2);
    ASSERT_TRUE(waitUntil([&] { return card->networkResultL()->text() == "优"; }));
}

// No sample at all: "网络不可用." with the retry button.
TEST_F(ClassroomDeviceTestTest, NoSampleShowsTheNetworkUnusable)
{
    LiveRoomVC *vc = openToCard();
    ASSERT_NE(vc, nullptr);
    EnterroomSettingView *card = vc->testSettingView();
    ASSERT_TRUE(waitUntil([&] { return !card->networkResultL()->text().isEmpty(); }));
    EXPECT_EQ(card->networkResultL()->text(), "网络不可用.");
    EXPECT_TRUE(card->retryBtn()->isVisible());
}

// Choosing devices on either kit: the id reaches the engine, the choice is
// stored, "禁用" closes the device, and every choice is reported (reason 8).
void ClassroomDeviceTestTest::checkDeviceChoices(const QString &channel)
{
    const auto [vc, engine] = openOn(channel, Until::card);
    ASSERT_TRUE(engine);
    EnterroomSettingView *card = vc->testSettingView();

    chooseCamera(card, engine, "Cam B", "cam2");
    EXPECT_FALSE(engine->callsStartingWith("startLocalVideo cam2").isEmpty());
    EXPECT_EQ(vc->liveSettingV.currentCameraId, QStringLiteral("cam2"));
    switchCameraOff(card, engine, vc);
    EXPECT_TRUE(engine->videoMuted());

    chooseMicrophone(card, engine, "Mic B", "mic2");
    EXPECT_TRUE(engine->microphoneTestRunning());
    EXPECT_EQ(vc->liveSettingV.currentMicId, QStringLiteral("mic2"));
    switchMicrophoneOff(card);
    EXPECT_FALSE(engine->microphoneTestRunning());
    EXPECT_TRUE(engine->audioMuted());
    EXPECT_EQ(vc->liveSettingV.currentMicId, QString());

    chooseSpeaker(card, engine);
    EXPECT_EQ(reports, (QList<int> {8, 8, 8, 8, 8}));
}

TEST_F(ClassroomDeviceTestTest, DeviceChoicesOnTheTKit)
{
    checkDeviceChoices(QStringLiteral("T"));
}

TEST_F(ClassroomDeviceTestTest, DeviceChoicesOnTheSKit)
{
    checkDeviceChoices(QStringLiteral("S"));
}

// Devices switched off last time stay off: "禁用" shows, no microphone test,
// no preview; choosing a microphone starts its test.
TEST_F(ClassroomDeviceTestTest, SwitchedOffDevicesStayOffUntilChosen)
{
    Preferences::shared().setBool(true, PrefKeys::localMicClosed);
    Preferences::shared().setBool(true, PrefKeys::localCameraClosed);
    Preferences::shared().setBool(true, PrefKeys::mirrorMode);
    LiveRoomVC *vc = openToCard();
    ASSERT_NE(vc, nullptr);
    FakeRtcEngine *engine = fake(vc);
    EnterroomSettingView *card = vc->testSettingView();
    EXPECT_EQ(card->micItemBtn()->text(), "禁用");
    EXPECT_EQ(card->cameraItemBtn()->text(), "禁用");
    EXPECT_FALSE(engine->microphoneTestRunning());
    EXPECT_FALSE(engine->localVideoOn());
    EXPECT_FALSE(card->frameGraph()->isVisible());
    EXPECT_TRUE(card->isConvert);
    EXPECT_EQ(DevicePanelArt::imageName(card->horizonconvertBtn()), "checkBtn");
    chooseMicrophone(card, engine, "Mic A", "mic1");
    EXPECT_TRUE(engine->microphoneTestRunning());
    EXPECT_TRUE(card->frameGraph()->isVisible());
    EXPECT_FALSE(Preferences::shared().boolForKey(PrefKeys::localMicClosed));
}

// A camera that cannot be opened shows its alert once; the test goes on.
TEST_F(ClassroomDeviceTestTest, ACameraThatCannotOpenShowsItsAlert)
{
    LiveRoomVC *vc = openToCard();
    ASSERT_NE(vc, nullptr);
    FakeRtcEngine *engine = fake(vc);
    engine->observer()->engineError(RtcErrors::kMediaFailed, "busy");
    engine->observer()->engineError(RtcErrors::kMediaFailed, "busy");
    const QList<QMessageBox *> boxes = vc->view()->findChildren<QMessageBox *>();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0]->text(), "亲爱的用户您好，申请使用摄像头失败");
    EXPECT_TRUE(vc->deviceTestMode);
    EXPECT_TRUE(vc->testSettingView()->isVisible());
    boxes[0]->close();
}

// The class mode's answer replaces the "switching" notice: a refusal is
// never swallowed by it, and the old mark stays.
TEST_F(ClassroomDeviceTestTest, ModeRefusalReplacesTheSwitchingNotice)
{
    LiveRoomVC *vc = openToCard();
    ASSERT_NE(vc, nullptr);
    EnterroomSettingView *card = vc->testSettingView();
    card->selectClassMode(true);
    stand.http().script("POST", "/live/classMode/updateModeByArrId",
        StandInReply::json(QByteArray(R"({"success":false})")));
    QTest::mouseClick(card->commonModeBtn(), Qt::LeftButton);
    EXPECT_EQ(DJTipHUD::instance()->label()->text(), "切换至普通模式");
    // The notice shows above the card.
    const QObjectList stack = vc->view()->children();
    EXPECT_GT(stack.indexOf(DJTipHUD::instance()), stack.indexOf(card));
    ASSERT_TRUE(waitUntil([&] { return DJTipHUD::instance()->label()->text() == "切换模式失败"; }));
    EXPECT_TRUE(DJTipHUD::instance()->displaying());
    EXPECT_EQ(DevicePanelArt::imageName(card->focusModeBtn()), "classModeBtn_Selected");
    // Accepted: the card marks the new mode and the focus flag follows.
    DJTipHUD::dismiss();
    QTest::mouseClick(card->commonModeBtn(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] {
        return DevicePanelArt::imageName(card->commonModeBtn()) == "classModeBtn_Selected";
    }));
    EXPECT_FALSE(Global::shared().focusMode);
}
