// The in-class settings window on the fake engine against the in-process
// stand-in: its place and re-showing, device changes on both kits with the
// microphone's state sent to the class and the device report, the class
// mode's marks with the room connection up and down, the camera area, and
// the pre-class choices it takes over.
#include "app/controls/SoundWaveView.h"
#include "app/notices/DJTipHUD.h"
#include "app/shell/Global.h"
#include "classroom-service/routes/ServiceData.h"
#include "classroom/ClassroomNeighbours.h"
#include "classroom/LiveRoomVC.h"
#include "classroom/LiveRoomWC.h"
#include "core/Preferences.h"
#include "media/CameraIconView.h"
#include "platform/rtc/FakeRtcEngine.h"
#include "platform/rtc/RtcEngineChoice.h"
#include "settings/devices/DevicePanelArt.h"
#include "settings/devices/EnterroomSettingView.h"
#include "settings/devices/LiveSettingView.h"
#include "settings/devices/LiveSettingWindow.h"
#include "settings/model/DevicePanelRules.h"

#include "ClassroomDevicesFixture.h"
#include "TestSupport.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class ClassroomSettingsTest : public ClassroomDevicesFixture
{
protected:
    QList<int> micStatesSent()
    {
        QList<int> states;
        for (const auto &m : sent<ProtoMsg::DevicesProps>(2, 20002))
            states.append(m.microphonestatus());
        return states;
    }

    static QList<LiveSettingWindow *> settingWindows()
    {
        QList<LiveSettingWindow *> out;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *s = qobject_cast<LiveSettingWindow *>(w))
                out.append(s);
        return out;
    }

    void checkDeviceChanges(const QString &channel);
};

} // namespace

TEST_F(ClassroomSettingsTest, TheGearOpensOneWindowAtItsPlaceEveryTime)
{
    LiveRoomVC *vc = enter();
    ASSERT_NE(vc, nullptr);
    QTest::mouseClick(vc->settingButton(), Qt::LeftButton);
    ASSERT_EQ(settingWindows().size(), 1);
    LiveSettingWindow *window = settingWindows().first();
    EXPECT_TRUE(window->isVisible());
    QScreen *screen = QGuiApplication::primaryScreen();
    const QPoint place = DevicePanelRules::settingWindowOrigin(
        screen->geometry(), screen->availableGeometry(), int(Global::shared().leftCapSpace), 531);
    EXPECT_EQ(window->pos(), place);
    EXPECT_TRUE(screen->availableGeometry().contains(window->geometry()));
    // Moved and closed, it comes back at its place with the same panel.
    LiveSettingView *panel = vc->liveSettingPanel();
    window->move(place + QPoint(-100, 40));
    QTest::mouseClick(panel->closeBtn(), Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    vc->settingAction();
    EXPECT_EQ(settingWindows(), QList<LiveSettingWindow *>({window}));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->pos(), place);
    EXPECT_EQ(vc->liveSettingPanel(), panel);
    // The classroom's end closes it.
    vc->closeWindow(QString());
    EXPECT_TRUE(settingWindows().isEmpty());
}

TEST_F(ClassroomSettingsTest, TheWindowLeavesTheTeachersOwnTileInSight)
{
    // The dock on the right, where the window's own place is.
    saveSetting(2, true);
    LiveRoomVC *vc = enter();
    ASSERT_NE(vc, nullptr);
    CameraIconView *own = vc->teacherIcon();
    ASSERT_TRUE(waitUntil([&] { return own->isVisible(); }));
    const QRect tile(own->mapToGlobal(QPoint(0, 0)), own->size());
    QScreen *screen = QGuiApplication::primaryScreen();
    const QPoint place = DevicePanelRules::settingWindowOrigin(
        screen->geometry(), screen->availableGeometry(), int(Global::shared().leftCapSpace), 531);
    ASSERT_TRUE(QRect(place, QSize(400, 531)).intersects(tile));
    vc->settingAction();
    ASSERT_EQ(settingWindows().size(), 1);
    const QRect window = settingWindows().first()->geometry();
    EXPECT_FALSE(window.intersects(tile))
        << window.x() << "," << window.y() << " tile " << tile.x() << "," << tile.y();
    EXPECT_TRUE(screen->availableGeometry().contains(window));
    vc->closeWindow(QString());
}

