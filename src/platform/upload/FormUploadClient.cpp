/*
 * Uploads a block of bytes as one multipart/form-data POST and reports the outcome through a
 * callback. put() builds the whole body in memory, the form fields first and the file part last,
 * and returns without waiting for the answer. The reply handler then fills an UploadResponseInfo
 * from the status and the JSON answer and passes it on with the key. The callback runs later from
 * the event loop, and not at all if the client is destroyed first.
 */
#include "platform/upload/FormUploadClient.h"

#include "core/ServiceEndpoints.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUuid>

#include <zlib.h>

namespace {

constexpr int kTimeoutMs = 60000;

// Field values are ours or the service's: still, none may break the form.
QByteArray headerSafe(const QString &s)
{
    // A line break would end the header line and a quote would end the quoted name early: a"b
    // becomes a%22b.
    QString out = s;
    out.remove(QLatin1Char('\r'));
    out.remove(QLatin1Char('\n'));
    out.replace(QLatin1Char('"'), QStringLiteral("%22"));
    return out.toUtf8();
}

void addField(
    QByteArray &body, const QByteArray &boundary, const QString &name, const QByteArray &value)
{
    // The blank line after the header separates it from the value, which is appended byte for
    // byte.
    body += "--" + boundary + "\r\n";
    body += "Content-Disposition: form-data; name=\"" + headerSafe(name) + "\"\r\n\r\n";
    body += value + "\r\n";
}

} // namespace

QString UploadResponseInfo::description() const
{
    return QStringLiteral("<UploadResponseInfo status: %1, error: %2>")
        .arg(statusCode)
        .arg(error.isEmpty() ? QStringLiteral("none") : error);
}

FormUploadClient::FormUploadClient(QObject *parent)
    : QObject(parent)
    , m_nam(new QNetworkAccessManager(this))
{
}

quint32 FormUploadClient::crc32(const QByteArray &data)
{
    // The inner call yields zlib's starting value. The leading :: is needed, since the plain name
    // would mean this method.
    return quint32(::crc32(::crc32(0L, Z_NULL, 0),
        reinterpret_cast<const Bytef *>(data.constData()), uInt(data.size())));
}

void FormUploadClient::put(const QByteArray &data, const QString &key, const QString &token,
    const UploadOption &option, Completion completion)
{
    // A fresh random boundary for each request makes a clash with the file's bytes practically
    // impossible; the data is not searched for it.
    const QByteArray boundary
        = "----TaliroForm" + QUuid::createUuid().toString(QUuid::Id128).toLatin1();
    QByteArray body;
    addField(body, boundary, QStringLiteral("token"), token.toUtf8());
    addField(body, boundary, QStringLiteral("key"), key.toUtf8());
    for (auto it = option.params.cbegin(); it != option.params.cend(); ++it)
        addField(body, boundary, it.key(), it.value().toString().toUtf8());
    // Covers the file's bytes alone, not the form, and is sent in decimal: for the data
    // "123456789" the field holds 3421780262.
    if (option.checkCrc)
        addField(body, boundary, QStringLiteral("crc32"), QByteArray::number(crc32(data)));
    body += "--" + boundary + "\r\n";
    body += "Content-Disposition: form-data; name=\"file\"; filename=\"" + headerSafe(key)
        + "\"\r\n";
    body += "Content-Type: "
        + (option.mimeType.isEmpty() ? QByteArray("application/octet-stream")
                                     : headerSafe(option.mimeType))
        + "\r\n\r\n";
    body += data + "\r\n";
    // The two hyphens after the boundary mark the end of the form; a receiver would take the body
    // as cut short without them.
    body += "--" + boundary + "--\r\n";

    QNetworkRequest req(QUrl(ServiceEndpoints::uploadEndpoint()));
    req.setRawHeader("Content-Type", "multipart/form-data; boundary=" + boundary);
    req.setTransferTimeout(kTimeoutMs);
    QNetworkReply *reply = m_nam->post(req, body);
    // Key and callback are captured by value, because put() has returned by the time the reply
    // finishes.
    connect(reply, &QNetworkReply::finished, this, [reply, key, completion] {
        reply->deleteLater();
        UploadResponseInfo info;
        info.statusCode = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QJsonObject resp = QJsonDocument::fromJson(reply->readAll()).object();
        // Status 0 means no HTTP answer arrived, so the transport's error text is used. Any other
        // status than 200, even 201, counts as an error, with the service's own "error" text or
        // "rejected".
        if (info.statusCode == 0)
            info.error = reply->errorString();
        else if (info.statusCode != 200)
            info.error = resp.value(QStringLiteral("error")).toString(QStringLiteral("rejected"));
        if (completion)
            completion(info, key, resp.toVariantMap());
    });
}
