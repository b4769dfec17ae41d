#include "messaging/ChatVC.h"
#include "ImTestLogin.h"
#include "app/controls/ResposeMenuTable.h"
#include "messaging/chatlist/ChatLoadingHeaderView.h"

#include <QJsonObject>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QJsonObject text(const QString &t)
{
    return {{"elemType", 1}, {"text", t}};
}

QStringList texts(const ChatViewAdapter &adapter)
{
    QStringList out;
    for (const ChatlistModelPtr &m : adapter.items())
        if (m)
            if (const auto *t = std::get_if<V2TIMTextElem>(&m->timElem))
                out << t->text;
    return out;
}

struct Tips : ChatVCProtocol
{
    void handleGroupTips(const V2TIMMessagePtr &message) override { messages.append(message); }
    QList<V2TIMMessagePtr> messages;
};

} // namespace

TEST(ChatVCTest, AConversationShowsItsHistoryPagesSendsAndArrivals)
{
    ImFakeLogin login;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    for (int i = 0; i < 15; ++i)
        login.fake->deliver(i % 2 ? "t1" : "s1", i % 2 ? "s1" : "t1", {},
            text(QString("m%1").arg(i)), now - 10000 + i * 100);
    login.fake->deliver("s2", "t1", {}, text("other chat"), now - 50);

    ChatVC chat;
    chat.resize(700, 500);
    chat.show();
    chat.showConversation(V2TIM_C2C, "s1", nullptr);
    ChatViewAdapter &adapter = *chat.adapter();
    ASSERT_TRUE(waitUntil([&] { return adapter.items().size() == 10; }));
    EXPECT_EQ(texts(adapter).first(), "m5");
    EXPECT_EQ(texts(adapter).last(), "m14");
    EXPECT_EQ(adapter.items().last()->direction, ChatMsgDirection::receiverDirection);
    EXPECT_EQ(adapter.items()[0]->direction, ChatMsgDirection::senderDirection);
    ASSERT_TRUE(adapter.imageElemArr);
    EXPECT_TRUE(adapter.imageElemArr->isEmpty());

    // Scrolling to the top fetches the older page once, under the header.
    chat.chatTableViewDidScrollToTop();
    EXPECT_TRUE(chat.tableView()->headerRefreshView()->isVisibleTo(&chat));
    chat.chatTableViewDidScrollToTop(); // ignored while the fetch runs
    ASSERT_TRUE(waitUntil([&] { return adapter.items().size() == 15; }));
    EXPECT_EQ(texts(adapter).first(), "m0");
    EXPECT_FALSE(chat.tableView()->headerRefreshView()->isVisibleTo(&chat));
    // The end of the history ends loading.
    chat.chatTableViewDidScrollToTop();
    spinFor(50);
    chat.chatTableViewDidScrollToTop();
    spinFor(50);
    EXPECT_EQ(adapter.items().size(), 15);

    // What the teacher sends shows at once, on her side.
    chat.sendText("我发的");
    ASSERT_EQ(adapter.items().size(), 16);
    EXPECT_EQ(texts(adapter).last(), "我发的");
    EXPECT_EQ(adapter.items().last()->direction, ChatMsgDirection::senderDirection);
    spinFor(50);
    EXPECT_EQ(adapter.items().size(), 16);

    // An arrival in this chat is appended; one from another chat is not.
    login.fake->deliver("s2", "t1", {}, text("elsewhere"), now);
    login.fake->deliver("s1", "t1", {}, text("<b>plain</b>"), now);
    ASSERT_TRUE(waitUntil([&] { return adapter.items().size() == 17; }));
    spinFor(50);
    EXPECT_EQ(texts(adapter).last(), "<b>plain</b>");
    EXPECT_EQ(adapter.items().size(), 17);

    // Another conversation replaces the rows.
    chat.showConversation(V2TIM_C2C, "s2", nullptr);
    ASSERT_TRUE(waitUntil([&] {
        return texts(adapter) == QStringList {"other chat", "elsewhere"};
    }));
}

TEST(ChatVCTest, GroupNoticesShownAreHandedToTheTabWithTheirMessage)
{
    ImFakeLogin login;
    login.fake->addGroup("g1", "一组", "t1", {"s1"});
    ChatVC chat;
    Tips tips;
    chat.delegate = &tips;
    chat.resize(700, 500);
    chat.show();
    chat.showConversation(V2TIM_GROUP, "g1", nullptr);
    auto notice = std::make_shared<V2TIMMessage>();
    notice->msgID = "n1";
    notice->groupID = "g1";
    notice->timestamp = QDateTime::currentSecsSinceEpoch();
    V2TIMGroupTipsElem elem;
    elem.type = V2TIM_GROUP_TIPS_TYPE_JOIN;
    notice->elem = elem;
    spinFor(50);
    chat.onRecvNewMessage(notice);
    ASSERT_EQ(chat.adapter()->items().size(), 1);
    QCoreApplication::processEvents();
    chat.grab();
    ASSERT_EQ(tips.messages.size(), 1);
    EXPECT_EQ(tips.messages.first()->msgID, "n1");
}
