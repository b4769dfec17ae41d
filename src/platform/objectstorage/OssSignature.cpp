/*
 * Builds the text that an object storage request is signed over and turns it into the
 * Authorization value. stringToSign joins the request's fields in a fixed order, and authorization
 * runs the result through signature. Nothing is stored between calls, so the date, MD5 and x-oss-
 * headers passed in must be the ones sent with the request, or the signature does not match it.
 */
#include "platform/objectstorage/OssSignature.h"

#include <QCryptographicHash>
#include <QLocale>
#include <QMessageAuthenticationCode>
#include <algorithm>

namespace {
// RFC 1123, always in English and in GMT.
const QString kHttpDateFormat = QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'");
} // namespace

namespace OssSignature {

QByteArray stringToSign(const QByteArray &verb, const QByteArray &contentMd5,
    const QByteArray &contentType, const QByteArray &date,
    const QList<QPair<QByteArray, QByteArray>> &ossHeaders, const QString &bucket,
    const QString &key)
{
    QList<QPair<QByteArray, QByteArray>> headers;
    for (const auto &h : ossHeaders) {
        // Normalised before the prefix test, so "X-Oss-Meta-A " is signed as "x-oss-meta-a"; other
        // headers are left out.
        const QByteArray name = h.first.trimmed().toLower();
        if (name.startsWith("x-oss-"))
            headers.append({name, h.second.trimmed()});
    }
    std::sort(headers.begin(), headers.end(),
        [](const auto &a, const auto &b) { return a.first < b.first; });

    QByteArray out = verb + '\n' + contentMd5 + '\n' + contentType + '\n' + date + '\n';
    for (const auto &h : headers)
        out += h.first + ':' + h.second + '\n';
    out += '/' + bucket.toUtf8() + '/' + key.toUtf8();
    return out;
}

QByteArray signature(const QString &accessKeySecret, const QByteArray &stringToSign)
{
    return QMessageAuthenticationCode::hash(
        stringToSign, accessKeySecret.toUtf8(), QCryptographicHash::Sha1)
        .toBase64();
}

QByteArray authorization(
    const QString &accessKeyId, const QString &accessKeySecret, const QByteArray &stringToSign)
{
    return "OSS " + accessKeyId.toUtf8() + ':' + signature(accessKeySecret, stringToSign);
}

QByteArray httpDate(const QDateTime &time)
{
    return QLocale::c().toString(time.toUTC(), kHttpDateFormat).toLatin1();
}

QDateTime parseHttpDate(const QByteArray &text)
{
    QDateTime t = QLocale::c().toDateTime(QString::fromLatin1(text), kHttpDateFormat);
    // The quoted GMT is plain text to the parser, which yields a local time. This relabels
    // 08:49:37 as UTC without shifting the clock.
    t.setTimeSpec(Qt::UTC);
    return t;
}

QByteArray contentMd5(const QByteArray &body)
{
    return QCryptographicHash::hash(body, QCryptographicHash::Md5).toBase64();
}

} // namespace OssSignature
