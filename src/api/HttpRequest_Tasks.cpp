// The sessions, the requests sent on them and the tasks that read their
// replies, uploads and hand-made JSON posts.

#include "api/HttpHandler.h"
#include "api/RequestFamilySupport.h"

#include "core/Log.h"
#include "core/StoredCredentials.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <QUuid>

namespace {

constexpr int kRequestTimeoutMs = 15000;
constexpr int kUploadTimeoutMs = 60000;
int g_requestTimeoutMs = kRequestTimeoutMs;
int g_quietScopes = 0;
int g_uploadTimeoutMs = kUploadTimeoutMs;
QPointer<QObject> g_loadingView;
QString g_testPath;
int g_testPathTimeoutMs = 0;

bool isTestPath(const QByteArray &url)
{
    if (g_testPath.isEmpty())
        return false;
    const QString path = QUrl::fromEncoded(url, QUrl::TolerantMode).path();
    if (g_testPath.endsWith(QLatin1Char('*')))
        return path.startsWith(g_testPath.chopped(1));
    return path == g_testPath;
}

HttpRequest::UiHooks &uiHooks()
{
    static HttpRequest::UiHooks hooks;
    return hooks;
}

// The cookie policy that takes every cookie: QNetworkCookieJar's own, which
// stores whatever the server sets and sends it back to matching addresses.
QNetworkAccessManager *makeSession()
{
    auto *nam = new QNetworkAccessManager(QCoreApplication::instance());
    nam->setCookieJar(new QNetworkCookieJar(nam));
    nam->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    return nam;
}

QByteArray methodName(HttpMethod method)
{
    return method == HttpMethod::GET ? QByteArrayLiteral("GET") : QByteArrayLiteral("POST");
}

QNetworkRequest makeRequest(const QString &address)
{
    // Addresses arrive as the service's client writes them: already encoded,
    // sometimes with a query of their own. Keep their bytes.
    // The client's default caching: no cache-control headers of our own.
    return QNetworkRequest(QUrl::fromEncoded(address.toUtf8(), QUrl::TolerantMode));
}

} // namespace

// ---------------------------------------------------------------------------
// HttpTask

