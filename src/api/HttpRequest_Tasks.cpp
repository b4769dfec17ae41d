#include "api/HttpHandler.h"

#include "core/Log.h"
#include "core/Preferences.h"
#include "core/ServiceEndpoints.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <QUuid>

#include <cmath>

namespace {

constexpr int kRequestTimeoutMs = 15000;
constexpr int kUploadTimeoutMs = 60000;
int g_requestTimeoutMs = kRequestTimeoutMs;
int g_uploadTimeoutMs = kUploadTimeoutMs;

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

// Value of a parameter as the form encoding writes it.
QString scalarText(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    case QMetaType::Nullptr:
        return QString();
    default:
        break;
    }
    if (!value.isValid() || value.isNull())
        return QString();
    if (value.canConvert<QJsonValue>()) {
        const QJsonValue j = value.toJsonValue();
        if (j.isBool())
            return j.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        if (j.isDouble())
            return QString::number(j.toDouble(), 'g', QLocale::FloatingPointShortest);
        if (j.isString())
            return j.toString();
    }
    return value.toString();
}

void appendComponents(
    QList<QPair<QByteArray, QByteArray>> &out, const QString &key, const QVariant &value)
{
    const int type = value.typeId();
    if (type == QMetaType::QVariantMap || type == QMetaType::QJsonObject) {
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            appendComponents(out, key + QLatin1Char('[') + it.key() + QLatin1Char(']'), it.value());
        return;
    }
    if (type == QMetaType::QVariantList || type == QMetaType::QStringList
        || type == QMetaType::QJsonArray) {
        for (const QVariant &v : value.toList())
            appendComponents(out, key + QStringLiteral("[]"), v);
        return;
    }
    out.append({HttpRequest::percentEncoded(key), HttpRequest::percentEncoded(scalarText(value))});
}

// Every value must be something JSON can carry: no NaN, no objects of other kinds.
bool isValidJson(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return true;
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::QString:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::QJsonValue:
    case QMetaType::QJsonObject:
    case QMetaType::QJsonArray:
    case QMetaType::QStringList:
        return true;
    case QMetaType::Double:
    case QMetaType::Float:
        return std::isfinite(value.toDouble());
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        for (const QVariant &v : map)
            if (!isValidJson(v))
                return false;
        return true;
    }
    case QMetaType::QVariantList: {
        const QVariantList list = value.toList();
        for (const QVariant &v : list)
            if (!isValidJson(v))
                return false;
        return true;
    }
    default:
        return false;
    }
}

QNetworkRequest makeRequest(const QString &address)
{
    // Addresses arrive as the service's client writes them: already encoded,
    // sometimes with a query of their own. Keep their bytes.
    QNetworkRequest req(QUrl::fromEncoded(address.toUtf8(), QUrl::TolerantMode));
    req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    return req;
}

} // namespace

// ---------------------------------------------------------------------------
// HttpResult / HttpTask

QString HttpResult::failureLine() const
{
    return failure ? failure->description : QString();
}

HttpTask::HttpTask(QNetworkReply *reply, int timeoutMs, QObject *parent)
    : QObject(parent)
    , m_reply(reply)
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
    auto poke = [this] { m_timeout->start(); };
    connect(reply, &QNetworkReply::downloadProgress, this, poke);
    connect(reply, &QNetworkReply::uploadProgress, this, poke);
    connect(reply, &QNetworkReply::finished, this, &HttpTask::finish);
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
    QTimer::singleShot(0, parent(), [e, result = m_result, url = m_url] { run(e, result, url); });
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

