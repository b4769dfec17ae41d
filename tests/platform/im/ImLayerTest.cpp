/*
 * Runs the same tests of the messaging layer against two backends, "fake" and "standIn". A test
 * plays the service and the other users through world, and the client through the one shared
 * V2TIMManager. Answers to calls arrive later in callbacks that fill an Outcome, which the test
 * waits on, while pushes collect in recorder. As the manager is shared by the whole process, the
 * fixture resets it before and after each test and starts each one with t1 logged in.
 */
#include "ImWorld.h"
#include "TestSupport.h"
#include "platform/im/V2TIMManager.h"

#include <QFile>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <set>

namespace {

V2TIMManager &im()
{
    return V2TIMManager::sharedInstance();
}

// How one call ended.
struct Outcome
{
    bool done = false;
    // Stays 0 unless the fail callback ran, so 0 means success only once done is true.
    int code = 0;
    QString desc;
    // The callback keeps a pointer to this Outcome, so the Outcome must stay where it is until the
    // call has ended.
    V2TIMFail fail()
    {
        return [this](int c, const QString &d) {
            done = true;
            code = c;
            desc = d;
        };
    }
    V2TIMSucc succ()
    {
        return [this] { done = true; };
    }
};

// Keeps what is pushed, in order of arrival. Nothing clears it at logout, so counts in a test run
// on across logins.
class Recorder : public V2TIMAdvancedMsgListener, public V2TIMConversationListener
{
public:
    void onRecvNewMessage(const V2TIMMessagePtr &msg) override { messages.append(msg); }
    void onNewConversation(const QList<V2TIMConversationPtr> &list) override { reports += list; }
    void onConversationChanged(const QList<V2TIMConversationPtr> &list) override
    {
        reports += list;
    }
    QStringList texts() const
    {
        QStringList out;
        // A message without text adds an empty string, which keeps the positions the same as in
        // messages.
        for (const auto &m : messages)
            out.append(m->textElem() ? m->textElem()->text : QString());
        return out;
    }
    QList<V2TIMMessagePtr> messages;
    QList<V2TIMConversationPtr> reports; // new or changed, as they came
};

// The parameter is the name of the backend that ImWorld::make builds.
class ImLayerTest : public ::testing::TestWithParam<std::string>
{
protected:
    void SetUp() override
    {
        world = ImWorld::make(GetParam());
        im().resetForTesting();
        // The backend goes in before initSDK and login so that both already run against this
        // test's world. The fixture keeps world itself, to act for the service later.
        im().setBackend(world->takeBackend());
        im().initSDK(1400000001, 0);
        world->addUser("t1", "老师");
        world->addUser("t2", "另一位老师");
        world->addUser("s1", "学生一");
        world->addUser("s2", "学生二");
        // Users have to exist before this login. If it fails, the test body is skipped, but
        // TearDown still runs.
        ASSERT_TRUE(login("t1"));
        im().addAdvancedMsgListener(&recorder);
        im().addConversationListener(&recorder);
    }
    void TearDown() override
    {
        // The manager was given plain pointers to recorder, a member of the fixture, so they are
        // taken back before the fixture is destroyed.
        im().removeAdvancedMsgListener(&recorder);
        im().removeConversationListener(&recorder);
        im().resetForTesting();
        // Leaves the shared manager with a default backend instead of one tied to a world that is
        // about to go.
        im().setBackend(V2TIMBackend::createDefault());
    }

    // Both callbacks set done, but only success sets ok, so a refused login ends the wait at once
    // and returns false. A login that gets no answer returns false too.
    bool login(const QString &user)
    {
        Outcome o;
        bool ok = false;
        im().login(
            user, world->sigFor(user), [&] { ok = o.done = true; }, o.fail());
        return waitUntil([&] { return o.done; }) && ok;
    }

    // Checks only that the call ended; a logout that fails also counts as ended.
    void logout()
    {
        Outcome o;
        im().logout(o.succ(), o.fail());
        EXPECT_TRUE(waitUntil([&] { return o.done; }));
    }

