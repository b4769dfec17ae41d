/*
 * Uploads a local file to object storage with one signed PUT. The request is checked by putObject,
 * which has the file read and hashed on a pool thread and then returns through runOnMainThread to
 * putBody, where it is signed and sent. Refusals, file errors and network results all reach the
 * caller as an OssPutResult through the same completion. Once the client is destroyed, uploads
 * still under way end without calling it.
 */
#include "platform/objectstorage/OssClient.h"

#include "core/MainThread.h"
#include "core/ServiceEndpoints.h"
#include "platform/objectstorage/OssSignature.h"

#include <QFile>
#include <QHostAddress>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QThreadPool>

namespace {

// A bare host gets https in front, while an endpoint that names its scheme keeps it. An
// unacceptable one becomes an empty URL, which putObject later reports as an invalid endpoint.
QUrl normalisedEndpoint(const QString &endpoint)
{
    QString text = endpoint.trimmed();
    if (!text.contains(QStringLiteral("://")))
        text.prepend(QStringLiteral("https://"));
    const QUrl url(text, QUrl::StrictMode);
    return ServiceEndpoints::isWebAddress(url) ? url : QUrl();
}

// Status 403 with the code AccessDenied in the body gives "HTTP 403 AccessDenied"; 502 without a
// code gives "HTTP 502: " and the fallback. Status 0 means no HTTP answer, so the fallback stands
// in for the status.
QString storageError(int status, const QByteArray &body, const QString &fallback)
{
    static const QRegularExpression code(QStringLiteral("<Code>([^<]*)</Code>"));
    const auto m = code.match(QString::fromUtf8(body));
    QString text = status ? QStringLiteral("HTTP %1").arg(status) : fallback;
    if (m.hasMatch())
        text += QLatin1Char(' ') + m.captured(1);
    else if (status && !fallback.isEmpty())
        text += QStringLiteral(": ") + fallback;
    return text;
}

} // namespace

OssClient::OssClient(
    const QString &endpoint, const OssStsCredentialProvider &credentials, QObject *parent)
    : QObject(parent)
    , m_endpoint(normalisedEndpoint(endpoint))
    , m_credentials(credentials)
{
    // Counts time without any bytes moving, not the whole upload; a stalled transfer is aborted
    // and ends in the finished handler as a failure.
    m_network.setTransferTimeout(kTimeoutMs);
}

OssClient::~OssClient()
{
    // Replies are children of the manager; silence them before they go.
    for (QNetworkReply *reply : m_network.findChildren<QNetworkReply *>()) {
        // Aborting emits finished at once; still connected, that would run the caller's completion
        // from inside this destructor.
        reply->disconnect(this);
        reply->abort();
    }
}

QUrl OssClient::objectUrl(const QString &bucket, const QString &key) const
{
    if (!m_endpoint.isValid())
        return {};
    QUrl url = m_endpoint;
    QByteArray path = url.path(QUrl::FullyEncoded).toUtf8();
    // Both branches below add their own slash, so one left here would double it.
    while (path.endsWith('/'))
        path.chop(1);
    // Slashes stay as they are, so the key "a/b c.png" becomes "a/b%20c.png".
    const QByteArray encodedKey = QUrl::toPercentEncoding(key, "/");
    const QString host = url.host();
    // An IP address or localhost cannot take the bucket as a subdomain. Bucket "pics" and key
    // "a.png" give the path "/pics/a.png" on localhost, but "/a.png" on host "pics.oss.example"
    // for the endpoint "oss.example".
    const bool pathStyle = !QHostAddress(host).isNull() || host == QLatin1String("localhost");
    if (pathStyle) {
        path += '/' + QUrl::toPercentEncoding(bucket) + '/' + encodedKey;
    } else {
        url.setHost(bucket + QLatin1Char('.') + host);
        path += '/' + encodedKey;
    }
    // The path is already percent-encoded; the default mode would encode the percent signs again
    // and turn "%20" into "%2520".
    url.setPath(QString::fromLatin1(path), QUrl::StrictMode);
    return url;
}

