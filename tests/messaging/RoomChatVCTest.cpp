/*
 * Runs the classroom chat against a fake message service that holds users and groups, records each
 * call by name with its last arguments, and can be told to fail the next one. didGetClassGroup
 * names the group; from then on history, arrivals and sends end up as rows of the chat's adapter,
 * which the tests read. Answers come later through the event loop, so checks follow waitUntil or
 * settled. Notices and the progress overlay are single shared objects, which is why tests dismiss
 * them between steps.
 */
#include "messaging/RoomChatVC.h"
#include "ImTestLogin.h"
#include "app/notices/DJLayerView.h"
#include "app/notices/DJTipHUD.h"
#include "messaging/chatlist/ChatLoadingHeaderView.h"
#include "messaging/stickers/StickerGridViewAdapter.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Takes a JSON value rather than a string so that a test can also pass an id of the wrong type,
// such as the number 42.
QVariant groupReply(const QJsonValue &groupId)
{
    return QJsonObject {{"groupId", groupId}, {"groupName", "三年级一班"}}.toVariantMap();
}

// The classroom chat of the class group "cg" (the teacher and s1), open.
class RoomChatVCInClassTest : public ::testing::Test
{
protected:
    // A failed ASSERT in SetUp keeps the test body from running, so no test works on a chat that
    // did not open.
    void SetUp() override { ASSERT_TRUE(opened()); }

    // A picture file of that size.
    QString picture(int width, int height)
    {
        const QString png = dir.filePath(QString("%1x%2.png").arg(width).arg(height));
        QImage(width, height, QImage::Format_RGB32).save(png);
        return png;
    }

    // The order of these members matters: the login is built before the chat and destroyed after
    // it, and the adapter reference needs the chat to exist.
    ImFakeLogin login;
    QTemporaryDir dir;
    RoomChatVC chat;
    ChatViewAdapter &adapter = *chat.adapter();

private:
    bool opened()
    {
        // The group has to be in the service before the chat is told its id, since opening it asks
        // the service about it.
        login.fake->addGroup("cg", "三年级一班", "t1", {"t1", "s1"});
        chat.show();
        chat.didGetClassGroup(groupReply("cg"));
        // The markAsRead call serves as the sign that opening got through.
        return waitUntil([&] { return int(login.fake->calls().count("markAsRead")) == 1; });
    }
};

} // namespace

