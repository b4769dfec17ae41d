/*
 * Sends requests to the IM service as JSON over HTTP, receives its pushes over a web socket, and
 * moves files to and from storage. Push address, session and storage credentials are read from the
 * login reply that the caller passes in. An empty m_pushUrl means no pushes are wanted, and the
 * socket handlers and the reconnect timer all go by it. Results come back through callbacks with
 * an error code, 0 for success, after the starting call has returned to the event loop.
 */
#include "platform/im/V2TIMNetworkBackend.h"

#include "core/ServiceEndpoints.h"
#include "platform/objectstorage/OssClient.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrlQuery>
#include <QUuid>
#include <QWebSocket>

namespace {
// The same numbers as ErrNetwork, ErrNoAnswer and ErrFile in V2TIMManager; the two sets must stay
// equal, since callers compare against those.
constexpr int kErrNetwork = 6200;
constexpr int kErrNoAnswer = 9520;
constexpr int kErrFile = 6004;

// Errors after which the request may have reached the service: it was
// taken (the connection opened) but no answer came.
bool mayHaveArrived(QNetworkReply::NetworkError error)
{
    // Only errors listed here count as certainly not delivered. Anything else, a timeout included,
    // is treated as perhaps done, so a caller does not blindly repeat a request the service may
    // have carried out.
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::ProtocolInvalidOperationError:
        return false;
    default:
        return true;
    }
}

// The reason told with a failed request, worded as the IM service words its
// own: Qt says "Operation canceled" when a transfer times out.
QString failureReason(const QNetworkReply *r)
{
    // Picks the wording only; the code is chosen apart from it. A connection closed by the remote
    // host gets the network text here but still counts as perhaps arrived, so it is told as 9520.
    switch (r->error()) {
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::TimeoutError:
        return QStringLiteral("请求超时，请稍后重试");
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::UnknownNetworkError:
        return QStringLiteral("网络不可用，请检查网络连接");
    default:
        return r->errorString();
    }
}
} // namespace

V2TIMNetworkBackend::V2TIMNetworkBackend()
    : m_nam(new QNetworkAccessManager(this))
    , m_reconnect(new QTimer(this))
{
    // One shot per cut: each further attempt is armed by the disconnected signal of the socket
    // that failed.
    m_reconnect->setSingleShot(true);
    m_reconnect->setInterval(kReconnectMs);
    connect(m_reconnect, &QTimer::timeout, this, &V2TIMNetworkBackend::connectPushes);
}

V2TIMNetworkBackend::~V2TIMNetworkBackend()
{
    closePushes();
}

void V2TIMNetworkBackend::call(const QString &op, const QJsonObject &args, Reply reply)
{
    // Trailing slashes go first, so a base ending in "//" with op "login" still gives one slash
    // before "login".
    QString base = ServiceEndpoints::imEndpoint();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    QNetworkRequest req(QUrl(base + QLatin1Char('/') + op));
    req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    req.setTransferTimeout(m_timeoutMs);
    QNetworkReply *r = m_nam->post(req, QJsonDocument(args).toJson(QJsonDocument::Compact));
    // With this as context, a reply finishing after the backend is gone calls nothing.
    connect(r, &QNetworkReply::finished, this, [r, reply] {
        r->deleteLater();
        const QJsonObject obj = QJsonDocument::fromJson(r->readAll()).object();
        // Looked at before the transport error: an HTTP error status can still carry a JSON body,
        // and then the service's own code and text win.
        if (obj.contains(QStringLiteral("ErrorCode"))) {
            reply(obj.value(QStringLiteral("ErrorCode")).toInt(),
                obj.value(QStringLiteral("ErrorInfo")).toString(), obj);
            return;
        }
        // The transfer went well but the body is empty, not a JSON object, or has no ErrorCode.
        if (r->error() == QNetworkReply::NoError) {
            reply(kErrNetwork, QStringLiteral("unexpected reply from the IM service"), {});
            return;
        }
        reply(mayHaveArrived(r->error()) ? kErrNoAnswer : kErrNetwork, failureReason(r), {});
    });
}

// Closes the earlier connection first, so its frames cannot reach the new push handler. resumeFrom
// is kept as a function because every reconnect asks it afresh. Without a pushUrl no socket is
// opened.
void V2TIMNetworkBackend::openPushes(
    const QJsonObject &login, const std::function<qint64()> &resumeFrom, Push push)
{
    closePushes();
    m_pushUrl = login.value(QStringLiteral("pushUrl")).toString();
    m_session = login.value(QStringLiteral("session")).toString();
    m_resumeFrom = resumeFrom;
    m_push = std::move(push);
    if (!m_pushUrl.isEmpty())
        connectPushes();
}

