// The classroom layout window against the stand-in.

#include "HeldService.h"
#include "RequestsAnswered.h"
#include "SettingsTestSupport.h"
#include "TestSupport.h"
#include "app/notices/DJTipHUD.h"
#include "app/shell/WindowRegistry.h"
#include "classroom-service/routes/ServiceData.h"
#include "core/Preferences.h"
#include "media/model/LiveRoomVLayoutManager.h"
#include "settings/Settings.h"
#include "settings/layout/SelectableButton.h"
#include "settings/layout/SystemChangeSettingVC.h"

#include <QTest>
#include <gtest/gtest.h>
#include <optional>

namespace {

const QString kGet = QStringLiteral("/live/classroom/setting/get");
const QString kSave = QStringLiteral("/live/classroom/setting/insertOrUpdate");

class LayoutSettingsTest : public ::testing::Test
{
protected:
    // Sign-in comes first, since a page built without a user id asks the service for nothing. Both
    // timings are static and outlive the fixture, so the destructor sets them to 1000 and 3000
    // again.
    LayoutSettingsTest()
    {
        signInTeacher(standIn.service());
        LiveRoomVLayoutManager::shared().logoPosition = LogoLocation::logo_none;
        DJTipHUD::setMillisecondsPerSecond(50);
        ReadRetry::retryMs = 50;
    }
    // The tip, the layout manager and the window registry are shared by the whole program, so what
    // a test left in them would otherwise reach the next one.
    ~LayoutSettingsTest() override
    {
        // A save still on its way when the program ends is left inside Qt's network thread.
        EXPECT_TRUE(requestsAnswered());
        DJTipHUD::dismiss();
        DJTipHUD::setMillisecondsPerSecond(1000);
        ReadRetry::retryMs = 3000;
        LiveRoomVLayoutManager::shared().logoPosition = LogoLocation::logo_none;
        LiveRoomVLayoutManager::shared().chosenCameraSide.reset();
        WindowRegistry::shared().clearForTesting();
    }

    void storeSetting(const QJsonObject &setting)
    {
        ServiceData::of(standIn.service()).saveClassroomSetting(QStringLiteral("10001"), setting);
    }
    // A page whose load has been answered.
    std::unique_ptr<SystemChangeSettingVC> loadedPage()
    {
        // The constructor starts the read, so a setting has to be stored or scripted before this
        // is called. The check inside is an EXPECT because ASSERT cannot be used in a function
        // that returns a value; after a timeout the test goes on with a page still loading.
        auto page = std::make_unique<SystemChangeSettingVC>();
        EXPECT_TRUE(waitUntil([&] { return !page->loading(); }));
        return page;
    }
    QList<QJsonObject> saves()
    {
        QList<QJsonObject> out;
        for (const RecordedRequest &r : standIn.http().requestsTo(kSave))
            out.append(r.json());
        return out;
    }
    // The whole object is compared, so a key too many or too few in a save fails just as a wrong
    // number does.
    static QJsonObject body(int area, int logo, bool shown)
    {
        return {{"uId", "10001"}, {"cameraAreaType", area}, {"logoPositionType", logo},
            {"cameraAreaShow", shown}};
    }
    void click(SystemChangeSettingVC &page, int tag)
    {
        QTest::mouseClick(page.button(tag), Qt::LeftButton);
    }
    // An empty string while no tip is up, so a wait for a certain text can only end on a tip that
    // is really displayed.
    static QString tipText()
    {
        DJTipHUD *tip = DJTipHUD::instance();
        return tip->displaying() && tip->label() ? tip->label()->text() : QString();
    }
    // Waits for exactly n saves since the test began, not n more. A count already past n never
    // matches, and the wait runs out.
    bool waitForSaves(int n)
    {
        return waitUntil([&] { return saves().size() == n; });
    }

