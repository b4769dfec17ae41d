// The pre-class device card on its own, with a recording delegate: the enter
// button's countdown on a hand-driven clock, the network grades and the
// retry, the sliders and mirror box, the drop-downs' reports, the class mode
// through the stand-in.
#include "settings/devices/EnterroomSettingView.h"
#include "app/controls/CloseButton.h"
#include "app/controls/SoundWaveView.h"
#include "app/controls/TextLabel.h"
#include "app/notices/DJTipHUD.h"
#include "app/shell/Global.h"
#include "classroom-service/routes/ServiceData.h"
#include "settings/devices/DevicePanelArt.h"
#include "settings/devices/NetworkBarLayer.h"
#include "settings/devices/PUIReleaseSlider.h"

#include "TestSupport.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class RecordingDelegate : public QObject, public EnterSettingDelegate
{
public:
    QStringList calls;
    std::optional<QString> tableId;
    QWidget host;

    void selectTestDevice(int kind, bool enabled, const QString &id) override
    {
        calls.append(QStringLiteral("device %1 %2 %3").arg(kind).arg(int(enabled)).arg(id));
    }
    void setTestBeauty(float b, float w) override
    {
        calls.append(QStringLiteral("beauty %1 %2").arg(b, 0, 'f', 2).arg(w, 0, 'f', 2));
    }
    void setTestMirrorMode(bool on) override
    {
        calls.append(QStringLiteral("mirror %1").arg(int(on)));
    }
    void setTestDeviceVolume(double v) override
    {
        calls.append(QStringLiteral("speakerVolume %1").arg(v, 0, 'f', 2));
    }
    void setDeviceVolume(double v) override
    {
        calls.append(QStringLiteral("micVolume %1").arg(v, 0, 'f', 2));
    }
    void startSpeakerTest() override { calls.append(QStringLiteral("speakerTest")); }
    void startNetworkSpeedTest() override { calls.append(QStringLiteral("speedTest")); }
    void enterClassFromDeviceTest() override { calls.append(QStringLiteral("enter")); }
    void setTestFocusMode(bool focus) override
    {
        calls.append(QStringLiteral("focus %1").arg(int(focus)));
    }
    void showModeSwitchFailure() override { calls.append(QStringLiteral("modeFailure")); }
    std::optional<QString> lessonTableId() const override { return tableId; }
    QWidget *noticeView() override { return &host; }
};

class EnterroomSettingViewTest : public ::testing::Test
{
protected:
    EnterroomSettingViewTest()
        : card(QRect(0, 0, 400, 620))
    {
        card.setDelegate(&delegate);
        card.setAfter([this](int ms, QObject *, std::function<void()> fn) {
            EXPECT_EQ(ms, 1000);
            pending.append(std::move(fn));
        });
        card.setRandomWidth([this] { return nextRandom; });
        card.show();
    }

    // Runs the steps due now (those scheduled by them wait for the next call).
    void tick()
    {
        const QList<std::function<void()>> due = std::exchange(pending, {});
        for (const auto &fn : due)
            fn();
    }

    RecordingDelegate delegate;
    EnterroomSettingView card;
    QList<std::function<void()>> pending;
    int nextRandom = 17;
};

} // namespace

TEST_F(EnterroomSettingViewTest, CountdownFromElevenToTheDoorTitle)
{
    EXPECT_EQ(card.finishTitle(), "进入课室 [door]");
    card.startNetworkTestAnimation();
    QStringList titles {card.finishTitle()};
    for (int i = 0; i < 11; ++i) {
        ASSERT_EQ(pending.size(), 1) << i;
        tick();
        titles.append(card.finishTitle());
    }
    EXPECT_TRUE(pending.isEmpty());
    EXPECT_EQ(titles.first(), "进入课室(11)");
    EXPECT_EQ(titles[10], "进入课室(1)");
    EXPECT_EQ(titles.last(), "进入课室 [door]");
    for (const QString &t : titles) {
        EXPECT_FALSE(t.contains("(0)"));
        EXPECT_FALSE(t.contains("(12)"));
    }
    EXPECT_TRUE(card.finishBtn()->isEnabled());
}

