/*
 * Checks that registering the shell's and the subsystems' contents connects the lower layers to
 * the real screens and objects. Registration fills process-wide hooks and factories, so each test
 * goes in through the lower layer's own call, such as HttpRequest::showNotice or
 * LessonWindows::openPreview, and looks at the widget or value that comes out. The fixture
 * registers in its constructor and clears in its destructor, because this static state outlives a
 * test. The two contacts tests at the end run without the fixture, so they register and clear for
 * themselves.
 */
#include "launch/ShellContents.h"
#include "subsystems/SubsystemContents.h"

#include "TestSupport.h"
#include "api/HttpHandler.h"
#include "api/TempClassroomChannel.h"
#include "api/UpdateGate.h"
#include "login/LoginVC.h"
#include "app/controls/TextLabel.h"
#include "app/notices/DJLayerView.h"
#include "app/notices/DJTipHUD.h"
#include "launchservices/UpdateManager.h"
#include "app/shell/Global.h"
#include "app/shell/ShellFactories.h"
#include "contacts/BaseHistoryVC.h"
#include "contacts/ContactsLinks.h"
#include "courseware/LecturePreviewVC.h"
#include "messaging/conversations/MessageListModel.h"
#include "schedule/model/LessonWindows.h"
#include "clouddrive/CloudDiskVC.h"
#include "players/ScheduleVideoVC.h"

#include <QLabel>

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

class ShellContentsTest : public ::testing::Test
{
protected:
    ShellContentsTest()
    {
        // The subsystems are registered twice, so the tests below hold only if a repeated
        // registration leaves the hooks and factories usable.
        registerShellContents();
        registerSubsystemContents();
        registerSubsystemContents();
    }
    ~ShellContentsTest() override
    {
        // Runs after the test body's own windows are gone. The channel key goes back to T because
        // the channel test ends on its case with none entered.
        DJTipHUD::dismiss();
        DJLayerView::dismiss();
        HttpRequest::setUiHooks({});
        TempClassroomChannel::setReader({});
        UpdateGate::setShared(nullptr);
        ShellFactories::shared().clearForTesting();
        Global::shared().channelKey = QStringLiteral("T");
    }
};

// The request layer's notices and overlay reach the screen only through
// what the program installs.
TEST_F(ShellContentsTest, RequestNoticesAndOverlayReachTheKeyWindow)
{
    QWidget window;
    window.resize(400, 300);
    window.show();
    window.activateWindow();
    // Activation arrives through the event loop. The notice is expected on the active window, so
    // showing it earlier could find no window to sit on.
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == &window; }));

    HttpRequest::showNotice(QStringLiteral("-1004 ErrorCannotConnectToHost"));
    DJTipHUD *notice = DJTipHUD::instance();
    EXPECT_TRUE(notice->displaying());
    EXPECT_EQ(notice->parentWidget(), &window);
    EXPECT_EQ(notice->label()->text(), QStringLiteral("-1004 ErrorCannotConnectToHost"));

    // A request takes down the box of the view it was sent for only.
    DJLayerView::showStatus(QStringLiteral("加载中..."), &window);
    ASSERT_TRUE(DJLayerView::instance()->isShowing());
    // No LoadingScope is open here, so the call has no view to act for and the box stays. Inside
    // the scope for the window below, the same call takes it down.
    HttpRequest::dismissLoading();
    EXPECT_TRUE(DJLayerView::instance()->isShowing());
    {
        const HttpRequest::LoadingScope loading(&window);
        HttpRequest::dismissLoading();
    }
    EXPECT_FALSE(DJLayerView::instance()->isShowing());
}

// The temporary-classroom requests send the channel the classroom entered.
TEST_F(ShellContentsTest, TemporaryClassroomRequestsReadTheEnteredChannel)
{
    // An entered channel is sent as it stands, S as S; with none entered, T is sent.
    const struct
    {
        std::optional<QString> entered;
        QString sent;
    } cases[] = {{QStringLiteral("S"), "S"}, {QStringLiteral("T"), "T"}, {std::nullopt, "T"}};
    for (const auto &c : cases) {
        // Set after the registration, so the installed reader has to look the key up on each call
        // and not keep a copy.
        Global::shared().channelKey = c.entered;
        EXPECT_EQ(TempClassroomChannel::current(), c.sent)
            << c.entered.value_or("none").toStdString();
    }
}

TEST_F(ShellContentsTest, TheLoginContentIsTheLoginScreen)
{
    std::unique_ptr<QWidget> content(ShellFactories::shared().makeLoginContent({}));
    // The cast gives null both for null content and for a widget of another class.
    EXPECT_NE(qobject_cast<LoginVC *>(content.get()), nullptr);
}

