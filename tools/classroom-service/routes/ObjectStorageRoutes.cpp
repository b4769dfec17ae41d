/*
 * Issues upload credentials and plays the object store that checks them: a client fetches the
 * credentials, signs a put with them, and can then read the object back. Both sides use one
 * StandInObjectStorage per service, so the secret that was handed out is the one a signature is
 * recomputed with. A put passes its checks in order, name, bucket, date, token, digest and
 * signature, and stores nothing until all have passed. Accepted objects go to memory and to the
 * database, and gets read the database.
 */
#include "classroom-service/ClassroomService.h"
#include "classroom-service/routes/Routes.h"
#include "classroom-service/routes/StandInObjectStorage.h"
#include "classroom-service/storage/StandInDatabase.h"
#include "platform/objectstorage/OssSignature.h"

#include <QCryptographicHash>
#include <QUrl>
#include <QUuid>

// The credentials route of the API and an object-storage endpoint under
// "/oss/<bucket>/<key>" that accepts a put only when it is signed with the
// credentials issued here, carries their security token, a fresh date and
// a matching Content-MD5.

namespace {
// The Id128 form is 32 hex digits without braces or hyphens, so the texts built from it need no
// escaping in a header.
QString randomText()
{
    return QUuid::createUuid().toString(QUuid::Id128);
}

StandInReply storageError(int status, const char *code, const QString &message)
{
    StandInReply r;
    r.status = status;
    r.contentType = "application/xml";
    r.body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Error><Code>" + QByteArray(code)
        + "</Code><Message>" + message.toUtf8() + "</Message></Error>";
    return r;
}
} // namespace

// The credentials are drawn once per object, so those issued by an earlier instance fail against a
// new one. The object name set here is the one objectStorageOf() searches for; change both
// together.
StandInObjectStorage::StandInObjectStorage(QObject *parent)
    : QObject(parent)
    , accessKeyId(QStringLiteral("STS.") + randomText().left(16))
    , accessKeySecret(randomText())
    , securityToken(randomText() + randomText())
{
    setObjectName(QStringLiteral("StandInObjectStorage"));
}

// Creates the storage on first use and finds it again afterwards. The service is its parent and so
// owns and deletes it.
StandInObjectStorage &objectStorageOf(ClassroomService &service)
{
    auto *storage = service.findChild<StandInObjectStorage *>(
        QStringLiteral("StandInObjectStorage"), Qt::FindDirectChildrenOnly);
    if (!storage)
        storage = new StandInObjectStorage(&service);
    return *storage;
}

