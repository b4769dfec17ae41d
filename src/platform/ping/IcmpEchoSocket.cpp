/*
 * Pings one host through a non-blocking ICMP datagram socket driven by the event loop. start turns
 * the host name into an address, directly or by lookup, and open creates the socket and its
 * notifier. sendPing then numbers each request and keeps its payload in m_sent, against which
 * readReplies checks what arrives. stop undoes all of this and also serves start, fail and the
 * destructor, so it must work in any state.
 */
#include "platform/ping/IcmpEchoSocket.h"

#include <QHostInfo>
#include <QSocketNotifier>
#include <QtEndian>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
constexpr quint8 kEchoRequestV4 = 8;
constexpr quint8 kEchoReplyV4 = 0;
constexpr quint8 kEchoRequestV6 = 128;
constexpr quint8 kEchoReplyV6 = 129;
constexpr int kHeaderSize = 8;
// Replies to requests older than this many sequence numbers are unexpected.
constexpr quint16 kSequenceWindow = 120;
} // namespace

IcmpEchoSocket::IcmpEchoSocket(const QString &hostName, QObject *parent)
    : IcmpEchoHelper(parent)
    , m_hostName(hostName)
{
}

IcmpEchoSocket::~IcmpEchoSocket()
{
    stop();
}

QByteArray IcmpEchoSocket::defaultPayload()
{
    // Three copies of the 25-character text give 75 bytes, cut to 56; with the 8-byte header the
    // message is 64 bytes long.
    static const QByteArray payload = QByteArray("TaliroTeacher round trip ").repeated(3).left(56);
    return payload;
}

quint16 IcmpEchoSocket::checksum(const QByteArray &bytes)
{
    // Adds the bytes as big-endian 16-bit words and returns the complement. For 08 00 00 00 00 00
    // 00 01 the sum is 0x0801 and the result 0xF7FE.
    quint32 sum = 0;
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    qsizetype n = bytes.size();
    for (; n > 1; p += 2, n -= 2)
        sum += quint32(p[0]) << 8 | p[1];
    // An odd last byte is the high half of a word whose low half is zero.
    if (n == 1)
        sum += quint32(p[0]) << 8;
    // Carries are folded back into the low 16 bits. One pass may not do: 0x1FFFF becomes 0x10000,
    // and only the second pass gives 1.
    while (sum >> 16)
        sum = (sum & 0xffff) + (sum >> 16);
    return quint16(~sum);
}

QByteArray IcmpEchoSocket::echoRequest(
    bool ipv6, quint16 identifier, quint16 sequence, const QByteArray &payload)
{
    // The zero fill matters: the checksum field must be zero while the checksum over the packet is
    // computed.
    QByteArray packet(kHeaderSize, '\0');
    packet[0] = char(ipv6 ? kEchoRequestV6 : kEchoRequestV4);
    qToBigEndian<quint16>(identifier, packet.data() + 4);
    qToBigEndian<quint16>(sequence, packet.data() + 6);
    packet += payload;
    // The ICMPv6 checksum covers a pseudo header only the kernel knows; it
    // fills it in (and, for datagram sockets, the identifier) either way.
    if (!ipv6)
        qToBigEndian<quint16>(checksum(packet), packet.data() + 2);
    return packet;
}

void IcmpEchoSocket::start()
{
    // A second start drops the earlier lookup, socket and remembered requests first.
    stop();
    m_running = true;
    QHostAddress literal;
    if (literal.setAddress(m_hostName)) {
        // Reported from the event loop, as a looked-up name would be.
        QMetaObject::invokeMethod(
            this,
            [this, literal] {
                // The queued call may arrive after stop, or after a repeated start whose own call
                // has already opened the socket; it must then do nothing.
                if (m_running && m_fd < 0)
                    open(literal);
            },
            Qt::QueuedConnection);
        return;
    }
    if (m_hostName.isEmpty()) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_running && m_fd < 0)
                    fail({QStringLiteral("QHostInfo"), QHostInfo::HostNotFound,
                        QStringLiteral("no host name")});
            },
            Qt::QueuedConnection);
        return;
    }
    m_lookupId = QHostInfo::lookupHost(m_hostName, this, &IcmpEchoSocket::lookedUp);
}

void IcmpEchoSocket::lookedUp(const QHostInfo &info)
{
    // Only the lookup started last counts, and only while the helper runs.
    if (info.lookupId() != m_lookupId || !m_running)
        return;
    m_lookupId = -1;
    if (info.error() != QHostInfo::NoError || info.addresses().isEmpty()) {
        fail({QStringLiteral("QHostInfo"), int(info.error()), info.errorString()});
        return;
    }
    open(info.addresses().first());
}

