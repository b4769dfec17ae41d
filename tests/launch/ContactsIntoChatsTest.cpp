#include "launch/ShellContents.h"
#include "subsystems/SubsystemContents.h"

#include "StandInIm.h"
#include "RequestsAnswered.h"
#include "TestSupport.h"
#include "api/HttpHandler.h"
#include "api/TempClassroomChannel.h"
#include "api/UpdateGate.h"
#include "app/notices/DJLayerView.h"
#include "app/notices/DJTipHUD.h"
#include "app/shell/LeftBar.h"
#include "app/shell/MainWindowController.h"
#include "app/shell/ShellFactories.h"
#include "app/shell/TabItemView.h"
#include "app/shell/WindowRegistry.h"
#include "classroom-service/im/ImServer.h"
#include "classroom-service/routes/StandInAccounts.h"
#include "contacts/ClassGroupAdapter.h"
#include "contacts/ContactsLinks.h"
#include "contacts/StudentListTableAdapter.h"
#include "contacts/StudentsVC.h"
#include "contacts/TeacherOrgAdapter.h"
#include "core/Preferences.h"
#include "messaging/ChatVC.h"
#include "messaging/conversations/MessageVC.h"
#include "platform/im/V2TIMManager.h"
#include "platform/im/V2TIMNetworkBackend.h"

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The program's main window with every tab the program registers, the
// teacher signed in to the stand-in: the contacts tab's ways into chats end
// in the messages tab's open conversation.
class ContactsIntoChatsTest : public ::testing::Test
{
protected:
    // A fatal failure in here skips the test body, but TearDown still runs, so it has to cope with
    // a half-built fixture.
    void SetUp() override
    {
        auto &prefs = Preferences::shared();
        prefs.setValue(QStringLiteral("10001"), PrefKeys::userId);
        prefs.setValue(QStringLiteral("tk-10001"), PrefKeys::userToken);
        prefs.setValue(QStringLiteral("9"), PrefKeys::orgId);
        prefs.setValue(QStringLiteral("2"), PrefKeys::loginUserType);
        ASSERT_TRUE(logInToStandInIm(stand.service(), QStringLiteral("10001")));

        // The factories are process-wide, so whatever an earlier test registered is dropped before
        // this registration.
        ShellFactories::shared().clearForTesting();
        registerShellContents();
        registerSubsystemContents();
        // Straight past the login.
        ShellFactories::shared().setLoginContentFactory([](std::function<void()> done) {
            auto *content = new QPushButton(QStringLiteral("登录"));
            content->setObjectName(QStringLiteral("loginButton"));
            // Clicking the button calls done, which is how the controller learns that the login is
            // over and builds the tabs.
            QObject::connect(content, &QPushButton::clicked, content, done);
            return content;
        });
        controller = std::make_unique<MainWindowController>();
        controller->window()->show();
        auto *button = controller->window()->findChild<QPushButton *>("loginButton");
        ASSERT_TRUE(button);
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(controller->tabVC());
        ASSERT_TRUE(waitForQueuedWork()); // the entries show on the next turn of the loop
        messages = qobject_cast<MessageVC *>(pageOf(BarItemIndex::messages));
        contacts = qobject_cast<StudentsVC *>(pageOf(BarItemIndex::student));
        // Either pointer is null when the tab is absent, has no page index or holds a page of
        // another type.
        ASSERT_TRUE(messages && contacts);
        QTest::mouseClick(item(BarItemIndex::student), Qt::LeftButton);
        // The lists arrive from the service after the tab is opened. The test picks rows by
        // position, so it must not start before they are all filled.
        ASSERT_TRUE(waitUntil([&] {
            return contacts->studentArr.size() == 9 && contacts->classGroupArr.size() == 3
                && !contacts->treeAdapter()->items.empty();
        }));
    }
    void TearDown() override
    {
        // A request still on its way when the program ends is left inside
        // Qt's network thread.
        EXPECT_TRUE(requestsAnswered());
        // The window goes first, while the IM session and the hooks its pages may use are still in
        // place.
        controller.reset();
        resetIm();
        WindowRegistry::shared().clearForTesting();
        ShellFactories::shared().clearForTesting();
        ContactsLinks::setHooks({});
        HttpRequest::setUiHooks({});
        TempClassroomChannel::setReader({});
        UpdateGate::setShared(nullptr);
        DJTipHUD::dismiss();
        DJLayerView::dismiss();
    }
    // Finds a tab by its kind and not by its position in the bar; null when the bar has no such
    // tab.
    TabItemView *item(BarItemIndex kind) const
    {
        for (TabItemView *i : controller->tabVC()->leftBar()->items)
            if (i->barIndex == kind)
                return i;
        return nullptr;
    }
    QWidget *pageOf(BarItemIndex kind) const
    {
        TabItemView *i = item(kind);
        return i && i->index ? controller->tabVC()->page(*i->index) : nullptr;
    }
    // Dereferences the item and its index unchecked. SetUp has already proved both by finding the
    // messages page.
    bool messagesSelected() const
    {
        return controller->tabVC()->selectedPage() == *item(BarItemIndex::messages)->index;
    }
    ImServer &imStore() { return ImServer::of(stand.service()); }

