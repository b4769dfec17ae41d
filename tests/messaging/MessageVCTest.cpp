#include "messaging/conversations/MessageVC.h"
#include "ImTestLogin.h"
#include "app/controls/DragableButton.h"
#include "app/controls/TextFields.h"
#include "app/notices/DJTipHUD.h"
#include "contacts/ChatInfoBgView.h"
#include "contacts/GroupChatGrid.h"
#include "core/GroupMemberManager.h"
#include "core/NotificationCenter.h"
#include "core/NotificationNames.h"
#include "core/Preferences.h"
#include "messaging/conversations/MessageAdapter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QJsonObject mentionOf(const QString &who)
{
    const QJsonObject custom {{"type", "member_mentioned"},
        {"data", QJsonObject {{"memberIds", QJsonArray {who}}, {"memberDetail", "@老师 看一下"}}}};
    return {{"elemType", 2},
        {"data", QString::fromUtf8(QJsonDocument(custom).toJson(QJsonDocument::Compact))}};
}

V2TIMConversationPtr c2c(const QString &user, qint64 time, int unread)
{
    auto c = std::make_shared<V2TIMConversation>();
    c->conversationID = "c2c_" + user;
    c->userID = user;
    c->unreadCount = unread;
    c->lastMessage = std::make_shared<V2TIMMessage>();
    c->lastMessage->timestamp = time;
    c->lastMessage->elem = V2TIMTextElem {"hi"};
    return c;
}

V2TIMMessagePtr notice(const QString &group, qint64 time, int type, const QString &newName = {})
{
    auto m = std::make_shared<V2TIMMessage>();
    m->groupID = group;
    m->timestamp = time;
    m->seq = time;
    V2TIMGroupTipsElem tips;
    tips.groupID = group;
    tips.type = type;
    if (!newName.isNull()) {
        auto change = std::make_shared<V2TIMGroupChangeInfo>();
        change->type = V2TIM_GROUP_INFO_CHANGE_TYPE_NAME;
        change->value = newName;
        tips.groupChangeInfoList << change;
    }
    m->elem = tips;
    return m;
}

class MessageVCTest : public ::testing::Test
{
protected:
    MessageVCTest()
    {
        Preferences::shared().setValue(QStringLiteral("t1"), PrefKeys::userId);
        GroupMemberManager::shared().groupMentionedMsg.clear();
        NotificationCenter::defaultCenter().addObserver(&observer, NotificationNames::unReadMessage,
            [this](const Notification &n) { totals << n.object.toInt(); });
    }
    ~MessageVCTest() override
    {
        vc.reset();
        GroupMemberManager::shared().groupMentionedMsg.clear();
        Preferences::shared().clearForTesting();
    }
    int callsOf(const QString &op) const { return login.fake->calls().count(op); }

    ImFakeLogin login;
    QObject observer;
    QList<int> totals;
    std::unique_ptr<MessageVC> vc;
};

} // namespace

