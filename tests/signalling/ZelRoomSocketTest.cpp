// The room socket against an in-process peer: join and reconnect bytes,
// reading, the reconnection policy, and what is (not) sent when.
#include "signalling/ZelRoomSocket.h"
#include "SignallingTestSupport.h"
#include "TestSupport.h"
#include "core/NotificationCenter.h"
#include "core/Preferences.h"
#include "signalling/ZelFrame.h"
#include "signalling/ZelSocketMsgDispatch.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <QHostAddress>
#include <QtEndian>
#include <atomic>
#include <limits>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace ProtoMsg;
using namespace std::chrono_literals;

namespace {

class RoomSocketTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Preferences::shared().clearForTesting();
        router().reset();
        router().setRoomDelegate(&room);
        // Generous by default: a test that wants quick retries says so.
        socket().setTiming({60s, 10s});
    }

    void TearDown() override
    {
        socket().disconnect();
        socket().setHeartBeatBlock({});
        router().reset();
        EXPECT_TRUE(
            waitUntil([] { return !socket().isConnecting() && !socket().isReconnecting(); }));
        socket().setTiming({});
        Preferences::shared().clearForTesting();
    }

    static ZelRoomSocket &socket() { return ZelRoomSocket::sharedSocket(); }
    static ZelSocketMsgDispatch &router() { return ZelSocketMsgDispatch::getInstance(); }

    int count(const QString &name) const { return int(room.names().count(name)); }

    // Connects and waits until both the peer and the room delegate know it.
    void connectAndWait(int connections = 1)
    {
        ASSERT_TRUE(socket().connectToHost("127.0.0.1", peer.port()));
        ASSERT_TRUE(peer.waitForConnections(connections));
        ASSERT_TRUE(waitUntil([&] { return count("socketDidConnect") >= connections; }));
    }

    // The server's "success": the join is complete and room messages flow.
    void join()
    {
        MemberReconnect ok;
        ok.set_action("success");
        peer.send(ZelFrame::encodeIncoming(1, MEMBER_RECONNECT, bytesOf(ok)));
        ASSERT_TRUE(waitUntil([&] { return socket().isLoggedIn(); }));
    }

    RoomPeer peer;
    RecordingDelegate room;
};

} // namespace

namespace {
// What the socket's heartbeat block has reported.
struct HeartbeatReplies
{
    std::atomic<int> calls {0};
    std::atomic<qint32> rtt {-1};
    void attach(ZelRoomSocket &s)
    {
        s.setHeartBeatBlock([this](qint32 ms) {
            rtt = ms;
            ++calls;
        });
    }
};
} // namespace

TEST_F(RoomSocketTest, JoinRequestBytes)
{
    const QString longToken = QString(40, 'a') + QString(40, 'b'); // 80 characters
    struct Case
    {
        const char *what;
        QVariant token;
        bool channelKey;
        QVariantMap info;
        std::function<void(MemLoginRequest &)> expect;
    };
    const QVariantMap full {
        {"userId", "u1"}, {"userName", "王老师"}, {"userType", "2"}, {"classId", "c9"}};
    const Case cases[] = {
        {"long token cut to 64, TRTC", longToken, true, full,
            [&](MemLoginRequest &m) {
                m.set_uid("u1");
                m.set_memname("王老师");
                m.set_token(longToken.left(64).toStdString());
                m.set_memtype(2);
                m.set_classid("c9");
                m.set_type(CHANNEL_TYPE_TRTC);
            }},
        {"short token whole, Agora", QString("tok"), false, full,
            [](MemLoginRequest &m) {
                m.set_uid("u1");
                m.set_memname("王老师");
                m.set_token("tok");
                m.set_memtype(2);
                m.set_classid("c9");
                m.set_type(CHANNEL_TYPE_AGORA);
            }},
        {"no token stored, no user name given", QVariant(), false,
            QVariantMap {{"userId", "u1"}, {"userType", 3}, {"classId", "c9"}},
            [](MemLoginRequest &m) {
                m.set_uid("u1");
                m.set_memtype(3);
                m.set_classid("c9");
                m.set_type(CHANNEL_TYPE_AGORA);
            }},
    };
    connectAndWait();
    for (const Case &c : cases) {
        Preferences::shared().setValue(c.token, PrefKeys::userToken);
        Preferences::shared().setBool(c.channelKey, PrefKeys::channelKey);
        MemLoginRequest expected;
        c.expect(expected);
        const QByteArray payload = bytesOf(expected);
        const qsizetype before = peer.lastReceived().size();
        socket().sendLoginUserInfo(c.info);
        ASSERT_TRUE(peer.waitForBytes(int(before + 12 + payload.size()))) << c.what;
        const QByteArray got = peer.lastReceived().mid(before);
        QByteArray header = fromHex("f9 39 b9 fe 01 00 01 00 00 00 00 00");
        qToLittleEndian<quint32>(quint32(payload.size()), header.data() + 8);
        EXPECT_EQ(hex(got), hex(header + payload)) << c.what;
    }
}