// Lesson material, lesson videos and the drive tab open in the web window.
TEST_F(ShellContentsTest, LessonMaterialVideosAndTheDriveTabAreInstalled)
{
    // Set before the first web page is made, as the web engine reads it when it starts.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1"); // CI runs as root
    std::unique_ptr<QWidget> drive(ShellFactories::shared().makePage(QStringLiteral("cloudDisk")));
    EXPECT_NE(qobject_cast<CloudDiskVC *>(drive.get()), nullptr);

    LessonWindows::openPreview({PreviewRequest::Kind::Courseware, QStringLiteral("c1234"),
        QStringLiteral("讲义"), nullptr});
    ASSERT_EQ(WKWindowVC::webWindows().size(), 1);
    auto *preview = WKWindowVC::webWindows().first()->findChild<LecturePreviewVC *>();
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->courseId, QStringLiteral("c1234"));
    EXPECT_EQ(preview->titleLabel()->text(), QStringLiteral("讲义"));
    // Where a request that leaves the centred flag alone puts its window; kept as the contrast for
    // the last check on positions.
    const QRect centred = WKWindowVC::webWindows().first()->geometry();
    // The class history's guide: the window shows where it was made, the
    // one before closed.
    PreviewRequest guide {PreviewRequest::Kind::Courseware, QStringLiteral("c5678")};
    guide.centred = false;
    // A window made and dropped within this line shows the geometry it has when nothing moves it.
    // The rectangle is a copy, so it stays valid afterwards.
    const QRect made = WKWindowVC().window()->geometry();
    LessonWindows::openPreview(guide);
    // The earlier preview may still be closing. The count says one window is left, and the course
    // id below says it is the new one.
    ASSERT_TRUE(waitUntil([] { return WKWindowVC::webWindows().size() == 1; }));
    WKWindow *shown = WKWindowVC::webWindows().first();
    ASSERT_TRUE(shown->findChild<LecturePreviewVC *>());
    EXPECT_EQ(shown->findChild<LecturePreviewVC *>()->courseId, QStringLiteral("c5678"));
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(shown->geometry(), made);
    EXPECT_NE(made.topLeft(), centred.topLeft()) << "the screen cannot tell them apart";

    LessonWindows::play(QStringLiteral("https://media/lesson.mp4"), QStringLiteral("第一课"));
    // The guide's window alone already makes the count one, so the condition also asks for the
    // video page inside it.
    ASSERT_TRUE(waitUntil([] {
        const auto windows = WKWindowVC::webWindows();
        return windows.size() == 1 && windows.first()->findChild<ScheduleVideoVC *>();
    }));
    // Closed through the event loop and waited for, so the static list of web windows is empty for
    // the next test.
    WKWindowVC::webWindows().first()->close();
    EXPECT_TRUE(waitUntil([] { return WKWindowVC::webWindows().isEmpty(); }));
}

// The login asks the update check whether it may sign in.
TEST_F(ShellContentsTest, TheLoginSeesTheUpdateCheck)
{
    // Compares addresses: the gate must be the shared manager itself, not another one with the
    // same state.
    EXPECT_EQ(UpdateGate::shared(), &UpdateManager::shared());
}

} // namespace

namespace {

// A group the contacts tab makes reaches the messages tab as its own row.
TEST(ShellContentsLinksTest, ContactsHandNewGroupsToTheMessagesTabAsConversationRows)
{
    registerShellContents();
    registerSubsystemContents();
    const ContactsLinks::Hooks &links = ContactsLinks::hooks();
    ASSERT_TRUE(links.groupConversation && links.addMembersToGroup);
    // The hook's result is generic; reading it as another type than it holds gives a null pointer,
    // which the next check catches.
    const auto row = links.groupConversation(QStringLiteral("@TGS#9"), QStringLiteral("答疑群"))
                         .value<MessageListModelPtr>();
    ASSERT_TRUE(row);
    EXPECT_EQ(row->userName, QStringLiteral("答疑群"));
    EXPECT_EQ(row->userId, QStringLiteral("@TGS#9"));
    EXPECT_EQ(row->converType, 2);
    ContactsLinks::setHooks({});
    ShellFactories::shared().clearForTesting();
}

// The student card's error-book action has its page in the program.
TEST(ShellContentsLinksTest, TheStudentCardHasTheErrorBook)
{
    registerShellContents();
    registerSubsystemContents();
    const ContactsLinks::ErrorBook &book = ContactsLinks::errorBook();
    ASSERT_TRUE(book.makePage && book.loadGradeCourses);
    QWidget tab;
    // The tab becomes the page's parent and deletes it when the test ends, so the page needs no
    // deletion here.
    BaseHistoryVC *page = book.makePage(nullptr, &tab);
    ASSERT_TRUE(page);
    page->loadViewIfNeeded();
    EXPECT_EQ(page->parentWidget(), &tab);
    EXPECT_EQ(page->titleLabel()->text(), QStringLiteral("错题记录"));
    ContactsLinks::setErrorBook({});
    ContactsLinks::setHooks({});
    ShellFactories::shared().clearForTesting();
}

} // namespace