// Device changes reach the engine of either kit with their ids at once; the
// microphone's state goes to the class, "禁用" closes the device and stores
// the empty id, every change is reported.
void ClassroomSettingsTest::checkDeviceChanges(const QString &channel)
{
    const auto [vc, engine] = openOn(channel, Until::entered);
    ASSERT_TRUE(engine);
    // The room's own report (entered) first.
    ASSERT_TRUE(waitUntil([&] { return reports.contains(2); }));
    reports.clear();
    LiveSettingView *panel = openSettings(vc);
    // The device frame that follows the ready frame may reach the room later.
    ASSERT_TRUE(sentSoFar());
    const qsizetype sentBefore = micStatesSent().size();

    chooseCamera(panel, engine, "Cam B", "cam2");
    EXPECT_FALSE(engine->videoMuted());
    EXPECT_EQ(panel->currentCameraId, QStringLiteral("cam2"));
    switchCameraOff(panel, engine, vc);
    EXPECT_EQ(panel->currentCameraId, QString());
    chooseCamera(panel, engine, "Cam A", "cam1");

    chooseMicrophone(panel, engine, "Mic B", "mic2");
    EXPECT_TRUE(engine->localAudioOn());
    switchMicrophoneOff(panel);
    EXPECT_FALSE(engine->localAudioOn());
    EXPECT_EQ(panel->currentMicId, QString());
    ASSERT_TRUE(waitUntil([&] { return micStatesSent().size() == sentBefore + 2; }));
    EXPECT_EQ(micStatesSent().mid(sentBefore), (QList<int> {1, 2}));

    chooseSpeaker(panel, engine);
    EXPECT_EQ(reports, (QList<int> {8, 8, 8, 8, 8, 8}));

    // The microphone's volume: 0.999 is 99, not 100.
    vc->setDeviceVolume(0.999);
    EXPECT_EQ(engine->calls.last(), "setCaptureVolume 99");

    vc->applyBeauty(0.55f, 0.3f);
    // Either kit turns the sliders into the engine's filter setting.
    const QStringList beauty = engine->callsStartingWith("setBeauty");
    ASSERT_FALSE(beauty.isEmpty());
    EXPECT_EQ(beauty.last(), "setBeauty 0.55 0.3 1");
    EXPECT_EQ(Global::shared().cameraSmooth, 5);
    EXPECT_EQ(Global::shared().cameraWhiteness, 3);
    EXPECT_EQ(reports.last(), 3);
}

TEST_F(ClassroomSettingsTest, DeviceChangesLiveOnTheTKit)
{
    checkDeviceChanges(QStringLiteral("T"));
}

TEST_F(ClassroomSettingsTest, DeviceChangesLiveOnTheSKit)
{
    checkDeviceChanges(QStringLiteral("S"));
}

// A class mode is marked only when its message went out on the joined
// connection; otherwise a notice, and the old mark stays.
TEST_F(ClassroomSettingsTest, ClassModeMarksWithTheConnectionUpOnly)
{
    LiveRoomVC *vc = enter();
    ASSERT_NE(vc, nullptr);
    LiveSettingView *panel = openSettings(vc);
    QTest::mouseClick(panel->commonModeBtn(), Qt::LeftButton);
    EXPECT_EQ(DevicePanelArt::imageName(panel->commonModeBtn()), "classModeBtn_Selected");
    ASSERT_TRUE(waitUntil([&] { return server().receivedOf(2, 8010).size() == 1; }));
    ProtoMsg::ClassModeControl sent;
    const auto frame = server().receivedOf(2, 8010).first();
    sent.ParsePartialFromArray(frame.payload.constData(), int(frame.payload.size()));
    EXPECT_EQ(sent.type(), ProtoMsg::CLASS_MODE_CONTROL_TYPE_COMMON);

    ZelRoomSocket::sharedSocket().disconnect();
    ASSERT_TRUE(waitUntil([] { return !ZelRoomSocket::sharedSocket().isLoggedIn(); }));
    QTest::mouseClick(panel->focusModeBtn(), Qt::LeftButton);
    EXPECT_EQ(DevicePanelArt::imageName(panel->commonModeBtn()), "classModeBtn_Selected");
    EXPECT_EQ(DJTipHUD::instance()->label()->text(), "切换模式失败");
    // Nothing kept to go out on a later connection either.
    EXPECT_EQ(ZelRoomSocket::sharedSocket().outboxSize(), 0);
    EXPECT_EQ(server().receivedOf(2, 8010).size(), 1);
}

TEST_F(ClassroomSettingsTest, HidingTheCameraAreaSavesAndMarks)
{
    LiveRoomVC *vc = enter();
    ASSERT_NE(vc, nullptr);
    LiveSettingView *panel = openSettings(vc);
    QTest::mouseClick(panel->hideCamareAreBtn(), Qt::LeftButton);
    EXPECT_EQ(DevicePanelArt::imageName(panel->hideCamareAreBtn()), "classModeBtn_Selected");
    ASSERT_TRUE(waitUntil([&] {
        return !stand.http().requestsTo("/live/classroom/setting/insertOrUpdate").isEmpty();
    }));
    const QJsonObject body
        = stand.http().requestsTo("/live/classroom/setting/insertOrUpdate").first().json();
    EXPECT_EQ(body.value("cameraAreaShow").toBool(true), false);
    EXPECT_EQ(body.value("uId").toString(), teacherId);
}

// After the device test, the panel shows the card's choices.
TEST_F(ClassroomSettingsTest, ThePanelTakesOverThePreClassChoices)
{
    LiveRoomVC::setDeviceTestTimingForTesting({10, 400, false});
    LiveRoomVC *vc = openToCard();
    ASSERT_NE(vc, nullptr);
    EnterroomSettingView *card = vc->testSettingView();
    pick(card->cameraItemBtn(), "Cam B");
    pick(card->micItemBtn(), "禁用");
    card->selectClassMode(false);
    card->closeTestSetting();
    ASSERT_TRUE(entered());
    LiveSettingView *panel = vc->liveSettingPanel();
    EXPECT_EQ(panel->cameraItemBtn()->text(), "Cam B");
    EXPECT_EQ(panel->micItemBtn()->text(), "禁用");
    EXPECT_EQ(DevicePanelArt::imageName(panel->commonModeBtn()), "classModeBtn_Selected");
    EXPECT_FALSE(panel->frameGraph()->isVisible());
    Global::shared().focusMode = true;
}
