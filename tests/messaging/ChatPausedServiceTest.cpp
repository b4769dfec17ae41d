// Sends and histories while the IM service does not answer (held, as a
// paused service holds them): a send whose answer does not come in time is
// not confirmed, never failed, and shows in its chat as on its way; when the
// service answers again its fate comes by the message's id. Delivered, it
// reaches the student once and nothing comes back; not delivered, it comes
// back into its own chat's input only. A history that fails says so in the
// chat, keeps what the chat showed and comes once the service answers.
#include "ChatFailure.h"
#include "ImTestLogin.h"
#include "StandInIm.h"
#include "app/notices/DJTipHUD.h"
#include "classroom-service/im/ImServer.h"
#include "classroom-service/routes/ServiceData.h"
#include "messaging/ChatVC.h"
#include "messaging/RoomChatVC.h"
#include "messaging/chatlist/ChatLoadingHeaderView.h"
#include "messaging/im/IMSendMsgManager.h"
#include "platform/im/V2TIMManager.h"
#include "platform/im/V2TIMNetworkBackend.h"

#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QString kUnconfirmed = QStringLiteral("网络无应答，消息是否送达待确认");

// The row of the teacher's text, when the chat shows one.
ChatlistModelPtr rowOf(ChatVC &chat, const QString &text)
{
    for (const ChatlistModelPtr &row : chat.adapter()->items())
        if (const auto *t = row ? std::get_if<V2TIMTextElem>(&row->timElem) : nullptr;
            t && t->text == text)
            return row;
    return nullptr;
}

// The stand-in with the teacher signed in to its IM service, unanswered
// requests given up on quickly, the students' messages counted.
class PausedImTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ImServer &server = ImServer::of(stand.service());
        teacher = ServiceData::of(stand.service()).teacher().userId;
        QObject::connect(&server, &ImServer::pushed, &server,
            [this](const QString &user, const QJsonObject &frame) {
                if (frame.value("kind").toString() != "message")
                    return;
                const QJsonObject m = frame.value("message").toObject();
                if (m.value("sender").toString() == teacher)
                    received[user].append(m.value("text").toString());
            });
        ASSERT_TRUE(logInToStandInIm(stand.service(), teacher));
        static_cast<V2TIMNetworkBackend &>(im().backend()).setTimeoutMs(scaledMs(400));
        IMSendMsgManager::recheckMs = 50;
        ChatVC::historyRetryMs = 100;
        DJTipHUD::dismiss();
    }
    void TearDown() override
    {
        stand.http().release();
        imRequestsAnswered();
        IMSendMsgManager::recheckMs = 2000;
        ChatVC::historyRetryMs = 3000;
        DJTipHUD::setMillisecondsPerSecond(1000);
        DJTipHUD::dismiss();
        resetIm();
    }

    // The conversations are fetched before any pause.
    void open(ChatVC &chat, const QString &student)
    {
        if (!conversations.contains(student))
            conversations.insert(student, imConversation("c2c_" + student));
        chat.openConversation(V2TIM_C2C, student, conversations.value(student));
    }
    // 李思琪's chat on screen, 张小明's opened before it.
    void showSiqi(ChatVC &chat)
    {
        chat.resize(800, 600);
        chat.show();
        open(chat, xiaoming);
        open(chat, siqi);
    }
    // Asked by id while the service did not answer.
    bool fateAsked() { return !stand.http().requestsTo("/im/findMessages").isEmpty(); }

    // The IM service takes requests in and leaves them, as when paused.
    void pause() { stand.http().hold({}, "/im/*"); }
    void resume() { stand.http().release(); }

    StandInTest stand;
    QString teacher;
    QHash<QString, QStringList> received; // student -> texts from the teacher
    QHash<QString, V2TIMConversationPtr> conversations;
    const QString siqi = "2002"; // 李思琪
    const QString xiaoming = "2001"; // 张小明
};

} // namespace

