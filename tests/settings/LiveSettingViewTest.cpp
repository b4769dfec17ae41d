// The in-class settings panel on its own: its height and rows by the kind of
// lesson, what each control reports, the marks, the close button, and the
// drop-downs' background behaviour.
#include "settings/devices/LiveSettingView.h"
#include "app/controls/CloseButton.h"
#include "app/controls/TextLabel.h"
#include "app/notices/DJTipHUD.h"
#include "settings/devices/DevicePanelArt.h"
#include "settings/devices/LiveSettingWindow.h"
#include "settings/devices/PUIReleaseSlider.h"
#include "settings/model/DevicePanelRules.h"

#include "TestSupport.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// Writes each call as a line of text into one list, so that a single comparison covers the
// arguments and the order across different controls.
class RecordingLiveDelegate : public QObject, public LiveSettingDelegate
{
public:
    QStringList calls;
    void applyDeviceSetting(int kind, bool enabled, const QString &id) override
    {
        // Kind, then 1 or 0 for enabled, then the id. In these tests kind 0 is the camera, 1 the
        // microphone and 2 the speaker, so "device 1 1 m1" means microphone m1 switched on.
        calls.append(QStringLiteral("device %1 %2 %3").arg(kind).arg(int(enabled)).arg(id));
    }
    void applyBeauty(float b, float w) override
    {
        calls.append(QStringLiteral("beauty %1 %2").arg(b, 0, 'f', 1).arg(w, 0, 'f', 1));
    }
    void setDeviceVolume(double v) override
    {
        // One decimal is kept, so a volume that the pixel position puts slightly off 0.8 is still
        // recorded as 0.8.
        calls.append(QStringLiteral("micVolume %1").arg(v, 0, 'f', 1));
    }
    void setTestSoundVolume(double v) override
    {
        calls.append(QStringLiteral("soundVolume %1").arg(v, 0, 'f', 1));
    }
    void playTestSound() override { calls.append(QStringLiteral("play")); }
    void setMirrorMode(bool on) override { calls.append(QStringLiteral("mirror %1").arg(int(on))); }
    void sendClassMode(int mode) override { calls.append(QStringLiteral("mode %1").arg(mode)); }
    // The flag means hide, the reverse of what the method's name suggests: the hide button gives
    // "area 1", the show button "area 0".
    void setCameraAreaShown(bool hide) override
    {
        calls.append(QStringLiteral("area %1").arg(int(hide)));
    }
    void switchMediaChannel(bool t) override
    {
        calls.append(QStringLiteral("channel %1").arg(int(t)));
    }
};

// The height is worked out from the same channelRow that the panel gets, so the two always agree.
// Each list holds one device, which makes the first item of a drop-down that device.
std::unique_ptr<LiveSettingView> makePanel(bool channelRow, bool isT = true)
{
    const int h = DevicePanelRules::settingPanelHeight(channelRow);
    return std::make_unique<LiveSettingView>(QRect(0, 0, 400, h),
        std::optional(QList<TXMediaDeviceInfo> {{"s1", "Speaker"}}),
        std::optional(QList<TXMediaDeviceInfo> {{"c1", "Cam"}}),
        std::optional(QList<TXMediaDeviceInfo> {{"m1", "Mic"}}), channelRow, isT);
}

} // namespace

// The in-class test sound, as the card's, needs a listed speaker.
TEST(LiveSettingView, TheTestSoundWithoutASpeakerSaysSoAndPlaysNothing)
{
    // Built by hand because makePanel always lists a speaker. The list is present but empty, which
    // is not the same as an optional without a value.
    LiveSettingView panel(QRect(0, 0, 400, DevicePanelRules::settingPanelHeight(false)),
        std::optional(QList<TXMediaDeviceInfo> {}),
        std::optional(QList<TXMediaDeviceInfo> {{"c1", "Cam"}}),
        std::optional(QList<TXMediaDeviceInfo> {{"m1", "Mic"}}), false, true);
    RecordingLiveDelegate d;
    panel.setDelegate(&d);
    panel.show();
    QTest::mouseClick(panel.speakerBtn(), Qt::LeftButton);
    EXPECT_TRUE(d.calls.isEmpty());
    ASSERT_TRUE(DJTipHUD::instance()->displaying());
    EXPECT_EQ(DJTipHUD::instance()->label()->text(), QStringLiteral("未检测到扬声器"));
    // The tip has to sit on the panel itself, not on some other window.
    EXPECT_EQ(DJTipHUD::instance()->parentWidget(), &panel);
    // Taken down while the panel still exists, because the tip is its child at this point and is
    // shared with other tests.
    DJTipHUD::dismiss();
}

