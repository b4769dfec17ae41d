// The messages tab while the service is slow, paused or signed in again: a
// chat asked for from the contacts shows that person at once and only that
// person, rows keep their names, read marks cover only what was shown and a
// mention's mark goes once it is read.
#include "GroupPanelQuestion.h"
#include "ImTestLogin.h"
#include "RequestsAnswered.h"
#include "StandInIm.h"
#include "api/HttpHandler.h"
#include "app/controls/DragableButton.h"
#include "app/notices/DJLayerView.h"
#include "app/notices/DJTipHUD.h"
#include "app/notices/ReadRetry.h"
#include "classroom-service/im/ImServer.h"
#include "classroom-service/im/ImStudent.h"
#include "classroom-service/routes/ServiceData.h"
#include "classroom-service/routes/StandInAccounts.h"
#include "contacts/GroupCreation.h"
#include "core/GroupMemberManager.h"
#include "core/NotificationCenter.h"
#include "core/NotificationNames.h"
#include "core/Preferences.h"
#include "messaging/ChatVC.h"
#include "messaging/conversations/MessageAdapter.h"
#include "messaging/conversations/MessageVC.h"
#include "messaging/im/IMSendMsgManager.h"
#include "platform/im/V2TIMManager.h"
#include "platform/im/V2TIMNetworkBackend.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QNetworkReply>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyleHints>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The progress box's text, empty when none shows.
QString overlayText()
{
    DJLayerView *overlay = DJLayerView::instance();
    return overlay->isShowing() ? overlay->label()->text() : QString();
}

// The messages tab of the seeded teacher against the stand-in, which can
// hold what it is sent as a paused service does.
class MessageVCPausedServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        teacher = ServiceData::of(stand.service()).teacher().userId;
        Preferences::shared().setValue(teacher, PrefKeys::userId);
        GroupMemberManager::shared().groupMentionedMsg.clear();
        ASSERT_TRUE(logInToStandInIm(stand.service(), teacher));
        vc = std::make_unique<MessageVC>();
        vc->resize(1022, 670);
        vc->show();
        ASSERT_TRUE(waitUntil([&] { return vc->adapter->items().size() >= 5; }));
        ASSERT_TRUE(imRequestsAnswered());
    }
    void TearDown() override
    {
        stand.http().release();
        imRequestsAnswered();
        vc.reset();
        HttpRequest::setTimeoutsForTesting(0, 0);
        MessageVC::reopenRetryMs = 2000;
        IMSendMsgManager::recheckMs = 2000;
        ChatVC::historyRetryMs = 3000;
        GroupInforView::learnRetryMs = 2000;
        DJTipHUD::dismiss();
        resetIm();
        GroupMemberManager::shared().groupMentionedMsg.clear();
    }

    // The row of 教研组, a colleague's group the teacher is in (empty when it
    // is not listed). What became of its rename or leave whose answer was
    // lost is asked again soon.
    QString workGroupRow()
    {
        GroupInforView::learnRetryMs = 50;
        const MessageListModelPtr work = rowNamed("教研组");
        return work && work->userId ? *work->userId : QString();
    }

    // Everything the client sends waits unanswered, IM and API alike.
    void pause() { stand.http().hold({}, "/*"); }
    void resume() { stand.http().release(); }
    // What a paused service leaves unanswered is given up on quickly.
    void shortWaits()
    {
        static_cast<V2TIMNetworkBackend &>(im().backend()).setTimeoutMs(scaledMs(300));
        HttpRequest::setTimeoutsForTesting(scaledMs(300), 0);
        MessageVC::reopenRetryMs = 50;
        IMSendMsgManager::recheckMs = 50;
        ChatVC::historyRetryMs = 100;
    }
    // Every request of the IM layer answered or held, and what the answers
    // started has been sent.
    bool answeredOrHeld()
    {
        return waitUntil([&] {
            return waitForQueuedWork()
                && im().backend().findChildren<QNetworkReply *>().size()
                == stand.http().heldCount();
        });
    }
    void relogin()
    {
        const MessageListModel *before = vc->allMsgArr.value(0).get();
        im().login(
            teacher, StandInAccounts::of(stand.service()).issueImSig(teacher), nullptr, nullptr);
        ASSERT_TRUE(waitUntil([&] { return vc->allMsgArr.value(0).get() != before; }));
        ASSERT_TRUE(imRequestsAnswered());
    }

    // The group panel of the chat in row `id`, its group and members read.
    GroupInforView *openGroupPanel(const QString &id)
    {
        GroupInforView *panel = vc->groupInfo();
        vc->adapter->shouldSelectRow(indexOf(id));
        vc->showChatPerson();
        EXPECT_TRUE(waitUntil([&] { return panel->groupInfo && !panel->members.isEmpty(); }));
        EXPECT_TRUE(imRequestsAnswered());
        return panel;
    }

    StudentModelPtr person(const QString &id)
    {
        const auto s = ServiceData::of(stand.service()).student(id);
        return std::make_shared<StudentModel>(
            StudentModel {id, s ? s->value("name").toString() : QString(), std::nullopt, false});
    }
    MessageListModelPtr row(const QString &id) const
    {
        for (const auto &r : vc->adapter->items())
            if (r && r->userId == id)
                return r;
        return nullptr;
    }
    int indexOf(const QString &id) const
    {
        const auto &items = vc->adapter->items();
        for (int i = 0; i < items.size(); ++i)
            if (items[i] && items[i]->userId == id)
                return i;
        return -1;
    }
    QString title() const { return vc->chatRoomNameL()->text(); }
    ChatVC &chat() const { return *vc->chatVC(); }
    // The teacher writes into the chat on show and presses Return.
    void type(const QString &text)
    {
        chat().mainTextF()->setFocus();
        chat().mainTextF()->insertPlainText(text);
        QTest::keyClick(chat().mainTextF(), Qt::Key_Return);
    }
    static QStringList textsOf(const ImStudent &student)
    {
        QStringList out;
        for (const QJsonObject &m : student.receivedMessages())
            out << m.value("text").toString();
        return out;
    }
    QString classGroup()
    {
        const auto g = ServiceData::of(stand.service()).imGroupOfClass("3001");
        return g ? "group_" + g->value("groupId").toString() : QString();
    }
    bool marked(const QString &id) const { return row(id) && row(id)->hasBeenMentioned; }
    // The row of the conversation listed under `name`.
    MessageListModelPtr rowNamed(const QString &name) const
    {
        for (const auto &r : vc->adapter->items())
            if (r && r->userName == name)
                return r;
        return nullptr;
    }
    static QString noticeText()
    {
        DJTipHUD *hud = DJTipHUD::instance();
        return hud->displaying() ? hud->label()->text() : QString();
    }

    StandInTest stand;
    QString teacher;
    std::unique_ptr<MessageVC> vc;
    const QString zhang = "2001"; // 张小明, an earlier chat
    const QString li = "2002"; // 李思琪, two unread messages
    const QString wang = "2003"; // 王子涵
    const QString liu = "2004"; // 刘雨桐
    const QString yang = "2006"; // 杨欣怡
};

} // namespace

