/*
 * Checks notifications that travel over the D-Bus session bus from DistributedNotificationCenter
 * to DistributedNotificationObserver: whom a post is addressed to, which value types survive the
 * trip, and which senders and objects are obeyed. The fixture plays both ends in one process:
 * listen() starts an observer on kBus that accepts this process's own connection, and its
 * callbacks fill heard and refused. Delivery is asynchronous, so tests wait on those lists before
 * checking them. The tests of name splitting and argument parsing at the end do without the
 * fixture.
 */
#include "TestSupport.h"
#include "platform/ipc/DistributedNotificationCenter.h"
#include "platform/ipc/DistributedNotificationObserver.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// A name of this process's own: the ipc tests run side by side on one bus.
const QString kBus = QStringLiteral("kvx.test.Helper") + QString::number(getpid());
const QStringList kNames
    = {QStringLiteral("kvx.test.Helper.Start"), QStringLiteral("kvx.test.Helper.Stop")};

// One notification the observer obeyed, as onNotification delivered it; refused ones are kept by
// name alone.
struct Heard
{
    QString name;
    QVariantMap userInfo;
};

class DistributedNotificationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip in SetUp keeps the test body from running, so the tests need not check for the
        // bus themselves.
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no session bus (run under dbus-run-session)";
    }
    void TearDown() override
    {
        // The center outlives the test, while the hooks set by tests capture local variables by
        // reference. Clearing the hook keeps a later post from calling into a finished test body.
        DistributedNotificationCenter::defaultCenter().onPostForTesting = {};
    }

    // An observer in this process that obeys this process's bus connection.
    std::unique_ptr<DistributedNotificationObserver> listen()
    {
        // The callbacks capture the fixture, so the returned observer must not outlive it; tests
        // hold it in a local variable.
        auto observer = std::make_unique<DistributedNotificationObserver>(kBus, kNames);
        observer->onNotification = [this](const QString &name, const QVariantMap &info) {
            heard.append({name, info});
        };
        observer->onRefused
            = [this](const QString &name, const QString &) { refused.append(name); };
        // Set before start, so that the observer already knows whom to obey when the first signal
        // can arrive. The bus name and the process id must belong together, or setClient returns
        // false.
        EXPECT_TRUE(observer->setClient(
            DistributedNotificationCenter::uniqueBusName(), QCoreApplication::applicationPid()));
        EXPECT_TRUE(observer->start());
        return observer;
    }

    QList<Heard> heard;
    QStringList refused;
};

TEST_F(DistributedNotificationTest, PostReachesTheOwnerWithTypesKept)
{
    auto observer = listen();
    QString postedObject;
    DistributedNotificationCenter::defaultCenter().onPostForTesting =
        [&](const QString &, const QString &object, const QVariantMap &) { postedObject = object; };
    // The values differ in type on purpose: unsigned 64 and 32 bit, int, double, bool, and
    // "120.5", a string that looks like a number. A conversion on the way shows in userType even
    // where the value would still compare equal.
    const QVariantMap info {{QStringLiteral("token"), QStringLiteral("t")},
        {QStringLiteral("uid"), QVariant::fromValue<quint64>(7)},
        {QStringLiteral("windowId"), QVariant::fromValue<quint32>(3)},
        {QStringLiteral("originX"), QStringLiteral("120.5")}, {QStringLiteral("originY"), 10.25},
        {QStringLiteral("profile"), 0}, {QStringLiteral("isDesk"), true}};
    const QString object = DistributedNotificationCenter::defaultCenter().postNotificationName(
        kNames.at(0), kBus, info);
    // The object is the process id of the receiver as text. Both ends live in this process, so it
    // is this process's own id.
    EXPECT_EQ(object, QString::number(QCoreApplication::applicationPid()));
    EXPECT_EQ(postedObject, object);
    ASSERT_TRUE(waitUntil([&] { return !heard.isEmpty(); }));
    EXPECT_EQ(heard.at(0).name, kNames.at(0));
    const QVariantMap got = heard.at(0).userInfo;
    EXPECT_EQ(got.value(QStringLiteral("token")).userType(), QMetaType::QString);
    EXPECT_EQ(got.value(QStringLiteral("uid")).userType(), QMetaType::ULongLong);
    EXPECT_EQ(got.value(QStringLiteral("windowId")).userType(), QMetaType::UInt);
    EXPECT_EQ(got.value(QStringLiteral("originX")).userType(), QMetaType::QString);
    EXPECT_EQ(got.value(QStringLiteral("originY")).userType(), QMetaType::Double);
    EXPECT_EQ(got.value(QStringLiteral("profile")).userType(), QMetaType::Int);
    EXPECT_EQ(got.value(QStringLiteral("isDesk")).userType(), QMetaType::Bool);
    EXPECT_EQ(got.value(QStringLiteral("uid")).toULongLong(), 7u);
    EXPECT_EQ(got.value(QStringLiteral("originX")).toString(), QStringLiteral("120.5"));
    EXPECT_DOUBLE_EQ(got.value(QStringLiteral("originY")).toDouble(), 10.25);
}

TEST_F(DistributedNotificationTest, WithoutAnOwnerThePostIsAddressedToZeroAndReachesNobody)
{
    // No observer is started here, so runningPid finds 0 and the post carries "0" as its object.
    // The hook still sees that post, exactly once.
    QStringList objects;
    DistributedNotificationCenter::defaultCenter().onPostForTesting
        = [&](const QString &, const QString &object, const QVariantMap &) { objects << object; };
    EXPECT_EQ(DistributedNotificationCenter::runningPid(kBus), 0);
    EXPECT_EQ(
        DistributedNotificationCenter::defaultCenter().postNotificationName(kNames.at(1), kBus),
        QStringLiteral("0"));
    EXPECT_EQ(objects, QStringList {QStringLiteral("0")});
}

