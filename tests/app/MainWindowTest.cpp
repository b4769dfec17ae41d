/*
 * Drives the teacher program's main window the way a user does, with clicks, menu actions and
 * posted notifications, and checks the resulting pages, frames, sizes, notices and stored
 * settings. The fixture puts a one-button login and a recording messages page into the shared
 * factories before it creates the controller, because the controller draws its content from them.
 * The tab content does not exist until a login completes, so tests that touch the left bar or a
 * page log in first. Preferences, the window registry, the factories, the notice and the terminate
 * handler are shared by the whole process, so the fixture resets them around each test. A few
 * tests outside the fixture cover the factories' waiting list, the icon, the palette, Qt's
 * translations and the raw enum values.
 */
#include "TestSupport.h"
#include "app/controls/CloseButton.h"
#include "app/controls/TextLabel.h"
#include "app/notices/DJTipHUD.h"
#include "app/notices/LogOutView.h"
#include "app/shell/AppInfo.h"
#include "app/shell/AppShell.h"
#include "app/shell/BaseSubTabVC.h"
#include "app/shell/MainWindowController.h"
#include "app/shell/ShellFactories.h"
#include "app/shell/WindowMenu.h"
#include "app/shell/WindowRegistry.h"
#include "core/NotificationCenter.h"
#include "core/NotificationNames.h"
#include "core/Preferences.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

// A messages page that records the chats it is asked to open.
class FakeMessagePage : public BaseSubTabVC, public MessageChatPage
{
public:
    // Accepts an object by the prefix of its text. The request's number is the index into the
    // table, so the table must keep the order of the enumerators and needs a new entry whenever
    // one is added.
    bool isChatObject(
        MainWindowController::ChatRequest request, const QVariant &object) const override
    {
        // The tests tag objects with the kind they stand for.
        static const char *kinds[]
            = {"StudentModel", "MessageListModel", "ClassGroupModel", "MessageListModel"};
        // An invalid variant turns into an empty string, which starts with none of the kinds, so a
        // notification posted without an object is refused. "ClassGroupModel:c1" passes for index
        // 2 and fails for index 0.
        return object.toString().startsWith(QLatin1String(kinds[int(request)]));
    }
    void openC2CChat(const QVariant &o) override
    {
        // The prefix tells which of the four methods ran, so one string comparison checks both the
        // route and the object.
        opened << QStringLiteral("c2c:") + o.toString();
    }
    void openGroupChat(const QVariant &o) override
    {
        opened << QStringLiteral("group:") + o.toString();
    }
    void openClassGroupChat(const QVariant &o) override
    {
        opened << QStringLiteral("class:") + o.toString();
    }
    void listGroupChat(const QVariant &o) override
    {
        opened << QStringLiteral("listed:") + o.toString();
    }
    QStringList opened;
};

// The window menu's "恢复窗口" item, or none.
QAction *restoreItem(const WindowMenu &menu)
{
    // Matches on the visible text, so the constant must follow the menu's wording. The menu keeps
    // ownership of the action, and callers must check for null.
    for (QAction *a : menu.actions())
        if (a->text() == QStringLiteral("恢复窗口"))
            return a;
    return nullptr;
}

class MainWindowTest : public ::testing::Test
{
protected:
    // The order matters: leftovers of an earlier test are cleared first, then the factories are
    // filled, and the controller comes last, because the login content is already in its window
    // when this method ends.
    void SetUp() override
    {
        Preferences::shared().clearForTesting();
        WindowRegistry::shared().clearForTesting();
        ShellFactories::shared().clearForTesting();
        // One second of a notice passes in 10 ms here, so a notice of 2 seconds is gone after
        // about 20 ms.
        DJTipHUD::setMillisecondsPerSecond(10);
        // Counts the requests to quit instead of ending the test process. It captures the fixture,
        // so TearDown must replace it before the fixture is destroyed.
        AppShell::setTerminateHandler([this] { ++terminations; });
        // A login content whose button completes the login.
        ShellFactories::shared().setLoginContentFactory([](std::function<void()> done) {
            auto *content = new QWidget;
            content->setObjectName(QStringLiteral("login"));
            auto *button = new QPushButton(QStringLiteral("登录"), content);
            button->setObjectName(QStringLiteral("loginButton"));
            // With the content as context object, the connection ends when the content is deleted.
            // The click calls the completion directly, so its effects can be checked right after
            // the click.
            QObject::connect(button, &QPushButton::clicked, content, done);
            return content;
        });
        // The factory runs again for each new set of tabs, so messagePage moves on to the newest
        // page after a second login.
        ShellFactories::shared().registerPage(QStringLiteral("messages"), [this] {
            messagePage = new FakeMessagePage;
            return messagePage.data();
        });
        controller = std::make_unique<MainWindowController>();
        controller->window()->show();
        controller->window()->activateWindow();
        // A failed assertion here makes gtest skip the test body but still run TearDown, which
        // therefore must cope with a window that never became active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(controller->window()));
    }
    void TearDown() override
    {
        // The notice can be a child of a page in this window, so it is dismissed before the
        // controller and its widgets go.
        DJTipHUD::dismiss();
        controller.reset();
        AppShell::setTerminateHandler(nullptr);
        DJTipHUD::setMillisecondsPerSecond(1000);
        WindowRegistry::shared().clearForTesting();
        ShellFactories::shared().clearForTesting();
        Preferences::shared().clearForTesting();
    }

    // Completes a login through the button, so the login content must be showing. A failed
    // assertion leaves this helper and not the calling test, which then goes on with whatever
    // state there is.
    void login()
    {
        auto *button
            = controller->window()->findChild<QPushButton *>(QStringLiteral("loginButton"));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_NE(controller->tabVC(), nullptr);
        ASSERT_EQ(controller->window()->content(), controller->tabVC());
        ASSERT_TRUE(waitForQueuedWork()); // the entries show on the next turn of the loop
    }

