#include "messaging/ChatVC.h"
#include "DrawnPng.h"
#include "ImTestLogin.h"
#include "PoolGate.h"
#include "app/controls/ResposeMenuTable.h"
#include "app/helpers/PictureDecoder.h"
#include "app/notices/DJLayerView.h"
#include "app/notices/DJTipHUD.h"
#include "app/shell/Global.h"
#include "core/NotificationCenter.h"
#include "core/Preferences.h"
#include "messaging/chatlist/ChatLoadingHeaderView.h"
#include "messaging/preview/PreviewImageVC.h"
#include "messaging/preview/PreviewImageWC.h"
#include "messaging/stickers/StickerGridViewAdapter.h"
#include "platform/im/V2TIMManager.h"

#include <QDir>
#include <QEnterEvent>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMessageBox>
#include <QMovie>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

QJsonObject picture(const QString &name)
{
    QJsonArray list;
    for (int type : {1, 2, 4})
        list.append(QJsonObject {{"type", type}, {"url", "fake://files/" + name},
            {"uuid", name + QString::number(type)}, {"width", 40}, {"height", 30}});
    return {{"elemType", 3}, {"imageList", list}};
}

V2TIMConversationPtr conversation(const QString &id)
{
    V2TIMConversationPtr got;
    V2TIMManager::sharedInstance().getConversation(
        id, [&](const V2TIMConversationPtr &c) { got = c; }, nullptr);
    EXPECT_TRUE(waitUntil([&] { return got != nullptr; }));
    return got;
}

void open(ChatVC &chat, int type, const QString &id)
{
    chat.openConversation(type, id,
        conversation(
            (type == V2TIM_GROUP ? QStringLiteral("group_") : QStringLiteral("c2c_")) + id));
}

struct Tips : ChatVCProtocol
{
    void handleGroupTips(const V2TIMMessagePtr &message) override { messages.append(message); }
    QList<V2TIMMessagePtr> messages;
};

} // namespace

TEST(ChatVCTest, HistoryPagesOldestFirstOneRequestAtATimeUntilExhausted)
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
    open(chat, V2TIM_C2C, "s1");
    ChatViewAdapter &adapter = *chat.adapter();
    ASSERT_TRUE(waitUntil([&] { return adapter.items().size() == 10; }));
    EXPECT_EQ(texts(adapter).first(), "m5");
    EXPECT_EQ(texts(adapter).last(), "m14");
    EXPECT_EQ(adapter.items().last()->direction, ChatMsgDirection::receiverDirection);
    EXPECT_EQ(adapter.items()[0]->direction, ChatMsgDirection::senderDirection);
    // The first page marks the conversation read.
    ASSERT_TRUE(waitUntil([&] { return int(login.fake->calls().count("markAsRead")) == 1; }));
    EXPECT_EQ(login.fake->lastArgs("markAsRead").value("peer").toString(), "s1");
    ASSERT_TRUE(adapter.imageElemArr);
    EXPECT_TRUE(adapter.imageElemArr->isEmpty());

    // The header's animation runs only while it shows: hidden, it would
    // still decode a frame on the window's thread at every tick.
    const QMovie *spinner = chat.tableView()->headerRefreshView()->imageView()->movie();
    ASSERT_NE(spinner, nullptr);
    EXPECT_EQ(spinner->state(), QMovie::NotRunning);

    // Two scrolls to the top during a load: one request, under the header.
    const int before = int(login.fake->calls().count("getHistoryMessageList"));
    chat.loadMore();
    EXPECT_TRUE(chat.tableView()->headerRefreshView()->isVisibleTo(&chat));
    EXPECT_EQ(spinner->state(), QMovie::Running);
    chat.loadMore();
    ASSERT_TRUE(waitUntil([&] { return adapter.items().size() == 15; }));
    EXPECT_EQ(int(login.fake->calls().count("getHistoryMessageList")), before + 1);
    EXPECT_EQ(texts(adapter).first(), "m0");
    EXPECT_FALSE(chat.tableView()->headerRefreshView()->isVisibleTo(&chat));
    EXPECT_EQ(spinner->state(), QMovie::NotRunning);
    // Older pages send no read mark.
    EXPECT_EQ(int(login.fake->calls().count("markAsRead")), 1);

    // The empty page ends the history: no request after it.
    chat.loadMore();
    ASSERT_TRUE(waitUntil([&] { return !chat.loadingMore(); }));
    EXPECT_EQ(chat.oldestLoaded(), nullptr);
    EXPECT_FALSE(chat.tableView()->headerRefreshView()->isVisibleTo(&chat));
    const int exhausted = int(login.fake->calls().count("getHistoryMessageList"));
    chat.loadMore();
    ASSERT_TRUE(login.settled());
    EXPECT_EQ(int(login.fake->calls().count("getHistoryMessageList")), exhausted);
    EXPECT_EQ(adapter.items().size(), 15);
}

// A wait for the list's top that runs while a chat's rows are put in anew
// (the empty list before the first page, the last chat scrolled to its
// top) is no scroll of the teacher's over those rows: a short chat, whose
// rows sit at the top, asks for no older page when it runs out.
TEST(ChatVCTest, RowsPutInAnewEndAWaitAtTheTopTheTeacherDidNotMakeThere)
{
    ImFakeLogin login;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    for (int i = 0; i < 15; ++i)
        login.fake->deliver("s1", "t1", {}, text(QString("m%1").arg(i)), now - 10000 + i * 100);
    for (int i = 0; i < 3; ++i)
        login.fake->deliver("s2", "t1", {}, text(QString("n%1").arg(i)), now - 5000 + i * 100);
    const auto asked = [&] { return int(login.fake->calls().count("getHistoryMessageList")); };
    for (const bool fromTop : {false, true}) {
        SCOPED_TRACE(fromTop ? "the last chat at its top" : "the empty list before the page");
        ChatVC chat;
        chat.resize(700, 500);
        QTimer &wait = chat.tableView()->scrollToTopTimer();
        // Ended here by the test alone, however slow the machine.
        wait.setInterval(60 * 60 * 1000);
        chat.show();
        if (fromTop) {
            open(chat, V2TIM_C2C, "s1");
            ASSERT_TRUE(waitUntil([&] { return chat.adapter()->items().size() == 10; }));
            chat.tableView()->tableView()->verticalScrollBar()->setValue(0);
        }
        ASSERT_TRUE(wait.isActive());
        const int before = asked();
        open(chat, V2TIM_C2C, "s2");
        ASSERT_TRUE(waitUntil([&] {
            return texts(*chat.adapter()) == QStringList {"n0", "n1", "n2"};
        }));
        ASSERT_TRUE(login.settled());
        EXPECT_FALSE(wait.isActive());
        // Left running, its end would ask for an older page now.
        if (wait.isActive()) {
            wait.start(0);
            ASSERT_TRUE(waitUntil([&] { return !wait.isActive(); }));
            ASSERT_TRUE(login.settled());
        }
        EXPECT_EQ(asked(), before + 1);
        EXPECT_FALSE(chat.loadingMore());
    }
}