TEST_F(RoomSocketTest, ReconnectAndLogoutBytes)
{
    Preferences::shared().setValue("u77", PrefKeys::userId);
    connectAndWait();

    socket().sendMemberReconnectWithInfo("reconnect", {{"userId", "u1"}, {"classId", "c9"}});
    socket().sendMemberReconnectWithClassId("ready", "c9");
    socket().sendUserLogout(MemberReconnect()); // a message without fields: empty payload

    const QByteArray expected
        = fromHex("f9 39 b9 fe 01 00 06 00 13 00 00 00"
                  "0a 02 75 31 12 02 63 39 1a 09 72 65 63 6f 6e 6e 65 63 74" // u1 c9 reconnect
                  "f9 39 b9 fe 01 00 06 00 10 00 00 00"
                  "0a 03 75 37 37 12 02 63 39 1a 05 72 65 61 64 79" // u77 c9 ready
                  "f9 39 b9 fe 01 00 04 00 00 00 00 00");
    ASSERT_TRUE(peer.waitForBytes(int(expected.size())));
    EXPECT_EQ(hex(peer.lastReceived()), hex(expected));

    // A window control goes out as module 5, type 10000; the same message
    // through sendMsg goes out with the numbers given.
    join();
    WindowControl wc;
    wc.set_wid("w");
    socket().sendWindowControl(wc);
    socket().sendMsg(wc, 2, 77);
    const QByteArray more = fromHex("f9 39 b9 fe 05 00 10 27 03 00 00 00 0a 01 77"
                                    "f9 39 b9 fe 02 00 4d 00 03 00 00 00 0a 01 77");
    ASSERT_TRUE(peer.waitForBytes(int(expected.size() + more.size())));
    EXPECT_EQ(hex(peer.lastReceived().mid(expected.size())), hex(more));
}

TEST_F(RoomSocketTest, ReadsFramesInArbitraryChunks)
{
    router().setMainCanvasDelegate(&room);
    connectAndWait();

    MemberReconnect ok;
    ok.set_action("success");
    CanvasPenDown pen;
    pen.set_cid("5000");
    pen.set_lid("l1");
    QByteArray errorHeader = ZelFrame::encodeIncoming(1, 6, {}, 1013);
    qToLittleEndian<quint32>(9, errorHeader.data() + 12); // a length the reader must not honour
    const QByteArray stream = ZelFrame::encodeIncoming(1, 8, {}) // length 0
        + errorHeader + ZelFrame::encodeIncoming(1, 6, bytesOf(ok))
        + ZelFrame::encodeIncoming(2, 2000, bytesOf(pen));
    // Byte by byte first, then in one piece.
    for (qsizetype i = 0; i < stream.size(); ++i) {
        peer.send(stream.mid(i, 1));
        if (i % 7 == 0)
            peer.last()->flush();
    }
    peer.send(stream);
    const QStringList once = {"socketMemberLogout", "receiveErrorCode:1013",
        "receiveReconnect:" + hex(bytesOf(ok)), "receivePenDownMsg:" + hex(bytesOf(pen))};
    ASSERT_TRUE(waitUntil([&] { return room.calls().size() >= 9; }));
    EXPECT_EQ(room.calls(), QStringList {"socketDidConnect"} + once + once);
}

