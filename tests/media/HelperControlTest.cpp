// The notifications to the screen-sharing helper and the recorder: names,
// types, objects and timings, seen on the bus and at the sender.
#include "media/LiveRoomPusher.h"
#include "media/LiveRoomScreenShare.h"

#include "RequestsAnswered.h"
#include "TestSupport.h"
#include "app/shell/Global.h"
#include "classroom-service/routes/ServiceData.h"
#include "platform/ipc/DistributedNotificationCenter.h"
#include "platform/ipc/DistributedNotificationObserver.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Drives the two process-wide senders, LiveRoomScreenShare and LiveRoomPusher, and checks which
// messages they post, in what order and with which value types. Posts are recorded at the sender
// in posts, and what an observer receives over the session bus goes into heard. The test process
// plays the helper itself by owning the helper's bus name, so a correctly addressed message
// carries the test's own pid. Timers and bus traffic need the event loop, so checks on them first
// wait with waitUntil or outlastTimers.
struct Post
{
    QString name;
    QString object;
    QVariantMap info;
};

// The senders are singletons and keep their state from one test to the next. TearDown resets the
// overrides, and a test sets for itself the sender fields it relies on.
class HelperControlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // GoogleTest calls TearDown even after a skip or a failed assertion here, so TearDown has
        // to cope with a SetUp that stopped halfway.
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no session bus (run under dbus-run-session)";
        DistributedNotificationCenter::defaultCenter().onPostForTesting
            = [this](const QString &name, const QString &object, const QVariantMap &info) {
                  posts.append({name, object, info});
              };
        // Names of this process's own: other tests may own the real ones.
        LiveRoomScreenShare::setBusNameForTesting(QStringLiteral("kvx.test.Paneglow") + pid);
        LiveRoomPusher::setBusNameForTesting(QStringLiteral("kvx.test.Reelmark") + pid);
        // A helper that starts but never takes the bus name.
        ASSERT_TRUE(dir.isValid());
        silent = dir.filePath("silent");
        QFile script(silent);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nexit 0\n");
        // Closed before it is launched: the text must be flushed, and Linux refuses to execute a
        // file that is still open for writing.
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    void TearDown() override
    {
        // The hook captures this fixture, so it goes first. The stop calls below then leave posts
        // alone, and no later post can reach a destroyed fixture.
        DistributedNotificationCenter::defaultCenter().onPostForTesting = {};
        LiveRoomScreenShare::setBusNameForTesting({});
        LiveRoomPusher::setBusNameForTesting({});
        LiveRoomScreenShare::setTimingForTesting(2000, 6000);
        LiveRoomScreenShare::setHelperPathForTesting({});
        LiveRoomScreenShare::shared().stop();
        LiveRoomPusher::setTimingForTesting({});
        LiveRoomPusher::setPathsForTesting({}, {});
        LiveRoomPusher::setCanRecordForTesting(std::nullopt);
        LiveRoomPusher::shared().sendRecordStop();
        // The delegates are locals of the test bodies and are gone by now, while the pusher lives
        // on and must not keep a pointer to one.
        LiveRoomPusher::shared().setDelegate(nullptr, nullptr);
    }

    // Shortens each post to the last dotted part of its name plus its object: name "a.b.Start"
    // with object "42" becomes "Start 42". Comparing the whole list checks order, count and
    // addressee together.
    QStringList names() const
    {
        QStringList list;
        for (const Post &p : posts)
            list << p.name.section('.', -1) + QLatin1Char(' ') + p.object;
        return list;
    }

    // This process owns the bus name, obeying itself: a helper that runs.
    std::unique_ptr<DistributedNotificationObserver> runHelper(
        const QString &busName, const QStringList &notifications)
    {
        auto observer = std::make_unique<DistributedNotificationObserver>(busName, notifications);
        // Names this process as the client, because the senders under test run in it too.
        observer->setClient(
            DistributedNotificationCenter::uniqueBusName(), QCoreApplication::applicationPid());
        // The callback gets no object, so that field stays empty in heard. It is set before
        // start() so that no early message is missed.
        observer->onNotification = [this](const QString &name, const QVariantMap &info) {
            heard.append({name, QString(), info});
        };
        // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(observer->start());
        // The caller owns the helper. Destroying it gives up the bus name, which is how the tests
        // make a helper go away.
        return observer;
    }

    QTemporaryDir dir;
    QString silent;
    // Filled at the sender in posting order, whether or not a helper is listening.
    QList<Post> posts;
    // Filled only by a helper from runHelper, after the trip over the bus.
    QList<Post> heard;
    const QString pid = QString::number(QCoreApplication::applicationPid());
};

