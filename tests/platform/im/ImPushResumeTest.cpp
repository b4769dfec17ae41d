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
class ImPushResumeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        V2TIMManager &im = V2TIMManager::sharedInstance();
        im.resetForTesting();
        auto backend = std::make_unique<V2TIMNetworkBackend>();
        network = backend.get();
        im.setBackend(std::move(backend));
        im.initSDK(1400000001, 0);
        world.addUser("t1", "老师");
        world.addUser("s1", "学生");
        bool in = false;
        im.login(
            "t1", world.sigFor("t1"), [&] { in = true; }, nullptr);
        ASSERT_TRUE(waitUntil([&] { return in; }));
        im.addAdvancedMsgListener(&listener);
    }
    void TearDown() override
    {
        V2TIMManager::sharedInstance().removeAdvancedMsgListener(&listener);
        V2TIMManager::sharedInstance().resetForTesting();
        V2TIMManager::sharedInstance().setBackend(V2TIMBackend::createDefault());
    }

    StandInImWorld world;
    V2TIMNetworkBackend *network = nullptr;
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
        spinFor(20);
        send(5 + round * 4, 7 + round * 4);
    }
    ASSERT_TRUE(waitUntil([&] { return listener.texts.size() >= expected.size(); }, 8000));
    spinFor(500);
    EXPECT_EQ(listener.texts, expected);
}

TEST_F(ImPushResumeTest, AnEndedSessionStopsThePushes)
{
    world.endSessions("t1");
    spinFor(100);
    world.send("s1", "t1", {}, "after the end");
    spinFor(800);
    EXPECT_TRUE(listener.texts.isEmpty());
    // Its next login gets what came meanwhile, once.
    bool in = false;
    V2TIMManager::sharedInstance().login(
        "t1", world.sigFor("t1"), [&] { in = true; }, nullptr);
    ASSERT_TRUE(waitUntil([&] { return in; }));
    ASSERT_TRUE(waitUntil([&] { return !listener.texts.isEmpty(); }));
    spinFor(300);
    EXPECT_EQ(listener.texts, QStringList {"after the end"});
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
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(waitUntil([&] { return listener.texts.size() >= 100; }, 10000));
    spinFor(300);
    EXPECT_EQ(listener.texts, expected);
}

} // namespace