// A chat opened on a slow machine: its still empty list is at its top
// before the first page comes (the top wait runs out), which is no scroll
// of the teacher's: only the newest page is asked for.
TEST(ChatVCTest, AnEmptyListAtItsTopAsksForNoOlderPage)
{
    ImFakeLogin login;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    for (int i = 0; i < 15; ++i)
        login.fake->deliver("s1", "t1", {}, text(QString("m%1").arg(i)), now - 10000 + i * 100);
    ChatVC chat;
    chat.resize(700, 500);
    chat.show();
    open(chat, V2TIM_C2C, "s1");
    ASSERT_TRUE(chat.adapter()->items().isEmpty());
    chat.tableView()->scrollToTopCallBack();
    ASSERT_TRUE(waitUntil([&] { return chat.adapter()->items().size() == 10; }));
    ASSERT_TRUE(login.settled());
    EXPECT_EQ(int(login.fake->calls().count("getHistoryMessageList")), 1);
    EXPECT_EQ(chat.adapter()->items().size(), 10);
}

TEST(ChatVCTest, EmptyHistoryShowsNothingIsMarkedReadAndPagesNoFurther)
{
    ImFakeLogin login;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    for (int i = 0; i < 12; ++i)
        login.fake->deliver("s1", "t1", {}, text(QString("m%1").arg(i)), now - 1000 + i);
    ChatVC chat;
    chat.resize(700, 500);
    open(chat, V2TIM_C2C, "s1");
    ASSERT_TRUE(waitUntil([&] { return chat.adapter()->items().size() == 10; }));
    // Switching to an empty conversation: no rows, no mark (nothing was
    // shown, so nothing was read), no older pages.
    const int marks = int(login.fake->calls().count("markAsRead"));
    open(chat, V2TIM_C2C, "s2");
    ASSERT_TRUE(login.settled());
    EXPECT_EQ(int(login.fake->calls().count("markAsRead")), marks);
    EXPECT_TRUE(chat.adapter()->items().isEmpty());
    const int requests = int(login.fake->calls().count("getHistoryMessageList"));
    chat.loadMore();
    ASSERT_TRUE(login.settled());
    EXPECT_EQ(int(login.fake->calls().count("getHistoryMessageList")), requests);
    EXPECT_FALSE(chat.loadingMore());
}

TEST(ChatVCTest, AnAnswerForAConversationNoLongerOpenIsDropped)
{
    ImFakeLogin login;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    login.fake->deliver("s1", "t1", {}, text("from s1"), now - 100);
    login.fake->deliver("s2", "t1", {}, text("from s2"), now - 90);
    ChatVC chat;
    chat.resize(700, 500);
    const V2TIMConversationPtr one = conversation("c2c_s1");
    const V2TIMConversationPtr two = conversation("c2c_s2");
    // Both requests leave before either answer arrives.
    chat.openConversation(V2TIM_C2C, "s1", one);
    chat.openConversation(V2TIM_C2C, "s2", two);
    ASSERT_TRUE(waitUntil([&] { return int(login.fake->calls().count("markAsRead")) >= 1; }));
    ASSERT_TRUE(login.settled());
    EXPECT_EQ(texts(*chat.adapter()), QStringList {"from s2"});
    EXPECT_EQ(int(login.fake->calls().count("markAsRead")), 1);
    EXPECT_EQ(login.fake->lastArgs("markAsRead").value("peer").toString(), "s2");
    EXPECT_EQ(chat.oldestLoaded()->sender, "s2");

    // Closed (the tab hid the view): arrivals stay unread and out of the list.
    chat.closeConversation();
    login.fake->deliver("s2", "t1", {}, text("later"), now);
    ASSERT_TRUE(login.settled());
    EXPECT_EQ(texts(*chat.adapter()), QStringList {"from s2"});
    EXPECT_EQ(int(login.fake->calls().count("markAsRead")), 1);
}

TEST(ChatVCTest, FailuresShowTheirPrefixAndKeepTheState)
{
    ImFakeLogin login;
    DJTipHUD::dismiss();
    ChatVC chat;
    chat.resize(700, 500);
    chat.show();
    login.fake->failNext("getHistoryMessageList", 6200, "");
    open(chat, V2TIM_C2C, "s1");
    ASSERT_TRUE(waitUntil([&] { return !shownNotice().isEmpty(); }));
    EXPECT_EQ(shownNotice(), "获取消息失败:出错");
    ASSERT_TRUE(login.settled());
    EXPECT_EQ(int(login.fake->calls().count("markAsRead")), 0);
    DJTipHUD::dismiss();
}

// The service and the network answer in English; the teacher reads every
// failure in Chinese after the page's own prefix: a reason already in her
// words as it came, a known code by what it means, any other by its code.
TEST(ChatVCTest, IMFailuresAreToldInTheTeachersWords)
{
    ImFakeLogin login;
    login.fake->addGroup("g1", "一组", "t1", {"t1", "s1"});
    login.fake->deliver("s1", {}, "g1", text("unread"), QDateTime::currentSecsSinceEpoch() - 10);
    ChatVC chat;
    chat.resize(700, 500);
    chat.show();
    const struct
    {
        QString op;
        int code;
        QString reason;
        std::function<void()> act;
        QString notice;
    } cases[] = {
        {"getHistoryMessageList", V2TIMManager::ErrNoPermission, "not a member of the group",
            [&] { open(chat, V2TIM_C2C, "s1"); }, "获取消息失败:没有操作权限"},
        {"markAsRead", V2TIMManager::ErrGroupNotFound, "group not found",
            [&] { open(chat, V2TIM_GROUP, "g1"); }, "设置已读消息失败:群聊不存在或已解散"},
        {"sendMessage", V2TIMManager::ErrNetwork,
            "Error transferring - server replied: Internal Server Error",
            [&] { chat.sendText("a"); }, "发送文本消息失败:消息服务请求失败，请稍后重试"},
        {"sendMessage", 80001, "content rejected by the filter", [&] { chat.sendText("b"); },
            "发送文本消息失败:消息服务出错（错误码 80001）"},
        {"sendMessage", 80001, "含有敏感词", [&] { chat.sendText("c"); },
            "发送文本消息失败:含有敏感词"},
        // Last: a lost login also signs in to the service again.
        {"sendMessage", V2TIMManager::ErrNotLoggedIn, "not logged in", [&] { chat.sendText("d"); },
            "发送文本消息失败:消息服务未连接，请稍后重试"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.notice.toStdString());
        ASSERT_TRUE(login.settled());
        DJTipHUD::dismiss();
        login.fake->failNext(c.op, c.code, c.reason);
        c.act();
        ASSERT_TRUE(waitUntil([&] { return !shownNotice().isEmpty(); }));
        EXPECT_EQ(shownNotice(), c.notice);
    }
    DJTipHUD::dismiss();
}

