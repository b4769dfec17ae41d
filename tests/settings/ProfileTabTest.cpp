// The profile tab: its menu, the personal page's details, version and avatar.

#include "DrawnPng.h"
#include "HeldService.h"
#include "RequestsAnswered.h"
#include "SettingsTestSupport.h"
#include "TestSupport.h"
#include "app/controls/TextLabel.h"
#include "app/helpers/WebImageLoader.h"
#include "app/notices/DJTipHUD.h"
#include "app/shell/AppInfo.h"
#include "app/shell/MineLeftLabel.h"
#include "app/shell/WindowRegistry.h"
#include "classroom-service/routes/StandInAccounts.h"
#include "core/NotificationCenter.h"
#include "core/NotificationNames.h"
#include "core/Preferences.h"
#include "settings/avatar/UpdateIconController.h"
#include "settings/profile/AvatarButton.h"
#include "settings/profile/InforSplitVC.h"
#include "settings/profile/InforView.h"
#include "settings/profile/MineVC.h"
#include "settings/profile/SettingSplitVc.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// A null picture gives an invalid QColor, which equals no real colour, so a wait that polls for
// red or blue just goes on until a picture is there.
QColor centreColour(const AvatarButton *button)
{
    const QImage image = button->picture().toImage();
    return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
}

// Compares the pictures pixel by pixel as images, so a separately made copy of the default avatar
// counts as the default too.
bool showsDefault(const AvatarButton *button)
{
    return button->picture().toImage() == InforSplitVC::defaultAvatar().toImage();
}

// The page talks to the stand-in as the signed-in teacher.
class ProfilePageTest : public ::testing::Test
{
protected:
    // Signing in comes first and in the fixture, because each test builds its page in its own body
    // and the page must find the teacher's token in the preferences by then.
    ProfilePageTest()
    {
        signInTeacher(standIn.service());
        // A tip's second lasts 50 ms here, so tips run out quickly. The setting is static and
        // outlives the fixture, which is why the destructor puts 1000 back.
        DJTipHUD::setMillisecondsPerSecond(50);
        // The first hook makes the editor's camera a FakeFrameSource, which opens when a test
        // calls finishOpen(). The other three hooks stay empty.
        UpdateIconController::setHooks(
            {[](QObject *parent) { return new FakeFrameSource(parent); }, {}, {}, {}});
    }
    ~ProfilePageTest() override
    {
        DJTipHUD::dismiss();
        DJTipHUD::setMillisecondsPerSecond(1000);
        UpdateIconController::setHooks({});
        // An editor a test left open is deleted here. Otherwise it would still be registered in
        // the next test, and TwoClicksOnTheAvatarLeaveOneEditor counts the registered editors.
        for (QWidget *w : WindowRegistry::shared().windows(WindowKind::AvatarEditor))
            delete w;
    }

    // Stores a picture for the teacher and makes it her avatar.
    QString giveAvatar(const QString &key, const QColor &colour, bool stored = true)
    {
        // With stored false the account still gets the key, but no object lies behind it: the
        // service hands out an address whose picture cannot be loaded.
        auto &accounts = StandInAccounts::of(standIn.service());
        if (stored)
            accounts.storedObjects().insert(key, pngBytes(solidImage(colour)));
        accounts.byAccount(QStringLiteral("teacher01"))->headImageKey = key;
        return accounts.objectAddress(key);
    }

    // As a member it is destroyed after the destructor's body has run, so the service is still
    // there while leftover editors are deleted.
    StandInTest standIn;
};

