#include "HeldService.h"
#include "RequestsAnswered.h"
#include "StandInIm.h"
#include "TestSupport.h"
#include "api/HttpHandler.h"
#include "api/UpdateGate.h"
#include "app/controls/CloseButton.h"
#include "app/controls/TextFields.h"
#include "app/controls/TextLabel.h"
#include "app/helpers/ColorHelper.h"
#include "app/notices/DJLayerView.h"
#include "app/notices/DJTipHUD.h"
#include "app/shell/MainWindowController.h"
#include "app/shell/ShellFactories.h"
#include "classroom-service/routes/StandInAccounts.h"
#include "core/Preferences.h"
#include "login/AccountList.h"
#include "login/AvatarUpload.h"
#include "login/ForgetPwdView.h"
#include "login/LoginContent.h"
#include "login/LoginHelpers.h"
#include "login/LoginVC.h"
#include "platform/im/V2TIMManager.h"
#include "platform/secrets/SecretStore.h"
#include "platform/upload/FormUploadClient.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The test sets the answer and counts the update starts, so no real updater is involved.
struct FakeUpdateGate : UpdateGate
{
    bool forced = false;
    int checks = 0;
    bool isForced() const override { return forced; }
    void checkForUpdatesNow() override { ++checks; }
};

// Each notice as it comes on screen, with the window it shows in: a notice
// lasts milliseconds here, too short to be sure to find it on screen later.
class NoticesShown : public QObject
{
public:
    // The notice object is shared and used by other tests too, so the filter stays on it just for
    // the lifetime of this recorder.
    NoticesShown() { DJTipHUD::instance()->installEventFilter(this); }
    ~NoticesShown() override { DJTipHUD::instance()->removeEventFilter(this); }

    QStringList texts;
    QList<QWidget *> windows;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Text and window are read at the moment of the Show event, so both must be set on the
        // notice before it is shown.
        if (event->type() == QEvent::Show && watched == DJTipHUD::instance()) {
            texts.append(DJTipHUD::instance()->label()->text());
            windows.append(DJTipHUD::instance()->window());
        }
        // Returning true would swallow the event and keep it from the notice itself.
        return false;
    }
};

class LoginScreensTest : public ::testing::Test
{
protected:
    StandInTest standIn;
    // Not owned: the store belongs to SecretStore once it has been handed over. The pointer must
    // not be used after the destructor replaces the shared store.
    MemorySecretStore *secrets = nullptr;

    LoginScreensTest()
    {
        auto store = std::make_unique<MemorySecretStore>();
        // The address has to be taken before the move, which leaves the local pointer empty.
        secrets = store.get();
        SecretStore::setShared(std::move(store));
        V2TIMManager::sharedInstance().resetForTesting();
        V2TIMManager::sharedInstance().initSDK(2735962054, 3);
        LoginContent::install();
        LoginVC::setAnimationMsForTesting(0);
        // The countdown takes more than 60 ticks, so its second is shortened to let a test sit
        // through all of it.
        ForgetPwdView::setSecondForTesting(5);
        // With one millisecond to the second, a two-second notice is gone after about 2 ms. A test
        // that reads a notice after waiting for a reply has to raise this value first.
        DJTipHUD::setMillisecondsPerSecond(1);
        DJTipHUD::dismiss();
    }
    // The order matters: replies still under way may use the hooks, the stores and the notice, so
    // both waits come before anything is taken down.
    ~LoginScreensTest() override
    {
        // A request still on its way when the program ends is left inside
        // Qt's network thread.
        EXPECT_TRUE(requestsAnswered());
        EXPECT_TRUE(imRequestsAnswered());
        DJTipHUD::dismiss();
        DJLayerView::dismiss();
        DJTipHUD::setMillisecondsPerSecond(1000);
        ForgetPwdView::setSecondForTesting(0);
        LoginVC::setAnimationMsForTesting(-1);
        // A gate set by a test is a local variable of the test body and no longer exists here, so
        // the shared pointer must not be left on it.
        UpdateGate::setShared(nullptr);
        HttpRequest::setUiHooks({});
        ShellFactories::shared().clearForTesting();
        SecretStore::setShared(nullptr);
        V2TIMManager::sharedInstance().resetForTesting();
    }

    StandInAccounts &accounts() { return StandInAccounts::of(standIn.service()); }

    // Selecting all and deleting first makes the field hold exactly the given text, even if a
    // saved account had filled it. Key events are sent instead of setText, so the field reacts as
    // it does to real typing.
    static void type(QLineEdit *field, const QString &text)
    {
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }
    // The label may still hold the text of a notice that has gone, so it counts only while the
    // notice is displayed.
    static QString notice()
    {
        return DJTipHUD::instance()->displaying() ? DJTipHUD::instance()->label()->text()
                                                  : QString();
    }
    // Logs in through a fresh screen and waits for the reply.
    void loginWith(
        const QString &account, const QString &password, bool remember = true, int roleIndex = -1)
    {
        LoginVC vc;
        int completions = 0;
        vc.loginComplete = [&](const QString &) { ++completions; };
        type(vc.accountTxt(), account);
        type(vc.pwdTxt(), password);
        // A new screen starts with the box ticked when the secret store is available, so a single
        // toggle unticks it.
        if (!remember)
            vc.savePwdAction();
        // The default of -1 keeps the role the screen came up with. Setting the index is not
        // enough by itself here: showUserTypes is called to take the choice over, and index 1 then
        // stores role "2".
        if (roleIndex >= 0) {
            vc.userTypeBtn()->setCurrentIndex(roleIndex);
            vc.showUserTypes();
        }
        vc.performLogin();
        ASSERT_TRUE(waitUntil([&] { return completions == 1; })) << account.toStdString();
        ASSERT_TRUE(waitForQueuedWork()); // the secret store answers on the next turn
    }
    // A list that was never written and an empty list both give an empty result; tests that care
    // about the difference ask entries() directly. An entry without a name appears as an empty
    // string.
    static QStringList savedNames()
    {
        QStringList names;
        for (const QVariant &e : SavedAccounts::entries().value_or(QVariantList()))
            names << e.toMap().value("name").toString();
        return names;
    }
};

} // namespace

