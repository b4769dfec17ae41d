/*
 * Tests ICMP echo at two levels: the bytes of a request with its checksum, and the life of a
 * helper from start to stop. The outcome of start() comes later as a started or failed signal, so
 * the tests record signals with spies and wait for them. Whether this process may ping depends on
 * a kernel setting, which pingAllowed() reads to decide which outcome the loopback test has to
 * see.
 */
#include "platform/ping/IcmpEchoSocket.h"
#include "TestSupport.h"

#include <QFile>
#include <QSignalSpy>
#include <QtEndian>
#include <cerrno>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

TEST(IcmpEchoSocket, EchoRequestBytes)
{
    struct Case
    {
        const char *name;
        bool ipv6;
        quint16 identifier;
        quint16 sequence;
        QByteArray payload;
    };
    // Identifiers and sequences such as 0x1234, 300 (0x012c) and 513 (0x0201) have two different
    // bytes, so a swapped byte order shows. The odd payload leaves the checksum a last byte
    // without a partner.
    const Case cases[] = {
        {"IPv4, even payload", false, 0x1234, 1, "abcd"},
        {"IPv4, odd payload", false, 0, 0xfffe, "abcde"},
        {"IPv4, default payload", false, 7, 300, IcmpEchoSocket::defaultPayload()},
        {"IPv6", true, 0, 513, "xyz"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray p
            = IcmpEchoSocket::echoRequest(c.ipv6, c.identifier, c.sequence, c.payload);
        ASSERT_EQ(p.size(), 8 + c.payload.size());
        // An echo request has type 8 in ICMP and 128 in ICMPv6; the code after it is 0 in both.
        EXPECT_EQ(quint8(p[0]), c.ipv6 ? 128 : 8);
        EXPECT_EQ(p[1], 0);
        EXPECT_EQ(qFromBigEndian<quint16>(p.constData() + 4), c.identifier);
        EXPECT_EQ(qFromBigEndian<quint16>(p.constData() + 6), c.sequence);
        EXPECT_EQ(p.mid(8), c.payload);
        // A correct checksum makes the sum over the whole packet all ones.
        if (!c.ipv6) {
            // Left out for IPv6, whose checksum also covers the source and destination addresses,
            // which echoRequest is not given.
            EXPECT_EQ(IcmpEchoSocket::checksum(p), 0);
        }
    }
    // RFC 1071's example words 0001 f203 f4f5 f6f7 sum to ddf2.
    EXPECT_EQ(IcmpEchoSocket::checksum(QByteArray::fromHex("0001f203f4f5f6f7")), quint16(~0xddf2));
    // With the 8-byte header this makes a 64-byte packet.
    EXPECT_EQ(IcmpEchoSocket::defaultPayload().size(), 56);
}

// Whether the kernel lets this process open ICMP datagram sockets.
bool pingAllowed()
{
    QFile f(QStringLiteral("/proc/sys/net/ipv4/ping_group_range"));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // The file holds the lowest and highest allowed group id; simplified() turns the whitespace
    // between them into one space so that split gives two parts.
    const QList<QByteArray> range = f.readAll().simplified().split(' ');
    if (range.size() != 2)
        return false;
    const qint64 low = range[0].toLongLong();
    const qint64 high = range[1].toLongLong();
    // Called with size 0, getgroups returns just the count. The extra element keeps the second
    // call's size above 0 even without supplementary groups; otherwise it would ask for the count
    // again. The effective group is added below because the list need not contain it.
    std::vector<gid_t> groups(size_t(getgroups(0, nullptr)) + 1);
    groups.resize(size_t(getgroups(int(groups.size()), groups.data())));
    groups.push_back(getegid());
    for (gid_t g : groups) {
        // Both ends count as allowed. A range such as "1 0", with low above high, admits no group.
        if (qint64(g) >= low && qint64(g) <= high)
            return true;
    }
    return false;
}

TEST(IcmpEchoSocket, PingsLoopbackWhereAllowedAndFailsCleanlyElsewhere)
{
    IcmpEchoSocket helper(QStringLiteral("127.0.0.1"));
    QSignalSpy started(&helper, &IcmpEchoHelper::started);
    QSignalSpy failed(&helper, &IcmpEchoHelper::failed);
    QSignalSpy sent(&helper, &IcmpEchoHelper::packetSent);
    QSignalSpy replies(&helper, &IcmpEchoHelper::responseReceived);

    helper.sendPing(); // before start: nothing
    EXPECT_EQ(sent.count(), 0);
    helper.start();
    // Either signal ends the wait; the branches below check that it was the right one.
    ASSERT_TRUE(waitUntil([&] { return started.count() + failed.count() > 0; }));

    if (pingAllowed()) {
        ASSERT_EQ(started.count(), 1);
        EXPECT_EQ(started[0][0].value<QHostAddress>(), QHostAddress(QHostAddress::LocalHost));
        helper.sendPing();
        helper.sendPing();
        ASSERT_TRUE(waitUntil([&] { return replies.count() == 2; }));
        // The first argument of a reply is its sequence number, which starts at 0 and grows by one
        // with each ping.
        EXPECT_EQ(replies[0][0].value<quint16>(), 0);
        EXPECT_EQ(replies[1][0].value<quint16>(), 1);
    } else {
        EXPECT_EQ(started.count(), 0);
        ASSERT_EQ(failed.count(), 1);
        const auto error = failed[0][0].value<PingError>();
        // The kernel's refusal arrives as its error code, and the description has to name the
        // setting that an administrator would change.
        EXPECT_EQ(error.code, EACCES);
        EXPECT_TRUE(error.description.contains("ping_group_range"))
            << error.toString().toStdString();
        helper.sendPing();
        EXPECT_EQ(sent.count(), 0);
    }
    helper.stop();
}

TEST(IcmpEchoSocket, StartProblemsAreReportedNotThrown)
{
    {
        SCOPED_TRACE("no host name");
        IcmpEchoSocket helper {QString()};
        QSignalSpy failed(&helper, &IcmpEchoHelper::failed);
        helper.start();
        ASSERT_TRUE(waitUntil([&] { return failed.count() == 1; }));
    }
    {
        SCOPED_TRACE("stopped before the start was reported");
        IcmpEchoSocket helper(QStringLiteral("127.0.0.1"));
        QSignalSpy started(&helper, &IcmpEchoHelper::started);
        QSignalSpy failed(&helper, &IcmpEchoHelper::failed);
        helper.start();
        // Called before the event loop has turned, so the outcome of start() is still queued;
        // stop() has to keep both signals from coming.
        helper.stop();
        ASSERT_TRUE(waitForQueuedWork()); // the start's queued report has run
        EXPECT_EQ(started.count() + failed.count(), 0);
    }
}

} // namespace