    StandInTest stand;
    std::unique_ptr<MainWindowController> controller;
    // Borrowed from the tab controller's pages, so neither pointer may be used after the
    // controller is reset.
    MessageVC *messages = nullptr;
    StudentsVC *contacts = nullptr;
};

} // namespace

// The three ways share one window and run in sequence, so each starts with the chat of the one
// before still open. The receiver expected therefore differs every time, and going back to the
// student tab makes the next check of the selected tab mean something.
TEST_F(ContactsIntoChatsTest, AStudentAClassGroupAndANewGroupEachOpenTheirChat)
{
    // A student's card.
    contacts->adapter()->tableViewShouldSelectRow(1);
    // Read from the row itself, so the chat is compared with the student actually selected.
    const QString student = *contacts->adapter()->items.at(1)->id;
    contacts->inforV()->clickAction(100);
    EXPECT_TRUE(messagesSelected());
    ASSERT_TRUE(waitUntil([&] { return messages->chatVC()->receiver() == student; }));

    // A class group's panel: its members are in its IM group.
    QTest::mouseClick(item(BarItemIndex::student), Qt::LeftButton);
    contacts->didChooseTab(101);
    contacts->classGroupAdapter()->tableViewShouldSelectRow(0);
    // The panel loads its members from the service; the chat action waits until all five are
    // there.
    ASSERT_TRUE(waitUntil([&] { return contacts->classInfoV()->members().size() == 5; }));
    contacts->classGroupAction(false);
    ASSERT_TRUE(waitUntil([&] { return messagesSelected(); }));
    const QString classGroup = QStringLiteral("@TGS#2C3001");
    // The receiver is still the student from the first step until this chat opens, so the wait
    // cannot end early.
    ASSERT_TRUE(waitUntil([&] { return messages->chatVC()->receiver() == classGroup; }));
    EXPECT_TRUE(imStore().members(classGroup).contains(QStringLiteral("10003")));

    // A new group: made on the IM service, opened, its members added.
    QTest::mouseClick(item(BarItemIndex::student), Qt::LeftButton);
    const QList<StudentModelPtr> chosen {contacts->studentArr.at(2), contacts->studentArr.at(3)};
    const QString g2003 = QStringLiteral("2003");
    contacts->createGroupChat(chosen, QStringLiteral("周末答疑群"), false);
    ASSERT_TRUE(waitUntil([&] { return messagesSelected(); }));
    QString made;
    // The new group's id is not known beforehand. Each poll reads the receiver again and accepts
    // it once it is no longer the class group and the IM store knows it, which leaves the id in
    // made.
    ASSERT_TRUE(waitUntil([&] {
        made = messages->chatVC()->receiver();
        return made != classGroup && imStore().hasGroup(made);
    }));
    // Membership is polled separately, because the chat can be open before the chosen students
    // have been added.
    ASSERT_TRUE(waitUntil([&] {
        const QStringList members = imStore().members(made);
        return members.contains(g2003) && members.contains(QStringLiteral("2004"));
    }));
}