// With 王子涵's chat open, "发送消息" for 刘雨桐 while the service is paused:
// her chat shows at once (her name, an empty list) and what the teacher
// types there goes to her. When the service answers, the page stays hers.
TEST_F(MessageVCPausedServiceTest, AChatAskedForDuringAPauseShowsThatPersonAtOnce)
{
    ImStudent wangPeer(stand.service(), wang, "王子涵");
    ImStudent liuPeer(stand.service(), liu, "刘雨桐");
    vc->openC2CChat(QVariant::fromValue(person(wang)));
    ASSERT_TRUE(waitUntil([&] { return chat().receiver() == wang; }));
    ASSERT_TRUE(imRequestsAnswered());

    pause();
    vc->openC2CChat(QVariant::fromValue(person(liu)));
    EXPECT_EQ(chat().receiver(), liu);
    EXPECT_EQ(chat().conversationType(), V2TIM_C2C);
    EXPECT_EQ(title(), "刘雨桐");
    EXPECT_TRUE(chat().isVisible());
    EXPECT_TRUE(chat().adapter()->items().isEmpty());
    EXPECT_EQ(vc->curC2CId, "c2c_" + liu);
    EXPECT_EQ(indexOf("c2c_" + liu), 0);
    ASSERT_TRUE(vc->adapter->seletItem);
    EXPECT_EQ(vc->adapter->seletItem->userId, "c2c_" + liu);

    type("明天记得带尺子");
    ASSERT_TRUE(waitUntil([&] { return !stand.http().requestsTo("/im/sendMessage").isEmpty(); }));
    EXPECT_EQ(stand.http().requestsTo("/im/sendMessage").last().json().value("receiver"), liu);

    resume();
    ASSERT_TRUE(waitUntil([&] { return chat().conversation() != nullptr; }));
    ASSERT_TRUE(imRequestsAnswered());
    EXPECT_EQ(chat().receiver(), liu);
    EXPECT_EQ(title(), "刘雨桐");
    EXPECT_EQ(chat().conversation()->conversationID, "c2c_" + liu);
    EXPECT_EQ(textsOf(liuPeer), QStringList {"明天记得带尺子"});
    EXPECT_TRUE(textsOf(wangPeer).isEmpty());
    EXPECT_TRUE(texts(*chat().adapter()).contains("明天记得带尺子"));
}

// The teacher moved on while the service was paused: its late answer for
// the chat asked for first takes the page nowhere.
TEST_F(MessageVCPausedServiceTest, ALateAnswerNeverTakesThePageBackToAnEarlierRequest)
{
    const QString zhangRow = "c2c_" + zhang;
    ASSERT_GE(indexOf(zhangRow), 0);
    const QString zhangName = row(zhangRow)->userName.value_or(QString());
    pause();
    vc->openC2CChat(QVariant::fromValue(person(liu)));
    ASSERT_EQ(chat().receiver(), liu);
    ASSERT_TRUE(waitUntil([&] { return stand.http().heldCount() >= 2; }));
    vc->adapter->shouldSelectRow(indexOf(zhangRow));
    ASSERT_EQ(chat().receiver(), zhang);

    resume();
    ASSERT_TRUE(imRequestsAnswered());
    ASSERT_TRUE(waitForQueuedWork());
    EXPECT_EQ(chat().receiver(), zhang);
    EXPECT_EQ(title(), zhangName);
    EXPECT_EQ(vc->curC2CId, zhangRow);
    ASSERT_TRUE(vc->adapter->seletItem);
    EXPECT_EQ(vc->adapter->seletItem->userId, zhangRow);
    EXPECT_TRUE(texts(*chat().adapter()).contains("好的老师"));
}

// A pause longer than the client waits: her chat stays on show while the
// service does not answer, and is whole once it answers again, without a
// click: her messages, her conversation, her account brought into the IM.
TEST_F(MessageVCPausedServiceTest, APauseLongerThanTheWaitEndsWithTheChatWhole)
{
    shortWaits();
    pause();
    vc->openC2CChat(QVariant::fromValue(person(li)));
    ASSERT_EQ(chat().receiver(), li);
    // Unanswered in time, and asked for again.
    ASSERT_TRUE(
        waitUntil([&] { return stand.http().requestsTo("/im/getConversation").size() >= 3; }));
    EXPECT_EQ(chat().receiver(), li);
    EXPECT_TRUE(chat().isVisible());
    EXPECT_EQ(title(), "李思琪");

    resume();
    ASSERT_TRUE(waitUntil([&] {
        return chat().conversation() && texts(*chat().adapter()).contains("明天家里有事");
    }));
    EXPECT_EQ(chat().receiver(), li);
    EXPECT_EQ(title(), "李思琪");
    EXPECT_EQ(vc->curC2CId, "c2c_" + li);
    EXPECT_TRUE(
        waitUntil([&] { return !stand.http().requestsTo("/live/im/importAccount").isEmpty(); }));
}

// A person's row keeps her name when the list is built again (a new IM
// login, as after the service restarted): while her chat shows, and when
// her first message brings her row back.
TEST_F(MessageVCPausedServiceTest, APersonsRowKeepsItsNameWhenTheListIsBuiltAgain)
{
    // Her IM profile names her otherwise: the name is the list's own.
    ImStudent yangPeer(stand.service(), yang, "学生");
    const QString yangRow = "c2c_" + yang;
    vc->openC2CChat(QVariant::fromValue(person(yang)));
    ASSERT_TRUE(waitUntil([&] { return chat().receiver() == yang; }));
    ASSERT_TRUE(imRequestsAnswered());

    relogin();
    ASSERT_TRUE(row(yangRow));
    EXPECT_EQ(row(yangRow)->userName, "杨欣怡");
    EXPECT_EQ(vc->adapter->seletItem, row(yangRow));
    EXPECT_EQ(title(), "杨欣怡");

    // In another chat when the list is built again; her message brings her
    // row back under her name.
    vc->adapter->shouldSelectRow(indexOf("c2c_" + zhang));
    ASSERT_TRUE(imRequestsAnswered());
    relogin();
    yangPeer.sendText(teacher, "老师，我是杨欣怡");
    ASSERT_TRUE(waitUntil([&] { return row(yangRow) && row(yangRow)->userLatestWord; }));
    EXPECT_EQ(row(yangRow)->userName, "杨欣怡");
    vc->adapter->shouldSelectRow(indexOf(yangRow));
    EXPECT_EQ(title(), "杨欣怡");
}

// Chats opened from a card with no message yet, then the list built again
// (the service back, the IM login made anew): the one on show keeps its row,
// and so does one whose text could not be sent and waits in its input, also
// after the teacher went on to another chat; her row takes her back to it.
// One with nothing waiting goes, as the service lists nothing of it.
TEST_F(MessageVCPausedServiceTest, AnEmptyChatKeepsItsRowWhileItShowsOrTextWaitsInIt)
{
    const QString wangRow = "c2c_" + wang;
    const QString liuRow = "c2c_" + liu;
    const QString yangRow = "c2c_" + yang;
    const QString waiting = QStringLiteral("明天带上练习册");
    for (const QString &id : {wang, liu}) {
        vc->openC2CChat(QVariant::fromValue(person(id)));
        ASSERT_TRUE(waitUntil([&] { return chat().receiver() == id; }));
        ASSERT_TRUE(imRequestsAnswered());
    }
    stand.http().script("POST", "/im/sendMessage",
        StandInReply::json(
            QJsonObject {{"ErrorCode", 6200}, {"ErrorInfo", "网络不可用，请检查网络连接"}}));
    type(waiting);
    ASSERT_TRUE(waitUntil([&] { return chat().mainTextF()->toPlainText() == waiting; }));
    ASSERT_TRUE(imRequestsAnswered());
    vc->openC2CChat(QVariant::fromValue(person(yang)));
    ASSERT_TRUE(waitUntil([&] { return chat().receiver() == yang; }));
    ASSERT_TRUE(imRequestsAnswered());
    ASSERT_TRUE(chat().mainTextF()->toPlainText().isEmpty());

    relogin();
    EXPECT_TRUE(row(yangRow));
    EXPECT_TRUE(row(liuRow));
    EXPECT_FALSE(row(wangRow));
    EXPECT_EQ(title(), "杨欣怡");

    ASSERT_GE(indexOf(liuRow), 0);
    vc->adapter->shouldSelectRow(indexOf(liuRow));
    EXPECT_EQ(chat().receiver(), liu);
    EXPECT_EQ(title(), "刘雨桐");
    EXPECT_EQ(chat().mainTextF()->toPlainText(), waiting);
}

