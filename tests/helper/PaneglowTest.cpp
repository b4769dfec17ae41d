// The real helper program: launched for this process, told to share through
// the stand-in's media service, watched by a subscriber of the room.
#include "HelperTest.h"

#include "platform/ipc/DistributedNotificationCenter.h"
#include "platform/rtc/RtcVideoSink.h"

#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <csignal>
#include <cstdlib>
#include <unistd.h>

namespace {

const QString kBus = QStringLiteral("kvx.agora.Paneglow");

// A session bus of the test's own on a path socket, set before anything in
// the program opens the bus: the usual abstract socket belongs to the network
// namespace the test program leaves.
class PrivateBus
{
public:
    QByteArray problem;
    PrivateBus()
    {
        char folder[] = "/tmp/taliro-helper-bus-XXXXXX";
        if (!mkdtemp(folder)) {
            problem = "no temporary folder";
            return;
        }
        m_dir = folder;
        const QByteArray command = "dbus-daemon --session --fork --address=unix:path=" + m_dir
            + "/bus --print-pid > " + m_dir + "/pid 2>/dev/null";
        if (std::system(command.constData()) != 0) {
            problem = "dbus-daemon did not start";
            return;
        }
        QFile pidFile(QString::fromUtf8(m_dir + "/pid"));
        if (pidFile.open(QIODevice::ReadOnly))
            m_pid = pid_t(pidFile.readAll().trimmed().toLongLong());
        setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + m_dir + "/bus").constData(), 1);
    }
    ~PrivateBus()
    {
        if (m_pid > 0)
            kill(m_pid, SIGTERM);
        if (!m_dir.isEmpty())
            QDir(QString::fromUtf8(m_dir)).removeRecursively();
    }

private:
    QByteArray m_dir;
    pid_t m_pid = 0;
};

const PrivateBus g_bus;

void post(const QString &name, const QVariantMap &info = {})
{
    DistributedNotificationCenter::defaultCenter().postNotificationName(name, kBus, info);
}

class Paneglow : public HelperTest<RealMediaTest>
{
protected:
    // This test's bus is the private one above.
    QString missingPrerequisite() const override
    {
        if (g_bus.problem.isEmpty() && QDBusConnection::sessionBus().isConnected())
            return {};
        return QStringLiteral("no private session bus: ") + QString::fromUtf8(g_bus.problem);
    }
};

} // namespace

