#include "messaging/conversations/MessageAdapter.h"
#include "ImTestLogin.h"
#include "app/controls/ResposeMenuTable.h"
#include "app/helpers/WebImageLoader.h"
#include "messaging/conversations/ConversationRows.h"
#include "messaging/conversations/MessageListCellView.h"

#include <QMenu>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

V2TIMConversationPtr conversation(const QString &id, qint64 time, int unread = 0,
    const QString &showName = {}, V2TIMElem elem = V2TIMTextElem {"hi"})
{
    auto c = std::make_shared<V2TIMConversation>();
    c->conversationID = id;
    c->type = id.startsWith("group_") ? V2TIM_GROUP : V2TIM_C2C;
    c->showName = showName;
    c->unreadCount = unread;
    c->lastMessage = std::make_shared<V2TIMMessage>();
    c->lastMessage->timestamp = time;
    c->lastMessage->elem = std::move(elem);
    return c;
}

class MessageAdapterTest : public ::testing::Test
{
protected:
    MessageAdapterTest()
        : table(new ResposeMenuTable)
        , adapter(new MessageAdapter(table.get()))
    {
        table->resize(260, 600);
    }

    // Rows c2c_a (t 300), group_g (t 200), c2c_b (t 100), as the load leaves them.
    void load()
    {
        QList<MessageListModelPtr> rows;
        for (const auto &c : {conversation("c2c_a", 300, 1), conversation("group_g", 200, 2, "G"),
                 conversation("c2c_b", 100, 3)}) {
            auto r = std::make_shared<MessageListModel>();
            adapter->applyRowContent(*r, *c, *c->lastMessage, c->lastMessage->elem);
            r->converType = c->type;
            rows << r;
        }
        adapter->setItems(rows);
    }
    QStringList ids() const
    {
        QStringList out;
        for (const auto &r : adapter->items())
            out << r->userId.value_or("-");
        return out;
    }
    MessageListModelPtr apply(const V2TIMConversationPtr &c)
    {
        return adapter->updateConversation(*c, c->lastMessage, c->lastMessage->elem);
    }

    std::unique_ptr<ResposeMenuTable> table;
    MessageAdapter *adapter; // owned by the table
};

} // namespace

TEST_F(MessageAdapterTest, ReportsUpdateMoveOrAddRowsWithoutResettingTheList)
{
    load();
    QSignalSpy resets(adapter, &QAbstractItemModel::modelReset);
    QSignalSpy moves(adapter, &QAbstractItemModel::rowsMoved);
    QSignalSpy inserts(adapter, &QAbstractItemModel::rowsInserted);

    // Same time: the row stays, count and preview change.
    EXPECT_EQ(apply(conversation("c2c_b", 100, 9, {}, V2TIMImageElem {})), nullptr);
    EXPECT_EQ(ids(), QStringList({"c2c_a", "group_g", "c2c_b"}));
    EXPECT_EQ(adapter->items()[2]->unreadNum, 9);
    EXPECT_EQ(adapter->items()[2]->userLatestWord, "[图片]");
    EXPECT_EQ(moves.size(), 0);

    // Another time, even an older one, moves the row up; a group takes its new name.
    EXPECT_EQ(apply(conversation("group_g", 50, 4, "新名字")), nullptr);
    EXPECT_EQ(ids(), QStringList({"group_g", "c2c_a", "c2c_b"}));
    EXPECT_EQ(adapter->items()[0]->userName, "新名字");
    EXPECT_EQ(adapter->items()[0]->receiveTimeInterval(), 50);
    EXPECT_EQ(moves.size(), 1);

    // A conversation without a row: a new row on top whatever its time.
    const MessageListModelPtr made = apply(conversation("c2c_new", 1, 2));
    ASSERT_TRUE(made);
    EXPECT_EQ(ids(), QStringList({"c2c_new", "group_g", "c2c_a", "c2c_b"}));
    EXPECT_EQ(made->unreadNum, 2);
    EXPECT_FALSE(made->userName); // one-to-one: no name, no avatar
    EXPECT_EQ(made->converType, V2TIM_C2C);
    const MessageListModelPtr group = apply(conversation("group_h", 1, 0, "H组"));
    ASSERT_TRUE(group);
    EXPECT_EQ(group->userName, "H组");
    EXPECT_EQ(inserts.size(), 2);
    EXPECT_EQ(resets.size(), 0);
}

TEST_F(MessageAdapterTest, ChoosingOpensOnceByConversationAndItsShownMessagesClearItsCount)
{
    load();
    QStringList opened;
    adapter->myClosure = [&](const MessageListModelPtr &r) { opened << *r->userId; };

    // Chosen, its count stays until its chat has shown the messages.
    adapter->shouldSelectRow(1);
    EXPECT_EQ(opened, QStringList({"group_g"}));
    const qint32 unread = adapter->items()[1]->unreadNum;
    EXPECT_GT(unread, 0);
    apply(conversation("group_g", 400, unread));
    EXPECT_EQ(adapter->items()[0]->unreadNum, unread);
    adapter->messagesShown("group_g");
    EXPECT_EQ(adapter->items()[0]->unreadNum, 0);

    // A report for the chosen conversation then counts 0 unread whatever it
    // says.
    apply(conversation("group_g", 500, 7));
    EXPECT_EQ(adapter->items()[0]->unreadNum, 0);

    // Rows moved under the open one: it is still the open one, and the row
    // now at its old index is another conversation that opens.
    adapter->shouldSelectRow(0);
    EXPECT_EQ(opened, QStringList({"group_g"}));
    adapter->shouldSelectRow(1);
    EXPECT_EQ(opened, QStringList({"group_g", "c2c_a"}));
    adapter->messagesShown("c2c_a");
    EXPECT_EQ(adapter->items()[1]->unreadNum, 0);
}