// Compares the page pointers taken at the start with those after each click, which shows that the
// menu hides and shows two lasting pages instead of building new ones.
TEST_F(ProfilePageTest, MenuSwitchesBetweenTheSamePagesUnderOneTitle)
{
    MineVC tab;
    InforSplitVC *infor = tab.inforVC();
    SettingSplitVc *settings = tab.settingVC();
    const QList<MineLeftLabel *> menu = tab.menuEntries();
    // An ASSERT, because the lines below index both entries.
    ASSERT_EQ(menu.size(), 2);
    EXPECT_EQ(menu[0]->contentL()->text(), QStringLiteral("我的资料"));
    EXPECT_EQ(menu[1]->contentL()->text(), QStringLiteral("设置"));
    // Entries one under the other, the pages right of the menu.
    EXPECT_EQ(menu[0]->geometry(), QRect(70, 30, 182, 40));
    // The second entry starts where the first ends, 30 + 40 = 70; the page starts at the menu's
    // right edge, 70 + 182 = 252.
    EXPECT_EQ(menu[1]->geometry(), QRect(70, 70, 182, 40));
    EXPECT_EQ(infor->geometry(), QRect(252, 30, 770, 640));

    // A click of -1 means no click, so the first row checks the state the tab opens in. Entry 1
    // comes twice in a row to show that clicking the selected entry again changes nothing.
    const struct
    {
        int click;
        bool inforShown;
    } steps[] = {{-1, true}, {0, true}, {1, false}, {1, false}, {0, true}};
    for (const auto &s : steps) {
        if (s.click >= 0)
            QTest::mouseClick(menu[s.click], Qt::LeftButton);
        const int selected = s.inforShown ? 0 : 1;
        EXPECT_EQ(tab.selectLeftTipL(), menu[selected]) << s.click;
        EXPECT_TRUE(menu[selected]->isSelected);
        EXPECT_FALSE(menu[1 - selected]->isSelected);
        // QColor keeps alpha as a 16-bit integer, so 0.1 does not come back exactly and needs a
        // tolerance.
        EXPECT_NEAR(menu[selected]->backgroundColor().alphaF(), 0.1, 0.001);
        EXPECT_EQ(menu[1 - selected]->backgroundColor(), QColor(Qt::white));
        // Asks isHidden(), not isVisible(): the tab itself is never shown here, so isVisible()
        // would be false for both pages whichever one is selected.
        EXPECT_EQ(infor->isHidden(), !s.inforShown);
        EXPECT_EQ(settings->isHidden(), s.inforShown);
        EXPECT_EQ(tab.inforVC(), infor);
        EXPECT_EQ(tab.settingVC(), settings);
        EXPECT_EQ(tab.titleLabel()->text(), QStringLiteral("个人信息"));
    }
    // Switching reloads nothing: the avatar was asked for once.
    ASSERT_TRUE(requestsAnswered());
    EXPECT_EQ(
        standIn.http().requestsTo(QStringLiteral("/ravoraziv/api/v1/user/headImageUrl")).size(), 1);
}

// Needs neither service nor sign-in, since the panel reads its texts from the preferences when it
// is built.
TEST(ProfileTab, DetailsPanelShowsTheStoredLogin)
{
    const QString dash = InforView::emptyValue;
    // Gender has three outcomes: exactly "male" gives 男, any other text, even "Male" or an empty
    // one, gives 女, and a missing or non-text value gives 男. The other missing fields show the
    // dash, except the campus, which stays empty.
    const struct
    {
        const char *name;
        QVariantMap stored;
        QStringList shown; // account, gender, mobile, organisation, campus
    } cases[] = {
        {"all stored",
            {{"account", "teacher01"}, {"gender", "male"}, {"mobile", "13800000001"},
                {"orgName", "塔里罗教育"}, {"schoolKey", "总校区"}},
            {"teacher01", "男", "13800000001", "塔里罗教育", "总校区"}},
        {"female", {{"gender", "female"}}, {dash, "女", dash, dash, ""}},
        {"capital Male", {{"gender", "Male"}}, {dash, "女", dash, dash, ""}},
        {"empty gender", {{"gender", ""}}, {dash, "女", dash, dash, ""}},
        {"nothing stored", {}, {dash, "男", dash, dash, ""}},
        {"values that are not text", {{"account", 7}, {"gender", 1}, {"schoolKey", 3}},
            {dash, "男", dash, dash, ""}},
    };
    for (const auto &c : cases) {
        // Each case starts from empty preferences; otherwise the account stored by the first case
        // would show up in the second.
        Preferences::shared().clearForTesting();
        // setValue takes the value first and the key second, the reverse of the map's own order.
        for (auto it = c.stored.begin(); it != c.stored.end(); ++it)
            Preferences::shared().setValue(it.value(), it.key());
        InforView panel;
        const QStringList shown {panel.accountL->text(), panel.gender->text(),
            panel.telephoneL->text(), panel.organNameL->text(), panel.schoolAreaL->text()};
        EXPECT_EQ(shown, c.shown) << c.name;
    }
    // The preferences are shared by the whole process, so the last case's values must not reach
    // later tests.
    Preferences::shared().clearForTesting();
}