// A chat that showed no message sends no read mark: a message that comes
// meanwhile, which the teacher never saw, stays unread.
TEST_F(MessageVCPausedServiceTest, AnEmptyChatLeavesAMessageItNeverShowedUnread)
{
    ImStudent liuPeer(stand.service(), liu, "刘雨桐");
    stand.http().hold("POST", "/im/markAsRead");
    vc->openC2CChat(QVariant::fromValue(person(liu)));
    ASSERT_TRUE(waitUntil([&] { return chat().receiver() == liu; }));
    ASSERT_TRUE(answeredOrHeld());
    ASSERT_TRUE(chat().adapter()->items().isEmpty());

    vc->adapter->shouldSelectRow(indexOf("c2c_" + zhang));
    liuPeer.sendText(teacher, "老师，在吗");
    ASSERT_TRUE(waitUntil([&] {
        return row("c2c_" + liu) && row("c2c_" + liu)->userLatestWord == QString("老师，在吗");
    }));
    stand.http().release();
    ASSERT_TRUE(imRequestsAnswered());
    EXPECT_EQ(imConversation("c2c_" + liu)->unreadCount, 1);
    ASSERT_TRUE(waitUntil([&] { return row("c2c_" + liu)->unreadNum == 1; }));
}

// "【有人@我】" stands for an unread message that mentions the teacher: it
// stays while the group is only chosen, and goes once the message is read,
// also when a newer message came meanwhile and is still unread.
TEST_F(MessageVCPausedServiceTest, TheMentionMarkGoesOnceTheMentionIsRead)
{
    const QString group = classGroup();
    ASSERT_TRUE(waitUntil([&] { return marked(group); }));
    stand.http().hold("POST", "/im/markAsRead");
    vc->adapter->shouldSelectRow(indexOf(group));
    ASSERT_TRUE(waitUntil([&] { return stand.http().heldCount() == 1; }));
    ASSERT_TRUE(waitForQueuedWork());
    EXPECT_TRUE(marked(group));
    stand.http().release();
    ASSERT_TRUE(waitUntil([&] { return !marked(group); }));

    // Mentioned again, seen at the next login; read while a newer message
    // comes that the teacher does not see.
    ImStudent member(stand.service(), li, "李思琪");
    const QJsonObject mention {{"type", "member_mentioned"},
        {"data",
            QJsonObject {{"memberIds", QJsonArray {teacher}}, {"memberDetail", "@老师 再看一下"}}}};
    member.send({}, group.mid(6),
        {{"elemType", 2},
            {"data", QString::fromUtf8(QJsonDocument(mention).toJson(QJsonDocument::Compact))}});
    vc->adapter->shouldSelectRow(indexOf("c2c_" + zhang));
    ASSERT_TRUE(imRequestsAnswered());
    relogin();
    ASSERT_TRUE(waitUntil([&] { return marked(group); }));
    stand.http().hold("POST", "/im/markAsRead");
    vc->adapter->shouldSelectRow(indexOf(group));
    ASSERT_TRUE(waitUntil([&] { return stand.http().heldCount() == 1; }));
    vc->adapter->shouldSelectRow(indexOf("c2c_" + zhang));
    member.sendTextToGroup(group.mid(6), "还有第四题");
    ASSERT_TRUE(waitUntil([&] { return row(group)->userLatestWord == QString("还有第四题"); }));
    EXPECT_TRUE(marked(group));
    stand.http().release();
    ASSERT_TRUE(waitUntil([&] { return !marked(group); }));
    ASSERT_TRUE(imRequestsAnswered());
    EXPECT_GE(row(group)->unreadNum, 1);
}

// 删除会话 while the service is paused: the teacher hears that its fate is
// not known yet and the row stays; the service did carry it out, so the row
// goes once the client learns it, without a new sign-in.
TEST_F(MessageVCPausedServiceTest, ADeletionWhoseAnswerWasLostIsToldAndTheRowGoesOnceLearnt)
{
    const MessageListModelPtr work = rowNamed("教研组");
    ASSERT_TRUE(work && work->userId);
    const QString id = *work->userId;
    shortWaits();
    DJTipHUD::dismiss();
    pause();
    vc->adapter->rightChooseItem = work;
    vc->adapter->deleteConversation();
    EXPECT_EQ(overlayText(), "正在删除会话...");
    EXPECT_TRUE(waitUntil([&] { return noticeText() == "网络无应答，会话是否已删除待确认"; }))
        << noticeText().toStdString();
    // Told after a long wait: there long enough to be read.
    EXPECT_GE(DJTipHUD::instance()->currentDuration(), 4);
    EXPECT_EQ(overlayText(), QString());
    EXPECT_TRUE(row(id));

    resume();
    EXPECT_TRUE(waitUntil([&] { return !row(id); }));
    ASSERT_TRUE(imRequestsAnswered());
    // The service's list agrees.
    bool listed = true;
    im().getConversationList(
        0, 100,
        [&](const QList<V2TIMConversationPtr> &list, quint64, bool) {
            listed = std::any_of(list.cbegin(), list.cend(),
                [&](const V2TIMConversationPtr &c) { return c->conversationID == id; });
        },
        nullptr);
    ASSERT_TRUE(imRequestsAnswered());
    EXPECT_FALSE(listed);
}

// A deletion the service refuses, or cannot be reached for, is told with
// its reason and leaves the row.
TEST_F(MessageVCPausedServiceTest, ARefusedDeletionIsToldAndKeepsTheRow)
{
    const MessageListModelPtr work = rowNamed("教研组");
    ASSERT_TRUE(work && work->userId);
    DJTipHUD::dismiss();
    stand.http().script("POST", "/im/deleteConversation",
        StandInReply::json(QJsonObject {{"ErrorCode", 10007}, {"ErrorInfo", "no permission"}}));
    vc->adapter->rightChooseItem = work;
    vc->adapter->deleteConversation();
    EXPECT_TRUE(waitUntil([&] { return noticeText().startsWith("删除会话失败:"); }))
        << noticeText().toStdString();
    EXPECT_GE(DJTipHUD::instance()->currentDuration(), 4);
    EXPECT_EQ(overlayText(), QString());
    ASSERT_TRUE(imRequestsAnswered());
    EXPECT_TRUE(row(*work->userId));
}

// A chat opened while the service is paused keeps its unread badge: nothing
// was read. The badge goes once the chat shows her messages.
TEST_F(MessageVCPausedServiceTest, AChatOpenedInAPauseKeepsItsBadgeUntilItsMessagesShow)
{
    const QString liRow = "c2c_" + li;
    ASSERT_TRUE(row(liRow));
    ASSERT_EQ(row(liRow)->unreadNum, 2);
    shortWaits();
    pause();
    vc->adapter->shouldSelectRow(indexOf(liRow));
    ASSERT_EQ(chat().receiver(), li);
    ASSERT_TRUE(waitUntil(
        [&] { return stand.http().requestsTo("/im/getHistoryMessageList").size() >= 2; }));
    EXPECT_EQ(row(liRow)->unreadNum, 2);

    resume();
    EXPECT_TRUE(waitUntil([&] { return texts(*chat().adapter()).contains("明天家里有事"); }));
    EXPECT_TRUE(waitUntil([&] { return row(liRow)->unreadNum == 0; }));
    ASSERT_TRUE(imRequestsAnswered());
    EXPECT_EQ(imConversation(liRow)->unreadCount, 0);
}

// A new group chat the service refuses, then one asked for in a pause: the
// teacher sees it on its way and hears a failure; made after the resume, its
// row shows.
TEST_F(MessageVCPausedServiceTest, ANewGroupShowsItIsOnItsWayAndItsFailureIsTold)
{
    // The accounts refused: told with the service's words.
    stand.http().script("POST", "/live/im/importMultiAccount",
        StandInReply::json(QJsonObject {{"success", false}, {"msg", "账号导入失败"}}));
    DJTipHUD::dismiss();
    vc->createGroupChat({person(liu)}, "断线群", false);
    EXPECT_EQ(overlayText(), "正在创建群聊...");
    EXPECT_TRUE(waitUntil([&] { return noticeText() == "创建群失败，请重试:账号导入失败"; }))
        << noticeText().toStdString();
    EXPECT_GE(DJTipHUD::instance()->currentDuration(), 4);
    EXPECT_EQ(overlayText(), QString());
    ASSERT_TRUE(imRequestsAnswered());
    EXPECT_FALSE(rowNamed("断线群"));
    // The name the teacher typed is not lost with the group.
    vc->addGroupVC()->prepare(false, {});
    EXPECT_EQ(vc->addGroupVC()->nameTextField()->text(), QStringLiteral("断线群"));

    DJTipHUD::dismiss();
    pause();
    vc->createGroupChat({person(liu)}, "断线群", false);
    EXPECT_EQ(overlayText(), "正在创建群聊...");
    ASSERT_TRUE(waitUntil([&] { return stand.http().heldCount() >= 1; }));
    EXPECT_EQ(overlayText(), "正在创建群聊...");
    resume();
    EXPECT_TRUE(waitUntil([&] { return rowNamed("断线群") != nullptr; }));
    // Then its members are added, under a box of their own.
    EXPECT_TRUE(waitUntil([&] { return overlayText().isEmpty(); })) << overlayText().toStdString();
    ASSERT_TRUE(imRequestsAnswered());
}

