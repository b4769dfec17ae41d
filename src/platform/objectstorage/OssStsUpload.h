#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>

class OssClient;

// One put of a local file with the temporary credentials the service issues
// (the texts "AccessKeyId", "AccessKeySecret", "SecurityToken", "EndPoint"
// and "BucketName" of its reply).
//
// Main thread.
namespace OssStsUpload {

struct Outcome
{
    bool sent = false; // false: the credentials were incomplete, nothing went out
    bool ok = false;
    QString error; // empty when ok
};

// done runs exactly once: at once when the credentials are incomplete,
// otherwise when the put has ended. The client is made as a child of owner
// (destroying the owner aborts the put, and done does not run) and deletes
// itself after the put; it is returned, or nothing when nothing was sent.
OssClient *put(const QVariantMap &credentials, const QString &objectKey, const QString &filePath,
    QObject *owner, std::function<void(const Outcome &)> done);

} // namespace OssStsUpload