TEST(RoomChatVCTest, TheNamedGroupsHistoryPagesAndArrivalsInTheClassroomStyle)
{
    ImFakeLogin login;
    // Has no nick name, which the arrival further down depends on.
    login.fake->addUser("s3", "");
    login.fake->addGroup("cg", "三年级一班", "t1", {"t1", "s1", "s3"});
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // Thirteen messages one second apart, oldest first. Every third one, from m0 on, is the
    // teacher's own and the others are the student's.
    for (int i = 0; i < 13; ++i)
        login.fake->deliver(
            i % 3 ? "s1" : "t1", {}, "cg", text(QString("m%1").arg(i)), now - 1000 + i);
    // Newer than every message of the group, so it would be the last row if one-to-one messages
    // leaked into the group's history.
    login.fake->deliver("s2", "t1", {}, text("one-to-one"), now - 5);
    ASSERT_TRUE(login.settled()); // their pushes come before the panel

    RoomChatVC chat;
    chat.show();
    EXPECT_EQ(chat.size(), QSize(380, 580));
    EXPECT_EQ(chat.headerTitle()->text(), "聊天");
    // Only the sticker and screenshot buttons of the input bar.
    EXPECT_TRUE(chat.chatTextV()->button(12)->isHidden());
    EXPECT_TRUE(chat.chatTextV()->button(13)->isHidden());
    EXPECT_FALSE(chat.chatTextV()->button(11)->isHidden());

    chat.didGetClassGroup(groupReply("cg"));
    EXPECT_EQ(chat.receiver(), "cg");
    ChatViewAdapter &adapter = *chat.adapter();
    // One page holds ten rows: of m0 to m12 the newest ten are m3 to m12, so the first row is m3.
    ASSERT_TRUE(waitUntil([&] { return adapter.items().size() == 10; }));
    EXPECT_TRUE(adapter.isInRoom);
    EXPECT_EQ(texts(adapter).first(), "m3");
    for (const ChatlistModelPtr &row : adapter.items()) {
        EXPECT_TRUE(row->isInRoom);
        EXPECT_EQ(row->conversationType, V2TIM_GROUP);
        EXPECT_FALSE(row->isC2C);
    }
    // The first row is m3, sent by t1 because 3 % 3 is 0. The logged-in user's own rows carry 我 as
    // their name.
    EXPECT_EQ(adapter.items()[0]->userName, "我");
    ASSERT_TRUE(waitUntil([&] { return int(login.fake->calls().count("markAsRead")) == 1; }));
    EXPECT_EQ(login.fake->lastArgs("markAsRead").value("groupID").toString(), "cg");

    // Called twice in a row on purpose: the second call finds a load under way and asks for
    // nothing, so the count below is 2, one for the opening page and one for this.
    chat.loadMore();
    chat.loadMore();
    EXPECT_TRUE(chat.tableView()->headerRefreshView()->isVisibleTo(&chat));
    ASSERT_TRUE(waitUntil([&] { return adapter.items().size() == 13; }));
    EXPECT_EQ(int(login.fake->calls().count("getHistoryMessageList")), 2);
    // All 13 rows are loaded, but the chat learns that only from an answer that brings nothing.
    // That third request clears oldestLoaded, and the loadMore after it asks no more.
    chat.loadMore();
    ASSERT_TRUE(waitUntil([&] { return !chat.loadingMore(); }));
    EXPECT_EQ(chat.oldestLoaded(), nullptr);
    chat.loadMore();
    // Gives a fourth request, if one were made, the time to be recorded before the calls are
    // counted.
    ASSERT_TRUE(login.settled());
    EXPECT_EQ(int(login.fake->calls().count("getHistoryMessageList")), 3);

    // Arrivals: the group's only; "未知" without a nick name; marked read
    // as a group.
    login.fake->deliver("s3", {}, "cg", text("hello"), now);
    login.fake->deliver("s2", "t1", {}, text("elsewhere"), now);
    ASSERT_TRUE(waitUntil([&] { return texts(adapter).last() == "hello"; }));
    // The one-to-one message was delivered after "hello", so the last row is checked again once
    // everything has arrived.
    ASSERT_TRUE(login.settled());
    EXPECT_EQ(texts(adapter).last(), "hello");
    const ChatlistModelPtr row = adapter.items().last();
    EXPECT_EQ(row->userName, "未知");
    EXPECT_TRUE(row->isInRoom);
    EXPECT_EQ(row->conversationType, V2TIM_GROUP);
    // The first call came from opening the group; the arrival adds the second.
    ASSERT_TRUE(waitUntil([&] { return int(login.fake->calls().count("markAsRead")) == 2; }));
    EXPECT_EQ(login.fake->lastArgs("markAsRead").value("groupID").toString(), "cg");

    // Closing keeps everything; nothing is asked again.
    chat.closePanel();
    EXPECT_TRUE(chat.isHidden());
    chat.show();
    EXPECT_EQ(texts(adapter).last(), "hello");
    EXPECT_EQ(int(login.fake->calls().count("getHistoryMessageList")), 3);
}

TEST(RoomChatVCTest, MessagesArrivingWhileTheHistoryIsAskedForStayOnce)
{
    ImFakeLogin login;
    login.fake->addGroup("cg", "三年级一班", "t1", {"t1", "s1"});
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    login.fake->deliver("s1", {}, "cg", text("earlier"), now - 10);
    ASSERT_TRUE(login.settled());

    RoomChatVC chat;
    // Deliberately not waited for: the messages below have to arrive between the request for the
    // history and its answer.
    chat.didGetClassGroup(groupReply("cg"));
    // Stored before the history is read and pushed as well: shown once,
    // whichever comes first.
    login.fake->deliver("s1", {}, "cg", text("both"), now - 5);
    // Pushed before the history's answer and not in it.
    auto late = std::make_shared<V2TIMMessage>();
    // Built by hand and given straight to the chat, so the fake service does not know it and the
    // history cannot contain it.
    late->msgID = "late-1";
    late->groupID = "cg";
    late->sender = "s1";
    late->timestamp = now;
    late->elem = V2TIMTextElem {"late"};
    chat.onRecvNewMessage(late);
    // This text is only in the history when the panel opens, so seeing it means that the answer
    // has been merged.
    ASSERT_TRUE(waitUntil([&] { return texts(*chat.adapter()).contains("earlier"); }));
    ASSERT_TRUE(login.settled());
    // The message handed in before the answer still ends up below the rows of the history, and
    // "both" appears once although it came two ways.
    EXPECT_EQ(texts(*chat.adapter()), QStringList({"earlier", "both", "late"}));
}