namespace {

// The temporary-classroom invitations the peer was sent, in the group given
// or (none) one to one.
int invitationsTo(const ImStudent &peer, const QString &groupId = {})
{
    int n = 0;
    for (const QJsonObject &m : peer.receivedMessages())
        if (m.value("groupID").toString() == groupId
            && m.value("data").toString().contains("temp_class"))
            ++n;
    return n;
}

bool noticeShows(const QString &text)
{
    return DJTipHUD::instance()->displaying() && DJTipHUD::instance()->label()->text() == text;
}

} // namespace

// 临时课堂 pressed in the class group while the service is paused, then
// another chat chosen at once: once the service answers, the invitation is
// in the group it was asked for, never in the chat on show. A pause longer
// than the client waits ends with the failure told.
TEST_F(MessageVCPausedServiceTest, AnInvitationAskedForDuringAPauseGoesToItsChatOrIsToldLost)
{
    Preferences::shared().setValue(QStringLiteral("token-1"), PrefKeys::userToken);
    ImStudent liPeer(stand.service(), li, "李思琪");
    ImStudent colleague(stand.service(), "1002", "同事");
    const QString group = classGroup().mid(6);
    const QString colleagueRow = "c2c_1002";
    // Each round's press is a press of its own, however soon it follows.
    QStyleHints *hints = QGuiApplication::styleHints();
    const int interval = hints->mouseDoubleClickInterval();
    const auto restore = qScopeGuard([&] { hints->setMouseDoubleClickInterval(interval); });
    hints->setMouseDoubleClickInterval(0);
    for (const bool longPause : {false, true}) {
        SCOPED_TRACE(longPause ? "long pause" : "pause");
        vc->adapter->shouldSelectRow(indexOf(classGroup()));
        ASSERT_EQ(chat().receiver(), group);
        ASSERT_TRUE(imRequestsAnswered());
        const int before = invitationsTo(liPeer, group);
        if (longPause)
            shortWaits();
        pause();
        QTest::mouseClick(chat().chatTextV()->tempClassBtn(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] {
            return !stand.http().requestsTo("/live/tempclassroom/refresh").isEmpty()
                && stand.http().heldCount() >= 1;
        }));
        vc->adapter->shouldSelectRow(indexOf(colleagueRow));
        ASSERT_EQ(chat().receiver(), "1002");
        if (longPause) {
            // No answer is told as such, never as a bad code, under the name
            // of the chat it was for.
            const QString told = QStringLiteral("【%1】发送临时课室失败:网络无应答，请重试")
                                     .arg(row(classGroup())->userName.value_or(QString()));
            ASSERT_TRUE(waitUntil([&] { return noticeShows(told); }))
                << DJTipHUD::instance()->label()->text().toStdString();
            resume();
        } else {
            resume();
            ASSERT_TRUE(waitUntil([&] { return invitationsTo(liPeer, group) == before + 1; }));
        }
        ASSERT_TRUE(imRequestsAnswered());
        ASSERT_TRUE(waitForQueuedWork());
        EXPECT_EQ(invitationsTo(liPeer, group), before + (longPause ? 0 : 1));
        EXPECT_EQ(invitationsTo(colleague), 0);
        EXPECT_EQ(chat().receiver(), "1002");
        for (const ChatlistModelPtr &row : chat().adapter()->items())
            EXPECT_FALSE(std::holds_alternative<V2TIMCustomElem>(row->timElem));
        stand.http().clearRequests();
    }
}

// A double click on 临时课堂 while the first press is on its way makes one
// temporary classroom and sends one invitation; a press after it makes the
// next.
TEST_F(MessageVCPausedServiceTest, TwoPressesOfTheTemporaryClassButtonMakeOneClassroom)
{
    Preferences::shared().setValue(QStringLiteral("token-1"), PrefKeys::userToken);
    ImStudent zhangPeer(stand.service(), zhang, "张小明");
    vc->adapter->shouldSelectRow(indexOf("c2c_" + zhang));
    ASSERT_EQ(chat().receiver(), zhang);
    ASSERT_TRUE(imRequestsAnswered());
    QPushButton *temp = chat().chatTextV()->tempClassBtn();
    pause();
    QTest::mouseClick(temp, Qt::LeftButton);
    QTest::mouseClick(temp, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return stand.http().heldCount() >= 1; }));
    ASSERT_TRUE(waitForQueuedWork());
    resume();
    ASSERT_TRUE(waitUntil([&] { return invitationsTo(zhangPeer) == 1; }));
    ASSERT_TRUE(imRequestsAnswered());
    ASSERT_TRUE(waitForQueuedWork());
    EXPECT_EQ(stand.http().requestsTo("/live/tempclassroom/refresh").size(), 1);
    EXPECT_EQ(invitationsTo(zhangPeer), 1);

    // A second click within a double-click's time is the same press, even
    // once the first one's classroom was made.
    QStyleHints *hints = QGuiApplication::styleHints();
    const int interval = hints->mouseDoubleClickInterval();
    const auto restore = qScopeGuard([&] { hints->setMouseDoubleClickInterval(interval); });
    hints->setMouseDoubleClickInterval(0);
    QTest::mouseClick(temp, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return invitationsTo(zhangPeer) == 2; }));
    ASSERT_TRUE(imRequestsAnswered());
    EXPECT_EQ(stand.http().requestsTo("/live/tempclassroom/refresh").size(), 2);
    hints->setMouseDoubleClickInterval(60000);
    QTest::mouseClick(temp, Qt::LeftButton);
    ASSERT_TRUE(requestsAnswered());
    ASSERT_TRUE(imRequestsAnswered());
    EXPECT_EQ(stand.http().requestsTo("/live/tempclassroom/refresh").size(), 2);
    EXPECT_EQ(invitationsTo(zhangPeer), 2);
}

// A card left open over another chat acts for the person it shows: 张小明's
// card from the group, 李思琪's chat chosen meanwhile; the tab's own card
// of 张小明, another chat opened from the contacts meanwhile.
TEST_F(MessageVCPausedServiceTest, ACardLeftOpenActsForThePersonItShows)
{
    Preferences::shared().setValue(QStringLiteral("token-1"), PrefKeys::userToken);
    ImStudent zhangPeer(stand.service(), zhang, "张小明");
    ImStudent liPeer(stand.service(), li, "李思琪");
    QObject observer;
    // What the main window does with the card's request.
    NotificationCenter::defaultCenter().addObserver(&observer, NotificationNames::receiveSendChat,
        [this](const Notification &n) { vc->openC2CChat(n.object); });
    const auto zhangCard = [&](bool tabCard) -> ChatPersonInfoView * {
        if (tabCard) {
            vc->openC2CChat(QVariant::fromValue(person(zhang)));
            EXPECT_TRUE(waitUntil([&] { return chat().conversation() != nullptr; }));
            vc->showChatPerson();
            return vc->c2cPersonInfo();
        }
        vc->adapter->shouldSelectRow(indexOf(classGroup()));
        auto avatar = std::make_shared<ChatlistModel>();
        avatar->userId = zhang;
        avatar->userName = "张小明";
        chat().openPersonCard(avatar, ChatMsgDirection::receiverDirection, {});
        return chat().c2cPersonInfo();
    };
    struct Case
    {
        bool tabCard;
        bool tempClass;
    };
    int invitations = 0;
    for (const Case c : {Case {false, true}, Case {false, false}, Case {true, true}}) {
        SCOPED_TRACE(std::string(c.tabCard ? "tab card" : "chat card")
            + (c.tempClass ? ", 临时课堂" : ", 发送消息"));
        ChatPersonInfoView *card = zhangCard(c.tabCard);
        ASSERT_TRUE(card->isVisible());
        ASSERT_EQ(card->shownId(), zhang);
        vc->openC2CChat(QVariant::fromValue(person(li)));
        ASSERT_TRUE(waitUntil([&] { return chat().conversation() != nullptr; }));
        ASSERT_EQ(chat().receiver(), li);
        ASSERT_TRUE(card->isVisible());
        ASSERT_TRUE(imRequestsAnswered());

        QTest::mouseClick(c.tempClass ? card->tempClassBtn() : card->sendMsgBtn(), Qt::LeftButton);
        EXPECT_FALSE(card->isVisible());
        ASSERT_TRUE(waitUntil([&] { return chat().receiver() == zhang; }));
        if (c.tempClass)
            ++invitations;
        ASSERT_TRUE(waitUntil([&] { return invitationsTo(zhangPeer) == invitations; }));
        ASSERT_TRUE(imRequestsAnswered());
        ASSERT_TRUE(waitForQueuedWork());
        EXPECT_EQ(invitationsTo(zhangPeer), invitations);
        EXPECT_EQ(invitationsTo(liPeer), 0);
        EXPECT_EQ(title(), "张小明");
    }
    NotificationCenter::defaultCenter().removeObserver(&observer);
}