TEST_F(EnterroomSettingViewTest, EnterDuringTheCountdownStopsIt)
{
    card.startNetworkTestAnimation();
    while (card.finishTitle() != "进入课室(5)")
        tick();
    QTest::mouseClick(card.finishBtn(), Qt::LeftButton);
    EXPECT_EQ(delegate.calls, QStringList({"enter"}));
    EXPECT_TRUE(card.clickFinished);
    EXPECT_FALSE(card.timer);
    for (int i = 0; i < 6; ++i)
        tick();
    EXPECT_EQ(card.finishTitle(), "进入课室(5)");
}

// A retry restarts the numbers at 11; the countdown it replaced changes
// nothing any more, and exactly one flicker timer runs.
TEST_F(EnterroomSettingViewTest, RetryRestartsTheCountdownWithOneTimer)
{
    card.startNetworkTestAnimation();
    for (int i = 0; i < 11; ++i)
        tick();
    card.showNetworkQuality(6);
    EXPECT_TRUE(card.retryBtn()->isVisible());
    EXPECT_TRUE(card.netErrorL()->isVisible());
    QTest::mouseClick(card.retryBtn(), Qt::LeftButton);
    EXPECT_EQ(delegate.calls, QStringList({"speedTest"}));
    EXPECT_FALSE(card.retryBtn()->isVisible());
    EXPECT_FALSE(card.netErrorL()->isVisible());
    EXPECT_EQ(card.networkTestTipL()->text(), "测试中...");
    // The controller answers a retry by starting the animation again.
    card.startNetworkTestAnimation();
    card.startNetworkTestAnimation();
    EXPECT_EQ(card.findChildren<QTimer *>().size(), 1);
    EXPECT_TRUE(card.timer->isActive());
    EXPECT_EQ(card.finishTitle(), "进入课室(11)");
    // Two chains were started; only the newest moves the title.
    tick();
    EXPECT_EQ(card.finishTitle(), "进入课室(10)");
    EXPECT_TRUE(card.finishBtn()->isEnabled());
}

TEST_F(EnterroomSettingViewTest, GradesShowTextColourBarsAndRetry)
{
    struct Case
    {
        int quality;
        QString text;
        int width;
        bool retry;
        bool error;
    };
    const QList<Case> cases {{1, "极好", 30, false, false}, {3, "良", 12, false, false},
        {5, "极差", 4, false, false}, {6, "不可用", 0, true, true},
        {0, "网络不可用.", 0, true, true}};
    for (const Case &c : cases) {
        card.startNetworkTestAnimation();
        EXPECT_FALSE(card.statusColorDot()->isVisible());
        EXPECT_EQ(card.greenWaveLayer()->width(), 17); // the flicker's width
        card.showNetworkQuality(c.quality);
        EXPECT_EQ(card.networkResultL()->text(), c.text) << c.quality;
        EXPECT_EQ(card.networkTestTipL()->text(), "已测速完");
        EXPECT_EQ(card.greenWaveLayer()->width(), c.width) << c.quality;
        EXPECT_EQ(card.retryBtn()->isVisible(), c.retry) << c.quality;
        EXPECT_EQ(card.netErrorL()->isVisible(), c.error) << c.quality;
        if (c.error) {
            EXPECT_EQ(card.netErrorL()->text(), "网络不可用");
        }
        EXPECT_TRUE(card.statusColorDot()->isVisible());
        // The green bars take the grade's colour; the grey ones stay.
        EXPECT_EQ(card.greenWaveLayer()->bars().first().fillColor,
            c.quality == 3 ? QColor("#FF9500") : card.greenWaveLayer()->bars().first().fillColor);
        EXPECT_EQ(card.grayLayer()->bars().last().fillColor, QColor("#22262E"));
        card.retryBtn()->hide();
        card.netErrorL()->hide();
    }
    // The bar layers sit at the test box's right end: (171, H − 67) counted
    // from the bottom left is 47 from the top.
    EXPECT_EQ(card.grayLayer()->geometry(), QRect(171, 47, 30, 20));
}

