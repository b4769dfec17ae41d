#include "StandInIm.h"
#include "TestSupport.h"
#include "app/controls/DragableButton.h"
#include "app/shell/LeftBar.h"
#include "app/shell/MainWindowController.h"
#include "app/shell/ShellFactories.h"
#include "app/shell/TabItemView.h"
#include "app/shell/WindowRegistry.h"
#include "classroom-service/im/ImServer.h"
#include "classroom-service/im/ImStudent.h"
#include "classroom-service/routes/ServiceData.h"
#include "classroom-service/routes/StandInAccounts.h"
#include "core/GroupMemberManager.h"
#include "core/NotificationCenter.h"
#include "core/NotificationNames.h"
#include "core/Preferences.h"
#include "messaging/Messaging.h"
#include "messaging/conversations/MessageAdapter.h"
#include "messaging/conversations/MessageVC.h"
#include "platform/im/V2TIMManager.h"
#include "platform/im/V2TIMNetworkBackend.h"

#include <QJsonArray>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The program's main window with the messages tab as the program registers
// it, the teacher signed in to the stand-in's IM service.
class MessagesTabShellTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        teacher = ServiceData::of(stand.service()).teacher().userId;
        student
            = ServiceData::of(stand.service()).students().at(0).toObject().value("id").toString();
        Preferences::shared().setValue(teacher, PrefKeys::userId);
        Preferences::shared().setValue(QStringLiteral("2"), PrefKeys::loginUserType);
        GroupMemberManager::shared().groupMentionedMsg.clear();
        ASSERT_TRUE(logInToStandInIm(stand.service(), teacher));

        ShellFactories::shared().clearForTesting();
        ShellFactories::shared().setLoginContentFactory([](std::function<void()> done) {
            auto *content = new QPushButton(QStringLiteral("登录"));
            content->setObjectName(QStringLiteral("loginButton"));
            QObject::connect(content, &QPushButton::clicked, content, done);
            return content;
        });
        Messaging::install();
        controller = std::make_unique<MainWindowController>();
        controller->window()->show();
        auto *button = controller->window()->findChild<QPushButton *>("loginButton");
        ASSERT_TRUE(button);
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(controller->tabVC());
        ASSERT_TRUE(waitForQueuedWork()); // the entries show on the next turn of the loop
        messages = item(BarItemIndex::messages);
        ASSERT_TRUE(messages && messages->index);
        QTest::mouseClick(item(BarItemIndex::schedule), Qt::LeftButton);
        page = qobject_cast<MessageVC *>(controller->tabVC()->page(*messages->index));
        ASSERT_TRUE(page);
        ASSERT_TRUE(waitUntil([&] { return page->adapter->items().size() >= 5; }));
    }
    void TearDown() override
    {
        controller.reset();
        resetIm();
        WindowRegistry::shared().clearForTesting();
        ShellFactories::shared().clearForTesting();
        GroupMemberManager::shared().groupMentionedMsg.clear();
    }
    TabItemView *item(BarItemIndex kind) const
    {
        for (TabItemView *i : controller->tabVC()->leftBar()->items)
            if (i->barIndex == kind)
                return i;
        return nullptr;
    }
    bool messagesSelected() const
    {
        return controller->tabVC()->selectedPage() == *messages->index;
    }

    StandInTest stand;
    QString teacher;
    QString student;
    std::unique_ptr<MainWindowController> controller;
    TabItemView *messages = nullptr;
    MessageVC *page = nullptr;
};

} // namespace

TEST_F(MessagesTabShellTest, TheTabBarShowsTheUnreadTotalAndAReplyRaisesIt)
{
    const auto badge = [&] { return messages->unreadL()->text().toInt(); };
    ASSERT_TRUE(
        waitUntil([&] { return messages->isBadgeShown() && badge() == page->unReadNumber; }));
    const int before = badge();
    ImStudent peer(stand.service(), student, "学生");
    peer.sendText(teacher, "老师好");
    ASSERT_TRUE(
        waitUntil([&] { return badge() == page->unReadNumber && page->unReadNumber > before; }));
    EXPECT_EQ(page->adapter->items().first()->userId, "c2c_" + student);
}

