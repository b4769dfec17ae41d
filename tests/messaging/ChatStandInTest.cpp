// The chats against the stand-in: a scripted student's chat on the messages
// tab (history, every kind sent and answered, a received picture large) and
// the classroom chat of a lesson (the group's history and the scripted
// students speaking in it; none in a temporary classroom).
#include "ClassroomFixture.h"
#include "ImTestLogin.h"
#include "StandInIm.h"
#include "app/notices/DJTipHUD.h"
#include "classroom-service/im/ClassGroupChatter.h"
#include "classroom-service/im/ImServer.h"
#include "classroom-service/routes/StandInAccounts.h"
#include "classroom/ClassroomNeighbours.h"
#include "messaging/ChatVC.h"
#include "messaging/ClassroomChatPanel.h"
#include "messaging/RoomChatVC.h"
#include "messaging/preview/PreviewImageVC.h"
#include "messaging/preview/PreviewImageView.h"
#include "messaging/preview/PreviewImageWC.h"
#include "panels/LeftToolView.h"
#include "platform/im/V2TIMManager.h"
#include "platform/im/V2TIMNetworkBackend.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Counts the rows the adapter holds now, so a pushed message counts only once it has become a row.
// Callers compare the count before and after an exchange.
int received(const ChatViewAdapter &adapter)
{
    int n = 0;
    for (const ChatlistModelPtr &row : adapter.items())
        if (row->direction == ChatMsgDirection::receiverDirection)
            ++n;
    return n;
}

} // namespace

