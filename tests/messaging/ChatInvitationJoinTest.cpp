#include "RequestsAnswered.h"
#include "StandInIm.h"
#include "TestSupport.h"
#include "api/HttpHandler.h"
#include "api/TempClassroomChannel.h"
#include "app/notices/DJLayerView.h"
#include "app/notices/DJTipHUD.h"
#include "app/shell/Global.h"
#include "classroom-service/im/ImServer.h"
#include "classroom-service/routes/ServiceData.h"
#include "classroom-service/routes/StandInAccounts.h"
#include "core/Preferences.h"
#include "messaging/ChatVC.h"
#include "messaging/chatlist/ChatTableView.h"
#include "messaging/chatlist/ChatViewAdapter.h"
#include "platform/im/V2TIMManager.h"
#include "platform/im/V2TIMNetworkBackend.h"
#include "schedule/LessonEntry.h"
#include "schedule/model/ClassroomHandOver.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

namespace {

// A chat list with one invitation row against the stand-in, signed in as
// its teacher; the classroom opener and the single-classroom question are
// recorded instead.
class ChatInvitationJoin : public ::testing::Test
{
protected:
    // Declared first, so it is destroyed after the other members.
    StandInTest standIn;
    std::vector<ClassroomEntryData> opened;
    // Gets one entry each time the question is raised; the tests look at its size, not at the
    // values.
    std::vector<int> asked;
    QStringList keyNotices;
    ChatTableView *view = nullptr;
    ChatViewAdapter *adapter = nullptr;

    // The singletons outlive a single test, so anything an earlier one could have left behind is
    // put back here. The lambdas installed below capture this fixture and must be removed again in
    // TearDown.
    void SetUp() override
    {
        Preferences::shared().setValue(QStringLiteral("10001"), PrefKeys::userId);
        Preferences::shared().setValue(QStringLiteral("tk-10001"), PrefKeys::userToken);
        // The channel is looked up at each call rather than copied now, so a change to Global's
        // channelKey is seen by the next reader.
        TempClassroomChannel::setReader([] { return Global::shared().channelKey; });
        ClassroomHandOver::setOpener([this](const ClassroomEntryData &d) { opened.push_back(d); });
        LessonEntry::setAskForTesting([this](QWidget *) {
            asked.push_back(1001);
            return 1001;
        });
        HttpRequest::setUiHooks(
            {[this](const QString &t) { keyNotices.append(t); }, &DJLayerView::dismissFrom});
        Global &g = Global::shared();
        // While this flag is true a click ends in the question instead of a join, so tests that
        // expect a join need it false.
        g.liveWindowCreated = false;
        g.isTempClass = false;
        g.channelKey = QStringLiteral("T");
        g.agoraToken.clear();
        DJTipHUD::dismiss();
        DJLayerView::dismiss();
    }

    // The view goes first, while the hooks it may still reach are in place. The hooks are then
    // emptied because they hold a pointer to this fixture, which is about to be destroyed.
    void TearDown() override
    {
        delete view;
        ClassroomHandOver::setOpener({});
        LessonEntry::setAskForTesting({});
        TempClassroomChannel::setReader({});
        HttpRequest::setUiHooks({});
        Global::shared().liveWindowCreated = false;
        DJTipHUD::dismiss();
        DJLayerView::dismiss();
    }

    ServiceData &data() { return ServiceData::of(standIn.service()); }
    QString inviteCode() { return data().tempClassroom().value("inviteCode").toString(); }

    // A list (in the classroom chat or not) showing a student's invitation.
    void showInvitation(const QJsonValue &code, bool inRoom = false)
    {
        // A test may call this several times; the old list is dropped so that row 0 belongs to the
        // new invitation. On the first call view is null and the delete does nothing.
        delete view;
        view = BaseView::create<ChatTableView>();
        adapter = new ChatViewAdapter(view->tableView(), inRoom);
        view->resize(700, 400);
        view->show();
        auto m = std::make_shared<ChatlistModel>();
        // The code goes in as a JSON value of whatever type was passed, which lets a test send the
        // number 12345 where text is normal.
        m->timElem = V2TIMCustomElem {QJsonDocument(
            QJsonObject {{"type", "temp_class"}, {"data", QJsonObject {{"invite_code", code}}}})
                                          .toJson(QJsonDocument::Compact)};
        m->isInRoom = inRoom;
        m->updateRowSize();
        m->direction = ChatMsgDirection::receiverDirection;
        m->receiveTime = QDateTime::currentDateTime();
        m->userName = QStringLiteral("学生一");
        adapter->reloadItems({m});
        EXPECT_TRUE(waitForQueuedWork()); // the list's delayed layout
    }