TEST_F(EnterroomSettingViewTest, SlidersReportOnReleaseOnly)
{
    PUIReleaseSlider *beauty = card.beautyBar();
    const int y = beauty->height() / 2;
    QTest::mousePress(beauty, Qt::LeftButton, {}, QPoint(1, y));
    QTest::mouseMove(beauty, QPoint(beauty->width() * 4 / 10, y));
    QTest::mouseMove(beauty, QPoint(beauty->width() * 7 / 10, y));
    EXPECT_TRUE(delegate.calls.isEmpty());
    QTest::mouseRelease(beauty, Qt::LeftButton, {}, QPoint(beauty->width() * 7 / 10, y));
    ASSERT_EQ(delegate.calls.size(), 1);
    EXPECT_NEAR(card.beauty, 0.7, 0.06);
    EXPECT_FLOAT_EQ(card.beauty, float(beauty->valueF()));
    // The whitening slider sends the kept beauty with its own value.
    PUIReleaseSlider *white = card.whiteBar();
    QTest::mouseClick(white, Qt::LeftButton, {}, QPoint(white->width() / 2, y));
    ASSERT_EQ(delegate.calls.size(), 2);
    EXPECT_NEAR(card.white, 0.5, 0.03);
    EXPECT_EQ(delegate.calls[1],
        QStringLiteral("beauty %1 %2").arg(card.beauty, 0, 'f', 2).arg(card.white, 0, 'f', 2));
    // The keyboard reports nothing.
    card.micPhoneVolumeBar()->setValueF(0.9);
    EXPECT_EQ(delegate.calls.size(), 2);
    QTest::mouseClick(card.speakerVolumeBar(), Qt::LeftButton, {},
        QPoint(card.speakerVolumeBar()->width() / 4, y));
    QTest::mouseClick(card.micPhoneVolumeBar(), Qt::LeftButton, {},
        QPoint(card.micPhoneVolumeBar()->width() / 2, y));
    ASSERT_EQ(delegate.calls.size(), 4);
    EXPECT_TRUE(delegate.calls[2].startsWith("speakerVolume 0.2"));
    EXPECT_TRUE(delegate.calls[3].startsWith("micVolume 0.5")
        || delegate.calls[3].startsWith("micVolume 0.4"));
}

TEST_F(EnterroomSettingViewTest, MirrorBoxTogglesAndReports)
{
    QTest::mouseClick(card.horizonconvertBtn(), Qt::LeftButton);
    EXPECT_EQ(DevicePanelArt::imageName(card.horizonconvertBtn()), "checkBtn");
    QTest::mouseClick(card.horizonconvertBtn(), Qt::LeftButton);
    EXPECT_EQ(DevicePanelArt::imageName(card.horizonconvertBtn()), "");
    EXPECT_EQ(delegate.calls, QStringList({"mirror 1", "mirror 0"}));
    QTest::mouseClick(card.speakerBtn(), Qt::LeftButton);
    EXPECT_EQ(delegate.calls.last(), "speakerTest");
}

// Without a speaker the list stays "请选择" and the test says so in the
// classroom's view instead of starting; once one is listed it starts.
TEST_F(EnterroomSettingViewTest, TheSpeakerTestWithoutASpeakerSaysSoAndStartsNothing)
{
    card.txMicList = QList<TXMediaDeviceInfo> {{"m1", "Mic"}};
    card.txCameraList = QList<TXMediaDeviceInfo> {{"c1", "Cam"}};
    card.txSpeakerList = QList<TXMediaDeviceInfo> {};
    card.loadDevicesFromTRTC();
    EXPECT_EQ(card.louderItemBtn()->text(), "请选择");
    delegate.host.show();
    QTest::mouseClick(card.speakerBtn(), Qt::LeftButton);
    EXPECT_TRUE(delegate.calls.isEmpty());
    ASSERT_TRUE(DJTipHUD::instance()->displaying());
    EXPECT_EQ(DJTipHUD::instance()->label()->text(), QStringLiteral("未检测到扬声器"));
    EXPECT_EQ(DJTipHUD::instance()->parentWidget(), &delegate.host);
    EXPECT_EQ(card.speakerGraph()->waveLayerFrame().width(), 0);
    DJTipHUD::dismiss();

    card.updateDevicesFromTRTC(
        1, false, std::nullopt, std::nullopt, QList<TXMediaDeviceInfo> {{"s1", "Spk"}});
    QTest::mouseClick(card.speakerBtn(), Qt::LeftButton);
    EXPECT_EQ(delegate.calls, QStringList({"speakerTest"}));
    EXPECT_FALSE(DJTipHUD::instance()->displaying());
}

