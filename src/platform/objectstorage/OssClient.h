#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>

// The temporary credentials that the service issues for object storage.
struct OssStsCredentialProvider
{
    QString accessKeyId;
    QString secretKeyId; // the access key secret
    QString securityToken;
};

// One object to put: a local file under a key of a bucket.
struct OssPutObjectRequest
{
    QString bucketName;
    QString objectKey;
    QString uploadingFilePath;
    QByteArray contentType = "application/octet-stream";
};

// How a put ended.
struct OssPutResult
{
    bool ok = false;
    int statusCode = 0; // HTTP status, 0 when none arrived
    QString errorDescription; // empty when ok
};

// A client of the object storage for one endpoint and one set of
// credentials. Puts are signed with the storage's REST signature and sent
// with the security token.
//
// Main thread. Destroying the client aborts its puts; no callback follows.
class OssClient : public QObject
{
    Q_OBJECT
public:
    // endpoint: "https://host[/path]" or a bare host (https is assumed).
    OssClient(const QString &endpoint, const OssStsCredentialProvider &credentials,
        QObject *parent = nullptr);
    ~OssClient() override;

    using Completion = std::function<void(const OssPutResult &)>;
    // Bytes sent so far and the whole body's size, on the main thread.
    using Progress = std::function<void(qint64 sent, qint64 total)>;

    // Reads the file (away from the main thread: a large picture's file
    // takes a while to read and hash) and puts it; done runs on the main
    // thread when the put has ended, also when the file cannot be read or
    // the request is refused. progress (optional) follows the upload of the
    // body.
    void putObject(const OssPutObjectRequest &request, Completion done, Progress progress = {});

    // The address of an object: virtual-hosted ("bucket.host/key"), or
    // path-style ("host/bucket/key") when the endpoint is an IP address or
    // localhost, which cannot carry a bucket name.
    QUrl objectUrl(const QString &bucket, const QString &key) const;

    // Time-out of one put, in milliseconds.
    static constexpr int kTimeoutMs = 60'000;

private:
    void putBody(const OssPutObjectRequest &request, const QByteArray &body, const QByteArray &md5,
        Completion done, Progress progress);

    QUrl m_endpoint;
    OssStsCredentialProvider m_credentials;
    QNetworkAccessManager m_network;
};