TEST_F(LoginScreensTest, LoginSendsTheStrippedAccountAndHandsOverToTheTabs)
{
    MainWindowController controller;
    LoginWindow *window = controller.window();
    auto *login = qobject_cast<LoginVC *>(window->content());
    ASSERT_NE(login, nullptr) << "the shell shows our login content";
    EXPECT_EQ(Preferences::shared().stringForKey(PrefKeys::loginUserType), "2");

    // Blanks at the start, the blank in the middle and the tab at the end must all go, which
    // leaves "teacher01" in the field and in the request.
    type(login->accountTxt(), " teach er01\t");
    type(login->pwdTxt(), "12345");
    EXPECT_FALSE(login->loginBtn()->isEnabled()) << "five characters are too few";
    QTest::keyClicks(login->pwdTxt(), "6");
    EXPECT_TRUE(login->loginBtn()->isEnabled());

    // Return twice: one request.
    QTest::keyClick(login->pwdTxt(), Qt::Key_Return);
    // The first Return has put a login under way, so this one must be ignored; the recorded
    // requests are counted below to prove it.
    QTest::keyClick(login->pwdTxt(), Qt::Key_Return);
    EXPECT_EQ(login->accountTxt()->text(), "teacher01");
    EXPECT_EQ(login->lgoinTips()->text(), QString::fromUtf8("正在登录..."));

    ASSERT_TRUE(waitUntil([&] { return qobject_cast<MainTabVC *>(window->content()) != nullptr; }));
    const auto logins = standIn.http().requestsTo("/live/user/login");
    ASSERT_EQ(logins.size(), 1);
    EXPECT_EQ(logins.front().method, "POST");
    EXPECT_EQ(logins.front().header("Content-Type"), "application/json");
    EXPECT_EQ(logins.front().json(),
        QJsonObject({{"grantType", "password"}, {"userName", "teacher01"}, {"password", "123456"},
            {"userType", "2"}}));
    EXPECT_EQ(Preferences::shared().stringForKey(PrefKeys::userId), "10001");
    // The token contains a plus sign, which matters when it is sent in a form body, as the
    // password reset does.
    EXPECT_TRUE(Preferences::shared().stringForKey(PrefKeys::userToken).startsWith("tk+10001/"));

    // The IM signature follows without being waited for, then the IM login.
    ASSERT_TRUE(
        waitUntil([&] { return V2TIMManager::sharedInstance().getLoginUser() == "10001"; }));
    EXPECT_EQ(standIn.http().requestsTo("/live/im/getUserSig").size(), 1);
    EXPECT_TRUE(accounts().imOnline().contains("10001"));
    window->hide();
}

TEST_F(LoginScreensTest, FailureTextsInTheMessageLine)
{
    // Three kinds of bad answer: a refusal without a message gets a fixed text, a refusal with one
    // shows that message, and valid JSON that is not an object counts as unreadable.
    const struct
    {
        StandInReply reply;
        const char *text;
    } cases[] = {
        {StandInReply::json(QByteArray(R"({"success":false})")), "登录失败"},
        {StandInReply::json(QByteArray(R"({"success":false,"message":"账号已冻结"})")),
            "账号已冻结"},
        {StandInReply::json(QByteArray(R"("fragment")")), "登录解析数据失败"},
    };
    LoginVC vc;
    type(vc.accountTxt(), "teacher01");
    type(vc.pwdTxt(), "123456");
    for (const auto &c : cases) {
        standIn.http().script("POST", "/live/user/login", c.reply);
        vc.performLogin();
        // The flag turning true again marks the end of the attempt. This works because
        // performLogin clears it before returning; otherwise the wait would end at once and the
        // check would read the previous text.
        ASSERT_TRUE(waitUntil([&] { return vc.canClickLogin; }));
        EXPECT_EQ(vc.lgoinTips()->text(), QString::fromUtf8(c.text));
    }
    // A wrong password: the service's own message.
    type(vc.pwdTxt(), "wrong-password");
    vc.performLogin();
    ASSERT_TRUE(waitUntil([&] { return vc.canClickLogin; }));
    EXPECT_EQ(vc.lgoinTips()->text(), QString::fromUtf8("用户名或密码错误"));
    // No value at all means the list was never written, which is stricter than an empty list.
    EXPECT_FALSE(SavedAccounts::entries().has_value()) << "failures save nothing";
}

// A role the account does not have is refused by the service: the screen
// tells the refusal, the tabs do not show, and no saved account takes the
// refused role; the same account under its own role signs in.
TEST_F(LoginScreensTest, ARoleTheAccountLacksIsRefusedAndToldNotKept)
{
    MainWindowController controller;
    LoginWindow *window = controller.window();
    auto *login = qobject_cast<LoginVC *>(window->content());
    ASSERT_NE(login, nullptr);
    type(login->accountTxt(), "teacher01");
    type(login->pwdTxt(), "123456");
    // These indexes stand for roles "3" and "4", while this account signs in with "2".
    for (int role : {2 /* 学规师 */, 3 /* 学管师 */}) {
        SCOPED_TRACE(role);
        login->userTypeBtn()->setCurrentIndex(role);
        login->showUserTypes();
        login->performLogin();
        ASSERT_TRUE(waitUntil([&] { return login->canClickLogin; }));
        EXPECT_EQ(login->lgoinTips()->text(), QStringLiteral("该账号不是所选角色，请重新选择角色"));
        // The window still holds the same screen, so the pointer stays usable for the next
        // attempt.
        EXPECT_EQ(window->content(), login);
        EXPECT_FALSE(SavedAccounts::entries().has_value());
    }
    login->userTypeBtn()->setCurrentIndex(1);
    login->showUserTypes();
    login->performLogin();
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<MainTabVC *>(window->content()) != nullptr; }));
    ASSERT_TRUE(waitForQueuedWork()); // the secret store answers on the next turn
    ASSERT_TRUE(SavedAccounts::entries().has_value());
    EXPECT_EQ(SavedAccounts::entries()->first().toMap().value("userType").toString(), "2");
    window->hide();
}

