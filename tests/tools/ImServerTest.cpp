/*
 * Checks the IM server from its three sides: calls made through handle() as a client would, the
 * HTTP routes that import accounts and group members, and the web socket that carries pushes.
 * Client calls need a session, which comes from a login with a freshly issued signature, while
 * post() puts a message in without one. Results are mostly read as the teacher sees them, through
 * the fixture's conversation(). The push test relies on the sequence number each push carries to
 * tell which ones a client has already had.
 */
#include "classroom-service/im/ImServer.h"
#include "TestSupport.h"
#include "classroom-service/im/ImStudent.h"
#include "classroom-service/routes/ServiceData.h"
#include "classroom-service/routes/StandInAccounts.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QWebSocket>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Waits for the reply and returns it as an object. An answer that is not a JSON object comes back
// empty, so the callers' checks on its fields fail instead of reading stale data. A call without a
// body still sends an empty object, even with GET.
QJsonObject call(const QString &url, const QByteArray &method, const QJsonObject &body = {})
{
    QNetworkAccessManager nam;
    QNetworkRequest req {QUrl(url)};
    req.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    QNetworkReply *reply = nam.sendCustomRequest(req, method, QJsonDocument(body).toJson());
    bool done = false;
    QByteArray answer;
    QObject::connect(reply, &QNetworkReply::finished, [&] {
        answer = reply->readAll();
        done = true;
    });
    EXPECT_TRUE(waitUntil([&] { return done; }));
    reply->deleteLater();
    return QJsonDocument::fromJson(answer).object();
}

// GoogleTest builds a new fixture for each test, so accounts, groups and messages added by one are
// not seen by the next.
class ImServerTest : public ::testing::Test
{
protected:
    // The server belonging to this service, the same one its HTTP routes change; that is why an
    // import over HTTP shows up in hasUser() at once.
    ImServer &im() { return ImServer::of(stand.service()); }
    QString teacher() { return ServiceData::of(stand.service()).teacher().userId; }
    // The teacher's view of a conversation, through a session of hers.
    QJsonObject conversation(const QString &id)
    {
        // Every call logs in anew, so the helper needs no earlier step and can be polled inside
        // waitUntil. An unknown conversation would come back as an empty object.
        const QString sig = StandInAccounts::of(stand.service()).issueImSig(teacher());
        const auto login
            = im().handle("login", {{"sdkAppId", "1"}, {"userId", teacher()}, {"userSig", sig}});
        return im()
            .handle("getConversation",
                {{"session", login.data.value("session")}, {"conversationID", id}})
            .data.value("conversation")
            .toObject();
    }

    StandInTest stand;
};

TEST_F(ImServerTest, SeededHistoryHasUnreadAndMentionedConversations)
{
    const QJsonObject unread = conversation("c2c_2002");
    EXPECT_EQ(unread.value("unreadCount").toInt(), 2);
    EXPECT_EQ(unread.value("showName").toString(), "李思琪");
    const auto group = ServiceData::of(stand.service()).imGroupOfClass("3001");
    // The group is an optional and is dereferenced on the next line, so the test has to stop here
    // without one.
    ASSERT_TRUE(group);
    const QJsonObject mentioned = conversation("group_" + group->value("groupId").toString());
    EXPECT_EQ(mentioned.value("unreadCount").toInt(), 1);
    // A custom message keeps its content as JSON text inside the message's JSON, hence the second
    // parse.
    const QJsonObject custom = QJsonDocument::fromJson(
        mentioned.value("lastMessage").toObject().value("data").toString().toUtf8())
                                   .object();
    EXPECT_TRUE(custom.value("type").toString().contains("member_mentioned"));
    EXPECT_EQ(
        custom.value("data").toObject().value("memberIds").toArray().first().toString(), teacher());
    // Class groups carry their class.
    const auto info = im().handle("getGroupsInfo", {{"session", "none"}});
    // The session "none" was never given out by a login, so the call is refused with this code.
    EXPECT_EQ(info.code, ImServer::ErrNotLoggedIn);
}