TEST(ChatVCTest, ArrivalsOfTheOpenConversationOnlyWithTheirRowFields)
{
    ImFakeLogin login;
    login.fake->addUser("anon", "");
    login.fake->addGroup("g1", "一组", "t1", {"t1", "s1", "anon"});
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    login.fake->deliver("t1", {}, "g1", text("mine"), now - 30);
    login.fake->deliver("anon", {}, "g1", text("nameless"), now - 20);

    ChatVC chat;
    chat.resize(700, 500);
    open(chat, V2TIM_GROUP, "g1");
    ChatViewAdapter &adapter = *chat.adapter();
    ASSERT_TRUE(waitUntil([&] { return adapter.items().size() == 2; }));
    // Loaded rows: "我" for the teacher, an empty name for a member without one.
    EXPECT_EQ(adapter.items()[0]->userName, "我");
    EXPECT_EQ(adapter.items()[1]->userName, "");
    EXPECT_EQ(adapter.items()[1]->conversationType, V2TIM_GROUP);
    EXPECT_FALSE(adapter.items()[1]->isC2C);
    ASSERT_TRUE(waitUntil([&] { return int(login.fake->calls().count("markAsRead")) == 1; }));

    struct Arrival
    {
        QString from, to, group, text;
        bool shown;
        QString name;
        int type;
    };
    const Arrival arrivals[] = {
        {"s1", {}, "g1", "group hello", true, "学生一", V2TIM_GROUP},
        {"anon", {}, "g1", "no name", true, "未知", V2TIM_GROUP},
        {"s1", "t1", {}, "one-to-one elsewhere", false, {}, 0},
        {"s2", "t1", {}, "another chat", false, {}, 0},
    };
    int rows = 2;
    int marks = 1;
    for (const Arrival &a : arrivals) {
        SCOPED_TRACE(a.text.toStdString());
        login.fake->deliver(a.from, a.to, a.group, text(a.text), now);
        if (a.shown) {
            ++rows;
            ++marks;
            ASSERT_TRUE(waitUntil([&] { return adapter.items().size() == rows; }));
            const ChatlistModelPtr row = adapter.items().last();
            EXPECT_EQ(row->userName, a.name);
            EXPECT_EQ(row->conversationType, a.type);
            EXPECT_EQ(row->isC2C, a.type == V2TIM_C2C);
            EXPECT_EQ(row->userId, a.from);
            // Its time as sent (an invitation needs it to be entered).
            ASSERT_TRUE(row->receiveTime.has_value());
            EXPECT_EQ(row->receiveTime->toSecsSinceEpoch(), now);
            EXPECT_EQ(row->direction, ChatMsgDirection::receiverDirection);
            ASSERT_TRUE(
                waitUntil([&] { return int(login.fake->calls().count("markAsRead")) == marks; }));
            EXPECT_EQ(login.fake->lastArgs("markAsRead").value("groupID").toString(), "g1");
        } else {
            ASSERT_TRUE(login.settled());
            EXPECT_EQ(adapter.items().size(), rows);
            EXPECT_EQ(int(login.fake->calls().count("markAsRead")), marks);
        }
    }

    // A received one-to-one message makes a one-to-one row.
    open(chat, V2TIM_C2C, "s1");
    ASSERT_TRUE(waitUntil([&] { return texts(adapter).contains("one-to-one elsewhere"); }));
    login.fake->deliver("s1", "t1", {}, text("again"), now + 1);
    ASSERT_TRUE(waitUntil([&] { return texts(adapter).last() == "again"; }));
    EXPECT_EQ(adapter.items().last()->conversationType, V2TIM_C2C);
    EXPECT_TRUE(adapter.items().last()->isC2C);
}

TEST(ChatVCTest, AKeyOfOneCharacterCountsAsNone)
{
    ImFakeLogin login;
    ChatVC chat;
    auto message = std::make_shared<V2TIMMessage>();
    message->groupID = "g";
    message->elem = V2TIMTextElem {"short"};
    chat.openConversation(V2TIM_GROUP, "g", nullptr);
    ASSERT_TRUE(login.settled());
    const int rows = int(chat.adapter()->items().size());
    chat.onRecvNewMessage(message);
    EXPECT_EQ(chat.adapter()->items().size(), rows);
    chat.openConversation(V2TIM_GROUP, "", nullptr);
    ASSERT_TRUE(login.settled());
    chat.onRecvNewMessage(message);
    EXPECT_EQ(chat.adapter()->items().size(), 1);
    chat.onRecvNewMessage(nullptr);
}

