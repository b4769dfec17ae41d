/*
 * Drives the message-sending layer against an in-memory backend and checks what comes back to the
 * caller and what reached the service. A call goes through IMSendMsgManager to V2TIMManager and on
 * to the fake, which records its arguments and answers on a later turn of the event loop, so tests
 * wait before judging a result. Failures are provoked by arming the fake before the send. The last
 * test covers IMErrorMsgManager, which shows the tip for an error and, for code 6014, logs in
 * again with the stored preferences.
 */
#include "messaging/im/IMSendMsgManager.h"
#include "ImFakeSession.h"
#include "TestSupport.h"
#include "app/notices/DJTipHUD.h"
#include "core/Preferences.h"
#include "messaging/IMErrorMsgManager.h"
#include "platform/im/V2TIMFakeBackend.h"
#include "platform/im/V2TIMManager.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Holds a logged-in session for the length of one test. The fake pointer is a shortcut to the
// session's backend, so it must not be used once a test has installed another backend.
class IMSendMsgManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(session.loggedIn());
        fake = session.fake;
        fake->addGroup("g1", "班级群", "t1", {"s1"});
    }
    // Preferences are shared by the whole process, so what a test stored is cleared here before
    // the next one starts.
    void TearDown() override { Preferences::shared().clearForTesting(); }

    // Runs one manager call and waits for its completion. The completion writes into a local, and
    // the check straight after the call proves that callers are answered later, from the event
    // loop. It returns an empty optional on timeout, which is why callers test r before using it.
    std::optional<IMSendMsgResult> run(const std::function<void(IMSendMsgManager::Completion)> &op)
    {
        std::optional<IMSendMsgResult> result;
        op([&](const IMSendMsgResult &r) { result = r; });
        EXPECT_FALSE(result); // never inside the call
        EXPECT_TRUE(waitUntil([&] { return result.has_value(); }));
        return result;
    }

    ImFakeSession session;
    V2TIMFakeBackend *fake = nullptr;
};

TEST_F(IMSendMsgManagerTest, SendPassesTheModelAndReportsTheFixedSuccessText)
{
    IMMessageModel model(V2TIMManager::sharedInstance().createTextMessage("你好"), QString("s1"),
        std::nullopt, 2, false, "文本消息");
    const auto r
        = run([&](auto done) { IMSendMsgManager::shared().sendMessage(model, nullptr, done); });
    ASSERT_TRUE(r && r->isSucceed());
    // The success value is a std::any, so the cast also checks the type: any_cast throws if it
    // holds something other than a QString.
    EXPECT_EQ(std::any_cast<QString>(r->success()), "发送成功");
    const QJsonObject args = fake->lastArgs("sendMessage");
    EXPECT_EQ(args.value("receiver").toString(), "s1");
    EXPECT_EQ(args.value("priority").toInt(), 2);
    EXPECT_FALSE(args.value("onlineUserOnly").toBool());
    EXPECT_EQ(args.value("offlinePushDesc").toString(), "文本消息");
}

TEST_F(IMSendMsgManagerTest, FailuresCarryTheCodeAndADescription)
{
    // The code 6200 passes through in both cases, but the text does not: "network down" is
    // replaced by the fixed retry wording, and an empty description becomes 出错.
    const struct
    {
        QString desc;
        QString reason;
    } cases[] = {{"network down", "消息服务请求失败，请稍后重试"}, {"", "出错"}};
    for (const auto &c : cases) {
        fake->failNext("sendMessage", 6200, c.desc);
        IMMessageModel model(
            V2TIMManager::sharedInstance().createTextMessage("x"), QString("s1"), std::nullopt);
        const auto r
            = run([&](auto done) { IMSendMsgManager::shared().sendMessage(model, nullptr, done); });
        ASSERT_TRUE(r && !r->isSucceed());
        EXPECT_EQ(r->failure().errCode, 6200);
        EXPECT_EQ(r->failure().errReason, c.reason);
    }
}