TEST_F(RoomSocketTest, HeartbeatReplyGivesTheRoundTripTime)
{
    HeartbeatReplies beats;
    beats.attach(socket());
    connectAndWait();
    // A stamp from before the connection would be refused.
    const qint64 connected = QDateTime::currentMSecsSinceEpoch();
    ASSERT_TRUE(waitUntil([&] { return QDateTime::currentMSecsSinceEpoch() >= connected + 300; }));

    QByteArray stamp(8, Qt::Uninitialized);
    qToLittleEndian<qint64>(QDateTime::currentMSecsSinceEpoch() - 250, stamp.data());
    peer.send(ZelFrame::encodeIncoming(0, 0, stamp.left(5))); // too short: ignored
    peer.send(ZelFrame::encodeIncoming(0, 0, stamp));
    ASSERT_TRUE(waitUntil([&] { return beats.calls.load() == 1; }));
    EXPECT_GE(beats.rtt.load(), 250);
    EXPECT_LT(beats.rtt.load(), 250 + 5000);
    // The short frame came first: it has been read and ignored.
    EXPECT_EQ(beats.calls.load(), 1);
    EXPECT_TRUE(room.names() == QStringList {"socketDidConnect"});
}

TEST_F(RoomSocketTest, UntrustworthyStreamIsDroppedAndTheConnectionRestored)
{
    struct Case
    {
        const char *what;
        QByteArray bytes;
    };
    QByteArray badMagic = ZelFrame::encodeIncoming(1, 8, {});
    badMagic[0] = 'X';
    QByteArray huge = ZelFrame::encodeIncoming(1, 6, {});
    qToLittleEndian<quint32>(0x80000000u, huge.data() + 12);
    const Case cases[] = {{"wrong magic", badMagic}, {"length past the cap", huge}};

    connectAndWait();
    int connections = 1;
    for (const Case &c : cases) {
        room.clear();
        // The frame after the bad header must not be read as part of it.
        peer.send(c.bytes + ZelFrame::encodeIncoming(1, 8, {}));
        // First loss of the socket's life: reconnected at once.
        ASSERT_TRUE(peer.waitForConnections(++connections)) << c.what;
        ASSERT_TRUE(waitUntil([&] { return count("socketDidConnect") == 1; })) << c.what;
        EXPECT_FALSE(peer.isOpen(connections - 2)) << c.what;
        EXPECT_EQ(room.names(), (QStringList {"socketDidDisconnect", "socketDidConnect"}))
            << c.what;
        // Later losses wait the retry delay; keep it short for the second case.
        socket().setTiming({30ms, 10s});
    }
    // The new connection reads normally.
    room.clear();
    peer.send(ZelFrame::encodeIncoming(1, 8, {}));
    ASSERT_TRUE(waitUntil([&] { return count("socketMemberLogout") == 1; }));
}

TEST_F(RoomSocketTest, FirstLossRetriesAtOnceLaterLossesAfterTheDelay)
{
    // The retry delay is a minute: only an immediate retry can connect now.
    connectAndWait();
    peer.closeLast();
    ASSERT_TRUE(peer.waitForConnections(2));
    ASSERT_TRUE(waitUntil([&] { return count("socketDidConnect") == 2; }));

    // After a successful reconnection the next loss waits the delay.
    peer.closeLast();
    ASSERT_TRUE(waitUntil([&] { return count("socketDidDisconnect") == 2; }));
    // The loss is handled: an immediate retry would be connecting now.
    ASSERT_TRUE(waitUntil([] { return socket().isReconnecting(); }));
    EXPECT_FALSE(socket().isConnecting());
    ASSERT_TRUE(waitForQueuedWork());
    EXPECT_EQ(peer.connectionCount(), 2);
    EXPECT_EQ(room.names(),
        (QStringList {
            "socketDidConnect", "socketDidDisconnect", "socketDidConnect", "socketDidDisconnect"}));

    // disconnect and connect again: the first loss is immediate once more.
    socket().disconnect();
    socket().setTiming({60s, 10s});
    connectAndWait(3);
    peer.closeLast();
    EXPECT_TRUE(peer.waitForConnections(4));
}

TEST_F(RoomSocketTest, RetryDelayIsKeptBetweenAttempts)
{
    constexpr int kDelayMs = 120;
    socket().setTiming({std::chrono::milliseconds(kDelayMs), 10s});
    connectAndWait();
    peer.closeLast(); // immediate retry
    ASSERT_TRUE(peer.waitForConnections(2));
    ASSERT_TRUE(waitUntil([&] { return count("socketDidConnect") == 2; }));
    peer.closeLast(); // now the delay
    ASSERT_TRUE(peer.waitForConnections(3));
    // The loss happened after connection 2 was accepted, so the gap is a
    // lower bound on the delay: never flaky, always meaningful.
    EXPECT_GE(peer.acceptedAt(2) - peer.acceptedAt(1), kDelayMs);
}