TEST_F(Paneglow, SharesForItsClientOnlyAndEndsWithIt)
{
    qputenv("TALIRO_MEDIA_SCREEN_SOURCE", "videotestsrc is-live=true pattern=ball");
    const QString token = QStringLiteral("006paneglow-test");
    ASSERT_TRUE(registered(token));

    // The room's subscriber, with everybody who ever came.
    struct Watcher : RoomMember
    {
        using RoomMember::RoomMember;
        void engineRemoteUserJoined(const QString &u) override
        {
            ever.insert(u);
            RoomMember::engineRemoteUserJoined(u);
        }
        QSet<QString> ever;
    } seen(media->url());
    ASSERT_TRUE(seen.joinRoom({QStringLiteral("S-4242"), QStringLiteral("9"), token}));

    // Launched as the classroom launches it: for this process only.
    ASSERT_TRUE(DistributedNotificationCenter::launchHelper(QStringLiteral(PANEGLOW_PATH)));
    ASSERT_TRUE(waitUntil([] { return DistributedNotificationCenter::runningPid(kBus) != 0; }));
    const qint64 helperPid = DistributedNotificationCenter::runningPid(kBus);

    post(QStringLiteral("kvx.agora.Paneglow.Init"),
        {{QStringLiteral("appId"), QStringLiteral("9c41be07d2a6c35e8b1f4a90e7d3c6b2")},
            {QStringLiteral("channelProfile"), 1}});
    // Geometry as text works as well as numbers.
    const QVariantMap start {{QStringLiteral("token"), token},
        {QStringLiteral("channelId"), QStringLiteral("4242")},
        {QStringLiteral("uid"), QVariant::fromValue<quint64>(101)},
        {QStringLiteral("windowId"), QVariant::fromValue<quint32>(0)},
        {QStringLiteral("originX"), QStringLiteral("10.0")},
        {QStringLiteral("originY"), QStringLiteral("20")}, {QStringLiteral("width"), 320.0},
        {QStringLiteral("height"), QStringLiteral("240.5")}};

    // Refused: a foreign sender, another process's object, an empty token,
    // a uid given as text; each with a uid of its own, none of which ever
    // comes into the room.
    const QStringList refusedUids {QStringLiteral("102"), QStringLiteral("103"),
        QStringLiteral("104"), QStringLiteral("105")};
    const auto startAs = [&](const QVariant &uid) {
        QVariantMap m = start;
        m.insert(QStringLiteral("uid"), uid);
        return m;
    };
    {
        QDBusConnection foreign = QDBusConnection::connectToBus(
            QString::fromUtf8(qgetenv("DBUS_SESSION_BUS_ADDRESS")), QStringLiteral("foreign"));
        ASSERT_TRUE(foreign.isConnected());
        const QString name = QStringLiteral("kvx.agora.Paneglow.Start");
        auto message = [&](const QString &object, quint64 uid) {
            QDBusMessage m = QDBusMessage::createTargetedSignal(kBus,
                DistributedNotificationCenter::pathOf(name),
                DistributedNotificationCenter::interfaceOf(name),
                DistributedNotificationCenter::memberOf(name));
            m << object << startAs(QVariant::fromValue(uid));
            return m;
        };
        foreign.send(message(QString::number(helperPid), 102));
        QDBusConnection::sessionBus().send(message(QStringLiteral("1"), 103));
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("foreign"));
    QVariantMap emptyToken = startAs(QVariant::fromValue<quint64>(104));
    emptyToken.insert(QStringLiteral("token"), QString());
    post(QStringLiteral("kvx.agora.Paneglow.Start"), emptyToken);
    post(QStringLiteral("kvx.agora.Paneglow.Start"), startAs(QStringLiteral("105")));

    // The client's own Start: the room sees the share, video only.
    post(QStringLiteral("kvx.agora.Paneglow.Start"), start);
    ASSERT_TRUE(waitUntil([&] { return seen.videos.contains(QStringLiteral("101")); }));
    post(QStringLiteral("kvx.agora.Paneglow.Change"),
        {{QStringLiteral("originX"), 0.0}, {QStringLiteral("originY"), 0.0},
            {QStringLiteral("width"), 200.0}, {QStringLiteral("height"), 200.0}});
    // The share goes on: its pictures keep coming.
    auto pictures = std::make_shared<RtcVideoSink>();
    seen.engine.startRemoteVideo(QStringLiteral("101"), pictures);
    EXPECT_TRUE(waitUntil([&] { return pictures->frameCount() >= 30; }));
    EXPECT_TRUE(seen.videos.contains(QStringLiteral("101")));

    // Stop leaves the room; the helper stays for the next share.
    post(QStringLiteral("kvx.agora.Paneglow.Stop"));
    ASSERT_TRUE(waitUntil([&] { return !seen.present.contains(QStringLiteral("101")); }));
    EXPECT_EQ(DistributedNotificationCenter::runningPid(kBus), helperPid);
    post(QStringLiteral("kvx.agora.Paneglow.Start"), start);
    ASSERT_TRUE(waitUntil([&] { return seen.videos.contains(QStringLiteral("101")); }));

    // Exit ends it.
    post(QStringLiteral("kvx.agora.Paneglow.Exit"));
    EXPECT_TRUE(waitUntil([] { return DistributedNotificationCenter::runningPid(kBus) == 0; }));
    EXPECT_TRUE(waitUntil([&] { return !seen.present.contains(QStringLiteral("101")); }));
    for (const QString &uid : refusedUids)
        EXPECT_FALSE(seen.ever.contains(uid)) << uid.toStdString();
    seen.engine.leave();
}