TEST_F(MessageAdapterTest, OpeningFromElsewherePutsTheRowOnTopWithoutOpeningIt)
{
    load();
    int opened = 0;
    adapter->myClosure = [&](const MessageListModelPtr &) { ++opened; };
    const qint64 before = QDateTime::currentSecsSinceEpoch();

    StudentModel existing {QString("b"), QString("学生B"), QString("http://x/b.png"), false};
    const MessageListModelPtr kept = adapter->putStudentOnTop(existing, "c2c_b");
    EXPECT_EQ(kept, adapter->items()[0]);
    EXPECT_EQ(ids(), QStringList({"c2c_b", "c2c_a", "group_g"}));
    EXPECT_GE(kept->receiveTimeInterval(), before);
    EXPECT_EQ(table->selectionModel()->selectedRows().value(0).row(), 0);

    StudentModel fresh {QString("z"), QString("学生Z"), std::nullopt, false};
    const MessageListModelPtr made = adapter->putStudentOnTop(fresh, "c2c_z");
    EXPECT_EQ(ids().first(), "c2c_z");
    EXPECT_EQ(made->userName, "学生Z");
    EXPECT_EQ(made->converType, V2TIM_C2C);
    EXPECT_EQ(fresh.id, "z"); // the record is not touched

    auto groupRow = std::make_shared<MessageListModel>();
    groupRow->userId = "group_g";
    EXPECT_EQ(adapter->putRowOnTop(groupRow), groupRow); // the given model, not the held one
    EXPECT_EQ(ids(), QStringList({"group_g", "c2c_z", "c2c_b", "c2c_a"}));
    EXPECT_EQ(opened, 0);
}

TEST_F(MessageAdapterTest, DeletingForgetsTheConversationSoItsNextMessageIsUnread)
{
    ImFakeLogin im;
    load();
    int hidden = 0;
    adapter->deleteConvClosure = [&] { ++hidden; };
    adapter->myClosure = [](const MessageListModelPtr &) {};
    adapter->shouldSelectRow(0); // c2c_a open and chosen

    QMenu *menu = table->rightClickRow(0, QPoint(), false);
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text(), "删除会话");
    EXPECT_EQ(adapter->rightChooseItem, adapter->items()[0]);
    menu->actions()[0]->trigger();
    delete menu;
    ASSERT_TRUE(waitUntil([&] { return hidden == 1; }));
    EXPECT_EQ(ids(), QStringList({"group_g", "c2c_b"}));
    EXPECT_FALSE(adapter->seletItem);
    EXPECT_FALSE(adapter->rightChooseItem);
    EXPECT_FALSE(adapter->currentRow);

    const MessageListModelPtr again = apply(conversation("c2c_a", 900, 1));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->unreadNum, 1);

    // A failed deletion changes nothing.
    V2TIMManager::sharedInstance().logout(nullptr, nullptr);
    ASSERT_TRUE(waitUntil(
        [] { return V2TIMManager::sharedInstance().getLoginStatus() == V2TIMManager::LoggedOut; }));
    adapter->clickForRow(*table, 1);
    adapter->deleteConversation();
    ASSERT_TRUE(im.settled());
    EXPECT_EQ(ids(), QStringList({"c2c_a", "group_g", "c2c_b"}));
    EXPECT_EQ(hidden, 1);
}

TEST_F(MessageAdapterTest, ALateAvatarRepaintsOnlyTheRowsShowingIt)
{
    load();
    // Nothing listens there: the load fails at once and the default shows.
    const QString gone = "http://127.0.0.1:1/avatar.png";
    adapter->items()[1]->userIconUrl = gone;
    adapter->items()[2]->userIconUrl = "http://127.0.0.1:1/other.png";
    QSignalSpy changed(adapter, &QAbstractItemModel::dataChanged);
    QSignalSpy arrived(adapter->cellView(), &MessageListCellView::avatarArrived);
    QImage canvas(260, 60, QImage::Format_ARGB32);
    {
        QPainter p(&canvas);
        adapter->cellView()->paintRow(p, canvas.rect(), adapter->items()[1].get(), false);
    }
    ASSERT_TRUE(waitUntil([&] { return arrived.size() == 1; }));
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex().row(), 1);
    EXPECT_EQ(changed[0][1].toModelIndex().row(), 1);
    // A failed address is not asked again at each paint.
    {
        QPainter p(&canvas);
        adapter->cellView()->paintRow(p, canvas.rect(), adapter->items()[1].get(), false);
    }
    // A load of the same address joins one the paint started, or goes alone.
    QObject context;
    bool failed = false;
    WebImageLoader::shared().load(
        QUrl(gone), &context, [&](const WebImageResult &) { failed = true; });
    ASSERT_TRUE(waitUntil([&] { return failed; }));
    ASSERT_TRUE(waitForQueuedWork());
    EXPECT_EQ(arrived.size(), 1);
}