TEST_F(HelperControlTest, ALaunchedHelperGetsInitThenStartAndAStopInTheDelaySendsNeither)
{
    LiveRoomScreenShare &share = LiveRoomScreenShare::shared();
    LiveRoomScreenShare::setHelperPathForTesting(silent);
    LiveRoomScreenShare::setTimingForTesting(40, 120);
    // Both values come back in the Start message below, as channelId and uid.
    Global::shared().agoraRoomId = QStringLiteral("4242");
    Global::shared().shareScreenUid = 102;

    // No one owns the bus name yet, so this launches the silent script and the messages have to
    // wait.
    share.start(7, QStringLiteral("tok"), QRectF(120, 30, 600, 360));
    EXPECT_TRUE(posts.isEmpty());
    // The launched helper comes up and takes its name.
    auto helper = runHelper(LiveRoomScreenShare::busName(), {});
    ASSERT_TRUE(waitUntil([&] { return posts.size() == 2; }));
    EXPECT_EQ(names(), (QStringList {"Init " + pid, "Start " + pid}));
    const QVariantMap init = posts[0].info;
    EXPECT_EQ(init.value("channelProfile").typeId(), QMetaType::Int);
    EXPECT_EQ(init.value("appId").toString().size(), 32);
    const QVariantMap start = posts[1].info;
    // Start carries originX as text but originY as a number. Qt 6 does not treat a string and a
    // double as equal variants, so these lines pin the types as well as the values.
    EXPECT_EQ(start.value("originX"), QVariant(QStringLiteral("120.0")));
    EXPECT_EQ(start.value("originY"), QVariant(30.0));
    EXPECT_EQ(start.value("width"), QVariant(600.0));
    EXPECT_EQ(start.value("uid"), QVariant::fromValue<quint64>(102));
    EXPECT_EQ(start.value("windowId"), QVariant::fromValue<quint32>(7));
    EXPECT_EQ(start.value("channelId"), QVariant(QStringLiteral("4242")));
    EXPECT_EQ(start.value("token"), QVariant(QStringLiteral("tok")));
    EXPECT_TRUE(share.launched);

    // Change follows Start, with x as a number.
    share.change(QRectF(10.5, 20, 300, 200));
    // No wait is needed: with the helper running, change posts before it returns.
    ASSERT_EQ(posts.size(), 3);
    EXPECT_EQ(posts[2].info.value("originX"), QVariant(10.5));
    EXPECT_EQ(posts[2].info.value("windowId").toInt(), 0);
    // The key must be present with an empty string, because an invalid QVariant does not equal one
    // holding a QString.
    EXPECT_EQ(posts[2].info.value("token"), QVariant(QString()));

    // A stop inside the delays: nothing of that start reaches the helper.
    helper.reset();
    // Until the bus reports the name as free, the next start would still find a running helper and
    // post at once.
    ASSERT_TRUE(waitUntil([] {
        return DistributedNotificationCenter::runningPid(LiveRoomScreenShare::busName()) == 0;
    }));
    posts.clear();
    share.start(7, QStringLiteral("tok"), QRectF(0, 0, 100, 100));
    share.stop();
    ASSERT_TRUE(outlastTimers(600)); // well past both delays
    // With no helper running, Stop still goes out, addressed to "0".
    EXPECT_EQ(names(), (QStringList {"Stop 0"}));
    // Once stopped, a change of frame posts nothing.
    share.change(QRectF(0, 0, 50, 50));
    EXPECT_EQ(names(), (QStringList {"Stop 0"}));
}