    // Fetches one page of the talk with peer, up to count messages. A null last starts at the
    // newest message. The call is expected to succeed, so tests of failing calls can't use this.
    QList<V2TIMMessagePtr> page(const QString &peer, int count, const V2TIMMessagePtr &last)
    {
        V2TIMMessageListGetOption option;
        option.userID = peer;
        option.count = count;
        option.lastMsg = last;
        Outcome o;
        QList<V2TIMMessagePtr> got;
        im().getHistoryMessageList(
            option,
            [&](const QList<V2TIMMessagePtr> &list) {
                got = list;
                o.done = true;
            },
            o.fail());
        EXPECT_TRUE(waitUntil([&] { return o.done; }));
        EXPECT_EQ(o.code, 0) << o.desc.toStdString();
        return got;
    }

    // The caller passes the Outcome because some ids are meant to fail, and it needs the code. On
    // failure the result is null.
    V2TIMConversationPtr conversation(const QString &id, Outcome *o)
    {
        V2TIMConversationPtr got;
        im().getConversation(
            id,
            [&](const V2TIMConversationPtr &c) {
                got = c;
                o->done = true;
            },
            o->fail());
        EXPECT_TRUE(waitUntil([&] { return o->done; }));
        return got;
    }

    std::unique_ptr<ImWorld> world;
    Recorder recorder;
};

// The second argument turns the parameter into the end of the test name, so it may hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Backends, ImLayerTest, ::testing::Values("fake", "standIn"),
    [](const auto &info) { return info.param; });

