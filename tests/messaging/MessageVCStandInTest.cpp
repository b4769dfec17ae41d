#include "ChatFailure.h"
#include "GroupPanelQuestion.h"
#include "StandInIm.h"
#include "TestSupport.h"
#include "app/controls/DragableButton.h"
#include "app/controls/ResposeMenuTable.h"
#include "app/controls/TextLabel.h"
#include "app/notices/DJTipHUD.h"
#include "classroom-service/im/ImServer.h"
#include "classroom-service/im/ImStudent.h"
#include "classroom-service/routes/ServiceData.h"
#include "classroom-service/routes/StandInAccounts.h"
#include "contacts/GroupChatGrid.h"
#include "contacts/StudentListTableAdapter.h"
#include "core/GroupMemberManager.h"
#include "core/NotificationCenter.h"
#include "core/NotificationNames.h"
#include "core/Preferences.h"
#include "messaging/chatlist/ChatTableView.h"
#include "messaging/conversations/ConversationRows.h"
#include "messaging/conversations/MessageAdapter.h"
#include "messaging/conversations/MessageVC.h"
#include "platform/im/V2TIMManager.h"
#include "platform/im/V2TIMNetworkBackend.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The messages tab of the seeded teacher against the stand-in.
class MessageVCStandInTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        teacher = ServiceData::of(stand.service()).teacher().userId;
        const QJsonArray students = ServiceData::of(stand.service()).students();
        for (int i = 0; i < 3; ++i)
            student << students.at(i).toObject().value("id").toString();
        studentName = students.at(1).toObject().value("name").toString();
        Preferences::shared().setValue(teacher, PrefKeys::userId);
        GroupMemberManager::shared().groupMentionedMsg.clear();
        ASSERT_TRUE(logInToStandInIm(stand.service(), teacher));
        NotificationCenter::defaultCenter().addObserver(&observer, NotificationNames::unReadMessage,
            [this](const Notification &n) { totals << n.object.toInt(); });
        NotificationCenter::defaultCenter().addObserver(
            &observer, NotificationNames::createGroupOrAddMembers, [this](const Notification &n) {
                // What the main window does with it.
                vc->openGroupChat(n.object);
            });
        vc = std::make_unique<MessageVC>();
        vc->show();
        ASSERT_TRUE(waitUntil([&] { return vc->adapter->items().size() >= 5; }));
    }
    void TearDown() override
    {
        vc.reset();
        resetIm();
        GroupMemberManager::shared().groupMentionedMsg.clear();
    }

    MessageListModelPtr row(const QString &id) const
    {
        for (const auto &r : vc->adapter->items())
            if (r->userId == id)
                return r;
        return nullptr;
    }
    int indexOf(const QString &id) const
    {
        const auto &items = vc->adapter->items();
        for (int i = 0; i < items.size(); ++i)
            if (items[i]->userId == id)
                return i;
        return -1;
    }
    qint32 shownTotal() const
    {
        qint32 sum = 0;
        for (const auto &c : vc->allConvers)
            sum += c->unreadCount;
        return sum;
    }
    // "删除会话" from the row's right-button menu; true once it is gone.
    bool deleteRowByMenu(int index)
    {
        const QString id = vc->adapter->items().value(index)->userId.value_or(QString());
        QMenu *menu = vc->tableView()->tableView()->rightClickRow(index, QPoint(), false);
        if (!menu)
            return false;
        menu->actions().first()->trigger();
        delete menu;
        return waitUntil([&] { return indexOf(id) == -1; });
    }
    QString classGroup()
    {
        const auto g = ServiceData::of(stand.service()).imGroupOfClass("3001");
        return g ? g->value("groupId").toString() : QString();
    }

    StandInTest stand;
    QString teacher;
    QStringList student;
    QString studentName;
    QObject observer;
    QList<int> totals;
    std::unique_ptr<MessageVC> vc;
};

} // namespace

TEST_F(MessageVCStandInTest, LoadShowsRowsNewestFirstWithBadgesMentionMarksAndTotal)
{
    const auto &items = vc->adapter->items();
    for (int i = 1; i < items.size(); ++i)
        EXPECT_GE(items[i - 1]->receiveTimeInterval(), items[i]->receiveTimeInterval());
    // allMsgArr holds the same row objects.
    for (const auto &r : items)
        EXPECT_TRUE(vc->allMsgArr.contains(r));

    const MessageListModelPtr unread = row("c2c_" + student[1]);
    ASSERT_TRUE(unread);
    EXPECT_EQ(unread->unreadNum, 2);
    EXPECT_EQ(unread->userLatestWord, "明天家里有事");
    EXPECT_EQ(unread->userName, studentName);

    const QString mentioned = "group_" + classGroup();
    ASSERT_TRUE(waitUntil([&] { return row(mentioned) && row(mentioned)->hasBeenMentioned; }));
    for (const auto &r : vc->adapter->items())
        EXPECT_EQ(r->hasBeenMentioned, r->userId == mentioned) << r->userId->toStdString();
    EXPECT_TRUE(row(mentioned)->userLatestWord->contains("第三题怎么做"));

    ASSERT_FALSE(totals.isEmpty());
    qint32 rowsSum = 0;
    for (const auto &r : vc->allMsgArr)
        rowsSum += r->unreadNum;
    EXPECT_EQ(totals.first(), rowsSum);
    EXPECT_GE(rowsSum, 5);
}

TEST_F(MessageVCStandInTest, AReplyMovesItsRowUpAndUpdatesTheTotal)
{
    const QString id = "c2c_" + student[0];
    ASSERT_GT(indexOf(id), 0);
    const qint32 before = shownTotal();
    const qint32 rowUnread = row(id)->unreadNum;
    const int rows = vc->adapter->items().size();

    ImStudent peer(stand.service(), student[0], "学生");
    peer.sendText(teacher, "老师，作业交了");
    ASSERT_TRUE(waitUntil([&] { return indexOf(id) == 0; }));
    EXPECT_EQ(vc->adapter->items()[0]->userLatestWord, "老师，作业交了");
    EXPECT_EQ(vc->adapter->items()[0]->unreadNum, rowUnread + 1);
    EXPECT_EQ(vc->adapter->items().size(), rows);
    ASSERT_TRUE(waitUntil([&] { return !totals.isEmpty() && totals.last() == before + 1; }));
    EXPECT_EQ(vc->unReadNumber, before + 1);

    // Opening the row clears its count in the list once the chat shows the
    // messages; its next message counts 0.
    vc->adapter->shouldSelectRow(0);
    EXPECT_TRUE(waitUntil([&] { return vc->adapter->items()[0]->unreadNum == 0; }));
    EXPECT_TRUE(vc->chatVC()->isVisible());
    EXPECT_EQ(vc->chatVC()->receiver(), student[0]);
    peer.sendText(teacher, "还有一个问题");
    ASSERT_TRUE(waitUntil(
        [&] { return vc->adapter->items()[0]->userLatestWord == QString("还有一个问题"); }));
    EXPECT_EQ(vc->adapter->items()[0]->unreadNum, 0);
}

