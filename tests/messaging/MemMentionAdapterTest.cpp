/*
 * Checks the list of group members offered for an "@" mention, first by itself and then inside the
 * chat. The adapter shows its items as rows after reloadData, and choosing a row hands the member
 * to a callback; in the chat that choice writes the nickname into the text field and hides the
 * list. The last test runs the whole path: typing "@" in a group fills the list, further text
 * narrows it, and a choice completes the name.
 */
#include "messaging/input/MemMentionAdapter.h"
#include "ImTestLogin.h"
#include "TestSupport.h"
#include "messaging/ChatVC.h"
#include "platform/im/V2TIMManager.h"
#include "platform/im/V2TIMTypes.h"

#include <QListView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Without a nickname the member gets no profile at all, which differs from a profile whose
// nickname is empty; the tests need both.
GroupMemeberModel member(const std::optional<QString> &nick)
{
    GroupMemeberModel m;
    if (nick) {
        auto info = std::make_shared<V2TIMGroupMemberFullInfo>();
        info->nickName = *nick;
        m.userProfile = info;
    }
    return m;
}

} // namespace

TEST(MemMentionAdapterTest, RowsShowNicknamesAndAClickHandsTheMemberOver)
{
    QListView table;
    table.resize(200, 150);
    MemMentionAdapter adapter(&table);
    EXPECT_EQ(adapter.rowCount(), 0); // no items, no rows
    EXPECT_EQ(MemMentionAdapter::rowColor(), QColor(0xF6, 0xF6, 0xF6));

    struct Case
    {
        std::optional<QString> nick;
        QString shown;
    } cases[] = {{"小明", "小明"}, {"", "未知"}, {std::nullopt, "未知"}};
    for (const Case &c : cases)
        adapter.items << member(c.nick);
    adapter.reloadData();
    table.show();
    ASSERT_EQ(adapter.rowCount(), 3);
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(adapter.index(r).data().toString(), cases[r].shown) << r;
        EXPECT_EQ(table.visualRect(adapter.index(r)).height(), 30) << r;
    }
    // The same fallback covers a missing member, so callers may pass null.
    EXPECT_EQ(MemMentionCellView::nameText(nullptr), "未知");

    QStringList chosen;
    adapter.memMentionCallBack
        = [&](const GroupMemeberModel &m) { chosen << MemMentionCellView::nameText(&m); };
    // The callback runs inside this call even though it returns false to refuse the selection.
    // That gives the first entry in chosen; the click on row 2 gives the second.
    EXPECT_FALSE(adapter.shouldSelectRow(0));
    QTest::mouseClick(
        table.viewport(), Qt::LeftButton, {}, table.visualRect(adapter.index(2)).center());
    EXPECT_EQ(chosen, (QStringList {"小明", "未知"}));
    // No row ever stays selected.
    EXPECT_TRUE(table.selectionModel()->selectedIndexes().isEmpty());
}

TEST(MemMentionAdapterTest, TheChatWritesTheChosenNicknameAfterAnAt)
{
    ChatVC chat;
    chat.resize(600, 500);
    chat.show();
    QListView *list = chat.memMentionListV();
    EXPECT_FALSE(list->isVisible()); // made hidden; nothing fills or shows it
    MemMentionAdapter *adapter = chat.memMentionAdapter();
    EXPECT_EQ(adapter->tableView(), list);
    EXPECT_EQ(adapter->rowCount(), 0);

    chat.mainTextF()->setPlainText("请看 ");
    // The items are filled by hand, with no group open. Since the text holds no "@" yet, the
    // choice adds one itself: "请看 " becomes "请看 @小红".
    adapter->items << member(QString("小红")) << member(std::nullopt);
    adapter->reloadData();
    list->show();
    adapter->shouldSelectRow(0);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(chat.mainTextF()->toPlainText(), "请看 @小红");
    // A member without a profile leaves nothing after the "@".
    adapter->shouldSelectRow(1);
    EXPECT_EQ(chat.mainTextF()->toPlainText(), "请看 @小红@");
}

// In a group chat an "@" typed offers the other members; what follows it
// narrows them, a choice writes the name. A one-to-one chat offers nobody.
TEST(MemMentionAdapterTest, AnAtTypedInAGroupOffersItsMembers)
{
    ImFakeLogin login;
    login.fake->addUser("s1", "小明");
    login.fake->addUser("s2", "小红");
    login.fake->addUser("s3", "大宝");
    login.fake->addGroup("g1", "一组", "t1", {"s1", "s2", "s3"});
    ChatVC chat;
    chat.resize(600, 500);
    chat.show();
    // The answer arrives later, so this waits for it and returns the conversation that
    // openConversation needs.
    const auto conversation = [](const QString &id) {
        V2TIMConversationPtr got;
        V2TIMManager::sharedInstance().getConversation(
            id, [&](const V2TIMConversationPtr &c) { got = c; }, nullptr);
        EXPECT_TRUE(waitUntil([&] { return got != nullptr; }));
        return got;
    };
    chat.openConversation(V2TIM_GROUP, "g1", conversation("group_g1"));
    ASSERT_TRUE(login.settled());
    QListView *list = chat.memMentionListV();
    // A hidden list counts as offering nobody, whatever rows its adapter still holds.
    const auto offered = [&] {
        QStringList names;
        if (list->isVisible())
            for (int i = 0; i < chat.memMentionAdapter()->rowCount(); ++i)
                names << chat.memMentionAdapter()->index(i).data().toString();
        return names;
    };
    chat.mainTextF()->setFocus();
    chat.mainTextF()->insertPlainText("请 ");
    QTest::keyClicks(chat.mainTextF(), "@");
    ASSERT_TRUE(waitUntil([&] { return offered().size() == 3; }));
    EXPECT_EQ(offered(), (QStringList {"小明", "小红", "大宝"})); // never the teacher
    chat.mainTextF()->insertPlainText("小");
    EXPECT_EQ(offered(), (QStringList {"小明", "小红"}));
    // Row 1 refers to the narrowed list, so it is 小红. The "@小" already typed is completed to
    // "@小红", not followed by a second "@".
    chat.memMentionAdapter()->shouldSelectRow(1);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(chat.mainTextF()->toPlainText(), "请 @小红");
    // The "@" removed, the list goes.
    QTest::keyClicks(chat.mainTextF(), " @");
    ASSERT_TRUE(waitUntil([&] { return offered().size() == 3; }));
    QTest::keyClick(chat.mainTextF(), Qt::Key_Backspace);
    EXPECT_FALSE(list->isVisible());

    chat.openConversation(V2TIM_C2C, "s1", conversation("c2c_s1"));
    QTest::keyClicks(chat.mainTextF(), "@");
    // Waits until the fake has nothing pending, so a list that opened late would be caught by the
    // next check.
    ASSERT_TRUE(login.settled());
    EXPECT_FALSE(list->isVisible());
}