TEST_F(DistributedNotificationTest, OnlyTheLaunchingClientAndOwnObjectAreObeyed)
{
    auto observer = listen();
    // A second named connection gets a unique bus name of its own, so the observer sees another
    // sender although the process is the same.
    QDBusConnection other
        = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("foreign"));
    ASSERT_TRUE(other.isConnected());
    auto send = [&](QDBusConnection &bus, const QString &object) {
        // Built by hand because postNotificationName chooses the object itself. Path, interface
        // and member come from the center's own helpers, so just the sender and the object text
        // vary between the sends.
        QDBusMessage m = QDBusMessage::createTargetedSignal(kBus,
            DistributedNotificationCenter::pathOf(kNames.at(0)),
            DistributedNotificationCenter::interfaceOf(kNames.at(0)),
            DistributedNotificationCenter::memberOf(kNames.at(0)));
        m << object << QVariantMap {{QStringLiteral("token"), QStringLiteral("x")}};
        bus.send(m);
    };
    const QString own = observer->objectText();
    send(other, own); // a foreign sender
    QDBusConnection self = QDBusConnection::sessionBus();
    send(self, QStringLiteral("1")); // another process's object
    ASSERT_TRUE(waitUntil([&] { return !refused.isEmpty(); }));
    EXPECT_TRUE(heard.isEmpty());
    // The own object, sent after the other one on the same connection, is
    // obeyed alone.
    send(self, own);
    EXPECT_TRUE(waitUntil([&] { return heard.size() == 1; }));
    // The wait above ends at the first notification; running the queued work gives a surplus one
    // the chance to show before the sizes are compared.
    ASSERT_TRUE(waitForQueuedWork());
    EXPECT_EQ(heard.size(), 1);
    // Two signals were not obeyed, but one refusal is expected: onRefused does not report both
    // cases, so refused is no count of everything turned away.
    EXPECT_EQ(refused.size(), 1);
    // Qt keeps named connections in a table for the whole process, so this one stays open until it
    // is closed by name.
    QDBusConnection::disconnectFromBus(QStringLiteral("foreign"));
}

TEST_F(DistributedNotificationTest, AClientNotOwnedByThatProcessIsRefusedAndItsLeavingIsSeen)
{
    // This observer is never started: checking a client and noticing that it leaves both work
    // without start.
    DistributedNotificationObserver observer(kBus, kNames);
    const QString self = DistributedNotificationCenter::uniqueBusName();
    // The name is real but the process id is one too high, so the pair is refused. An empty name
    // is refused even with the right id.
    EXPECT_FALSE(observer.setClient(self, QCoreApplication::applicationPid() + 1));
    EXPECT_FALSE(observer.setClient(QString(), QCoreApplication::applicationPid()));

    bool gone = false;
    observer.onClientGone = [&] { gone = true; };
    {
        // Leaving this scope destroys the handle, not the connection, which stays open under its
        // name. That is why gone must still be false afterwards and turns true only after
        // disconnectFromBus.
        QDBusConnection client
            = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("client"));
        ASSERT_TRUE(client.isConnected());
        ASSERT_TRUE(observer.setClient(client.baseService(), QCoreApplication::applicationPid()));
        // A call to the bus answers after any signal it sent before.
        EXPECT_TRUE(QDBusConnection::sessionBus()
                        .interface()
                        ->isServiceRegistered(client.baseService())
                        .value());
    }
    ASSERT_TRUE(waitForQueuedWork());
    EXPECT_FALSE(gone);
    QDBusConnection::disconnectFromBus(QStringLiteral("client"));
    EXPECT_TRUE(waitUntil([&] { return gone; }));
}

TEST(DistributedNotificationNames, SplitIntoPathInterfaceAndMember)
{
    // The last dot divides the name: "Init" after it is the member, what stands before it is the
    // interface, and the path is the interface with a leading slash and slashes for dots.
    const QString name = QStringLiteral("kvx.agora.Paneglow.Init");
    EXPECT_EQ(DistributedNotificationCenter::pathOf(name), QStringLiteral("/kvx/agora/Paneglow"));
    EXPECT_EQ(
        DistributedNotificationCenter::interfaceOf(name), QStringLiteral("kvx.agora.Paneglow"));
    EXPECT_EQ(DistributedNotificationCenter::memberOf(name), QStringLiteral("Init"));
}

TEST(DistributedNotificationArguments, ClientIsReadOnlyWhenWellFormed)
{
    // An empty bus name with process id 0 means no client. One bad half discards both: ":1.5" with
    // the id "x" gives "" and 0, not ":1.5" and 0. An id of 0 counts as bad too, and so does a
    // flag at the end with no value after it.
    struct Case
    {
        QStringList args;
        QString bus;
        qint64 pid;
    } cases[] = {
        {{"Paneglow", "--client-bus", ":1.5", "--client-pid", "42"}, ":1.5", 42},
        {{"Paneglow", "--client-pid", "42"}, "", 0},
        {{"Paneglow", "--client-bus", ":1.5", "--client-pid", "x"}, "", 0},
        {{"Paneglow", "--client-bus", ":1.5", "--client-pid", "0"}, "", 0},
        {{"Paneglow", "--client-bus", ":1.5", "--client-pid"}, "", 0},
    };
    for (const Case &c : cases) {
        const auto client = DistributedNotificationCenter::clientFromArguments(c.args);
        EXPECT_EQ(client.busName, c.bus) << c.args.join(' ').toStdString();
        EXPECT_EQ(client.pid, c.pid) << c.args.join(' ').toStdString();
    }
}

} // namespace
