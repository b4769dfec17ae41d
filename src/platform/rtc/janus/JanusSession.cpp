/*
 * Speaks Janus's JSON protocol over one WebSocket. Once the socket connects, a "create" request
 * goes out, and the id in its answer marks the session as ready and travels with later requests.
 * Requests pass through send(), which numbers them, and received() uses that number to hand an
 * answer to its waiting callback; other messages go on as events or as a lost session. After
 * fail() or close(), m_closed turns further sends into no-ops.
 */
#include "platform/rtc/janus/JanusSession.h"

#include <QJsonDocument>
#include <QWebSocket>
#include <QWebSocketHandshakeOptions>

JanusSession::JanusSession(const QUrl &url, const QString &token, QObject *parent)
    : QObject(parent)
    , m_url(url)
    , m_token(token)
    , m_socket(new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this))
{
    m_keepalive.setInterval(25000);
    // The empty reply means nothing waits for the answer, which received() drops.
    connect(&m_keepalive, &QTimer::timeout, this, [this] { send({{"janus", "keepalive"}}, {}); });
    m_openTimeout.setSingleShot(true);
    m_openTimeout.setInterval(8000);
    connect(&m_openTimeout, &QTimer::timeout, this,
        [this] { fail(0, QStringLiteral("no answer from the media service")); });
    connect(m_socket, &QWebSocket::connected, this, [this] {
        send({{"janus", "create"}}, [this](const QJsonObject &r) {
            if (r.value("janus").toString() != QLatin1String("success")) {
                const QJsonObject e = r.value("error").toObject();
                fail(e.value("code").toInt(), e.value("reason").toString());
                return;
            }
            // The time-out runs until this point, so it covers both connecting and the wait for
            // the "create" answer.
            m_openTimeout.stop();
            m_sessionId = r.value("data").toObject().value("id").toInteger();
            m_keepalive.start();
            // Copies run: a callback may drop the session's callbacks.
            if (const auto ready = onReady)
                ready();
        });
    });
    connect(m_socket, &QWebSocket::textMessageReceived, this, &JanusSession::received);
    connect(m_socket, &QWebSocket::disconnected, this, [this] {
        // fail() and close() set m_closed before they touch the socket, so a disconnection they
        // cause is not reported again.
        if (m_closed)
            return;
        if (m_sessionId == 0) {
            fail(0, QStringLiteral("media service closed the connection"));
            return;
        }
        // Cleared before the callback runs, so isReady() is already false inside onLost.
        m_sessionId = 0;
        m_keepalive.stop();
        if (const auto lost = onLost)
            lost();
    });
    // Qt 6.4 names the signal error(), not errorOccurred().
    connect(m_socket, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this,
        [this](QAbstractSocket::SocketError) {
            // With a session in place, an error is left to the disconnected handler, which calls
            // onLost.
            if (m_sessionId == 0 && !m_closed)
                fail(0, m_socket->errorString());
        });
}

JanusSession::~JanusSession()
{
    close();
}

void JanusSession::open()
{
    QWebSocketHandshakeOptions options;
    options.setSubprotocols({QStringLiteral("janus-protocol")});
    m_openTimeout.start();
    m_socket->open(m_url, options);
}

void JanusSession::fail(int code, const QString &reason)
{
    if (m_closed)
        return;
    m_openTimeout.stop();
    // Must be set before abort(): the disconnected handler would otherwise find an id of 0 and
    // report a second failure.
    m_closed = true;
    m_socket->abort();
    const auto failed = onFailed;
    if (failed)
        failed(code, reason);
}

void JanusSession::send(QJsonObject msg, Reply reply)
{
    if (m_closed)
        return;
    // Counts from "t1", "t2" and so on, so no two requests of a session share a pending entry.
    const QString transaction = QStringLiteral("t%1").arg(++m_serial);
    msg.insert("transaction", transaction);
    if (!m_token.isEmpty())
        msg.insert("token", m_token);
    // The "create" request goes out while the id is still 0, so it carries no session_id.
    if (m_sessionId)
        msg.insert("session_id", m_sessionId);
    if (reply)
        m_pending.insert(transaction, std::move(reply));
    m_socket->sendTextMessage(QString::fromUtf8(QJsonDocument(msg).toJson(QJsonDocument::Compact)));
}

void JanusSession::received(const QString &text)
{
    const QJsonObject msg = QJsonDocument::fromJson(text.toUtf8()).object();
    const QString kind = msg.value("janus").toString();
    // An "ack" only says that the request arrived; the plugin's answer follows under the same
    // transaction. Matching the "ack" would use up the callback too early.
    if (kind == QLatin1String("ack") || kind == QLatin1String("keepalive"))
        return;
    const QString transaction = msg.value("transaction").toString();
    if (!transaction.isEmpty() && m_pending.contains(transaction)) {
        // Taken out of the table before it runs, so a callback runs once and may itself send new
        // requests.
        const Reply reply = m_pending.take(transaction);
        reply(msg);
        return;
    }
    // The server has dropped the session although the socket may still be open, so the keepalive
    // has to stop here too.
    if (kind == QLatin1String("timeout")) {
        m_sessionId = 0;
        m_keepalive.stop();
        if (const auto lost = onLost)
            lost();
        return;
    }
    // The sender is the id of the plugin handle; a message without one is passed on with 0.
    if (const auto event = onEvent)
        event(msg.value("sender").toInteger(), msg);
}

// Both callbacks are called unchecked, so neither may be empty.
void JanusSession::attach(
    std::function<void(qint64)> done, std::function<void(const QString &)> failed)
{
    send({{"janus", "attach"}, {"plugin", "janus.plugin.videoroom"}},
        [done, failed](const QJsonObject &r) {
            if (r.value("janus").toString() == QLatin1String("success"))
                done(r.value("data").toObject().value("id").toInteger());
            else
                failed(r.value("error").toObject().value("reason").toString());
        });
}

void JanusSession::message(
    qint64 handle, const QJsonObject &body, const std::optional<QJsonObject> &jsep, Reply reply)
{
    QJsonObject msg {{"janus", "message"}, {"handle_id", handle}, {"body", body}};
    if (jsep)
        msg.insert("jsep", *jsep);
    send(msg, std::move(reply));
}

void JanusSession::trickle(qint64 handle, const QJsonObject &candidate)
{
    send({{"janus", "trickle"}, {"handle_id", handle}, {"candidate", candidate}}, {});
}

void JanusSession::detach(qint64 handle)
{
    send({{"janus", "detach"}, {"handle_id", handle}}, {});
}

void JanusSession::close()
{
    if (m_closed)
        return;
    // Has to come before m_closed is set, since send() refuses everything afterwards.
    if (m_sessionId)
        send({{"janus", "destroy"}}, {});
    m_closed = true;
    m_keepalive.stop();
    m_openTimeout.stop();
    // Requests still waiting are dropped without their callbacks being run.
    m_pending.clear();
    m_sessionId = 0;
    m_socket->close();
}