HttpTask::HttpTask(QNetworkReply *reply, int timeoutMs, QObject *parent)
    : QObject(parent)
    , m_reply(reply)
    , m_loadingView(g_loadingView)
{
    reply->setParent(this);
    // The time-out counts from the last sign of life, as the platform's did.
    m_timeout = new QTimer(this);
    m_timeout->setSingleShot(true);
    m_timeout->setInterval(timeoutMs);
    connect(m_timeout, &QTimer::timeout, this, [this] {
        m_timedOut = true;
        if (m_reply)
            m_reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, &HttpTask::finish);
    // A negative time-out: the answer is waited for however late it comes.
    if (timeoutMs < 0)
        return;
    auto poke = [this] { m_timeout->start(); };
    connect(reply, &QNetworkReply::downloadProgress, this, poke);
    connect(reply, &QNetworkReply::uploadProgress, this, poke);
    m_timeout->start();
}

HttpTask *HttpTask::responseData(Handler handler)
{
    addHandler(Kind::Data, std::move(handler));
    return this;
}

HttpTask *HttpTask::responseJSON(Handler handler)
{
    addHandler(Kind::Json, std::move(handler));
    return this;
}

void HttpTask::cancel()
{
    m_cancelled = true;
    m_entries.clear();
    if (m_reply && !m_finished)
        m_reply->abort();
}

void HttpTask::addHandler(Kind kind, Handler handler)
{
    if (!handler || m_cancelled)
        return;
    if (!m_finished) {
        m_entries.append(Entry {kind, std::move(handler)});
        return;
    }
    // Late: the task is on its way out, so run from the session's context.
    Entry e {kind, std::move(handler)};
    QTimer::singleShot(0, parent(), [e, result = m_result, url = m_url, view = m_loadingView] {
        const HttpRequest::LoadingScope answering(view);
        run(e, result, url);
    });
}

void HttpTask::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    m_timeout->stop();
    QNetworkReply *reply = m_reply;
    if (!reply)
        return;

    m_url = reply->request().url().toString();
    m_result.statusCode = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // An aborted reply (time-out, cancel) is closed: nothing to read.
    if (reply->isOpen())
        m_result.data = reply->readAll();
    const auto error = reply->error();
    // An HTTP error status is not a network failure: with a body it is a
    // reply like any other, without one there is nothing to read.
    const bool errorStatus = m_result.statusCode >= 400;
    if (errorStatus && !m_result.data.isEmpty()) {
        // a reply
    } else if (errorStatus
        || (error == QNetworkReply::NoError && m_result.data.isEmpty() && m_result.statusCode != 204
            && m_result.statusCode != 205)) {
        m_result.failure = HttpFailure {-1014, std::nullopt,
            m_url + QStringLiteral(": the reply has no body (HTTP ")
                + QString::number(m_result.statusCode) + QLatin1Char(')')};
    } else if (error != QNetworkReply::NoError) {
        HttpFailure f;
        f.code = HttpRequest::urlErrorCode(error, m_timedOut);
        f.systemErrorCode = f.code;
        f.description = m_url + QStringLiteral(": ")
            + (m_timedOut ? QStringLiteral("The request timed out.") : reply->errorString())
            + QStringLiteral(" (") + QString::number(f.code) + QLatin1Char(')');
        m_result.failure = f;
    }

    const QList<Entry> entries = m_entries;
    m_entries.clear();
    const HttpRequest::LoadingScope answering(m_loadingView);
    for (const Entry &e : entries) {
        if (m_cancelled)
            break;
        run(e, m_result, m_url);
    }
    deleteLater();
}

void HttpTask::run(const Entry &e, const HttpResult &result, const QString &url)
{
    if (e.kind == Kind::Data || result.isFailure()) {
        e.handler(result);
        return;
    }
    HttpResult r = result;
    r.value = HttpRequest::parseJson(r.data);
    if (r.value.isUndefined()) {
        // The JSON reader's own error: not a failure of the network.
        r.failure
            = HttpFailure {3840, std::nullopt, url + QStringLiteral(": the reply is not JSON")};
    }
    e.handler(r);
}

// ---------------------------------------------------------------------------
// HttpRequest

HttpRequest &HttpRequest::shared()
{
    static HttpRequest instance;
    return instance;
}

void HttpRequest::setUiHooks(UiHooks hooks)
{
    uiHooks() = std::move(hooks);
}

void HttpRequest::showNotice(const QString &text)
{
    if (uiHooks().showNotice)
        uiHooks().showNotice(text);
}

HttpRequest::QuietScope::QuietScope()
{
    ++g_quietScopes;
}

HttpRequest::QuietScope::~QuietScope()
{
    --g_quietScopes;
}

HttpRequest::LoadingScope::LoadingScope(QObject *view)
    : m_previous(g_loadingView)
{
    g_loadingView = view;
}

HttpRequest::LoadingScope::~LoadingScope()
{
    g_loadingView = m_previous;
}

void HttpRequest::dismissLoading()
{
    if (uiHooks().dismissLoading)
        uiHooks().dismissLoading(g_loadingView);
}

QNetworkAccessManager *HttpRequest::session()
{
    static QNetworkAccessManager *nam = makeSession();
    return nam;
}

QNetworkAccessManager *HttpRequest::uploadSession()
{
    static QNetworkAccessManager *nam = makeSession();
    return nam;
}

int HttpRequest::requestTimeoutMs()
{
    return g_requestTimeoutMs;
}

int HttpRequest::uploadTimeoutMs()
{
    return g_uploadTimeoutMs;
}

