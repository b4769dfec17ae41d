/*
 * Provides loopback TCP peers for tests: one records what each connection sends it and writes or
 * closes on request, the other relays between a client and a server and can hold or drop the
 * client's bytes. Both work through Qt signals, so a test acts and then lets the event loop run
 * until the effect shows. Commands such as send, hold, release and cut act on the newest
 * connection, while handlers stay bound to the connection they were made for. The recording
 * delegate turns messages into strings that tests can compare.
 */
#include "SignallingTestSupport.h"

#include "TestSupport.h"

#include <QHostAddress>

RoomPeer::RoomPeer()
{
    m_clock.start();
    // The three lists grow together and are never shortened, so the index captured by the
    // readyRead handler keeps pointing at the same connection after later ones arrive.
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
    // Kept because serverPort() returns 0 once the server is closed, and listen() must bind the
    // same port again.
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
    // Ends accepting only; connections already accepted stay open until they are aborted.
    m_server.close();
}

bool RoomPeer::isOpen(int i) const
{
    // value() gives null for an index out of range, so an unknown connection counts as closed.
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
    // Looks at the newest connection only, so the count starts again from zero when the client
    // reconnects.
    return waitUntil([&] { return lastReceived().size() >= n; }, timeoutMs);
}

CuttingProxy::CuttingProxy(quint16 serverPort)
    : m_serverPort(serverPort)
{
    QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
        while (QTcpSocket *client = m_server.nextPendingConnection()) {
            auto link = std::make_shared<Link>();
            link->client = client;
            // The client owns the server socket, so deleting the client deletes both.
            link->server = new QTcpSocket(client);
            client->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            m_links.append(link);
            // The raw pointer stays valid because m_links keeps the shared Link, even when the
            // list reallocates.
            Link *l = link.get();
            QObject::connect(client, &QTcpSocket::readyRead, client, [this, l] {
                const QByteArray bytes = l->client->readAll();
                l->fromClient += bytes;
                // fromClient is the full log; unsent is only what the server has yet to get.
                l->unsent += bytes;
                forward(*l);
            });
            // The client may write before this side is connected; those bytes wait in unsent and
            // go out here.
            QObject::connect(l->server, &QTcpSocket::connected, client, [this, l] {
                l->server->setSocketOption(QAbstractSocket::LowDelayOption, 1);
                forward(*l);
            });
            QObject::connect(l->server, &QTcpSocket::readyRead, client,
                [l] { l->client->write(l->server->readAll()); });
            // Either side gone takes the other with it.
            QObject::connect(l->server, &QTcpSocket::disconnected, client, [l] {
                if (l->client)
                    l->client->abort();
            });
            QObject::connect(client, &QTcpSocket::disconnected, client, [l] {
                if (l->server)
                    l->server->abort();
            });
            l->server->connectToHost(QHostAddress::LocalHost, m_serverPort);
        }
    });
    m_server.listen(QHostAddress::LocalHost, 0);
}

CuttingProxy::~CuttingProxy()
{
    // The handlers refer to the links, which go first.
    for (const auto &link : std::as_const(m_links)) {
        for (QTcpSocket *s : {link->client.data(), link->server.data()}) {
            if (s) {
                s->disconnect();
                s->abort();
            }
        }
    }
}

QByteArray CuttingProxy::fromClient(int i) const
{
    return i < m_links.size() ? m_links[i]->fromClient : QByteArray();
}

void CuttingProxy::hold()
{
    if (!m_links.isEmpty())
        m_links.last()->holding = true;
}

QByteArray CuttingProxy::held() const
{
    return m_links.isEmpty() || !m_links.last()->holding ? QByteArray() : m_links.last()->unsent;
}

void CuttingProxy::release(qsizetype n)
{
    if (m_links.isEmpty())
        return;
    Link &l = *m_links.last();
    if (!l.server || l.server->state() != QAbstractSocket::ConnectedState)
        return;
    // With 10 bytes held, release(4) leaves 6 and a following release(100) sends those 6. Holding
    // stays on, so later client bytes queue behind them.
    n = std::min(n, l.unsent.size());
    l.server->write(l.unsent.left(n));
    l.server->flush();
    l.unsent.remove(0, n);
}

void CuttingProxy::cut()
{
    if (m_links.isEmpty())
        return;
    Link &l = *m_links.last();
    l.holding = false;
    l.unsent.clear();
    if (l.server)
        l.server->abort();
    if (l.client)
        l.client->abort();
}

void CuttingProxy::forward(Link &link)
{
    // Returning leaves unsent untouched, so the next readyRead or connected signal tries again
    // with everything in order.
    if (link.holding || !link.server || link.server->state() != QAbstractSocket::ConnectedState
        || link.unsent.isEmpty())
        return;
    link.server->write(link.unsent);
    link.server->flush();
    link.unsent.clear();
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
    // An empty message gives "name:" with nothing after it, which keeps it distinct from an absent
    // one.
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
    // The partial form also serializes messages whose required fields are unset. Passing the size
    // below keeps zero bytes.
    const std::string s = m.SerializePartialAsString();
    return QByteArray(s.data(), qsizetype(s.size()));
}
