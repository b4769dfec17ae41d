/*
 * Checks the service's credentials and puts one file with a client made for that put alone.
 * Missing texts end the call through done before a client exists; otherwise the client's
 * completion reports the result and disposes of the client.
 */
#include "platform/objectstorage/OssStsUpload.h"

#include "core/Log.h"
#include "platform/objectstorage/OssClient.h"

namespace {
QString text(const QVariantMap &map, const QString &key)
{
    // A value of another type, such as a number, counts as missing and is refused by the checks in
    // put.
    const QVariant v = map.value(key);
    return v.typeId() == QMetaType::QString ? v.toString() : QString();
}
} // namespace

namespace OssStsUpload {

OssClient *put(const QVariantMap &credentials, const QString &objectKey, const QString &filePath,
    QObject *owner, std::function<void(const Outcome &)> done)
{
    const QString keyId = text(credentials, QStringLiteral("AccessKeyId"));
    const QString secret = text(credentials, QStringLiteral("AccessKeySecret"));
    const QString endpoint = text(credentials, QStringLiteral("EndPoint"));
    const QString token = text(credentials, QStringLiteral("SecurityToken"));
    if (keyId.isEmpty() || secret.isEmpty() || endpoint.isEmpty() || token.isEmpty()) {
        if (done)
            done({false, false, QStringLiteral("incomplete upload credentials")});
        return nullptr;
    }
    const QString bucket = text(credentials, QStringLiteral("BucketName"));
    if (bucket.isEmpty()) {
        consoleLog(QStringLiteral("upload credentials without a bucket"));
        if (done)
            done({false, false, QStringLiteral("upload credentials without a bucket")});
        return nullptr;
    }
    auto *client = new OssClient(endpoint, {keyId, secret, token}, owner);
    client->putObject({bucket, objectKey, filePath},
        [client, done = std::move(done)](const OssPutResult &result) {
            // Deferred because this callback belongs to a put of the same client; deleting it here
            // would destroy the object while its code may still be running.
            client->deleteLater();
            if (done)
                done({true, result.ok, result.ok ? QString() : result.errorDescription});
        });
    return client;
}

} // namespace OssStsUpload