TEST_F(MessageVCTest, EveryGroupWithUnreadMessagesIsScannedForMentionsFromItsNewest)
{
    V2TIMFakeBackend &fake = *login.fake;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    fake.addGroup("gA", "A组", "t1", {"s1", "s2"});
    fake.addGroup("gB", "B组", "t1", {"s1"});
    fake.addGroup("gC", "C组", "t1", {"s1"});
    // gC: the mention among older unread messages; gB read (the teacher
    // wrote last) between them; gA: the mention is the last message.
    fake.deliver("s1", {}, "gC", mentionOf("t1"), now - 300);
    fake.deliver("s1", {}, "gC", text("第二条"), now - 290);
    fake.deliver("s1", {}, "gB", text("你好"), now - 200);
    fake.deliver("t1", {}, "gB", text("收到"), now - 190);
    bool read = false;
    V2TIMManager::sharedInstance().markGroupMessageAsRead(
        "gB", [&] { read = true; }, nullptr);
    ASSERT_TRUE(waitUntil([&] { return read; }));
    fake.deliver("s2", {}, "gA", mentionOf("t2"), now - 110);
    fake.deliver("s1", {}, "gA", mentionOf("t1"), now - 100);

    vc = std::make_unique<MessageVC>();
    ASSERT_TRUE(waitUntil([&] { return vc->adapter->items().size() == 3; }));
    const auto marked = [&](const QString &id) {
        for (const auto &r : vc->adapter->items())
            if (r->userId == id)
                return r->hasBeenMentioned;
        return false;
    };
    ASSERT_TRUE(waitUntil([&] { return marked("group_gA") && marked("group_gC"); }));
    EXPECT_FALSE(marked("group_gB"));
    EXPECT_TRUE(GroupMemberManager::shared().groupMentionedMsg.contains("group_gA"));
    // Read without a cursor: the newest messages, as many as are unread.
    const QJsonObject args = fake.lastArgs("getHistoryMessageList");
    EXPECT_FALSE(args.contains("lastSeq"));
    EXPECT_LE(args.value("count").toInt(), 2);
    EXPECT_EQ(callsOf("getHistoryMessageList"), 2);
    // The list stays newest first after the marks.
    EXPECT_EQ(vc->adapter->items().first()->userId, "group_gA");
}

TEST_F(MessageVCTest, TotalsCountWhatTheServiceReportsNow)
{
    vc = std::make_unique<MessageVC>();
    ASSERT_TRUE(waitUntil([&] { return !totals.isEmpty(); })); // the empty load
    vc->fillConversationRows({c2c("s1", 100, 2), c2c("s2", 200, 3)});
    EXPECT_EQ(totals.last(), 5);
    EXPECT_EQ(vc->allMsgArr.first()->userId, "c2c_s1"); // the service's order
    EXPECT_EQ(vc->adapter->items().first()->userId, "c2c_s2"); // newest first

    // A report replaces the held conversation before the sum.
    vc->onConversationChanged({c2c("s1", 300, 7)});
    EXPECT_EQ(totals.last(), 10);
    EXPECT_EQ(vc->adapter->items().first()->userId, "c2c_s1");
    // An empty report posts the total again; a sound message makes no row.
    vc->onConversationChanged({});
    EXPECT_EQ(totals.last(), 10);
    auto sound = c2c("s9", 400, 4);
    sound->lastMessage->elem = std::monostate {};
    vc->onConversationChanged({sound});
    EXPECT_EQ(vc->adapter->items().size(), 2);
    EXPECT_EQ(vc->unReadNumber, 10);

    // The chosen conversation whose messages were shown counts 0 in the
    // load's total.
    vc->adapter->shouldSelectRow(0);
    vc->messagesShown("c2c_s1");
    vc->fillConversationRows({c2c("s1", 300, 7), c2c("s2", 200, 3)});
    EXPECT_EQ(totals.last(), 3);
}