TEST(ChatVCTest, PictureIndicesFollowTheListAfterAnOlderPage)
{
    ImFakeLogin login;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // Oldest page: two pictures; newest page: one picture among texts.
    login.fake->deliver("s1", "t1", {}, picture("a"), now - 1000);
    login.fake->deliver("s1", "t1", {}, picture("b"), now - 999);
    for (int i = 0; i < 9; ++i)
        login.fake->deliver("s1", "t1", {}, text(QString("t%1").arg(i)), now - 900 + i);
    login.fake->deliver("s1", "t1", {}, picture("c"), now - 100);

    ChatVC chat;
    chat.resize(700, 500);
    open(chat, V2TIM_C2C, "s1");
    ChatViewAdapter &adapter = *chat.adapter();
    ASSERT_TRUE(waitUntil([&] { return adapter.items().size() == 10; }));
    ASSERT_EQ(adapter.imageElemArr->size(), 1);
    const qint64 newest = adapter.imageElemArr->at(0).imageElem->record;
    chat.loadMore();
    ASSERT_TRUE(waitUntil([&] { return adapter.items().size() == 12; }));
    ASSERT_EQ(adapter.imageElemArr->size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(adapter.imageElemArr->at(i).index, i);
    // The previously first picture now has index 2.
    EXPECT_EQ(adapter.imageElemArr->at(2).imageElem->record, newest);
    EXPECT_EQ(
        adapter.imageElemArr->at(0).imageElem->imageElem->imageList.first()->url, "fake://files/a");
    // A received picture joins the end.
    login.fake->deliver("s1", "t1", {}, picture("d"), now);
    ASSERT_TRUE(waitUntil([&] { return adapter.imageElemArr->size() == 4; }));
    EXPECT_EQ(adapter.imageElemArr->at(3).index, 3);
    EXPECT_GT(adapter.imageElemArr->at(3).imageElem->record, newest);
}

TEST(ChatVCTest, PictureNumbersRunAcrossChatsAndReloads)
{
    ImFakeLogin login;
    login.fake->deliver("s1", "t1", {}, picture("a"), 0);
    login.fake->deliver("s2", "t1", {}, picture("b"), 0);
    ChatVC first;
    ChatVC second;
    open(first, V2TIM_C2C, "s1");
    open(second, V2TIM_C2C, "s2");
    ASSERT_TRUE(waitUntil([&] {
        return first.adapter()->items().size() == 1 && second.adapter()->items().size() == 1;
    }));
    const qint64 a = first.adapter()->items()[0]->countImgItem->record;
    const qint64 b = second.adapter()->items()[0]->countImgItem->record;
    EXPECT_NE(a, b);
    // The same message loaded again gets a new number.
    open(first, V2TIM_C2C, "s1");
    ASSERT_TRUE(waitUntil([&] {
        return first.adapter()->items().size() == 1
            && first.adapter()->items()[0]->countImgItem->record > std::max(a, b);
    }));
    EXPECT_EQ(
        ImageCountAccelerator::shared().record, first.adapter()->items()[0]->countImgItem->record);
}

TEST(ChatVCTest, EachKindIsSentWithItsPushTextAndShownOnItsWayUntilAccepted)
{
    ImFakeLogin login;
    QTemporaryDir dir;
    const QString png = dir.filePath("shot.png");
    QImage(8, 6, QImage::Format_RGB32).save(png);
    const QString pdf = dir.filePath("a.pdf");
    {
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4 test");
    }
    ChatVC chat;
    chat.resize(700, 500);
    chat.show();
    open(chat, V2TIM_C2C, "s1");
    ChatViewAdapter &adapter = *chat.adapter();
    ASSERT_TRUE(login.settled());

    const QJsonObject record {{"type", "pdf"}, {"name", "讲义.pdf"}, {"id", 42},
        {"coursewareType", 3}, {"uri", "https://drive/x"}, {"page", 1}};
    struct Kind
    {
        const char *name;
        std::function<void()> send;
        QString push;
        std::function<void(const ChatlistModel &)> check;
    };
    const Kind kinds[] = {
        {"text", [&] { chat.sendText("@学生一 你好"); }, "文本消息",
            [](const ChatlistModel &row) {
                EXPECT_EQ(std::get<V2TIMTextElem>(row.timElem).text, "@学生一 你好");
            }},
        {"invitation", [&] { chat.sendTempClassInvitation("AB12"); }, "临时课室消息",
            [](const ChatlistModel &row) {
                const QByteArray data = std::get<V2TIMCustomElem>(row.timElem).data;
                EXPECT_TRUE(data.contains('\n'));
                const QJsonObject o = QJsonDocument::fromJson(data).object();
                EXPECT_EQ(o.value("type").toString(), "temp_class");
                EXPECT_EQ(o.value("data").toObject().value("invite_code").toString(), "AB12");
                EXPECT_TRUE(Global::shared().isTempClass);
            }},
        {"sticker",
            [&] {
                chat.sendFace({{"加油", "kvx-comeon"}});
            },
            "表情消息",
            [](const ChatlistModel &row) {
                const auto &face = std::get<V2TIMFaceElem>(row.timElem);
                EXPECT_EQ(face.index, 0);
                EXPECT_EQ(face.data, QByteArray("加油"));
            }},
        {"cloud drive", [&] { chat.sendCloudDriveFile(record); }, "云盘消息",
            [&](const ChatlistModel &row) {
                const QJsonObject o
                    = QJsonDocument::fromJson(std::get<V2TIMCustomElem>(row.timElem).data).object();
                EXPECT_EQ(o.value("type").toString(), "cloud_drive_file");
                EXPECT_EQ(o.value("data").toObject(), record);
            }},
        {"picture", [&] { chat.sendImage(png); }, "图片消息",
            [&](const ChatlistModel &row) {
                const auto &image = std::get<V2TIMImageElem>(row.timElem);
                EXPECT_EQ(image.path, png);
                EXPECT_FALSE(image.imageList.isEmpty());
                ASSERT_TRUE(row.countImgItem);
                EXPECT_EQ(row.countImgItem->record, ImageCountAccelerator::shared().record);
                EXPECT_EQ(adapter.imageElemArr->last().imageElem, row.countImgItem);
            }},
        {"file", [&] { chat.sendChosenFile(pdf); }, "文件消息",
            [](const ChatlistModel &row) {
                const auto &file = std::get<V2TIMFileElem>(row.timElem);
                EXPECT_EQ(file.filename, "a.pdf");
                EXPECT_FALSE(file.url.isEmpty());
            }},
    };
    Global::shared().isTempClass = false;
    for (const Kind &kind : kinds) {
        SCOPED_TRACE(kind.name);
        const int rows = int(adapter.items().size());
        kind.send();
        // Its row shows at once, on its way until the service accepts it.
        ASSERT_EQ(adapter.items().size(), rows + 1);
        const ChatlistModelPtr sent = adapter.items().last();
        EXPECT_TRUE(sent->isUpLoading);
        ASSERT_TRUE(waitUntil([&] { return !sent->isUpLoading; }));
        EXPECT_EQ(adapter.items().size(), rows + 1);
        EXPECT_EQ(adapter.items().last(), sent);
        const QJsonObject args = login.fake->lastArgs("sendMessage");
        EXPECT_EQ(args.value("offlinePushDesc").toString(), kind.push);
        EXPECT_EQ(args.value("priority").toInt(), 2);
        EXPECT_FALSE(args.value("onlineUserOnly").toBool());
        EXPECT_EQ(args.value("receiver").toString(), "s1");
        EXPECT_EQ(args.value("groupID").toString(), "");
        const ChatlistModel &row = *adapter.items().last();
        EXPECT_EQ(row.direction, ChatMsgDirection::senderDirection);
        EXPECT_EQ(row.userId, "t1");
        EXPECT_TRUE(row.isC2C);
        EXPECT_TRUE(row.receiveTime.has_value());
        kind.check(row);
    }
    EXPECT_FALSE(DJLayerView::instance()->isShowing());
    EXPECT_EQ(int(login.fake->calls().count("getHistoryMessageList")), 1);
}

TEST(ChatVCTest, FailedSendsShowTheirPrefixAndAddNoRow)
{
    ImFakeLogin login;
    ChatVC chat;
    chat.resize(700, 500);
    chat.show();
    open(chat, V2TIM_C2C, "s1");
    ASSERT_TRUE(login.settled());
    const struct
    {
        std::function<void()> send;
        QString notice;
    } cases[] = {
        {[&] { chat.sendText("hi"); }, "发送文本消息失败:拒绝"},
        {[&] {
             chat.sendFace({{"哈哈", "kvx-haha"}});
         },
            "发送表情失败:拒绝"},
        {[&] { chat.sendTempClassInvitation("X"); }, "发送临时课室失败:拒绝"},
        {[&] {
             chat.sendCloudDriveFile({{"id", 1}});
         },
            "发送云盘消息失败:出错"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.notice.toStdString());
        DJTipHUD::dismiss();
        login.fake->failNext("sendMessage", 80001, c.notice.endsWith("出错") ? "" : "拒绝");
        c.send();
        ASSERT_TRUE(waitUntil([&] { return !shownNotice().isEmpty(); }));
        EXPECT_EQ(shownNotice(), c.notice);
        EXPECT_TRUE(chat.adapter()->items().isEmpty());
    }
    DJTipHUD::dismiss();
    // Without an open conversation a text is not sent at all; a sticker
    // goes to the service with neither receiver nor group and fails there.
    ChatVC closed;
    closed.show();
    const int sends = int(login.fake->calls().count("sendMessage"));
    closed.sendText("nobody");
    closed.sendFace({{"哈哈", "kvx-haha"}});
    ASSERT_TRUE(waitUntil([&] { return !shownNotice().isEmpty(); }));
    EXPECT_TRUE(shownNotice().startsWith("发送表情失败:"));
    EXPECT_EQ(int(login.fake->calls().count("sendMessage")), sends);
    EXPECT_TRUE(closed.adapter()->items().isEmpty());
    // An empty sticker sends nothing.
    closed.sendFace({});
    DJTipHUD::dismiss();
}

TEST(ChatVCTest, ASendAcceptedAfterTheChatSwitchedStaysOutOfTheNewChat)
{
    ImFakeLogin login;
    QTemporaryDir dir;
    const QString png = dir.filePath("shot.png");
    QImage(8, 6, QImage::Format_RGB32).save(png);
    ChatVC chat;
    chat.resize(700, 500);
    chat.show();
    open(chat, V2TIM_C2C, "s1");
    ASSERT_TRUE(login.settled());
    // The picture is still uploading when the teacher opens another chat,
    // whose history answers before the picture is accepted.
    const V2TIMConversationPtr two = conversation("c2c_s2");
    chat.sendImage(png);
    chat.openConversation(V2TIM_C2C, "s2", two);
    ASSERT_TRUE(waitUntil([&] { return int(login.fake->calls().count("sendMessage")) == 1; }));
    EXPECT_EQ(login.fake->lastArgs("sendMessage").value("receiver").toString(), "s1");
    // Answers come in order: once this text is accepted, the picture's
    // answer is in. The text's row shows at once, on its way until then.
    chat.sendText("to s2");
    ASSERT_TRUE(waitUntil([&] {
        return texts(*chat.adapter()) == QStringList {"to s2"}
        && !chat.adapter()->items().constFirst()->isUpLoading;
    }));
    EXPECT_EQ(chat.adapter()->items().size(), 1);
    ASSERT_TRUE(chat.adapter()->imageElemArr);
    EXPECT_TRUE(chat.adapter()->imageElemArr->isEmpty());
    EXPECT_FALSE(DJLayerView::instance()->isShowing());
}

TEST(ChatVCTest, TheProgressOverlayReadsTheKindAndThePercentage)
{
    ChatVC chat;
    chat.resize(400, 430);
    chat.show();
    chat.showSendProgress("正在发送图片,已完成", 40);
    EXPECT_EQ(DJLayerView::instance()->label()->text(), "正在发送图片,已完成40%");
    chat.showSendProgress("正在发送文件,已完成", 100);
    EXPECT_EQ(DJLayerView::instance()->label()->text(), "正在发送文件,已完成100%");
    DJLayerView::dismiss();
}

TEST(ChatVCTest, TheFileChooserTakesSupportedKindsBySuffixAndNeverAFolder)
{
    const struct
    {
        const char *name;
        bool supported;
        bool picture;
    } names[] = {{"photo.jpg", true, true}, {"a.JPEG", true, true}, {"p.Png", true, true},
        {"slides.PPTX", true, false}, {"a.pdf", true, false}, {"song.mp3", true, false},
        {"clip.MP4", true, false}, {"old.ppt", true, false}, {"notes.txt", false, false},
        {"movie.mov", false, false}, {"report_pdf_draft.doc", false, false}, {"jpg", false, false},
        {"mp3.zip", false, false}};
    for (const auto &n : names) {
        SCOPED_TRACE(n.name);
        EXPECT_EQ(ChatVC::isSupportedFileKind(n.name), n.supported);
        EXPECT_EQ(ChatVC::isPictureFile(n.name), n.picture);
    }

    ImFakeLogin login;
    QTemporaryDir dir;
    ChatVC chat;
    chat.show();
    open(chat, V2TIM_C2C, "s1");
    ASSERT_TRUE(login.settled());
    // A folder named like a document is never sent.
    QDir(dir.path()).mkdir("lesson.pdf");
    chat.openPanel = [&] { return dir.filePath("lesson.pdf"); };
    chat.chooseLocalFile();
    // Another kind: the alert, nothing sent.
    const QString txt = dir.filePath("notes.txt");
    QFile(txt).open(QIODevice::WriteOnly);
    chat.openPanel = [&] { return txt; };
    chat.chooseLocalFile();
    auto *alert = chat.findChild<QMessageBox *>();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->informativeText(), "您选择的文件格式不支持（支持图片，ppt,pdf，MP3,MP4）");
    ASSERT_EQ(alert->buttons().size(), 1);
    EXPECT_EQ(alert->buttons().first()->text(), "知道了");
    alert->close();
    // A file named as a picture that is none (or a cut-off one) sends
    // nothing and says so; cancelling ends at once.
    const QByteArray png = drawnPng(QSize(30, 20), Qt::red);
    for (const QByteArray &bytes : {QByteArray("not a picture"), png.left(png.size() / 2)}) {
        const QString broken = dir.filePath("broken.png");
        QFile b(broken);
        ASSERT_TRUE(b.open(QIODevice::WriteOnly));
        b.write(bytes);
        b.close();
        DJTipHUD::dismiss();
        chat.openPanel = [&] { return broken; };
        chat.chooseLocalFile();
        EXPECT_TRUE(waitUntil([] { return !shownNotice().isEmpty(); }));
        EXPECT_EQ(shownNotice(), "无法作为图片读取：broken.png");
    }
    DJTipHUD::dismiss();
    chat.openPanel = [] { return QString(); };
    chat.chooseLocalFile();
    ASSERT_TRUE(login.settled());
    EXPECT_EQ(int(login.fake->calls().count("sendMessage")), 0);
}

