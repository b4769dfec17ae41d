/*
 * Plays the server end of the statistics protocol over TCP. accept() makes a Peer for a new
 * connection and numbers it, and read() collects that peer's bytes until whole frames can be cut
 * off. A whole frame is acknowledged unless that is turned off, kept in m_frames and announced by
 * frameReceived. Replies go the other way through frame(), which puts the 24-byte header before a
 * body. m_peers is in order of arrival, and a peer leaves it when its socket disconnects.
 */
#include "classroom-service/StandInStatisticsServer.h"

#include <QJsonDocument>
#include <QTcpSocket>
#include <QTextStream>
#include <QtEndian>

QJsonObject StatisticsFrame::json() const
{
    return QJsonDocument::fromJson(body).object();
}

StandInStatisticsServer::StandInStatisticsServer(QObject *parent)
    : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &StandInStatisticsServer::accept);
}

// Sockets belong to m_server and are closed when it is destroyed, after m_peers is already gone.
// Without this their disconnected signal would run the handler from accept() on a dead list.
StandInStatisticsServer::~StandInStatisticsServer()
{
    for (const auto &peer : m_peers) {
        if (peer->socket)
            peer->socket->disconnect(this);
    }
}

quint16 StandInStatisticsServer::listen(const QHostAddress &address, quint16 port)
{
    if (!m_server.listen(address, port))
        return 0;
    return m_server.serverPort();
}

quint16 StandInStatisticsServer::port() const
{
    return m_server.isListening() ? m_server.serverPort() : 0;
}

// Written apart from the client's MonitorSocket::frame on purpose: with one
// shared encoder a fault in it would be on both sides and no test would see it.
QByteArray StandInStatisticsServer::frame(const QByteArray &body)
{
    // Six bytes of prefix, two of version, eight reserved and eight of length make the 24 that
    // read() expects, with the length at offset 16. A 5-byte body gives 29 bytes in all.
    QByteArray out("PREFIX");
    char word[8];
    qToLittleEndian<quint16>(1, word);
    out.append(word, 2);
    qToLittleEndian<quint64>(0, word);
    out.append(word, 8);
    qToLittleEndian<quint64>(quint64(body.size()), word);
    out.append(word, 8);
    return out + body;
}

void StandInStatisticsServer::reply(const QJsonObject &object)
{
    send(newest(), object);
}

void StandInStatisticsServer::send(QTcpSocket *socket, const QJsonObject &object)
{
    if (socket)
        socket->write(frame(QJsonDocument(object).toJson(QJsonDocument::Compact)));
}

void StandInStatisticsServer::sendRaw(const QByteArray &bytes)
{
    if (QTcpSocket *socket = newest())
        socket->write(bytes);
}

void StandInStatisticsServer::dropConnections()
{
    for (const auto &peer : m_peers) {
        if (peer->socket)
            peer->socket->disconnectFromHost();
    }
}

int StandInStatisticsServer::openConnections() const
{
    int n = 0;
    for (const auto &peer : m_peers) {
        if (peer->socket && peer->socket->state() == QAbstractSocket::ConnectedState)
            ++n;
    }
    return n;
}

QTcpSocket *StandInStatisticsServer::newest() const
{
    for (auto it = m_peers.rbegin(); it != m_peers.rend(); ++it) {
        if ((*it)->socket && (*it)->socket->state() == QAbstractSocket::ConnectedState)
            return (*it)->socket;
    }
    return nullptr;
}

void StandInStatisticsServer::accept()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        auto peer = std::make_unique<Peer>();
        peer->socket = socket;
        peer->number = ++m_connectionCount;
        // The handlers hold this plain pointer. It stays valid while m_peers grows or shrinks,
        // because the vector moves the unique_ptr and not the Peer.
        Peer *p = peer.get();
        m_peers.push_back(std::move(peer));
        connect(socket, &QTcpSocket::readyRead, this, [this, p] { read(*p); });
        connect(socket, &QTcpSocket::disconnected, this,
            [this, p] { std::erase_if(m_peers, [p](const auto &q) { return q.get() == p; }); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        if (m_greeting)
            send(
                socket, {{QStringLiteral("type"), QStringLiteral("kvx_statistics_service_ready")}});
    }
}

void StandInStatisticsServer::read(Peer &peer)
{
    QTcpSocket *socket = peer.socket;
    peer.buffer += socket->readAll();
    std::vector<StatisticsFrame> complete;
    // One readyRead may bring part of a frame or several. With a length of 5 the loop waits until
    // 29 bytes are there, then cuts them off and looks at the rest.
    while (peer.buffer.size() >= kHeaderSize) {
        const quint64 length = qFromLittleEndian<quint64>(peer.buffer.constData() + 16);
        if (!peer.buffer.startsWith("PREFIX") || length > kMaxBody) {
            QTextStream(stderr) << "classroom-service: bad statistics frame header "
                                << peer.buffer.left(kHeaderSize).toHex() << "\n";
            // Cleared before the disconnect, since the peer may be gone afterwards. Frames
            // completed earlier in this call are still reported below.
            peer.buffer.clear();
            socket->disconnectFromHost(); // may drop the peer
            break;
        }
        if (quint64(peer.buffer.size()) < kHeaderSize + length)
            break;
        StatisticsFrame f;
        f.connection = peer.number;
        f.header = peer.buffer.left(kHeaderSize);
        f.body = peer.buffer.mid(kHeaderSize, qsizetype(length));
        peer.buffer.remove(0, kHeaderSize + qsizetype(length));
        complete.push_back(f);
        if (m_autoAck)
            send(
                socket, {{QStringLiteral("type"), QStringLiteral("kvx_classroom_statistics_ack")}});
    }
    // Listeners may drop connections, so the peer is not touched after this.
    for (const auto &f : complete) {
        m_frames.push_back(f);
        Q_EMIT frameReceived(f);
    }
}