TEST_F(MessageVCStandInTest, SearchNarrowsByNameAndDeleteRemovesTheConversation)
{
    vc->searchBar()->setText(studentName.left(2));
    ASSERT_FALSE(vc->adapter->items().isEmpty());
    for (const auto &r : vc->adapter->items())
        EXPECT_TRUE(r->userName->contains(studentName.left(2)));
    EXPECT_EQ(vc->searchArr, vc->adapter->items());
    vc->searchBar()->setText(QString());
    EXPECT_EQ(vc->adapter->items().size(), vc->allMsgArr.size());

    const QString id = "c2c_" + student[1];
    vc->adapter->shouldSelectRow(indexOf(id));
    ASSERT_TRUE(vc->chatVC()->isVisible());
    // The open chat marks the conversation read; its change comes back
    // before the conversation is deleted.
    ASSERT_TRUE(waitUntil([&] { return row(id) && row(id)->unreadNum == 0; }));
    ASSERT_TRUE(imRequestsAnswered());
    const int rows = vc->adapter->items().size();
    QMenu *menu = vc->tableView()->tableView()->rightClickRow(indexOf(id), QPoint(), false);
    ASSERT_TRUE(menu);
    menu->actions().first()->trigger();
    delete menu;
    ASSERT_TRUE(waitUntil([&] { return vc->adapter->items().size() == rows - 1; }));
    EXPECT_EQ(indexOf(id), -1);
    EXPECT_FALSE(vc->chatVC()->isVisible());

    // The conversation comes back with the student's next message, unread.
    ImStudent peer(stand.service(), student[1], studentName);
    peer.sendText(teacher, "老师还在吗");
    ASSERT_TRUE(waitUntil([&] { return indexOf(id) == 0; }));
    EXPECT_GE(vc->adapter->items()[0]->unreadNum, 1);
}

TEST_F(MessageVCStandInTest, AClickOnAConversationAlwaysShowsItsChat)
{
    const QString first = "c2c_" + student[0];
    ASSERT_GE(indexOf(first), 0);
    vc->adapter->shouldSelectRow(indexOf(first));
    ASSERT_EQ(vc->chatVC()->receiver(), student[0]);
    const QString firstTitle = vc->chatRoomNameL()->text();

    // Another student's chat, opened from the contacts tab.
    auto other = std::make_shared<StudentModel>(
        StudentModel {student[1], studentName, std::nullopt, false});
    vc->openC2CChat(QVariant::fromValue(other));
    ASSERT_TRUE(waitUntil([&] { return vc->chatVC()->receiver() == student[1]; }));

    // Back to the conversation the teacher came from.
    vc->adapter->shouldSelectRow(indexOf(first));
    EXPECT_EQ(vc->chatVC()->receiver(), student[0]);
    EXPECT_EQ(vc->chatRoomNameL()->text(), firstTitle);
    EXPECT_EQ(vc->curC2CId, first);

    // Deleting another conversation hides the chat: a click on the one that
    // showed brings it back.
    int last = vc->adapter->items().size() - 1;
    while (last > 0
        && (vc->adapter->items()[last]->userId == first
            || vc->adapter->items()[last]->userId == "c2c_" + student[1]))
        --last;
    const QString gone = *vc->adapter->items()[last]->userId;
    ASSERT_NE(gone, first);
    ASSERT_TRUE(deleteRowByMenu(last));
    EXPECT_FALSE(vc->chatVC()->isVisible());
    vc->adapter->shouldSelectRow(indexOf(first));
    EXPECT_TRUE(vc->chatVC()->isVisible());
    EXPECT_TRUE(vc->chatRoomNameL()->isVisible());
    EXPECT_EQ(vc->chatVC()->receiver(), student[0]);
}