void registerObjectStorageRoutes(ClassroomService &service)
{
    StandInObjectStorage &storage = objectStorageOf(service);
    ClassroomService *svc = &service;

    service.http().route("GET", QStringLiteral("/live/oss/sts/sign/device"),
        [&storage, svc](const RecordedRequest &request) {
            if (request.query().queryItemValue(QStringLiteral("userId")).isEmpty())
                return StandInReply::failure(QStringLiteral("userId required"));
            // The expiry is worked out per request, one hour ahead in UTC, while the key, secret
            // and token stay the same for the life of the storage object.
            return StandInReply::success(QJsonObject {
                {QStringLiteral("AccessKeyId"), storage.accessKeyId},
                {QStringLiteral("AccessKeySecret"), storage.accessKeySecret},
                {QStringLiteral("SecurityToken"), storage.securityToken},
                {QStringLiteral("EndPoint"), svc->httpBase() + QStringLiteral("oss")},
                {QStringLiteral("BucketName"), storage.bucketName},
                {QStringLiteral("Expiration"),
                    QDateTime::currentDateTimeUtc().addSecs(3600).toString(Qt::ISODate)},
            });
        });

    // Objects outlive the service in its database; GETs serve them.
    StandInDatabase *db = &StandInDatabase::of(service);
    // The path column holds "<bucket>/<key>" in decoded form, which is what both the get and the
    // put handler look up and write.
    db->migrate(QStringLiteral("objectstorage"),
        {{QStringLiteral("CREATE TABLE objects (path TEXT PRIMARY KEY, body BLOB NOT NULL,"
                         " content_type TEXT NOT NULL)")}});
    service.http().route("GET", QStringLiteral("/oss/*"), [db](const RecordedRequest &request) {
        // Dropping five characters removes "/oss/", so "/oss/b/a%20c" is looked up as "b/a c".
        const QString path = QUrl::fromPercentEncoding(request.path.mid(5).toUtf8());
        QSqlQuery q = db->exec(
            QStringLiteral("SELECT body, content_type FROM objects WHERE path = ?"), {path});
        if (!q.next())
            return storageError(404, "NoSuchKey", path);
        StandInReply r;
        r.body = q.value(0).toByteArray();
        r.contentType = q.value(1).toString().toLatin1();
        return r;
    });

    service.http().route(
        "PUT", QStringLiteral("/oss/*"), [&storage, db](const RecordedRequest &request) {
            // Each refusal is also kept in lastRejection as "code: reason", beside the XML reply
            // that the client gets.
            auto reject = [&storage](int status, const char *code, const QString &why) {
                storage.lastRejection = QString::fromLatin1(code) + QStringLiteral(": ") + why;
                return storageError(status, code, why);
            };
            const QString rest = QUrl::fromPercentEncoding(request.path.mid(5).toUtf8());
            const qsizetype slash = rest.indexOf(QLatin1Char('/'));
            // Without a slash the index is -1, with an empty bucket it is 0, and in "b/" the slash
            // is the last character: all three lack a bucket or a key. A key may itself contain
            // slashes, as the first one splits.
            if (slash <= 0 || slash == rest.size() - 1)
                return reject(400, "InvalidObjectName", QStringLiteral("no bucket or key"));
            const QString bucket = rest.left(slash);
            const QString key = rest.mid(slash + 1);
            if (bucket != storage.bucketName)
                return reject(404, "NoSuchBucket", bucket);

            const QByteArray date = request.header("Date");
            const QDateTime when = OssSignature::parseHttpDate(date);
            // The difference counts in both directions: a date 900 seconds off passes, 901 is
            // refused. Validity is tested first, since an unreadable date has no usable distance.
            if (!when.isValid() || qAbs(when.secsTo(QDateTime::currentDateTimeUtc())) > 15 * 60)
                return reject(403, "RequestTimeTooSkewed", QString::fromLatin1(date));
            if (request.header("x-oss-security-token") != storage.securityToken.toUtf8())
                return reject(403, "InvalidAccessKeyId", QStringLiteral("security token"));
            const QByteArray md5 = request.header("Content-MD5");
            // The digest is optional, but one that is sent must match the body. It also goes into
            // the string to sign, empty or not.
            if (!md5.isEmpty() && md5 != OssSignature::contentMd5(request.body))
                return reject(400, "InvalidDigest", QStringLiteral("Content-MD5"));

            QList<QPair<QByteArray, QByteArray>> ossHeaders;
            // Header names are matched without regard to case, and the pairs are handed on as they
            // arrived.
            for (const auto &h : request.headers) {
                if (h.first.toLower().startsWith("x-oss-"))
                    ossHeaders.append(h);
            }
            // The signature is recomputed from the received header texts and the decoded bucket
            // and key, so the client has to sign exactly the date and type it sends.
            const QByteArray toSign = OssSignature::stringToSign(
                "PUT", md5, request.header("Content-Type"), date, ossHeaders, bucket, key);
            const QByteArray expected
                = OssSignature::authorization(storage.accessKeyId, storage.accessKeySecret, toSign);
            // The reply carries the string that was signed here, so a client can compare it with
            // its own.
            if (request.header("Authorization") != expected)
                return reject(403, "SignatureDoesNotMatch", QString::fromUtf8(toSign));

            storage.objects.insert(
                bucket + QLatin1Char('/') + key, {request.body, request.header("Content-Type")});
            // A second put to the same path replaces both the body and the content type.
            db->exec(QStringLiteral("INSERT OR REPLACE INTO objects (path, body, content_type)"
                                    " VALUES (?, ?, ?)"),
                {bucket + QLatin1Char('/') + key, request.body,
                    QString::fromLatin1(request.header("Content-Type"))});
            StandInReply ok;
            ok.contentType = "application/xml";
            ok.headers.append({"ETag",
                '"'
                    + QCryptographicHash::hash(request.body, QCryptographicHash::Md5)
                          .toHex()
                          .toUpper()
                    + '"'});
            return ok;
        });
}