TEST_F(MessageVCTest, EveryShowingOfANoticeReloadsTheMembersButARenameAppliesOnce)
{
    login.fake->addGroup("grp1", "一组", "t1", {"s1"});
    vc = std::make_unique<MessageVC>();
    vc->groupInfo()->loadGroup("group_grp1");
    ASSERT_TRUE(waitUntil([&] { return vc->groupInfo()->members.size() == 2; }));
    const int loads = callsOf("getGroupMemberList");
    const auto reloaded = [&] { return vc->groupInfo()->members.size() == 2; };

    const auto rename = notice("grp1", 100, V2TIM_GROUP_TIPS_TYPE_GROUP_INFO_CHANGE, "新名字");
    vc->handleGroupTips(rename);
    EXPECT_EQ(vc->chatRoomNameL()->text(), "新名字");
    EXPECT_EQ(vc->groupInfo()->chatNameL()->text(), "新名字");
    ASSERT_TRUE(waitUntil([&] { return callsOf("getGroupMemberList") == loads + 1; }));
    ASSERT_TRUE(waitUntil(reloaded));

    // Shown again (a reload, a scroll): the members reload, the name stays;
    // an older rename shown meanwhile does not bring its name back.
    vc->chatRoomNameL()->setText("改过的");
    vc->handleGroupTips(rename);
    // An older rename shown while that reload is out: covered by it.
    vc->handleGroupTips(notice("grp1", 50, V2TIM_GROUP_TIPS_TYPE_GROUP_INFO_CHANGE, "旧名字"));
    EXPECT_EQ(vc->chatRoomNameL()->text(), "改过的");
    ASSERT_TRUE(login.settled());
    EXPECT_TRUE(reloaded());
    EXPECT_EQ(callsOf("getGroupMemberList"), loads + 2);

    // A newer join only reloads the members.
    vc->handleGroupTips(notice("grp1", 200, V2TIM_GROUP_TIPS_TYPE_JOIN));
    ASSERT_TRUE(waitUntil([&] { return callsOf("getGroupMemberList") == loads + 3; }));
    EXPECT_EQ(vc->chatRoomNameL()->text(), "改过的");

    // Another group's notice (a new group's invitation) leaves the panel's
    // group alone.
    ASSERT_TRUE(login.settled());
    vc->handleGroupTips(notice("grp2", 300, V2TIM_GROUP_TIPS_TYPE_JOIN));
    ASSERT_TRUE(login.settled());
    EXPECT_EQ(callsOf("getGroupMemberList"), loads + 3);
}

TEST_F(MessageVCTest, FailuresShowTheirPrefixAndOpeningFailsQuietly)
{
    DJTipHUD::setMillisecondsPerSecond(10);
    vc = std::make_unique<MessageVC>();
    vc->show();
    login.fake->failNext("getConversation", 10010, QString());
    auto cls = std::make_shared<ClassGroupModel>(ClassGroupModel {"nope", "班", false});
    vc->openClassGroupChat(QVariant::fromValue(cls));
    const auto shown = [] {
        for (QLabel *l : DJTipHUD::instance()->findChildren<QLabel *>())
            if (l->text() == "班级getConversation Failed:出错")
                return true;
        return false;
    };
    EXPECT_TRUE(waitUntil(shown));
    EXPECT_FALSE(vc->chatVC()->isVisible());
    EXPECT_FALSE(vc->contype);
    DJTipHUD::dismiss();
    DJTipHUD::setMillisecondsPerSecond(1000);

    // Wrong kinds of objects are not chat requests.
    EXPECT_FALSE(vc->isChatObject(MainWindowController::ChatRequest::c2c, QString("x")));
    EXPECT_FALSE(vc->isChatObject(
        MainWindowController::ChatRequest::group, QVariant::fromValue(StudentModelPtr())));
    EXPECT_TRUE(
        vc->isChatObject(MainWindowController::ChatRequest::classGroup, QVariant::fromValue(cls)));
}

TEST_F(MessageVCTest, TheGroupFormIsPreparedOnceAndTheFirstStudentsStay)
{
    vc = std::make_unique<MessageVC>();
    vc->show();
    // Adding people with no conversation open does nothing; nor does a new
    // group without a name.
    vc->createGroupChat({std::make_shared<StudentModel>(StudentModel {"s1", "一"})}, "x", true);
    vc->createGroupChat({}, QString(), false);
    ASSERT_TRUE(login.settled());
    EXPECT_EQ(callsOf("getGroupsInfo"), 0);
    EXPECT_EQ(callsOf("createGroup"), 0);

    vc->showAddMembers({"t1", "s1"});
    vc->addGroupVC()->choosedStuArr.append(std::make_shared<StudentModel>(StudentModel {"s9"}));
    vc->showAddMembers({"s2"}); // on screen: not prepared again
    EXPECT_EQ(vc->addGroupVC()->choosedStuArr.size(), 1);
    EXPECT_EQ(vc->addGroupVC()->title(), "添加成员");
    EXPECT_TRUE(vc->addGroupVC()->isExistGroup);
    EXPECT_TRUE(vc->addGroupVC()->isVisible());
    vc->addGroupVC()->closeAction();
    vc->showAddMembers({"s2"}); // closed: prepared again
    EXPECT_TRUE(vc->addGroupVC()->choosedStuArr.isEmpty());

    const auto first = QList<StudentModelPtr> {std::make_shared<StudentModel>(StudentModel {"s1"})};
    vc->showStudentCard(first);
    vc->showStudentCard({std::make_shared<StudentModel>(StudentModel {"s2"})});
    EXPECT_EQ(vc->allStudents, first);
    EXPECT_EQ(vc->chatVC()->allStudents, first);
}