    // The page entries of the left bar: identifier, title, kind, page index.
    QStringList entries() const
    {
        // A missing title is written as "-" and a missing kind or page as -1. The avatar has a
        // title but neither number, which gives "avatarDefault|我|-1|-1".
        QStringList out;
        for (TabItemView *item : controller->tabVC()->leftBar()->items)
            out << QStringLiteral("%1|%2|%3|%4")
                       .arg(item->controllerIdentifier, item->title().value_or(QStringLiteral("-")))
                       .arg(item->barIndex ? int(*item->barIndex) : -1)
                       .arg(item->index ? int(*item->index) : -1);
        return out;
    }

    // Returns the first entry of that kind, or null. Entries without a kind, such as the avatar,
    // never match, because an empty optional differs from every value.
    TabItemView *item(BarItemIndex kind) const
    {
        for (TabItemView *i : controller->tabVC()->leftBar()->items)
            if (i->barIndex == kind)
                return i;
        return nullptr;
    }

    // A classroom window as the classroom would register it.
    std::unique_ptr<QWidget> openClassroom()
    {
        // Being registered is enough to count as an open classroom; the widget is not shown here.
        // The caller owns it, and letting the pointer go closes the classroom, since the registry
        // no longer reports a destroyed window.
        auto room = std::make_unique<QWidget>();
        WindowRegistry::shared().add(room.get(), WindowKind::LiveRoom);
        return room;
    }

    QString noticeText() const
    {
        // The label may still hold the text of a notice that has gone, so its text counts only
        // while the notice is displaying.
        auto *hud = DJTipHUD::instance();
        return hud->displaying() ? hud->label()->text() : QString();
    }

    int terminations = 0;
    // Becomes null when the tab content that owns the page deletes it, which lets a test watch an
    // old page being released.
    QPointer<FakeMessagePage> messagePage;
    // Held by pointer so that TearDown can destroy the controller while the shared objects are
    // still set up, and not after the fixture's other cleaning.
    std::unique_ptr<MainWindowController> controller;
};

TEST_F(MainWindowTest, LoginContentIsShownCentredAtLoginSize)
{
    LoginWindow *w = controller->window();
    EXPECT_EQ(w->content()->objectName(), QStringLiteral("login"));
    EXPECT_EQ(w->size(), QSize(350, 500));
    // Equal minimum and maximum sizes pin the login window at 350 by 500, so it cannot be resized
    // until the tab content replaces the login.
    EXPECT_EQ(w->minimumSize(), QSize(350, 500));
    EXPECT_EQ(w->maximumSize(), QSize(350, 500));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("TaliroTeacher"));
    EXPECT_TRUE(WindowRegistry::shared().windows(WindowKind::Main).contains(w));
}

TEST_F(MainWindowTest, OnlyTheLoginContentGoesWithoutTheSystemFrame)
{
    // The login draws its own close and minimise buttons; the pages keep
    // theirs hidden, so the tab content has the system's title bar.
    LoginWindow *w = controller->window();
    EXPECT_FALSE(w->isFramed());
    login();
    EXPECT_TRUE(w->isFramed());
    // Qt hides a window when its flags change, so switching the frame must be followed by showing
    // it again. Without that the window would vanish at login, and the same holds for the way back
    // below.
    EXPECT_TRUE(w->isVisible());
    controller->showLoginContent();
    EXPECT_FALSE(w->isFramed());
    EXPECT_TRUE(w->isVisible());
}

// The tab pages load after the login window shows: a login that completes
// first (once or again) waits for them, and the main content is built once,
// with the pages that arrived.
TEST_F(MainWindowTest, ALoginBeforeThePagesArriveWaitsForThem)
{
    ShellFactories &factories = ShellFactories::shared();
    // Must be set before the clicks; otherwise the first click would build the tabs at once.
    factories.setPagesPending(true);
    QWidget *loginContent = controller->window()->content();
    auto *button = loginContent->findChild<QPushButton *>(QStringLiteral("loginButton"));
    ASSERT_NE(button, nullptr);
    // Two clicks leave two completions waiting, and both are released by the same arrival. The
    // button still exists for the second click because the login content stays until the pages are
    // in.
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(controller->tabVC(), nullptr);
    EXPECT_EQ(controller->window()->content(), loginContent);
    EXPECT_FALSE(controller->window()->isFramed());

    int built = 0;
    // Registered after the clicks on purpose of the order: the tabs must be built from the
    // factories present at the arrival, not from those known when the login completed.
    factories.registerPage(QStringLiteral("student"), [&built] {
        ++built;
        return new BaseSubTabVC;
    });
    // The waiting logins run inside this call, so the tabs can be checked without turning the
    // event loop. A count of 1 shows that the second completion did not build the content again.
    factories.setPagesPending(false);
    ASSERT_NE(controller->tabVC(), nullptr);
    EXPECT_EQ(controller->window()->content(), controller->tabVC());
    EXPECT_TRUE(controller->window()->isFramed());
    EXPECT_EQ(built, 1);
}