    // Finds the button by running the same layout steps as the row: row rectangle, then bubble,
    // then button. The click goes to the viewport because visualRect gives viewport coordinates.
    void clickEnter()
    {
        ResposeMenuTable *table = view->tableView();
        const QRect rect = table->visualRect(adapter->index(0));
        ChatListCellView *cell = adapter->makeRowView(0);
        const QRect bubble = cell->layout(rect, adapter->items().at(0).get()).bubble;
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
            ChatTempClassBubbleView::layout(bubble).enterButton.center());
    }

    // Empty means no notice is up. The displaying check comes first, so text left in the label of
    // a hidden notice is not reported.
    static QString noticeText()
    {
        auto *hud = DJTipHUD::instance();
        return hud->displaying() ? hud->label()->text() : QString();
    }
    // Waits for a notice and records, at the moment it is first seen, whether the progress box had
    // already gone. If none appears in time the result is an empty text and false, which fails the
    // caller's comparison. An older notice must be dismissed beforehand, or it would end the wait
    // at once.
    std::pair<QString, bool> awaitNotice()
    {
        bool overlayGone = false;
        waitUntil([&] {
            if (noticeText().isEmpty())
                return false;
            overlayGone = !DJLayerView::instance()->isShowing();
            return true;
        });
        return {noticeText(), overlayGone};
    }
    // The count runs from the start of the test, not from the last click, so expected values add
    // up across steps.
    int requestsTo(const QString &path) { return standIn.http().requestsTo(path).size(); }
};

} // namespace

TEST_F(ChatInvitationJoin, AnInvitationEntersTheTemporaryClassroomOnEitherChannel)
{
    // Channel T: the signature, then the classroom.
    showInvitation(inviteCode());
    clickEnter();
    // Asserted, not merely expected, because the lines below index opened[0].
    ASSERT_TRUE(waitUntil([&] { return opened.size() == 1; }));
    const auto info = standIn.http().requestsTo("/live/tempclassroom/info");
    ASSERT_EQ(info.size(), 1);
    EXPECT_EQ(info[0].query().queryItemValue("inviteCode"), inviteCode());
    EXPECT_EQ(requestsTo("/live/tls/signDemo"), 1);
    EXPECT_TRUE(opened[0].temporary);
    EXPECT_FALSE(opened[0].lesson);
    // 900000 + 10001 = 910001, the same number the token request further down must carry as text.
    EXPECT_EQ(opened[0].roomId, 900000 + 10001);
    ASSERT_TRUE(opened[0].arrangementInfoModel);
    EXPECT_EQ(opened[0].arrangementInfoModel->teacherId, QStringLiteral("10001"));
    EXPECT_TRUE(Global::shared().isTempClass);
    EXPECT_TRUE(Global::shared().isTRTC);
    EXPECT_FALSE(Global::shared().isStudyHubRoom);
    EXPECT_FALSE(DJLayerView::instance()->isShowing());

    // Channel S: the teacher's user code buys a token for the room.
    data().setTempChannel(QStringLiteral("S"));
    // The same row is clicked again. The first opening stays recorded, so the second join is
    // complete when the size reaches 2.
    clickEnter();
    ASSERT_TRUE(waitUntil([&] { return opened.size() == 2; }));
    const auto token = standIn.http().requestsTo("/live/agora/createRtcTokenAndUserInfo");
    // One request in total also shows that the join on channel T asked for no token.
    ASSERT_EQ(token.size(), 1);
    EXPECT_EQ(token[0].json().value("classRoomId").toString(), "910001");
    EXPECT_FALSE(Global::shared().isTRTC);
    // SetUp cleared the token, so a value here was put there during this test.
    EXPECT_FALSE(Global::shared().agoraToken.isEmpty());
}