TEST_F(HelperControlTest, ARunningHelperGetsStartAtOnceAddressedToItsProcess)
{
    LiveRoomScreenShare &share = LiveRoomScreenShare::shared();
    auto helper = runHelper(LiveRoomScreenShare::busName(),
        {share.initSDKScreenShareName, share.startScreenShareName, share.changeScreenShareName,
            share.stopScreenShareName, share.exitScreenShareName});
    // Never initialised in this run: Init first, then Start, both at once.
    share.launched = false;
    share.start(3, QStringLiteral("tok"), QRectF(1, 2, 3, 4));
    EXPECT_EQ(names(), (QStringList {"Init " + pid, "Start " + pid}));
    posts.clear();
    // launched is true by now, so the second start skips Init.
    share.start(3, QStringLiteral("tok"), QRectF(1, 2, 3, 4));
    EXPECT_EQ(names(), (QStringList {"Start " + pid}));
    share.change(QRectF(5, 6, 7, 8));
    share.exit();
    // Init, Start, Start, Change and Exit make five. They arrive asynchronously, hence the wait.
    ASSERT_TRUE(waitUntil([&] { return heard.size() == 5; }));
    QHash<QString, QVariantMap> byName;
    for (const Post &h : heard)
        byName.insert(h.name, h.info);
    // The two Starts share one key, so five messages leave four names.
    ASSERT_EQ(byName.size(), 4);
    EXPECT_EQ(
        byName.value(share.startScreenShareName).value("originX").typeId(), QMetaType::QString);
    EXPECT_EQ(
        byName.value(share.changeScreenShareName).value("originX").typeId(), QMetaType::Double);
    EXPECT_TRUE(byName.contains(share.exitScreenShareName));
}

TEST_F(HelperControlTest, RecorderMessagesWaitForItAndAStopCancelsThem)
{
    struct Delegate : LiveRoomPusherDelegate
    {
        QList<std::pair<bool, std::optional<QString>>> states;
        void recordingStateChanged(bool ok, const std::optional<QString> &m) override
        {
            states.append({ok, m});
        }
    } delegate;
    QObject owner;
    LiveRoomPusher &pusher = LiveRoomPusher::shared();
    pusher.setDelegate(&owner, &delegate);
    LiveRoomPusher::setTimingForTesting({80, 40, 120, 60});

    // No recorder anywhere: a failure, not a success.
    LiveRoomPusher::setPathsForTesting(dir.filePath("none"), dir.filePath("none2"));
    pusher.rtmpStr.clear();
    pusher.handlePushURL(QStringLiteral("rtmp://x/live/1?auth_key=secret"));
    // The failure is reported inside handlePushURL, without a pass of the event loop.
    ASSERT_EQ(delegate.states.size(), 1);
    EXPECT_FALSE(delegate.states[0].first);
    EXPECT_EQ(
        delegate.states[0].second.value_or(QString()), QStringLiteral("录屏启动失败，关闭重试"));

    // No class: nothing is asked, a failure is reported.
    LiveRoomPusher::setCanRecordForTesting(true);
    pusher.classId.clear();
    pusher.startRecord();
    ASSERT_EQ(delegate.states.size(), 2);
    // This failure carries no message at all, unlike the failed launch above.
    EXPECT_EQ(delegate.states[1], std::make_pair(false, std::optional<QString>()));

    // A running recorder: build modules on the next pass, start later.
    auto recorder = runHelper(LiveRoomPusher::busName(),
        {pusher.sendScreenRecordBuildModules, pusher.sendScreenRecordStart,
            pusher.sendScreenRecordStop, pusher.sendScreenRecordChanges,
            pusher.sendScreenRecordExit});
    posts.clear();
    pusher.isDesk = true;
    pusher.classId = QStringLiteral("77");
    EXPECT_TRUE(pusher.restartRecord());
    // Even the build message is queued rather than posted inside the call, which gives a stop in
    // the same pass the chance to cancel it.
    EXPECT_TRUE(posts.isEmpty());
    ASSERT_TRUE(waitUntil([&] { return posts.size() == 2; }));
    EXPECT_EQ(names(), (QStringList {"RecordBuildModules " + pid, "RecordStart " + pid}));
    EXPECT_EQ(posts[0].info.value("definition").typeId(), QMetaType::LongLong);
    EXPECT_EQ(posts[0].info.value("isVTH264"), QVariant(false));
    EXPECT_EQ(posts[0].info.value("classId"), QVariant(QStringLiteral("77")));
    EXPECT_EQ(posts[1].info.value("isDesk"), QVariant(true));

    // A stop before the start message: no start.
    posts.clear();
    pusher.restartRecord();
    pusher.sendRecordStop();
    ASSERT_TRUE(outlastTimers(600)); // well past every delay
    // The stop goes out at once, and the queued build message is dropped along with the start.
    EXPECT_EQ(names(), (QStringList {"RecordStop " + pid}));
    EXPECT_FALSE(pusher.hasPendingMessages());

    // Without a recorder, stop, exit and change still go, to "0".
    recorder.reset();
    ASSERT_TRUE(waitUntil(
        [] { return DistributedNotificationCenter::runningPid(LiveRoomPusher::busName()) == 0; }));
    posts.clear();
    pusher.sendRecordChange(false);
    pusher.sendRecordExit();
    // Three calls but two posts: this one sends nothing when no recorder runs.
    pusher.startRecordActionNotifiSend();
    EXPECT_EQ(names(), (QStringList {"RecordChange 0", "RecordExit 0"}));
}