// Heights and rows by the kind of lesson: the channel row only where the
// lesson allows switching, and "其他设置" 15 below whatever row is last.
TEST(LiveSettingView, HeightAndRowsByLessonKind)
{
    struct Case
    {
        bool channelRow;
        bool isT;
        int height;
        int otherTop;
    };
    // With the channel row, its title takes the place at 454 and "其他设置" moves down 63, to 517,
    // while the panel grows by only 50, from 531 to 581.
    for (const Case &c :
        QList<Case> {{false, true, 531, 454}, {true, true, 581, 517}, {true, false, 581, 517}}) {
        auto panel = makePanel(c.channelRow, c.isT);
        EXPECT_EQ(panel->height(), c.height);
        EXPECT_EQ(panel->otherSetingTipLabel()->text(), "其他设置");
        EXPECT_EQ(panel->otherSetingTipLabel()->y(), c.otherTop);
        // As the rows move further than the panel grows, this makes sure that the last buttons
        // still fit inside it.
        EXPECT_LE(panel->hideCamareAreBtn()->geometry().bottom(), c.height);
        // Without the row the button does not exist and the getter returns null, so a caller has
        // to check before using it.
        EXPECT_EQ(panel->channelTBtn() != nullptr, c.channelRow);
        if (c.channelRow) {
            EXPECT_EQ(panel->channelSetingTipLabel()->y(), 454); // 15 below the mode buttons
            EXPECT_EQ(
                DevicePanelArt::imageName(c.isT ? panel->channelTBtn() : panel->channelSBtn()),
                "classModeBtn_Selected");
        }
        // At creation: focus mode and the camera area shown are chosen.
        EXPECT_EQ(DevicePanelArt::imageName(panel->focusModeBtn()), "classModeBtn_Selected");
        EXPECT_EQ(DevicePanelArt::imageName(panel->showCamareAreBtn()), "classModeBtn_Selected");
        // The device items: the kit's devices, "禁用" last for camera and microphone.
        EXPECT_EQ(panel->cameras.last().title, "禁用");
        EXPECT_EQ(panel->micPhones.first().id, "m1");
        // No "禁用" is added for speakers: the one device given is the whole list.
        EXPECT_EQ(panel->speakers.size(), 1);
    }
}

TEST(LiveSettingView, ControlsReportToTheController)
{
    auto panel = makePanel(true);
    RecordingLiveDelegate d;
    panel->setDelegate(&d);
    panel->show();
    // Chooses the item directly, without opening the list. The last camera item is "禁用", reported
    // as kind 0, not enabled, with id 0.
    panel->cameraItemBtn()->itemChoose(panel->cameraItemBtn()->itemButtons().last());
    EXPECT_EQ(panel->currentCameraTitle, "禁用");
    panel->louderItemBtn()->itemChoose(panel->louderItemBtn()->itemButtons().first());
    EXPECT_EQ(panel->currentSpeakerTitle, "Speaker");
    panel->micItemBtn()->itemChoose(panel->micItemBtn()->itemButtons().first());
    // Unlike the card, the panel leaves its microphone icon alone.
    EXPECT_EQ(DevicePanelArt::imageName(panel->micLogo()), "microphoneTipLogo");
    // Two clicks on the same mode must give two "mode 1" lines: the panel does not hold back a
    // repeated choice.
    QTest::mouseClick(panel->commonModeBtn(), Qt::LeftButton);
    QTest::mouseClick(panel->commonModeBtn(), Qt::LeftButton);
    QTest::mouseClick(panel->hideCamareAreBtn(), Qt::LeftButton);
    QTest::mouseClick(panel->showCamareAreBtn(), Qt::LeftButton);
    QTest::mouseClick(panel->channelSBtn(), Qt::LeftButton);
    QTest::mouseClick(panel->channelTBtn(), Qt::LeftButton);
    QTest::mouseClick(panel->speakerBtn(), Qt::LeftButton);
    QTest::mouseClick(panel->horizonconvertBtn(), Qt::LeftButton);
    // A height inside both bars; the horizontal position sets the value, so 8/10 of the width
    // gives 0.8 and 2/10 gives 0.2.
    const int y = 15;
    QTest::mouseClick(panel->micPhoneVolumeBar(), Qt::LeftButton, {},
        QPoint(panel->micPhoneVolumeBar()->width() * 8 / 10, y));
    QTest::mouseClick(panel->speakerVolumeBar(), Qt::LeftButton, {},
        QPoint(panel->speakerVolumeBar()->width() * 2 / 10, y));
    // The lines follow the order of the actions above, and each slider click must report exactly
    // once.
    EXPECT_EQ(d.calls,
        QStringList({"device 0 0 0", "device 2 1 s1", "device 1 1 m1", "mode 1", "mode 1", "area 1",
            "area 0", "channel 0", "channel 1", "play", "mirror 1", "micVolume 0.8",
            "soundVolume 0.2"}));
    // The panel marks nothing itself: the controller does.
    EXPECT_EQ(DevicePanelArt::imageName(panel->focusModeBtn()), "classModeBtn_Selected");
    EXPECT_EQ(DevicePanelArt::imageName(panel->showCamareAreBtn()), "classModeBtn_Selected");
}

