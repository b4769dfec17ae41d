#include "launch/ShellContents.h"
#include "subsystems/SubsystemContents.h"

#include "RequestsAnswered.h"
#include "StandInIm.h"
#include "TestSupport.h"
#include "api/HttpHandler.h"
#include "api/TempClassroomChannel.h"
#include "api/UpdateGate.h"
#include "app/notices/DJLayerView.h"
#include "app/notices/DJTipHUD.h"
#include "app/notices/LogOutView.h"
#include "app/shell/AppShell.h"
#include "app/shell/MainWindowController.h"
#include "app/shell/ShellFactories.h"
#include "app/shell/WindowRegistry.h"
#include "classroom-service/routes/ServiceData.h"
#include "classroom-service/routes/StandInAccounts.h"
#include "core/Preferences.h"
#include "login/LoginVC.h"
#include "media/model/LiveRoomVLayoutManager.h"
#include "platform/im/V2TIMManager.h"
#include "platform/secrets/SecretStore.h"

#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// The whole program's wiring against the stand-in: log in, leave the
// account, log in again.
class LogOutSessionTest : public ::testing::Test
{
protected:
    StandInTest standIn;

    LogOutSessionTest()
    {
        Preferences::shared().clearForTesting();
        SecretStore::setShared(std::make_unique<MemorySecretStore>());
        V2TIMManager::sharedInstance().resetForTesting();
        V2TIMManager::sharedInstance().initSDK(2735962054, 3);
        LoginVC::setAnimationMsForTesting(0);
        registerShellContents();
        registerSubsystemContents();
    }
    ~LogOutSessionTest() override
    {
        // A request still on its way when the program ends is left inside
        // Qt's network thread.
        EXPECT_TRUE(requestsAnswered());
        EXPECT_TRUE(imRequestsAnswered());
        DJTipHUD::dismiss();
        DJLayerView::dismiss();
        HttpRequest::setUiHooks({});
        TempClassroomChannel::setReader({});
        UpdateGate::setShared(nullptr);
        AppShell::setSignOutHandler(nullptr);
        ShellFactories::shared().clearForTesting();
        LoginVC::setAnimationMsForTesting(-1);
        SecretStore::setShared(nullptr);
        V2TIMManager::sharedInstance().resetForTesting();
        Preferences::shared().clearForTesting();
    }

    StandInAccounts &accounts() { return StandInAccounts::of(standIn.service()); }
    static QString stored(const QString &key) { return Preferences::shared().stringForKey(key); }

    static void type(QLineEdit *field, const QString &text)
    {
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }

    LoginWindow *shownAndSignedIn(MainWindowController &controller)
    {
        LoginWindow *window = controller.window();
        window->show();
        logIn(window);
        return window;
    }

    void logIn(LoginWindow *window)
    {
        auto *login = qobject_cast<LoginVC *>(window->content());
        ASSERT_NE(login, nullptr);
        type(login->accountTxt(), QStringLiteral("teacher01"));
        type(login->pwdTxt(), QStringLiteral("123456"));
        login->performLogin();
        ASSERT_TRUE(
            waitUntil([&] { return qobject_cast<MainTabVC *>(window->content()) != nullptr; }));
        ASSERT_TRUE(waitUntil([] {
            return V2TIMManager::sharedInstance().getLoginUser() == QStringLiteral("10001");
        }));
        ASSERT_TRUE(accounts().imOnline().contains(QStringLiteral("10001")));
        ASSERT_TRUE(waitForQueuedWork()); // the secret store answers on the next turn
    }

    // The service holds the teacher's cameras on top, none chosen yet here.
    LiveRoomVLayoutManager &teachersLayoutOnTop()
    {
        auto &layout = LiveRoomVLayoutManager::shared();
        layout.chosenCameraSide.reset();
        ServiceData::of(standIn.service())
            .saveClassroomSetting(QStringLiteral("10001"),
                QJsonObject {{"uId", "10001"}, {"cameraAreaType", 3}, {"logoPositionType", 0},
                    {"cameraAreaShow", true}});
        return layout;
    }
};

TEST_F(LogOutSessionTest, LeavingTheAccountLeavesNoWorkingSessionAndTheNextLoginStartsAFreshOne)
{
    MainWindowController controller;
    LoginWindow *window = shownAndSignedIn(controller);
    if (HasFatalFailure())
        return;
    const QString firstToken = stored(PrefKeys::userToken);
    EXPECT_FALSE(firstToken.isEmpty());
    EXPECT_FALSE(stored(PrefKeys::imSig).isEmpty());
    // As a classroom entry leaves it.
    Preferences::shared().setValue(QStringLiteral("trtc-sig"), PrefKeys::kTXYSigId);
    const QVariant savedAccounts = Preferences::shared().value(PrefKeys::accoutArr);
    ASSERT_TRUE(savedAccounts.isValid());

    controller.showLogoutView();
    QTest::mouseClick(controller.logoutView()->sureBtn(), Qt::LeftButton);
    EXPECT_NE(qobject_cast<LoginVC *>(window->content()), nullptr);

    // Nothing of the old session remains: not on disk, not at the IM service.
    for (const QString &key : {PrefKeys::userToken, PrefKeys::imSig, PrefKeys::kTXYSigId})
        EXPECT_FALSE(Preferences::shared().defaults().contains(key)) << key.toStdString();
    EXPECT_EQ(V2TIMManager::sharedInstance().getLoginStatus(), V2TIMManager::LoggedOut);
    EXPECT_TRUE(
        waitUntil([&] { return !accounts().imOnline().contains(QStringLiteral("10001")); }));
    // The saved accounts, the role and the user stay.
    EXPECT_EQ(Preferences::shared().value(PrefKeys::accoutArr), savedAccounts);
    EXPECT_EQ(stored(PrefKeys::loginUserType), QStringLiteral("2"));
    EXPECT_EQ(stored(PrefKeys::userId), QStringLiteral("10001"));

    // The next login works and stores fresh secrets.
    logIn(window);
    if (HasFatalFailure())
        return;
    EXPECT_FALSE(stored(PrefKeys::userToken).isEmpty());
    EXPECT_NE(stored(PrefKeys::userToken), firstToken);
    EXPECT_FALSE(stored(PrefKeys::imSig).isEmpty());
    EXPECT_EQ(standIn.http().requestsTo("/live/user/login").size(), 2u);
    window->hide();
}