// The drop-downs' picks: "禁用" switches off with id "0" and the forbidden
// microphone icon; a speaker is always enabled.
TEST_F(EnterroomSettingViewTest, PicksReportKindEnabledAndId)
{
    card.txMicList = QList<TXMediaDeviceInfo> {{"m1", "Mic"}};
    card.txCameraList = QList<TXMediaDeviceInfo> {{"c1", "Cam"}};
    card.txSpeakerList = QList<TXMediaDeviceInfo> {{"s1", "Spk"}};
    card.loadDevicesFromTRTC();
    ASSERT_EQ(card.micItemBtn()->itemButtons().size(), 2);
    card.micItemBtn()->itemChoose(card.micItemBtn()->itemButtons().last());
    EXPECT_EQ(DevicePanelArt::imageName(card.micLogo()), "micForbidden");
    card.micItemBtn()->itemChoose(card.micItemBtn()->itemButtons().first());
    EXPECT_EQ(DevicePanelArt::imageName(card.micLogo()), "microphoneTipLogo");
    card.cameraItemBtn()->itemChoose(card.cameraItemBtn()->itemButtons().last());
    card.louderItemBtn()->itemChoose(card.louderItemBtn()->itemButtons().first());
    EXPECT_EQ(delegate.calls,
        QStringList({"device 1 0 0", "device 1 1 m1", "device 0 0 0", "device 2 1 s1"}));
}

// One list open at a time; a list hidden by opening another one, or by a
// refresh of the device lists, opens again with the next press on it.
TEST_F(EnterroomSettingViewTest, ListsOpenOneAtATimeWithTheirFlags)
{
    card.txMicList = QList<TXMediaDeviceInfo> {{"m1", "Mic"}};
    card.txCameraList = QList<TXMediaDeviceInfo> {{"c1", "Cam"}};
    card.loadDevicesFromTRTC();
    SelectItemBtn *camera = card.cameraItemBtn();
    QTest::mouseClick(camera, Qt::LeftButton);
    EXPECT_TRUE(camera->selectTable()->isVisible());
    QTest::mouseClick(card.micItemBtn(), Qt::LeftButton);
    EXPECT_TRUE(card.micItemBtn()->selectTable()->isVisible());
    EXPECT_FALSE(camera->selectTable()->isVisible());
    EXPECT_FALSE(camera->open);
    QTest::mouseClick(camera, Qt::LeftButton);
    EXPECT_TRUE(camera->selectTable()->isVisible());
    EXPECT_FALSE(card.micItemBtn()->selectTable()->isVisible());
    QTest::mouseClick(camera, Qt::LeftButton);
    EXPECT_FALSE(camera->selectTable()->isVisible());
    // Open while the lists are refreshed: hidden, and the next press opens.
    QTest::mouseClick(camera, Qt::LeftButton);
    ASSERT_TRUE(camera->selectTable()->isVisible());
    card.updateDevicesFromTRTC(0, true, card.txMicList, card.txCameraList, std::nullopt);
    EXPECT_FALSE(camera->selectTable()->isVisible());
    QTest::mouseClick(camera, Qt::LeftButton);
    EXPECT_TRUE(camera->selectTable()->isVisible());
}

