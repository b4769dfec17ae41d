/*
 * Answers HTTP requests from scripted replies and registered handlers and keeps a record of what
 * came in. handleRequest copies a request into a RecordedRequest, records it and asks answer for
 * the reply, which goes out at once, after a delay or, for a held path, on release. Beside this, a
 * watcher on each accepted socket reads the headers as they arrive, and refuseEarly records and
 * turns away a request that announces too large a body. Scripts, routes, holds and records are
 * shared by these steps without a lock, so the calls belong on the server's own thread.
 */
#include "classroom-service/StandInHttpServer.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

// The first header of that name wins, in whatever case it was sent; without one the result is
// empty, just as for a header with no value.
QByteArray RecordedRequest::header(const QByteArray &name) const
{
    for (const auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return {};
}

QUrlQuery RecordedRequest::query() const
{
    return QUrlQuery(QString::fromUtf8(rawQuery));
}

QUrlQuery RecordedRequest::form() const
{
    // Form bodies encode blanks as "+"; QUrlQuery does not.
    QByteArray b = body;
    // Must come before the parsing. A real plus arrives as %2B and is left alone: "a+b%2Bc"
    // becomes "a%20b%2Bc". The change is made on a copy, so body keeps what was sent.
    b.replace('+', "%20");
    return QUrlQuery(QString::fromUtf8(b));
}

// A body that is broken JSON, or an array, gives an empty object, the same as "{}"; a caller that
// must tell them apart has to look at body.
QJsonObject RecordedRequest::json() const
{
    return QJsonDocument::fromJson(body).object();
}

StandInReply StandInReply::json(const QJsonObject &object, int status)
{
    return json(QJsonDocument(object).toJson(QJsonDocument::Compact), status);
}

StandInReply StandInReply::json(const QByteArray &raw, int status)
{
    StandInReply r;
    r.status = status;
    r.body = raw;
    return r;
}

StandInReply StandInReply::success(const QJsonValue &data)
{
    QJsonObject o {{QStringLiteral("success"), true}};
    // Without data the key is left out altogether, rather than sent as null.
    if (!data.isUndefined() && !data.isNull())
        o.insert(QStringLiteral("data"), data);
    return json(o);
}

StandInReply StandInReply::failure(const QString &msg)
{
    QJsonObject o {{QStringLiteral("success"), false}};
    if (!msg.isNull())
        o.insert(QStringLiteral("msg"), msg);
    return json(o);
}

namespace {

// Hands every accepted socket to a watcher before the HTTP server connects
// to it, so the watcher's readyRead handler runs first.
class WatchingTcpServer final : public QTcpServer
{
public:
    WatchingTcpServer(std::function<void(QTcpSocket *)> watch, QObject *parent)
        : QTcpServer(parent)
        , m_watch(std::move(watch))
    {
    }

protected:
    void incomingConnection(qintptr handle) override
    {
        auto *socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(handle)) {
            delete socket;
            return;
        }
        // Slots run in the order they were connected, so the watcher has to get the socket before
        // addPendingConnection makes it available to the HTTP server.
        m_watch(socket);
        addPendingConnection(socket);
    }

private:
    std::function<void(QTcpSocket *)> m_watch;
};

// What the watcher knows of the request being received on one connection.
struct HeadWatch
{
    QByteArray head; // the request line and headers seen so far
    // True from a request's first bytes until its blank line is found or the size cap is reached.
    bool collecting = false;
    // Stays set for the rest of the connection, whose further bytes are thrown away.
    bool refused = false;
};

// A head that fills this without ending is no longer watched; its body is then measured only in
// handleRequest.
constexpr qsizetype kMaxHeadSize = 64 * 1024;

// The Content-Length of a complete request head, -1 without one.
qint64 contentLengthOf(const QByteArray &head)
{
    const QList<QByteArray> lines = head.split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0 || line.left(colon).trimmed().toLower() != "content-length")
            continue;
        bool ok = false;
        const qint64 length = line.mid(colon + 1).trimmed().toLongLong(&ok);
        // A length that is negative or not a number counts as none, so the watcher lets the
        // request through.
        return ok && length >= 0 ? length : -1;
    }
    return -1;
}