TEST_F(MessagesTabShellTest, TheBadgeHidesOnlyWhileTheMessagesTabShows)
{
    const auto badge = [&] { return messages->unreadL()->text().toInt(); };
    ASSERT_TRUE(
        waitUntil([&] { return messages->isBadgeShown() && badge() == page->unReadNumber; }));
    QTest::mouseClick(messages, Qt::LeftButton);
    EXPECT_FALSE(messages->isBadgeShown());
    QTest::mouseClick(item(BarItemIndex::schedule), Qt::LeftButton);
    EXPECT_TRUE(messages->isBadgeShown());
    EXPECT_EQ(badge(), page->unReadNumber);
}

TEST_F(MessagesTabShellTest, TheThreeChatNotificationsOpenTheirChatsOnTheMessagesTab)
{
    NotificationCenter &center = NotificationCenter::defaultCenter();
    // Each chat marks its conversation read when it opens; the change comes
    // back before the next chat is asked for.
    int marks = 0;
    QObject::connect(&ImServer::of(stand.service()), &ImServer::pushed, page,
        [&](const QString &user, const QJsonObject &frame) {
            if (user == teacher && frame.value("kind").toString() == "conversationChanged")
                ++marks;
        });
    auto s = std::make_shared<StudentModel>(StudentModel {student, "小明", std::nullopt, false});
    center.post(NotificationNames::receiveSendChat, QVariant::fromValue(s));
    EXPECT_TRUE(messagesSelected());
    ASSERT_TRUE(waitUntil([&] { return page->chatVC()->receiver() == student; }));
    ASSERT_TRUE(waitUntil([&] { return marks > 0; }));
    ASSERT_TRUE(imRequestsAnswered());
    EXPECT_EQ(page->chatVC()->conversationType(), V2TIM_C2C);
    EXPECT_EQ(page->chatRoomNameL()->text(), "小明");

    QTest::mouseClick(item(BarItemIndex::schedule), Qt::LeftButton);
    const auto group = ServiceData::of(stand.service()).imGroupOfClass("3001");
    ASSERT_TRUE(group);
    const QString gid = group->value("groupId").toString();
    auto cls = std::make_shared<ClassGroupModel>(ClassGroupModel {gid, std::nullopt, false});
    const int marksBefore = marks;
    center.post(NotificationNames::classGroupSendMsgNow, QVariant::fromValue(cls));
    EXPECT_TRUE(messagesSelected());
    ASSERT_TRUE(waitUntil([&] { return page->chatVC()->receiver() == gid; }));
    ASSERT_TRUE(waitUntil([&] { return marks > marksBefore; }));
    ASSERT_TRUE(imRequestsAnswered());
    EXPECT_EQ(page->chatRoomNameL()->text(), "群聊");
    EXPECT_EQ(page->adapter->items().first()->userId, "group_" + gid);

    QTest::mouseClick(item(BarItemIndex::schedule), Qt::LeftButton);
    MessageListModelPtr work;
    for (const auto &r : page->adapter->items())
        if (r->converType == V2TIM_GROUP && r->userId != "group_" + gid)
            work = r;
    ASSERT_TRUE(work);
    auto row = std::make_shared<MessageListModel>();
    row->userId = work->userId->mid(6);
    row->userName = work->userName;
    row->converType = V2TIM_GROUP;
    center.post(NotificationNames::createGroupOrAddMembers, QVariant::fromValue(row));
    EXPECT_TRUE(messagesSelected());
    const QString workId = work->userId->mid(6);
    ASSERT_TRUE(waitUntil([&] { return page->chatVC()->receiver() == workId; }));
    EXPECT_EQ(row->userId, "group_" + workId);
    EXPECT_EQ(page->adapter->items().first()->userId, work->userId);

    // Objects of another kind open nothing.
    QTest::mouseClick(item(BarItemIndex::schedule), Qt::LeftButton);
    center.post(NotificationNames::receiveSendChat, QVariant::fromValue(cls));
    EXPECT_FALSE(messagesSelected());
}