// The camera side a temporary classroom takes is the signed-in teacher's,
// read at the login without opening the settings, and gone with the sign-out.
TEST_F(LogOutSessionTest, TheClassroomLayoutIsTheSignedInTeachers)
{
    auto &layout = teachersLayoutOnTop();
    MainWindowController controller;
    LoginWindow *window = shownAndSignedIn(controller);
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(
        waitUntil([&] { return layout.chosenCameraSide == CameraViewDockPosition::camera_top; }));
    EXPECT_EQ(layout.logoPosition, LogoLocation::logo_none);

    controller.showLogoutView();
    QTest::mouseClick(controller.logoutView()->sureBtn(), Qt::LeftButton);
    EXPECT_EQ(layout.chosenCameraSide, std::nullopt);
    EXPECT_EQ(layout.logoPosition, LogoLocation::logo_middle);
    window->hide();
    layout.chosenCameraSide.reset();
}

// The layout window left open goes with the account: the next teacher to
// sign in would see the side chosen by the one before and save over hers.
TEST_F(LogOutSessionTest, TheLayoutWindowGoesWithTheAccount)
{
    teachersLayoutOnTop();
    MainWindowController controller;
    LoginWindow *window = shownAndSignedIn(controller);
    if (HasFatalFailure())
        return;
    const auto layoutWindows
        = [] { return WindowRegistry::shared().windows(WindowKind::SystemSetting); };
    ASSERT_EQ(WindowRegistry::shared().bringForwardOrCreate(WindowKind::SystemSetting).size(), 1);
    ASSERT_TRUE(requestsAnswered());

    controller.showLogoutView();
    QTest::mouseClick(controller.logoutView()->sureBtn(), Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] {
        const auto open = layoutWindows();
        return std::none_of(open.begin(), open.end(), [](QWidget *w) { return w->isVisible(); });
    }));
    window->hide();
    LiveRoomVLayoutManager::shared().chosenCameraSide.reset();
}

// A layout that could not be read at the login is asked again, and the
// teacher's own side comes once the service answers.
TEST_F(LogOutSessionTest, AClassroomLayoutNotReadAtTheLoginIsAskedAgain)
{
    auto &layout = teachersLayoutOnTop();
    standIn.http().script(
        "GET", "/live/classroom/setting/get", StandInReply::failure(QStringLiteral("busy")), 2);
    MainWindowController controller;
    LoginWindow *window = shownAndSignedIn(controller);
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(waitUntil(
        [&] { return layout.chosenCameraSide == CameraViewDockPosition::camera_top; }, 30000));
    EXPECT_EQ(standIn.http().requestsTo("/live/classroom/setting/get").size(), 3);
    EXPECT_EQ(layout.logoPosition, LogoLocation::logo_none);

    controller.showLogoutView();
    QTest::mouseClick(controller.logoutView()->sureBtn(), Qt::LeftButton);
    window->hide();
    layout.chosenCameraSide.reset();
}

// A layout read answered late, once a classroom is open, leaves the room's
// logo to the room: its tiles follow what the class has.
TEST_F(LogOutSessionTest, ALateLayoutAnswerLeavesTheOpenClassroomsLogo)
{
    auto &layout = teachersLayoutOnTop();
    standIn.http().hold({}, QStringLiteral("/live/classroom/setting/get"));
    MainWindowController controller;
    LoginWindow *window = shownAndSignedIn(controller);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(waitUntil(
        [&] { return !standIn.http().requestsTo("/live/classroom/setting/get").isEmpty(); }));
    QWidget classroom;
    WindowRegistry::shared().add(&classroom, WindowKind::LiveRoom);
    layout.logoPosition = LogoLocation::logo_left; // the room's

    ASSERT_EQ(standIn.http().release(), 1);
    ASSERT_TRUE(
        waitUntil([&] { return layout.chosenCameraSide == CameraViewDockPosition::camera_top; }));
    EXPECT_EQ(layout.logoPosition, LogoLocation::logo_left);

    WindowRegistry::shared().remove(&classroom);
    window->hide();
    layout.chosenCameraSide.reset();
}

} // namespace