// 教研组's panel left open while the class group's chat opens from the
// contacts: the panel goes with its chat, and the member form it opened adds
// to 教研组, never to the chat on show.
TEST_F(MessageVCPausedServiceTest, APanelLeftOpenActsOnTheGroupItNames)
{
    ImServer &server = ImServer::of(stand.service());
    const MessageListModelPtr work = rowNamed("教研组");
    ASSERT_TRUE(work && work->userId);
    const QString workId = work->userId->mid(6);
    const QString classId = classGroup().mid(6);
    vc->adapter->shouldSelectRow(indexOf(*work->userId));
    ASSERT_EQ(chat().receiver(), workId);
    vc->showChatPerson();
    GroupInforView *panel = vc->groupInfo();
    ASSERT_TRUE(panel->isVisible());
    ASSERT_TRUE(waitUntil([&] { return panel->groupInfo && !panel->members.isEmpty(); }));
    QTest::mouseClick(panel->addMemberBtn(), Qt::LeftButton);
    AddGroupChatVC *form = vc->addGroupVC();
    ASSERT_TRUE(form->isVisible());

    vc->openClassGroupChat(
        std::make_shared<ClassGroupModel>(classId, QStringLiteral("三年级数学提高班")));
    ASSERT_EQ(chat().receiver(), classId);
    EXPECT_FALSE(panel->isVisible());
    ASSERT_TRUE(imRequestsAnswered());

    form->choosedStuArr = {person(yang)};
    form->cancelOrSure(AddGroupChatVC::kSureTag);
    ASSERT_TRUE(waitUntil([&] { return server.members(workId).contains(yang); }));
    ASSERT_TRUE(imRequestsAnswered());
    EXPECT_FALSE(server.members(classId).contains(yang));
}

// A conversation deleted (its answer lost in a pause, learnt later) stays
// out of the search and of the list a cleared search brings back.
TEST_F(MessageVCPausedServiceTest, ADeletedRowStaysOutOfTheSearchAndTheListItRestores)
{
    const QString id = "c2c_1002";
    ASSERT_TRUE(row(id) && row(id)->userName);
    const QString typed = row(id)->userName->left(2);
    shortWaits();
    pause();
    vc->adapter->rightChooseItem = row(id);
    vc->adapter->deleteConversation();
    ASSERT_TRUE(waitUntil([&] { return noticeText() == "网络无应答，会话是否已删除待确认"; }));
    resume();
    ASSERT_TRUE(waitUntil([&] { return !row(id); }));
    ASSERT_TRUE(imRequestsAnswered());

    vc->searchBar()->setText(typed);
    EXPECT_FALSE(row(id));
    vc->searchBar()->setText(QString());
    EXPECT_FALSE(row(id));
    EXPECT_GE(vc->adapter->items().size(), 4);
}

// 临时课堂 pressed in a pause shows it is on its way; once the service
// answers, the invitation is sent once, into the chat it was asked for,
// whether the teacher stayed or went on to another chat.
TEST_F(MessageVCPausedServiceTest, AnInvitationInAPauseShowsItIsOnItsWayAndGoesOnceToItsChat)
{
    Preferences::shared().setValue(QStringLiteral("token-1"), PrefKeys::userToken);
    ImStudent zhangPeer(stand.service(), zhang, "张小明");
    ImStudent liPeer(stand.service(), li, "李思琪");
    QStyleHints *hints = QGuiApplication::styleHints();
    const int interval = hints->mouseDoubleClickInterval();
    const auto restore = qScopeGuard([&] { hints->setMouseDoubleClickInterval(interval); });
    hints->setMouseDoubleClickInterval(0);
    for (const bool switched : {false, true}) {
        SCOPED_TRACE(switched ? "another chat chosen" : "stayed");
        vc->adapter->shouldSelectRow(indexOf("c2c_" + zhang));
        ASSERT_EQ(chat().receiver(), zhang);
        ASSERT_TRUE(imRequestsAnswered());
        const int before = invitationsTo(zhangPeer);
        pause();
        QTest::mouseClick(chat().chatTextV()->tempClassBtn(), Qt::LeftButton);
        EXPECT_EQ(overlayText(), "正在创建临时课堂...");
        ASSERT_TRUE(waitUntil([&] { return stand.http().heldCount() >= 1; }));
        if (switched) {
            vc->adapter->shouldSelectRow(indexOf("c2c_" + li));
            ASSERT_EQ(chat().receiver(), li);
        }
        resume();
        ASSERT_TRUE(waitUntil([&] { return invitationsTo(zhangPeer) == before + 1; }));
        ASSERT_TRUE(imRequestsAnswered());
        ASSERT_TRUE(waitForQueuedWork());
        EXPECT_EQ(overlayText(), QString());
        EXPECT_EQ(invitationsTo(zhangPeer), before + 1);
        EXPECT_EQ(invitationsTo(liPeer), 0);
        stand.http().clearRequests();
    }
}

// Leaving a colleague's group whose answer is lost in a pause: on its way,
// then told unconfirmed; the service did it once it was back, and the
// client learns so: the row, chat and panel go and the teacher is told.
TEST_F(MessageVCPausedServiceTest, ALeaveWhoseAnswerWasLostIsLearntAndShown)
{
    ImServer &server = ImServer::of(stand.service());
    const QString workRow = workGroupRow();
    ASSERT_FALSE(workRow.isEmpty());
    const QString workId = workRow.mid(6);
    vc->adapter->shouldSelectRow(indexOf(workRow));
    vc->showChatPerson();
    GroupInforView *panel = vc->groupInfo();
    ASSERT_TRUE(waitUntil([&] { return panel->groupInfo && !panel->members.isEmpty(); }));
    ASSERT_TRUE(imRequestsAnswered());

    shortWaits();
    DJTipHUD::dismiss();
    pause();
    QTest::mouseClick(panel->deleteBtn(), Qt::LeftButton);
    ASSERT_TRUE(confirmQuestion(panel));
    EXPECT_EQ(overlayText(), "正在退出群聊...");
    ASSERT_TRUE(waitUntil([&] { return noticeText() == "网络无应答，是否已退群待确认"; }))
        << noticeText().toStdString();
    EXPECT_GE(DJTipHUD::instance()->currentDuration(), 4);
    EXPECT_EQ(overlayText(), QString());
    EXPECT_TRUE(row(workRow));
    resume();
    ASSERT_TRUE(waitUntil([&] { return !server.members(workId).contains(teacher); }));
    EXPECT_TRUE(waitUntil([&] { return !row(workRow); }));
    EXPECT_TRUE(waitUntil([&] { return !panel->isVisible(); }));
    EXPECT_EQ(noticeText(), "您已退群");
    EXPECT_NE(chat().receiver(), workId);
    ASSERT_TRUE(imRequestsAnswered());
}

