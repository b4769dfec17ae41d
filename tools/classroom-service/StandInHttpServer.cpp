#include "classroom-service/StandInHttpServer.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTimer>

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
    b.replace('+', "%20");
    return QUrlQuery(QString::fromUtf8(b));
}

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

void StandInHttpServer::route(const QByteArray &method, const QString &path, Handler handler)
{
    m_routes.push_back(Route {method, path, std::move(handler)});
}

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
    rec.path = url.path(QUrl::FullyEncoded);
    rec.rawQuery = url.query(QUrl::FullyEncoded).toUtf8();
    for (const auto &h : request.headers())
        rec.headers.append({h.first, h.second});
    rec.body = request.body();

    m_requests.push_back(rec);
    Q_EMIT requestRecorded(rec);

    const StandInReply reply = answer(rec);
    if (reply.delayMs > 0) {
        // The responder must outlive this call; the socket owns the timer, so
        // a client that hung up takes the pending answer with it.
        auto responder = std::make_shared<QHttpServerResponder>(makeResponder(request, socket));
        QTimer::singleShot(reply.delayMs, socket, [responder, socket, reply] {
            StandInReply now = reply;
            now.delayMs = 0;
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

void StandInHttpServer::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    send(request, socket, StandInReply::json(QByteArrayLiteral("{}"), 404));
}