TEST_F(LoginScreensTest, ForcedUpdateRefusesTheLoginAndStartsTheUpdate)
{
    // The gate is shared by plain pointer and stays owned by this test; it must live until the
    // last login action here.
    FakeUpdateGate gate;
    gate.forced = true;
    UpdateGate::setShared(&gate);
    LoginVC vc;
    vc.resize(350, 500);
    type(vc.accountTxt(), "teacher01");
    type(vc.pwdTxt(), "123456");
    vc.loginAction();
    EXPECT_EQ(gate.checks, 1);
    // Read directly after the action, with no wait in between, because the notice lasts only about
    // 2 ms in this fixture.
    EXPECT_EQ(notice(), QString::fromUtf8("请务必更新到最新版本"));
    EXPECT_EQ(DJTipHUD::instance()->currentDuration(), 2);
    // Without this wait, a login request sent by mistake might not be recorded yet and the check
    // for none would pass too early.
    ASSERT_TRUE(requestsAnswered());
    EXPECT_TRUE(standIn.http().requestsTo("/live/user/login").isEmpty());
    EXPECT_TRUE(vc.canClickLogin);
}

TEST_F(LoginScreensTest, NetworkNoticeOfACommonRequestWithTheServiceDown)
{
    QWidget window;
    window.resize(400, 300);
    window.show();
    window.activateWindow();
    // The notice is expected in the active window, so the window has to be active before the
    // request fails.
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == &window; }));
    // Nothing listens on the stand-in's port any more.
    for (QTcpServer *server : standIn.http().servers())
        server->close();
    ASSERT_TRUE(waitForQueuedWork());
    NoticesShown notices;
    std::optional<HttpResult> result;
    HttpRequest::shared()
        .request(
            HttpRequest::shared().baseURL() + "ravoraziv/api/v1/user/headImageUrl", HttpMethod::GET)
        ->responseData([&](const HttpResult &r) { result = r; });
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    ASSERT_TRUE(result->isFailure());
    // A refused connection is reported with the number that macOS networking uses for a host it
    // cannot connect to.
    EXPECT_EQ(result->failure->systemErrorCode, -1004) << result->failureLine().toStdString();
    // The result and the notice are waited for separately, so the test does not depend on which of
    // them comes first.
    ASSERT_TRUE(waitUntil([&] { return !notices.texts.isEmpty(); }))
        << "active " << (QApplication::activeWindow() == &window);
    EXPECT_EQ(notices.texts, QStringList {"-1004 未能连接到服务器。"});
    EXPECT_EQ(notices.windows, QList<QWidget *> {&window});
}

TEST_F(LoginScreensTest, SavedAccountsOverASequenceOfLogins)
{
    loginWith("teacher01", "123456", true, 1 /* 老师 */);
    EXPECT_EQ(savedNames(), QStringList({"teacher01"}));
    const QVariantMap first = SavedAccounts::entries()->first().toMap();
    EXPECT_EQ(first.value("userType").toString(), "2");
    EXPECT_FALSE(first.contains("password")) << "no password in the settings";
    // The password is filed under a key made from the account name, so each account's secret can
    // be replaced or removed by itself.
    EXPECT_EQ(secrets->secrets().value(SavedAccounts::secretKey("teacher01")), "123456");

    loginWith("planner01", "123456", false, 2 /* 学规师 */);
    EXPECT_EQ(savedNames(), QStringList({"planner01", "teacher01"}));
    EXPECT_FALSE(secrets->secrets().contains(SavedAccounts::secretKey("planner01")));

    // Again with the box unticked: back to the front, its password forgotten.
    loginWith("teacher01", "123456", false, 1 /* 老师 */);
    EXPECT_EQ(savedNames(), QStringList({"teacher01", "planner01"}));
    EXPECT_EQ(SavedAccounts::entries()->first().toMap().value("userType").toString(), "2");
    EXPECT_FALSE(secrets->secrets().contains(SavedAccounts::secretKey("teacher01")));

    // Letter case makes another account (the service refuses it, so save by hand).
    SavedAccounts::rememberAccount("Teacher01", "", "2");
    // Names are compared with their letter case, so "Teacher01" is added in front and does not
    // replace "teacher01".
    EXPECT_EQ(savedNames(), QStringList({"Teacher01", "teacher01", "planner01"}));

    // The next screen starts from the newest account, its role and its password.
    loginWith("planner01", "123456", true, 2 /* 学规师 */);
    // The login before this moved planner01 from third place to the front without adding an entry,
    // which is why the list still counts three.
    LoginVC next;
    EXPECT_EQ(next.accountTxt()->text(), "planner01");
    EXPECT_EQ(next.userTypeBtn()->currentText(), QString::fromUtf8("学规师"));
    EXPECT_EQ(Preferences::shared().stringForKey(PrefKeys::loginUserType), "3");
    // Account and role are there as soon as the screen is built, but the password comes from the
    // secret store later and has to be waited for.
    ASSERT_TRUE(waitUntil([&] { return next.pwdTxt()->text() == "123456"; }));
    EXPECT_TRUE(next.loginBtn()->isEnabled());
    EXPECT_EQ(next.listCount, 3);
}

