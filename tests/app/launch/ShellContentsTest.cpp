/*
 * Checks the wiring that registerShellContents() installs between parts that do not call each
 * other directly: request notices and the loading overlay, the channel for temporary-classroom
 * requests, the login screen, the update check and the link from contacts to messages. The hooks
 * live in process-wide objects, so each test registers them first and clears them afterwards. The
 * tests then call one side and look for the effect on the other.
 */
#include "app/launch/ShellContents.h"

#include "TestSupport.h"
#include "api/HttpHandler.h"
#include "api/TempClassroomChannel.h"
#include "api/UpdateGate.h"
#include "api/ui/LoginVC.h"
#include "app/notices/DJLayerView.h"
#include "app/notices/DJTipHUD.h"
#include "app/services/UpdateManager.h"
#include "app/shell/Global.h"
#include "app/shell/ShellFactories.h"
#include "contacts/ContactsLinks.h"
#include "messaging/conversations/MessageListModel.h"

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Registers the hooks before each test and takes them out after it, together with any notice or
// overlay still showing, so that nothing carries over into a later test in the same process.
class ShellContentsTest : public ::testing::Test
{
protected:
    ShellContentsTest() { registerShellContents(); }
    ~ShellContentsTest() override
    {
        DJTipHUD::dismiss();
        DJLayerView::dismiss();
        HttpRequest::setUiHooks({});
        TempClassroomChannel::setReader({});
        UpdateGate::setShared(nullptr);
        ShellFactories::shared().clearForTesting();
        // The channel test below overwrites this global value, even with none.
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
    // The notice looks for the active window as its parent, so the test has to wait until the
    // window system has really activated this one.
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == &window; }));

    HttpRequest::showNotice(QStringLiteral("-1004 ErrorCannotConnectToHost"));
    DJTipHUD *notice = DJTipHUD::instance();
    EXPECT_TRUE(notice->displaying());
    EXPECT_EQ(notice->parentWidget(), &window);
    EXPECT_EQ(notice->label()->text(), QStringLiteral("-1004 ErrorCannotConnectToHost"));

    // The overlay is put up directly, so that the request layer's dismissLoading() has something
    // to take down.
    DJLayerView::showStatus(QStringLiteral("加载中..."), &window);
    ASSERT_TRUE(DJLayerView::instance()->isShowing());
    HttpRequest::dismissLoading();
    EXPECT_FALSE(DJLayerView::instance()->isShowing());
}

// The temporary-classroom requests send the channel the classroom entered.
TEST_F(ShellContentsTest, TemporaryClassroomRequestsReadTheEnteredChannel)
{
    const struct
    {
        std::optional<QString> entered;
        // With no channel entered, the requests fall back to "T".
        QString sent;
    } cases[] = {{QStringLiteral("S"), "S"}, {QStringLiteral("T"), "T"}, {std::nullopt, "T"}};
    for (const auto &c : cases) {
        Global::shared().channelKey = c.entered;
        EXPECT_EQ(TempClassroomChannel::current(), c.sent)
            << c.entered.value_or("none").toStdString();
    }
}

TEST_F(ShellContentsTest, TheLoginContentIsTheLoginScreen)
{
    // The factory hands back a widget that the caller owns, so the unique_ptr deletes it at the
    // end of the test.
    std::unique_ptr<QWidget> content(ShellFactories::shared().makeLoginContent({}));
    EXPECT_NE(qobject_cast<LoginVC *>(content.get()), nullptr);
}

// The login asks the update check whether it may sign in.
TEST_F(ShellContentsTest, TheLoginSeesTheUpdateCheck)
{
    EXPECT_EQ(UpdateGate::shared(), &UpdateManager::shared());
}

} // namespace

namespace {

// A group the contacts tab makes reaches the messages tab as its own row.
TEST(ShellContentsLinksTest, ContactsHandNewGroupsToTheMessagesTabAsConversationRows)
{
    // This test does not use the fixture above, so it registers the contents itself and clears the
    // links and factories at its end.
    registerShellContents();
    const ContactsLinks::Hooks &links = ContactsLinks::hooks();
    // Both hooks must be set before one is called, since the test goes on to use the first
    // directly.
    ASSERT_TRUE(links.groupConversation && links.addMembersToGroup);
    // The row arrives wrapped in a QVariant. If it held another type, value() would give a null
    // pointer, which the next check catches.
    const auto row = links.groupConversation(QStringLiteral("@TGS#9"), QStringLiteral("答疑群"))
                         .value<MessageListModelPtr>();
    ASSERT_TRUE(row);
    EXPECT_EQ(row->userName, QStringLiteral("答疑群"));
    EXPECT_EQ(row->userId, QStringLiteral("@TGS#9"));
    EXPECT_EQ(row->converType, 2);
    ContactsLinks::setHooks({});
    ShellFactories::shared().clearForTesting();
}

} // namespace