// What waits for the pages runs in order once they are in, not when its
// owner has gone, and at once when nothing is pending.
TEST(ShellFactoriesTest, WaitersRunWhenThePagesArriveUnlessTheirOwnerDied)
{
    // This test runs without the fixture, so it clears the shared factories itself, before and
    // after.
    ShellFactories &factories = ShellFactories::shared();
    factories.clearForTesting();
    QStringList ran;
    // A null owner is allowed and means that no object's lifetime limits the waiter.
    factories.whenPagesReady(nullptr, [&ran] { ran << QStringLiteral("at once"); });
    EXPECT_EQ(ran, QStringList {QStringLiteral("at once")});

    factories.setPagesPending(true);
    QObject kept;
    auto gone = std::make_unique<QObject>();
    factories.whenPagesReady(&kept, [&ran] { ran << QStringLiteral("first"); });
    factories.whenPagesReady(gone.get(), [&ran] { ran << QStringLiteral("gone"); });
    factories.whenPagesReady(&kept, [&ran] { ran << QStringLiteral("second"); });
    // The owner dies while its waiter is still queued, so that waiter must be dropped; its
    // neighbours keep their order.
    gone.reset();
    EXPECT_EQ(ran.size(), 1);
    factories.setPagesPending(false);
    EXPECT_EQ(ran,
        (QStringList {
            QStringLiteral("at once"), QStringLiteral("first"), QStringLiteral("second")}));
    // Each waiter runs once. A second arrival finds nothing left to run, so the list stays at
    // three entries.
    factories.setPagesPending(false);
    EXPECT_EQ(ran.size(), 3);
    factories.clearForTesting();
}

TEST_F(MainWindowTest, TheTabContentFillsALargerWindow)
{
    login();
    LoginWindow *w = controller->window();
    MainTabVC *tabs = controller->tabVC();
    const QSize large(1280, 780);
    // The window may grow to the screen's size; the offscreen screen is small.
    w->setMaximumSize(large);
    w->resize(large);
    EXPECT_TRUE(waitUntil([&] { return tabs->size() == large; }));
    ASSERT_TRUE(waitForQueuedWork()); // the layouts it asked for
    EXPECT_EQ(tabs->leftBar()->geometry(), QRect(0, 0, 70, large.height()));
    QWidget *page = tabs->page(tabs->selectedPage());
    // The page fills the whole content and the bar lies over its left 70 pixels, so a page has to
    // keep its own content clear of that strip.
    EXPECT_EQ(page->size(), large);
    // The bar's bottom buttons stay at the bottom edge.
    EXPECT_EQ(tabs->leftBar()->systemSettingBtn()->y(), large.height() - 15 - 20);
    auto *placeholder = qobject_cast<PlaceholderPageVC *>(page);
    ASSERT_NE(placeholder, nullptr);
    // The label runs from 110 to 110 + 1130 = 1240. That leaves 40 pixels to the window's right
    // edge at 1280 and 40 to the bar's edge at 70, so the text is centred in the area beside the
    // bar.
    EXPECT_EQ(placeholder->descriptionLabel()->geometry(),
        QRect(110, 0, large.width() - 150, large.height()));
}

TEST_F(MainWindowTest, EachRoleGetsItsTabSetInOrder)
{
    // The third column is the kind, which follows no order; the fourth is the page, which counts
    // up from 0. The avatar has no page, so eight entries give seven pages.
    const QStringList teacher = {
        QStringLiteral("avatarDefault|我|-1|-1"),
        QStringLiteral("schedule|课表|0|0"),
        QStringLiteral("studyHubVC|Lumora|7|1"),
        QStringLiteral("messages|消息|6|2"),
        QStringLiteral("student|通讯录|1|3"),
        QStringLiteral("cloudDisk|云盘|5|4"),
        QStringLiteral("barMine|我的|2|5"),
        QStringLiteral("ic_shouye_linshikeshi|-|4|6"),
    };
    // Against the teacher's set, the monitor entry comes first and the cloud disk is missing,
    // which moves schedule to messages one page further: messages is page 3 here and page 2 there.
    const QStringList other = {
        QStringLiteral("avatarDefault|我|-1|-1"),
        QStringLiteral("tabMonitor|监课|8|0"),
        QStringLiteral("schedule|课表|0|1"),
        QStringLiteral("studyHubVC|Lumora|7|2"),
        QStringLiteral("messages|消息|6|3"),
        QStringLiteral("student|通讯录|1|4"),
        QStringLiteral("barMine|我的|2|5"),
        QStringLiteral("ic_shouye_linshikeshi|-|4|6"),
    };
    // A missing role counts as a teacher, like "2". That case comes after another one, so it also
    // depends on the stored role being cleared in the loop.
    const std::vector<std::pair<std::optional<QString>, QStringList>> cases = {
        {QStringLiteral("2"), teacher},
        {std::nullopt, teacher},
        {QStringLiteral("3"), other},
        {QStringLiteral("4"), other},
    };
    for (const auto &[role, expected] : cases) {
        Preferences::shared().clearForTesting();
        // The name must be stored before the login, since the avatar entry takes its title from it
        // when the tabs are built.
        Preferences::shared().setValue(QStringLiteral("我"), PrefKeys::userName);
        if (role)
            Preferences::shared().setValue(*role, PrefKeys::loginUserType);
        // After the first round the window shows the tabs, so the login content has to come back
        // before login() can find its button.
        controller->showLoginContent();
        login();
        SCOPED_TRACE(role.value_or(QStringLiteral("none")).toStdString());
        EXPECT_EQ(entries(), expected);
        MainTabVC *tabs = controller->tabVC();
        EXPECT_EQ(tabs->pageCount(), 7);
        // The first page is shown and its entry (the second) selected.
        EXPECT_EQ(tabs->selectedPage(), 0);
        EXPECT_EQ(tabs->leftBar()->items.at(1)->state, 1);
        // The last entry is present from the start, but the temporary item is still null, so the
        // two must not be taken for one another. The entry has no title and is named by its tool
        // tip alone.
        EXPECT_EQ(tabs->tempItem(), nullptr);
        TabItemView *temp = tabs->leftBar()->items.last();
        EXPECT_EQ(temp->toolTip(), QStringLiteral("临时课室"));
        EXPECT_FALSE(temp->titleLabel()->isVisible());
        EXPECT_EQ(controller->window()->size(), QSize(1022, 670));
        EXPECT_EQ(controller->window()->minimumSize(), QSize(1022, 670));
        EXPECT_EQ(tabs->leftBar()->geometry(), QRect(0, 0, 70, 670));
    }
}