TEST_F(LoginScreensTest, NoSecretStoreRemembersNoPassword)
{
    secrets->setAvailable(false);
    loginWith("teacher01", "123456", true);
    EXPECT_EQ(savedNames(), QStringList({"teacher01"}));
    // The settings file is searched as raw bytes, so the password would be found under whatever
    // key it had been written.
    const QString file = Preferences::shared().fileName();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_FALSE(f.readAll().contains("123456")) << "the password never reaches the settings";
    LoginVC next;
    // The wait gives a password time to arrive; an empty field checked straight away would prove
    // nothing.
    ASSERT_TRUE(waitForQueuedWork()); // the secret store answers on the next turn
    EXPECT_EQ(next.accountTxt()->text(), "teacher01");
    EXPECT_EQ(next.pwdTxt()->text(), "");
}

TEST_F(LoginScreensTest, WithoutASecretStoreTheBoxIsUntickedAndTheTeacherIsToldOnce)
{
    const QString told = QStringLiteral("当前桌面无法记住密码");
    // The store is switched off before the screen is built, because the screen finds out about it
    // at its start and not just at the login.
    secrets->setAvailable(false);
    LoginVC vc;
    int completions = 0;
    vc.loginComplete = [&](const QString &) { ++completions; };
    ASSERT_TRUE(waitUntil([&] { return vc.lgoinTips()->text() == told; }));
    EXPECT_FALSE(vc.isSavePwd);
    EXPECT_TRUE(vc.savePwdBtn()->styleSheet().contains("#9E9EA8")) << "the unticked look";
    // Ticking it cannot keep a password: it stays as it is and says why.
    vc.lgoinTips()->setText(QString());
    // A real click goes through the button, where the refusal has to happen: the box stays
    // unticked and the text cleared above comes back.
    QTest::mouseClick(vc.savePwdBtn(), Qt::LeftButton);
    EXPECT_FALSE(vc.isSavePwd);
    EXPECT_EQ(vc.lgoinTips()->text(), told);
    // Told once: the login says nothing more.
    type(vc.accountTxt(), "teacher01");
    type(vc.pwdTxt(), "123456");
    vc.performLogin();
    ASSERT_TRUE(waitUntil([&] { return completions == 1; }));
    ASSERT_TRUE(waitForQueuedWork());
    EXPECT_EQ(notice(), QString());
    EXPECT_TRUE(secrets->secrets().isEmpty());
}

TEST_F(LoginScreensTest, AStoreGoneBeforeTheLoginIsToldAtTheLogin)
{
    DJTipHUD::setMillisecondsPerSecond(1000); // the notice comes later than the click
    MainWindowController controller;
    auto *vc = qobject_cast<LoginVC *>(controller.window()->content());
    ASSERT_NE(vc, nullptr);
    // The screen must get its answer while the store still works. If the store were gone earlier,
    // the screen would tell it at once and this case would not be reached.
    ASSERT_TRUE(waitForQueuedWork()); // the store answered the screen
    EXPECT_TRUE(vc->isSavePwd);
    EXPECT_EQ(vc->lgoinTips()->text(), QString());
    secrets->setAvailable(false);
    type(vc->accountTxt(), "teacher01");
    type(vc->pwdTxt(), "123456");
    vc->performLogin();
    ASSERT_TRUE(waitUntil([&] { return notice() == QStringLiteral("当前桌面无法记住密码"); }));
    // The missing store does not stop the login. The tabs have replaced the form and its message
    // line, so the teacher is told by a notice instead.
    EXPECT_TRUE(qobject_cast<MainTabVC *>(controller.window()->content()));
    EXPECT_TRUE(secrets->secrets().isEmpty());
    controller.window()->hide();
}

TEST_F(LoginScreensTest, AccountListChoosesDeletesAndFrames)
{
    {
        // This screen lives in its own block, so it is gone before the accounts are written and
        // the next one is built from the new list.
        LoginVC empty;
        // setChecked changes the state without emitting clicked, so the action is called by hand
        // after it.
        empty.nameSelectBtn()->setChecked(true);
        empty.selectAccout();
        EXPECT_EQ(empty.accoutlistTableView()->height(), 0) << "no accounts: 0 high";
        EXPECT_TRUE(empty.accountTxt()->text().isEmpty());
    }
    // The third entry has no name on purpose: it must be listed, counted and deletable like the
    // others.
    Preferences::shared().setValue(
        QVariantList {QVariantMap {{"name", "a1"}, {"userType", "3"}},
            QVariantMap {{"name", "b2"}, {"userType", "4"}}, QVariantMap {{"userType", "2"}}},
        PrefKeys::accoutArr);
    secrets->write(SavedAccounts::secretKey("b2"), "pw-b2-x", nullptr);
    ASSERT_TRUE(waitForQueuedWork());

    LoginVC vc;
    EXPECT_EQ(vc.listCount, 3);
    vc.nameSelectBtn()->setChecked(true);
    vc.selectAccout();
    EXPECT_TRUE(vc.accoutlistTableView()->isVisibleTo(&vc));
    // Each row is 40 high, so three accounts give 120; after one deletion the height must drop to
    // 80.
    EXPECT_EQ(vc.accoutlistTableView()->height(), 3 * 40);
    ASSERT_EQ(vc.adapter()->items().size(), 3);
    // An entry without a name is shown with a fixed placeholder text.
    EXPECT_EQ(vc.adapter()->cellAt(2)->nameL()->text(), "dididi");

    // Choosing a row fills the form and its role, and closes the list.
    QListWidget *table = vc.accoutlistTableView()->tableView();
    // Emitting the signal stands for a click on the second row, without needing the list to be
    // laid out on screen.
    emit table->itemClicked(table->item(1));
    EXPECT_EQ(vc.accountTxt()->text(), "b2");
    EXPECT_EQ(vc.userTypeBtn()->currentText(), QString::fromUtf8("学管师"));
    EXPECT_TRUE(vc.loginBtn()->isEnabled()) << "enabled before the password arrives";
    EXPECT_FALSE(vc.accoutlistTableView()->isVisibleTo(&vc));
    ASSERT_TRUE(waitUntil([&] { return vc.pwdTxt()->text() == "pw-b2-x"; }));

    // Deleting the shown account leaves the form alone and reframes the list.
    vc.adapter()->cellAt(1)->rightDeleteBtn()->click();
    // The row disappears later than the click, so the list is read again only after the wait.
    // Cells are fetched anew for each step and not kept across a deletion.
    ASSERT_TRUE(waitUntil([&] { return vc.adapter()->items().size() == 2; }));
    EXPECT_EQ(savedNames(), QStringList({"a1", ""}));
    EXPECT_EQ(vc.accoutlistTableView()->height(), 2 * 40);
    EXPECT_EQ(vc.accountTxt()->text(), "b2");
    ASSERT_TRUE(waitForQueuedWork());
    EXPECT_FALSE(secrets->secrets().contains(SavedAccounts::secretKey("b2")));

    // Deleting everything leaves an empty list, framed 0 high.
    vc.adapter()->cellAt(0)->deleteAction();
    ASSERT_TRUE(waitUntil([&] { return vc.adapter()->items().size() == 1; }));
    // The last remaining entry has moved up to row 0, so the same index is used again.
    vc.adapter()->cellAt(0)->deleteAction();
    ASSERT_TRUE(waitUntil([&] { return vc.adapter()->items().isEmpty(); }));
    EXPECT_EQ(Preferences::shared().value(PrefKeys::accoutArr).toList().size(), 0);
    EXPECT_EQ(vc.accoutlistTableView()->height(), 0);
}