// A refresh of the camera and microphone lists (a device plugged in, or the
// lists again after a channel switch) keeps naming the device shown before:
// the one chosen while it is listed, "禁用" while switched off, the first
// device when the one shown is gone.
TEST_F(EnterroomSettingViewTest, RefreshedListsNameTheDeviceShownBefore)
{
    const QList<TXMediaDeviceInfo> mics {{"m1", "Mic"}, {"m2", "USB Mic"}};
    const QList<TXMediaDeviceInfo> cams {{"c1", "Cam"}, {"c2", "USB Cam"}};
    card.txMicList = mics;
    card.txCameraList = cams;
    card.loadDevicesFromTRTC();
    card.micItemBtn()->itemChoose(card.micItemBtn()->itemButtons().last()); // 禁用
    card.cameraItemBtn()->itemChoose(card.cameraItemBtn()->itemButtons()[1]); // USB Cam
    const QStringList reported = delegate.calls;
    struct Case
    {
        const char *name;
        QList<TXMediaDeviceInfo> mics, cams;
        QString mic, micId, camera, cameraId;
    };
    const QList<Case> cases {
        {"the same devices", mics, cams, "禁用", "0", "USB Cam", "c2"},
        {"one more camera", mics, {{"c3", "New Cam"}, {"c1", "Cam"}, {"c2", "USB Cam"}}, "禁用",
            "0", "USB Cam", "c2"},
        {"the chosen camera gone", mics, {{"c3", "New Cam"}, {"c1", "Cam"}}, "禁用", "0", "New Cam",
            "c3"},
        {"no camera left", mics, {}, "禁用", "0", "禁用", "0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        card.updateDevicesFromTRTC(7, true, c.mics, c.cams, std::nullopt);
        EXPECT_EQ(card.micItemBtn()->text(), c.mic);
        EXPECT_EQ(card.micItemBtn()->id, c.micId);
        EXPECT_EQ(card.cameraItemBtn()->text(), c.camera);
        EXPECT_EQ(card.cameraItemBtn()->id, c.cameraId);
        EXPECT_EQ(card.cameraItemBtn()->allItems.last().title, "禁用");
    }
    EXPECT_EQ(delegate.calls, reported) << "a refresh reports nothing";
    // A device chosen again shows through the next refresh too.
    card.micItemBtn()->itemChoose(card.micItemBtn()->itemButtons()[1]);
    card.updateDevicesFromTRTC(0, false, mics, std::nullopt, std::nullopt);
    EXPECT_EQ(card.micItemBtn()->text(), "USB Mic");
}

TEST_F(EnterroomSettingViewTest, ClassModeMarksAndTheFocusFlag)
{
    card.selectClassMode(false);
    EXPECT_EQ(DevicePanelArt::imageName(card.commonModeBtn()), "classModeBtn_Selected");
    EXPECT_EQ(DevicePanelArt::imageName(card.focusModeBtn()), "classModeBtn2");
    EXPECT_FALSE(Global::shared().focusMode);
    card.selectClassMode(true);
    EXPECT_EQ(DevicePanelArt::imageName(card.focusModeBtn()), "classModeBtn_Selected");
    EXPECT_TRUE(Global::shared().focusMode);
    // Without a lesson id the buttons do nothing.
    QTest::mouseClick(card.commonModeBtn(), Qt::LeftButton);
    EXPECT_TRUE(delegate.calls.isEmpty());
}

// The class mode goes to the service; only its answer marks the choice.
TEST(EnterroomSettingViewStandIn, ClassModeAnswerMarksOrFails)
{
    StandInTest stand;
    RecordingDelegate delegate;
    const QString lessonId = ServiceData::of(stand.service())
                                 .lessonsOn(QDate::currentDate())
                                 .first()
                                 .toObject()
                                 .value("id")
                                 .toString();
    delegate.tableId = lessonId;
    EnterroomSettingView card(QRect(0, 0, 400, 620));
    card.setDelegate(&delegate);
    QTest::mouseClick(card.commonModeBtn(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !delegate.calls.isEmpty(); }));
    EXPECT_EQ(delegate.calls, QStringList({"focus 0"}));
    const auto sent = stand.http().requestsTo("/live/classMode/updateModeByArrId");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(sent.first().body.contains("COMMON"));
    EXPECT_EQ(sent.first().json().value("arrangementId").toString(), lessonId);
    stand.http().script("POST", "/live/classMode/updateModeByArrId",
        StandInReply::json(QByteArray(R"({"success":false})")));
    QTest::mouseClick(card.focusModeBtn(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return delegate.calls.size() == 2; }));
    EXPECT_EQ(delegate.calls.last(), "modeFailure");
    DJTipHUD::dismiss();
}