TEST_F(RoomSocketTest, OneDisconnectAndOneConnectPerOutage)
{
    ConsoleCapture console;
    socket().setTiming({20ms, 10s});
    connectAndWait();
    peer.stopListening();
    peer.closeLast();
    // Several attempts fail (refused) while the peer is away.
    ASSERT_TRUE(waitUntil([&] { return count("socketDidDisconnect") == 1; }));
    ASSERT_TRUE(waitUntil([&] { return console.lines().filter("isReconnecting:1").size() >= 3; }));
    ASSERT_TRUE(waitForQueuedWork());
    EXPECT_TRUE(socket().isReconnecting());
    EXPECT_EQ(room.names(), (QStringList {"socketDidConnect", "socketDidDisconnect"}));
    ASSERT_TRUE(peer.listen());
    ASSERT_TRUE(peer.waitForConnections(2));
    ASSERT_TRUE(waitUntil([&] { return count("socketDidConnect") == 2; }));
    ASSERT_TRUE(waitForQueuedWork());
    EXPECT_EQ(room.names(),
        (QStringList {"socketDidConnect", "socketDidDisconnect", "socketDidConnect"}));
    EXPECT_FALSE(socket().isReconnecting());
}

TEST_F(RoomSocketTest, NothingIsSentBeforeConnectingOrAfterDisconnect)
{
    CanvasPenDown pen;
    pen.set_cid("5000");
    socket().sendPenDownMsg(pen); // never connected: dropped, not queued
    socket().sendUserLogout(MemberReconnect());
    connectAndWait();
    // A probe sent now comes first and alone.
    ClassroomRTTControl probe;
    probe.set_sequencenumber(1);
    socket().sendRttControl(probe);
    const QByteArray marker = ZelFrame::encodeOutgoing(2, CLASSROOM_RTT_CONTROL, bytesOf(probe));
    ASSERT_TRUE(peer.waitForBytes(int(marker.size())));
    EXPECT_EQ(hex(peer.lastReceived()), hex(marker));

    // What is sent just before disconnect still goes out; nothing after it.
    socket().setTiming({10ms, 10s});
    socket().sendUserLogout(MemberReconnect());
    socket().disconnect();
    socket().sendPenDownMsg(pen);
    ASSERT_TRUE(waitUntil([&] { return !peer.isOpen(0); }));
    ASSERT_TRUE(waitForQueuedWork());
    EXPECT_EQ(hex(peer.lastReceived()), hex(marker) + " f9 39 b9 fe 01 00 04 00 00 00 00 00");
    // The requested close is neither reported nor followed by a reconnection.
    EXPECT_EQ(peer.connectionCount(), 1);
    EXPECT_EQ(room.names(), QStringList {"socketDidConnect"});
    EXPECT_FALSE(socket().isConnecting());
    EXPECT_TRUE(socket().isOutSide());
}

TEST_F(RoomSocketTest, ConnectRefusesAnAddressItCannotUse)
{
    EXPECT_FALSE(socket().connectToHost("", peer.port()));
    EXPECT_FALSE(socket().connectToHost("127.0.0.1", 0));
    EXPECT_FALSE(socket().connectToHost("127.0.0.1", 70000));
    EXPECT_FALSE(socket().isConnecting());
    ASSERT_TRUE(waitForQueuedWork());
    EXPECT_EQ(peer.connectionCount(), 0);
    EXPECT_TRUE(room.calls().isEmpty());
}

TEST_F(RoomSocketTest, AttemptThatNeverConnectsEndsAtTheTimeOut)
{
    // A listener whose accept queue is full silently drops new handshakes,
    // so a connection attempt to it hangs until the client gives up.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(fd, 0), 0);
    socklen_t len = sizeof addr;
    ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len), 0);
    const quint16 port = ntohs(addr.sin_port);
    QTcpSocket filler;
    filler.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(filler.waitForConnected(2000));

    constexpr int kTimeoutMs = 80;
    socket().setTiming({60s, std::chrono::milliseconds(kTimeoutMs)});
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(socket().connectToHost("127.0.0.1", port));
    // The timed-out attempt is a loss like any other: reported once and
    // retried at once; the retry times out too and then waits the minute.
    ASSERT_TRUE(waitUntil([&] { return count("socketDidDisconnect") == 1; }));
    EXPECT_GE(clock.elapsed(), kTimeoutMs);
    // Reconnecting and not connecting only once the retry has timed out.
    ASSERT_TRUE(
        waitUntil([] { return socket().isReconnecting() && !socket().isConnecting(); }));
    ASSERT_TRUE(waitForQueuedWork());
    EXPECT_EQ(room.names(), QStringList {"socketDidDisconnect"});
    EXPECT_TRUE(socket().isReconnecting());
    EXPECT_FALSE(socket().isConnecting());
    ::close(fd);
}