void HttpRequest::setTimeoutsForTesting(int requestMs, int uploadMs)
{
    g_requestTimeoutMs = requestMs > 0 ? requestMs : kRequestTimeoutMs;
    g_uploadTimeoutMs = uploadMs > 0 ? uploadMs : kUploadTimeoutMs;
}

void HttpRequest::setPathTimeoutForTesting(const QString &path, int ms)
{
    g_testPath = path;
    g_testPathTimeoutMs = ms;
}

HttpTask *HttpRequest::request(const QString &address, HttpMethod method,
    ParameterEncoding encoding, const HttpParams &params, const HttpHeaders &headers)
{
    HttpParams p = params;
    if (const std::optional<QString> token = StoredCredentials::token()) {
        p.insert(tokenQueryKey(), *token);
        if (const std::optional<QString> userId = StoredCredentials::userId())
            p.insert(QStringLiteral("userId"), *userId);
        else
            p.remove(QStringLiteral("userId"));
    }
    HttpTask *task = send(session(), requestTimeoutMs(), address, method, encoding, p, headers);
    if (g_quietScopes > 0)
        return task;
    task->responseData([](const HttpResult &r) {
        if (!r.failure || !r.failure->systemErrorCode)
            return;
        showNotice(networkErrorMessage(*r.failure->systemErrorCode));
    });
    return task;
}

HttpTask *HttpRequest::direct(const QString &address, HttpMethod method, ParameterEncoding encoding,
    const HttpParams &params, const HttpHeaders &headers)
{
    return send(session(), requestTimeoutMs(), address, method, encoding, params, headers);
}

HttpTask *HttpRequest::send(QNetworkAccessManager *nam, int timeoutMs, const QString &address,
    HttpMethod method, ParameterEncoding encoding, const HttpParams &params,
    const HttpHeaders &headers)
{
    QByteArray url = address.toUtf8();
    QByteArray body;
    QByteArray contentType;
    if (encoding == ParameterEncoding::URL) {
        const QByteArray query = queryString(params);
        if (method == HttpMethod::GET) {
            if (!query.isEmpty()) {
                // Appended to a query the address already has.
                const int hash = url.indexOf('#');
                QByteArray fragment;
                if (hash >= 0) {
                    fragment = url.mid(hash);
                    url.truncate(hash);
                }
                url += (url.contains('?') ? "&" : "?") + query + fragment;
            }
        } else {
            body = query;
            contentType = "application/x-www-form-urlencoded; charset=utf-8";
        }
    } else {
        body = QJsonDocument(QJsonObject::fromVariantMap(params)).toJson(QJsonDocument::Compact);
        contentType = "application/json";
    }

    QNetworkRequest req = makeRequest(QString::fromUtf8(url));
    bool hasContentType = false;
    for (const auto &h : headers) {
        req.setRawHeader(h.first, h.second);
        if (h.first.compare("Content-Type", Qt::CaseInsensitive) == 0)
            hasContentType = true;
    }
    if (!hasContentType && !contentType.isEmpty())
        req.setRawHeader("Content-Type", contentType);

    QNetworkReply *reply = method == HttpMethod::GET
        ? nam->get(req)
        : nam->sendCustomRequest(req, methodName(method), body);
    return new HttpTask(reply, isTestPath(url) ? g_testPathTimeoutMs : timeoutMs, nam);
}

// ---------------------------------------------------------------------------
// Uploads and hand-made posts

void HttpRequest::uploadMultipart(const QString &fileAddress, const QString &targetAddress,
    const QString &contentType, std::function<void(const QString &)> completion,
    HttpCallback failure)
{
    const QString path = localFilePath(fileAddress);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        consoleLog(QStringLiteral("上传文件读取失败: ") + path);
        call(failure, QStringLiteral("file unreadable"));
        return;
    }
    sendMultipart(file.readAll(), QFileInfo(path).fileName(), targetAddress, contentType,
        std::move(completion), std::move(failure));
}