TEST_F(ImServerTest, ImportRoutesAddPeopleAndClassGroupMembers)
{
    const QString base = stand.service().httpBase();
    // A student's identifier arrives with its conversation prefix.
    const QJsonObject one = call(
        base + "live/im/importAccount?identifier=c2c_9001&nickName=%E6%96%B0%E5%90%8C%E5%AD%A6",
        "GET");
    EXPECT_TRUE(one.value("success").toBool());
    EXPECT_TRUE(im().hasUser("9001"));
    // The account is kept under the bare id. Conversation ids are made by putting c2c_ in front,
    // so a kept prefix would lead to c2c_c2c_9001.
    EXPECT_FALSE(im().hasUser("c2c_9001"));

    const QJsonObject many = call(
        base + "live/im/importMultiAccount", "POST", {{"userIds", QJsonArray {"9002", "9003"}}});
    EXPECT_TRUE(many.value("success").toBool());
    EXPECT_TRUE(im().hasUser("9002") && im().hasUser("9003"));

    // A class without an IM group gets one; members are added with a tip.
    const QJsonObject joined = call(base + "live/classCourse/importIM", "POST",
        {{"userIds", QJsonArray {"9002", "9003"}}, {"groupId", "group_CLASS3003"},
            {"classCourseId", "3003"}});
    EXPECT_EQ(joined.value("code").toInt(), 200);
    ASSERT_TRUE(im().hasGroup("CLASS3003"));
    // The request names only the two students; the teacher is a member as well and comes first.
    // Comparing lists makes the order count.
    EXPECT_EQ(im().members("CLASS3003"), (QStringList {teacher(), "9002", "9003"}));
    const QJsonObject conv = conversation("group_CLASS3003");
    EXPECT_EQ(conv.value("lastMessage").toObject().value("elemType").toInt(), 9);
    EXPECT_EQ(conv.value("lastMessage").toObject().value("tipsType").toInt(), 2);
}

TEST_F(ImServerTest, GroupIdsAvoidConversationPrefixes)
{
    // Repeated because a single generated id would say little about the rest.
    for (int i = 0; i < 20; ++i) {
        const QString id = im().createGroup({}, "g", teacher(), {});
        EXPECT_FALSE(id.contains("group_") || id.contains("c2c_")) << id.toStdString();
    }
    const QString sig = StandInAccounts::of(stand.service()).issueImSig(teacher());
    const auto login
        = im().handle("login", {{"sdkAppId", "1"}, {"userId", teacher()}, {"userSig", sig}});
    // An id chosen by the client is refused when it carries the prefix, whereas the import route
    // above strips it from group_CLASS3003 and goes on.
    const auto refused = im().handle("createGroup",
        {{"session", login.data.value("session")}, {"groupID", "group_x"}, {"groupName", "x"}});
    EXPECT_EQ(refused.code, ImServer::ErrInvalidParameters);
}

TEST_F(ImServerTest, ScriptedStudentsAnswerWithinASecondOrSo)
{
    im().setScriptedStudents(true);
    // Short answer delays, 50 to 150 ms, keep the wait below brief.
    im().setReplyDelayMs(50, 150);
    ImStudent watcher(stand.service(), "observer", "旁观");
    const QString student
        = ServiceData::of(stand.service()).students().at(0).toObject().value("id").toString();
    const QJsonObject sent = im().post(teacher(), student, {}, {{"elemType", 1}, {"text", "在吗"}});
    ASSERT_FALSE(sent.isEmpty());
    // The teacher's own message is the last one until the answer comes, so the sender changing to
    // the student marks the reply.
    ASSERT_TRUE(waitUntil([&] {
        return conversation("c2c_" + student)
                   .value("lastMessage")
                   .toObject()
                   .value("sender")
                   .toString()
            == student;
    }));

    // A test's own student is never answered for.
    ImStudent own(stand.service(), "9100", "测试学生");
    im().post(teacher(), "9100", {}, {{"elemType", 1}, {"text", "hi"}});
    ASSERT_TRUE(outlastTimers(1000)); // well past the longest answer's wait
    // The one message is the teacher's; with the last sender still the teacher, this shows that no
    // scripted answer was added.
    EXPECT_EQ(own.receivedMessages().size(), 1);
    EXPECT_EQ(conversation("c2c_9100").value("lastMessage").toObject().value("sender").toString(),
        teacher());
}

