// The pre-class device test on the real engine against the stand-in's media
// service: the camera's test picture moves in the board-filling preview, the
// microphone's test tone moves the card's meter, the test sound plays, the
// speed test measures the connection to the media service and ends with a
// grade, and the enter button joins the media room.
#include "RealMediaTest.h"

#include "app/controls/CloseButton.h"
#include "app/controls/SoundWaveView.h"
#include "app/shell/Global.h"
#include "classroom/LiveRoomVC.h"
#include "classroom/LiveRoomWC.h"
#include "core/Preferences.h"
#include "media/CameraIconView.h"
#include "settings/devices/EnterroomSettingView.h"

#include <QTest>
#include <iostream>

namespace {

class DeviceTestRealMedia : public RealMediaClassroomTest
{
protected:
    void TearDown() override
    {
        if (media) {
            resetClassroom();
            TRTCCloud::destroySharedInstance();
        }
        RealMediaTest::TearDown();
    }
};

} // namespace

TEST_F(DeviceTestRealMedia, ThePreClassTestMeasuresAndEnterJoins)
{
    auto &prefs = Preferences::shared();
    prefs.setBool(false, PrefKeys::localMicClosed);
    prefs.setBool(false, PrefKeys::localCameraClosed);
    Global::shared().isTRTC = true;
    Global::shared().channelKey = QStringLiteral("T");
    // The speed test's result is taken below once a sample has come: how
    // soon the first one comes depends on the machine, not on the window.
    LiveRoomVC::setDeviceTestTimingForTesting({10, 600'000, false});
    putLessonOn(QStringLiteral("T"));

    LiveRoomWC *wc = enter();
    ASSERT_NE(wc, nullptr);
    LiveRoomVC *vc = wc->relateContentVC();
    ASSERT_TRUE(waitUntil([&] { return vc->testSettingView()->isVisible(); }));
    EnterroomSettingView *card = vc->testSettingView();
    auto *engine = dynamic_cast<JanusRtcEngine *>(&TRTCCloud::sharedInstance()->rtcEngine());
    ASSERT_TRUE(engine);
    EXPECT_FALSE(engine->isJoined());

    // The camera's test picture moves in the preview.
    CameraIconView *tile = vc->teacherIcon();
    ASSERT_TRUE(waitUntil([&] { return tile->showsVideo(); }));
    const QImage first = tile->contentView()->currentFrame();
    ASSERT_TRUE(waitUntil([&] { return tile->contentView()->currentFrame() != first; }));
    // The microphone's tone moves the card's meter.
    ASSERT_TRUE(waitUntil([&] { return card->frameGraph()->waveLayerFrame().width() > 0; }));
    // The microphone's volume turned down silences it; up again, it moves.
    vc->setDeviceVolume(0);
    ASSERT_TRUE(waitUntil([&] { return card->frameGraph()->waveLayerFrame().width() == 0; }));
    vc->setDeviceVolume(1);
    ASSERT_TRUE(waitUntil([&] { return card->frameGraph()->waveLayerFrame().width() > 0; }));
    // The test sound plays on the speaker, with its level. A machine that
    // lists no speaker refuses the test; the pipeline plays to the default
    // output all the same once one is listed.
    if (card->speakers.isEmpty())
        card->speakers = {SelectItemModel {QStringLiteral("默认输出"), QStringLiteral("default"), {}}};
    QTest::mouseClick(card->speakerBtn(), Qt::LeftButton);
    ASSERT_TRUE(
        waitUntil([&] { return card->speakerGraph()->waveLayerFrame().width() > 0; }));

    // The speed test ends with a grade of the connection.
    ASSERT_TRUE(waitUntil([&] { return !vc->qualityArr.isEmpty(); }, 60'000));
    vc->networkCheckResult();
    std::cout << "speed test samples:";
    for (int q : vc->qualityArr)
        std::cout << ' ' << q;
    std::cout << " result " << card->networkResultL()->text().toStdString() << std::endl;
    const QStringList grades {"极好", "优", "良", "差", "极差"};
    EXPECT_TRUE(grades.contains(card->networkResultL()->text()))
        << card->networkResultL()->text().toStdString();

    // Enter: the media room is joined and the camera published.
    QTest::mouseClick(card->finishBtn(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return engine->isJoined() && engine->isPublishing(); }));
    EXPECT_FALSE(tile->isForTestPreview);
    ASSERT_TRUE(waitUntil(
        [&] {
            return stand.service().signalling().enteredMembers(classId).contains(
                data().teacher().userId);
        }));

    // In class, another camera from the settings takes over at once: the
    // room gets a new publisher and the preview keeps moving.
    vc->applyDeviceSetting(0, true, QStringLiteral("camera-2"));
    EXPECT_EQ(engine->currentDevice(RtcDeviceKind::camera), QStringLiteral("camera-2"));
    ASSERT_TRUE(waitUntil([&] { return engine->isPublishing(); }));
    const QImage before = tile->contentView()->currentFrame();
    ASSERT_TRUE(waitUntil(
        [&] { return tile->showsVideo() && tile->contentView()->currentFrame() != before; }));

    ASSERT_TRUE(leave(wc));
}