    StandInTest standIn;
};

// Only areas 1 and 3 and logos 0 and 3 have a button. Area 2 has a picture but no button, logo 2
// reaches the manager without one, and unknown values select nothing and show the left picture.
TEST_F(LayoutSettingsTest, LoadedValuesSelectTheirButtons)
{
    const struct
    {
        // 64 bits wide so that 4294967297 gets to the page whole. Cut to 32 bits it would be 1,
        // and the left button would be wrongly selected.
        qint64 area;
        qint64 logo;
        int cameraButton; // 0: none
        const char *sample;
        int logoButton;
        // Empty where the page must leave the manager alone; the check then expects the logo_none
        // set before the load.
        std::optional<LogoLocation> manager;
    } cases[] = {
        {0, 0, 0, "pic_shezhi_example _left", 2001, LogoLocation::logo_none},
        {1, 1, 1000, "pic_shezhi_example _left", 0, LogoLocation::logo_left},
        {2, 2, 0, "pic_shezhi_example _right", 0, LogoLocation::logo_right},
        {3, 3, 1001, "pic_shezhi_example _top", 2000, LogoLocation::logo_middle},
        {4, 4, 0, "pic_shezhi_example _bottom", 0, std::nullopt},
        {5, -1, 0, "pic_shezhi_example _left", 0, std::nullopt},
        // Past the int range: 2^32 + 1 and 2^32 + 3 are no known values.
        {4294967297, 4294967299, 0, "pic_shezhi_example _left", 0, std::nullopt},
    };
    for (const auto &c : cases) {
        // Without this, the logo_middle from the row {3, 3} would still be there for {4, 4}, which
        // expects the manager unchanged.
        LiveRoomVLayoutManager::shared().logoPosition = LogoLocation::logo_none;
        storeSetting({{"cameraAreaType", c.area}, {"logoPositionType", c.logo}});
        const auto page = loadedPage();
        const SelectableButton *camera = page->cameraPostionBtn();
        EXPECT_EQ(camera ? camera->property("tag").toInt() : 0, c.cameraButton) << c.area;
        EXPECT_EQ(page->sampleImageName(), QString::fromUtf8(c.sample)) << c.area;
        // The names have a space before the underscore, and the resource must be spelled the same
        // way or the pixmap comes out null.
        EXPECT_FALSE(QPixmap(":/images/" + page->sampleImageName() + ".png").isNull());
        const SelectableButton *logo = page->logoPostionBtn();
        EXPECT_EQ(logo ? logo->property("tag").toInt() : 0, c.logoButton) << c.logo;
        EXPECT_EQ(LiveRoomVLayoutManager::shared().logoPosition,
            c.manager.value_or(LogoLocation::logo_none))
            << c.logo;
        // Goes over all four buttons, since each getter returns just one and would not reveal a
        // second left selected. For {3, 3}, 1001 and 2000 are on, 1000 and 2001 off.
        for (int tag : {1000, 1001, 2000, 2001})
            EXPECT_EQ(page->button(tag)->isSelected, tag == c.cameraButton || tag == c.logoButton);
    }
}

// A teacher who never chose a layout sees one of the logo choices chosen:
// what the service holds for her is a choice the page can show.
TEST_F(LayoutSettingsTest, ATeacherWhoNeverChoseSeesALogoChoiceChosen)
{
    const auto page = loadedPage();
    const SelectableButton *logo = page->logoPostionBtn();
    EXPECT_EQ(logo ? logo->property("tag").toInt() : 0, 2000);
    EXPECT_TRUE(page->button(2000)->isSelected);
    EXPECT_EQ(LiveRoomVLayoutManager::shared().logoPosition, LogoLocation::logo_middle);
}

TEST_F(LayoutSettingsTest, ClicksSendBothValuesAndWhatThePageDidNotShow)
{
    // Right side, logo on the left, camera area hidden by the classroom.
    storeSetting({{"cameraAreaType", 2}, {"logoPositionType", 1}, {"cameraAreaShow", false}});
    auto page = loadedPage();
    // The next classroom without settings of its own takes the side shown.
    EXPECT_EQ(
        LiveRoomVLayoutManager::shared().chosenCameraSide, CameraViewDockPosition::camera_right);
    // Neither area 2 nor logo 1 has a button, yet the page holds on to both: this click replaces
    // the 2 with 3 and sends logo 1 and the hidden flag back as loaded.
    click(*page, 1001);
    // ASSERT, because last() on an empty list is undefined.
    ASSERT_TRUE(waitForSaves(1));
    EXPECT_EQ(saves().last(), body(3, 1, false));
    EXPECT_EQ(
        LiveRoomVLayoutManager::shared().chosenCameraSide, CameraViewDockPosition::camera_top);
    click(*page, 1000);
    ASSERT_TRUE(waitForSaves(2));
    EXPECT_EQ(saves().last(), body(1, 1, false));
    EXPECT_EQ(
        LiveRoomVLayoutManager::shared().chosenCameraSide, CameraViewDockPosition::camera_left);
    EXPECT_EQ(page->sampleImageName(), QStringLiteral("pic_shezhi_example _left"));
    click(*page, 2001);
    ASSERT_TRUE(waitForSaves(3));
    EXPECT_EQ(saves().last(), body(1, 0, false));
    EXPECT_EQ(LiveRoomVLayoutManager::shared().logoPosition, LogoLocation::logo_none);
    // The same option again sends the same values once more.
    click(*page, 2001);
    // The fourth body equals the third, so only the count can show that it was sent.
    ASSERT_TRUE(waitForSaves(4));
    EXPECT_EQ(saves().last(), body(1, 0, false));
    EXPECT_TRUE(page->button(2001)->isSelected);
    EXPECT_FALSE(page->button(2000)->isSelected);
}

TEST_F(LayoutSettingsTest, ClicksWaitForTheLoadsAnswer)
{
    StandInReply slow = StandInReply::success(
        QJsonObject {{"cameraAreaType", 3}, {"logoPositionType", 0}, {"cameraAreaShow", true}});
    // Keeps the read open long enough for both actions below to run before its answer.
    slow.delayMs = 300;
    standIn.http().script("GET", kGet, slow);
    SystemChangeSettingVC page;
    EXPECT_TRUE(page.loading());
    EXPECT_FALSE(page.button(1000)->isEnabled());
    // Called directly, because a disabled button swallows a mouse click. This shows that the
    // actions themselves do nothing during a load.
    page.cameraPositionAction(page.button(1000));
    page.logoPositionAction(page.button(2000));
    ASSERT_TRUE(waitUntil([&] { return !page.loading(); }));
    // Once nothing is outstanding, an empty list means that no save was sent, not that one is
    // still on its way.
    ASSERT_TRUE(requestsAnswered());
    EXPECT_TRUE(saves().isEmpty());
    EXPECT_EQ(page.cameraPosition, CameraViewDockPosition::camera_top);
    EXPECT_TRUE(page.button(1001)->isSelected);
    // The same call now goes through: 1 comes from the button, 0 and true from the loaded answer.
    page.cameraPositionAction(page.button(1000));
    ASSERT_TRUE(waitForSaves(1));
    EXPECT_EQ(saves().last(), body(1, 0, true));
}

// A read that answers without settings selects the defaults; one that fails
// is told and shows no guess: the choices wait, since a click would send the
// defaults for the other choice over what the service holds, and the page
// asks again while it shows, then shows what the service holds.
TEST_F(LayoutSettingsTest, AFailedLoadIsToldSendsNoGuessAndComesRightByItself)
{
    standIn.http().script("GET", kGet, StandInReply::success(QJsonValue()));
    {
        auto empty = loadedPage();
        EXPECT_TRUE(empty->button(1000)->isSelected);
        EXPECT_TRUE(empty->button(2000)->isSelected);
        // The defaults are only shown; they are not passed on to the manager.
        EXPECT_EQ(LiveRoomVLayoutManager::shared().logoPosition, LogoLocation::logo_none);
    }

    storeSetting({{"cameraAreaType", 3}, {"logoPositionType", 0}, {"cameraAreaShow", false}});
    for (const bool refused : {true, false}) {
        SCOPED_TRACE(refused ? "refused" : "paused");
        // Both rounds wait for the same text, so a tip left from the first would end the second
        // wait at once.
        DJTipHUD::dismiss();
        std::optional<HeldService> pause;
        if (refused)
            standIn.http().script("GET", kGet, StandInReply::failure(QStringLiteral("busy")), 2);
        else
            pause.emplace(standIn.http(), kGet, nullptr);
        SystemChangeSettingVC page;
        page.show();
        EXPECT_TRUE(waitUntil([] { return tipText() == QStringLiteral("获取课堂设置布局失败"); }))
            << tipText().toStdString();
        for (int tag : {1000, 1001, 2000, 2001})
            EXPECT_FALSE(page.button(tag)->isSelected) << tag;
        // Had this click been sent, the stored logo 0 would be overwritten; the empty saves() at
        // the end of the round rules that out.
        click(page, 2000);
        if (pause)
            pause->release();
        // The selection is read right after this wait, so loading() has to stay true through
        // failed reads and the gaps between them.
        EXPECT_TRUE(waitUntil([&] { return !page.loading(); }));
        // The stored 3 and 0 select 1001 and 2001, neither of which is a default, so falling back
        // to the defaults would show here.
        EXPECT_TRUE(page.button(1001)->isSelected);
        EXPECT_TRUE(page.button(2001)->isSelected);
        ASSERT_TRUE(requestsAnswered());
        EXPECT_TRUE(saves().isEmpty());
    }
}

// A save that fails is told, and the page comes to show what the service
// kept: the old choice when it refused, the new one when only its answer was
// lost in a pause.
TEST_F(LayoutSettingsTest, AFailedSaveIsToldAndThePageShowsWhatTheServiceKept)
{
    storeSetting({{"cameraAreaType", 3}, {"logoPositionType", 0}, {"cameraAreaShow", true}});
    for (const bool refused : {true, false}) {
        SCOPED_TRACE(refused ? "refused" : "paused");
        auto page = loadedPage();
        page->show();
        ASSERT_TRUE(page->button(1001)->isSelected);
        DJTipHUD::dismiss();
        // The paused round holds every path under setting/, the read as well as the save, so the
        // page cannot learn the outcome before the release.
        std::optional<HeldService> pause;
        if (refused)
            standIn.http().script("POST", kSave, StandInReply::failure(QStringLiteral("busy")));
        else
            pause.emplace(standIn.http(), QStringLiteral("/live/classroom/setting/*"), nullptr);
        click(*page, 1000);
        EXPECT_TRUE(waitUntil([] {
            return tipText() == QStringLiteral("课室设置保存失败，请稍后重试");
        })) << tipText().toStdString();
        if (pause)
            pause->release();
        const int kept = refused ? 1001 : 1000;
        // Polls both conditions together, since the button is right only after the page has read
        // the setting again.
        EXPECT_TRUE(waitUntil([&] { return !page->loading() && page->button(kept)->isSelected; }));
        EXPECT_FALSE(page->button(kept == 1000 ? 1001 : 1000)->isSelected);
        // The shared side has to follow the service too: back to top after a refusal, left when
        // the save was kept.
        EXPECT_EQ(LiveRoomVLayoutManager::shared().chosenCameraSide,
            refused ? CameraViewDockPosition::camera_top : CameraViewDockPosition::camera_left);
        ASSERT_TRUE(requestsAnswered());
        storeSetting({{"cameraAreaType", 3}, {"logoPositionType", 0}, {"cameraAreaShow", true}});
    }
}

TEST_F(LayoutSettingsTest, CameraSideIsRefusedWhileAClassroomIsOpen)
{
    storeSetting({{"cameraAreaType", 1}, {"logoPositionType", 3}});
    auto page = loadedPage();
    page->show();
    // A bare widget will do, as the refusal depends on what is registered as a LiveRoom window.
    QWidget classroom;
    WindowRegistry::shared().add(&classroom, WindowKind::LiveRoom);

    click(*page, 1001);
    EXPECT_TRUE(DJTipHUD::instance()->displaying());
    EXPECT_EQ(DJTipHUD::instance()->label()->text(), QStringLiteral("设置时，请先退出课室!"));
    EXPECT_TRUE(page->button(1000)->isSelected);
    EXPECT_EQ(page->cameraPosition, CameraViewDockPosition::camera_left);
    ASSERT_TRUE(requestsAnswered());
    EXPECT_TRUE(saves().isEmpty());

    click(*page, 2001);
    ASSERT_TRUE(waitForSaves(1));
    // Area 1 shows that the refused click left nothing behind in the next save. The stored setting
    // named no cameraAreaShow, and true is sent for it.
    EXPECT_EQ(saves().last(), body(1, 0, true));
    // The widget lives on the stack and is gone before the fixture's destructor clears the
    // registry, so it is taken out here.
    WindowRegistry::shared().remove(&classroom);
}

TEST_F(LayoutSettingsTest, WithoutAUserIdNothingIsAskedOrSent)
{
    // An invalid value replaces the id stored at sign-in. It must happen before the page is built,
    // because the constructor decides whether to read.
    Preferences::shared().setValue(QVariant(), PrefKeys::userId);
    SystemChangeSettingVC page;
    EXPECT_FALSE(page.loading());
    click(page, 1001);
    click(page, 2001);
    EXPECT_TRUE(page.button(1001)->isSelected);
    EXPECT_EQ(LiveRoomVLayoutManager::shared().logoPosition, LogoLocation::logo_none);
    // Choices still work locally: the manager goes from logo_none to logo_middle with no request
    // made.
    click(page, 2000);
    EXPECT_EQ(LiveRoomVLayoutManager::shared().logoPosition, LogoLocation::logo_middle);
    ASSERT_TRUE(requestsAnswered());
    EXPECT_TRUE(standIn.http().requestsTo(kGet).isEmpty());
    EXPECT_TRUE(saves().isEmpty());
}

TEST_F(LayoutSettingsTest, SecondOpenRaisesTheWindowWithoutLoadingAgain)
{
    Settings::install();
    const QList<QWidget *> first
        = WindowRegistry::shared().bringForwardOrCreate(WindowKind::SystemSetting);
    ASSERT_EQ(first.size(), 1);
    // Becomes null when the window is deleted, which is how the test sees that closing destroys it
    // and doesn't merely hide it.
    QPointer<QWidget> window = first.first();
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(window->size(), QSize(640, 450));
    ASSERT_NE(window->findChild<SystemChangeSettingVC *>(), nullptr);
    // The first read must have arrived before the second open, or a count of 1 afterwards would
    // prove nothing.
    ASSERT_TRUE(waitUntil([&] { return standIn.http().requestsTo(kGet).size() == 1; }));

    EXPECT_EQ(WindowRegistry::shared().bringForwardOrCreate(WindowKind::SystemSetting), first);
    ASSERT_TRUE(requestsAnswered());
    EXPECT_EQ(standIn.http().requestsTo(kGet).size(), 1);

    // Closed, it goes with its page; the next open loads again.
    window->close();
    ASSERT_TRUE(waitUntil([&] { return window.isNull(); }));
    const QList<QWidget *> again
        = WindowRegistry::shared().bringForwardOrCreate(WindowKind::SystemSetting);
    ASSERT_TRUE(waitUntil([&] { return standIn.http().requestsTo(kGet).size() == 2; }));
    // This window is never closed, so the test deletes it itself.
    delete again.first();
}

} // namespace
