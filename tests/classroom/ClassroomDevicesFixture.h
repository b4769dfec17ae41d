#pragma once

// A classroom on fake engines with two cameras, two microphones and a
// speaker, its device reports kept, its notices quick; and the steps of
// choosing devices on the card or the in-class panel alike.
#include "app/controls/SoundWaveView.h"
#include "app/notices/DJTipHUD.h"
#include "settings/devices/DeviceSettingPanel.h"
#include "settings/devices/LiveSettingView.h"

#include "ClassroomEnginesFixture.h"

class ClassroomDevicesFixture : public ClassroomEnginesFixture
{
protected:
    void SetUp() override
    {
        ClassroomEnginesFixture::SetUp();
        DJTipHUD::setMillisecondsPerSecond(100);
        useChannel(QStringLiteral("T"));
        useEnginesWithDevices();
        recordDeviceReports();
    }

    void TearDown() override
    {
        DJTipHUD::dismiss();
        DJTipHUD::setMillisecondsPerSecond(1000);
        ClassroomEnginesFixture::TearDown();
    }

    // The in-class settings, opened as the gear opens them.
    static LiveSettingView *openSettings(LiveRoomVC *vc)
    {
        vc->settingAction();
        return vc->liveSettingPanel();
    }

    // A camera chosen: the engine opens it and shows it, and the camera is
    // no longer stored as switched off.
    static void chooseCamera(
        DeviceSettingPanel *panel, FakeRtcEngine *engine, const QString &title, const QString &id)
    {
        pick(panel->cameraItemBtn(), title);
        EXPECT_EQ(engine->currentDevice(RtcDeviceKind::camera), id) << title.toStdString();
        EXPECT_TRUE(engine->localVideoOn()) << title.toStdString();
        EXPECT_FALSE(Preferences::shared().boolForKey(PrefKeys::localCameraClosed))
            << title.toStdString();
    }

    // "禁用" for the camera: it closes, the classroom keeps no camera id and
    // the choice is stored.
    static void switchCameraOff(DeviceSettingPanel *panel, FakeRtcEngine *engine, LiveRoomVC *vc)
    {
        pick(panel->cameraItemBtn(), QStringLiteral("禁用"));
        EXPECT_FALSE(engine->localVideoOn());
        EXPECT_EQ(vc->liveSettingV.currentCameraId, QString());
        EXPECT_TRUE(Preferences::shared().boolForKey(PrefKeys::localCameraClosed));
    }

    // A microphone chosen: the engine takes it, unmuted.
    static void chooseMicrophone(
        DeviceSettingPanel *panel, FakeRtcEngine *engine, const QString &title, const QString &id)
    {
        pick(panel->micItemBtn(), title);
        EXPECT_EQ(engine->currentDevice(RtcDeviceKind::microphone), id) << title.toStdString();
        EXPECT_FALSE(engine->audioMuted()) << title.toStdString();
    }

    // "禁用" for the microphone: stored, and its level meter goes.
    static void switchMicrophoneOff(DeviceSettingPanel *panel)
    {
        pick(panel->micItemBtn(), QStringLiteral("禁用"));
        EXPECT_TRUE(Preferences::shared().boolForKey(PrefKeys::localMicClosed));
        EXPECT_FALSE(panel->frameGraph()->isVisible());
    }

    static void chooseSpeaker(DeviceSettingPanel *panel, FakeRtcEngine *engine)
    {
        pick(panel->louderItemBtn(), QStringLiteral("Speaker"));
        EXPECT_EQ(engine->currentDevice(RtcDeviceKind::speaker), "spk1");
    }

    // A classroom opened on a lesson's channel and the engine of the kit it
    // chose; both null when it did not open.
    struct Opened
    {
        LiveRoomVC *vc = nullptr;
        FakeRtcEngine *engine = nullptr;
    };
    enum class Until { card, entered };
    Opened openOn(const QString &channel, Until until)
    {
        useChannel(channel);
        LiveRoomVC *vc = until == Until::card ? openToCard() : enter();
        if (!vc) {
            ADD_FAILURE() << "the classroom did not open on " << channel.toStdString();
            return {};
        }
        EXPECT_EQ(vc->isTRTC, channel == QLatin1String("T"));
        return {vc, fake(vc)};
    }
};