// A rename asked in a pause, then another chat chosen: on its way, told
// unconfirmed, and once learnt the renamed group's row takes the name, not
// the chat on show. A rename the service refuses gives the name back.
TEST_F(MessageVCPausedServiceTest, ARenameInAPauseLandsOnItsGroupAndARefusedOneIsGivenBack)
{
    const QString workRow = workGroupRow();
    ASSERT_FALSE(workRow.isEmpty());
    GroupInforView *panel = vc->groupInfo();
    const auto openPanel = [&] { openGroupPanel(workRow); };
    const auto rename = [&](const QString &name) {
        panel->editAction();
        panel->chatNameL()->setText(name);
        panel->commitRename();
    };

    openPanel();
    shortWaits();
    DJTipHUD::dismiss();
    pause();
    rename(QStringLiteral("教研组二"));
    EXPECT_EQ(overlayText(), "正在修改群名...");
    ASSERT_TRUE(waitUntil([&] { return noticeText() == "网络无应答，群名是否已修改待确认"; }))
        << noticeText().toStdString();
    EXPECT_GE(DJTipHUD::instance()->currentDuration(), 4);
    vc->adapter->shouldSelectRow(indexOf(classGroup()));
    const QString classTitle = title();
    resume();
    EXPECT_TRUE(waitUntil([&] { return row(workRow)->userName == QString("教研组二"); }));
    ASSERT_TRUE(imRequestsAnswered());
    EXPECT_EQ(title(), classTitle);
    EXPECT_EQ(row(classGroup())->userName, classTitle);

    // Refused: told, and the panel shows the name the group has.
    openPanel();
    ASSERT_EQ(panel->chatNameL()->text(), "教研组二");
    DJTipHUD::dismiss();
    stand.http().script("POST", "/im/setGroupInfo",
        StandInReply::json(QJsonObject {{"ErrorCode", 10007}, {"ErrorInfo", "no permission"}}));
    rename(QStringLiteral("改不了"));
    EXPECT_TRUE(waitUntil([&] { return noticeText().startsWith("修改群信息失败"); }))
        << noticeText().toStdString();
    EXPECT_EQ(panel->chatNameL()->text(), "教研组二");
    EXPECT_EQ(row(workRow)->userName, QString("教研组二"));
    ASSERT_TRUE(imRequestsAnswered());
}

// A rename whose answer was lost, made by the service after all, while its
// panel stays open: the group's notice of it can come before the answer of
// the read that learns what became of it, which the service made before the
// rename. The panel keeps the name the group took, as the title and the row do.
TEST_F(MessageVCPausedServiceTest, ARenameLearntLateKeepsTheNameItsNoticeBrought)
{
    const QString workRow = workGroupRow();
    ASSERT_FALSE(workRow.isEmpty());
    GroupInforView *panel = openGroupPanel(workRow);
    ASSERT_TRUE(panel->groupInfo);
    const QString groupId = panel->curGroupId;

    shortWaits();
    DJTipHUD::dismiss();
    stand.http().hold("POST", "/im/setGroupInfo");
    // The reads that learn it are answered late, naming the group as it was
    // before: the service read it before it made the rename.
    stand.http().script(
        "POST", "/im/getGroupsInfo",
        [&] {
            StandInReply r = StandInReply::json(QJsonObject {{"ErrorCode", 0}, {"ErrorInfo", ""},
                {"results",
                    QJsonArray {QJsonObject {{"resultCode", 0},
                        {"info",
                            QJsonObject {{"groupID", groupId}, {"groupType", "Work"},
                                {"groupName", "教研组"}}}}}}});
            r.delayMs = scaledMs(1500);
            return r;
        }(),
        -1);

    panel->editAction();
    panel->chatNameL()->setText(QStringLiteral("教研组二"));
    panel->commitRename();
    // The rename is given up on quickly; the read after it waits for its
    // answer.
    static_cast<V2TIMNetworkBackend &>(im().backend()).setTimeoutMs(scaledMs(20000));
    ASSERT_TRUE(waitUntil([&] { return noticeText() == "网络无应答，群名是否已修改待确认"; }))
        << noticeText().toStdString();
    stand.http().release();
    ASSERT_TRUE(waitUntil([&] { return title() == "教研组二"; })) << title().toStdString();
    ASSERT_TRUE(imRequestsAnswered());
    stand.http().clearScripts();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->chatNameL()->text(), "教研组二");
    EXPECT_EQ(title(), "教研组二");
    EXPECT_EQ(row(workRow)->userName, QString("教研组二"));
    EXPECT_NE(noticeText(), "修改群信息失败");
}

// 临时课堂 from the input bar or from the contacts (发送消息 with it) whose
// classroom cannot be had: a refresh left unanswered is told as no answer,
// a refused one in the service's words, and no invitation goes anywhere.
TEST_F(MessageVCPausedServiceTest, AnInvitationThatFailsIsToldAsNoAnswerOrInTheServicesWords)
{
    Preferences::shared().setValue(QStringLiteral("token-1"), PrefKeys::userToken);
    ImStudent liuPeer(stand.service(), liu, "刘雨桐");
    QStyleHints *hints = QGuiApplication::styleHints();
    const int interval = hints->mouseDoubleClickInterval();
    const auto restore = qScopeGuard([&] { hints->setMouseDoubleClickInterval(interval); });
    hints->setMouseDoubleClickInterval(0);
    struct Case
    {
        bool fromContacts;
        bool refused;
        QString told;
        // The service's words of a refusal (none: no "msg" at all).
        QJsonValue msg = QStringLiteral("登录已失效，请重新登录");
    };
    const Case cases[] = {
        {false, false, "发送临时课室失败:网络无应答，请重试"},
        {true, false, "发送临时课室失败:网络无应答，请重试"},
        {false, true, "发送临时课室失败:登录已失效，请重新登录"},
        {true, true, "发送临时课室失败:登录已失效，请重新登录"},
        // Refused without words: a refusal all the same, never "no answer".
        {false, true, "发送临时课室失败:邀请码无效", QJsonValue(QJsonValue::Undefined)},
        {true, true, "发送临时课室失败:出错", QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.told.toStdString() + (c.fromContacts ? " (contacts)" : " (input bar)"));
        vc->adapter->shouldSelectRow(indexOf("c2c_" + zhang));
        ASSERT_TRUE(imRequestsAnswered());
        DJTipHUD::dismiss();
        if (c.refused) {
            QJsonObject refusal {{"success", false}};
            if (!c.msg.isUndefined())
                refusal.insert("msg", c.msg);
            stand.http().script("GET", "/live/tempclassroom/refresh", StandInReply::json(refusal));
        } else {
            shortWaits();
            stand.http().hold({}, "/live/tempclassroom/refresh");
        }
        if (c.fromContacts) {
            const StudentModelPtr student = person(liu);
            student->carryCreateTempClass = true;
            vc->openC2CChat(student);
        } else {
            vc->openC2CChat(person(liu));
            ASSERT_EQ(chat().receiver(), liu);
            ASSERT_TRUE(imRequestsAnswered());
            QTest::mouseClick(chat().chatTextV()->tempClassBtn(), Qt::LeftButton);
        }
        EXPECT_TRUE(waitUntil([&] { return noticeShows(c.told); }))
            << DJTipHUD::instance()->label()->text().toStdString();
        EXPECT_GE(DJTipHUD::instance()->currentDuration(), 4);
        resume();
        HttpRequest::setTimeoutsForTesting(0, 0);
        ASSERT_TRUE(requestsAnswered());
        ASSERT_TRUE(imRequestsAnswered());
        EXPECT_EQ(invitationsTo(liuPeer), 0);
        EXPECT_EQ(overlayText(), QString());
    }
}