// A row that goes (deleted, or a group the teacher is out of) leaves no
// row looking chosen while no chat shows: the list never points at a chat
// that is not there.
TEST_F(MessageVCStandInTest, ARowThatGoesLeavesNoRowChosenWithoutItsChat)
{
    QTableView *table = vc->tableView()->tableView();
    table->resize(260, 600);
    const auto click = [&](int row) {
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
            table->visualRect(vc->adapter->index(row)).center());
    };
    const QString group = "group_" + classGroup();
    const struct
    {
        const char *name;
        QString open;
        std::function<void()> removeRow;
    } cases[] = {
        {"the open group is left", group, [&] { vc->groupLeft(classGroup()); }},
        {"the open chat is deleted", "c2c_" + student[0],
            [&] { ASSERT_TRUE(deleteRowByMenu(indexOf("c2c_" + student[0]))); }},
        {"another chat is deleted", "c2c_" + student[1],
            [&] { ASSERT_TRUE(deleteRowByMenu(int(vc->adapter->items().size()) - 1)); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GE(indexOf(c.open), 0);
        click(indexOf(c.open));
        ASSERT_TRUE(vc->chatVC()->isVisible());
        ASSERT_EQ(vc->curC2CId, c.open);
        ASSERT_TRUE(imRequestsAnswered());
        ASSERT_TRUE(table->selectionModel()->isRowSelected(indexOf(c.open)));
        c.removeRow();
        ASSERT_TRUE(imRequestsAnswered());
        EXPECT_FALSE(vc->chatVC()->isVisible());
        EXPECT_TRUE(table->selectionModel()->selectedRows().isEmpty())
            << table->selectionModel()->selectedRows().value(0).row();
    }
    // A row chosen again shows its chat and is the one chosen.
    const QString next = *vc->adapter->items().first()->userId;
    click(0);
    EXPECT_TRUE(vc->chatVC()->isVisible());
    ASSERT_EQ(table->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(table->selectionModel()->selectedRows().first().row(), indexOf(next));

    // The service agrees, so the list built at the next IM login does not
    // bring back the group the teacher is out of, a chat she can no longer
    // read.
    QStringList listed;
    bool answered = false;
    V2TIMManager::sharedInstance().getConversationList(
        0, 100,
        [&](const QList<V2TIMConversationPtr> &list, quint64, bool) {
            for (const V2TIMConversationPtr &c : list)
                listed << c->conversationID;
            answered = true;
        },
        [&](int, const QString &) { answered = true; });
    ASSERT_TRUE(waitUntil([&] { return answered; }));
    EXPECT_TRUE(listed.contains(next)) << listed.join(' ').toStdString();
    EXPECT_FALSE(listed.contains(group));
}

// A row that goes while what the service told before is still on its way
// (the report of the read mark its chat sent, a list asked for) stays gone
// when that comes; a message sent after it brings it back.
TEST_F(MessageVCStandInTest, WhatTheServiceToldBeforeARowWentBringsItNotBack)
{
    ImServer &im = ImServer::of(stand.service());
    const auto listNow = [] {
        QList<V2TIMConversationPtr> got;
        bool answered = false;
        V2TIMManager::sharedInstance().getConversationList(
            0, 100,
            [&](const QList<V2TIMConversationPtr> &list, quint64, bool) {
                got = list;
                answered = true;
            },
            nullptr);
        EXPECT_TRUE(waitUntil([&] { return answered; }));
        return got;
    };
    // Pushes come in order: once a later message shows, the earlier report
    // has been handled.
    int said = 0;
    const auto pushesHandled = [&] {
        const QString word = QStringLiteral("收到%1").arg(++said);
        im.post(student[2], teacher, {}, {{"elemType", 1}, {"text", word}});
        return waitUntil([&] {
            const MessageListModelPtr r = row("c2c_" + student[2]);
            return r && r->userLatestWord == word;
        });
    };
    const QString group = "group_" + classGroup();
    const struct
    {
        const char *name;
        QString id;
        std::function<void()> removeRow;
        bool byList;
    } cases[] = {
        {"a group left, its read mark's report late", group, [&] { vc->groupLeft(classGroup()); },
            false},
        {"a chat deleted, its read mark's report late", "c2c_" + student[0],
            [&] { ASSERT_TRUE(deleteRowByMenu(indexOf("c2c_" + student[0]))); }, false},
        {"a chat deleted, a list asked for before", "c2c_" + student[1],
            [&] { ASSERT_TRUE(deleteRowByMenu(indexOf("c2c_" + student[1]))); }, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GE(indexOf(c.id), 0);
        QList<V2TIMConversationPtr> listed;
        if (c.byList) {
            listed = listNow();
        } else {
            im.holdPushes(true);
            const qint64 pushes = im.lastPushSeq(teacher);
            vc->adapter->shouldSelectRow(indexOf(c.id));
            // The chat's read mark, sent once its first page came.
            ASSERT_TRUE(waitUntil([&] { return im.lastPushSeq(teacher) > pushes; }));
            ASSERT_TRUE(imRequestsAnswered());
        }
        c.removeRow();
        ASSERT_TRUE(imRequestsAnswered());
        ASSERT_EQ(indexOf(c.id), -1);
        if (c.byList)
            vc->fillConversationRows(listed);
        im.holdPushes(false);
        ASSERT_TRUE(pushesHandled());
        EXPECT_EQ(indexOf(c.id), -1);
        // Nor does a cleared search bring it back.
        EXPECT_FALSE(std::any_of(vc->allMsgArr.cbegin(), vc->allMsgArr.cend(),
            [&](const MessageListModelPtr &r) { return r && r->userId == c.id; }));
    }
    im.post(student[0], teacher, {}, {{"elemType", 1}, {"text", "老师，我又来了"}});
    ASSERT_TRUE(waitUntil([&] { return indexOf("c2c_" + student[0]) == 0; }));
    EXPECT_EQ(vc->adapter->items()[0]->userLatestWord, "老师，我又来了");
}

TEST_F(MessageVCStandInTest, AFailedImportLeavesNoChatUnderAnotherPeersTitle)
{
    const QString first = "c2c_" + student[0];
    vc->adapter->shouldSelectRow(indexOf(first));
    ASSERT_EQ(vc->chatVC()->receiver(), student[0]);
    const QString firstTitle = vc->chatRoomNameL()->text();
    const auto tipShown = [] {
        for (QLabel *l : DJTipHUD::instance()->findChildren<QLabel *>())
            if (l->text() == "导入成员失败，请重试" && DJTipHUD::instance()->displaying())
                return true;
        return false;
    };

    const QString import = "/live/im/importAccount";
    stand.http().script("GET", import, StandInReply::failure("忙"), 2);
    auto fresh
        = std::make_shared<StudentModel>(StudentModel {"9300", "新同学", std::nullopt, false});
    vc->openC2CChat(QVariant::fromValue(fresh));
    // The chat asked for shows at once, never the first student's under
    // its title; refused, it goes, and the row stays on top.
    EXPECT_EQ(vc->chatVC()->receiver(), "9300");
    EXPECT_EQ(vc->chatRoomNameL()->text(), "新同学");
    ASSERT_TRUE(waitUntil(tipShown));
    DJTipHUD::dismiss();
    EXPECT_EQ(indexOf("c2c_9300"), 0);
    EXPECT_FALSE(vc->chatVC()->isVisible());
    EXPECT_FALSE(vc->chatRoomNameL()->isVisible());
    EXPECT_NE(vc->chatVC()->receiver(), student[0]);
    EXPECT_NE(vc->chatRoomNameL()->text(), firstTitle);

    // Choosing the row: its own chat again, and the import is tried again.
    vc->adapter->shouldSelectRow(0);
    EXPECT_EQ(vc->chatVC()->receiver(), "9300");
    ASSERT_TRUE(waitUntil(tipShown));
    DJTipHUD::dismiss();
    EXPECT_FALSE(vc->chatVC()->isVisible());
    EXPECT_NE(vc->chatVC()->receiver(), student[0]);

    // Once the service takes the peer, the row opens its own chat.
    vc->adapter->shouldSelectRow(0);
    ASSERT_TRUE(waitUntil([&] { return vc->chatVC()->conversation() != nullptr; }));
    EXPECT_EQ(vc->chatVC()->receiver(), "9300");
    EXPECT_TRUE(vc->chatVC()->isVisible());
    EXPECT_EQ(vc->chatRoomNameL()->text(), "新同学");
    EXPECT_EQ(vc->curC2CId, "c2c_9300");
    EXPECT_EQ(stand.http().requestsTo(import).size(), 3);
}

TEST_F(MessageVCStandInTest, AMessageForAConversationTheSearchHidesKeepsOneRow)
{
    const QString hidden = "c2c_" + student[0];
    ASSERT_TRUE(row(hidden) && row(hidden)->userName);
    ASSERT_FALSE(row(hidden)->userName->contains(studentName));
    const int all = vc->allMsgArr.size();
    vc->searchBar()->setText(studentName);
    ASSERT_EQ(indexOf(hidden), -1);
    const int shown = vc->adapter->items().size();

    ImStudent peer(stand.service(), student[0], "学生");
    peer.sendText(teacher, "搜索时来的消息");
    const auto listed = [&] {
        MessageListModelPtr found;
        int count = 0;
        for (const auto &r : vc->allMsgArr)
            if (r && r->userId == hidden) {
                found = r;
                ++count;
            }
        return std::make_pair(found, count);
    };
    ASSERT_TRUE(waitUntil([&] {
        const auto [r, n] = listed();
        return r && r->userLatestWord == QString("搜索时来的消息");
    }));
    EXPECT_EQ(listed().second, 1);
    EXPECT_EQ(vc->allMsgArr.size(), all);
    EXPECT_EQ(vc->allMsgArr.first()->userId, hidden);
    // The search still shows what it found.
    EXPECT_EQ(vc->adapter->items().size(), shown);
    EXPECT_EQ(indexOf(hidden), -1);

    vc->searchBar()->setText(QString());
    EXPECT_EQ(vc->adapter->items().size(), all);
    EXPECT_EQ(indexOf(hidden), 0);
    int rowsOfIt = 0;
    for (const auto &r : vc->adapter->items())
        rowsOfIt += r->userId == hidden ? 1 : 0;
    EXPECT_EQ(rowsOfIt, 1);
}

TEST_F(MessageVCStandInTest, GroupsAreCreatedAndExtended)
{
    ImServer &server = ImServer::of(stand.service());
    auto person = [](const QString &id, const QString &name) {
        return std::make_shared<StudentModel>(StudentModel {id, name, std::nullopt, false});
    };
    vc->createGroupChat({person(student[0], "甲"), person(student[1], "乙")}, "周末小组", false);
    ASSERT_TRUE(waitUntil([&] { return vc->chatVC()->conversationType() == V2TIM_GROUP; }));
    const QString groupId = vc->chatVC()->receiver();
    EXPECT_FALSE(groupId.contains("group_"));
    EXPECT_EQ(vc->chatRoomNameL()->text(), "周末小组");
    EXPECT_EQ(vc->curC2CId, "group_" + groupId);
    EXPECT_EQ(vc->adapter->items()[0]->userId, "group_" + groupId);
    ASSERT_TRUE(waitUntil([&] {
        const QStringList m = server.members(groupId);
        return m.contains(teacher) && m.contains(student[0]) && m.contains(student[1]);
    }));
    const auto imports = stand.http().requestsTo("/live/im/importMultiAccount");
    ASSERT_FALSE(imports.isEmpty());
    EXPECT_EQ(imports.last().json().value("userIds").toArray().last().toString(), teacher);

    // Adding to the open (ordinary) group.
    vc->createGroupChat({person(student[2], "丙")}, "ignored", true);
    ASSERT_TRUE(waitUntil([&] { return server.members(groupId).contains(student[2]); }));
    ASSERT_TRUE(waitUntil([&] { return vc->groupInfo()->members.contains(student[2]); }));
    EXPECT_EQ(stand.http().requestsTo("/live/im/importMultiAccount").size(), imports.size());

    // A class group: the service adds its members itself.
    server.importUser("9100", "插班生");
    auto cls
        = std::make_shared<ClassGroupModel>(ClassGroupModel {classGroup(), "三年级一班", false});
    vc->openClassGroupChat(QVariant::fromValue(cls));
    ASSERT_TRUE(waitUntil([&] { return vc->chatVC()->receiver() == classGroup(); }));
    EXPECT_EQ(vc->chatRoomNameL()->text(), "三年级一班");
    vc->createGroupChat({person("9100", "插班生")}, {}, true);
    ASSERT_TRUE(waitUntil([&] { return server.members(classGroup()).contains("9100"); }));
    const auto classImport = stand.http().requestsTo("/live/classCourse/importIM").last().json();
    EXPECT_EQ(classImport.value("classCourseId").toString(), "3001");
    EXPECT_EQ(classImport.value("groupId").toString(), "group_" + classGroup());
    ASSERT_TRUE(waitUntil([&] { return vc->groupInfo()->members.contains("9100"); }));
}

TEST_F(MessageVCStandInTest, AChatWithANewStudentImportsThePeerOnce)
{
    auto s = std::make_shared<StudentModel>(StudentModel {"9200", "新同学", std::nullopt, false});
    vc->openC2CChat(QVariant::fromValue(s));
    ASSERT_TRUE(waitUntil([&] { return vc->chatVC()->conversation() != nullptr; }));
    EXPECT_EQ(vc->chatVC()->receiver(), "9200");
    // The record is the sender's (the contacts list's own): it keeps the
    // student's id, which its class history and error book ask with.
    EXPECT_EQ(s->id, "9200");
    EXPECT_TRUE(ImServer::of(stand.service()).hasUser("9200"));
    EXPECT_EQ(vc->chatVC()->conversationType(), V2TIM_C2C);
    EXPECT_EQ(vc->chatRoomNameL()->text(), "新同学");
    EXPECT_EQ(vc->adapter->items()[0]->userId, "c2c_9200");
    EXPECT_EQ(vc->curC2CId, "c2c_9200");
    EXPECT_EQ(vc->contype, V2TIM_C2C);

    // The same record again, and a record that carries the prefix already:
    // one prefix, one row.
    const int rows = vc->adapter->items().size();
    const int imports = stand.http().requestsTo("/live/im/importAccount").size();
    vc->openC2CChat(QVariant::fromValue(s));
    auto prefixed
        = std::make_shared<StudentModel>(StudentModel {"c2c_9200", "新同学", std::nullopt, false});
    vc->openC2CChat(QVariant::fromValue(prefixed));
    ASSERT_TRUE(waitUntil(
        [&] { return stand.http().requestsTo("/live/im/importAccount").size() == imports + 2; }));
    EXPECT_EQ(s->id, "9200");
    EXPECT_EQ(prefixed->id, "c2c_9200");
    EXPECT_EQ(vc->adapter->items().size(), rows);
    EXPECT_EQ(stand.http()
                  .requestsTo("/live/im/importAccount")
                  .last()
                  .query()
                  .queryItemValue("identifier"),
        "c2c_9200");
}

TEST_F(MessageVCStandInTest, ThePersonCardsTemporaryClassButtonSendsAnInvitation)
{
    Preferences::shared().setValue(QStringLiteral("token-1"), PrefKeys::userToken);
    ImStudent peer(stand.service(), student[2], "学生");
    auto s = std::make_shared<StudentModel>(StudentModel {student[2], "丙", std::nullopt, false});
    vc->openC2CChat(QVariant::fromValue(s));
    ASSERT_TRUE(waitUntil([&] { return vc->chatVC()->receiver() == student[2]; }));
    vc->showChatPerson();
    ASSERT_TRUE(vc->c2cPersonInfo()->isVisible());
    EXPECT_EQ(vc->c2cPersonInfo()->shownId(), student[2]); // the IM user

    vc->personCardButton(true, nullptr);
    EXPECT_FALSE(vc->c2cPersonInfo()->isVisible());
    const auto invitation = [&]() -> QJsonObject {
        for (const QJsonObject &m : peer.receivedMessages()) {
            const QJsonObject custom
                = QJsonDocument::fromJson(m.value("data").toString().toUtf8()).object();
            if (custom.value("type") == "temp_class")
                return custom;
        }
        return {};
    };
    ASSERT_TRUE(waitUntil([&] { return !invitation().isEmpty(); }));
    EXPECT_FALSE(invitation().value("data").toObject().value("invite_code").toString().isEmpty());
}

TEST_F(MessageVCStandInTest, AClassGroupAskedWithAnInvitationGetsItOnceItsChatIsOpen)
{
    Preferences::shared().setValue(QStringLiteral("token-1"), PrefKeys::userToken);
    ImServer &server = ImServer::of(stand.service());
    ASSERT_TRUE(server.members(classGroup()).contains(student[1]));
    ImStudent member(stand.service(), student[1], studentName);
    auto cls
        = std::make_shared<ClassGroupModel>(ClassGroupModel {classGroup(), "三年级一班", true});
    vc->openClassGroupChat(QVariant::fromValue(cls));
    const auto invitations = [&] {
        int n = 0;
        for (const QJsonObject &m : member.receivedMessages())
            if (m.value("data").toString().contains("temp_class"))
                ++n;
        return n;
    };
    ASSERT_TRUE(waitUntil([&] { return invitations() == 1; }));
    EXPECT_EQ(vc->chatVC()->receiver(), classGroup());
    // What the teacher sent has been taken, and pushed to the member as
    // the service took it.
    ASSERT_TRUE(imRequestsAnswered());
    EXPECT_EQ(invitations(), 1);
}

TEST_F(MessageVCStandInTest, TheChatOnShowIsTheChosenRowWhereverItWasOpened)
{
    const QString first = "c2c_" + student[0];
    const QString other = "c2c_" + student[1];
    QTableView *table = vc->tableView()->tableView();
    const auto highlighted = [&](const QString &id) {
        return indexOf(id) >= 0 && table->selectionModel()->isRowSelected(indexOf(id));
    };
    const auto sendFrom = [&](const QString &id, const QString &text) {
        ImStudent peer(stand.service(), id, "学生");
        peer.sendText(teacher, text);
    };
    vc->adapter->shouldSelectRow(indexOf(first));
    ASSERT_EQ(vc->chatVC()->receiver(), student[0]);

    // A chat opened from the contacts tab is the chosen row: the row
    // clicked before counts its new messages again.
    auto s = std::make_shared<StudentModel>(
        StudentModel {student[1], studentName, std::nullopt, false});
    vc->openC2CChat(QVariant::fromValue(s));
    ASSERT_TRUE(waitUntil([&] { return vc->chatVC()->receiver() == student[1]; }));
    ASSERT_TRUE(vc->adapter->seletItem);
    EXPECT_EQ(vc->adapter->seletItem->userId, other);
    EXPECT_TRUE(highlighted(other));
    EXPECT_FALSE(highlighted(first));
    sendFrom(student[0], "老师在吗");
    ASSERT_TRUE(waitUntil([&] { return row(first)->userLatestWord == QString("老师在吗"); }));
    EXPECT_GE(row(first)->unreadNum, 1);
    ASSERT_TRUE(waitUntil([&] { return vc->unReadNumber == shownTotal(); }));

    // Deleting another conversation hides the chat: no row is chosen any
    // more, so the one that showed counts its new messages.
    vc->adapter->shouldSelectRow(indexOf(first));
    ASSERT_TRUE(waitUntil([&] { return row(first)->unreadNum == 0; }));
    ASSERT_TRUE(imRequestsAnswered());
    const QString colleague = QStringLiteral("c2c_1002");
    const int gone = indexOf(colleague);
    ASSERT_GE(gone, 0);
    ASSERT_TRUE(deleteRowByMenu(gone));
    EXPECT_FALSE(vc->chatVC()->isVisible());
    EXPECT_FALSE(vc->adapter->seletItem);
    EXPECT_FALSE(table->selectionModel()->hasSelection());
    sendFrom(student[0], "老师？");
    ASSERT_TRUE(waitUntil([&] { return row(first)->userLatestWord == QString("老师？"); }));
    EXPECT_GE(row(first)->unreadNum, 1);

    // A group opened from elsewhere: renaming it in the group panel names
    // its own row, not the row clicked before.
    vc->adapter->shouldSelectRow(indexOf(first));
    const QString group = "group_" + classGroup();
    auto classGroupModel = std::make_shared<ClassGroupModel>(
        ClassGroupModel {classGroup(), QStringLiteral("三年级数学提高班"), false});
    vc->openClassGroupChat(QVariant::fromValue(classGroupModel));
    ASSERT_TRUE(waitUntil([&] { return vc->curC2CId == group; }));
    const QString firstName = row(first)->userName.value_or(QString());
    vc->groupRenamed(classGroup(), QStringLiteral("数学提高班（新）"));
    EXPECT_EQ(row(group)->userName, QStringLiteral("数学提高班（新）"));
    EXPECT_EQ(row(first)->userName, firstName);
    EXPECT_TRUE(highlighted(group));
}

TEST_F(MessageVCStandInTest, AMessageAfterWhatTheChatShowedStaysUnreadHoweverLateTheReadMark)
{
    const QString first = "c2c_" + student[0];
    const QString other = "c2c_" + student[1];
    struct Reports : V2TIMConversationListener
    {
        QString id;
        int count = 0;
        void onConversationChanged(const QList<V2TIMConversationPtr> &list) override
        {
            for (const auto &c : list)
                if (c && c->conversationID == id)
                    ++count;
        }
    } reports;
    reports.id = first;
    V2TIMManager::sharedInstance().addConversationListener(&reports);

    // The chat shows its history; its read mark is slow to reach the
    // service, and the teacher has moved on when a new message comes.
    stand.http().hold("POST", "/im/markAsRead");
    vc->adapter->shouldSelectRow(indexOf(first));
    ASSERT_TRUE(waitUntil([&] { return stand.http().heldCount() == 1; }));
    vc->adapter->shouldSelectRow(indexOf(other));
    ASSERT_EQ(vc->chatVC()->receiver(), student[1]);
    ImStudent peer(stand.service(), student[0], "学生");
    peer.sendText(teacher, "老师在吗");
    ASSERT_TRUE(waitUntil([&] { return row(first)->userLatestWord == QString("老师在吗"); }));
    EXPECT_GE(row(first)->unreadNum, 1);

    // The mark arrives: it covers what the chat showed, not the new message.
    const int before = reports.count;
    stand.http().release();
    ASSERT_TRUE(imRequestsAnswered());
    ASSERT_TRUE(waitUntil([&] { return reports.count > before; }));
    EXPECT_EQ(row(first)->userLatestWord, QString("老师在吗"));
    EXPECT_EQ(row(first)->unreadNum, 1);
    V2TIMManager::sharedInstance().removeConversationListener(&reports);
}

TEST_F(MessageVCStandInTest, SwitchingWhileTheServiceStallsShowsEachChatsOwnMessages)
{
    const QString li = "c2c_" + student[0];
    const QString zhou = "c2c_" + student[1];
    const QString history = QStringLiteral("/im/getHistoryMessageList");
    ChatVC *chat = vc->chatVC();
    // The chat shows messages, every one of them the peer's conversation.
    const auto showsOnly = [&](const QString &peer) {
        const auto &rows = chat->adapter()->items();
        if (rows.isEmpty())
            return false;
        for (const ChatlistModelPtr &r : rows)
            if (!r || !r->curMsg || r->curMsg->userID != peer)
                return false;
        return true;
    };
    vc->adapter->shouldSelectRow(indexOf(li));
    ASSERT_TRUE(waitUntil([&] { return showsOnly(student[0]); }));
    ASSERT_TRUE(imRequestsAnswered());

    // The service stalls: the next chat opens empty, never under the
    // earlier one's messages, and fills once the service answers.
    stand.http().hold("POST", history);
    vc->adapter->shouldSelectRow(indexOf(zhou));
    ASSERT_EQ(chat->receiver(), student[1]);
    EXPECT_TRUE(chat->adapter()->items().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return stand.http().heldCount() == 1; }));
    EXPECT_TRUE(chat->adapter()->items().isEmpty());
    stand.http().release();
    ASSERT_TRUE(waitUntil([&] { return showsOnly(student[1]); }));

    // A history that comes late for a chat no longer open is dropped.
    stand.http().hold("POST", history);
    vc->adapter->shouldSelectRow(indexOf(li));
    vc->adapter->shouldSelectRow(indexOf(zhou));
    ASSERT_TRUE(waitUntil([&] { return stand.http().heldCount() == 2; }));
    stand.http().release();
    ASSERT_TRUE(waitUntil([&] { return showsOnly(student[1]); }));
    ASSERT_TRUE(imRequestsAnswered());
    EXPECT_TRUE(showsOnly(student[1]));

    // A history that fails says so; the chat keeps what it showed of this
    // conversation and asks again the next time it shows.
    stand.http().script("POST", history,
        StandInReply::json(QJsonObject {{"ErrorCode", 6012}, {"ErrorInfo", "请求超时"}}));
    const int asked = stand.http().requestsTo(history).size();
    vc->adapter->shouldSelectRow(indexOf(li));
    EXPECT_TRUE(showsOnly(student[0]));
    // Told in the chat itself: a passing notice may be kept out by one that
    // shows already, or be gone before a busy machine looks.
    ASSERT_TRUE(
        waitUntil([&] { return failureInChat(*chat) == QStringLiteral("获取消息失败:请求超时"); }));
    EXPECT_TRUE(showsOnly(student[0]));
    EXPECT_EQ(stand.http().requestsTo(history).size(), asked + 1);
    chat->hide();
    chat->show();
    ASSERT_TRUE(waitUntil([&] { return stand.http().requestsTo(history).size() == asked + 2; }));
    ASSERT_TRUE(imRequestsAnswered());
    EXPECT_TRUE(showsOnly(student[0]));
    DJTipHUD::dismiss();
}

TEST_F(MessageVCStandInTest, ANewIMLoginKeepsTheChosenConversation)
{
    const QString group = "group_" + classGroup();
    const QString other = "c2c_" + student[0];
    QTableView *table = vc->tableView()->tableView();
    ASSERT_GE(indexOf(group), 0);
    vc->adapter->shouldSelectRow(indexOf(group));
    ASSERT_EQ(vc->curC2CId, group);
    ASSERT_TRUE(imRequestsAnswered());
    const MessageListModel *before = row(group).get();

    // The IM login is made again (a lost login, a service back): the list
    // is rebuilt from new rows.
    V2TIMManager::sharedInstance().login(
        teacher, StandInAccounts::of(stand.service()).issueImSig(teacher), nullptr, nullptr);
    ASSERT_TRUE(waitUntil([&] { return row(group) && row(group).get() != before; }));
    ASSERT_TRUE(imRequestsAnswered());

    // The group's new row is the chosen one: highlighted, and the name the
    // panel gives goes to the row that is listed.
    EXPECT_EQ(vc->adapter->seletItem, row(group));
    EXPECT_TRUE(table->selectionModel()->isRowSelected(indexOf(group)));
    const QString otherName = row(other)->userName.value_or(QString());
    vc->groupRenamed(classGroup(), QStringLiteral("数学提高班（重新登录后）"));
    EXPECT_EQ(row(group)->userName, QStringLiteral("数学提高班（重新登录后）"));
    EXPECT_EQ(row(other)->userName, otherName);
    // Another row opens its own chat.
    vc->adapter->shouldSelectRow(indexOf(other));
    EXPECT_EQ(vc->chatVC()->receiver(), student[0]);
}

TEST_F(MessageVCStandInTest, TheTitleShowsTheOpenStudentsDetailsAndIMProfile)
{
    auto s = std::make_shared<StudentModel>(
        StudentModel {student[1], studentName, std::nullopt, false});
    s->grade = QStringLiteral("三年级");
    s->status = StudyState::studying;
    s->mobile = QStringLiteral("13800000000");
    vc->allStudents = {s};
    vc->addGroupVC()->studentArr = {s};
    vc->adapter->shouldSelectRow(indexOf("c2c_" + student[1]));
    ASSERT_EQ(vc->chatVC()->receiver(), student[1]);
    vc->chatRoomNameL()->click();
    ChatPersonInfoView *card = vc->c2cPersonInfo();
    EXPECT_TRUE(card->isVisible());
    // The white card lies on the tab, where the teacher sees it.
    const QRect box(
        card->personDetailBgV()->mapTo(vc.get(), QPoint(0, 0)), card->personDetailBgV()->size());
    EXPECT_TRUE(vc->rect().contains(box)) << box.x() << "," << box.y();
    EXPECT_EQ(card->shownId(), student[1]); // the IM user, not the conversation
    EXPECT_EQ(card->item, s);
    EXPECT_EQ(card->gradeOrgL()->text(), QStringLiteral("三年级"));
    EXPECT_EQ(card->statusL()->text(), QStringLiteral("在读"));
    EXPECT_EQ(card->teleL()->text(), QStringLiteral("13800000000"));
    EXPECT_EQ(vc->chatRoomNameL()->text(), studentName);
    ASSERT_TRUE(imRequestsAnswered());
}

TEST_F(MessageVCStandInTest, AClearedSearchListsTheRowsNewestFirst)
{
    // A message moves a row up the list.
    const QString id = "c2c_" + student[0];
    ASSERT_GT(indexOf(id), 0);
    ImStudent peer(stand.service(), student[0], "学生");
    peer.sendText(teacher, "老师好");
    ASSERT_TRUE(waitUntil([&] { return indexOf(id) == 0; }));

    vc->searchBar()->setText(QStringLiteral("zz"));
    vc->searchBar()->setText(QString());
    const auto &items = vc->adapter->items();
    EXPECT_EQ(items.size(), vc->allMsgArr.size());
    for (const auto &r : vc->allMsgArr)
        EXPECT_TRUE(items.contains(r));
    EXPECT_EQ(indexOf(id), 0);
    for (int i = 1; i < items.size(); ++i)
        EXPECT_GE(items[i - 1]->receiveTimeInterval(), items[i]->receiveTimeInterval()) << i;
}

// A class chat with no message yet, opened from the contacts, stays at the
// top of the list once the search is cleared or the list is read again,
// until another conversation becomes newer.
TEST_F(MessageVCStandInTest, AnEmptyChatOpenedStaysOnTopUntilAnotherIsNewer)
{
    ImServer &server = ImServer::of(stand.service());
    const QString groupId = server.createGroup({}, "四年级语文阅读班", teacher, {student[0]});
    const QString id = "group_" + groupId;
    ASSERT_TRUE(imRequestsAnswered());
    ASSERT_EQ(indexOf(id), -1); // no message, no row
    vc->openClassGroupChat(QVariant::fromValue(
        std::make_shared<ClassGroupModel>(ClassGroupModel {groupId, "四年级语文阅读班", false})));
    ASSERT_TRUE(waitUntil([&] { return vc->chatVC()->conversation() != nullptr; }));
    ASSERT_TRUE(imRequestsAnswered());
    ASSERT_EQ(indexOf(id), 0);

    const auto clearedSearch = [&] {
        vc->searchBar()->setText(QStringLiteral("四年级"));
        EXPECT_EQ(indexOf(id), 0);
        vc->searchBar()->setText(QString());
    };
    clearedSearch();
    EXPECT_EQ(indexOf(id), 0);
    // The list read again (a new IM login) keeps it where it was.
    const MessageListModel *before = vc->allMsgArr.value(0).get();
    V2TIMManager::sharedInstance().login(
        teacher, StandInAccounts::of(stand.service()).issueImSig(teacher), nullptr, nullptr);
    ASSERT_TRUE(waitUntil([&] { return vc->allMsgArr.value(0).get() != before; }));
    ASSERT_TRUE(imRequestsAnswered());
    EXPECT_EQ(indexOf(id), 0);
    clearedSearch();
    EXPECT_EQ(indexOf(id), 0);

    // A message elsewhere is newer.
    ImStudent peer(stand.service(), student[0], "学生");
    peer.sendText(teacher, "老师好");
    ASSERT_TRUE(waitUntil([&] { return indexOf("c2c_" + student[0]) == 0; }));
    clearedSearch();
    EXPECT_EQ(indexOf("c2c_" + student[0]), 0);
    EXPECT_EQ(indexOf(id), 1);
}

namespace {

// The group notices a member was pushed: (tips type, new name if any).
QList<std::pair<int, QString>> noticesTo(const ImStudent &member, const QString &groupId)
{
    QList<std::pair<int, QString>> out;
    for (const QJsonObject &m : member.receivedMessages()) {
        if (m.value("groupID").toString() != groupId || m.value("elemType").toInt() != 9)
            continue;
        const QJsonArray changes = m.value("groupChangeInfoList").toArray();
        out.append({m.value("tipsType").toInt(),
            changes.isEmpty() ? QString() : changes.first().toObject().value("value").toString()});
    }
    return out;
}

} // namespace

// From the title of a group chat: the group's information, and from it a
// rename, a member added, one removed and the group left, each reaching
// the other members as the service's notice.
TEST_F(MessageVCStandInTest, TheGroupInformationRenamesAddsRemovesAndLeavesLiveForTheMembers)
{
    Preferences::shared().setValue(QStringLiteral("token-1"), PrefKeys::userToken);
    ImServer &server = ImServer::of(stand.service());
    ImStudent first(stand.service(), student[0], "甲");
    ImStudent second(stand.service(), student[1], "乙");
    ImStudent third(stand.service(), student[2], "丙");
    auto person = [](const QString &id, const QString &name) {
        return std::make_shared<StudentModel>(StudentModel {id, name, std::nullopt, false});
    };
    vc->createGroupChat({person(student[0], "甲"), person(student[1], "乙")}, "周四答疑群", false);
    ASSERT_TRUE(waitUntil([&] { return vc->chatVC()->conversationType() == V2TIM_GROUP; }));
    const QString groupId = vc->chatVC()->receiver();
    ASSERT_TRUE(waitUntil([&] { return server.members(groupId).size() == 3; }));
    ASSERT_TRUE(imRequestsAnswered());

    QTest::mouseClick(vc->chatRoomNameL(), Qt::LeftButton);
    GroupInforView *panel = vc->groupInfo();
    ASSERT_TRUE(panel->isVisible());
    ASSERT_TRUE(waitUntil([&] { return panel->groupInfo && panel->members.size() == 3; }));
    EXPECT_EQ(panel->chatNameL()->text(), "周四答疑群");
    EXPECT_EQ(panel->chatMemberNumL()->text(), "群成员3人");

    // Renamed in place: the title, the row and every member follow.
    QTest::mouseClick(panel->editBtn(), Qt::LeftButton);
    panel->chatNameL()->selectAll();
    // Typed as a Chinese input method commits it.
    QInputMethodEvent typed;
    typed.setCommitString("答疑群");
    QApplication::sendEvent(panel->chatNameL(), &typed);
    QTest::keyClick(panel->chatNameL(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] {
        return vc->chatRoomNameL()->text() == "答疑群"
            && row("group_" + groupId)->userName == QString("答疑群");
    }));
    const std::pair<int, QString> renamed {V2TIM_GROUP_TIPS_TYPE_GROUP_INFO_CHANGE, "答疑群"};
    ASSERT_TRUE(waitUntil([&] { return noticesTo(first, groupId).contains(renamed); }));
    EXPECT_TRUE(noticesTo(second, groupId).contains(renamed));
    // The teacher's own chat shows the notice as it comes.
    ASSERT_TRUE(waitUntil([&] {
        for (const ChatlistModelPtr &r : vc->chatVC()->adapter()->items())
            if (const auto *tips = std::get_if<V2TIMGroupTipsElem>(&r->timElem);
                tips && tips->type == V2TIM_GROUP_TIPS_TYPE_GROUP_INFO_CHANGE)
                return true;
        return false;
    }));

    // Added through the group form.
    QTest::mouseClick(panel->addMemberBtn(), Qt::LeftButton);
    AddGroupChatVC *form = vc->addGroupVC();
    ASSERT_TRUE(form->isVisible());
    EXPECT_EQ(form->title(), "添加成员");
    // The students the form lists are its own tests' concern: the one
    // chosen is handed over as its confirmation does.
    form->choosedStuArr = {person(student[2], "丙")};
    form->cancelOrSure(AddGroupChatVC::kSureTag);
    ASSERT_TRUE(waitUntil([&] { return server.members(groupId).contains(student[2]); }));
    ASSERT_TRUE(waitUntil([&] { return panel->members.contains(student[2]); }));
    EXPECT_EQ(panel->chatMemberNumL()->text(), "群成员4人");
    ASSERT_TRUE(waitUntil([&] {
        return noticesTo(first, groupId).contains({V2TIM_GROUP_TIPS_TYPE_INVITE, QString()});
    }));

    // Removed from the grid, after the question.
    panel->adapter()->adapterDeleteCloure(student[1]);
    ASSERT_TRUE(confirmQuestion(panel));
    ASSERT_TRUE(waitUntil([&] { return !server.members(groupId).contains(student[1]); }));
    ASSERT_TRUE(waitUntil([&] { return !panel->members.contains(student[1]); }));
    ASSERT_TRUE(waitUntil([&] {
        return noticesTo(third, groupId).contains({V2TIM_GROUP_TIPS_TYPE_KICKED, QString()});
    }));

    // Left: a group of a colleague's, which the teacher quits.
    const QString work = server.createGroup(
        QString(), QStringLiteral("备课组"), student[0], {student[0], teacher, student[2]}, {});
    auto workRow = std::make_shared<MessageListModel>();
    workRow->userId = work;
    workRow->userName = QStringLiteral("备课组");
    workRow->converType = V2TIM_GROUP;
    vc->openGroupChat(workRow);
    ASSERT_TRUE(waitUntil([&] { return vc->chatVC()->receiver() == work; }));
    ASSERT_TRUE(imRequestsAnswered());
    panel->hide();
    QTest::mouseClick(vc->chatRoomNameL(), Qt::LeftButton);
    ASSERT_TRUE(panel->isVisible());
    ASSERT_TRUE(waitUntil([&] { return panel->groupInfo && panel->groupInfo->groupID == work; }));
    QTest::mouseClick(panel->deleteBtn(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return panel->question() != nullptr; }));
    EXPECT_EQ(panel->question()->text(), "您好，确认要退出该群吗？");
    ASSERT_TRUE(confirmQuestion(panel));
    ASSERT_TRUE(waitUntil([&] { return !server.members(work).contains(teacher); }));
    ASSERT_TRUE(waitUntil([&] {
        return noticesTo(third, work).contains({V2TIM_GROUP_TIPS_TYPE_QUIT, QString()});
    }));
    // Out of the group, the teacher has no chat with it left to act on.
    ASSERT_TRUE(waitUntil([&] { return !panel->isVisible(); }));
    EXPECT_NE(vc->chatVC()->receiver(), work);
    for (const MessageListModelPtr &row : vc->adapter->items())
        EXPECT_FALSE(row && row->userId && ConversationRows::plainId(*row->userId) == work);
}

// Reopening a chat: its messages minutes apart share the time row of the
// first, as when it was first opened.
TEST_F(MessageVCStandInTest, AReopenedChatKeepsTheTimeRowRule)
{
    ChatViewAdapter &list = *vc->chatVC()->adapter();
    const auto timeRows = [&] {
        QList<bool> rows;
        for (const ChatlistModelPtr &r : list.items())
            rows << (r && r->haveTimeTips);
        return rows;
    };
    const QString li = "c2c_" + student[1];
    const QString other = "c2c_" + student[0];
    vc->adapter->shouldSelectRow(indexOf(li));
    ASSERT_TRUE(waitUntil([&] { return list.items().size() == 2; }));
    ASSERT_TRUE(imRequestsAnswered());
    const QList<bool> rule = timeRows();
    EXPECT_EQ(rule, (QList<bool> {true, false}));
    for (int i = 0; i < 2; ++i) {
        vc->adapter->shouldSelectRow(indexOf(other));
        ASSERT_TRUE(imRequestsAnswered());
        vc->adapter->shouldSelectRow(indexOf(li));
        ASSERT_TRUE(imRequestsAnswered());
        ASSERT_TRUE(waitForQueuedWork());
        EXPECT_EQ(timeRows(), rule);
    }
}