// A photo chosen in the chat is read away from the main thread, the box
// saying so meanwhile, and scaled to what a picture sent may be (past Qt's
// own reader's limit); it goes to the chat it was chosen in though another
// opened meanwhile.
TEST(ChatVCTest, ALargePhotoChosenIsReadAwayFromTheMainThreadForItsOwnChat)
{
    ImFakeLogin login;
    QTemporaryDir dir;
    const QString photo = dir.filePath(QStringLiteral("photo.jpg"));
    ASSERT_TRUE(noisePicture(QSize(6000, 6000)).save(photo, "JPEG", 80));
    ChatVC chat;
    chat.show();
    open(chat, V2TIM_C2C, "s1");
    ASSERT_TRUE(login.settled());
    const auto sends = [&] { return int(login.fake->calls().count("sendMessage")); };
    {
        PoolGate reader(PictureDecoder::pool(PictureDecoder::Reader::chat));
        chat.openPanel = [&] { return photo; };
        chat.chooseLocalFile();
        // The window answers while it is read, and says so.
        ASSERT_TRUE(DJLayerView::instance()->isShowing());
        EXPECT_EQ(DJLayerView::instance()->label()->text(), QStringLiteral("正在读取图片..."));
        EXPECT_EQ(sends(), 0);
        open(chat, V2TIM_C2C, "s2");
        ASSERT_TRUE(login.settled());
    }
    ASSERT_TRUE(waitUntil([&] { return sends() == 1 && login.settled(); }));
    EXPECT_EQ(shownNotice(), QString());
    const QJsonObject args = login.fake->lastArgs("sendMessage");
    EXPECT_EQ(args.value("receiver").toString(), "s1");
    const QJsonObject sent = args.value("message").toObject();
    EXPECT_EQ(sent.value("elemType").toInt(), int(V2TIM_ELEM_TYPE_IMAGE));
    const QByteArray bytes
        = login.fake->files.value(sent.value("file").toObject().value("key").toString());
    const QImage uploaded = QImage::fromData(bytes);
    EXPECT_EQ(uploaded.size(), QSize(PictureDecoder::kMaxSentSide, PictureDecoder::kMaxSentSide));
    EXPECT_LE(bytes.size(), PictureDecoder::kMaxUploadBytes);
    DJLayerView::dismiss();
}