TEST_F(HelperControlTest, AnAddressArrivingAfterAStopOrALeaveStartsNoRecorder)
{
    struct Delegate : LiveRoomPusherDelegate
    {
        QList<bool> states;
        void recordingStateChanged(bool ok, const std::optional<QString> &) override
        {
            states.append(ok);
        }
    } delegate;
    QObject owner;
    LiveRoomPusher &pusher = LiveRoomPusher::shared();
    LiveRoomPusher::setCanRecordForTesting(true);
    LiveRoomPusher::setTimingForTesting({80, 40, 120, 60});
    StandInTest stand;
    const QJsonArray today = ServiceData::of(stand.service()).lessonsOn(QDate::currentDate());
    // Guards the first() below, which must not be called on an empty array.
    ASSERT_FALSE(today.isEmpty());
    pusher.classId = today.first().toObject().value("id").toString();
    // With a recorder already running, a start that was not cancelled would show up in posts.
    auto recorder = runHelper(LiveRoomPusher::busName(),
        {pusher.sendScreenRecordBuildModules, pusher.sendScreenRecordStart,
            pusher.sendScreenRecordStop, pusher.sendScreenRecordExit});
    // The count keeps growing across the cases, so each case compares with its own earlier value.
    const auto asked
        = [&] { return stand.http().requestsTo("/live/ali/live/rtmp/pushUrl").size(); };

    // The teacher stops, or the classroom lets the pusher go, while the
    // address is still being fetched.
    const struct
    {
        const char *name;
        std::function<void()> giveUp;
        QStringList posted;
    } cases[] = {
        {"stopped", [&] { pusher.sendRecordStop(); }, {"RecordStop " + pid}},
        {"classroom left", [&] { pusher.setDelegate(nullptr, nullptr); }, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Set again for each case, because a case may end by removing it.
        pusher.setDelegate(&owner, &delegate);
        delegate.states.clear();
        posts.clear();
        const qsizetype before = asked();
        pusher.startRecord();
        // No event loop runs between startRecord and this call, so the address cannot have been
        // handled yet.
        c.giveUp();
        ASSERT_TRUE(waitUntil([&] { return asked() == before + 1; }));
        // A late answer and the delays after it must have had their chance before an empty result
        // means anything.
        ASSERT_TRUE(outlastTimers(600) && waitForQueuedWork()); // well past every delay
        EXPECT_EQ(names(), c.posted);
        EXPECT_TRUE(delegate.states.isEmpty());
    }
}

TEST_F(HelperControlTest, WithoutPermissionTheRecorderIsNotAskedFor)
{
    struct Delegate : LiveRoomPusherDelegate
    {
        std::optional<QString> message;
        void recordingStateChanged(bool, const std::optional<QString> &m) override { message = m; }
    } delegate;
    QObject owner;
    LiveRoomPusher &pusher = LiveRoomPusher::shared();
    pusher.setDelegate(&owner, &delegate);
    LiveRoomPusher::setCanRecordForTesting(false);
    // A class is set so that the refusal can only come from the permission.
    pusher.classId = QStringLiteral("77");
    StandInTest stand;
    pusher.startRecord();
    EXPECT_EQ(
        delegate.message.value_or(QString()), QStringLiteral("需要先打开隐私中的屏幕录制权限"));
    // Lets outstanding requests finish first; otherwise the empty list below could just mean too
    // early.
    ASSERT_TRUE(requestsAnswered());
    EXPECT_TRUE(stand.http().requestsTo("/live/ali/live/rtmp/pushUrl").isEmpty());
    // Closes any message box still open so that it does not linger into later tests.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->inherits("QMessageBox"))
            w->close();
}

} // namespace