TEST(LiveSettingView, MarksSetTwoPicturesEach)
{
    // The channel row is needed here, since its two buttons are marked as well. Every call below
    // reverses the choice made at creation, so both pictures of each pair have to change.
    auto panel = makePanel(true);
    panel->selectClassMode(false);
    panel->selectCameraArea(true);
    panel->selectChannel(false);
    EXPECT_EQ(DevicePanelArt::imageName(panel->commonModeBtn()), "classModeBtn_Selected");
    EXPECT_EQ(DevicePanelArt::imageName(panel->focusModeBtn()), "classModeBtn2");
    EXPECT_EQ(DevicePanelArt::imageName(panel->hideCamareAreBtn()), "classModeBtn_Selected");
    EXPECT_EQ(DevicePanelArt::imageName(panel->showCamareAreBtn()), "classModeBtn2");
    EXPECT_EQ(DevicePanelArt::imageName(panel->channelSBtn()), "classModeBtn_Selected");
    EXPECT_EQ(DevicePanelArt::imageName(panel->channelTBtn()), "classModeBtn2");
}

// A press on the panel's background closes the camera and microphone lists
// but leaves the speaker's open.
TEST(LiveSettingView, BackgroundPressClosesCameraAndMicrophoneLists)
{
    auto panel = makePanel(false);
    panel->show();
    // All three lists are opened directly, so they are up together when the background is pressed.
    for (SelectItemBtn *b : {panel->cameraItemBtn(), panel->micItemBtn(), panel->louderItemBtn()})
        b->selectTable()->show();
    QTest::mousePress(panel.get(), Qt::LeftButton, {}, QPoint(10, 500));
    EXPECT_FALSE(panel->cameraItemBtn()->selectTable()->isVisible());
    EXPECT_FALSE(panel->micItemBtn()->selectTable()->isVisible());
    EXPECT_TRUE(panel->louderItemBtn()->selectTable()->isVisible());
    // A list opened by its press and closed by the background opens again
    // with the next press.
    SelectItemBtn *camera = panel->cameraItemBtn();
    // This time the list is opened through its button, so that whatever the button remembers about
    // being open comes into play.
    QTest::mouseClick(camera, Qt::LeftButton);
    ASSERT_TRUE(camera->selectTable()->isVisible());
    QTest::mousePress(panel.get(), Qt::LeftButton, {}, QPoint(10, 500));
    ASSERT_FALSE(camera->selectTable()->isVisible());
    // If the button still took its list for open, this click would only close it, and the list
    // would stay hidden.
    QTest::mouseClick(camera, Qt::LeftButton);
    EXPECT_TRUE(camera->selectTable()->isVisible());
}

// The close button hides the window and keeps everything.
TEST(LiveSettingView, CloseHidesTheWindowOnly)
{
    LiveSettingWindowController controller(531);
    auto *content = new LiveSettingController(531, &controller);
    auto panel = makePanel(false);
    // The view becomes the panel's owner through setParent, so the unique_ptr has to let go first;
    // otherwise the panel would be deleted twice.
    LiveSettingView *raw = panel.release();
    raw->setParent(content->view());
    // Set before showRelatedContent(), which has no content to show until then.
    controller.relateContentVC = content;
    controller.showRelatedContent();
    controller.window()->show();
    EXPECT_EQ(controller.window()->size(), QSize(400, 531));
    // Equal minimum and maximum sizes mean that the user cannot resize the window.
    EXPECT_EQ(controller.window()->minimumSize(), controller.window()->maximumSize());
    QTest::mouseClick(raw->closeBtn(), Qt::LeftButton);
    EXPECT_FALSE(controller.window()->isVisible());
    // Hidden but still among the top-level widgets, with the panel inside, so the window can be
    // shown again without being rebuilt.
    EXPECT_TRUE(QApplication::topLevelWidgets().contains(controller.window()));
    EXPECT_EQ(raw->window(), controller.window());
}