// 临时课堂 from the contacts while the service is paused, and another chat
// chosen before the first one could open: the invitation goes once to the
// person it was asked for, never to the chat on show.
TEST_F(
    MessageVCPausedServiceTest, AnInvitationFromTheContactsGoesToItsChatThoughAnotherOpensMeanwhile)
{
    Preferences::shared().setValue(QStringLiteral("token-1"), PrefKeys::userToken);
    ImStudent liuPeer(stand.service(), liu, "刘雨桐");
    ImStudent zhangPeer(stand.service(), zhang, "张小明");
    pause();
    const StudentModelPtr student = person(liu);
    student->carryCreateTempClass = true;
    vc->openC2CChat(student);
    ASSERT_EQ(title(), "刘雨桐");
    ASSERT_TRUE(waitUntil([&] { return stand.http().heldCount() >= 1; }));
    vc->adapter->shouldSelectRow(indexOf("c2c_" + zhang));
    ASSERT_EQ(chat().receiver(), zhang);
    resume();
    ASSERT_TRUE(waitUntil([&] { return invitationsTo(liuPeer) == 1; }));
    ASSERT_TRUE(requestsAnswered());
    ASSERT_TRUE(imRequestsAnswered());
    ASSERT_TRUE(waitForQueuedWork());
    EXPECT_EQ(invitationsTo(liuPeer), 1);
    EXPECT_EQ(invitationsTo(zhangPeer), 0);
    EXPECT_EQ(chat().receiver(), zhang);
    // Nor does it show under his name.
    const QString sent = liuPeer.receivedMessages().last().value("msgID").toString();
    for (const ChatlistModelPtr &row : chat().adapter()->items())
        EXPECT_NE(row->messageId(), sent);
}

// 新建群聊 whose creation answer is lost: told unconfirmed, and what the
// service did is learnt once it answers. Made: its chat opens, its members
// are added and its name is not offered again. Not made: told (long enough
// to be read), with the name and the members given back.
TEST_F(MessageVCPausedServiceTest, ANewGroupWhoseAnswerWasLostIsLearntAndShown)
{
    ImServer &server = ImServer::of(stand.service());
    GroupCreation::learnRetryMs = 50;
    const auto restore = qScopeGuard([] { GroupCreation::learnRetryMs = 2000; });
    for (const bool made : {true, false}) {
        SCOPED_TRACE(made ? "made" : "not made");
        const QString name = made ? QStringLiteral("断线群一") : QStringLiteral("断线群二");
        shortWaits();
        DJTipHUD::dismiss();
        stand.http().hold("POST", "/im/createGroup");
        vc->createGroupChat({person(liu)}, name, false);
        // Stalled once the creation is on its way: what is asked next waits.
        ASSERT_TRUE(waitUntil([&] { return stand.http().heldCount() == 1; }));
        pause();
        ASSERT_TRUE(waitUntil([&] { return noticeText() == "网络无应答，群聊是否已创建待确认"; }))
            << noticeText().toStdString();
        EXPECT_EQ(overlayText(), QString());
        EXPECT_FALSE(rowNamed(name));
        // Nothing offered again while it is not known.
        vc->addGroupVC()->prepare(false, {});
        EXPECT_EQ(vc->addGroupVC()->nameTextField()->text(), QString());
        // The service answers again, in the order it was asked.
        if (!made)
            stand.http().script("POST", "/im/createGroup",
                StandInReply::json(QJsonObject {{"ErrorCode", 6017}, {"ErrorInfo", "busy"}}));
        resume();
        if (made) {
            ASSERT_TRUE(waitUntil([&] { return rowNamed(name) != nullptr; }));
            const QString groupId = rowNamed(name)->userId->mid(6);
            EXPECT_TRUE(waitUntil([&] { return server.members(groupId).contains(liu); }));
            vc->addGroupVC()->prepare(false, {});
            EXPECT_EQ(vc->addGroupVC()->nameTextField()->text(), QString());
        } else {
            ASSERT_TRUE(waitUntil([&] { return noticeText() == "创建群失败，请重试:网络无应答"; }))
                << noticeText().toStdString();
            EXPECT_GE(DJTipHUD::instance()->currentDuration(), 4);
            EXPECT_FALSE(rowNamed(name));
            vc->addGroupVC()->prepare(false, {});
            EXPECT_EQ(vc->addGroupVC()->nameTextField()->text(), name);
            ASSERT_EQ(vc->addGroupVC()->choosedStuArr.size(), 1);
            EXPECT_EQ(vc->addGroupVC()->choosedStuArr.first()->id, liu);
        }
        ASSERT_TRUE(imRequestsAnswered());
        HttpRequest::setTimeoutsForTesting(0, 0);
    }
}

// What an action asked in a pause came to, told after the teacher went on to
// another chat: the notice names the chat or group it was for, and a read
// failing over the page meanwhile does not put it out before it is read.
TEST_F(MessageVCPausedServiceTest, AnActionsAnswerAfterTheTeacherMovedOnNamesItsChat)
{
    Preferences::shared().setValue(QStringLiteral("token-1"), PrefKeys::userToken);
    ImStudent zhangPeer(stand.service(), zhang, "张小明");
    ImStudent liPeer(stand.service(), li, "李思琪");
    const QString workRow = workGroupRow();
    ASSERT_FALSE(workRow.isEmpty());
    GroupInforView *panel = vc->groupInfo();
    QStyleHints *hints = QGuiApplication::styleHints();
    const int interval = hints->mouseDoubleClickInterval();
    const auto restoreHints = qScopeGuard([&] { hints->setMouseDoubleClickInterval(interval); });
    hints->setMouseDoubleClickInterval(0);

    struct Case
    {
        const char *what;
        bool group; // asked in 教研组 (else in 张小明's chat)
        std::function<void()> act;
        QString told; // what follows the name
    };
    const auto kicked = [&] {
        for (const QString &m : std::as_const(panel->members))
            if (m != teacher)
                return m;
        return QString();
    };
    // In an order where none takes away what a later one acts on.
    const std::vector<Case> cases = {
        {"invitation", false,
            [&] { QTest::mouseClick(chat().chatTextV()->tempClassBtn(), Qt::LeftButton); },
            "发送临时课室失败:网络无应答，请重试"},
        {"text", false, [&] { type(QStringLiteral("只给张小明看")); }, {}},
        {"deletion", false,
            [&] {
                vc->adapter->rightChooseItem = row("c2c_" + zhang);
                vc->adapter->deleteConversation();
            },
            "网络无应答，会话是否已删除待确认"},
        {"member removed", true,
            [&] {
                panel->kickMember(kicked());
                ASSERT_TRUE(confirmQuestion(panel));
            },
            {}},
        {"rename", true,
            [&] {
                panel->editAction();
                panel->chatNameL()->setText(QStringLiteral("教研组二"));
                panel->commitRename();
            },
            "网络无应答，群名是否已修改待确认"},
        {"leave", true,
            [&] {
                QTest::mouseClick(panel->deleteBtn(), Qt::LeftButton);
                ASSERT_TRUE(confirmQuestion(panel));
            },
            "网络无应答，是否已退群待确认"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString asked = c.group ? workRow : "c2c_" + zhang;
        vc->adapter->shouldSelectRow(indexOf(asked));
        ASSERT_EQ(vc->curC2CId, asked);
        const QString name = *row(asked)->userName;
        if (c.group)
            openGroupPanel(asked);
        ASSERT_TRUE(imRequestsAnswered());
        shortWaits();
        DJTipHUD::dismiss();
        pause();
        c.act();
        ASSERT_TRUE(waitUntil([&] { return stand.http().heldCount() >= 1; }));
        vc->adapter->shouldSelectRow(indexOf(c.group ? classGroup() : "c2c_" + li));
        ASSERT_NE(vc->curC2CId, asked);

        const QString named = QStringLiteral("【%1】").arg(name);
        ASSERT_TRUE(waitUntil([&] { return noticeText().startsWith(named); }))
            << noticeText().toStdString();
        if (!c.told.isEmpty())
            EXPECT_EQ(noticeText(), named + c.told);
        const QString told = noticeText();
        // A page's read fails meanwhile: told by the page, not in its place.
        ReadRetry read(vc.get(), [] {});
        read.failed(QStringLiteral("获取消息失败:网络无应答"));
        EXPECT_EQ(noticeText(), told);

        resume();
        // The rename learnt, its own notice told, before the next action.
        if (std::string(c.what) == "rename")
            ASSERT_TRUE(waitUntil([&] { return row(workRow)->userName == QString("教研组二"); }));
        ASSERT_TRUE(imRequestsAnswered());
        ASSERT_TRUE(requestsAnswered());
        ASSERT_TRUE(waitForQueuedWork());
        HttpRequest::setTimeoutsForTesting(0, 0);
        DJTipHUD::dismiss();
        stand.http().clearRequests();
    }
    EXPECT_EQ(invitationsTo(liPeer), 0);
}

// 添加成员 confirmed while the service is paused, into a colleague's group
// (its members invited over IM) and into a class group (the service adds
// them itself): on its way, told unconfirmed under the group's name, and
// what the service did is learnt.
TEST_F(MessageVCPausedServiceTest, AnAddWhoseAnswerWasLostIsToldUnconfirmedAndLearnt)
{
    ImServer &server = ImServer::of(stand.service());
    const QString workRow = workGroupRow();
    ASSERT_FALSE(workRow.isEmpty());
    const QString classRow = classGroup();
    ASSERT_FALSE(classRow.isEmpty());
    const struct
    {
        QString row, name, lastAsked;
    } cases[] = {
        {workRow, "教研组", "/im/inviteUserToGroup"},
        {classRow, "三年级数学提高班", "/live/classCourse/importIM"},
    };
    shortWaits();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        DJTipHUD::dismiss();
        stand.http().hold("POST", c.lastAsked);
        vc->addMembersToGroup(c.row, {person(yang)});
        EXPECT_EQ(overlayText(), "正在添加成员...");
        // Stalled once the add is on its way: what is asked next waits.
        ASSERT_TRUE(waitUntil([&] { return stand.http().heldCount() == 1; }));
        pause();
        ASSERT_TRUE(waitUntil([&] {
            return noticeText() == "【" + c.name + "】网络无应答，成员是否已加入待确认";
        })) << noticeText().toStdString();
        EXPECT_EQ(overlayText(), QString());
        resume();
        ASSERT_TRUE(waitUntil([&] { return noticeText() == "【" + c.name + "】已添加成员"; }))
            << noticeText().toStdString();
        EXPECT_TRUE(server.members(c.row.mid(6)).contains(yang));
        ASSERT_TRUE(imRequestsAnswered());
    }
}