// Pages go newest first; each next page starts strictly after the last
// message of the one before, even among messages of the same second, and
// an empty page ends the history.
TEST_P(ImLayerTest, HistoryPagesNewestFirstWithExclusiveCursorAndEmptyLastPage)
{
    constexpr int kMessages = 23;
    // Even numbers come from s1 and odd ones from t1. With i / 2 as the second, m0 and m1 share
    // the first one, and m22 is alone in the last.
    for (int i = 0; i < kMessages; ++i) {
        // Pairs share a second: only the sequence orders them.
        world->send(i % 2 ? "t1" : "s1", i % 2 ? "s1" : "t1", {}, QStringLiteral("m%1").arg(i),
            1'700'000'000 + i / 2);
    }
    // The page sizes expected for each count. A short page does not end the history, the empty one
    // after it does: 23 messages by 10 give 10, 10, 3 and 0.
    const struct
    {
        int count;
        QList<int> sizes;
    } cases[] = {
        {10, {10, 10, 3, 0}},
        {23, {23, 0}},
        {7, {7, 7, 7, 2, 0}},
        {100, {23, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.count);
        QStringList seen;
        QList<int> sizes;
        V2TIMMessagePtr last;
        // The longest case, 7 at a time, needs five pages. The limit of ten makes a cursor that
        // stands still fail on the sizes instead of looping for ever.
        for (int guard = 0; guard < 10; ++guard) {
            const auto list = page("s1", c.count, last);
            sizes.append(int(list.size()));
            // Checks order within the page only; the comparison with expected covers the joins
            // between pages.
            for (int i = 1; i < list.size(); ++i) {
                const auto &a = list[i - 1];
                const auto &b = list[i];
                EXPECT_TRUE(a->timestamp > b->timestamp
                    || (a->timestamp == b->timestamp && a->seq > b->seq));
            }
            for (const auto &m : list)
                seen.append(m->textElem()->text);
            if (list.isEmpty())
                break;
            // The oldest message of this page is the cursor for the next.
            last = list.last();
        }
        EXPECT_EQ(sizes, c.sizes);
        QStringList expected;
        for (int i = kMessages - 1; i >= 0; --i)
            expected.append(QStringLiteral("m%1").arg(i));
        // Equal lists mean nothing was lost or repeated at a join. With a count of 10 the first
        // page ends at m13 and the next starts at m12, both in the same second, so a cursor that
        // went by time alone would fail here.
        EXPECT_EQ(seen, expected);
    }
    // One message: only the newest, and it is the teacher's own.
    const auto newest = page("s1", 1, nullptr);
    // m22 has an even number, so s1 sent it and isSelf is false for t1. The message before it,
    // m21, is t1's own.
    ASSERT_EQ(newest.size(), 1);
    EXPECT_EQ(newest[0]->textElem()->text, "m22");
    EXPECT_FALSE(newest[0]->isSelf);
    EXPECT_EQ(newest[0]->sender, "s1");
    EXPECT_EQ(newest[0]->userID, "s1");
    EXPECT_TRUE(page("s1", 1, newest[0]).first()->isSelf);
}

// What decides is the form of the id, not whether the user exists: an unknown user behind c2c_
// still gets a conversation, with nothing unread and no last message. An id with no prefix, or a
// prefix with nothing behind it, is refused.
TEST_P(ImLayerTest, GetConversationAnswersAnyWellFormedId)
{
    world->send("s1", "t1", {}, "one");
    world->send("s1", "t1", {}, "two");
    const QString group = world->addGroup("Work", "t1", {"s1"});
    const struct
    {
        QString id;
        int code;
        int type;
        int unread;
        QString last;
    } cases[] = {
        {"c2c_s1", 0, V2TIM_C2C, 2, "two"},
        {"c2c_s2", 0, V2TIM_C2C, 0, {}}, // no message yet
        {"c2c_somebody-unknown", 0, V2TIM_C2C, 0, {}},
        {"group_" + group, 0, V2TIM_GROUP, 0, {}},
        {"s1", V2TIMManager::ErrInvalidParameters, 0, 0, {}},
        {"c2c_", V2TIMManager::ErrInvalidParameters, 0, 0, {}},
        {"group_", V2TIMManager::ErrInvalidParameters, 0, 0, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        Outcome o;
        const auto conv = conversation(c.id, &o);
        EXPECT_EQ(o.code, c.code);
        // A refused id has no conversation to look at.
        if (c.code != 0)
            continue;
        ASSERT_TRUE(conv);
        EXPECT_EQ(conv->conversationID, c.id);
        EXPECT_EQ(conv->type, c.type);
        EXPECT_EQ(conv->unreadCount, c.unread);
        if (c.last.isEmpty()) {
            // Only one-to-one conversations must have no last message here; for the group it is
            // left open.
            if (c.type == V2TIM_C2C) {
                EXPECT_FALSE(conv->lastMessage);
            }
        } else {
            ASSERT_TRUE(conv->lastMessage);
            EXPECT_EQ(conv->lastMessage->textElem()->text, c.last);
        }
    }
    // Marking read clears the count.
    Outcome read;
    im().markC2CMessageAsRead("s1", read.succ(), read.fail());
    ASSERT_TRUE(waitUntil([&] { return read.done; }));
    Outcome o;
    // Asks again, so the count comes from a new answer and not from a conversation fetched
    // earlier.
    EXPECT_EQ(conversation("c2c_s1", &o)->unreadCount, 0);
}

TEST_P(ImLayerTest, CallsWithoutASessionFailWith6014AndNeverInsideTheCall)
{
    // The service ends the session: every call answers 6014, later.
    world->endSessions("t1");
    Outcome list;
    im().getConversationList(
        0, 100, [&](auto, auto, auto) { list.done = true; }, list.fail());
    // Checked straight after the call, before anything waits: a callback run inside the call would
    // already have set done.
    EXPECT_FALSE(list.done);
    ASSERT_TRUE(waitUntil([&] { return list.done; }));
    EXPECT_EQ(list.code, V2TIMManager::ErrNotLoggedIn);

    // After logout the layer answers 6014 itself, also later.
    ASSERT_TRUE(login("t1"));
    // From here the client itself knows it is logged out, unlike above, where only the service had
    // dropped the session.
    logout();
    Outcome send;
    im().sendMessage(im().createTextMessage("hi"), "s1", {}, 2, false, {"文本消息"}, nullptr,
        send.succ(), send.fail());
    EXPECT_FALSE(send.done);
    ASSERT_TRUE(waitUntil([&] { return send.done; }));
    EXPECT_EQ(send.code, V2TIMManager::ErrNotLoggedIn);

    // A new login works again.
    ASSERT_TRUE(login("t1"));
    Outcome ok;
    im().getConversationList(
        0, 100, [&](auto, auto, auto) { ok.done = true; }, ok.fail());
    ASSERT_TRUE(waitUntil([&] { return ok.done; }));
    EXPECT_EQ(ok.code, 0);
}

TEST_P(ImLayerTest, PushesReachListenersOfTheirLoginOnly)
{
    world->send("s1", "t1", {}, "hello");
    ASSERT_TRUE(waitUntil([&] { return recorder.messages.size() == 1; }));
    EXPECT_EQ(recorder.texts(), QStringList {"hello"});
    EXPECT_EQ(recorder.messages[0]->userID, "s1");
    // Waited for separately, as a conversation report need not arrive together with its message.
    // Several may come, so only the last one has to show the count.
    ASSERT_TRUE(waitUntil(
        [&] { return !recorder.reports.isEmpty() && recorder.reports.last()->unreadCount == 1; }));

    // Another user's login gets nothing of the first user's messages.
    logout();
    ASSERT_TRUE(login("t2"));
    world->send("s1", "t1", {}, "while away");
    // A message to the login in place comes after anything sent before it.
    world->send("s1", "t2", {}, "to t2");
    // Two in all: "hello" from the first login and "to t2" from this one.
    ASSERT_TRUE(waitUntil([&] { return recorder.messages.size() == 2; }));
    EXPECT_EQ(recorder.texts(), (QStringList {"hello", "to t2"}));

    // The message waits for its user's next login, and comes once.
    if (world->name() == "standIn") {
        // This part runs only with the standIn backend.
        logout();
        ASSERT_TRUE(login("t1"));
        ASSERT_TRUE(waitUntil([&] { return recorder.messages.size() == 3; }));
        // A second copy would come before a message sent now.
        world->send("s1", "t1", {}, "later");
        // Accepts more than four, so that a second copy ends the wait and shows up in the list of
        // texts below.
        ASSERT_TRUE(waitUntil([&] { return recorder.messages.size() >= 4; }));
        EXPECT_EQ(recorder.texts(), (QStringList {"hello", "to t2", "while away", "later"}));
    }
}

// Follows one picture from a local file through sending, its image list and a download to the
// history.
TEST_P(ImLayerTest, PictureSendReportsProgressAndGetsItsImageList)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("photo.png");
    QImage image(800, 400, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(path));

    QList<quint32> percents;
    Outcome sent;
    const auto msg = im().createImageMessage(path);
    im().sendMessage(
        msg, "s1", {}, 2, false, {"图片消息"}, [&](quint32 p) { percents.append(p); }, sent.succ(),
        sent.fail());
    ASSERT_TRUE(waitUntil([&] { return sent.done; }));
    ASSERT_EQ(sent.code, 0) << sent.desc.toStdString();
    ASSERT_FALSE(percents.isEmpty());
    // Equal neighbours pass, so a percentage may be reported twice but must never go back.
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_EQ(percents.last(), 100u);

    ASSERT_TRUE(msg->imageElem());
    EXPECT_EQ(msg->imageElem()->path, path);
    // Sets drop repeats, so three uuids show that the three types do not share one stored image.
    std::set<int> types;
    std::set<QString> uuids;
    for (const auto &img : msg->imageElem()->imageList) {
        types.insert(img->type);
        uuids.insert(img->uuid);
        EXPECT_FALSE(img->url.isEmpty());
        EXPECT_GT(img->size, 0);
    }
    EXPECT_EQ(types, (std::set<int> {1, 2, 4}));
    EXPECT_EQ(uuids.size(), 3u);
    // The object passed to sendMessage is itself filled in by the send: its image list and seq are
    // read from msg, not from an answer.
    EXPECT_GT(msg->seq, 0);

    // The original comes back as it was sent.
    const auto original = *std::find_if(msg->imageElem()->imageList.begin(),
        msg->imageElem()->imageList.end(), [](const auto &i) { return i->type == 1; });
    Outcome got;
    original->downloadImage(dir.filePath("back.png"), nullptr, got.succ(), got.fail());
    ASSERT_TRUE(waitUntil([&] { return got.done; }));
    EXPECT_EQ(got.code, 0);
    QFile a(path), b(dir.filePath("back.png"));
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    // Compares the files byte for byte, so a picture that only looks the same after being encoded
    // again would fail.
    EXPECT_EQ(a.readAll(), b.readAll());

    // The history has the picture with the same list.
    const auto newest = page("s1", 1, nullptr);
    ASSERT_EQ(newest.size(), 1);
    ASSERT_TRUE(newest[0]->imageElem());
    EXPECT_EQ(newest[0]->imageElem()->imageList.size(), 3);
}

// A message carries its own id from the moment it is made; the service
// keeps one message per id, however often it is sent. Asking for ids tells
// what was kept, and an id asked for and not held is never kept afterwards.
TEST_P(ImLayerTest, OneMessagePerIdAndAnIdAskedForIsSettled)
{
    const auto msg = im().createTextMessage("只一次");
    const QString id = msg->msgID;
    ASSERT_FALSE(id.isEmpty());
    // The same text gives a different id, so an id does not stand for the content.
    EXPECT_NE(im().createTextMessage("只一次")->msgID, id);
    qint64 firstSeq = 0;
    // Sends the same object twice. The second send must also succeed, keep the id and report the
    // seq of the first, as a client that repeats a send after a lost answer needs.
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        Outcome sent;
        im().sendMessage(msg, "s1", {}, 2, false, {"文本消息"}, nullptr, sent.succ(), sent.fail());
        ASSERT_TRUE(waitUntil([&] { return sent.done; }));
        ASSERT_EQ(sent.code, 0) << sent.desc.toStdString();
        EXPECT_EQ(msg->msgID, id);
        if (i == 0)
            firstSeq = msg->seq;
        EXPECT_EQ(msg->seq, firstSeq);
    }
    int kept = 0;
    // The history is asked as well, since two good answers alone would not show that only one copy
    // was kept.
    for (const auto &m : page("s1", 10, nullptr))
        kept += m->textElem() && m->textElem()->text == "只一次";
    EXPECT_EQ(kept, 1);

    QList<V2TIMMessagePtr> found;
    Outcome asked;
    const QString never = "c-never-sent";
    im().findMessages(
        {id, never},
        [&](const QList<V2TIMMessagePtr> &list) {
            found = list;
            asked.done = true;
        },
        asked.fail());
    ASSERT_TRUE(waitUntil([&] { return asked.done; }));
    // An id that is not held is left out of the answer, so two ids give one message.
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0]->msgID, id);
    EXPECT_EQ(found[0]->seq, firstSeq);
    ASSERT_TRUE(found[0]->textElem());
    EXPECT_EQ(found[0]->textElem()->text, "只一次");

    // The one asked for before it came: refused, so the answer holds.
    const auto late = im().createTextMessage("迟到");
    // Puts the id already asked for in place of the message's own, to make the late arrival happen
    // on purpose.
    late->msgID = never;
    Outcome refused;
    im().sendMessage(
        late, "s1", {}, 2, false, {"文本消息"}, nullptr, refused.succ(), refused.fail());
    ASSERT_TRUE(waitUntil([&] { return refused.done; }));
    // Any error will do; the exact code is left open.
    EXPECT_NE(refused.code, 0);
    for (const auto &m : page("s1", 10, nullptr))
        EXPECT_FALSE(m->textElem() && m->textElem()->text == "迟到");
}