void HttpRequest::dismissLoading()
{
    if (uiHooks().dismissLoading)
        uiHooks().dismissLoading();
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

// The hosts come from ServiceEndpoints; the paths are the service's.
QString HttpRequest::baseURL() const
{
    return ServiceEndpoints::apiBase();
}
QString HttpRequest::timerURL() const
{
    return baseURL() + QStringLiteral("tools/timer.html?role=teacher");
}
QString HttpRequest::lectureImgURL() const
{
    return baseURL() + QStringLiteral("html2image/");
}
QString HttpRequest::lecturePreviewURL() const
{
    return baseURL() + QStringLiteral("teacherplatform/lecture/lecture/online/view_lecture?");
}
QString HttpRequest::paperPreviewURL() const
{
    return ServiceEndpoints::makerWebBase() + QStringLiteral("print?");
}
QString HttpRequest::homeworkDataURL() const
{
    return baseURL() + QStringLiteral("live/homework/getLesson/");
}
QString HttpRequest::lasthomeWorkURL() const
{
    return baseURL() + QStringLiteral("live/homework/getLastTimeLesson/");
}
QString HttpRequest::studyReportURL() const
{
    return ServiceEndpoints::makerWebBase();
}
QString HttpRequest::diagnoseBasePicURL() const
{
    return ServiceEndpoints::apiHostPlainHttp() + QStringLiteral("html2image/diagnose?");
}
QString HttpRequest::cloudDriveBase() const
{
    return ServiceEndpoints::clientWebBase() + QStringLiteral("skydrive");
}
QString HttpRequest::webLectureBase() const
{
    return ServiceEndpoints::clientWebBase() + QStringLiteral("teaching-learning/guidance");
}
QString HttpRequest::studyResources() const
{
    return ServiceEndpoints::lectureBase() + QStringLiteral("learnData");
}
QString HttpRequest::studyHubLearningMaterial() const
{
    return ServiceEndpoints::clientWebBase() + QStringLiteral("skydrive/LearnDataList");
}
QString HttpRequest::studyHubQuestionNote() const
{
    return ServiceEndpoints::clientWebBase() + QStringLiteral("skydrive/questionBook");
}
QString HttpRequest::studyHubQuestionDoSubject() const
{
    return ServiceEndpoints::clientWebBase() + QStringLiteral("teaching-learning/DoSubject");
}
QString HttpRequest::studyHubArrangeImport() const
{
    return ServiceEndpoints::clientWebBase() + QStringLiteral("skydrive/ClassImport");
}
QString HttpRequest::studyHubFullLecture() const
{
    return ServiceEndpoints::clientWebBase() + QStringLiteral("teaching-learning/LongGuidance");
}
QString HttpRequest::studyHubFullPDF() const
{
    return ServiceEndpoints::officeViewerBase();
}
QString HttpRequest::pptBaseURL() const
{
    return ServiceEndpoints::officeViewerBase();
}
QString HttpRequest::monitorCourse() const
{
    return ServiceEndpoints::clientWebDevBase() + QStringLiteral("teaching-learning/MonitorClass?");
}

HttpTask *HttpRequest::request(const QString &address, HttpMethod method,
    ParameterEncoding encoding, const HttpParams &params, const HttpHeaders &headers)
{
    HttpParams p = params;
    Preferences &prefs = Preferences::shared();
    const QVariant token = prefs.value(PrefKeys::userToken);
    if (token.isValid()) {
        p.insert(QStringLiteral("access_token"), token);
        const QVariant userId = prefs.value(PrefKeys::userId);
        if (userId.isValid())
            p.insert(QStringLiteral("userId"), userId);
        else
            p.remove(QStringLiteral("userId"));
    }
    HttpTask *task = send(session(), requestTimeoutMs(), address, method, encoding, p, headers);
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
    return new HttpTask(reply, timeoutMs, nam);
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
    const QString &serialisationError)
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
    auto *task = new HttpTask(reply, uploadTimeoutMs(), uploadSession());
    task->responseData([done = std::move(done), failure = std::move(failure)](const HttpResult &r) {
        if (r.isFailure()) {
            consoleLog(r.failureLine());
            call(failure, QVariant());
            return;
        }
        if (done)
            done(r.data);
    });
    return true;
}