void IcmpEchoSocket::open(const QHostAddress &address)
{
    const bool ipv6 = address.protocol() == QAbstractSocket::IPv6Protocol;
    const int fd = ::socket(ipv6 ? AF_INET6 : AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC,
        ipv6 ? int(IPPROTO_ICMPV6) : int(IPPROTO_ICMP));
    if (fd < 0) {
        // Saved at once, since building the message may change errno.
        const int error = errno;
        if (error == EACCES || error == EPERM) {
            fail(PingError::fromErrno(error,
                QStringLiteral("ICMP echo sockets are not allowed for this user's groups "
                               "(net.ipv4.ping_group_range)")));
        } else {
            fail(PingError::fromErrno(error, QStringLiteral("cannot open an ICMP echo socket")));
        }
        return;
    }
    m_fd = fd;
    m_address = address;
    m_notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &IcmpEchoSocket::readReplies);
    // Comes last, when the socket and address are in place, so a slot may call sendPing or stop
    // right away.
    Q_EMIT started(address);
}

void IcmpEchoSocket::fail(const PingError &error)
{
    // Stops before reporting, so a slot that calls start again does not have its new run torn down
    // here.
    stop();
    Q_EMIT failed(error);
}

void IcmpEchoSocket::stop()
{
    m_running = false;
    if (m_lookupId >= 0) {
        QHostInfo::abortHostLookup(m_lookupId);
        m_lookupId = -1;
    }
    // The notifier goes before the descriptor is closed, so it does not watch a number the system
    // may hand out again.
    delete m_notifier;
    m_notifier = nullptr;
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    // m_nextSequence is not reset, so a restarted helper goes on counting.
    m_sent.clear();
}

void IcmpEchoSocket::sendPing(const QByteArray &payload)
{
    if (m_fd < 0)
        return;
    const bool ipv6 = m_address.protocol() == QAbstractSocket::IPv6Protocol;
    const QByteArray body = payload.isEmpty() ? defaultPayload() : payload;
    // The number is used up even when sending fails, and wraps from 65535 to 0.
    const quint16 sequence = m_nextSequence++;
    const QByteArray packet = echoRequest(ipv6, 0, sequence, body);

    sockaddr_storage to {};
    socklen_t toLength = 0;
    if (ipv6) {
        auto *a = reinterpret_cast<sockaddr_in6 *>(&to);
        a->sin6_family = AF_INET6;
        const Q_IPV6ADDR ip = m_address.toIPv6Address();
        memcpy(&a->sin6_addr, ip.c, sizeof ip.c);
        a->sin6_scope_id = m_address.scopeId().toUInt();
        toLength = sizeof *a;
    } else {
        auto *a = reinterpret_cast<sockaddr_in *>(&to);
        a->sin_family = AF_INET;
        a->sin_addr.s_addr = htonl(m_address.toIPv4Address());
        toLength = sizeof *a;
    }
    const ssize_t sent = ::sendto(m_fd, packet.constData(), size_t(packet.size()), 0,
        reinterpret_cast<sockaddr *>(&to), toLength);
    if (sent < 0) {
        Q_EMIT packetSendFailed(sequence, PingError::fromErrno(errno, QString()));
        return;
    }
    // Forgets the request 120 numbers back. The cast keeps this right across the wrap: 130 removes
    // 10, and 5 removes 65421.
    m_sent.remove(quint16(sequence - kSequenceWindow));
    m_sent.insert(sequence, body);
    Q_EMIT packetSent(sequence);
}

void IcmpEchoSocket::readReplies()
{
    char buffer[65536];
    // Reads until the socket is empty, as one activation may stand for several packets.
    while (m_fd >= 0) {
        sockaddr_storage from {};
        socklen_t fromLength = sizeof from;
        const ssize_t n = ::recvfrom(
            m_fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr *>(&from), &fromLength);
        if (n < 0)
            return; // EAGAIN: all read; other errors say nothing about our requests
        QHostAddress sender(reinterpret_cast<sockaddr *>(&from));
        const QByteArray packet(buffer, n);
        // A slot may stop the helper, which ends this loop.
        if (isOurReply(packet, sender))
            Q_EMIT responseReceived(qFromBigEndian<quint16>(packet.constData() + 6));
        else
            Q_EMIT unexpectedPacketReceived();
    }
}

bool IcmpEchoSocket::isOurReply(const QByteArray &packet, const QHostAddress &from) const
{
    // The size check comes first because the type, code and sequence are read from the header
    // below.
    if (packet.size() < kHeaderSize)
        return false;
    const bool ipv6 = m_address.protocol() == QAbstractSocket::IPv6Protocol;
    if (quint8(packet[0]) != (ipv6 ? kEchoReplyV6 : kEchoReplyV4) || packet[1] != 0)
        return false;
    if (!from.isEqual(m_address, QHostAddress::ConvertV4MappedToIPv4))
        return false;
    const quint16 sequence = qFromBigEndian<quint16>(packet.constData() + 6);
    const auto sent = m_sent.constFind(sequence);
    // The payload must match too, so a packet that merely carries a known sequence number is
    // refused. The entry stays, and a repeated reply is accepted again.
    return sent != m_sent.constEnd() && packet.mid(kHeaderSize) == *sent;
}