// A photo chosen in the chat goes up from a copy the size it is sent at; the
// copy is gone once its upload has ended, landed or refused, and the photo
// chosen stays. A copy that cannot be written is told as that, not as a
// picture that cannot be read.
TEST(ChatVCTest, APhotosUploadCopyGoesWhenItsSendHasEndedAndOneNotWrittenIsToldSo)
{
    ImFakeLogin login;
    QTemporaryDir dir;
    const QString photo = dir.filePath(QStringLiteral("wide.png"));
    ASSERT_TRUE(noisePicture(QSize(PictureDecoder::kMaxSentSide + 400, 60)).save(photo, "PNG"));
    ChatVC chat;
    chat.show();
    open(chat, V2TIM_C2C, "s1");
    ASSERT_TRUE(login.settled());
    chat.openPanel = [&] { return photo; };
    const auto sends = [&] { return int(login.fake->calls().count("sendMessage")); };
    QString copies; // the folder of the copies
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "refused" : "landed");
        if (refused)
            login.fake->failNext("sendMessage", 80001, "拒绝");
        const int sent = sends();
        chat.chooseLocalFile();
        ASSERT_TRUE(waitUntil([&] { return sends() == sent + 1 && login.settled(); }));
        ASSERT_TRUE(waitForQueuedWork());
        const QJsonObject message = login.fake->lastArgs("sendMessage").value("message").toObject();
        const QString key = message.value("file").toObject().value("key").toString();
        // Uploaded whole from the copy, which was there until then.
        EXPECT_EQ(
            QImage::fromData(login.fake->files.value(key)).width(), PictureDecoder::kMaxSentSide);
        if (!refused) {
            ASSERT_FALSE(chat.adapter()->items().isEmpty());
            const auto *image
                = std::get_if<V2TIMImageElem>(&chat.adapter()->items().last()->timElem);
            ASSERT_TRUE(image);
            ASSERT_NE(image->path, photo);
            copies = QFileInfo(image->path).absolutePath();
        }
        const QString copy = copies + QLatin1Char('/') + QUrl(key).fileName();
        ASSERT_NE(copy, photo);
        EXPECT_FALSE(QFileInfo::exists(copy)) << copy.toStdString();
        EXPECT_TRUE(QFileInfo::exists(photo));
        DJTipHUD::dismiss();
    }
    // The copies' folder gone: none can be written.
    ASSERT_TRUE(QDir().rmdir(copies));
    const int sent = sends();
    chat.chooseLocalFile();
    EXPECT_TRUE(waitUntil([] { return !shownNotice().isEmpty(); }));
    EXPECT_EQ(shownNotice(), QStringLiteral("无法保存待发送的图片：wide.png"));
    ASSERT_TRUE(QDir().mkpath(copies));
    ASSERT_TRUE(login.settled());
    EXPECT_EQ(sends(), sent);
    DJTipHUD::dismiss();
}

TEST(ChatVCTest, ToolPopupsHideOneSecondAfterTheLastLeaveUnlessThePointerIsOnThem)
{
    ChatVC chat;
    chat.resize(600, 500);
    chat.show();
    chat.shotToolHideTimer().setInterval(40);
    chat.fileToolHideTimer().setInterval(40);
    EXPECT_EQ(chat.shotToolHideTimer().interval(), 40);

    // Entering shows; leaving hides after the wait.
    chat.showToolPopup(true, 11);
    ScreenShotToolView *shot = chat.shotScreenTool();
    EXPECT_TRUE(shot->isVisible());
    EXPECT_TRUE(shot->isScreenShot);
    chat.showToolPopup(false, 11);
    // Back on the button before the wait is up: the hide still comes.
    chat.showToolPopup(true, 11);
    EXPECT_TRUE(chat.shotToolHideTimer().isActive());
    ASSERT_TRUE(waitUntil([&] { return !shot->isVisible(); }));

    // The pointer moved onto the pop-up: it stays.
    chat.showToolPopup(true, 12);
    ScreenShotToolView *file = chat.fileChooseTool();
    EXPECT_FALSE(file->isScreenShot);
    EXPECT_FALSE(shot->isVisible());
    file->isEntered = true;
    chat.showToolPopup(false, 12);
    ASSERT_TRUE(waitUntil([&] { return !chat.fileToolHideTimer().isActive(); }));
    EXPECT_TRUE(file->isVisible());
    // Leaving the pop-up itself hides it at once.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(file, &leave);
    EXPECT_FALSE(file->isVisible());
    EXPECT_FALSE(file->isEntered);
}

// A choice made with the pointer on the pop-up closes it, and it closes
// again after the next leave of the button: the pointer is no longer on it.
TEST(ChatVCTest, AFileChoiceClosesThePopupAndTheNextLeaveClosesItAgain)
{
    ChatVC chat;
    chat.resize(600, 500);
    chat.show();
    chat.fileToolHideTimer().setInterval(40);
    int dialogs = 0;
    chat.openPanel = [&] {
        ++dialogs;
        return QString();
    };
    for (const bool local : {true, false}) {
        SCOPED_TRACE(local);
        chat.showToolPopup(true, 12);
        ScreenShotToolView *file = chat.fileChooseTool();
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(file, &enter);
        chat.showToolPopup(false, 12);
        QTest::mouseClick(local ? file->upperRow() : file->lowerRow(), Qt::LeftButton);
        EXPECT_FALSE(file->isVisible());
        EXPECT_EQ(dialogs, 1);

        chat.showToolPopup(true, 12);
        EXPECT_TRUE(file->isVisible());
        chat.showToolPopup(false, 12);
        EXPECT_TRUE(waitUntil([&] { return !file->isVisible(); }));
    }
}