void HttpRequest::uploadMultipartFile(const QByteArray &bytes, const QString &fileName,
    const QString &targetAddress, MimeType mimeType,
    std::function<void(const QString &)> completion, HttpCallback failure)
{
    sendMultipart(bytes, fileName, targetAddress, mimeTypeText(mimeType), std::move(completion),
        std::move(failure));
}

void HttpRequest::sendMultipart(const QByteArray &bytes, const QString &fileName,
    const QString &targetAddress, const QString &contentType,
    std::function<void(const QString &)> completion, HttpCallback failure)
{
    const QUrl url = QUrl::fromEncoded(targetAddress.toUtf8(), QUrl::TolerantMode);
    if (!url.isValid() || url.scheme().isEmpty()) {
        consoleLog(QStringLiteral("上传地址无效: ") + targetAddress);
        call(failure, QStringLiteral("bad address"));
        return;
    }
    const QByteArray boundary
        = "Boundary-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toLatin1();
    QNetworkRequest req = makeRequest(targetAddress);
    req.setRawHeader("Content-Type", "multipart/form-data; boundary=" + boundary);
    const QByteArray body
        = multipartBody(boundary, QStringLiteral("file"), fileName, contentType, bytes);
    QNetworkReply *reply = uploadSession()->post(req, body);
    auto *task = new HttpTask(reply, uploadTimeoutMs(), uploadSession());
    task->responseData(
        [completion = std::move(completion), failure = std::move(failure)](const HttpResult &r) {
            if (r.isFailure()) {
                consoleLog(QStringLiteral("上传失败: ") + r.failureLine());
                call(failure, QVariant());
                return;
            }
            QJsonParseError err;
            const QJsonDocument doc = QJsonDocument::fromJson(r.data, &err);
            if (err.error != QJsonParseError::NoError) {
                consoleLog(QStringLiteral("上传返回解析失败: ") + err.errorString());
                call(failure, QVariant());
                return;
            }
            const auto data = HttpJson::text(doc.object().value(QStringLiteral("data")));
            if (!data) {
                call(failure, QVariant());
                return;
            }
            if (completion)
                completion(*data);
        });
}

bool HttpRequest::postJSON(const QString &address, const HttpParams &params,
    std::function<void(const QByteArray &)> done, HttpCallback failure,
    const QString &serialisationError, bool untilAnswered)
{
    if (!isValidJson(QVariant(params))) {
        consoleLog(serialisationError + QStringLiteral(" the parameters are not valid JSON"));
        return false;
    }
    const QByteArray body
        = QJsonDocument(QJsonObject::fromVariantMap(params)).toJson(QJsonDocument::Indented);
    QNetworkRequest req = makeRequest(address);
    req.setRawHeader("Content-Type", "application/json");
    req.setRawHeader("Accept", "application/json");
    req.setRawHeader("Content-Length", QByteArray::number(body.size()));
    QNetworkReply *reply = uploadSession()->post(req, body);
    auto *task = new HttpTask(reply, untilAnswered ? -1 : uploadTimeoutMs(), uploadSession());
    task->responseData([done = std::move(done), failure = std::move(failure)](const HttpResult &r) {
        if (r.isFailure()) {
            consoleLog(r.failureLine());
            // Why, in words, when the network said.
            call(failure, RequestFamily::failureValue(r, QVariant()));
            return;
        }
        if (done)
            done(r.data);
    });
    return true;
}

void HttpRequest::postRenderImage(
    const HttpParams &params, HttpCallback completion, HttpCallback failure)
{
    const bool sent = postJSON(
        lectureImgURL(), params,
        [params, completion](const QByteArray &body) {
            call(completion,
                QVariantMap {{QStringLiteral("infor"), params}, {QStringLiteral("data"), body}});
        },
        failure);
    if (!sent)
        call(failure, QVariant());
}