// A send whose answer never came is told as unconfirmed, never as failed:
// its fate comes by its id once the service answers. Kept, it succeeds with
// what the service gave it; not kept, it fails with the unanswered send's
// error, and the service will never keep it afterwards.
TEST_F(IMSendMsgManagerTest, AnUnansweredSendLearnsItsFateByItsId)
{
    const struct
    {
        const char *name;
        bool arrived;
    } cases[] = {{"kept, answer lost", true}, {"never arrived", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Both branches leave the sender without an answer. They differ in whether the fake kept
        // the message, which the later findMessages call brings to light.
        if (c.arrived)
            fake->loseNextAnswer("sendMessage");
        else
            fake->failNext("sendMessage", V2TIMManager::ErrNoAnswer, "操作被取消");
        const V2TIMMessagePtr message = V2TIMManager::sharedInstance().createTextMessage("你好");
        const QString id = message->msgID;
        ASSERT_FALSE(id.isEmpty()); // an id from the moment it is made
        IMMessageModel model(message, QString("s1"), std::nullopt, 2, false, "文本消息");
        int unconfirmed = 0;
        std::optional<IMSendMsgResult> result;
        IMSendMsgManager::shared().sendMessage(
            model, nullptr,
            [&](const IMSendMsgResult &r) {
                // The unconfirmed callback has to come before the final result, and just once, so
                // the count is already 1 here.
                EXPECT_EQ(unconfirmed, 1);
                result = r;
            },
            [&] { ++unconfirmed; });
        ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
        EXPECT_EQ(unconfirmed, 1);
        EXPECT_TRUE(fake->calls().contains("findMessages"));
        EXPECT_EQ(fake->lastArgs("findMessages").value("msgIDList").toArray(), QJsonArray {id});
        EXPECT_EQ(result->isSucceed(), c.arrived);
        EXPECT_EQ(message->msgID, id);
        if (c.arrived) {
            EXPECT_GT(message->seq, 0); // what the service gave it
            continue;
        }
        EXPECT_EQ(result->failure().errCode, V2TIMManager::ErrNoAnswer);
        // Unlike "network down" in the test above, this description reaches the caller unchanged.
        EXPECT_EQ(result->failure().errReason, "操作被取消");
        // The same message sent late is refused, never kept.
        bool refused = false;
        // Sent through V2TIMManager directly, so the refusal comes back without the lookup by id
        // that IMSendMsgManager adds.
        V2TIMManager::sharedInstance().sendMessage(message, "s1", {}, 2, false, {}, nullptr,
            nullptr, [&](int, const QString &) { refused = true; });
        ASSERT_TRUE(waitUntil([&] { return refused; }));
    }
}

// A picture's file is read away from the main thread: its send still ends
// in one answer, also when the service it was going to is replaced meanwhile
// (then a failure, so what was sent can come back).
TEST_F(IMSendMsgManagerTest, APicturesSendAnswersOnceEvenWhenItsServiceGoesMeanwhile)
{
    QTemporaryDir dir;
    const QString png = dir.filePath("a.png");
    ASSERT_TRUE(QImage(40, 30, QImage::Format_RGB32).save(png));
    // The replaced case must come last: after it, fake no longer points at the backend in use, and
    // the checks that read it are skipped by the continue below.
    for (const bool replaced : {false, true}) {
        SCOPED_TRACE(replaced ? "service replaced" : "kept");
        IMMessageModel model(V2TIMManager::sharedInstance().createImageMessage(png), QString("s1"),
            std::nullopt, 2, false, "图片消息");
        QList<quint32> progress;
        int answers = 0;
        std::optional<IMSendMsgResult> result;
        IMSendMsgManager::shared().sendMessage(
            model, [&](quint32 p) { progress << p; },
            [&](const IMSendMsgResult &r) {
                ++answers;
                result = r;
            });
        // The swap happens before the event loop has run again, so the send above is still waiting
        // for its answer.
        if (replaced)
            V2TIMManager::sharedInstance().setBackend(std::make_unique<V2TIMFakeBackend>());
        ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
        // Lets work that is still queued run, so that a second answer would be counted before the
        // check for exactly one.
        ASSERT_TRUE(waitForQueuedWork());
        EXPECT_EQ(answers, 1);
        EXPECT_EQ(result->isSucceed(), !replaced);
        if (replaced)
            continue;
        EXPECT_EQ(progress.last(), 100u);
        ASSERT_EQ(fake->files.size(), 1);
        QFile file(png);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The stored upload must match the file byte for byte, so the picture is not re-encoded on
        // its way.
        EXPECT_EQ(fake->files.begin().value(), file.readAll());
    }
}

TEST_F(IMSendMsgManagerTest, MarkAsReadReportsOneTextForBothKinds)
{
    // The id goes into one of two fields depending on the kind: "s1" with false arrives as peer
    // with groupID empty, while "g1" with true arrives as groupID with peer empty.
    const struct
    {
        QString id;
        bool group;
        QString peer;
        QString groupID;
    } cases[] = {{"s1", false, "s1", ""}, {"g1", true, "", "g1"}};
    for (const auto &c : cases) {
        const auto r
            = run([&](auto done) { IMSendMsgManager::shared().markAsRead(c.id, c.group, done); });
        ASSERT_TRUE(r && r->isSucceed());
        EXPECT_EQ(std::any_cast<QString>(r->success()), "设置消息已读成功");
        EXPECT_EQ(fake->lastArgs("markAsRead").value("peer").toString(), c.peer);
        EXPECT_EQ(fake->lastArgs("markAsRead").value("groupID").toString(), c.groupID);
    }
}

TEST_F(IMSendMsgManagerTest, HistoryWithNothingIsAnEmptySuccess)
{
    // One message is delivered, so the first page, asked for without a starting message, holds
    // just that one. The next page starts from it and finds nothing older, which must come back as
    // an empty list and not as an error.
    fake->deliver("s1", "t1", {}, {{"elemType", 1}, {"text", "only"}});
    const auto first = run([&](auto done) {
        IMSendMsgManager::shared().getHistoryMessages(nullptr, 10, "s1", false, done);
    });
    ASSERT_TRUE(first && first->isSucceed());
    const auto list = std::any_cast<QList<V2TIMMessagePtr>>(first->success());
    ASSERT_EQ(list.size(), 1);
    const auto next = run([&](auto done) {
        IMSendMsgManager::shared().getHistoryMessages(list.last(), 10, "s1", false, done);
    });
    ASSERT_TRUE(next && next->isSucceed());
    EXPECT_TRUE(std::any_cast<QList<V2TIMMessagePtr>>(next->success()).isEmpty());
    EXPECT_EQ(fake->lastArgs("getHistoryMessageList").value("getType").toInt(), 1);
}

TEST_F(IMSendMsgManagerTest, ShowErrorTipsInTheViewAndLogsInAgainOn6014)
{
    DJTipHUD::setMillisecondsPerSecond(10);
    // The guard also runs when an ASSERT leaves the test early; otherwise the shortened second
    // would carry over into later tests.
    const auto restore = qScopeGuard([] {
        DJTipHUD::dismiss();
        DJTipHUD::setMillisecondsPerSecond(1000);
    });
    // The new login takes its signature from these preferences, as the check for "sig-again" below
    // shows.
    Preferences::shared().setValue("t1", PrefKeys::userId);
    Preferences::shared().setValue("sig-again", PrefKeys::imSig);

    // No view and no active window: no tip, but 6014 still logs in again.
    DJTipHUD::dismiss();
    // The fixture has already logged in, so the test compares against this starting count instead
    // of a fixed number.
    const int logins = int(fake->calls().count("login"));
    IMErrorMsgManager::shared().showError(nullptr, std::nullopt, 6014);
    EXPECT_FALSE(DJTipHUD::instance()->displaying());
    ASSERT_TRUE(waitUntil([&] { return fake->calls().count("login") == logins + 1; }));
    EXPECT_EQ(fake->lastArgs("login").value("userSig").toString(), "sig-again");

    // A view: the tip for 2 seconds; any other code logs in nobody.
    QWidget view;
    view.resize(400, 300);
    view.show();
    IMErrorMsgManager::shared().showError(&view, QString("发送失败:网络"), 6200);
    EXPECT_TRUE(DJTipHUD::instance()->displaying());
    EXPECT_EQ(DJTipHUD::instance()->currentDuration(), 2);
    // Gives a mistaken login the time to reach the fake before the count is compared.
    ASSERT_TRUE(waitForQueuedWork());
    EXPECT_EQ(fake->calls().count("login"), logins + 1);
}

} // namespace