// Sent to 李思琪 during a pause, then 张小明's chat opened: the send is told
// as not confirmed and nothing comes back into 张小明's input. When the
// service answers again the message turns out delivered: 李思琪 has it once,
// and it is in her chat, never back in any input.
TEST_F(PausedImTest, ADeliveredSendThatTimedOutReachesTheStudentOnceAndNeverComesBack)
{
    ChatVC chat;
    showSiqi(chat);
    ASSERT_TRUE(imRequestsAnswered());

    pause();
    chat.mainTextF()->insertPlainText("周五交作业");
    QTest::keyClick(chat.mainTextF(), Qt::Key_Return);
    open(chat, xiaoming);
    // Unanswered in time: its fate is asked for, and nothing comes back.
    ASSERT_TRUE(waitUntil([&] { return fateAsked(); }));
    EXPECT_TRUE(chat.mainTextF()->toPlainText().isEmpty());
    EXPECT_EQ(chat.giveBack()->keptCount("c2c_" + siqi), 0);

    resume();
    ASSERT_TRUE(waitUntil([&] { return received.value(siqi).size() == 1; }));
    ASSERT_TRUE(imRequestsAnswered());
    EXPECT_EQ(received.value(siqi), QStringList {"周五交作业"});
    EXPECT_FALSE(shownNotice().startsWith("发送文本消息失败")) << shownNotice().toStdString();
    EXPECT_TRUE(chat.mainTextF()->toPlainText().isEmpty());
    EXPECT_EQ(chat.giveBack()->keptCount("c2c_" + siqi), 0);

    // Back in her chat: the message shows once, as the teacher's own.
    open(chat, siqi);
    ASSERT_TRUE(imRequestsAnswered());
    EXPECT_EQ(texts(*chat.adapter()).count("周五交作业"), 1);
    EXPECT_TRUE(chat.mainTextF()->toPlainText().isEmpty());
}

// The same, but the send never reached the service (its connection dropped
// unanswered): it comes back into 李思琪's input only, kept while 张小明's
// chat shows, and goes to her once with the next Return.
TEST_F(PausedImTest, ASendThatNeverArrivedComesBackIntoItsOwnChatOnly)
{
    ChatVC chat;
    showSiqi(chat);
    ASSERT_TRUE(imRequestsAnswered());

    StandInReply dropped;
    dropped.dropConnection = true;
    stand.http().script("POST", "/im/sendMessage", dropped);
    // The pause's notices (not confirmed, 张小明's history failed) stay on
    // screen until news replaces them.
    DJTipHUD::setMillisecondsPerSecond(600000);
    pause();
    chat.mainTextF()->insertPlainText("明天停课");
    QTest::keyClick(chat.mainTextF(), Qt::Key_Return);
    open(chat, xiaoming);
    ASSERT_TRUE(waitUntil([&] { return fateAsked(); }));
    ASSERT_TRUE(waitUntil([] { return !shownNotice().isEmpty(); }));
    resume();
    ASSERT_TRUE(waitUntil([&] { return chat.giveBack()->keptCount("c2c_" + siqi) == 1; }));
    ASSERT_TRUE(imRequestsAnswered());
    // Its failure is told, under her chat's name (here its id: no list
    // names it): the teacher learns why the text is back, and where.
    EXPECT_TRUE(shownNotice().startsWith("【" + siqi + "】发送文本消息失败:"))
        << shownNotice().toStdString();
    DJTipHUD::setMillisecondsPerSecond(1000);
    DJTipHUD::dismiss();
    // Never into 张小明's input: Return there sends nothing of it.
    EXPECT_TRUE(chat.mainTextF()->toPlainText().isEmpty());
    chat.mainTextF()->insertPlainText("你好");
    QTest::keyClick(chat.mainTextF(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return received.value(xiaoming).size() == 1; }));
    EXPECT_EQ(received.value(xiaoming), QStringList {"你好"});

    open(chat, siqi);
    EXPECT_EQ(chat.mainTextF()->toPlainText(), "明天停课");
    EXPECT_EQ(chat.giveBack()->keptCount("c2c_" + siqi), 0);
    ASSERT_TRUE(imRequestsAnswered());
    QTest::keyClick(chat.mainTextF(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return received.value(siqi).size() == 1; }));
    ASSERT_TRUE(imRequestsAnswered());
    EXPECT_EQ(received.value(siqi), QStringList {"明天停课"});
    EXPECT_EQ(received.value(xiaoming), QStringList {"你好"});
}