void HttpRequest::postRenderImage(const HttpParams &params, HttpCallback completion)
{
    postJSON(lectureImgURL(), params, [params, completion](const QByteArray &body) {
        call(completion,
            QVariantMap {{QStringLiteral("infor"), params}, {QStringLiteral("data"), body}});
    });
}

// ---------------------------------------------------------------------------
// Texts and encodings

QString HttpRequest::networkErrorMessage(int code)
{
    static const QHash<int, const char *> suffixes = {
        {-1, " ErrorUnknown"},
        {-999, " ErrorCancelled"},
        {-1000, " ErrorBadURL"},
        {-1001, " ErrorTimedOut"},
        {-1002, " ErrorUnsupportedURL"},
        {-1003, " ErrorCannotFindHost"},
        {-1004, " ErrorCannotConnectToHost"},
        {-1005, " ErrorNetworkConnectionLost"},
        {-1006, " ErrorDNSLookupFailed"},
        {-1007, " ErrorHTTPTooManyRedirects"},
        {-1008, " ErrorResourceUnavailable"},
        {-1009, " 网络已断开"},
        {-1010, " ErrorRedirectToNonExistentLocation"},
        {-1011, " ErrorBadServerResponse"},
        {-1012, " ErrorUserCancelledAuthentication"},
        {-1013, " ErrorUserAuthenticationRequired"},
        {-1014, " ErrorZeroByteResource"},
        {-1015, " ErrorCannotDecodeRawData"},
        {-1016, " ErrorCannotDecodeContentData"},
        {-1017, " ErrorCannotParseResponse"},
        {-1018, " ErrorInternationalRoamingOff"},
        {-1019, " ErrorCallIsActive"},
        {-1020, " ErrorDataNotAllowed"},
        {-1021, " ErrorRequestBodyStreamExhausted"},
        {-1100, " ErrorFileDoesNotExist"},
        {-1103, " ErrorDataLengthExceedsMaximum"},
        {-1202, " ErrorServerCertificateUntrusted"},
        {-1203, " ErrorServerCertificateHasUnknownRoot"},
        {-1204, " ErrorServerCertificateNotYetValid"},
        {-1205, " ErrorClientCertificateRejected"},
        {-1206, " ErrorClientCertificateRequired"},
        {-2000, " ErrorCannotLoadFromNetwork"},
    };
    const auto it = suffixes.constFind(code);
    QString text = QString::number(code);
    if (it != suffixes.cend())
        text += QString::fromUtf8(it.value());
    return text;
}

QString HttpRequest::mimeTypeText(MimeType type)
{
    static const char *const texts[] = {
        "text/plain",
        "text/html",
        "application/xhtml+xml",
        "image/gif",
        "image/jpeg",
        "image/png",
        "video/mpeg",
        "application/octet-stream",
        "application/pdf",
        "application/msword",
        "message/rfc822",
        "multipart/alternative",
        "application/x-www-form-urlencoded",
        "multipart/form-data",
        "audio/AMR",
        "audio/wav",
        "audio/mpeg",
    };
    const int i = int(type);
    if (i < 0 || i >= int(std::size(texts)))
        return QStringLiteral("application/octet-stream");
    return QString::fromLatin1(texts[i]);
}