// Ignores delayMs and dropConnection, so callers must deal with both first. The length is taken
// from the body itself, and the reply's own headers are added after it.
void writeReply(QHttpServerResponder &responder, const StandInReply &reply)
{
    responder.writeStatusLine(QHttpServerResponder::StatusCode(reply.status));
    responder.writeHeader("Content-Type", reply.contentType);
    responder.writeHeader("Content-Length", QByteArray::number(reply.body.size()));
    for (const auto &h : reply.headers)
        responder.writeHeader(h.first, h.second);
    responder.writeBody(reply.body);
}
} // namespace

StandInHttpServer::StandInHttpServer(QObject *parent)
    : QAbstractHttpServer(parent)
{
}

quint16 StandInHttpServer::listen(const QHostAddress &address, quint16 port)
{
    auto *server = new WatchingTcpServer([this](QTcpSocket *s) { watchBodySize(s); }, this);
    // Listening comes before bind, so a server that cannot get its port is deleted while nothing
    // else uses it. With port 0 the system picks one, and the return value is the real port.
    if (!server->listen(address, port)) {
        delete server;
        return 0;
    }
    bind(server);
    return server->serverPort();
}

// A body over the first limit is left out of the record but still handled; one over the second is
// answered with 413. Both are read as requests arrive, so a change applies from the next one on.
void StandInHttpServer::setBodyLimits(qint64 recorded, qint64 accepted)
{
    m_recordedBodyLimit = recorded;
    m_maxBodySize = accepted;
}

void StandInHttpServer::watchBodySize(QTcpSocket *socket)
{
    // The HTTP server reads a whole body before handing the request over; a
    // body the header announces as too large is refused before that.
    auto watch = std::make_shared<HeadWatch>();
    connect(socket, &QTcpSocket::readyRead, socket, [this, socket, watch] {
        if (watch->refused) {
            socket->readAll();
            return;
        }
        // Between requests the HTTP server has no read transaction open: what
        // is buffered starts a new request.
        if (!socket->isTransactionStarted()) {
            watch->head.clear();
            watch->collecting = true;
        }
        if (!watch->collecting)
            return;
        // peek leaves the bytes in the socket for the HTTP server, whose own handler runs after
        // this one; read would take them away from it.
        watch->head += socket->peek(kMaxHeadSize - watch->head.size());
        const qsizetype end = watch->head.indexOf("\r\n\r\n");
        if (end < 0) {
            watch->collecting = watch->head.size() < kMaxHeadSize;
            return;
        }
        watch->collecting = false;
        watch->head.truncate(end);
        const qint64 length = contentLengthOf(watch->head);
        // Also true for -1, a head without a usable length. Such a body, a chunked one for
        // example, is measured in handleRequest once it has been received.
        if (length <= m_maxBodySize)
            return;
        watch->refused = true;
        refuseEarly(socket, watch->head, length);
    });
}