TEST_F(LoginScreensTest, TheFieldsDrawTheirTextCursorInOrange)
{
    LoginVC vc;
    vc.resize(350, 500);
    vc.show();
    vc.activateWindow();
    // The casts also check that the form uses the field classes with a coloured cursor; a plain
    // line edit would give null and stop the test.
    auto *account = qobject_cast<ColorSearchFieldCell *>(vc.accountTxt());
    auto *password = qobject_cast<ColorSecureSearchFieldCell *>(vc.pwdTxt());
    ASSERT_TRUE(account && password);
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(account->cursorColor(), ColorHelper::baseBackColor());
    EXPECT_EQ(password->cursorColor(), ColorHelper::baseBackColor());
    EXPECT_TRUE(qobject_cast<ColorSearchFieldCell *>(vc.pwdShowTxd()));

    // The password field ends up with the focus; once a character is typed
    // (nothing selected) its cursor is drawn in orange.
    ASSERT_TRUE(waitUntil([&] { return password->hasFocus(); }));
    QTest::keyClicks(password, "a");
    const QImage shot = password->grab().toImage();
    // Only pixels of exactly the accent colour are counted, so blended edges are left out. More
    // than five are required, so that a few stray pixels do not pass for a cursor.
    int orange = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            orange += QColor(shot.pixel(x, y)) == ColorHelper::baseBackColor() ? 1 : 0;
    EXPECT_GT(orange, 5);
}

TEST_F(LoginScreensTest, RolePickerAndShowPassword)
{
    LoginVC vc;
    // The order matters: the last row returns to index 0, which is no role and must leave the "4"
    // stored by the row before it.
    const struct
    {
        int index;
        const char *code;
    } roles[] = {{1, "2"}, {2, "3"}, {3, "4"}, {0, "4"}};
    for (const auto &r : roles) {
        vc.userTypeBtn()->setCurrentIndex(r.index);
        vc.showUserTypes();
        EXPECT_EQ(Preferences::shared().stringForKey(PrefKeys::loginUserType), r.code);
    }
    // The test-environment box only records its state.
    vc.testEnvBox()->click();
    EXPECT_TRUE(Preferences::shared().boolForKey(PrefKeys::IsTestEnvi));
    vc.testEnvBox()->click();
    EXPECT_FALSE(Preferences::shared().boolForKey(PrefKeys::IsTestEnvi));
    // A missing setting also reads as false, so this checks that the unticked state was really
    // written.
    EXPECT_TRUE(Preferences::shared().value(PrefKeys::IsTestEnvi).isValid());

    type(vc.pwdTxt(), "secret1");
    vc.openOrCloseBtn()->click();
    EXPECT_FALSE(vc.pwdShowTxd()->isHidden());
    EXPECT_TRUE(vc.pwdTxt()->isHidden());
    EXPECT_EQ(vc.pwdShowTxd()->text(), "secret1");
    // The copying works in both directions: opening filled the visible field from the hidden one,
    // and typing in the visible field must now reach the hidden one, which the login reads.
    QTest::keyClicks(vc.pwdShowTxd(), "2");
    EXPECT_EQ(vc.pwdTxt()->text(), "secret12") << "both fields hold the same text";
}

