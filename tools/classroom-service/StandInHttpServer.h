#pragma once

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTcpSocket>
#include <QUrlQuery>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class QHttpServerResponder;

// One HTTP request as it reached the stand-in, kept for tests to assert on.
struct RecordedRequest
{
    QByteArray method; // "GET", "POST", …
    QString path; // as sent, percent-encoding kept
    QByteArray rawQuery; // as sent, without "?"
    QList<QPair<QByteArray, QByteArray>> headers;
    // Empty when the body was longer than the server keeps (bodySize says how long).
    QByteArray body;
    qint64 bodySize = 0;

    QByteArray header(const QByteArray &name) const; // case-insensitive
    QUrlQuery query() const; // decoded view of rawQuery
    QUrlQuery form() const; // decoded view of a form body
    QJsonObject json() const; // body as a JSON object
};

// What the stand-in answers.
struct StandInReply
{
    int status = 200;
    QByteArray contentType = "application/json";
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    int delayMs = 0; // answer later
    bool dropConnection = false; // close the connection without an answer

    static StandInReply json(const QJsonObject &object, int status = 200);
    static StandInReply json(const QByteArray &raw, int status = 200);
    // {"success": true, "data": data}
    static StandInReply success(const QJsonValue &data = QJsonValue());
    // {"success": false, "msg": msg}
    static StandInReply failure(const QString &msg = QString());
};

// An HTTP server that answers from a route table and records every request.
// Tests script it: canned replies (once or always), delays and dropped
// connections take precedence over the routes.
//
// Main thread (the thread it was created on).
class StandInHttpServer : public QAbstractHttpServer
{
    Q_OBJECT
public:
    using Handler = std::function<StandInReply(const RecordedRequest &)>;

    // Bodies up to this are recorded; longer ones by their length only.
    static constexpr qint64 kRecordedBodyLimit = 1 << 20;
    // Longer bodies are refused with 413, before they are read when the
    // Content-Length header says so.
    static constexpr qint64 kMaxBodySize = 64 << 20;

    explicit StandInHttpServer(QObject *parent = nullptr);

    // Listens on a server of its own that sees each request's header before
    // the body is read. The port listened on, 0 when the port is taken.
    quint16 listen(const QHostAddress &address, quint16 port);
    // Tests lower the limits.
    void setBodyLimits(qint64 recorded, qint64 accepted);

    // path is exact, or a prefix when it ends in "*". An empty method matches any.
    void route(const QByteArray &method, const QString &path, Handler handler);

    // Canned replies: used before the routes, in order; times < 0 means for ever.
    void script(
        const QByteArray &method, const QString &path, const StandInReply &reply, int times = 1);
    void clearScripts();

    // Requests to method and path (as script() matches them; an empty
    // method matches any) are recorded, then taken in and left unhandled and
    // unanswered, as a stopped or paused service leaves them, until
    // release() handles them in the order they came, each as it would be
    // handled at that moment. Only a client still waiting gets the answer;
    // release() says how many did.
    void hold(const QByteArray &method, const QString &path);
    int release();
    int heldCount() const { return int(m_held.size()); }

    const std::vector<RecordedRequest> &requests() const { return m_requests; }
    QList<RecordedRequest> requestsTo(const QString &path) const;
    void clearRequests() { m_requests.clear(); }

Q_SIGNALS:
    void requestRecorded(const RecordedRequest &request);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    struct Route
    {
        QByteArray method;
        QString path;
        Handler handler;
    };
    struct Script
    {
        QByteArray method;
        QString path;
        StandInReply reply;
        int times;
    };

    static bool matches(const QByteArray &method, const QString &path, const QByteArray &wantMethod,
        const QString &wantPath);
    StandInReply answer(const RecordedRequest &request);
    void record(RecordedRequest request);
    void watchBodySize(QTcpSocket *socket);
    void refuseEarly(QTcpSocket *socket, const QByteArray &head, qint64 length);
    void send(const QHttpServerRequest &request, QTcpSocket *socket, const StandInReply &reply);

    struct Held
    {
        RecordedRequest request;
        std::shared_ptr<QHttpServerResponder> responder;
        QPointer<QTcpSocket> socket;
    };
    bool isHeld(const RecordedRequest &request) const;

    std::vector<Route> m_routes;
    std::vector<std::pair<QByteArray, QString>> m_holds;
    std::vector<Held> m_held;
    std::deque<Script> m_scripts;
    std::vector<RecordedRequest> m_requests;
    qint64 m_recordedBodyLimit = kRecordedBodyLimit;
    qint64 m_maxBodySize = kMaxBodySize;
};