void V2TIMNetworkBackend::connectPushes()
{
    if (m_pushUrl.isEmpty())
        return;
    // Signals are cut before abort: m_socket still points at this socket, so its disconnected
    // handler would otherwise arm another reconnect.
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
        m_socket->deleteLater();
    }
    m_socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    QWebSocket *socket = m_socket;
    connect(socket, &QWebSocket::textMessageReceived, this, [this, socket](const QString &text) {
        // Drops frames from a socket already replaced, or arriving after closePushes cleared the
        // handler.
        if (socket != m_socket || !m_push)
            return;
        const QJsonObject frame = QJsonDocument::fromJson(text.toUtf8()).object();
        const QString kind = frame.value(QStringLiteral("kind")).toString();
        if (kind == QLatin1String("sessionEnded") || kind == QLatin1String("sessionUnknown")) {
            // The login is gone: calls now answer 6014; no point reconnecting.
            m_pushUrl.clear();
            // The emptied URL keeps the coming disconnect from arming the timer; stopping it
            // covers one already running.
            m_reconnect->stop();
            // The service lost it (it restarted): the manager says so.
            if (kind == QLatin1String("sessionUnknown"))
                m_push(frame);
            return;
        }
        if (!frame.isEmpty())
            m_push(frame);
    });
    // A cut (or a refused connection) tries again from the last push handled.
    connect(socket, &QWebSocket::disconnected, this, [this, socket] {
        if (socket == m_socket && !m_pushUrl.isEmpty())
            m_reconnect->start();
    });
    QUrl url(m_pushUrl);
    // Starting from the URL's own query keeps parameters it already has. With 41 as the last push
    // handled, "v=1" becomes "v=1", the session and "after=41".
    QUrlQuery q(url);
    q.addQueryItem(QStringLiteral("session"), m_session);
    q.addQueryItem(QStringLiteral("after"), QString::number(m_resumeFrom ? m_resumeFrom() : 0));
    url.setQuery(q);
    socket->open(url);
}

// May be called repeatedly and with no socket. deleteLater matters because a push handler may end
// up here while the socket is still emitting its signal.
void V2TIMNetworkBackend::closePushes()
{
    m_pushUrl.clear();
    m_session.clear();
    m_push = nullptr;
    m_resumeFrom = nullptr;
    m_reconnect->stop();
    if (m_socket) {
        QWebSocket *socket = m_socket;
        m_socket = nullptr;
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
}

void V2TIMNetworkBackend::cutPushesForTesting()
{
    // Unlike closePushes, this leaves URL, session and handlers in place, so the cut takes the
    // ordinary reconnect path.
    if (m_socket)
        m_socket->abort();
}

void V2TIMNetworkBackend::upload(
    const QJsonObject &login, const QString &path, const V2TIMProgress &progress, Uploaded done)
{
    const QJsonObject storage = login.value(QStringLiteral("storage")).toObject();
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable()) {
        // Queued so that done does not run inside upload itself, as with the other outcomes.
        QMetaObject::invokeMethod(
            this, [done, path] { done(kErrFile, QStringLiteral("cannot read ") + path, {}); },
            Qt::QueuedConnection);
        return;
    }
    OssStsCredentialProvider credentials;
    credentials.accessKeyId = storage.value(QStringLiteral("accessKeyId")).toString();
    credentials.secretKeyId = storage.value(QStringLiteral("accessKeySecret")).toString();
    credentials.securityToken = storage.value(QStringLiteral("securityToken")).toString();
    // One client per upload, deleted in its completion callback; the parent covers a backend
    // destroyed earlier.
    auto *client
        = new OssClient(storage.value(QStringLiteral("endpoint")).toString(), credentials, this);
    OssPutObjectRequest request;
    request.bucketName = storage.value(QStringLiteral("bucket")).toString();
    // Only the part after the last dot is kept: "a.tar.gz" gives "im/", 32 hex digits and ".gz".
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    // The key is ours, never the file's name: a name cannot reach another path.
    request.objectKey = QStringLiteral("im/") + QUuid::createUuid().toString(QUuid::Id128) + suffix;
    request.uploadingFilePath = path;
    const QString key = request.objectKey;
    const qint64 size = info.size();
    const QString name = info.fileName();
    // Shared by both callbacks, so the completion knows the last percentage told.
    auto reported = std::make_shared<quint32>(0);
    client->putObject(
        request,
        [client, done, key, size, name, progress, reported](const OssPutResult &result) {
            client->deleteLater();
            if (!result.ok) {
                done(kErrNetwork, result.errorDescription, {});
                return;
            }
            // A small body may finish before any progress report.
            if (progress && *reported < 100)
                progress(100);
            // The key says nothing of the original name, so the name travels beside it.
            done(0, QString(),
                QJsonObject {{QStringLiteral("key"), key}, {QStringLiteral("size"), size},
                    {QStringLiteral("name"), name}});
        },
        [progress, reported](qint64 sent, qint64 total) {
            *reported = quint32(sent * 100 / total);
            if (progress)
                progress(*reported);
        });
}

// The target file is opened only after the transfer succeeded, so a failed download leaves an
// existing file at path untouched.
void V2TIMNetworkBackend::download(const QString &url, const QString &path,
    const V2TIMProgress &progress, const V2TIMSucc &succ, const V2TIMFail &fail)
{
    QNetworkRequest req {QUrl(url)};
    req.setTransferTimeout(60000);
    QNetworkReply *r = m_nam->get(req);
    connect(r, &QNetworkReply::downloadProgress, this, [progress](qint64 got, qint64 total) {
        // Qt gives -1 as total when the size is unknown; no progress is told then. 512 of 2048
        // bytes gives 25.
        if (progress && total > 0)
            progress(quint32(got * 100 / total));
    });
    connect(r, &QNetworkReply::finished, this, [r, path, succ, fail] {
        r->deleteLater();
        if (r->error() != QNetworkReply::NoError) {
            if (fail)
                fail(kErrNetwork, failureReason(r));
            return;
        }
        QFile out(path);
        // An existing file is overwritten. An empty body writes 0 bytes and counts as success;
        // only -1 is a failure.
        if (!out.open(QIODevice::WriteOnly) || out.write(r->readAll()) < 0) {
            if (fail)
                fail(kErrFile, out.errorString());
            return;
        }
        // Closed before succ, which may open path at once while QFile still holds buffered bytes.
        out.close();
        if (succ)
            succ();
    });
}