// The primary buttons carry a glow effect inside views that fade: once a
// slide has ended, each button is painted, and the form repaints cleanly.
TEST_F(LoginScreensTest, ButtonsArePaintedAfterEachSlide)
{
    LoginVC vc;
    vc.resize(350, 500);
    ForgetPwdView *reset = vc.forgetView();
    // The whole screen is painted, not just the button, so the effects of the fading views around
    // it take part. Painting problems show up as console warnings, and a button that was not
    // painted shows as a wrong colour at one point.
    const auto buttonPainted = [&](QPushButton *button) {
        ConsoleCapture console;
        const QImage image = vc.grab().toImage();
        EXPECT_TRUE(console.warnings().isEmpty()) << console.warnings().join('\n').toStdString();
        // Left of the title, inside the button.
        const QPoint inside = button->mapTo(&vc, QPoint(6, button->height() / 2));
        return QColor(image.pixel(inside)) == ColorHelper::baseBackColor();
    };

    // The second round starts from views that have already been faded, hidden and shown again, a
    // state the first round does not reach.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        vc.forgetBtn()->click();
        // Reaching the position and hiding the other view are waited for separately, since the two
        // need not happen in the same turn.
        ASSERT_TRUE(waitUntil([&] { return reset->pos() == QPoint(0, 0); }));
        EXPECT_TRUE(waitUntil([&] { return vc.loginBaseView()->isHidden(); }))
            << "the faded-out form takes no clicks";
        EXPECT_TRUE(buttonPainted(reset->findPwdBtn()));

        vc.backToLogin();
        ASSERT_TRUE(waitUntil([&] { return vc.loginBaseView()->pos() == QPoint(0, 0); }));
        EXPECT_TRUE(waitUntil([&] { return reset->isHidden(); }));
        // Without an account and a password the login button would be disabled and the colour
        // check below would not apply.
        type(vc.accountTxt(), "teacher01");
        type(vc.pwdTxt(), "123456");
        EXPECT_TRUE(buttonPainted(vc.loginBtn())) << "the enabled login button is accent";
    }
}

TEST_F(LoginScreensTest, PasswordResetEndToEnd)
{
    LoginVC vc;
    vc.resize(350, 500);
    vc.forgetBtn()->click();
    ForgetPwdView *reset = vc.forgetView();
    ASSERT_TRUE(waitUntil([&] { return reset->pos() == QPoint(0, 0); }));

    // Validation, in order, before anything is sent.
    const struct
    {
        const char *tel, *code, *pwd, *re, *notice;
    } invalid[] = {
        {"", "1", "123456", "123456", "手机号不能为空"},
        {"13800000001", "", "", "", "验证码不能为空"},
        {"13800000001", "1", "", "1", "密码不能为空"},
        {"13800000001", "1", "1", "", "重复密码不能为空"},
        {"13800000001", "1", "12345", "12345", "密码长度不能短于6位"},
        {"13800000001", "1", "123456", "123457", "两次密码输入不一致"},
    };
    // Each row breaks the next rule in turn. The second row has a number but nothing else, and
    // must complain about the code and not about the passwords; "12345" has five characters, one
    // short of the six required.
    for (const auto &c : invalid) {
        reset->telField()->setText(c.tel);
        reset->verifyField()->setText(c.code);
        reset->pwdField()->setText(c.pwd);
        reset->rePwdField()->setText(c.re);
        // The previous row's notice is removed first, so its text cannot be taken for the answer
        // to this one.
        DJTipHUD::dismiss();
        reset->findPwdBtn()->click();
        EXPECT_EQ(notice(), QString::fromUtf8(c.notice)) << c.notice;
    }
    DJTipHUD::dismiss();
    reset->telField()->clear();
    reset->verifyBtn()->click();
    EXPECT_EQ(notice(), QString::fromUtf8("手机号不能为空"));
    EXPECT_TRUE(standIn.http().requests().empty());

    // The SMS code, then the countdown from 60. The answers' notices stay
    // until read from here on: a loaded machine may take longer than a
    // shortened notice lasts to get from the answer to the check.
    DJTipHUD::dismiss();
    // One notice second now lasts a minute, so the notice stays until the test dismisses it.
    DJTipHUD::setMillisecondsPerSecond(60000);
    reset->telField()->setText("13800000001");
    QStringList titles;
    // The connection stays for the later countdown as well, so the list goes on growing; entries 0
    // to 60 belong to the first countdown.
    QObject::connect(
        reset->timer(), &QTimer::timeout, [&] { titles << reset->verifyBtn()->text(); });
    reset->verifyBtn()->click();
    EXPECT_FALSE(reset->verifyBtn()->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return reset->timer()->isActive(); }));
    EXPECT_EQ(notice(), QString::fromUtf8("验证码已发送"));
    ASSERT_TRUE(waitUntil([&] { return reset->verifyBtn()->isEnabled(); }));
    // The first 60 ticks show 60 down to 1, so entry 59 reads 60 - 59 = 1 second. The next tick
    // restores the button, which makes at least 61.
    ASSERT_GE(titles.size(), 61);
    EXPECT_EQ(titles.first(), QString::fromUtf8("重新获取(60s)"));
    EXPECT_EQ(titles.at(59), QString::fromUtf8("重新获取(1s)"));
    EXPECT_EQ(reset->verifyBtn()->text(), QString::fromUtf8("获取验证码"));
    EXPECT_EQ(reset->verifyCount, 50) << "every later countdown runs from 50";

    // A wrong code: the overlay goes, the failure shows, the button works again.
    DJTipHUD::dismiss();
    // A second countdown is started so that it is still running when the reset succeeds; going
    // back has to stop it.
    reset->verifyBtn()->click();
    ASSERT_TRUE(waitUntil([&] { return reset->timer()->isActive(); }));
    reset->verifyField()->setText("000000");
    reset->pwdField()->setText("newpass1");
    reset->rePwdField()->setText("newpass1");
    DJTipHUD::dismiss();
    reset->findPwdBtn()->click();
    // The flag must drop within the click itself, because the second click follows without any
    // turn of the event loop in between.
    EXPECT_FALSE(reset->clickable);
    reset->findPwdBtn()->click(); // ignored while under way
    ASSERT_TRUE(waitUntil([&] { return reset->clickable; }));
    EXPECT_EQ(notice(), QString::fromUtf8("设置密码失败!"));
    EXPECT_FALSE(DJLayerView::instance()->isShowing());
    EXPECT_EQ(standIn.http().requestsTo("/ravoraziv/login/mobile").size(), 1);

    // The right code sets the password and goes back with the countdown stopped.
    accounts().smsSentTo().insert("13800000001");
    reset->verifyField()->setText(StandInAccounts::smsCode);
    DJTipHUD::dismiss();
    reset->findPwdBtn()->click();
    ASSERT_TRUE(
        waitUntil([&] { return accounts().byAccount("teacher01")->password == "newpass1"; }));
    // The service changes the password before the screen hears of it, so the return to the login
    // form needs a wait of its own.
    ASSERT_TRUE(waitUntil([&] { return vc.loginBaseView()->pos() == QPoint(0, 0); }));
    EXPECT_EQ(notice(), QString::fromUtf8("设置密码成功!"));
    DJTipHUD::dismiss();
    DJTipHUD::setMillisecondsPerSecond(1);
    EXPECT_TRUE(reset->clickable);
    EXPECT_FALSE(reset->timer()->isActive());
    EXPECT_EQ(reset->verifyBtn()->text(), QString::fromUtf8("获取验证码"));
    EXPECT_TRUE(vc.pwdTxt()->text().isEmpty()) << "the new password is not copied";
    const RecordedRequest pwd = standIn.http().requestsTo("/ravoraziv/api/v1/user/pwd").back();
    // The plus sign of the token must be sent as %2B: in a form body a bare plus is read as a
    // blank, and the token would no longer match.
    EXPECT_TRUE(pwd.body.startsWith("access_token=tk%2B10001/")) << pwd.body.constData();
    EXPECT_TRUE(pwd.body.contains("&pwd=newpass1&userId=10001"));

    // The new password logs in.
    loginWith("teacher01", "newpass1");
}