// The join's box is its own: its answer leaves a box another page showed
// meanwhile.
TEST_F(ChatInvitationJoin, AnAnswerLeavesAnotherPagesProgressBox)
{
    QWidget other;
    other.resize(300, 200);
    other.show();
    showInvitation(QStringLiteral("WRONG1"));
    clickEnter();
    // Checked without waiting: the box is up as soon as the click returns.
    ASSERT_TRUE(DJLayerView::instance()->isShowing());
    // The box is a single shared instance; this call takes it over for the other widget while the
    // join is still unanswered.
    DJLayerView::showStatus(QStringLiteral("正在创建群聊..."), &other);
    // Just the text is compared, since the box is meant to be still showing here.
    EXPECT_EQ(awaitNotice().first, QStringLiteral("邀请码无效"));
    // Lets outstanding answers finish first, so a late dismissal could not slip in after the
    // checks.
    ASSERT_TRUE(requestsAnswered());
    EXPECT_TRUE(DJLayerView::instance()->isShowing());
    EXPECT_EQ(DJLayerView::instance()->label()->text(), QStringLiteral("正在创建群聊..."));
    DJLayerView::dismissFrom(&other);
}

// The cases share one fixture and run in order: request counts build up, and each notice is
// dismissed before the next case looks for its own.
TEST_F(ChatInvitationJoin, RefusalsAndFailures)
{
    // A classroom already open: only the question, nothing asked of the service.
    Global::shared().liveWindowCreated = true;
    showInvitation(inviteCode());
    clickEnter();
    EXPECT_EQ(asked.size(), 1u);
    Global::shared().liveWindowCreated = false;
    // In the classroom chat only the tip shows.
    showInvitation(inviteCode(), true);
    clickEnter();
    // Read directly, with no wait, because the tip is shown within the click itself.
    EXPECT_EQ(noticeText(), QStringLiteral("你不能在课室内再进入临时课室。"));
    DJTipHUD::dismiss();
    // A code that is no text ends the join at once.
    showInvitation(12345);
    clickEnter();
    ASSERT_TRUE(requestsAnswered());
    // The count is cumulative, so zero covers the open classroom, the click inside the classroom
    // chat and the numeric code together.
    EXPECT_EQ(requestsTo("/live/tempclassroom/info"), 0);

    // The service's refusal (an invitation a newer one replaced), long
    // enough to be read.
    showInvitation(QStringLiteral("WRONG1"));
    clickEnter();
    auto [text, overlayGone] = awaitNotice();
    EXPECT_EQ(text, QStringLiteral("邀请码无效"));
    EXPECT_TRUE(overlayGone);
    EXPECT_GE(DJTipHUD::instance()->currentDuration(), 3);
    DJTipHUD::dismiss();

    // Builds a successful reply from the real classroom's data, replacing the room number and the
    // channel. The nested objects are copies, so the changed arrangement has to be inserted back
    // into room.
    const auto reply = [&](const QJsonValue &pid, const char *channel) {
        QJsonObject room = data().tempClassroomByCode(inviteCode()).value();
        QJsonObject arrangement = room.value("arrangementInfo")["data"].toObject();
        arrangement.insert("channelKey", channel);
        room.insert("arrangementInfo", QJsonObject {{"data", arrangement}});
        room.insert("classRoomInfo", QJsonObject {{"data", QJsonObject {{"pid", pid}}}});
        return StandInReply::success(room);
    };
    showInvitation(inviteCode());
    // A room number no classroom can take.
    for (const QJsonValue &pid : {QJsonValue(2147483648.0), QJsonValue(-1)}) {
        // 2147483648 is one more than the largest signed 32-bit integer, 2147483647, and -1 is
        // negative; both must give the same notice. The reply is scripted anew before each click.
        standIn.http().script("GET", "/live/tempclassroom/info", reply(pid, "T"));
        clickEnter();
        std::tie(text, overlayGone) = awaitNotice();
        EXPECT_EQ(text, QStringLiteral("获取房间号失败，请重试"));
        EXPECT_TRUE(overlayGone);
        DJTipHUD::dismiss();
    }
    // A room number written as text ends silently.
    standIn.http().script("GET", "/live/tempclassroom/info", reply("910001", "T"));
    clickEnter();
    // Four is one request for WRONG1, two for the out-of-range numbers and this one. The count is
    // waited on because this case shows no notice to wait for.
    ASSERT_TRUE(waitUntil([&] { return requestsTo("/live/tempclassroom/info") == 4; }));
    // Reaching the count shows that the request was made, not that its answer was handled; silence
    // can be judged only after that.
    ASSERT_TRUE(requestsAnswered());
    EXPECT_FALSE(DJLayerView::instance()->isShowing());
    EXPECT_EQ(noticeText(), QString());

    // An empty token is no token: the overlay goes, nothing opens, and the
    // teacher is told.
    standIn.http().script("GET", "/live/tempclassroom/info", reply(910001, "S"));
    // The service reports success here, so the failure notice comes from the client's own check of
    // the token.
    standIn.http().script("POST", "/live/agora/createRtcTokenAndUserInfo",
        StandInReply::success(QJsonObject {{"token", ""}}));
    clickEnter();
    ASSERT_TRUE(
        waitUntil([&] { return requestsTo("/live/agora/createRtcTokenAndUserInfo") == 1; }));
    std::tie(text, overlayGone) = awaitNotice();
    EXPECT_EQ(text, QStringLiteral("获取agoraToken失败，请重试"));
    EXPECT_TRUE(overlayGone);
    ASSERT_TRUE(requestsAnswered());
    // Holds for the whole test: none of the cases above opened a classroom either.
    EXPECT_TRUE(opened.empty());
}