TEST_F(ProfilePageTest, NameVersionAndTheTeachersAvatar)
{
    // The avatar is set before the page exists, because the page asks for its address as it is
    // built.
    const QString address = giveAvatar(QStringLiteral("avatar/10001/red.png"), Qt::red);
    InforSplitVC page;
    EXPECT_EQ(page.nameL()->text(), QStringLiteral("李老师"));
    EXPECT_EQ(page.versionLabel()->text(), QStringLiteral("version ") + AppInfo::version());
    // No events have been processed since the page was built, so the download cannot have arrived
    // and the default must still be showing.
    EXPECT_TRUE(showsDefault(page.iconV()));
    ASSERT_TRUE(waitUntil([&] { return centreColour(page.iconV()) == QColor(Qt::red); }));
    // The picture is fetched once, however often the wait above polled the button.
    EXPECT_EQ(
        standIn.http().requestsTo(QStringLiteral("/upload/objects/avatar/10001/red.png")).size(),
        1);
    (void)address;
}

// Both rounds must end with the default picture, though they get there differently: in the first
// the address is known and the download fails, in the second there is no address to download from.
TEST_F(ProfilePageTest, AvatarFallsBackWhenThereIsNoneOrItCannotLoad)
{
    // An address whose picture is missing, then no avatar at all.
    for (bool withAddress : {true, false}) {
        QString address;
        if (withAddress)
            address = giveAvatar(QStringLiteral("avatar/10001/missing.png"), Qt::red, false);
        else
            StandInAccounts::of(standIn.service()).byAccount("teacher01")->headImageKey.clear();
        // Forgets the earlier requests, so that the wait below cannot be satisfied in the second
        // round by the address request of the first.
        standIn.http().clearRequests();
        InforSplitVC page;
        // Waits for the last request each round can make: the picture itself when there is an
        // address, otherwise the question for the address. Checking sooner would find the default
        // merely because nothing had happened yet.
        ASSERT_TRUE(waitUntil([&] {
            return !standIn.http()
                        .requestsTo(withAddress
                                ? QStringLiteral("/upload/objects/*")
                                : QStringLiteral("/ravoraziv/api/v1/user/headImageUrl"))
                        .isEmpty();
        }));
        ASSERT_TRUE(requestsAnswered());
        if (withAddress) {
            // A load of the same address joins the page's, or follows it,
            // and fails after it.
            QObject context;
            bool failed = false;
            WebImageLoader::shared().load(
                QUrl(address), &context, [&](const WebImageResult &) { failed = true; });
            ASSERT_TRUE(waitUntil([&] { return failed; }));
            // Lets work queued by the failed load run as well, so that the page has dealt with its
            // own result before the avatar is checked.
            ASSERT_TRUE(waitForQueuedWork());
        }
        EXPECT_TRUE(showsDefault(page.iconV())) << withAddress;
    }
}