TEST_F(LoginScreensTest, AvatarUploadSendsARealJpegAndRecordsIt)
{
    loginWith("teacher01", "123456");
    QImage picture(64, 48, QImage::Format_ARGB32);
    picture.fill(QColor(20, 120, 200));
    QVariant address;
    int failures = 0;
    uploadHeadImageToCloudStorage(
        picture, [&](const QVariant &v) { address = v; }, [&](const QVariant &) { ++failures; });
    // The wait ends on either result, so a failed upload is reported by the count below and not as
    // a timeout.
    ASSERT_TRUE(waitUntil([&] { return address.isValid() || failures; }));
    EXPECT_EQ(failures, 0);
    const QString key = "avatar/10001/1.jpg";
    EXPECT_EQ(address.toString(), accounts().objectAddress(key));
    const QByteArray stored = accounts().storedObjects().value(key);
    ASSERT_TRUE(stored.startsWith("\xFF\xD8\xFF")) << "a JPEG file, not a TIFF";
    QImage back;
    // The stored bytes are decoded strictly as JPEG. Only the size is compared, because JPEG
    // compression does not keep exact pixel values.
    ASSERT_TRUE(back.loadFromData(stored, "JPEG"));
    EXPECT_EQ(back.size(), picture.size());
    const RecordedRequest up = standIn.http().requestsTo("/upload").front();
    EXPECT_TRUE(up.body.contains("name=\"x:foo\"\r\n\r\nfooval\r\n"));
    EXPECT_TRUE(up.body.contains("Content-Type: image/jpeg"));

    // Credentials without a token: failure, nothing uploaded.
    standIn.http().script("POST", "/teacherplatform/api/ravoraziv/courseware/get_qiniu_token",
        StandInReply::success(QJsonObject {{"key", "k"}}));
    failures = 0;
    // There is no success callback to call here, as the attempt has to end in failure. The count
    // of one upload afterwards is the one from the first part of the test.
    uploadHeadImageToCloudStorage(picture, nullptr, [&](const QVariant &) { ++failures; });
    ASSERT_TRUE(waitUntil([&] { return failures == 1; }));
    EXPECT_EQ(standIn.http().requestsTo("/upload").size(), 1);

    // The storage refuses a token it did not issue.
    standIn.http().script("POST", "/teacherplatform/api/ravoraziv/courseware/get_qiniu_token",
        StandInReply::success(QJsonObject {{"key", "k"}, {"token", "forged"}}));
    failures = 0;
    uploadHeadImageToCloudStorage(picture, nullptr, [&](const QVariant &) { ++failures; });
    ASSERT_TRUE(waitUntil([&] { return failures == 1; }));
    // This time there is a token to send, so the refusal comes from the storage; what matters is
    // that no object was stored under the key.
    EXPECT_FALSE(accounts().storedObjects().contains("k"));
}

// The avatar the main window's left bar asks for after a sign-in in a pause
// comes by itself once the service answers, not at the next sign-in.
TEST_F(LoginScreensTest, TheAvatarAskedForInAPauseComesByItself)
{
    loginWith("teacher01", "123456");
    const QString key = "avatar/10001/a.png";
    // The picture is set after the sign-in, directly in the service's account, so the address
    // asked for below has something to point to.
    accounts().byAccount("teacher01")->headImageKey = key;
    const QString path = "/ravoraziv/api/v1/user/headImageUrl";
    QWidget page;
    page.show();
    QString address;
    // Requests to this path stay unanswered until release() is called; the sign-in above has
    // already gone through normally.
    HeldService pause(standIn.http(), path, nullptr);
    ShellFactories::shared().fetchAvatarAddress(&page, [&](const QString &a) { address = a; });
    // Asked again after the first went unanswered.
    EXPECT_TRUE(waitUntil([&] { return standIn.http().requestsTo(path).size() >= 2; }));
    EXPECT_TRUE(address.isEmpty());
    pause.release();
    // Nothing is asked again by the test after the release, so the address can only come from the
    // repeated requests already under way.
    EXPECT_TRUE(waitUntil([&] { return address == accounts().objectAddress(key); }))
        << address.toStdString();
}