TEST(ChatVCTest, TheStickerButtonTogglesThePickerAndAChoiceSendsOnce)
{
    ImFakeLogin login;
    ChatVC chat;
    chat.resize(600, 600);
    chat.show();
    open(chat, V2TIM_C2C, "s1");
    ASSERT_TRUE(login.settled());
    chat.toggleStickerList();
    EXPECT_TRUE(chat.stickerListv()->isShown());
    chat.toggleStickerList();
    EXPECT_FALSE(chat.stickerListv()->isShown());
    chat.toggleStickerList();
    chat.stickerListv()->adapter()->didSelectItem(7);
    EXPECT_FALSE(chat.stickerListv()->isShown());
    ASSERT_TRUE(waitUntil([&] { return chat.adapter()->items().size() == 1; }));
    EXPECT_EQ(
        std::get<V2TIMFaceElem>(chat.adapter()->items()[0]->timElem).data, QByteArray("加油"));
    // The same sticker again, from the reused picker: sent again.
    chat.toggleStickerList();
    chat.stickerListv()->adapter()->didSelectItem(7);
    ASSERT_TRUE(waitUntil([&] { return chat.adapter()->items().size() == 2; }));
    EXPECT_EQ(int(login.fake->calls().count("sendMessage")), 2);
    // The input field taking the keyboard hides the picker; the input bar
    // stays above it.
    chat.toggleStickerList();
    QWidget *hit = chat.childAt(chat.chatTextV()->geometry().center());
    ASSERT_TRUE(hit);
    EXPECT_TRUE(hit == chat.chatTextV() || chat.chatTextV()->isAncestorOf(hit));
    chat.hideStickerList();
    EXPECT_FALSE(chat.stickerListv()->isShown());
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
    open(chat, V2TIM_GROUP, "g1");
    auto notice = std::make_shared<V2TIMMessage>();
    notice->msgID = "n1";
    notice->groupID = "g1";
    notice->timestamp = QDateTime::currentSecsSinceEpoch();
    V2TIMGroupTipsElem elem;
    elem.type = V2TIM_GROUP_TIPS_TYPE_JOIN;
    notice->elem = elem;
    ASSERT_TRUE(login.settled());
    const int rows = int(chat.adapter()->items().size());
    chat.onRecvNewMessage(notice);
    ASSERT_EQ(chat.adapter()->items().size(), rows + 1);
    ASSERT_TRUE(waitForQueuedWork());
    chat.grab();
    ASSERT_FALSE(tips.messages.isEmpty());
    EXPECT_EQ(tips.messages.last()->msgID, "n1");
}

TEST(ChatVCTest, AClickOnTheThirdPictureOpensThePreviewAtIndexTwo)
{
    ImFakeLogin login;
    QTemporaryDir dir;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    for (int i = 0; i < 3; ++i)
        login.fake->deliver("s1", "t1", {}, picture(QString("p%1").arg(i)), now - 100 + i);
    ChatVC chat;
    chat.resize(800, 900);
    chat.show();
    open(chat, V2TIM_C2C, "s1");
    ChatViewAdapter &adapter = *chat.adapter();
    ASSERT_TRUE(waitUntil([&] { return adapter.items().size() == 3; }));
    ASSERT_TRUE(waitForQueuedWork()); // the list's delayed layout
    ResposeMenuTable *table = adapter.tableView();
    table->scrollToBottom();
    ASSERT_TRUE(waitForQueuedWork());
    const QRect rowRect = table->visualRect(adapter.index(2));
    ChatListCellView *view = adapter.makeRowView(2);
    ASSERT_TRUE(view);
    const QRect bubble = view->layout(rowRect, adapter.items()[2].get()).bubble;
    ASSERT_FALSE(bubble.isEmpty());
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, bubble.center());
    ASSERT_EQ(PreviewImageWindow::openWindows().size(), 1);
    auto *preview = PreviewImageWindow::openWindows().first()->findChild<PreviewImageVC *>();
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->currentImageItem->index, 2);
    EXPECT_EQ(preview->imageElemArr->size(), 3);
    PreviewImageWindow::closeAll();
}

TEST(ChatVCTest, ThePersonCardAndTheCloudDrivePanel)
{
    ImFakeLogin login;
    login.fake->addGroup("g1", "一组", "t1", {"t1", "s1"});
    ChatVC chat;
    chat.resize(700, 500);
    chat.show();
    auto student = std::make_shared<StudentModel>(QString("s1"), "学生一");
    chat.allStudents = {student};
    open(chat, V2TIM_GROUP, "g1");
    ASSERT_TRUE(login.settled());

    auto row = [](const QString &id, const QString &name) {
        auto m = std::make_shared<ChatlistModel>();
        m->userId = id;
        m->userName = name;
        return m;
    };
    // A student's avatar: the student's card with both buttons.
    chat.openPersonCard(row("s1", "学生一"), ChatMsgDirection::receiverDirection, {});
    ChatPersonInfoView *card = chat.c2cPersonInfo();
    EXPECT_TRUE(card->isVisible());
    EXPECT_EQ(card->item, student);
    EXPECT_EQ(card->shownId(), "s1");
    EXPECT_FALSE(card->tempClassBtn()->isHidden());
    // Shown: another click changes nothing.
    chat.openPersonCard(row("s9", "别人"), ChatMsgDirection::receiverDirection, {});
    EXPECT_EQ(card->shownId(), "s1");

    // In a group the card's buttons go to the messages tab.
    QObject observer;
    QList<StudentModelPtr> posted;
    NotificationCenter::defaultCenter().addObserver(&observer, "receiveSendChat",
        [&](const Notification &n) { posted.append(n.object.value<StudentModelPtr>()); });
    chat.personCardButton(true, student);
    ASSERT_EQ(posted.size(), 1);
    EXPECT_TRUE(posted[0]->carryCreateTempClass);
    EXPECT_FALSE(card->isVisible());
    chat.openPersonCard(row("s1", "学生一"), ChatMsgDirection::receiverDirection, {});
    chat.personCardButton(false, student);
    ASSERT_EQ(posted.size(), 2);
    EXPECT_FALSE(student->carryCreateTempClass);
    NotificationCenter::defaultCenter().removeObserver(&observer);

    // The teacher's own avatar: the teacher's card without buttons, left of
    // the avatar; a click beside the card closes it.
    Preferences::shared().setValue(QString("王老师"), QStringLiteral("userName"));
    Preferences::shared().setValue(QString("朝阳校区"), QStringLiteral("orgName"));
    chat.openPersonCard(row("t1", "我"), ChatMsgDirection::senderDirection, {});
    EXPECT_TRUE(card->tempClassBtn()->isHidden());
    EXPECT_TRUE(card->sendMsgBtn()->isHidden());
    ASSERT_TRUE(card->teacherItem);
    EXPECT_EQ(card->teacherItem->name, "王老师");
    EXPECT_EQ(card->teacherItem->orgzName, "朝阳校区");
    EXPECT_EQ(card->shownName(), "王老师");
    QTest::mouseClick(card, Qt::LeftButton, {}, card->personDetailBgV()->geometry().center());
    EXPECT_TRUE(card->isVisible());
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_FALSE(card->isVisible());

    // Someone who is not a student (a colleague, the staff): the card shows
    // them, and its buttons act on them, after the teacher's own card as
    // after a student's.
    NotificationCenter::defaultCenter().addObserver(&observer, "receiveSendChat",
        [&](const Notification &n) { posted.append(n.object.value<StudentModelPtr>()); });
    struct Case
    {
        QString before; // the avatar clicked and closed before
        ChatMsgDirection beforeSide;
        QString other;
        int button;
    };
    const Case cases[] = {
        {"t1", ChatMsgDirection::senderDirection, "x1", 100},
        {"s1", ChatMsgDirection::receiverDirection, "x2", 101},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.other.toStdString());
        chat.openPersonCard(row(c.before, "之前"), c.beforeSide, {});
        card->hide();
        chat.openPersonCard(
            row(c.other, "教务" + c.other), ChatMsgDirection::receiverDirection, {});
        ASSERT_TRUE(card->isVisible());
        EXPECT_EQ(card->shownName(), "教务" + c.other);
        EXPECT_FALSE(card->sendMsgBtn()->isHidden());
        const qsizetype before = posted.size();
        card->clickBtnAction(c.button);
        ASSERT_EQ(posted.size(), before + 1);
        ASSERT_TRUE(posted.last());
        EXPECT_EQ(posted.last()->id, c.other);
        EXPECT_EQ(posted.last()->name, "教务" + c.other);
        EXPECT_EQ(posted.last()->carryCreateTempClass, c.button == 101);
        EXPECT_NE(posted.last(), student);
    }
    NotificationCenter::defaultCenter().removeObserver(&observer);
    // A sender without an id is nobody to show.
    chat.openPersonCard(row(QString(), "无名"), ChatMsgDirection::receiverDirection, {});
    EXPECT_FALSE(card->isVisible());

    // Placing: beside the picture, never within 200 points of the bottom.
    card->resize(700, 500);
    card->placeCard(QRect(600, 100, 40, 40), true);
    EXPECT_EQ(card->personDetailBgV()->geometry(), QRect(640 - 330, 60, 300, 240));
    card->placeCard(QRect(5, 40, 40, 40), false);
    EXPECT_EQ(card->personDetailBgV()->geometry(), QRect(35, -60, 300, 360));
    card->placeCard(std::nullopt, false);
    EXPECT_EQ(card->personDetailBgV()->geometry().left(), 605);

    // The cloud drive's panel is made once and not shown twice.
    int made = 0;
    std::function<void(const QJsonObject &)> chosen;
    ChatVC::makeCloudDriveView = [&](ChatVC &owner, std::function<void(const QJsonObject &)> pick) {
        ++made;
        chosen = pick;
        return new QWidget(&owner);
    };
    chat.chooseFile(false);
    chat.chooseFile(false);
    EXPECT_EQ(made, 1);
    ASSERT_TRUE(chat.driveFileView());
    EXPECT_TRUE(chat.driveFileView()->isVisible());
    chosen(QJsonObject {{"id", 7}, {"name", "a.pdf"}});
    EXPECT_FALSE(chat.driveFileView()->isVisible());
    ASSERT_TRUE(waitUntil([&] { return chat.adapter()->items().size() == 1; }));
    EXPECT_EQ(login.fake->lastArgs("sendMessage").value("offlinePushDesc").toString(), "云盘消息");
    EXPECT_EQ(login.fake->lastArgs("sendMessage").value("groupID").toString(), "g1");
    ChatVC::makeCloudDriveView = nullptr;
}