TEST(RoomChatVCTest, GroupAnswersWithoutAGroupChangeNothingAndFailuresShowTheirNotice)
{
    ImFakeLogin login;
    RoomChatVC chat;
    chat.show();
    // Three unusable answers: no value at all, an id that is a number, and a map without an id.
    // None of them may set the receiver.
    chat.didGetClassGroup(QVariant());
    chat.didGetClassGroup(groupReply(QJsonValue(42)));
    chat.didGetClassGroup(QVariantMap {});
    EXPECT_FALSE(chat.receiver());
    // Without a group a text is dropped and arrivals are ignored.
    chat.sendText("nobody hears");
    // Used again further down unchanged. Here it is ignored and there it becomes a row, so the
    // difference lies in the chat knowing its group.
    auto loose = std::make_shared<V2TIMMessage>();
    loose->groupID = "cg";
    loose->elem = V2TIMTextElem {"x"};
    chat.onRecvNewMessage(loose);
    EXPECT_TRUE(chat.adapter()->items().isEmpty());
    // Waits before counting, so that a send which should not have happened would be recorded by
    // now.
    ASSERT_TRUE(login.settled());
    EXPECT_EQ(int(login.fake->calls().count("sendMessage")), 0);

    DJTipHUD::dismiss();
    chat.didFailClassGroup(QString("由排课id获取群信息失败，请重试"));
    EXPECT_EQ(shownNotice(), "由排课id获取群信息失败，请重试");
    DJTipHUD::dismiss();
    // With no text in the failure the chat falls back to a notice of its own.
    chat.didFailClassGroup(QVariant());
    EXPECT_EQ(shownNotice(), "由课室id查看IM群信息失败");
    DJTipHUD::dismiss();
    // The failure is set up before the call that meets it. The receiver is already set when
    // openGroupConversation returns, before the answer fails.
    login.fake->failNext("getConversation", 6200, "net");
    chat.openGroupConversation("cg");
    EXPECT_EQ(chat.receiver(), "cg");
    ASSERT_TRUE(waitUntil([&] { return !shownNotice().isEmpty(); }));
    EXPECT_EQ(shownNotice(), "课室内获取班级群聊失败");
    DJTipHUD::dismiss();
    // The group is known but its conversation is missing: arrivals still
    // show and are marked read as the group they are.
    chat.onRecvNewMessage(loose);
    EXPECT_EQ(chat.adapter()->items().size(), 1);
    ASSERT_TRUE(waitUntil([&] { return int(login.fake->calls().count("markAsRead")) == 1; }));
    EXPECT_EQ(login.fake->lastArgs("markAsRead").value("groupID").toString(), "cg");
    // An empty peer shows that the message was not marked read as a one-to-one conversation.
    EXPECT_EQ(login.fake->lastArgs("markAsRead").value("peer").toString(), "");
    // A text now goes out and fails in the service (no group to send to).
    chat.sendText("too early");
    ASSERT_TRUE(waitUntil([&] { return !shownNotice().isEmpty(); }));
    // Only the beginning is fixed; what follows the colon depends on the service's error.
    EXPECT_TRUE(shownNotice().startsWith("发送文本消息失败:"));
    DJTipHUD::dismiss();
}

