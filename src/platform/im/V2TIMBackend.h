#pragma once

#include "platform/im/V2TIMTypes.h"

#include <QJsonObject>
#include <QObject>
#include <memory>

// Where V2TIMManager's requests go: the service's IM endpoint, or an
// in-memory service in tests. Requests and replies are the JSON objects of
// V2TIMCodec; the manager turns them into values and delivers them.
//
// Main thread. A reply never runs inside the call that asked for it; after
// the backend is destroyed nothing more is called.
class V2TIMBackend : public QObject
{
    Q_OBJECT
public:
    using Reply = std::function<void(int code, const QString &desc, const QJsonObject &data)>;
    using Push = std::function<void(const QJsonObject &frame)>;
    using Uploaded = std::function<void(int code, const QString &desc, const QJsonObject &file)>;

    // The backend the program runs with: the service's endpoint, or the
    // in-memory one when TALIRO_IM_BACKEND is "fake".
    static std::unique_ptr<V2TIMBackend> createDefault();

    ~V2TIMBackend() override = default;

    // One operation ("login", "sendMessage", ...). code 0 is success.
    virtual void call(const QString &op, const QJsonObject &args, Reply reply) = 0;

    // The pushes of a login (the login reply says where), from the one
    // after resumeFrom(); after a cut the backend reconnects from
    // resumeFrom() again. Frames carry "seq"; delivery may repeat a frame,
    // never skip one.
    virtual void openPushes(
        const QJsonObject &login, const std::function<qint64()> &resumeFrom, Push push)
        = 0;
    virtual void closePushes() = 0;

    // Puts a local file where the service keeps files, with the send's
    // progress; file: {"key", "size", "name"}.
    virtual void upload(
        const QJsonObject &login, const QString &path, const V2TIMProgress &progress, Uploaded done)
        = 0;
    // Saves what the service keeps at url into path.
    virtual void download(const QString &url, const QString &path, const V2TIMProgress &progress,
        const V2TIMSucc &succ, const V2TIMFail &fail)
        = 0;
};