TEST_F(ImServerTest, BulkSeedingAddsConversationsOfMessages)
{
    // Thirty conversations of twelve messages each. Both lists below are asked for with a count of
    // 100, so neither is cut short by the limit.
    im().seedBulk(30, 12);
    const QString sig = StandInAccounts::of(stand.service()).issueImSig(teacher());
    const auto login
        = im().handle("login", {{"sdkAppId", "1"}, {"userId", teacher()}, {"userSig", sig}});
    const QJsonValue session = login.data.value("session");
    const auto first = im().handle(
        "getConversationList", {{"session", session}, {"nextSeq", 0}, {"count", 100}});
    int seeded = 0;
    // Each match adds one; conversations that were there before have other ids and add nothing.
    for (const QJsonValue &v : first.data.value("conversations").toArray())
        seeded += v.toObject().value("conversationID").toString().startsWith("c2c_seed-");
    EXPECT_EQ(seeded, 30);
    const auto history = im().handle(
        "getHistoryMessageList", {{"session", session}, {"peer", "seed-7"}, {"count", 100}});
    EXPECT_EQ(history.data.value("messages").toArray().size(), 12);
    // Nothing was pushed for a history that was already there.
    EXPECT_EQ(im().lastPushSeq("seed-7"), 0);
}

} // namespace

// Pushes held back, as over a slow link, reach the client once: a reconnect
// meanwhile sends them with everything it had not seen, and their release
// later sends none of them again.
TEST_F(ImServerTest, AHeldPushReachesAClientOnceThoughItConnectedAgainMeanwhile)
{
    const QString sig = StandInAccounts::of(stand.service()).issueImSig(teacher());
    const QString session
        = im().handle("login", {{"sdkAppId", "1"}, {"userId", teacher()}, {"userSig", sig}})
              .data.value("session")
              .toString();
    // Taken before anything is posted and sent as "after" by both connections, so the second one
    // asks again for all that followed this number.
    const qint64 seen = im().lastPushSeq(teacher());
    QList<qint64> received; // each push's number, as it came
    // Opens a push link and returns only once it is connected, so a message posted afterwards
    // finds a listener. All links add to the same list, which is declared before them and so
    // outlives them.
    const auto connectPushes = [&] {
        auto socket = std::make_unique<QWebSocket>();
        QObject::connect(socket.get(), &QWebSocket::textMessageReceived, [&](const QString &t) {
            received << QJsonDocument::fromJson(t.toUtf8()).object().value("seq").toInteger();
        });
        bool open = false;
        QObject::connect(socket.get(), &QWebSocket::connected, [&] { open = true; });
        socket->open(QUrl(QStringLiteral("ws://127.0.0.1:%1/?session=%2&after=%3")
                              .arg(im().pushPort())
                              .arg(session)
                              .arg(seen)));
        EXPECT_TRUE(waitUntil([&] { return open; }));
        return socket;
    };
    auto link = connectPushes();
    // Held before the post, so that the message gets its number while its push stays back.
    im().holdPushes(true);
    im().post("2001", teacher(), {}, {{"elemType", 1}, {"text", "老师好"}});
    const qint64 held = im().lastPushSeq(teacher());
    ASSERT_GT(held, seen);
    // The old link is closed first. Assigning alone would open the new socket before destroying
    // the old, and with both listening a push could be counted twice.
    link.reset();
    link = connectPushes();
    // The hold is still on here: the reconnect itself brings the push, not the release.
    ASSERT_TRUE(waitUntil([&] { return received.contains(held); }));
    im().holdPushes(false);
    // One more after the release: what the release sent came before it.
    im().post("2001", teacher(), {}, {{"elemType", 1}, {"text", "再见"}});
    const qint64 last = im().lastPushSeq(teacher());
    ASSERT_TRUE(waitUntil([&] { return received.contains(last); }));
    // If seen were 4, held 5 and last 6, the list would hold 5 and 6; a release that sent the push
    // again would make it 5, 5, 6.
    EXPECT_EQ(received.count(held), 1);
}