// Drives one ChatVC as the teacher while the server plays the student. Sends are checked on both
// sides: the frames pushed to the student and the rows in the teacher's adapter.
TEST(ChatStandInTest, AScriptedStudentsChatPagesReceivesEveryKindAndAnswers)
{
    StandInTest stand;
    ClassroomService &service = stand.service();
    ImServer &server = ImServer::of(service);
    const QString teacher = ServiceData::of(service).teacher().userId;
    const QString student
        = ServiceData::of(service).students().at(2).toObject().value("id").toString();
    // An older history of 14 messages, then the scripted student answers.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // Even i is the student writing and odd i the teacher, one minute apart and oldest first: i =
    // 0 lies 7200 s back, i = 13 lies 6420 s back. Seven of the 14 are therefore received rows for
    // the teacher.
    for (int i = 0; i < 14; ++i)
        server.post(i % 2 ? teacher : student, i % 2 ? student : teacher, {},
            text(QString("旧消息%1").arg(i)), now - 7200 + i * 60);
    server.setScriptedStudents(true);
    server.setReplyDelayMs(10, 30);
    QList<QJsonObject> toStudent;
    // Keeps only message frames addressed to the student. The list has to start empty, since after
    // send i it must hold exactly i + 1 frames, so the connection is made after the history is
    // posted.
    QObject::connect(
        &server, &ImServer::pushed, &server, [&](const QString &user, const QJsonObject &frame) {
            if (user == student && frame.value("kind").toString() == "message")
                toStudent.append(frame);
        });
    ASSERT_TRUE(logInToStandInIm(service, teacher));

    ChatVC chat;
    chat.resize(800, 600);
    chat.show();
    chat.openConversation(V2TIM_C2C, student, imConversation("c2c_" + student));
    ChatViewAdapter &adapter = *chat.adapter();
    // The first page is 10 rows. The next load brings the other 4, and a third has nothing left to
    // add, which the exact count of 14 confirms.
    ASSERT_TRUE(waitUntil([&] { return adapter.items().size() == 10; }));
    chat.loadMore();
    ASSERT_TRUE(waitUntil([&] { return adapter.items().size() >= 14; }));
    chat.loadMore();
    // The row count cannot show that an empty page has arrived, so this waits for the load to end
    // and for oldestLoaded() to be empty.
    ASSERT_TRUE(waitUntil([&] { return !chat.loadingMore() && !chat.oldestLoaded(); }));
    const int history = int(adapter.items().size());
    EXPECT_EQ(history, 14 + 0); // the student's seeded chat is someone else's

    QTemporaryDir dir;
    const QString png = dir.filePath("board.png");
    QImage board(64, 48, QImage::Format_RGB32);
    board.fill(Qt::darkCyan);
    board.save(png);
    const QString pdf = dir.filePath("讲义.pdf");
    {
        // The inner scope destroys the QFile, which flushes and closes it before its path is given
        // to sendChosenFile().
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4\n%stand-in\n");
    }
    const QJsonObject record {{"type", "pdf"}, {"name", "分数.pdf"}, {"id", "cw-1"},
        {"coursewareType", 1}, {"uri", "https://drive.example/cw-1"}, {"page", 3}};
    // The order matters: entry i here is matched with toStudent[i] and kinds[i] below, and the
    // invitation is read back as number 5.
    const QList<std::function<void()>> sends {
        [&] { chat.sendText("同学你好"); },
        [&] {
            chat.sendFace({{"加油", "kvx-comeon"}});
        },
        [&] { chat.sendImage(png); },
        [&] { chat.sendChosenFile(pdf); },
        [&] { chat.sendCloudDriveFile(record); },
        [&] { chat.sendTempClassInvitation("TC9"); },
    };
    // Taken before the first send, because scripted answers may arrive while the loop is still
    // running. With the 7 received rows of the history, the wait for six answers ends at 13.
    const int answersBefore = received(adapter);
    for (int i = 0; i < sends.size(); ++i) {
        SCOPED_TRACE(i);
        // Counted afresh for each send. The check below asks for more than this, not exactly one
        // more, because the student's answer may add a row of its own in the meantime.
        const int rows = int(adapter.items().size());
        sends[i]();
        // The student receives it ...
        ASSERT_TRUE(waitUntil([&] { return toStudent.size() == i + 1; }));
        // ... and the teacher's row is there.
        ASSERT_TRUE(waitUntil([&] { return adapter.items().size() > rows; }));
    }
    // Expected elemType for each send, in order: text 1, face 8, picture 3, file 6, then 2 for
    // both the cloud drive record and the invitation, which share one type and differ in their
    // data.
    const QList<int> kinds {1, 8, 3, 6, 2, 2};
    for (int i = 0; i < kinds.size(); ++i)
        EXPECT_EQ(toStudent[i].value("message").toObject().value("elemType").toInt(), kinds[i]);
    // The invitation's data field is a string holding JSON, so it is parsed a second time before
    // its type and code can be read.
    const QJsonObject invite = QJsonDocument::fromJson(
        toStudent[5].value("message").toObject().value("data").toString().toUtf8())
                                   .object();
    EXPECT_EQ(invite.value("type").toString(), "temp_class");
    EXPECT_EQ(invite.value("data").toObject().value("invite_code").toString(), "TC9");
    // One answer to each.
    ASSERT_TRUE(waitUntil([&] { return received(adapter) == answersBefore + 6; }));

    // A picture from the student opens large.
    server.post(student, teacher, {}, ImServer::scriptedPicture(server));
    // Looks at the last row only, which works because all six answers were awaited first; a late
    // one could otherwise land after the picture. The direction check rules out the teacher's own
    // picture.
    ASSERT_TRUE(waitUntil([&] {
        return !adapter.items().isEmpty()
            && std::holds_alternative<V2TIMImageElem>(adapter.items().last()->timElem)
            && adapter.items().last()->direction == ChatMsgDirection::receiverDirection;
    }));
    ASSERT_TRUE(adapter.imageElemArr);
    const IndexTimImageElem entry = adapter.imageElemArr->last();
    // An entry's index is its position among the chat's pictures, so the last of n entries carries
    // n - 1.
    EXPECT_EQ(entry.index, int(adapter.imageElemArr->size()) - 1);
    chat.showPreview(entry);
    ASSERT_EQ(PreviewImageWindow::openWindows().size(), 1);
    auto *preview = PreviewImageWindow::openWindows().first()->findChild<PreviewImageVC *>();
    ASSERT_TRUE(preview);
    // The student's picture is not there at once, so the test waits for an image before measuring
    // it.
    ASSERT_TRUE(waitUntil([&] { return !preview->contentImageV()->image().isNull(); }));
    EXPECT_EQ(preview->contentImageV()->image().size(), QSize(240, 160));
    // The picture the teacher sent shows from its file, at once.
    for (const IndexTimImageElem &e : *adapter.imageElemArr)
        if (e.imageElem->imageElem->path == png)
            preview->currentImageItem = e;
    // Shows that the loop found the teacher's picture. Without a match the preview would still be
    // on the student's entry, and the size check below would fail less clearly.
    ASSERT_NE(preview->currentImageItem->index, entry.index);
    // No wait follows: the image must be in place when this call returns, unlike the student's
    // picture above.
    preview->loadCurrentImage();
    EXPECT_EQ(preview->contentImageV()->image().size(), QSize(64, 48));
    PreviewImageWindow::closeAll();
    server.setScriptedStudents(false);
    resetIm();
}