// The badge is driven by posted totals and by the page being shown, so the order of the posts and
// clicks below is part of the test.
TEST_F(MainWindowTest, UnreadBadgeFollowsTheTotalUnlessMessagesAreShown)
{
    login();
    TabItemView *messages = item(BarItemIndex::messages);
    ASSERT_NE(messages, nullptr);
    struct Case
    {
        QVariant total;
        bool shown;
        QString text;
    };
    // The order carries state from case to case: -5 after 7 shows that a shown badge is hidden
    // again. 99 is the last total written out, and from 100 on the text is "...".
    const std::vector<Case> cases = {
        {0, false, {}},
        {7, true, QStringLiteral("7")},
        {-5, false, {}},
        {99, true, QStringLiteral("99")},
        {1, true, QStringLiteral("1")},
        {100, true, QStringLiteral("...")},
        {2500, true, QStringLiteral("...")},
    };
    for (const Case &c : cases) {
        NotificationCenter::defaultCenter().post(NotificationNames::unReadMessage, c.total);
        EXPECT_EQ(messages->isBadgeShown(), c.shown) << c.total.toInt();
        if (c.shown) {
            EXPECT_EQ(messages->unreadL()->text(), c.text);
            // Qt calls a widget visible only when its parents are shown too, so this check needs
            // the window that SetUp has shown.
            EXPECT_TRUE(messages->unreadL()->isVisible());
        }
    }
    // Not a number: unchanged.
    NotificationCenter::defaultCenter().post(NotificationNames::unReadMessage, QStringLiteral("3"));
    EXPECT_EQ(messages->unreadL()->text(), QStringLiteral("..."));

    // Showing the messages page hides the badge and keeps it hidden.
    QTest::mouseClick(messages, Qt::LeftButton);
    EXPECT_EQ(controller->tabVC()->selectedPage(), *messages->index);
    EXPECT_FALSE(messages->isBadgeShown());
    // A total that arrives while the messages are shown must not bring the badge back. The same
    // total of 12 does so below, once another page is shown.
    NotificationCenter::defaultCenter().post(NotificationNames::unReadMessage, 12);
    EXPECT_FALSE(messages->isBadgeShown());
    QTest::mouseClick(item(BarItemIndex::schedule), Qt::LeftButton);
    NotificationCenter::defaultCenter().post(NotificationNames::unReadMessage, 12);
    EXPECT_TRUE(messages->isBadgeShown());
    EXPECT_EQ(messages->unreadL()->text(), QStringLiteral("12"));
}

TEST_F(MainWindowTest, ClicksSwitchPagesAndTheAvatarSelectsMine)
{
    login();
    MainTabVC *tabs = controller->tabVC();
    TabItemView *student = item(BarItemIndex::student);
    QTest::mouseClick(student, Qt::LeftButton);
    // No role is stored, so the teacher's set applies, where the student entry opens page 3.
    EXPECT_EQ(tabs->selectedPage(), 3);
    // Adds one for each entry whose state is 1, so a result other than 1 reveals an old selection
    // that was left behind or none at all.
    const auto selected = [&] {
        int count = 0;
        for (TabItemView *i : tabs->leftBar()->items)
            count += i->state == 1;
        return count;
    };
    EXPECT_EQ(selected(), 1);
    EXPECT_EQ(student->state, 1);

    // The avatar has no page of its own. Its click passes the selection to the personal entry, so
    // the avatar's own state must stay 0 or two entries would look selected.
    QTest::mouseClick(tabs->leftBar()->headIcon, Qt::LeftButton);
    TabItemView *mine = item(BarItemIndex::personalInfo);
    EXPECT_EQ(tabs->selectedPage(), *mine->index);
    EXPECT_EQ(mine->state, 1);
    EXPECT_EQ(tabs->leftBar()->headIcon->state, 0);
    EXPECT_EQ(selected(), 1);

    // An entry without an index shows page 0.
    TabItemView loose;
    tabs->changeTab(&loose);
    EXPECT_EQ(tabs->selectedPage(), 0);
}

TEST_F(MainWindowTest, ClosingIsRefusedWhileAClassroomIsOpen)
{
    {
        // The inner block limits the classroom's life: it ends at the closing brace, and from then
        // on the registry no longer holds the window back.
        auto room = openClassroom();
        controller->window()->close();
        EXPECT_TRUE(controller->window()->isVisible());
        EXPECT_EQ(terminations, 0);
        // The notice lasts about 20 ms at the test's speed, so it is read before the event loop
        // can run it out. The duration below is still given in unscaled seconds.
        EXPECT_EQ(noticeText(), QStringLiteral("请先退出打开的课堂"));
        EXPECT_EQ(DJTipHUD::instance()->currentDuration(), 2);
    }
    // The classroom window is gone: closing quits.
    DJTipHUD::dismiss();
    controller->window()->close();
    // The handler just counts, so the window and controller are still there for TearDown to
    // destroy.
    EXPECT_EQ(terminations, 1);
}

