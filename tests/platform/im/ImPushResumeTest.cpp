#include "ImWorld.h"
#include "TestSupport.h"
#include "classroom-service/im/ImStudent.h"
#include "platform/im/V2TIMManager.h"

#include <gtest/gtest.h>

namespace {

class Texts : public V2TIMAdvancedMsgListener
{
public:
    void onRecvNewMessage(const V2TIMMessagePtr &msg) override
    {
        texts.append(msg->textElem() ? msg->textElem()->text : QString());
    }
    QStringList texts;
};

// Over the network: a cut push connection comes back by itself and resumes
// after the last push handled.
class ImPushResumeTest : public NetworkImTest
{
protected:
    void SetUp() override
    {
        NetworkImTest::SetUp();
        V2TIMManager::sharedInstance().addAdvancedMsgListener(&listener);
    }
    void TearDown() override
    {
        V2TIMManager::sharedInstance().removeAdvancedMsgListener(&listener);
        NetworkImTest::TearDown();
    }

    Texts listener;
};

TEST_F(ImPushResumeTest, ACutLosesAndDoublesNothing)
{
    QStringList expected;
    auto send = [&](int from, int to) {
        for (int i = from; i < to; ++i) {
            world.send("s1", "t1", {}, QStringLiteral("m%1").arg(i));
            expected.append(QStringLiteral("m%1").arg(i));
        }
    };
    send(0, 3);
    ASSERT_TRUE(waitUntil([&] { return listener.texts.size() == 3; }));

    // Cut, and messages arrive while the connection is down, and again
    // right as it is cut.
    for (int round = 0; round < 3; ++round) {
        network->cutPushesForTesting();
        send(3 + round * 4, 5 + round * 4);
        ASSERT_TRUE(waitForQueuedWork());
        send(5 + round * 4, 7 + round * 4);
    }
    // A second copy of any would come before a message sent after them all.
    send(15, 16);
    ASSERT_TRUE(waitUntil([&] { return listener.texts.contains(expected.last()); }));
    EXPECT_EQ(listener.texts, expected);
}

TEST_F(ImPushResumeTest, AnEndedSessionStopsThePushes)
{
    world.endSessions("t1");
    // Nobody signed in as the teacher: the message is kept, not pushed.
    ASSERT_TRUE(waitUntil([&] { return !world.im().isOnline("t1"); }));
    world.send("s1", "t1", {}, "after the end");
    ASSERT_TRUE(waitForQueuedWork());
    EXPECT_FALSE(world.im().isOnline("t1"));
    EXPECT_TRUE(listener.texts.isEmpty());
    // Its next login gets what came meanwhile, once.
    bool in = false;
    V2TIMManager::sharedInstance().login(
        "t1", world.sigFor("t1"), [&] { in = true; }, nullptr);
    ASSERT_TRUE(waitUntil([&] { return in; }));
    ASSERT_TRUE(waitUntil([&] { return !listener.texts.isEmpty(); }));
    world.send("s1", "t1", {}, "later");
    ASSERT_TRUE(waitUntil([&] { return listener.texts.contains("later"); }));
    EXPECT_EQ(listener.texts, (QStringList {"after the end", "later"}));
}

} // namespace

namespace {

TEST_F(ImPushResumeTest, AStudentsHundredMessagesArriveOnceInOrderAcrossCuts)
{
    // The student sends from her own client, one message per turn of the
    // event loop, while the teacher's push connection is cut now and then.
    ImStudent student(world.standIn.service(), "s2", "学生二");
    QStringList expected;
    for (int i = 0; i < 100; ++i) {
        if (i % 25 == 10)
            network->cutPushesForTesting();
        const QString text = QStringLiteral("第%1条").arg(i);
        ASSERT_FALSE(student.sendText("t1", text).isEmpty());
        expected.append(text);
        ASSERT_TRUE(waitForQueuedWork());
    }
    ASSERT_TRUE(waitUntil([&] { return listener.texts.size() >= 100; }));
    // A second copy of any would come before one more sent after them all.
    ASSERT_FALSE(student.sendText("t1", QStringLiteral("最后")).isEmpty());
    expected.append(QStringLiteral("最后"));
    ASSERT_TRUE(waitUntil([&] { return listener.texts.contains(QStringLiteral("最后")); }));
    EXPECT_EQ(listener.texts, expected);
}

} // namespace