void OssClient::putObject(const OssPutObjectRequest &request, Completion done, Progress progress)
{
    auto finish = [this, done](const OssPutResult &result) {
        // Always later, on the main thread, like a network completion.
        QMetaObject::invokeMethod(
            this,
            [done, result] {
                if (done)
                    done(result);
            },
            Qt::QueuedConnection);
    };

    if (request.bucketName.isEmpty() || request.objectKey.isEmpty()) {
        finish({false, 0, QStringLiteral("no bucket or object key")});
        return;
    }
    const QUrl url = objectUrl(request.bucketName, request.objectKey);
    if (!url.isValid()) {
        finish({false, 0, QStringLiteral("invalid endpoint")});
        return;
    }
    // Reading and hashing a large file would block the main thread. The worker only carries this
    // pointer along; it is tested back on the main thread, where the client lives.
    QPointer<OssClient> self(this);
    QThreadPool::globalInstance()->start([self, request, done, progress] {
        QFile file(request.uploadingFilePath);
        const bool opened = file.open(QIODevice::ReadOnly);
        const QString error = file.errorString();
        const QByteArray body = opened ? file.readAll() : QByteArray();
        const QByteArray md5 = opened ? OssSignature::contentMd5(body) : QByteArray();
        runOnMainThread([self, request, done, progress, opened, error, body, md5] {
            if (!self)
                return;
            if (!opened) {
                // Called directly, without the queueing of finish, because putObject has handed
                // over to the worker long before.
                if (done)
                    done({false, 0, error});
                return;
            }
            self->putBody(request, body, md5, done, progress);
        });
    });
}

void OssClient::putBody(const OssPutObjectRequest &request, const QByteArray &body,
    const QByteArray &md5, Completion done, Progress progress)
{
    // One value for both the signature and the Date header; taking the time twice could make them
    // differ and the signature fail.
    const QByteArray date = OssSignature::httpDate(QDateTime::currentDateTimeUtc());
    const QByteArray token = m_credentials.securityToken.toUtf8();
    QList<QPair<QByteArray, QByteArray>> ossHeaders;
    if (!token.isEmpty())
        ossHeaders.append({"x-oss-security-token", token});
    // Signs the plain bucket and key, not the encoded URL. The type, hash, date and token signed
    // here must be the very values sent as headers below, since the service computes the signature
    // again from what it receives.
    const QByteArray toSign = OssSignature::stringToSign(
        "PUT", md5, request.contentType, date, ossHeaders, request.bucketName, request.objectKey);

    QNetworkRequest req(objectUrl(request.bucketName, request.objectKey));
    req.setHeader(QNetworkRequest::ContentTypeHeader, request.contentType);
    req.setRawHeader("Date", date);
    req.setRawHeader("Content-MD5", md5);
    for (const auto &h : ossHeaders)
        req.setRawHeader(h.first, h.second);
    req.setRawHeader("Authorization",
        OssSignature::authorization(m_credentials.accessKeyId, m_credentials.secretKeyId, toSign));

    QNetworkReply *reply = m_network.put(req, body);
    if (progress) {
        connect(reply, &QNetworkReply::uploadProgress, this, [progress](qint64 sent, qint64 total) {
            // Qt reports a total of -1 when the size is unknown; such reports are dropped, so the
            // callback can divide by the total.
            if (total > 0)
                progress(sent, total);
        });
    }
    connect(reply, &QNetworkReply::finished, this, [this, reply, done] {
        // Deferred, as the reply is still emitting this signal and is read below.
        reply->deleteLater();
        OssPutResult result;
        // Without an HTTP answer the attribute is missing and this becomes 0, the case
        // storageError tells apart.
        result.statusCode = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray answer = reply->readAll();
        // Both tests are needed: a status outside 200 to 299, such as a redirect, need not count
        // as a network error.
        result.ok = reply->error() == QNetworkReply::NoError && result.statusCode >= 200
            && result.statusCode < 300;
        if (!result.ok)
            result.errorDescription = storageError(result.statusCode, answer, reply->errorString());
        if (done)
            done(result);
    });
}
