#pragma once

#include "platform/ping/IcmpEchoHelper.h"

#include <QHash>

class QHostInfo;
class QSocketNotifier;

// The Linux helper: an unprivileged ICMP datagram socket (SOCK_DGRAM with
// IPPROTO_ICMP or IPPROTO_ICMPV6). The kernel allows one only to the groups in
// net.ipv4.ping_group_range; elsewhere start() fails with EACCES, reported
// through failed() and nothing else.
class IcmpEchoSocket : public IcmpEchoHelper
{
    Q_OBJECT
public:
    explicit IcmpEchoSocket(const QString &hostName, QObject *parent = nullptr);
    ~IcmpEchoSocket() override;

    void start() override;
    void stop() override;
    void sendPing(const QByteArray &payload = QByteArray()) override;

    // The ICMP header and payload of an echo request (type 8, or 128 for
    // IPv6), checksum included.
    static QByteArray echoRequest(
        bool ipv6, quint16 identifier, quint16 sequence, const QByteArray &payload);
    static quint16 checksum(const QByteArray &bytes);
    static QByteArray defaultPayload();

private:
    void lookedUp(const QHostInfo &info);
    void open(const QHostAddress &address);
    void readReplies();
    bool isOurReply(const QByteArray &packet, const QHostAddress &from) const;
    void fail(const PingError &error);

    QString m_hostName;
    QHostAddress m_address;
    int m_lookupId = -1;
    int m_fd = -1;
    QSocketNotifier *m_notifier = nullptr;
    quint16 m_nextSequence = 0;
    QHash<quint16, QByteArray> m_sent; // payloads of the latest requests by sequence
    bool m_running = false;
};
