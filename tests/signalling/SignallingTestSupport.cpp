#include "SignallingTestSupport.h"

#include "TestSupport.h"

#include <QHostAddress>

RoomPeer::RoomPeer()
{
    m_clock.start();
    QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
        while (QTcpSocket *c = m_server.nextPendingConnection()) {
            const int index = int(m_connections.size());
            m_connections.append(c);
            m_received.append(QByteArray());
            m_acceptedAt.append(m_clock.elapsed());
            // Small frames back to back must not wait for delayed ACKs.
            c->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            QObject::connect(c, &QTcpSocket::readyRead, c,
                [this, c, index] { m_received[index] += c->readAll(); });
        }
    });
    m_server.listen(QHostAddress::LocalHost, 0);
    m_port = m_server.serverPort();
}

RoomPeer::~RoomPeer()
{
    for (const auto &c : m_connections)
        if (c)
            c->abort();
}

bool RoomPeer::listen()
{
    return m_server.isListening() || m_server.listen(QHostAddress::LocalHost, m_port);
}

void RoomPeer::stopListening()
{
    m_server.close();
}

bool RoomPeer::isOpen(int i) const
{
    QTcpSocket *c = m_connections.value(i);
    return c && c->state() == QAbstractSocket::ConnectedState;
}

void RoomPeer::send(const QByteArray &bytes)
{
    if (QTcpSocket *c = last()) {
        c->write(bytes);
        c->flush();
    }
}

void RoomPeer::closeLast()
{
    if (QTcpSocket *c = last())
        c->abort();
}

bool RoomPeer::waitForConnections(int n, int timeoutMs)
{
    return waitUntil([&] { return connectionCount() >= n; }, timeoutMs);
}

bool RoomPeer::waitForBytes(int n, int timeoutMs)
{
    return waitUntil([&] { return lastReceived().size() >= n; }, timeoutMs);
}

QStringList RecordingDelegate::names() const
{
    QStringList out;
    for (const QString &call : *m_sink)
        out.append(call.section(QLatin1Char(':'), 0, 0));
    return out;
}

void RecordingDelegate::record(const char *name, const google::protobuf::MessageLite *m)
{
    m_sink->append(QString::fromLatin1(name) + QLatin1Char(':')
        + (m ? hex(bytesOf(*m)) : QStringLiteral("<absent>")));
}

QString hex(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex(' '));
}

QByteArray fromHex(const char *spaced)
{
    return QByteArray::fromHex(QByteArray(spaced).replace(' ', ""));
}

QByteArray bytesOf(const google::protobuf::MessageLite &m)
{
    const std::string s = m.SerializePartialAsString();
    return QByteArray(s.data(), qsizetype(s.size()));
}