TEST(LoginHelpers, PasswordLengthCountsUserPerceivedCharacters)
{
    // The counts differ from the string lengths: e with a separate accent and "bcde" are six
    // UTF-16 units but five characters, and the emoji with its skin tone takes four units but
    // counts as one.
    const struct
    {
        QString text;
        int count;
    } cases[] = {
        {QString(), 0}, {"abcdef", 6}, {QString::fromUtf8("密码六个字符"), 6},
        {QString("e") + QChar(0x0301) + "bcde", 5}, // é written as e + combining accent
        {QString::fromUtf8("👍🏽abcd"), 5}, // an emoji with its skin tone
    };
    for (const auto &c : cases)
        EXPECT_EQ(LoginHelpers::characterCount(c.text), c.count) << c.text.toStdString();
}

// A refused SMS code says why: the service's "msg", else a text of our own;
// the button is usable again and no countdown starts.
TEST_F(LoginScreensTest, RefusedSmsCodeSaysWhy)
{
    // The notices stay their full time: a loaded machine may look at one
    // a few milliseconds after it showed.
    DJTipHUD::setMillisecondsPerSecond(1000);
    ForgetPwdView reset;
    const struct
    {
        const char *name;
        QString phone;
        std::optional<StandInReply> scripted; // else the stand-in's own answer
        const char *notice;
    } cases[] = {
        {"unregistered number", "13900000000", std::nullopt, "手机号未注册"},
        {"refused without a reason", "13800000001",
            StandInReply::json(QByteArray(R"({"success":false})")), "验证码发送失败"},
        {"refused with an empty reason", "13800000001",
            StandInReply::json(QByteArray(R"({"success":false,"msg":""})")), "验证码发送失败"},
        {"not JSON", "13800000001", StandInReply::json(QByteArray("oops")), "验证码发送失败"},
    };
    for (const auto &c : cases) {
        if (c.scripted)
            standIn.http().script("GET", "/ravoraziv/login/sms", *c.scripted);
        DJTipHUD::dismiss();
        reset.telField()->setText(c.phone);
        reset.verifyBtn()->click();
        // The click disables the button, so its being enabled again marks the answer as handled.
        ASSERT_TRUE(waitUntil([&] { return reset.verifyBtn()->isEnabled(); })) << c.name;
        EXPECT_EQ(notice(), QString::fromUtf8(c.notice)) << c.name;
        EXPECT_FALSE(reset.timer()->isActive()) << c.name;
        EXPECT_FALSE(DJLayerView::instance()->isShowing()) << c.name;
    }
    // One request for each of the four cases: no number was turned down before sending, and no
    // refusal was followed by a second try.
    EXPECT_EQ(standIn.http().requestsTo("/ravoraziv/login/sms").size(), int(std::size(cases)));
}

// An account of blanks is stripped to nothing: nothing is sent, and the
// button goes by the stripped text.
TEST_F(LoginScreensTest, AccountOfBlanksSendsNothing)
{
    LoginVC vc;
    type(vc.accountTxt(), "   ");
    type(vc.pwdTxt(), "123456");
    ASSERT_TRUE(vc.loginBtn()->isEnabled()) << "blanks are characters while typing";

    // The button allowed the login, so the check has to come after stripping: three blanks become
    // an empty account and the attempt ends without a message.
    vc.performLogin();
    EXPECT_EQ(vc.accountTxt()->text(), "");
    EXPECT_FALSE(vc.loginBtn()->isEnabled());
    EXPECT_EQ(vc.lgoinTips()->text(), "");
    EXPECT_TRUE(vc.canClickLogin);
    // Lets a request sent by mistake arrive before the recorded ones are checked for a login.
    ASSERT_TRUE(requestsAnswered());
    EXPECT_TRUE(standIn.http().requestsTo("/live/user/login").isEmpty());

    // A real account afterwards logs in as usual.
    type(vc.accountTxt(), " teacher01 ");
    EXPECT_TRUE(vc.loginBtn()->isEnabled());
    int completions = 0;
    vc.loginComplete = [&](const QString &) { ++completions; };
    vc.performLogin();
    ASSERT_TRUE(waitUntil([&] { return completions == 1; }));
    EXPECT_EQ(standIn.http().requestsTo("/live/user/login").front().json().value("userName"),
        "teacher01");
}

// Deleting the last saved account leaves an empty list that a restart reads as
// an empty list, not as "never signed in".
TEST_F(LoginScreensTest, EmptiedAccountListSurvivesARestart)
{
    SavedAccounts::rememberAccount("a1", "", "2");
    SavedAccounts::deleteAccount(QStringLiteral("a1"));
    // An empty list and no list are different values here, so this fails if deleting the last
    // account removed the setting altogether.
    ASSERT_EQ(SavedAccounts::entries(), QVariantList());

    // A fresh copy of the settings file in another folder is read from disk,
    // as the next run would read it.
    const QByteArray home = qgetenv("XDG_CONFIG_HOME");
    QTemporaryDir next;
    // The folder and file names under the new configuration directory have to match those of the
    // real settings, or the reopened settings would find nothing there.
    QDir().mkpath(next.filePath("TaliroTeacher"));
    ASSERT_TRUE(QFile::copy(
        Preferences::shared().fileName(), next.filePath("TaliroTeacher/TaliroTeacher.ini")));
    // The variable is switched, the list read and the old value put back before the result is
    // checked. The later code therefore never works with the temporary folder, which is deleted at
    // the end of the test.
    qputenv("XDG_CONFIG_HOME", next.path().toUtf8());
    Preferences::shared().reopenForTesting();
    const std::optional<QVariantList> afterRestart = SavedAccounts::entries();
    qputenv("XDG_CONFIG_HOME", home);
    Preferences::shared().reopenForTesting();

    EXPECT_EQ(afterRestart, QVariantList());
}