TEST_F(MessageVCTest, ReturnInTheSearchFieldEndsEditingAndKeepsTheFilter)
{
    vc = std::make_unique<MessageVC>();
    vc->show();
    vc->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(vc.get()));
    vc->fillConversationRows({c2c("s1", 100, 0), c2c("s2", 200, 0)});
    vc->allMsgArr[0]->userName = "Amy";
    vc->allMsgArr[1]->userName = "Bob";
    vc->searchBar()->setFocus();
    QTest::keyClicks(vc->searchBar(), "am");
    ASSERT_EQ(vc->adapter->items().size(), 1);
    QTest::keyClick(vc->searchBar(), Qt::Key_Return);
    EXPECT_FALSE(vc->searchBar()->hasFocus());
    EXPECT_EQ(vc->adapter->items().size(), 1);
    EXPECT_EQ(*vc->adapter->items()[0]->userName, "Amy");
    // The search field's text cursor is the program's orange.
    EXPECT_TRUE(qobject_cast<ColorSearchFieldCell *>(vc->searchBar()));
}

TEST_F(MessageVCTest, TheTitleOpensTheGroupInformationOrThePersonCardOverTheChat)
{
    login.fake->addGroup("grp1", "一组", "t1", {"s1"});
    vc = std::make_unique<MessageVC>();
    vc->show();
    // What the teacher can see and click: the widget found at a point of it.
    const auto onScreen = [&](QWidget *w) {
        QWidget *hit = vc->childAt(w->mapTo(vc.get(), w->rect().center()));
        return w->isVisible() && hit && (hit == w || w->isAncestorOf(hit));
    };

    auto group = std::make_shared<MessageListModel>();
    group->userId = "grp1";
    group->userName = "一组";
    group->converType = V2TIM_GROUP;
    vc->openGroupChat(group);
    ASSERT_TRUE(waitUntil([&] { return vc->chatVC()->conversation() != nullptr; }));
    QTest::mouseClick(vc->chatRoomNameL(), Qt::LeftButton);
    GroupInforView *panel = vc->groupInfo();
    ASSERT_TRUE(panel->isVisible());
    for (QWidget *w : std::initializer_list<QWidget *> {panel->groupDetailBgV(), panel->chatNameL(),
             panel->editBtn(), panel->addMemberBtn(), panel->deleteBtn(), panel->memberGrid()})
        EXPECT_TRUE(onScreen(w)) << w->metaObject()->className();
    EXPECT_EQ(panel->chatNameL()->text(), "一组");
    ASSERT_TRUE(waitUntil([&] { return panel->members.size() == 2; }));
    // A click beside the card closes it.
    QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(5, 300));
    EXPECT_FALSE(panel->isVisible());

    // A one-to-one chat's title opens the card of its person.
    ASSERT_TRUE(login.settled());
    const V2TIMConversationPtr s1 = c2c("s1", 100, 0);
    s1->type = V2TIM_C2C;
    vc->fillConversationRows({s1});
    for (const MessageListModelPtr &row : vc->allMsgArr)
        if (row->userId == "c2c_s1")
            vc->selectConversationRow(row);
    ASSERT_EQ(vc->contype, V2TIM_C2C);
    QTest::mouseClick(vc->chatRoomNameL(), Qt::LeftButton);
    ChatPersonInfoView *card = vc->c2cPersonInfo();
    EXPECT_TRUE(onScreen(card->personDetailBgV()));
    EXPECT_TRUE(onScreen(card->tempClassBtn()));
    EXPECT_EQ(card->shownId(), "s1");
}