// The classroom chat: a send of the class group unanswered in time is told
// as not confirmed and, delivered, reaches a member once; nothing comes back.
TEST_F(PausedImTest, TheClassroomChatsUnansweredSendIsLearnedByItsId)
{
    ImServer &server = ImServer::of(stand.service());
    const QString group = server.createGroup({}, "三年级一班", teacher, {teacher, siqi});
    RoomChatVC room;
    room.show();
    room.openGroupConversation(group);
    ASSERT_TRUE(waitUntil([&] { return room.conversation() != nullptr; }));
    ASSERT_TRUE(imRequestsAnswered());

    pause();
    room.chatTextV()->mainTextF()->insertPlainText("请打开课本");
    QTest::keyClick(room.chatTextV()->mainTextF(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([] { return shownNotice() == kUnconfirmed; }))
        << shownNotice().toStdString();
    resume();
    ASSERT_TRUE(waitUntil([&] { return texts(*room.adapter()).contains("请打开课本"); }));
    ASSERT_TRUE(imRequestsAnswered());
    EXPECT_EQ(received.value(siqi), QStringList {"请打开课本"});
    EXPECT_TRUE(room.chatTextV()->mainTextF()->toPlainText().isEmpty());
}

// Chats opened while the service does not answer: each shows its loading
// sign, then tells the failure in the chat itself (a notice on screen may
// keep the tip out) while it keeps what it showed of that conversation; once
// the service answers the history comes by itself, no click needed.
TEST_F(PausedImTest, AChatOpenedInAPauseTellsItsFailureKeepsItsRowsAndFillsAfterTheResume)
{
    ImServer &server = ImServer::of(stand.service());
    const QString zihan = "2003"; // 王子涵
    server.post(xiaoming, teacher, {}, text("张小明交了作业"));
    server.post(zihan, teacher, {}, text("王子涵问第三题"));
    conversations.insert(zihan, imConversation("c2c_" + zihan));
    ChatVC chat;
    chat.resize(800, 600);
    chat.show();
    open(chat, xiaoming);
    ASSERT_TRUE(imRequestsAnswered());
    const QStringList xiaomingRows = texts(*chat.adapter());
    ASSERT_TRUE(xiaomingRows.contains("张小明交了作业"));
    open(chat, siqi);
    ASSERT_TRUE(imRequestsAnswered());

    const struct
    {
        const char *name;
        QString student;
        QStringList shown; // while the service does not answer
        QString newest; // once it does
    } cases[] = {
        {"a chat shown before", xiaoming, xiaomingRows, "张小明交了作业"},
        {"a chat never shown", zihan, {}, "王子涵问第三题"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype asked = stand.http().requestsTo("/im/getHistoryMessageList").size();
        pause();
        open(chat, c.student);
        EXPECT_EQ(texts(*chat.adapter()), c.shown);
        EXPECT_TRUE(chat.tableView()->headerRefreshView()->isVisible());
        ASSERT_TRUE(waitUntil([&] { return !failureInChat(chat).isEmpty(); }));
        // A time-out is told as one.
        EXPECT_EQ(failureInChat(chat), "获取消息失败:请求超时，请稍后重试");
        EXPECT_EQ(texts(*chat.adapter()), c.shown);

        resume();
        ASSERT_TRUE(waitUntil([&] {
            return failureInChat(chat).isEmpty() && texts(*chat.adapter()).contains(c.newest);
        }));
        ASSERT_TRUE(imRequestsAnswered());
        EXPECT_GT(stand.http().requestsTo("/im/getHistoryMessageList").size(), asked + 1);
        EXPECT_EQ(texts(*chat.adapter()).count(c.newest), 1);
        EXPECT_FALSE(chat.tableView()->headerRefreshView()->isVisible());
        EXPECT_EQ(chat.receiver(), c.student);
    }
}

// The teacher's text sent while the chat's history fails is shown once when
// the page that holds it comes: no list shows a message twice.
TEST_F(PausedImTest, ATextSentWhileTheHistoryFailedShowsOnceWhenThePageComes)
{
    ImServer::of(stand.service()).post(siqi, teacher, {}, text("李思琪请假"));
    conversations.insert(siqi, imConversation("c2c_" + siqi));
    ChatVC chat;
    chat.resize(800, 600);
    chat.show();
    stand.http().hold("POST", "/im/getHistoryMessageList");
    open(chat, siqi);
    ASSERT_TRUE(waitUntil([] { return shownNotice().startsWith("获取消息失败:"); }));

    chat.mainTextF()->insertPlainText("明天带尺子");
    QTest::keyClick(chat.mainTextF(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] {
        const ChatlistModelPtr row = rowOf(chat, "明天带尺子");
        return received.value(siqi).size() == 1 && row && !row->isUpLoading;
    }));

    // The history is asked again (the chat shown again, or by itself) and
    // holds the text.
    resume();
    chat.hide();
    chat.show();
    ASSERT_TRUE(imRequestsAnswered());
    ASSERT_TRUE(waitUntil([&] { return texts(*chat.adapter()).contains("李思琪请假"); }));
    EXPECT_EQ(texts(*chat.adapter()).count("明天带尺子"), 1);
    EXPECT_EQ(texts(*chat.adapter()).last(), "明天带尺子");
    QStringList ids;
    for (const ChatlistModelPtr &row : chat.adapter()->items())
        if (row && row->curMsg)
            ids.append(row->curMsg->msgID);
    EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), ids.size())
        << ids.join(' ').toStdString();
}

