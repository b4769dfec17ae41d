#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>

// Request signing of the object storage's REST interface: the header
// "Authorization: OSS <AccessKeyId>:<base64 HMAC-SHA1(secret, StringToSign)>"
// with StringToSign =
//   VERB \n Content-MD5 \n Content-Type \n Date \n
//   CanonicalizedOSSHeaders (lower-case "x-oss-" headers, sorted, "name:value\n")
//   CanonicalizedResource ("/bucket/key", the key not percent-encoded).
//
// Any thread.
namespace OssSignature {

QByteArray stringToSign(const QByteArray &verb, const QByteArray &contentMd5,
    const QByteArray &contentType, const QByteArray &date,
    const QList<QPair<QByteArray, QByteArray>> &ossHeaders, const QString &bucket,
    const QString &key);

QByteArray authorization(
    const QString &accessKeyId, const QString &accessKeySecret, const QByteArray &stringToSign);

// The signature part alone (base64 of the HMAC).
QByteArray signature(const QString &accessKeySecret, const QByteArray &stringToSign);

// "Sun, 06 Nov 1994 08:49:37 GMT"
QByteArray httpDate(const QDateTime &time);
QDateTime parseHttpDate(const QByteArray &text);

// base64 of the body's MD5, as the Content-MD5 header carries it.
QByteArray contentMd5(const QByteArray &body);

} // namespace OssSignature