// The avatar's address asked for in a pause: the failure is told, and the
// teacher's picture comes by itself once the service answers.
TEST_F(ProfilePageTest, AnAvatarAskedForInAPauseComesByItself)
{
    giveAvatar(QStringLiteral("avatar/10001/red.png"), Qt::red);
    // Holds back the answer to the address request until release(), so the page is built and shown
    // while the service is silent.
    HeldService pause(
        standIn.http(), QStringLiteral("/ravoraziv/api/v1/user/headImageUrl"), nullptr);
    InforSplitVC page;
    page.show();
    EXPECT_TRUE(waitUntil([] {
        DJTipHUD *tip = DJTipHUD::instance();
        return tip->displaying() && tip->label()
            && tip->label()->text() == QStringLiteral("头像加载失败，请稍后重试");
    }));
    EXPECT_TRUE(showsDefault(page.iconV()));
    // Nothing is clicked and no page is rebuilt after this, so the red picture can come only from
    // the page's own further attempt.
    pause.release();
    EXPECT_TRUE(waitUntil([&] { return centreColour(page.iconV()) == QColor(Qt::red); }));
    ASSERT_TRUE(requestsAnswered());
}

TEST_F(ProfilePageTest, NewAvatarNoticeWithAndWithoutAnAddress)
{
    InforSplitVC page;
    page.resize(770, 640);
    page.show();
    const QString blue = giveAvatar(QStringLiteral("avatar/10001/blue.png"), Qt::blue);

    // The notice carries the new picture's address. The success tip is expected at once, before
    // any event is processed, while the picture itself has to be waited for.
    NotificationCenter::defaultCenter().post(NotificationNames::updateUserIconFinish, blue);
    EXPECT_TRUE(DJTipHUD::instance()->displaying());
    EXPECT_EQ(DJTipHUD::instance()->label()->text(), QStringLiteral("头像设置成功"));
    EXPECT_EQ(DJTipHUD::instance()->currentDuration(), 1);
    ASSERT_TRUE(waitUntil([&] { return centreColour(page.iconV()) == QColor(Qt::blue); }));

    // Takes the first tip away, so that the next check proves the second notice showed one of its
    // own.
    DJTipHUD::dismiss();
    // A number is no address: the success tip still appears, but the avatar must stay as it is.
    NotificationCenter::defaultCenter().post(NotificationNames::updateUserIconFinish, 42);
    EXPECT_TRUE(DJTipHUD::instance()->displaying());
    // Lets any load the notice might have started finish first; otherwise a blue avatar would
    // prove nothing.
    ASSERT_TRUE(waitForQueuedWork() && requestsAnswered());
    EXPECT_EQ(centreColour(page.iconV()), QColor(Qt::blue));
}

TEST_F(ProfilePageTest, TwoClicksOnTheAvatarLeaveOneEditor)
{
    InforSplitVC page;
    QTest::mouseClick(page.iconV(), Qt::LeftButton);
    const QList<QWidget *> first = WindowRegistry::shared().windows(WindowKind::AvatarEditor);
    ASSERT_EQ(first.size(), 1);
    auto *firstEditor = first.first()->findChild<UpdateIconController *>();
    ASSERT_NE(firstEditor, nullptr);
    // The first editor's camera runs when the second opens.
    firstEditor->importPhotoAction(firstEditor->cameraChoiceBtn());
    // The cast holds because the fixture's hook makes every editor camera a FakeFrameSource.
    auto *camera = static_cast<FakeFrameSource *>(firstEditor->camera());
    camera->finishOpen();
    ASSERT_TRUE(camera->deviceOn);
    // A QPointer turns null when its widget is deleted, so the test can watch the first window go
    // without touching freed memory.
    QPointer<QWidget> firstWindow = first.first();

    QTest::mouseClick(page.iconV(), Qt::LeftButton);
    // Checked straight after the click, with no event loop in between: the first editor must give
    // up the camera at once, even though its window is deleted only later.
    EXPECT_FALSE(camera->deviceOn);
    ASSERT_TRUE(waitUntil([&] { return firstWindow.isNull(); }));
    const QList<QWidget *> now = WindowRegistry::shared().windows(WindowKind::AvatarEditor);
    ASSERT_EQ(now.size(), 1);
    EXPECT_TRUE(now.first()->isVisible());
}

} // namespace