// A text sent during a pause shows in its chat at once, on its way, for as
// long as the service does not answer; then once, as sent.
TEST_F(PausedImTest, ATextSentInAPauseShowsOnItsWayThenOnce)
{
    ChatVC chat;
    showSiqi(chat);
    ASSERT_TRUE(imRequestsAnswered());

    pause();
    chat.mainTextF()->insertPlainText("下午三点上课");
    QTest::keyClick(chat.mainTextF(), Qt::Key_Return);
    const ChatlistModelPtr sent = rowOf(chat, "下午三点上课");
    ASSERT_TRUE(sent);
    EXPECT_TRUE(sent->isUpLoading);
    EXPECT_TRUE(chat.mainTextF()->toPlainText().isEmpty());
    // Past the send's time-out: not confirmed, still on its way.
    ASSERT_TRUE(waitUntil([&] { return fateAsked(); }));
    EXPECT_EQ(rowOf(chat, "下午三点上课"), sent);
    EXPECT_TRUE(sent->isUpLoading);

    resume();
    ASSERT_TRUE(waitUntil([&] { return !sent->isUpLoading; }));
    ASSERT_TRUE(imRequestsAnswered());
    EXPECT_EQ(texts(*chat.adapter()).count("下午三点上课"), 1);
    EXPECT_EQ(received.value(siqi), QStringList {"下午三点上课"});
    EXPECT_TRUE(chat.mainTextF()->toPlainText().isEmpty());
    EXPECT_EQ(chat.giveBack()->keptCount("c2c_" + siqi), 0);
}

// A text sent while the IM service is down (its connection refused) comes
// back into the input and the teacher hears why, also when another notice
// (the request layer's network notice, a page's failure) is on screen.
TEST_F(PausedImTest, ASendRefusedWhileAnotherNoticeShowsIsToldAndComesBack)
{
    ChatVC chat;
    showSiqi(chat);
    ASSERT_TRUE(imRequestsAnswered());
    DJTipHUD::setMillisecondsPerSecond(600000);
    DJTipHUD::showStatus("-1004 未能连接到服务器。", &chat, 2);
    stand.http().script("POST", "/im/sendMessage",
        StandInReply::json(
            QJsonObject {{"ErrorCode", 6200}, {"ErrorInfo", "网络不可用，请检查网络连接"}}));
    chat.mainTextF()->insertPlainText("下午见");
    QTest::keyClick(chat.mainTextF(), Qt::Key_Return);
    EXPECT_TRUE(waitUntil([] { return shownNotice().startsWith("发送文本消息失败:"); }))
        << shownNotice().toStdString();
    EXPECT_TRUE(waitUntil([&] { return chat.mainTextF()->toPlainText() == "下午见"; }));
    ASSERT_TRUE(imRequestsAnswered());
    EXPECT_FALSE(texts(*chat.adapter()).contains("下午见"));
}