namespace {

// The teacher signed in to the stand-in's IM service, the student's chat
// open in a chat view: the invitation arrives as the student's message.
class ChatInvitationOverIm : public ChatInvitationJoin
{
protected:
    ChatVC *chat = nullptr;
    QString student;

    // The base runs first because signing in to IM relies on the state it prepares. A failed
    // assertion here skips the test body, but TearDown still runs.
    void SetUp() override
    {
        ChatInvitationJoin::SetUp();
        student = data().students().at(2).toObject().value("id").toString();
        ASSERT_TRUE(logInToStandInIm(standIn.service(), data().teacher().userId));
        V2TIMManager &im = V2TIMManager::sharedInstance();
        V2TIMConversationPtr conversation;
        im.getConversation(
            "c2c_" + student, [&](const V2TIMConversationPtr &c) { conversation = c; }, nullptr);
        // The conversation comes through a callback, so it is waited for before the chat is opened
        // with it.
        ASSERT_TRUE(waitUntil([&] { return conversation != nullptr; }));
        chat = new ChatVC;
        chat->resize(800, 600);
        chat->show();
        chat->openConversation(V2TIM_C2C, student, conversation);
        // Opening the chat sends IM requests of its own. They must be settled before
        // invitationArrives counts the rows, or rows loaded late could pass for the new message.
        ASSERT_TRUE(imRequestsAnswered());
    }

    // Undoes SetUp in reverse: the chat, then IM, then the base. The chat is null if SetUp stopped
    // early, and deleting null is harmless.
    void TearDown() override
    {
        delete chat;
        resetIm();
        ChatInvitationJoin::TearDown();
    }

    // The student invites; the row shows in the chat. Returns its row.
    int invitationArrives(const QString &code)
    {
        // Arrival is recognised by the list growing past this count. With 4 rows before and 5
        // after, the function returns 4, the index of the last row.
        const int before = int(chat->adapter()->items().size());
        int refusal = 0;
        QString why;
        // Posts straight into the service under the student's id, so the teacher's client receives
        // it as a message from someone else. The invitation is JSON packed as a string inside the
        // element's data.
        const QJsonObject stored
            = ImServer::of(standIn.service())
                  .post(student, data().teacher().userId, {},
                      {{"elemType", 2},
                          {"data",
                              QString::fromUtf8(
                                  QJsonDocument(QJsonObject {{"type", "temp_class"},
                                                    {"data", QJsonObject {{"invite_code", code}}}})
                                      .toJson(QJsonDocument::Compact))}},
                      0, &refusal, &why);
        // Expectations are used because gtest's fatal assertions cannot be placed in a function
        // that returns a value. The refusal code and reason are printed on failure.
        EXPECT_FALSE(stored.isEmpty()) << refusal << why.toStdString();
        EXPECT_TRUE(waitUntil([&] { return chat->adapter()->items().size() > before; }));
        return int(chat->adapter()->items().size()) - 1;
    }