TEST_F(RoomSocketTest, HeartbeatStampsThatCannotBeRoundTripsAreIgnored)
{
    HeartbeatReplies beats;
    beats.attach(socket());
    connectAndWait();
    // The recent stamp is after the connection started.
    const qint64 connected = QDateTime::currentMSecsSinceEpoch();
    ASSERT_TRUE(waitUntil([&] { return QDateTime::currentMSecsSinceEpoch() >= connected + 50; }));

    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    struct Case
    {
        const char *name;
        qint64 stamp;
        bool passed;
    } cases[] = {
        {"a recent stamp", now - 20, true},
        {"the lowest value", std::numeric_limits<qint64>::min(), false},
        {"the highest value", std::numeric_limits<qint64>::max(), false},
        {"a minute ahead", now + 60'000, false},
        {"an hour before the connection", now - 3'600'000, false},
        {"zero", 0, false},
        {"negative", -1, false},
    };
    for (const Case &c : cases) {
        beats.calls = 0;
        beats.rtt = -1;
        QByteArray stamp(8, Qt::Uninitialized);
        qToLittleEndian<qint64>(c.stamp, stamp.data());
        socket().heartBeatReceive(stamp);
        EXPECT_EQ(beats.calls.load(), c.passed ? 1 : 0) << c.name;
        if (c.passed) {
            EXPECT_GE(beats.rtt.load(), 20) << c.name;
            EXPECT_LT(beats.rtt.load(), 20 + 5000) << c.name;
        }
    }

    // The same through the wire: the forged frame changes nothing, the
    // connection stays and the next good reply is measured.
    beats.calls = 0;
    QByteArray forged(8, Qt::Uninitialized);
    qToLittleEndian<qint64>(std::numeric_limits<qint64>::min(), forged.data());
    QByteArray good(8, Qt::Uninitialized);
    qToLittleEndian<qint64>(QDateTime::currentMSecsSinceEpoch(), good.data());
    peer.send(ZelFrame::encodeIncoming(0, 0, forged) + ZelFrame::encodeIncoming(0, 0, good));
    ASSERT_TRUE(waitUntil([&] { return beats.calls.load() == 1; }));
    // The forged frame came first: read, ignored, and the stream kept.
    EXPECT_EQ(beats.calls.load(), 1);
    EXPECT_EQ(peer.connectionCount(), 1);
}

TEST_F(RoomSocketTest, RoomMessagesWaitForTheJoinAndTheOldestGoPastTheBound)
{
    QObject observer;
    QList<qint64> notices;
    NotificationCenter::defaultCenter().addObserver(&observer,
        ZelRoomSocket::outboxOverflowNotification,
        [&](const Notification &n) { notices.append(n.userInfo.value("dropped").toLongLong()); });
    socket().setOutboxLimits({1 << 20, 3});
    ConsoleCapture console;
    connectAndWait();

    CanvasPenDown pen;
    pen.set_cid("5000");
    for (const char *lid : {"1", "2", "3", "4", "5"}) {
        pen.set_lid(lid);
        socket().sendPenDownMsg(pen);
    }
    ClassroomRTTControl probe; // not kept: goes out at once, before the login
    probe.set_sequencenumber(9);
    socket().sendRttControl(probe);
    socket().sendUserLogout(MemberReconnect()); // member messages neither
    const QByteArray direct = ZelFrame::encodeOutgoing(2, CLASSROOM_RTT_CONTROL, bytesOf(probe))
        + ZelFrame::encodeOutgoing(1, MEMBER_LOGOUT, {});
    ASSERT_TRUE(peer.waitForBytes(int(direct.size())));
    // Sent after the pens: had any of those gone out, it would come first.
    EXPECT_EQ(hex(peer.lastReceived()), hex(direct));
    EXPECT_EQ(socket().outboxSize(), 3);
    ASSERT_TRUE(waitUntil([&] { return !notices.isEmpty(); }));
    EXPECT_EQ(notices, QList<qint64> {1}); // once, at the first drop
    EXPECT_EQ(console.lines().filter("socket outbox full").size(), 1);

    // After the join the three newest go out in order, then what follows.
    join();
    pen.set_lid("6");
    socket().sendPenDownMsg(pen);
    QByteArray expected = direct;
    for (const char *lid : {"3", "4", "5", "6"}) {
        pen.set_lid(lid);
        expected += ZelFrame::encodeOutgoing(2, PEN_DOWN, bytesOf(pen));
    }
    ASSERT_TRUE(peer.waitForBytes(int(expected.size())));
    EXPECT_EQ(hex(peer.lastReceived()), hex(expected));
    EXPECT_EQ(socket().outboxSize(), 0);

    // A new classroom starts with an empty outbox.
    peer.closeLast();
    ASSERT_TRUE(waitUntil([&] { return !socket().isLoggedIn(); }));
    socket().sendPenDownMsg(pen);
    EXPECT_EQ(socket().outboxSize(), 1);
    router().reset();
    EXPECT_EQ(socket().outboxSize(), 0);
    socket().setOutboxLimits({});
}

TEST_F(RoomSocketTest, WhatTheRoomLacksIsWrittenAgainBeforeAnythingLater)
{
    socket().setTiming({20ms, 10s});
    auto pen = [](const char *lid) {
        CanvasPenDown m;
        m.set_cid("5000");
        m.set_lid(lid);
        m.set_x(1);
        m.set_y(2);
        return m;
    };
    auto frame
        = [&](const char *lid) { return ZelFrame::encodeOutgoing(2, PEN_DOWN, bytesOf(pen(lid))); };
    auto history = [&](std::initializer_list<const char *> lids) {
        TrailHistoryList list;
        for (const char *lid : lids) {
            TrailHistory *h = list.add_trailhistorys();
            h->set_cid("5000");
            h->set_lid(lid);
            h->add_coordinates(1);
            h->add_coordinates(2);
        }
        return ZelFrame::encodeIncoming(3, TRAIL_HISTORY, bytesOf(list));
    };
    connectAndWait();
    join();
    socket().sendPenDownMsg(pen("a"));
    socket().sendPenDownMsg(pen("b"));
    ASSERT_TRUE(peer.waitForBytes(int(frame("a").size() + frame("b").size())));

    // The connection dies with b unfiled; c is drawn while away.
    peer.closeLast();
    ASSERT_TRUE(waitUntil([&] { return !socket().isLoggedIn(); }));
    socket().sendPenDownMsg(pen("c"));
    ASSERT_TRUE(peer.waitForConnections(2));
    ASSERT_TRUE(waitUntil([&] { return count("socketDidConnect") == 2; }));
    peer.send(history({"a"}));
    join();
    socket().sendPenDownMsg(pen("d"));
    // b again, the same bytes, before what was written after it.
    QByteArray expected = frame("b") + frame("c") + frame("d");
    ASSERT_TRUE(peer.waitForBytes(int(expected.size())));
    EXPECT_EQ(hex(peer.lastReceived()), hex(expected));

    // A cut the room missed nothing of: only what follows the join goes.
    peer.closeLast();
    ASSERT_TRUE(peer.waitForConnections(3));
    ASSERT_TRUE(waitUntil([&] { return count("socketDidConnect") == 3; }));
    peer.send(history({"a", "b", "c", "d"}));
    join();
    socket().sendPenDownMsg(pen("e"));
    expected = frame("e");
    ASSERT_TRUE(peer.waitForBytes(int(expected.size())));
    EXPECT_EQ(hex(peer.lastReceived()), hex(expected));

    // A second "success" on the same connection forgets none of its writes:
    // e, lost with the next cut, still goes again.
    MemberReconnect ok;
    ok.set_action("success");
    const int before = count("receiveReconnect");
    peer.send(ZelFrame::encodeIncoming(1, MEMBER_RECONNECT, bytesOf(ok)));
    ASSERT_TRUE(waitUntil([&] { return count("receiveReconnect") == before + 1; }));
    peer.closeLast();
    ASSERT_TRUE(peer.waitForConnections(4));
    ASSERT_TRUE(waitUntil([&] { return count("socketDidConnect") == 4; }));
    peer.send(history({"a", "b", "c", "d"}));
    join();
    socket().sendPenDownMsg(pen("f"));
    expected = frame("e") + frame("f");
    ASSERT_TRUE(peer.waitForBytes(int(expected.size())));
    EXPECT_EQ(hex(peer.lastReceived()), hex(expected));
}