// Sets up a lesson that has a group, a real chat panel for the classroom and a logged-in teacher.
// Tests open the classroom themselves, so they can first post history or script a failing reply.
class RoomChatStandInTest : public ClassroomFixture
{
protected:
    void SetUp() override
    {
        ClassroomFixture::SetUp();
        // Must be set before a test calls open(): the tests cast the room's chat neighbour to
        // ClassroomChatPanel, and get null if another kind was made.
        ClassroomNeighbours::shared().chat
            = [](LiveRoomVC &) { return std::make_unique<ClassroomChatPanel>(); };
        // A class lesson with a group: history there before the lesson.
        const QJsonArray today = ServiceData::of(stand.service()).lessonsOn(QDate::currentDate());
        for (const QJsonValue &v : today) {
            // Lessons without a group give an empty result here and are passed over; the first one
            // with a group becomes the lesson under test.
            if (ImServer::of(stand.service()).groupOfLesson(v.toObject())) {
                lessonJson = v.toObject();
                classId = lessonJson.value("id").toString();
                break;
            }
        }
        groupId
            = ImServer::of(stand.service()).groupOfLesson(lessonJson)->value("groupId").toString();
        // A fatal failure in SetUp() makes gtest skip the test body, so no test runs without a
        // login.
        ASSERT_TRUE(logInToStandInIm(stand.service(), teacherId));
    }
    void TearDown() override
    {
        // The neighbours, the isTempClass flag and the IM manager are shared by the whole process.
        // Each is put back, or the temporary classroom test would leave its flag set for whichever
        // test runs next.
        ClassroomFixture::TearDown();
        ClassroomNeighbours::shared().resetForTesting();
        Global::shared().isTempClass = false;
        resetIm();
    }
    QString groupId;
};