    // A fatal failure in here leaves this helper only; the calling test carries on.
    void clickEnterOn(int row)
    {
        ChatViewAdapter *list = chat->adapter();
        ResposeMenuTable *table = chat->tableView()->tableView();
        // The row must be inside the viewport to receive the click, and its rectangle changes with
        // scrolling. So the list scrolls and settles before the position is read.
        table->scrollToBottom();
        ASSERT_TRUE(waitForQueuedWork());
        const QRect rect = table->visualRect(list->index(row));
        const QRect bubble
            = list->makeRowView(row)->layout(rect, list->items().at(row).get()).bubble;
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
            ChatTempClassBubbleView::layout(bubble).enterButton.center());
    }
};

} // namespace

TEST_F(ChatInvitationOverIm, AStudentsInvitationEntersTheTemporaryClassroomOnEitherChannel)
{
    const int row = invitationArrives(inviteCode());
    const ChatlistModelPtr model = chat->adapter()->items().at(row);
    ASSERT_TRUE(std::holds_alternative<V2TIMCustomElem>(model->timElem));
    EXPECT_EQ(model->direction, ChatMsgDirection::receiverDirection);
    // The cast gives null for any other kind of bubble. clickEnterOn depends on this kind, as it
    // takes the button's place from that class's layout.
    ASSERT_TRUE(
        dynamic_cast<ChatTempClassBubbleView *>(chat->adapter()->makeRowView(row)->bubbleView()));

    // Channel T.
    clickEnterOn(row);
    ASSERT_TRUE(waitUntil([&] { return opened.size() == 1; }));
    const auto info = standIn.http().requestsTo("/live/tempclassroom/info");
    ASSERT_EQ(info.size(), 1);
    EXPECT_EQ(info[0].query().queryItemValue("inviteCode"), inviteCode());
    EXPECT_TRUE(opened[0].temporary);
    EXPECT_TRUE(Global::shared().isTRTC);
    EXPECT_FALSE(DJLayerView::instance()->isShowing());

    // Channel S: a token for the room, then the classroom.
    data().setTempChannel(QStringLiteral("S"));
    clickEnterOn(row);
    ASSERT_TRUE(waitUntil([&] { return opened.size() == 2; }));
    // The channel T join above added nothing to this count.
    EXPECT_EQ(requestsTo("/live/agora/createRtcTokenAndUserInfo"), 1);
    EXPECT_FALSE(Global::shared().isTRTC);
    // The channel changes how the room is entered, not which room it is.
    EXPECT_EQ(opened[1].roomId, opened[0].roomId);
}

TEST_F(ChatInvitationOverIm, ARefusalAndAServiceFailure)
{
    // A classroom already open: the question only.
    const int row = invitationArrives(inviteCode());
    Global::shared().liveWindowCreated = true;
    clickEnterOn(row);
    EXPECT_EQ(asked.size(), 1u);
    Global::shared().liveWindowCreated = false;
    // Without this a request still on its way would be missed and the zero below would prove
    // nothing.
    ASSERT_TRUE(requestsAnswered());
    EXPECT_EQ(requestsTo("/live/tempclassroom/info"), 0);

    // An invitation the service does not know: its refusal for a second.
    const int stale = invitationArrives(QStringLiteral("WRONG1"));
    // The earlier valid invitation is still in the list, so the row index decides which code is
    // sent.
    clickEnterOn(stale);
    auto [text, overlayGone] = awaitNotice();
    EXPECT_EQ(text, QStringLiteral("邀请码无效"));
    EXPECT_TRUE(overlayGone);
    // Covers both halves: neither the open classroom nor the unknown code led to an opening.
    EXPECT_TRUE(opened.empty());
}