void StandInHttpServer::refuseEarly(QTcpSocket *socket, const QByteArray &head, qint64 length)
{
    // The HTTP server hears nothing more of this connection.
    QObject::disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
    // While a transaction is open the socket keeps bytes already read for a rollback; committing
    // lets go of them before readAll empties the rest.
    if (socket->isTransactionStarted())
        socket->commitTransaction();
    socket->readAll();

    RecordedRequest rec;
    const QList<QByteArray> lines = head.split('\n');
    // value() gives an empty entry where a short request line has none, so a malformed one cannot
    // index out of range. "POST /up?x=1 HTTP/1.1" gives the method POST, the path /up and the
    // query x=1.
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    rec.method = requestLine.value(0);
    const QByteArray target = requestLine.value(1);
    const qsizetype question = target.indexOf('?');
    rec.path = QString::fromUtf8(question < 0 ? target : target.left(question));
    if (question >= 0)
        rec.rawQuery = target.mid(question + 1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            rec.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    // The announced length, not a received one: body stays empty in this record.
    rec.bodySize = length;
    record(rec);

    const QByteArray body
        = QByteArrayLiteral("{\"success\":false,\"msg\":\"request body too large\"}");
    socket->write("HTTP/1.1 413 Payload Too Large\r\nContent-Type: application/json\r\n"
                  "Content-Length: "
        + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    // Closing at once could reset the connection before the client reads the
    // answer while it is still sending; what it sends meanwhile is dropped.
    QTimer::singleShot(2000, socket, [socket] { socket->disconnectFromHost(); });
}

// Takes a copy, so dropping a large body here leaves the caller's whole for the handler. bodySize
// must be set before the call, as it is all that then tells the size.
void StandInHttpServer::record(RecordedRequest request)
{
    if (request.body.size() > m_recordedBodyLimit)
        request.body = QByteArray();
    m_requests.push_back(request);
    // In handleRequest this comes before the hold check and the answer, so a directly connected
    // slot can still add a script or a hold that applies to this very request.
    Q_EMIT requestRecorded(request);
}

void StandInHttpServer::route(const QByteArray &method, const QString &path, Handler handler)
{
    m_routes.push_back(Route {method, path, std::move(handler)});
}

// Among scripts for the same path the oldest is used first, the reverse of routes. With times at 0
// or below the script stays until clearScripts.
void StandInHttpServer::script(
    const QByteArray &method, const QString &path, const StandInReply &reply, int times)
{
    m_scripts.push_back(Script {method, path, reply, times});
}

void StandInHttpServer::clearScripts()
{
    m_scripts.clear();
}

QList<RecordedRequest> StandInHttpServer::requestsTo(const QString &path) const
{
    QList<RecordedRequest> out;
    for (const auto &r : m_requests) {
        if (matches(r.method, r.path, QByteArray(), path))
            out.append(r);
    }
    return out;
}

bool StandInHttpServer::matches(const QByteArray &method, const QString &path,
    const QByteArray &wantMethod, const QString &wantPath)
{
    if (!wantMethod.isEmpty() && wantMethod != method)
        return false;
    if (wantPath.endsWith(QLatin1Char('*')))
        return path.startsWith(wantPath.chopped(1));
    return path == wantPath;
}

StandInReply StandInHttpServer::answer(const RecordedRequest &request)
{
    for (auto it = m_scripts.begin(); it != m_scripts.end(); ++it) {
        if (!matches(request.method, request.path, it->method, it->path))
            continue;
        // Copied before the script may be erased. With times = 2 the first use leaves 1; the
        // second reaches 0 and removes the script, and returning at once avoids the iterator that
        // erase has made invalid.
        StandInReply reply = it->reply;
        if (it->times > 0 && --it->times == 0)
            m_scripts.erase(it);
        return reply;
    }
    // Later routes win, so a test or a family can replace a default.
    for (auto it = m_routes.rbegin(); it != m_routes.rend(); ++it) {
        if (matches(request.method, request.path, it->method, it->path))
            return it->handler(request);
    }
    StandInReply notFound = StandInReply::json(
        QByteArrayLiteral("{\"success\":false,\"msg\":\"no such route\"}"), 404);
    return notFound;
}

bool StandInHttpServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    RecordedRequest rec;
    // matches compares methods exactly, so these names must stay in capitals, as routes, scripts
    // and holds spell them.
    switch (request.method()) {
    case QHttpServerRequest::Method::Get:
        rec.method = "GET";
        break;
    case QHttpServerRequest::Method::Post:
        rec.method = "POST";
        break;
    case QHttpServerRequest::Method::Put:
        rec.method = "PUT";
        break;
    case QHttpServerRequest::Method::Delete:
        rec.method = "DELETE";
        break;
    case QHttpServerRequest::Method::Head:
        rec.method = "HEAD";
        break;
    case QHttpServerRequest::Method::Options:
        rec.method = "OPTIONS";
        break;
    case QHttpServerRequest::Method::Patch:
        rec.method = "PATCH";
        break;
    default:
        rec.method = "OTHER";
        break;
    }
    const QUrl url = request.url();
    // The path stays percent-encoded, so a route for a name with a blank has to be written with
    // %20.
    rec.path = url.path(QUrl::FullyEncoded);
    rec.rawQuery = url.query(QUrl::FullyEncoded).toUtf8();
    for (const auto &h : request.headers())
        rec.headers.append({h.first, h.second});
    rec.body = request.body();
    rec.bodySize = rec.body.size();
    // The handler sees the whole body; the record keeps a large one by its
    // length only.
    record(rec);

    // Checked before holds and handlers, so a body that is too large never reaches a handler; it
    // has already been recorded.
    if (rec.bodySize > m_maxBodySize) {
        send(request, socket,
            StandInReply::json(
                QByteArrayLiteral("{\"success\":false,\"msg\":\"request body too large\"}"), 413));
        return true;
    }
    if (isHeld(rec)) {
        // Taken in and left there, as by a paused service: handled and
        // answered on release, to a client that may have given up by then.
        m_held.push_back(
            {rec, std::make_shared<QHttpServerResponder>(makeResponder(request, socket)),
                QPointer<QTcpSocket>(socket)});
        return true;
    }
    // The handler runs now even if the reply is delayed: its effects, and the count of a script's
    // uses, belong to the moment the request arrived.
    const StandInReply reply = answer(rec);
    if (reply.delayMs > 0) {
        // The responder must outlive this call; the socket owns the timer, so
        // a client that hung up takes the pending answer with it.
        auto responder = std::make_shared<QHttpServerResponder>(makeResponder(request, socket));
        QTimer::singleShot(reply.delayMs, socket, [responder, socket, reply] {
            StandInReply now = reply;
            now.delayMs = 0;
            // A drop can be delayed too: the client waits and then finds the connection cut,
            // without an answer.
            if (now.dropConnection) {
                socket->abort();
                return;
            }
            writeReply(*responder, now);
        });
        return true;
    }
    send(request, socket, reply);
    return true;
}

bool StandInHttpServer::isHeld(const RecordedRequest &request) const
{
    for (const auto &[method, path] : m_holds)
        if (matches(request.method, request.path, method, path))
            return true;
    return false;
}

// Affects requests that arrive from now on, with the same method and "*" rules as routes.
void StandInHttpServer::hold(const QByteArray &method, const QString &path)
{
    m_holds.emplace_back(method, path);
}

int StandInHttpServer::release()
{
    m_holds.clear();
    std::vector<Held> held;
    // The loop works on its own list, so a request that is held again while a handler runs goes
    // into m_held without disturbing it.
    held.swap(m_held);
    int answered = 0;
    for (Held &h : held) {
        // Handled even when its client gave up: the service still acts on it.
        const StandInReply reply = answer(h.request);
        // The pointer is null once the socket has been destroyed; the state check catches one that
        // still exists but has closed.
        if (!h.socket || h.socket->state() != QAbstractSocket::ConnectedState)
            continue;
        if (reply.dropConnection) {
            h.socket->abort();
            continue;
        }
        writeReply(*h.responder, reply);
        // Counts only replies that were written: of three held requests, with one client gone and
        // one connection dropped on purpose, the result is 1. A reply's delay is not applied here.
        ++answered;
    }
    return answered;
}

void StandInHttpServer::send(
    const QHttpServerRequest &request, QTcpSocket *socket, const StandInReply &reply)
{
    if (reply.dropConnection) {
        socket->abort();
        return;
    }
    QHttpServerResponder responder = makeResponder(request, socket);
    writeReply(responder, reply);
}

// Qt calls this when handleRequest returns false. That method returns true on each of its paths,
// so this is only a fallback, and what it answers is not recorded.
void StandInHttpServer::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    send(request, socket, StandInReply::json(QByteArrayLiteral("{}"), 404));
}