TEST_F(RoomChatStandInTest, TheLessonsGroupWithItsHistoryAndTheStudentsSpeaking)
{
    ImServer &server = ImServer::of(stand.service());
    // An empty user with a group ID addresses the group; the one-to-one chat above does the
    // reverse. Dated 600 s back and posted before the room opens, this line has to reach the panel
    // as history.
    server.post(teacherId, {}, groupId, text("上课前请准备好草稿纸"),
        QDateTime::currentSecsSinceEpoch() - 600);
    server.setScriptedStudents(true);
    server.classChatter().setIntervalMs(150);
    const QStringList speakers = server.classChatter().speakers(classId);
    ASSERT_FALSE(speakers.isEmpty());

    LiveRoomWC *wc = open();
    ASSERT_NE(wc, nullptr);
    ASSERT_TRUE(entered());
    LiveRoomVC *vc = wc->relateContentVC();
    // The tool bar's chat button.
    ASSERT_TRUE(vc->leftToolView()->chatBtnAction);
    vc->leftToolView()->chatBtnAction();
    EXPECT_TRUE(vc->roomChatOpened);
    auto *panel = dynamic_cast<ClassroomChatPanel *>(vc->neighbours().chat.get());
    ASSERT_TRUE(panel);
    RoomChatVC *chat = panel->roomChatV();
    ASSERT_TRUE(chat);
    EXPECT_TRUE(chat->isVisible());
    // The panel is 380 wide and starts 460 from the view's right edge, which leaves 80 free beside
    // it: in a view 1280 wide it spans 820 to 1200.
    EXPECT_EQ(chat->geometry(), QRect(vc->view()->width() - 460, 65, 380, 580));
    // The receiver is known only after the service has answered the group request, so it is
    // awaited.
    ASSERT_TRUE(waitUntil([&] { return chat->receiver() == groupId; }));

    // History and the students' lines, whether they came before the panel
    // or while it was open: a greeting, a sticker, a picture, a last text.
    auto has = [&](int elemType, const QString &sender) {
        for (const ChatlistModelPtr &row : chat->adapter()->items())
            if (row->curMsg && row->curMsg->elemType() == elemType
                && (sender.isEmpty() || row->curMsg->sender == sender))
                return true;
        return false;
    };
    // An empty sender matches anyone. The five rows are the teacher's earlier line plus the four
    // kinds of student line, which may arrive in separate steps.
    ASSERT_TRUE(waitUntil([&] {
        return has(1, teacherId) && has(8, {}) && has(3, {})
            && chat->adapter()->items().size() >= 5;
    }));
    EXPECT_TRUE(has(1, speakers.first()));
    // A second press changes nothing; closing and pressing again shows the
    // same list without asking again.
    const int rows = int(chat->adapter()->items().size());
    vc->showRoomChat();
    chat->closePanel();
    EXPECT_FALSE(panel->isShown());
    vc->showRoomChat();
    EXPECT_TRUE(panel->isShown());
    // At least as many, not equal: the scripted students may still be speaking while the panel is
    // closed.
    EXPECT_GE(chat->adapter()->items().size(), rows);

    // The teacher's text reaches the group.
    QList<QJsonObject> toGroup;
    QObject::connect(
        &server, &ImServer::pushed, chat, [&](const QString &user, const QJsonObject &frame) {
            if (user == speakers.first() && frame.value("kind").toString() == "message")
                toGroup.append(frame);
        });
    chat->sendText("大家好");
    ASSERT_TRUE(waitUntil([&] { return !toGroup.isEmpty(); }));
    EXPECT_EQ(toGroup.first().value("message").toObject().value("groupID").toString(), groupId);
    // Scripted speech stops before the rows are counted for the last check, so that the message
    // posted after leave() is the one that could change the count.
    server.setScriptedStudents(false);

    // The classroom closes: the panel hears nothing more.
    ASSERT_TRUE(waitUntil([&] { return chat->adapter()->items().size() > rows; }));
    const int shown = int(chat->adapter()->items().size());
    vc->neighbours().chat->leave();
    // A listener after the panel's hears the message once the panel would have.
    struct Heard : V2TIMAdvancedMsgListener
    {
        void onRecvNewMessage(const V2TIMMessagePtr &) override { ++count; }
        int count = 0;
    } heard;
    V2TIMManager::sharedInstance().addAdvancedMsgListener(&heard);
    server.post(speakers.first(), {}, groupId, text("下课了吗"));
    // Hearing the message is not enough, as the panel might add its row in queued work, so that
    // work runs too. The result is kept in a bool because a failing ASSERT returns at once, which
    // would leave the manager pointing at a listener on a dead stack frame.
    const bool came = waitUntil([&] { return heard.count > 0; }) && waitForQueuedWork();
    V2TIMManager::sharedInstance().removeAdvancedMsgListener(&heard);
    ASSERT_TRUE(came);
    EXPECT_EQ(chat->adapter()->items().size(), shown);
}