TEST_F(RoomChatVCInClassTest, SendsGoToTheGroupAndOnlyTextRowsTakeTheClassroomWidth)
{
    const QString png = picture(10, 10);
    // The order of the kinds is used after the loop as well: row 0 is the text, 1 the picture, 2
    // the sticker and 3 the invitation.
    const struct
    {
        const char *name;
        std::function<void()> send;
        QString push;
        bool inRoom;
    } kinds[] = {
        {"text", [&] { chat.sendText("同学们好"); }, "文本消息", true},
        {"picture", [&] { chat.sendImage(png); }, "图片消息", false},
        {"sticker",
            [&] {
                chat.sendFace({{"拥抱", "kvx-embrace"}, {"谢谢", "kvx-thankyou"}});
            },
            "表情消息", false},
        {"invitation", [&] { chat.sendTempClassInvitation("C0DE"); }, "临时课室消息", false},
    };
    for (const auto &k : kinds) {
        SCOPED_TRACE(k.name);
        // Counted before the send, since the new row may appear at any time after it.
        const int rows = int(adapter.items().size());
        k.send();
        ASSERT_TRUE(waitUntil([&] { return adapter.items().size() == rows + 1; }));
        const QJsonObject args = login.fake->lastArgs("sendMessage");
        // A group send fills groupID and leaves receiver empty; the description is the text for
        // the offline push.
        EXPECT_EQ(args.value("groupID").toString(), "cg");
        EXPECT_EQ(args.value("receiver").toString(), "");
        EXPECT_EQ(args.value("offlinePushDesc").toString(), k.push);
        const ChatlistModel &row = *adapter.items().last();
        EXPECT_EQ(row.isInRoom, k.inRoom);
        EXPECT_EQ(row.direction, ChatMsgDirection::senderDirection);
        EXPECT_EQ(row.conversationType, V2TIM_GROUP);
        EXPECT_EQ(row.userId, "t1");
    }
    // The last key of a sticker travels.
    EXPECT_EQ(std::get<V2TIMFaceElem>(adapter.items()[2]->timElem).data, QByteArray("谢谢"));
    // The invitation is a custom element whose JSON holds the code one level down, as invite_code
    // inside data.
    EXPECT_EQ(QJsonDocument::fromJson(std::get<V2TIMCustomElem>(adapter.items()[3]->timElem).data)
                  .object()
                  .value("data")
                  .toObject()
                  .value("invite_code")
                  .toString(),
        "C0DE");
    // A picture row counts and has its preview entry.
    ASSERT_EQ(adapter.imageElemArr->size(), 1);
    // Row and preview entry have to share one element, so the preview finds the picture that the
    // row shows.
    EXPECT_EQ(adapter.imageElemArr->first().imageElem, adapter.items()[1]->countImgItem);
    EXPECT_FALSE(DJLayerView::instance()->isShowing());

    // A failed picture send takes the overlay away before its notice.
    DJTipHUD::dismiss();
    // Puts the overlay up by hand, so that its removal by the failing send can be seen.
    chat.showSendProgress("正在发送图片,已完成", 40);
    EXPECT_EQ(DJLayerView::instance()->label()->text(), "正在发送图片,已完成40%");
    login.fake->failNext("sendMessage", 80001, "");
    chat.sendImage(png);
    ASSERT_TRUE(waitUntil([&] { return !shownNotice().isEmpty(); }));
    EXPECT_EQ(shownNotice(), "发送图片消息失败:出错");
    EXPECT_FALSE(DJLayerView::instance()->isShowing());
    // The failed picture adds no row: the four from the loop remain.
    EXPECT_EQ(adapter.items().size(), 4);
    DJTipHUD::dismiss();
}

TEST_F(RoomChatVCInClassTest, PictureBubblesStayInsideThePanel)
{
    const QString png = picture(300, 180);
    // The teacher's own picture, and the same picture from a student.
    chat.sendImage(png);
    ASSERT_TRUE(waitUntil([&] { return adapter.items().size() == 1; }));
    // Gives the received picture its size without a file or a download; the layout needs only
    // these numbers.
    auto thumb = std::make_shared<V2TIMImage>();
    thumb->type = V2TIM_IMAGE_TYPE_THUMB;
    thumb->width = 300;
    thumb->height = 180;
    auto received = std::make_shared<V2TIMMessage>();
    received->elem = V2TIMImageElem {{}, {thumb}};
    received->sender = "s1";
    received->groupID = "cg";
    adapter.appendItems({ChatlistModel::fromReceivedMessage(received, true)});
    // The table lays out its rows later, and visualRect below needs that to be done.
    ASSERT_TRUE(waitForQueuedWork());

    ResposeMenuTable *table = chat.tableView()->tableView();
    const QRect panel = table->viewport()->rect();
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        const QRect rect = table->visualRect(adapter.index(row));
        ChatListCellView *cell = adapter.makeRowView(row);
        ASSERT_TRUE(cell);
        // The bubble is computed from the row's rectangle without painting, in the same viewport
        // coordinates as the panel.
        const QRect bubble = cell->layout(rect, adapter.items().at(row).get()).bubble;
        EXPECT_GE(bubble.left(), panel.left());
        EXPECT_LE(bubble.right(), panel.right());
        // Guards the other side: fitting into the panel must not shrink a picture 300 wide to a
        // sliver.
        EXPECT_GT(bubble.width(), 200);
    }
    // A received picture is measured for the panel: shown whole, not cut.
    const ChatlistModel &shown = *adapter.items().at(1);
    // The thumbnail is 300 wide, so a width of 290 at most means that it was scaled down.
    EXPECT_LE(shown.contentWidth, 290);
}