TEST_P(ImLayerTest, GroupsChangeWithTipsAndRights)
{
    Outcome created;
    QString gid;
    im().createGroup(
        "Work", {}, "备课组",
        [&](const QString &id) {
            gid = id;
            created.done = true;
        },
        created.fail());
    ASSERT_TRUE(waitUntil([&] { return created.done; }));
    ASSERT_EQ(created.code, 0);
    EXPECT_FALSE(gid.isEmpty());
    // The group id is bare. The prefix belongs to conversation ids, which are built as group_ plus
    // this id.
    EXPECT_FALSE(gid.contains("group_") || gid.contains("c2c_"));

    Outcome invited;
    QList<std::shared_ptr<V2TIMGroupMemberOperationResult>> results;
    im().inviteUserToGroup(
        gid, {"s1", "s2", "nobody"},
        [&](const auto &r) {
            results = r;
            invited.done = true;
        },
        invited.fail());
    ASSERT_TRUE(waitUntil([&] { return invited.done; }));
    // One result for each user asked for. The unknown user fails alone with result 0, and the
    // others are still invited.
    ASSERT_EQ(results.size(), 3);
    EXPECT_EQ(results[0]->result, 1);
    EXPECT_EQ(results[2]->result, 0);

    Outcome renamed;
    V2TIMGroupInfo info;
    info.groupID = gid;
    info.groupName = "新名字";
    im().setGroupInfo(info, renamed.succ(), renamed.fail());
    ASSERT_TRUE(waitUntil([&] { return renamed.done; }));
    EXPECT_EQ(renamed.code, 0);

    // The history holds the tips, newest first.
    V2TIMMessageListGetOption option;
    // Setting groupID and leaving userID empty asks for the history of a group.
    option.groupID = gid;
    option.count = 10;
    QList<V2TIMMessagePtr> tips;
    Outcome h;
    im().getHistoryMessageList(
        option,
        [&](const auto &l) {
            tips = l;
            h.done = true;
        },
        h.fail());
    ASSERT_TRUE(waitUntil([&] { return h.done; }));
    // At least two, because other tips, such as one for the creation, may lie further back.
    ASSERT_GE(tips.size(), 2);
    ASSERT_TRUE(tips[0]->groupTipsElem());
    EXPECT_EQ(tips[0]->groupTipsElem()->type, V2TIM_GROUP_TIPS_TYPE_GROUP_INFO_CHANGE);
    ASSERT_EQ(tips[0]->groupTipsElem()->groupChangeInfoList.size(), 1);
    EXPECT_EQ(tips[0]->groupTipsElem()->groupChangeInfoList[0]->value, "新名字");
    ASSERT_TRUE(tips[1]->groupTipsElem());
    EXPECT_EQ(tips[1]->groupTipsElem()->type, V2TIM_GROUP_TIPS_TYPE_INVITE);
    // Two and not three: the user who could not be invited is not named in the tip.
    EXPECT_EQ(tips[1]->groupTipsElem()->memberList.size(), 2);

    Outcome members;
    QList<std::shared_ptr<V2TIMGroupMemberFullInfo>> list;
    im().getGroupMemberList(
        gid, 0, 0,
        [&](quint64, const auto &l) {
            list = l;
            members.done = true;
        },
        members.fail());
    ASSERT_TRUE(waitUntil([&] { return members.done; }));
    // The owner t1 with s1 and s2.
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0]->userID, "t1");
    EXPECT_EQ(list[0]->role, V2TIM_GROUP_MEMBER_ROLE_SUPER);

    // A member who is not the owner may not remove anyone; a member may quit.
    logout();
    ASSERT_TRUE(login("s1"));
    Outcome kick;
    im().kickGroupMember(
        gid, {"s2"}, "踢人", [&](const auto &) { kick.done = true; }, kick.fail());
    ASSERT_TRUE(waitUntil([&] { return kick.done; }));
    // The refusal also matters further down, where s2 must still be counted as a member.
    EXPECT_EQ(kick.code, V2TIMManager::ErrNoPermission);
    Outcome quit;
    im().quitGroup(gid, quit.succ(), quit.fail());
    ASSERT_TRUE(waitUntil([&] { return quit.done; }));
    EXPECT_EQ(quit.code, 0);
    Outcome after;
    im().getGroupsInfo(
        {gid, "no-such-group"},
        [&](const auto &r) {
            // Set before the checks, because a failed ASSERT leaves only this lambda; the wait
            // outside then still ends.
            after.done = true;
            ASSERT_EQ(r.size(), 2);
            EXPECT_EQ(r[0]->resultCode, 0);
            // Of three members s1 has quit, which leaves t1 and s2. The one asking is s1, who no
            // longer belongs to the group.
            EXPECT_EQ(r[0]->info->memberCount, 2);
            EXPECT_EQ(r[0]->info->owner, "t1");
            // An unknown group fails in its own entry, in the place where it was asked for, and
            // not the whole call.
            EXPECT_NE(r[1]->resultCode, 0);
        },
        after.fail());
    ASSERT_TRUE(waitUntil([&] { return after.done; }));
}

} // namespace