TEST_F(RoomChatStandInTest, AGroupRequestThatFailedIsAskedAgainAtTheNextShowing)
{
    LiveRoomWC *wc = open();
    ASSERT_NE(wc, nullptr);
    ASSERT_TRUE(entered());
    LiveRoomVC *vc = wc->relateContentVC();
    // The service fails the panel's first question.
    const QString path = QStringLiteral("/live/classCourse/imGroupInfoByArrangementId");
    // Scripted before the panel is shown, so the first request meets the 503. The second request
    // is expected to get the service's real answer.
    stand.http().script("GET", path,
        StandInReply::json(QByteArrayLiteral("{\"success\":false,\"msg\":\"busy\"}"), 503));
    vc->showRoomChat();
    auto *panel = dynamic_cast<ClassroomChatPanel *>(vc->neighbours().chat.get());
    ASSERT_TRUE(panel);
    RoomChatVC *chat = panel->roomChatV();
    ASSERT_TRUE(chat);
    ASSERT_TRUE(waitUntil([&] { return stand.http().requestsTo(path).size() == 1; }));
    // instance() can be null until a tip has been shown, hence the check before displaying().
    ASSERT_TRUE(
        waitUntil([&] { return DJTipHUD::instance() && DJTipHUD::instance()->displaying(); }));
    // The receiver stays empty after the failure; once it is set, a further showing sends no
    // request.
    EXPECT_FALSE(chat->receiver());

    // Back: the next showing finds the group, and the teacher's text goes out.
    chat->closePanel();
    vc->showRoomChat();
    ASSERT_TRUE(waitUntil([&] { return chat->receiver() == groupId; }));
    // One failed request and one that succeeded.
    EXPECT_EQ(stand.http().requestsTo(path).size(), 2);
    vc->showRoomChat();
    EXPECT_EQ(stand.http().requestsTo(path).size(), 2); // found: not asked again
    DJTipHUD::dismiss();
}

TEST_F(RoomChatStandInTest, ATemporaryClassroomHasNoChat)
{
    LiveRoomWC *wc = open();
    ASSERT_NE(wc, nullptr);
    ASSERT_TRUE(entered());
    LiveRoomVC *vc = wc->relateContentVC();
    // Set after the room is entered, so it is the press itself that must notice the temporary
    // classroom.
    Global::shared().isTempClass = true;
    // Clears any tip left from entering, so the one checked below comes from showRoomChat().
    DJTipHUD::dismiss();
    vc->showRoomChat();
    ASSERT_TRUE(DJTipHUD::instance()->displaying());
    EXPECT_EQ(DJTipHUD::instance()->label()->text(), "临时课室不能聊天");
    EXPECT_FALSE(vc->roomChatOpened);
    auto *panel = dynamic_cast<ClassroomChatPanel *>(vc->neighbours().chat.get());
    ASSERT_TRUE(panel);
    // The panel object exists even here, but its chat view has not been created.
    EXPECT_EQ(panel->roomChatV(), nullptr);
    DJTipHUD::dismiss();
}

TEST(ChatStandInTest, AOneToOneLessonsChatIsAGroupOfTheTeacherAndTheStudent)
{
    StandInTest stand;
    ClassroomService &service = stand.service();
    ServiceData &data = ServiceData::of(service);
    QJsonObject oneToOne;
    // Searches today and the six days after. The break leaves only the inner loop; the outer one
    // ends because oneToOne is no longer empty.
    for (int d = 0; d < 7 && oneToOne.isEmpty(); ++d)
        for (const QJsonValue &v : data.lessonsOn(QDate::currentDate().addDays(d)))
            if (v.toObject().value("classType").toInt() == 0) {
                oneToOne = v.toObject();
                break;
            }
    ASSERT_FALSE(oneToOne.isEmpty());
    const QString student = oneToOne.value("studentIdList").toArray().first().toString();
    // Empty means no reply yet. A failure stores an invalid QVariant, so the wait still ends and
    // the empty group ID then fails the test.
    std::optional<QVariant> reply;
    HttpRequest::shared().getIMGroupByArrangement(
        oneToOne.value("id").toString(), [&](const QVariant &v) { reply = v; },
        [&](const QVariant &) { reply = QVariant(); });
    ASSERT_TRUE(waitUntil([&] { return reply.has_value(); }));
    const QString groupId = reply->toMap().value("groupId").toString();
    ASSERT_FALSE(groupId.isEmpty());
    ImServer &server = ImServer::of(service);
    EXPECT_TRUE(server.members(groupId).contains(student));
    EXPECT_TRUE(server.members(groupId).contains(data.teacher().userId));
    // The student is the one who speaks there once the lesson starts.
    EXPECT_EQ(
        server.classChatter().speakers(oneToOne.value("id").toString()), QStringList {student});
    // Asking again names the same group.
    EXPECT_EQ(server.groupOfLesson(oneToOne)->value("groupId").toString(), groupId);
}