TEST(RoomChatVCTest, TheScreenshotPopupAndTheStickerPanel)
{
    RoomChatVC chat;
    chat.show();
    // Shortens the delay before the popup hides, so the test does not wait the usual time.
    chat.shotToolHideTimer().setInterval(30);
    ScreenShotToolView *tool = chat.shotScreenTool();
    EXPECT_EQ(tool->size(), QSize(120, 60));
    EXPECT_EQ(tool->x(), 70);
    // QRect::bottom is one less than the lower edge, hence the + 1. In a panel 580 high the edge
    // lies at 580 - 199 - 10 = 371, so the popup starts at 311.
    EXPECT_EQ(tool->geometry().bottom() + 1, chat.height() - 199 - 10);
    chat.shotButtonHover(true, 11);
    EXPECT_TRUE(tool->isVisible());
    chat.shotButtonHover(false, 11);
    // Coming back to the button does not pin the popup: it still goes away once the delay is over.
    chat.shotButtonHover(true, 11);
    ASSERT_TRUE(waitUntil([&] { return !tool->isVisible(); }));
    // The hidden file button reports nothing.
    chat.shotButtonHover(true, 12);
    EXPECT_FALSE(tool->isVisible());

    chat.toggleStickerPanel();
    EXPECT_TRUE(chat.stickerListv()->isShown());
    chat.toggleStickerPanel();
    EXPECT_FALSE(chat.stickerListv()->isShown());
    chat.toggleStickerPanel();
    // With the sticker panel open, a point in the input bar has to reach the bar or one of its
    // children, so the panel must not cover it.
    QWidget *hit = chat.childAt(chat.chatTextV()->geometry().center());
    ASSERT_TRUE(hit);
    EXPECT_TRUE(hit == chat.chatTextV() || chat.chatTextV()->isAncestorOf(hit));
    chat.hideStickerList();
    EXPECT_FALSE(chat.stickerListv()->isShown());
}

// A picture's progress box is the chat's own: when its send ends, a box
// another page showed meanwhile stays.
TEST_F(RoomChatVCInClassTest, APictureThatFailsLeavesAnotherPagesProgressBox)
{
    QWidget other;
    other.resize(300, 200);
    other.show();
    DJTipHUD::dismiss();
    chat.showSendProgress("正在发送图片,已完成", 40);
    // Its file is gone: the upload fails on its way.
    chat.sendImage(QDir::temp().filePath("taliro-no-such-picture.png"));
    // Shown before the event loop runs again, so this box is already up when the failed upload
    // reports back.
    DJLayerView::showStatus("正在创建群聊...", &other);
    ASSERT_TRUE(waitUntil([&] { return !shownNotice().isEmpty(); }));
    // The notice alone is too early a sign: a dismissal that follows it would still have to be
    // caught.
    ASSERT_TRUE(login.settled());
    EXPECT_TRUE(shownNotice().startsWith("发送图片消息失败:")) << shownNotice().toStdString();
    EXPECT_TRUE(DJLayerView::instance()->isShowing());
    EXPECT_EQ(DJLayerView::instance()->label()->text(), "正在创建群聊...");
    // Names the owner of the box. The overlay is shared, so it has to be down before the next
    // test.
    DJLayerView::dismissFrom(&other);
    DJTipHUD::dismiss();
}