TEST(ChatVCTest, ReopeningAChatKeepsTheTimeRowRule)
{
    ImFakeLogin login;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // Fourteen messages a minute apart, then one after a pause of an hour.
    for (int i = 0; i < 14; ++i)
        login.fake->deliver(i % 3 ? "s1" : "t1", i % 3 ? "t1" : "s1", {},
            text(QString("m%1").arg(i)), now - 5000 + i * 60);
    login.fake->deliver("s1", "t1", {}, text("后来"), now - 100);
    login.fake->deliver("s2", "t1", {}, text("别处"), now - 50);

    ChatVC chat;
    chat.resize(700, 500);
    chat.show();
    ChatViewAdapter &adapter = *chat.adapter();
    const auto timeRows = [&] {
        QList<bool> rows;
        for (const ChatlistModelPtr &row : adapter.items())
            rows << (row && row->haveTimeTips);
        return rows;
    };
    // One time row over the messages a minute apart, one after the pause.
    const auto rule = [](int rows) {
        QList<bool> flags(rows, false);
        flags.first() = true;
        flags.last() = true;
        return flags;
    };
    open(chat, V2TIM_C2C, "s1");
    ASSERT_TRUE(waitUntil([&] { return adapter.items().size() == 10; }));
    EXPECT_EQ(timeRows(), rule(10));
    open(chat, V2TIM_C2C, "s2");
    ASSERT_TRUE(waitUntil([&] { return adapter.items().size() == 1; }));
    open(chat, V2TIM_C2C, "s1");
    EXPECT_EQ(timeRows(), rule(10)); // what it showed, until the page comes
    ASSERT_TRUE(login.settled());
    ASSERT_EQ(adapter.items().size(), 10);
    EXPECT_EQ(timeRows(), rule(10));
    // The page before it, as the list's top asks for it.
    chat.loadMore();
    ASSERT_TRUE(waitUntil([&] { return adapter.items().size() == 15; }));
    EXPECT_EQ(timeRows(), rule(15));
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(adapter.rowHeight(i),
            int(std::ceil(std::abs(adapter.items()[i]->rowheight - 20))) - (rule(15)[i] ? 0 : 15));
}

// The list's top asks for the older page before the newest one has come (a
// chat opened again on a slow service or a slow machine, its kept rows
// showing): the older page follows once the newest is there, once.
TEST(ChatVCTest, AnOlderPageAskedBeforeTheNewestCameFollowsIt)
{
    ImFakeLogin login;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    for (int i = 0; i < 15; ++i)
        login.fake->deliver("s1", "t1", {}, text(QString("m%1").arg(i)), now - 5000 + i * 60);
    login.fake->deliver("s2", "t1", {}, text("别处"), now - 50);
    ChatVC chat;
    chat.resize(700, 500);
    chat.show();
    ChatViewAdapter &adapter = *chat.adapter();
    for (const bool reopened : {false, true}) {
        SCOPED_TRACE(reopened ? "opened again" : "first opening");
        if (reopened) {
            open(chat, V2TIM_C2C, "s2");
            ASSERT_TRUE(login.settled());
        }
        const qsizetype asked = login.fake->calls().count("getHistoryMessageList");
        open(chat, V2TIM_C2C, "s1");
        chat.loadMore(); // before the newest page's answer
        // The newest page and the one before it, shown.
        ASSERT_TRUE(waitUntil([&] {
            return login.fake->calls().count("getHistoryMessageList") == asked + 2
                && !chat.loadingMore() && adapter.items().size() == 15;
        })) << adapter.items().size();
        ASSERT_TRUE(login.settled());
        EXPECT_EQ(adapter.items().size(), 15);
        EXPECT_EQ(login.fake->calls().count("getHistoryMessageList"), asked + 2);
    }
}
