// The real helper program: launched for this process, told to share through
// the stand-in's media service, watched by a subscriber of the room.
#include "MediaNamespace.h"

#include "classroom-service/media/StandInMedia.h"
#include "platform/ipc/DistributedNotificationCenter.h"
#include "platform/rtc/janus/JanusRtcEngine.h"

#include "TestSupport.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QUrl>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <iostream>
#include <unistd.h>

namespace {

const QString kBus = QStringLiteral("kvx.agora.Paneglow");

// What the room's subscriber sees.
class Viewer : public RtcEngineObserver
{
public:
    bool joined = false;
    QSet<QString> videos; // users whose video arrived
    QSet<QString> present;
    void engineJoined(int) override { joined = true; }
    void engineJoinFailed(int, const QString &) override { }
    void engineConnectionLost() override { }
    void engineError(int, const QString &) override { }
    void engineRemoteUserJoined(const QString &u) override { present.insert(u); }
    void engineRemoteUserLeft(const QString &u) override
    {
        present.remove(u);
        videos.remove(u);
    }
    void engineRemoteVideoAvailable(const QString &u, bool on) override
    {
        if (on)
            videos.insert(u);
        else
            videos.remove(u);
    }
    void engineRemoteAudioAvailable(const QString &, bool) override { }
    void engineVolumes(const QList<RtcVolumeInfo> &) override { }
    void engineNetworkQuality(int) override { }
    void engineStatistics(const RtcStatistics &) override { }
    void engineDeviceChanged(RtcDeviceKind, const QString &, int) override { }
};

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

} // namespace

TEST(Paneglow, SharesForItsClientOnlyAndEndsWithIt)
{
    const QString problem = mediaNamespaceProblem();
    if (!problem.isEmpty()) {
        std::cout << "helper tests skipped: " << problem.toStdString() << std::endl;
        GTEST_SKIP() << problem.toStdString();
    }
    if (!g_bus.problem.isEmpty() || !QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "no private session bus: " << g_bus.problem.toStdString();
    StandInTest stand;
    StandInMedia &media = StandInMedia::of(stand.service());
    QString why;
    if (!media.start(&why)) {
        std::cout << "helper tests skipped: " << why.toStdString() << std::endl;
        GTEST_SKIP() << why.toStdString();
    }
    qputenv("TALIRO_MEDIA_URL", media.url().toUtf8());
    qputenv("TALIRO_MEDIA_ICE_ADDRESS", media.iceAddress().toUtf8());
    qputenv("TALIRO_MEDIA_AUDIO_SINK", "fakesink sync=false");
    qputenv("TALIRO_MEDIA_SCREEN_SOURCE", "videotestsrc is-live=true pattern=ball");
    const QString token = QStringLiteral("006paneglow-test");
    // The media service's admin side may need a moment after its start.
    ASSERT_TRUE(waitUntil([&] { return media.registerToken(token); }, 5000));

    // The room's subscriber.
    Viewer seen;
    JanusRtcEngine viewer(JanusRtcEngine::configFromEnvironment(QUrl(media.url())));
    viewer.setObserver(&seen);
    viewer.join({QStringLiteral("S-4242"), QStringLiteral("9"), token});
    ASSERT_TRUE(waitUntil([&] { return seen.joined; }, 10000));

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
    // a uid given as text.
    {
        QDBusConnection foreign = QDBusConnection::connectToBus(
            QString::fromUtf8(qgetenv("DBUS_SESSION_BUS_ADDRESS")), QStringLiteral("foreign"));
        ASSERT_TRUE(foreign.isConnected());
        const QString name = QStringLiteral("kvx.agora.Paneglow.Start");
        auto message = [&](const QString &object) {
            QDBusMessage m = QDBusMessage::createTargetedSignal(kBus,
                DistributedNotificationCenter::pathOf(name),
                DistributedNotificationCenter::interfaceOf(name),
                DistributedNotificationCenter::memberOf(name));
            m << object << start;
            return m;
        };
        foreign.send(message(QString::number(helperPid)));
        QDBusConnection::sessionBus().send(message(QStringLiteral("1")));
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("foreign"));
    QVariantMap emptyToken = start;
    emptyToken.insert(QStringLiteral("token"), QString());
    post(QStringLiteral("kvx.agora.Paneglow.Start"), emptyToken);
    QVariantMap textUid = start;
    textUid.insert(QStringLiteral("uid"), QStringLiteral("101"));
    post(QStringLiteral("kvx.agora.Paneglow.Start"), textUid);
    spinFor(2500);
    EXPECT_FALSE(seen.present.contains(QStringLiteral("101")));

    // The client's own Start: the room sees the share, video only.
    post(QStringLiteral("kvx.agora.Paneglow.Start"), start);
    ASSERT_TRUE(waitUntil([&] { return seen.videos.contains(QStringLiteral("101")); }, 15000));
    post(QStringLiteral("kvx.agora.Paneglow.Change"),
        {{QStringLiteral("originX"), 0.0}, {QStringLiteral("originY"), 0.0},
            {QStringLiteral("width"), 200.0}, {QStringLiteral("height"), 200.0}});
    spinFor(500);
    EXPECT_TRUE(seen.videos.contains(QStringLiteral("101")));

    // Stop leaves the room; the helper stays for the next share.
    post(QStringLiteral("kvx.agora.Paneglow.Stop"));
    ASSERT_TRUE(waitUntil([&] { return !seen.present.contains(QStringLiteral("101")); }, 10000));
    EXPECT_EQ(DistributedNotificationCenter::runningPid(kBus), helperPid);
    post(QStringLiteral("kvx.agora.Paneglow.Start"), start);
    ASSERT_TRUE(waitUntil([&] { return seen.videos.contains(QStringLiteral("101")); }, 15000));

    // Exit ends it.
    post(QStringLiteral("kvx.agora.Paneglow.Exit"));
    EXPECT_TRUE(waitUntil([] { return DistributedNotificationCenter::runningPid(kBus) == 0; }));
    EXPECT_TRUE(waitUntil([&] { return !seen.present.contains(QStringLiteral("101")); }, 10000));
    viewer.leave();
}