// A creation whose answer was lost while a colleague's group of the same
// name came into the list: only the group the teacher made is taken as
// hers; when she made none, the colleague's is never opened nor filled.
TEST_F(MessageVCPausedServiceTest, ANewGroupLearntTakesOnlyTheGroupItMade)
{
    ImServer &server = ImServer::of(stand.service());
    GroupCreation::learnRetryMs = 50;
    const auto restore = qScopeGuard([] { GroupCreation::learnRetryMs = 2000; });
    server.importUser(QStringLiteral("t9"), QStringLiteral("周老师"));
    for (const bool made : {false, true}) {
        SCOPED_TRACE(made ? "made" : "not made");
        const QString name = made ? QStringLiteral("同名群一") : QStringLiteral("同名群二");
        shortWaits();
        DJTipHUD::dismiss();
        stand.http().hold("POST", "/im/createGroup");
        vc->createGroupChat({person(liu)}, name, false);
        ASSERT_TRUE(waitUntil([&] { return stand.http().heldCount() == 1; }));
        pause();
        // Meanwhile a colleague makes a group of that name with the teacher
        // in it and writes there: it comes into her list.
        const QString theirs = server.createGroup(
            QString(), name, QStringLiteral("t9"), {QStringLiteral("t9"), teacher});
        server.post(QStringLiteral("t9"), {}, theirs, text("大家好"));
        ASSERT_TRUE(waitUntil([&] { return noticeText() == "网络无应答，群聊是否已创建待确认"; }))
            << noticeText().toStdString();
        if (!made)
            stand.http().script("POST", "/im/createGroup",
                StandInReply::json(QJsonObject {{"ErrorCode", 6017}, {"ErrorInfo", "busy"}}));
        resume();
        if (made) {
            // Hers is listed and filled; learnt late, it does not take her
            // away from the chat she is in.
            const auto mine = [&] {
                for (const auto &r : vc->adapter->items())
                    if (r && r->userName == name && r->userId != "group_" + theirs)
                        return r->userId->mid(6);
                return QString();
            };
            ASSERT_TRUE(waitUntil(
                [&] { return !mine().isEmpty() && server.members(mine()).contains(liu); }));
        } else {
            ASSERT_TRUE(waitUntil([&] { return noticeText() == "创建群失败，请重试:网络无应答"; }))
                << noticeText().toStdString();
        }
        ASSERT_TRUE(imRequestsAnswered());
        EXPECT_NE(chat().receiver(), theirs);
        EXPECT_FALSE(server.members(theirs).contains(liu));
        HttpRequest::setTimeoutsForTesting(0, 0);
    }
}

// Conversations with unread messages deleted: the 消息 tab's badge counts
// them no longer, without waiting for a full load.
TEST_F(MessageVCPausedServiceTest, TheBadgeLeavesOutADeletedConversation)
{
    ImServer &server = ImServer::of(stand.service());
    qint64 badge = -1;
    QObject watcher;
    const auto unobserve
        = qScopeGuard([&] { NotificationCenter::defaultCenter().removeObserver(&watcher); });
    NotificationCenter::defaultCenter().addObserver(&watcher, NotificationNames::unReadMessage,
        [&](const Notification &n) { badge = n.object.toLongLong(); });
    // A report after the load: the badge is counted from the reports since.
    server.post(zhang, teacher, {}, text("张小明又来了"));
    ASSERT_TRUE(
        waitUntil([&] { return row("c2c_" + zhang) && row("c2c_" + zhang)->unreadNum > 0; }));
    ASSERT_TRUE(imRequestsAnswered());
    const qint64 before = badge;
    ASSERT_GT(before, 0);
    const int zhangUnread = row("c2c_" + zhang)->unreadNum;
    vc->adapter->rightChooseItem = row("c2c_" + zhang);
    vc->adapter->deleteConversation();
    ASSERT_TRUE(waitUntil([&] { return !row("c2c_" + zhang); }));
    ASSERT_TRUE(imRequestsAnswered());
    EXPECT_EQ(badge, before - zhangUnread);
}

// From 通讯录, 临时课室 for 刘雨桐 while the IM service is paused: her chat is
// asked again after the wait. Another chat opened from another tab
// meanwhile (张小明's): the invitation still goes to 刘雨桐, never to him.
TEST_F(MessageVCPausedServiceTest, AnInvitationFromTheContactsSurvivesASwitchFromAnotherTab)
{
    Preferences::shared().setValue(QStringLiteral("token-1"), PrefKeys::userToken);
    ImStudent liuPeer(stand.service(), liu, "刘雨桐");
    ImStudent zhangPeer(stand.service(), zhang, "张小明");
    static_cast<V2TIMNetworkBackend &>(im().backend()).setTimeoutMs(scaledMs(300));
    stand.http().hold({}, "/im/*");
    StudentModelPtr asked = person(liu);
    asked->carryCreateTempClass = true;
    vc->openC2CChat(asked);
    ASSERT_EQ(chat().receiver(), liu);
    // Her chat's ask timed out: asked again after a wait.
    ASSERT_TRUE(waitUntil([&] {
        return stand.http().heldCount() >= 1
            && im().backend().findChildren<QNetworkReply *>().isEmpty();
    }));
    vc->openC2CChat(person(zhang));
    ASSERT_EQ(chat().receiver(), zhang);
    stand.http().release();
    ASSERT_TRUE(waitUntil([&] { return invitationsTo(liuPeer) == 1; }));
    ASSERT_TRUE(imRequestsAnswered());
    ASSERT_TRUE(waitForQueuedWork());
    EXPECT_EQ(invitationsTo(zhangPeer), 0);
    EXPECT_EQ(chat().receiver(), zhang);
}
