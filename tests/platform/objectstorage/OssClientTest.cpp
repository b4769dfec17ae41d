#include "platform/objectstorage/OssClient.h"
#include "TestSupport.h"
#include "classroom-service/routes/StandInObjectStorage.h"
#include "platform/objectstorage/OssSignature.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(OssSignatureTest, KnownAnswer)
{
    // Computed independently with openssl dgst -sha1 -hmac.
    const QByteArray md5 = OssSignature::contentMd5("hello");
    EXPECT_EQ(md5, "XUFAKrxLKna5cZ2REBfFkg==");
    // The headers are chosen to show the rules of the signed text: names are lowercased and
    // sorted, so x-oss-meta-a comes before the token given first; values are trimmed, " tok " to
    // "tok"; and Date, lacking the x-oss- prefix, is left out of that block. The space in the key
    // stays unencoded.
    const QByteArray toSign
        = OssSignature::stringToSign("PUT", md5, "text/plain", "Thu, 17 Nov 2005 18:49:58 GMT",
            {{"X-OSS-Security-Token", " tok "}, {"x-oss-meta-a", "1"}, {"Date", "ignored"}},
            "bucket", "dir/key 1.txt");
    EXPECT_EQ(toSign,
        "PUT\nXUFAKrxLKna5cZ2REBfFkg==\ntext/plain\nThu, 17 Nov 2005 18:49:58 GMT\n"
        "x-oss-meta-a:1\nx-oss-security-token:tok\n/bucket/dir/key 1.txt");
    // The signature covers each byte of toSign, so when both checks fail, look at the one above
    // first.
    EXPECT_EQ(OssSignature::authorization("AKID", "secret", toSign),
        "OSS AKID:qlfA2mccDqzPX2qUB3VuckMw2yk=");

    const QDateTime t(QDate(2005, 11, 17), QTime(18, 49, 58), Qt::UTC);
    EXPECT_EQ(OssSignature::httpDate(t), "Thu, 17 Nov 2005 18:49:58 GMT");
    EXPECT_EQ(OssSignature::parseHttpDate("Thu, 17 Nov 2005 18:49:58 GMT"), t);
}

TEST(OssClientTest, ObjectAddresses)
{
    struct Case
    {
        const char *endpoint;
        const char *url;
    } cases[] = {
        {"oss-cn-beijing.example.com", "https://b.oss-cn-beijing.example.com/a/x%20y%3A1"},
        {"https://oss.example.com/", "https://b.oss.example.com/a/x%20y%3A1"},
        {"http://127.0.0.1:8080/oss", "http://127.0.0.1:8080/oss/b/a/x%20y%3A1"},
        {"http://localhost:8080", "http://localhost:8080/b/a/x%20y%3A1"},
        {"ftp://oss.example.com", ""},
        {"", ""},
    };
    for (const auto &c : cases) {
        OssClient client(QString::fromLatin1(c.endpoint), {});
        EXPECT_EQ(client.objectUrl("b", "a/x y:1").toString(QUrl::FullyEncoded),
            QString::fromLatin1(c.url))
            << c.endpoint;
    }
}

class OssPutTest : public ::testing::Test
{
protected:
    StandInTest standIn;
    // A reference into the service held by standIn, which therefore has to be declared first.
    StandInObjectStorage &storage = objectStorageOf(standIn.service());
    QTemporaryDir dir;

    QString writeFile(const QByteArray &content)
    {
        // The name is fixed, so each call replaces the content of the one before. The file is
        // closed when f goes out of scope, so the content is written out before a put reads it.
        const QString path = dir.filePath("upload.txt");
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(content);
        return path;
    }

    OssPutResult put(const OssStsCredentialProvider &credentials, const OssPutObjectRequest &req)
    {
        // The client has to live through the wait, because destroying it drops the callback. If no
        // answer comes, the expectation fails and a default result is returned.
        OssClient client(standIn.service().httpBase() + "oss", credentials);
        std::optional<OssPutResult> result;
        client.putObject(req, [&](const OssPutResult &r) { result = r; });
        EXPECT_TRUE(waitUntil([&] { return result.has_value(); }));
        return result.value_or(OssPutResult {});
    }

    OssStsCredentialProvider issued() const
    {
        return {storage.accessKeyId, storage.accessKeySecret, storage.securityToken};
    }
};

TEST_F(OssPutTest, SignedPutIsStoredUnderItsKey)
{
    // Slashes, a space and colons need care in an address, yet the object must be found under the
    // key exactly as written here.
    const QString key = "mac_teacher_crash/42_1.0.0/2026-12-14 08:00:00";
    const OssPutResult r = put(issued(), {storage.bucketName, key, writeFile("report text")});
    EXPECT_TRUE(r.ok) << r.errorDescription.toStdString() << storage.lastRejection.toStdString();
    EXPECT_EQ(r.statusCode, 200);
    const auto object = storage.objects.value(storage.bucketName + "/" + key);
    EXPECT_EQ(object.body, "report text");
    // The request names no content type, so this is the default the client sends.
    EXPECT_EQ(object.contentType, "application/octet-stream");
}

TEST_F(OssPutTest, RefusedPutsReportFailure)
{
    // A wrong key id is answered like a wrong secret, but a missing token has its own code. The
    // description is built from "HTTP", the status and the server's error code.
    struct Case
    {
        const char *what;
        OssStsCredentialProvider credentials;
        QString bucket;
        const char *expected;
    } cases[] = {
        {"wrong secret", {storage.accessKeyId, "nope", storage.securityToken}, storage.bucketName,
            "HTTP 403 SignatureDoesNotMatch"},
        {"wrong key id", {"STS.other", storage.accessKeySecret, storage.securityToken},
            storage.bucketName, "HTTP 403 SignatureDoesNotMatch"},
        {"no token", {storage.accessKeyId, storage.accessKeySecret, ""}, storage.bucketName,
            "HTTP 403 InvalidAccessKeyId"},
        {"unknown bucket", issued(), "other-bucket", "HTTP 404 NoSuchBucket"},
    };
    const QString file = writeFile("x");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const OssPutResult r = put(c.credentials, {c.bucket, "k", file});
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.errorDescription, QString::fromLatin1(c.expected));
    }
    EXPECT_TRUE(storage.objects.isEmpty());

    // A missing file fails without a request.
    const qsizetype before = standIn.http().requests().size();
    const OssPutResult missing = put(issued(), {storage.bucketName, "k", dir.filePath("none")});
    EXPECT_FALSE(missing.ok);
    EXPECT_FALSE(missing.errorDescription.isEmpty());
    EXPECT_EQ(standIn.http().requests().size(), size_t(before));
}

TEST_F(OssPutTest, DestroyedClientCallsNothing)
{
    bool called = false;
    {
        // The client is destroyed before the test turns the event loop again, so its put is still
        // unanswered at that moment.
        OssClient client(standIn.service().httpBase() + "oss", issued());
        client.putObject({storage.bucketName, "k", writeFile("x")}, [&](auto &) { called = true; });
    }
    // A put from a client that lives is answered; the first would have been
    // answered by then.
    bool answered = false;
    OssClient other(standIn.service().httpBase() + "oss", issued());
    other.putObject({storage.bucketName, "k2", writeFile("y")}, [&](auto &) { answered = true; });
    ASSERT_TRUE(waitUntil([&] { return answered; }));
    EXPECT_FALSE(called);
}

} // namespace