TEST_F(MainWindowTest, QuitMenuLogsOutOnlyWithoutAClassroom)
{
    Preferences::shared().setValue(QStringLiteral("token-abc"), PrefKeys::userToken);
    Preferences::shared().setValue(QStringLiteral("42"), PrefKeys::userId);
    Preferences::shared().setValue(QStringLiteral("sig-im"), PrefKeys::imSig);
    Preferences::shared().setValue(QStringLiteral("sig-trtc"), PrefKeys::kTXYSigId);
    Preferences::shared().setValue(QStringLiteral("2"), PrefKeys::loginUserType);
    // The list of accounts is stored so that the check after logging out can tell removing the
    // session's keys from clearing all settings.
    Preferences::shared().setValue(
        QVariantList {QVariantMap {{QStringLiteral("name"), QStringLiteral("teacher01")}}},
        PrefKeys::accoutArr);
    int signOuts = 0;
    // Refers to a local counter, so it must be taken away before the counter goes out of scope.
    AppShell::setSignOutHandler([&] { ++signOuts; });
    login();
    LeftBar *bar = controller->tabVC()->leftBar();
    // Actions are reached by position: 0 is the settings and 1 is quitting. The text is asserted
    // first, so a reordered menu stops the test here and not at a confusing later check.
    QAction *quit = bar->leftMenu()->actions().at(1);
    ASSERT_EQ(quit->text(), QStringLiteral("软件退出"));
    EXPECT_EQ(bar->leftMenu()->actions().at(0)->text(), QStringLiteral("系统设置"));

    {
        auto room = openClassroom();
        quit->trigger();
        EXPECT_EQ(noticeText(), QStringLiteral("请先退出打开的课堂"));
        // The overlay object exists whether or not the question is asked; having no parent is what
        // marks it as not shown.
        EXPECT_EQ(controller->logoutView()->parentWidget(), nullptr);
        EXPECT_EQ(terminations, 0);
        // The layout settings still open while a classroom is.
        bar->leftMenu()->actions().at(0)->trigger();
        EXPECT_EQ(WindowRegistry::shared().windows(WindowKind::SystemSetting).size(), 1);
    }
    DJTipHUD::dismiss();

    // Twice: one overlay, over the whole content.
    quit->trigger();
    quit->trigger();
    LogOutView *overlay = controller->logoutView();
    EXPECT_EQ(overlay->parentWidget(), controller->tabVC());
    EXPECT_EQ(controller->tabVC()->findChildren<LogOutView *>().size(), 1);
    EXPECT_EQ(overlay->geometry(), controller->tabVC()->rect());
    EXPECT_EQ(overlay->midMainView()->size(), QSize(466, 254));

    // A click on the veil reaches nothing below; "取消" leaves all as it was.
    TabItemView *student = item(BarItemIndex::student);
    // The click goes to the overlay, aimed at the student entry beneath: x 35 is the middle of the
    // 70 pixel bar. An event the overlay ignored would pass to its parent, so the page staying at
    // 0 shows that the overlay keeps it.
    QTest::mouseClick(overlay, Qt::LeftButton, {},
        QPoint(35, student->mapTo(controller->tabVC(), QPoint(0, 30)).y()));
    EXPECT_EQ(controller->tabVC()->selectedPage(), 0);
    QTest::mouseClick(overlay->cancelBtn(), Qt::LeftButton);
    EXPECT_EQ(overlay->parentWidget(), nullptr);
    EXPECT_EQ(controller->window()->content(), controller->tabVC());

    EXPECT_EQ(signOuts, 0);

    // "确定": back to the login content; the session's secrets leave the
    // settings and the services are signed out of; everything else stays.
    quit->trigger();
    // Taken before the confirming click, so the test can follow this tab content through the
    // logout and see when it is deleted.
    QPointer<MainTabVC> tabs = controller->tabVC();
    QTest::mouseClick(overlay->sureBtn(), Qt::LeftButton);
    AppShell::setSignOutHandler(nullptr);
    EXPECT_EQ(controller->window()->content()->objectName(), QStringLiteral("login"));
    EXPECT_EQ(controller->window()->size(), QSize(350, 500));
    // The keys must be gone altogether, not merely emptied, so the test asks for their presence
    // and not for their values.
    for (const QString &gone : {PrefKeys::userToken, PrefKeys::imSig, PrefKeys::kTXYSigId})
        EXPECT_FALSE(Preferences::shared().defaults().contains(gone)) << gone.toStdString();
    EXPECT_EQ(Preferences::shared().stringForKey(PrefKeys::userId), QStringLiteral("42"));
    EXPECT_EQ(Preferences::shared().stringForKey(PrefKeys::loginUserType), QStringLiteral("2"));
    EXPECT_EQ(Preferences::shared().value(PrefKeys::accoutArr).toList().size(), 1);
    EXPECT_EQ(signOuts, 1);
    EXPECT_EQ(terminations, 0);
    // The tab content is kept until the next login releases it.
    EXPECT_TRUE(tabs);
    // Copied before the login, because building the new tabs makes messagePage point to the new
    // page.
    QPointer<FakeMessagePage> oldPage = messagePage;
    login();
    EXPECT_NE(controller->tabVC(), tabs.data());
    // The old content may be deleted on a later turn of the event loop, so its release is waited
    // for. Its messages page must go with it.
    EXPECT_TRUE(waitUntil([&] { return !tabs && !oldPage; }));
    EXPECT_TRUE(messagePage);
}