int HttpRequest::urlErrorCode(int qtNetworkError, bool timedOut)
{
    if (timedOut)
        return -1001;
    switch (QNetworkReply::NetworkError(qtNetworkError)) {
    case QNetworkReply::NoError:
        return 0;
    case QNetworkReply::ConnectionRefusedError:
        return -1004;
    case QNetworkReply::RemoteHostClosedError:
        return -1005;
    case QNetworkReply::HostNotFoundError:
        return -1003;
    case QNetworkReply::TimeoutError:
        return -1001;
    case QNetworkReply::OperationCanceledError:
        return -999;
    case QNetworkReply::SslHandshakeFailedError:
        return -1202;
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
        return -1009;
    case QNetworkReply::BackgroundRequestNotAllowedError:
        return -1020;
    case QNetworkReply::TooManyRedirectsError:
        return -1007;
    case QNetworkReply::InsecureRedirectError:
        return -1010;
    case QNetworkReply::ProxyConnectionRefusedError:
        return -1004;
    case QNetworkReply::ProxyConnectionClosedError:
        return -1005;
    case QNetworkReply::ProxyNotFoundError:
        return -1003;
    case QNetworkReply::ProxyTimeoutError:
        return -1001;
    case QNetworkReply::ProxyAuthenticationRequiredError:
        return -1013;
    case QNetworkReply::ProtocolUnknownError:
        return -1002;
    case QNetworkReply::ProtocolInvalidOperationError:
        return -1000;
    case QNetworkReply::ContentReSendError:
        return -1021;
    case QNetworkReply::ProtocolFailure:
        return -1017;
    case QNetworkReply::UnknownContentError:
    case QNetworkReply::UnknownServerError:
        return -1011;
    default:
        return -1;
    }
}

QByteArray HttpRequest::percentEncoded(const QString &text)
{
    // What the service's client always sent: "/" and "?" stay, every other
    // delimiter (":#[]@!$&'()*+,;=") and every blank is encoded, so a "+" in
    // a password is never read as a blank.
    return QUrl::toPercentEncoding(text, QByteArrayLiteral("/?"));
}

QString HttpRequest::pathSegment(const QString &id)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

QByteArray HttpRequest::queryString(const HttpParams &params)
{
    QList<QPair<QByteArray, QByteArray>> components;
    // QVariantMap is ordered by key: the sorted order the service's client used.
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        appendComponents(components, it.key(), it.value());
    QByteArray out;
    for (const auto &c : components) {
        if (!out.isEmpty())
            out += '&';
        out += c.first + '=' + c.second;
    }
    return out;
}

QByteArray HttpRequest::multipartBody(const QByteArray &boundary, const QString &partName,
    const QString &fileName, const QString &contentType, const QByteArray &bytes)
{
    // A name must not end the quoted text or the header line.
    auto quoted = [](QString s) {
        s.remove(QLatin1Char('\r'));
        s.remove(QLatin1Char('\n'));
        s.replace(QLatin1Char('"'), QStringLiteral("%22"));
        return s.toUtf8();
    };
    QByteArray body;
    body += "--" + boundary + "\r\n";
    body += "Content-Disposition: form-data; name=\"" + quoted(partName) + "\"; filename=\""
        + quoted(fileName) + "\"\r\n";
    body += "Content-Type: " + quoted(contentType) + "\r\n\r\n";
    body += bytes;
    body += "\r\n";
    body += "--" + boundary + "--\r\n";
    return body;
}

QString HttpRequest::localFilePath(const QString &fileAddress)
{
    return fileAddress.startsWith(QStringLiteral("file:")) ? QUrl(fileAddress).toLocalFile()
                                                           : fileAddress;
}

QJsonValue HttpRequest::parseJson(const QByteArray &body)
{
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &err);
    if (err.error == QJsonParseError::NoError) {
        if (doc.isObject())
            return doc.object();
        return doc.array();
    }
    // A top-level fragment ("text", 12, true, null): read it as the only
    // element of a list.
    const QByteArray trimmed = body.trimmed();
    if (trimmed.isEmpty())
        return QJsonValue(QJsonValue::Undefined);
    const QJsonDocument wrapped = QJsonDocument::fromJson("[" + trimmed + "]", &err);
    if (err.error != QJsonParseError::NoError || !wrapped.isArray() || wrapped.array().size() != 1)
        return QJsonValue(QJsonValue::Undefined);
    return wrapped.array().first();
}

// ---------------------------------------------------------------------------

namespace HttpJson {

bool isTrue(const QJsonValue &value)
{
    return value.isBool() && value.toBool();
}

std::optional<QString> text(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    return std::nullopt;
}

QVariant toVariant(const QJsonValue &value)
{
    if (value.isUndefined() || value.isNull())
        return QVariant();
    return value.toVariant();
}

} // namespace HttpJson
