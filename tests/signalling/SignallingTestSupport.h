#pragma once

// An in-process signalling peer and a delegate that records what it is told,
// shared by the room socket and router tests.

#include "signalling/ZelRoomSocketDelegate.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>
#include <string>

// A TCP server on a free loopback port, on the main thread. Records every
// connection and the bytes each one received; sends and closes on demand.
class RoomPeer
{
public:
    RoomPeer();
    ~RoomPeer();

    quint16 port() const { return m_port; }
    bool listen(); // again, on the same port
    void stopListening();

    int connectionCount() const { return int(m_connections.size()); }
    QTcpSocket *connection(int i) const { return m_connections.value(i); }
    QTcpSocket *last() const { return m_connections.isEmpty() ? nullptr : m_connections.last(); }
    QByteArray received(int i) const { return m_received.value(i); }
    QByteArray lastReceived() const
    {
        return m_received.isEmpty() ? QByteArray() : m_received.last();
    }
    // Milliseconds since the peer started, for each accepted connection.
    qint64 acceptedAt(int i) const { return m_acceptedAt.value(i); }
    bool isOpen(int i) const;

    void send(const QByteArray &bytes);
    void closeLast();

    // Waits until the given number of connections has been accepted.
    bool waitForConnections(int n, int timeoutMs = 5000);
    // Waits until the last connection has received at least n bytes.
    bool waitForBytes(int n, int timeoutMs = 5000);

private:
    QTcpServer m_server;
    quint16 m_port = 0;
    QList<QPointer<QTcpSocket>> m_connections;
    QList<QByteArray> m_received;
    QList<qint64> m_acceptedAt;
    QElapsedTimer m_clock;
};

// A loopback TCP proxy in front of a server, on the main thread: the server's
// bytes go to the client at once, the client's to the server unless the
// proxy holds them. cut() aborts both sides of the current connection and
// drops what it holds, as a dead network does with what was in flight; the
// next connection is forwarded again.
class CuttingProxy
{
public:
    explicit CuttingProxy(quint16 serverPort);
    ~CuttingProxy();

    quint16 port() const { return m_server.serverPort(); }
    int connectionCount() const { return int(m_links.size()); }
    // Everything the client wrote on connection i, forwarded or not.
    QByteArray fromClient(int i) const;

    // The client's bytes stay here from now on, until released or cut.
    void hold();
    QByteArray held() const;
    // Forwards the first n held bytes.
    void release(qsizetype n);
    void cut();

private:
    struct Link
    {
        QPointer<QTcpSocket> client;
        QPointer<QTcpSocket> server;
        QByteArray fromClient;
        QByteArray unsent; // held, or waiting for the server connection
        bool holding = false;
    };
    void forward(Link &link);

    quint16 m_serverPort;
    QTcpServer m_server;
    QList<std::shared_ptr<Link>> m_links;
};

// Records every delegate call as "name" or "name:<payload bytes>";
// an absent message is recorded as "name:<absent>".
class RecordingDelegate : public ZelRoomSocketDelegate
{
public:
    explicit RecordingDelegate(QStringList *sink = nullptr)
        : m_sink(sink ? sink : &m_calls)
    {
    }

    const QStringList &calls() const { return *m_sink; }
    QStringList names() const;
    void clear() { m_sink->clear(); }
    QList<qint32> errorCodes;

#define RECORD_OP(Name, Type)                                                                      \
    void Name(ZelRoomSocket &, const ProtoMsg::Type *m) override                                   \
    {                                                                                              \
        record(#Name, m);                                                                          \
    }
#include "DelegateOps.inc"
#undef RECORD_OP

    void socketDidDisconnect(ZelRoomSocket &) override
    {
        m_sink->append("socketDidDisconnect");
    }
    void socketDidConnect(ZelRoomSocket &) override
    {
        m_sink->append("socketDidConnect");
    }
    void socketMemberLogout(ZelRoomSocket &) override
    {
        m_sink->append("socketMemberLogout");
    }
    void socketMemberKickOut(ZelRoomSocket &) override
    {
        m_sink->append("socketMemberKickOut");
    }
    void receiveErrorCode(ZelRoomSocket &, qint32 code) override
    {
        errorCodes.append(code);
        m_sink->append(QStringLiteral("receiveErrorCode:%1").arg(code));
    }

private:
    void record(const char *name, const google::protobuf::MessageLite *m);

    QStringList m_calls;
    QStringList *m_sink;
};

// Hex of bytes, "f9 39 b9 fe …", for readable failures.
QString hex(const QByteArray &bytes);
QByteArray fromHex(const char *spaced);
QByteArray bytesOf(const google::protobuf::MessageLite &m);