// The layout settings and the device check stay over every window; the quit
// question asked from the main window must not hide beneath them.
TEST_F(MainWindowTest, QuitQuestionIsNotHiddenBeneathTheFloatingWindows)
{
    login();
    // The vector owns the windows, and the registry merely knows them, so the pointers stay valid
    // through closing and hiding.
    std::vector<std::unique_ptr<QWidget>> floating;
    for (WindowKind kind : {WindowKind::SystemSetting, WindowKind::DeviceCheck}) {
        floating.push_back(
            std::make_unique<QWidget>(nullptr, Qt::Window | Qt::WindowStaysOnTopHint));
        // Laid exactly over the main window, where they would cover the question if they kept
        // their place on top.
        floating.back()->setGeometry(controller->window()->geometry());
        WindowRegistry::shared().add(floating.back().get(), kind);
        floating.back()->show();
    }
    // Reads the window flag and not the real stacking, which the platform's window manager
    // decides.
    auto onTop = [](QWidget *w) { return bool(w->windowFlags() & Qt::WindowStaysOnTopHint); };
    QAction *quit = controller->tabVC()->leftBar()->leftMenu()->actions().at(1);
    LogOutView *overlay = controller->logoutView();

    // Asking: they stand behind, still open; "取消" brings them back on top.
    quit->trigger();
    ASSERT_EQ(overlay->parentWidget(), controller->tabVC());
    for (const auto &w : floating) {
        EXPECT_FALSE(onTop(w.get()));
        // Removing the flag makes Qt hide the window, so it must be shown again for the user to
        // see it still open behind.
        EXPECT_TRUE(w->isVisible());
    }
    QTest::mouseClick(overlay->cancelBtn(), Qt::LeftButton);
    for (const auto &w : floating) {
        EXPECT_TRUE(onTop(w.get()));
        EXPECT_TRUE(w->isVisible());
    }

    // One closed while asked stays closed after "确定"; the other comes back.
    quit->trigger();
    // Without the delete-on-close attribute, closing just hides the widget, so it can still be
    // examined. Putting the flag back must not reopen it.
    floating.front()->close();
    QTest::mouseClick(overlay->sureBtn(), Qt::LeftButton);
    EXPECT_FALSE(floating.front()->isVisible());
    EXPECT_TRUE(onTop(floating.front().get())); // for its next showing
    EXPECT_TRUE(onTop(floating.back().get()));
    EXPECT_TRUE(floating.back()->isVisible());
}

TEST_F(MainWindowTest, ChatNotificationsOpenTheMessagesPage)
{
    // Before the first login: nothing happens.
    NotificationCenter::defaultCenter().post(
        NotificationNames::receiveSendChat, QStringLiteral("StudentModel:1"));
    EXPECT_EQ(controller->tabVC(), nullptr);

    login();
    TabItemView *messages = item(BarItemIndex::messages);
    struct Case
    {
        QString name;
        QString object;
        QString opened; // empty: ignored
    };
    // The first three cases pair a notification with the kind it accepts. The fourth offers a
    // class group to the notification for single chats, and the fifth has no object; both must
    // leave the page alone.
    const std::vector<Case> cases = {
        {NotificationNames::receiveSendChat, QStringLiteral("StudentModel:7"),
            QStringLiteral("c2c:StudentModel:7")},
        {NotificationNames::createGroupOrAddMembers, QStringLiteral("MessageListModel:g1"),
            QStringLiteral("group:MessageListModel:g1")},
        {NotificationNames::classGroupSendMsgNow, QStringLiteral("ClassGroupModel:c1"),
            QStringLiteral("class:ClassGroupModel:c1")},
        {NotificationNames::receiveSendChat, QStringLiteral("ClassGroupModel:c1"), {}},
        {NotificationNames::classGroupSendMsgNow, QString(), {}},
    };
    for (const Case &c : cases) {
        // Each case starts from page 0 with an empty log, so a switch to the messages is visible
        // and an ignored notification cannot pass on the result of an earlier case.
        QTest::mouseClick(item(BarItemIndex::schedule), Qt::LeftButton);
        messagePage->opened.clear();
        NotificationCenter::defaultCenter().post(
            c.name, c.object.isEmpty() ? QVariant() : QVariant(c.object));
        if (c.opened.isEmpty()) {
            EXPECT_TRUE(messagePage->opened.isEmpty()) << c.object.toStdString();
            EXPECT_EQ(controller->tabVC()->selectedPage(), 0);
        } else {
            EXPECT_EQ(messagePage->opened, QStringList {c.opened});
            EXPECT_EQ(controller->tabVC()->selectedPage(), *messages->index);
            EXPECT_EQ(messages->state, 1);
        }
    }
}

TEST_F(MainWindowTest, PageBaseGuardsCloseAndMinimisesTheMainWindow)
{
    login();
    auto *page = qobject_cast<BaseSubTabVC *>(controller->tabVC()->page(0));
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->closeButton()->isVisible());
    EXPECT_FALSE(page->minButton()->isVisible());
    // At a width of 1022 the close button starts at 1022 - 10 - 20 = 992, and the minimise button
    // one step further left, at 992 - 10 - 20 = 962.
    EXPECT_EQ(page->closeButton()->geometry(), QRect(992, 10, 20, 20));
    EXPECT_EQ(page->minButton()->geometry(), QRect(962, 10, 20, 20));
    // The title label is made on first use: it is missing here, and the call on the next line
    // creates it.
    EXPECT_FALSE(page->hasTitleLabel());
    page->titleLabel()->setText(QStringLiteral("课表"));
    // The label spans 100 to 100 + 822 = 922, which leaves 100 pixels at either side, so the title
    // is centred and clear of the buttons.
    EXPECT_EQ(page->titleLabel()->geometry(), QRect(100, 5, 822, 20));

    {
        auto room = openClassroom();
        page->closeWindow();
        // The page has its own wording, different from the main window's refusal, and shows the
        // notice on itself.
        EXPECT_EQ(noticeText(), QStringLiteral("请先退出课堂"));
        EXPECT_EQ(DJTipHUD::instance()->parentWidget(), page);
        EXPECT_EQ(terminations, 0);
    }
    page->closeWindow();
    EXPECT_EQ(terminations, 1);

    // A second open window proves that the page minimises the main window and not whatever else is
    // open.
    QWidget other;
    other.show();
    page->minAction();
    EXPECT_TRUE(controller->window()->windowState() & Qt::WindowMinimized);
    EXPECT_FALSE(other.windowState() & Qt::WindowMinimized);

    // The Window menu brings it back; "直播间" without a classroom does nothing.
    WindowMenu::alamasi(QStringLiteral("直播间"));
    EXPECT_TRUE(controller->window()->windowState() & Qt::WindowMinimized);
    WindowMenu::alamasi(QStringLiteral("主窗口"));
    EXPECT_FALSE(controller->window()->windowState() & Qt::WindowMinimized);

    auto room = openClassroom();
    room->showMinimized();
    WindowMenu menu(controller.get());
    const QList<QAction *> actions = menu.actions();
    ASSERT_EQ(actions.at(1)->text(), QStringLiteral("直播间"));
    actions.at(1)->trigger();
    EXPECT_FALSE(room->windowState() & Qt::WindowMinimized);
}

TEST_F(MainWindowTest, AuxiliaryWindowsAreFoundBeforeOneIsMade)
{
    login();
    int made = 0;
    // The factory just makes the window. The registry adds it to its own list, which is why the
    // second click finds it and the count stays at 1.
    WindowRegistry::shared().setWindowFactory(WindowKind::DeviceCheck, [&made] {
        ++made;
        auto *w = new QWidget;
        w->setAttribute(Qt::WA_DeleteOnClose);
        return w;
    });
    LeftBar *bar = controller->tabVC()->leftBar();
    QTest::mouseClick(bar->deviceSettingBtn(), Qt::LeftButton);
    QTest::mouseClick(bar->deviceSettingBtn(), Qt::LeftButton);
    EXPECT_EQ(made, 1);
    QList<QWidget *> open = WindowRegistry::shared().windows(WindowKind::DeviceCheck);
    ASSERT_EQ(open.size(), 1);
    EXPECT_TRUE(open.first()->isVisible());

    // Two open at once are both brought forward, none made.
    auto *second = new QWidget;
    second->setAttribute(Qt::WA_DeleteOnClose);
    WindowRegistry::shared().add(second, WindowKind::DeviceCheck);
    open.first()->showMinimized();
    EXPECT_EQ(WindowRegistry::shared().bringForwardOrCreate(WindowKind::DeviceCheck).size(), 2);
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(second->isVisible());
    EXPECT_FALSE(open.first()->windowState() & Qt::WindowMinimized);

    // Once closed, the next click makes a new one.
    for (QWidget *w : WindowRegistry::shared().windows(WindowKind::DeviceCheck))
        w->close();
    // Delete-on-close destroys a window on a later turn of the event loop, so a click made
    // straight after closing could still find the old one.
    ASSERT_TRUE(waitUntil(
        [] { return WindowRegistry::shared().windows(WindowKind::DeviceCheck).isEmpty(); }));
    QTest::mouseClick(bar->deviceSettingBtn(), Qt::LeftButton);
    EXPECT_EQ(made, 2);
    for (QWidget *w : WindowRegistry::shared().windows(WindowKind::DeviceCheck))
        w->close();
}

TEST_F(MainWindowTest, RecoveryBringsBackALostMainWindowOnlyInTheBackground)
{
    WindowMenu menu(controller.get());
    LoginWindow *w = controller->window();
    // Active: never moves a window.
    w->showMinimized();
    w->hide();
    // Replaces the real activation state, which the test platform cannot be relied on to give. The
    // override holds until it is set again.
    menu.setApplicationActiveOverride(true);
    menu.checkWindowStatus();
    EXPECT_FALSE(w->isVisible());
    // In the background with no key window: shown again, de-miniaturised.
    menu.setApplicationActiveOverride(false);
    // Recovery requires that no window is active. Where the platform keeps one, the background
    // half cannot be tested and is skipped.
    if (QApplication::activeWindow())
        GTEST_SKIP() << "the platform keeps a key window";
    menu.checkWindowStatus();
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->windowState() & Qt::WindowMinimized);
}

TEST_F(MainWindowTest, TheRestoreItemAndATrayClickRunTheRecovery)
{
    WindowMenu menu(controller.get());
    LoginWindow *w = controller->window();
    QAction *restore = restoreItem(menu);
    ASSERT_NE(restore, nullptr);
    auto minimised
        = [](QWidget *window) { return bool(window->windowState() & Qt::WindowMinimized); };
    auto room = openClassroom();
    // Both windows lost: minimised and gone from the screen, none key.
    const auto lose = [&] {
        for (QWidget *window : {static_cast<QWidget *>(w), room.get()}) {
            window->showMinimized();
            window->hide();
        }
        return !QApplication::activeWindow();
    };
    if (!lose())
        GTEST_SKIP() << "the platform keeps a key window";
    // Visible alone is not enough: a window can be shown and still be minimised, which to the user
    // is still lost.
    const auto back = [&](QWidget *window) { return window->isVisible() && !minimised(window); };

    // The program in use: nothing moves.
    menu.setApplicationActiveOverride(true);
    restore->trigger();
    menu.trayActivated(QSystemTrayIcon::Trigger);
    EXPECT_FALSE(back(w));
    EXPECT_FALSE(back(room.get()));

    // In the background: the main window comes back, the classroom's stays.
    menu.setApplicationActiveOverride(false);
    restore->trigger();
    EXPECT_TRUE(back(w));
    EXPECT_FALSE(back(room.get()));

    // A click on the tray icon does the same; opening its menu does nothing.
    ASSERT_TRUE(lose());
    // Context is the request for the tray's menu. It must not count as a click, or opening the
    // menu would already move the windows.
    menu.trayActivated(QSystemTrayIcon::Context);
    EXPECT_FALSE(back(w));
    menu.trayActivated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(back(w));
}

// On Linux the tray's menu makes the program active as it opens: the item
// chosen from it still finds the program in the background it was in, and
// only a program in use before the menu opened keeps its windows where
// they are.
TEST_F(MainWindowTest, TheRestoreItemCountsThePlaceBeforeItsMenuOpened)
{
    WindowMenu menu(controller.get());
    LoginWindow *w = controller->window();
    QAction *restore = restoreItem(menu);
    ASSERT_NE(restore, nullptr);
    const auto lose = [&] {
        w->showMinimized();
        w->hide();
        return !QApplication::activeWindow();
    };
    if (!lose())
        GTEST_SKIP() << "the platform keeps a key window";
    const auto back = [&] { return w->isVisible() && !(w->windowState() & Qt::WindowMinimized); };
    // The order is the point: the state before opening must be set before popup(), where the menu
    // takes note of it. The override then turns true, as the opening menu would cause, and the
    // item must go by the noted state.
    const auto chooseFromMenu = [&](bool activeBefore) {
        menu.setApplicationActiveOverride(activeBefore);
        menu.popup(QPoint(10, 10));
        menu.setApplicationActiveOverride(true); // the menu's own activation
        menu.hide();
        restore->trigger();
    };

    // The case that moves nothing comes first and leaves the window lost, so the second case needs
    // no new preparation. There the noted state is background although the program counts as
    // active by the time of the trigger.
    chooseFromMenu(true);
    EXPECT_FALSE(back()) << "in use before the menu: nothing moves";
    chooseFromMenu(false);
    EXPECT_TRUE(back());
}

TEST(AppInfoTest, TheIconIsTheProgramsLogo)
{
    const QImage logo(QStringLiteral(":/images/loginLogo.png"));
    ASSERT_FALSE(logo.isNull());
    // Asking for the logo's own size avoids scaling, and converting both images to one format
    // makes the comparison one of pixels and not of storage.
    const QImage icon = AppInfo::icon().pixmap(logo.size()).toImage();
    EXPECT_EQ(icon.convertToFormat(QImage::Format_ARGB32_Premultiplied),
        logo.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

TEST(AppearanceTest, TheInterfaceStaysLightUnderADarkDesktopPalette)
{
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Base, QColor(20, 20, 20));
    // Stands in for a dark desktop: lightness runs from 0 to 255, and the window starts at 30 with
    // white text. The limits of 200 and 60 below demand a clear reversal without fixing exact
    // colours.
    QApplication::setPalette(dark);
    AppShell::forceLightAppearance();
    const QPalette now = QApplication::palette();
    EXPECT_GT(now.color(QPalette::Window).lightness(), 200);
    EXPECT_GT(now.color(QPalette::Base).lightness(), 200);
    EXPECT_LT(now.color(QPalette::WindowText).lightness(), 60);
    EXPECT_EQ(QApplication::style()->name().toLower(), QStringLiteral("fusion"));
}

// Qt's own dialogs speak the program's language: their standard buttons and
// the file dialog's texts come from Qt's Chinese catalogues.
TEST(AppearanceTest, QtsOwnDialogsSpeakChinese)
{
    // The result counts the catalogues that were loaded. With none, the button texts below would
    // stay in English, so the test stops here.
    ASSERT_GE(AppShell::loadQtTranslations(), 1);
    QDialogButtonBox box(QDialogButtonBox::Open | QDialogButtonBox::Cancel);
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
    EXPECT_EQ(box.button(QDialogButtonBox::Open)->text(), QStringLiteral("打开"));
    // The rest of the program's tests read Qt's texts as they come.
    for (QTranslator *t : qApp->findChildren<QTranslator *>(Qt::FindDirectChildrenOnly)) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }
    // A new box is made after the removal, since it takes its texts from the translators installed
    // at that moment.
    EXPECT_EQ(QDialogButtonBox(QDialogButtonBox::Cancel).button(QDialogButtonBox::Cancel)->text(),
        QStringLiteral("Cancel"));
}

TEST(MainWindowTabTest, RawValues)
{
    // A number without a matching enumerator gives an empty optional and is not forced into the
    // enum: 8 is the last bar kind accepted here and 9 is refused.
    EXPECT_EQ(mainWindowTabFromRaw(1), MainWindowTab::schedule);
    EXPECT_EQ(mainWindowTabFromRaw(4), std::nullopt);
    EXPECT_EQ(barItemIndexFromRaw(8), BarItemIndex::monitor);
    EXPECT_EQ(barItemIndexFromRaw(9), std::nullopt);
}

} // namespace

namespace {

// Counts the paints of a window's content and whether it was mapped afresh.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(QWidget *window)
    {
        for (QWidget *w : window->findChildren<QWidget *>())
            w->installEventFilter(this);
        window->installEventFilter(this);
    }
    int paints = 0;
    int shows = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        if (e->type() == QEvent::Show)
            ++shows;
        // Returning false lets each event go on to its widget, so watching does not change what is
        // painted or shown.
        return false;
    }
};

} // namespace

// Tray › 主窗口 on a minimised main window gives it back as 恢复窗口 does:
// mapped afresh, raised and active, its content painted at once rather than
// an empty frame waiting for a click.
TEST_F(MainWindowTest, TheMainWindowItemGivesBackAWholeWindow)
{
    login();
    LoginWindow *w = controller->window();
    w->show();
    // The window must have been on the screen and then really be minimised, with pending events
    // handled, before the watch begins. Otherwise paints from the first showing would count as
    // paints of the restored window.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    w->showMinimized();
    ASSERT_TRUE(waitUntil([&] { return bool(w->windowState() & Qt::WindowMinimized); }));
    ASSERT_TRUE(waitForQueuedWork());
    PaintWatch watch(w);
    WindowMenu::alamasi(QStringLiteral("主窗口"));
    EXPECT_FALSE(w->windowState() & Qt::WindowMinimized);
    EXPECT_TRUE(w->isVisible());
    // The show events must arrive within the call itself, so they are checked at once, whereas
    // painting may need the event loop and is waited for.
    EXPECT_GT(watch.shows, 0) << "mapped afresh";
    EXPECT_TRUE(waitUntil([&] { return watch.paints > 0; }));
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
}
