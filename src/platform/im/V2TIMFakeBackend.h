#pragma once

#include "platform/im/V2TIMBackend.h"

#include <QHash>
#include <QJsonArray>
#include <QPointer>
#include <QSet>
#include <QStringList>

// An IM service in memory, for tests and for running without a service
// (TALIRO_IM_BACKEND=fake): the same operations and replies as the IM
// endpoint, with users, groups, conversations and messages set up by the
// test, and failures on request.
//
// Main thread (an upload reads its file on a worker). Replies and pushes
// arrive later through the event loop.
class V2TIMFakeBackend : public V2TIMBackend
{
    Q_OBJECT
public:
    V2TIMFakeBackend();
    ~V2TIMFakeBackend() override;

    void call(const QString &op, const QJsonObject &args, Reply reply) override;
    void openPushes(
        const QJsonObject &login, const std::function<qint64()> &resumeFrom, Push push) override;
    void closePushes() override;
    void upload(const QJsonObject &login, const QString &path, const V2TIMProgress &progress,
        Uploaded done) override;
    void download(const QString &url, const QString &path, const V2TIMProgress &progress,
        const V2TIMSucc &succ, const V2TIMFail &fail) override;

    // Scripting.
    void addUser(const QString &userID, const QString &nickName, const QString &faceURL = {});
    // Returns the group id.
    QString addGroup(const QString &groupID, const QString &name, const QString &owner,
        const QStringList &members, const QMap<QString, QByteArray> &customInfo = {});
    // A message from one user to another (or to a group) at a given time;
    // elem as V2TIMCodec writes it. Returns the stored message.
    QJsonObject deliver(const QString &from, const QString &toUser, const QString &groupID,
        const QJsonObject &elem, qint64 timestamp = 0);
    // The next call of op fails with code and desc.
    void failNext(const QString &op, int code, const QString &desc);
    // The next call of op is done but answered as unanswered (9520).
    void loseNextAnswer(const QString &op);
    // The session of the logged-in user ends on the service's side.
    void endSessions();
    QStringList calls() const { return m_calls; }
    QJsonObject lastArgs(const QString &op) const { return m_lastArgs.value(op); }
    // Bytes kept by upload(), by url.
    QHash<QString, QByteArray> files;
    // Uploads whose file is still being read.
    int uploading() const { return m_uploading; }

private:
    struct Group
    {
        QString id;
        QString name;
        QString owner;
        QStringList members;
        QMap<QString, QByteArray> customInfo;
    };
    struct ConvState
    {
        qint64 readSeq = 0;
        qint64 deletedSeq = 0;
    };

    struct PendingUpload
    {
        QPointer<V2TIMFakeBackend> backend;
        QString path;
        QString url;
        V2TIMProgress progress;
        Uploaded done;
    };
    static void finishUpload(const PendingUpload &upload, bool opened, const QByteArray &bytes);

    QJsonObject handle(const QString &op, const QJsonObject &args, int *code, QString *desc);
    QJsonObject store(QJsonObject message);
    void tips(const QString &groupID, const QString &op, int type, const QStringList &members,
        const QString &newName = {});
    QString conversationOf(const QJsonObject &message, const QString &user) const;
    QList<QJsonObject> messagesOf(const QString &conversationID, const QString &user) const;
    QJsonObject conversation(const QString &conversationID, const QString &user) const;
    QStringList receiversOf(const QJsonObject &message) const;
    void push(const QString &user, const QString &kind, const QJsonObject &payload);
    QJsonObject userJson(const QString &userID) const;

    QHash<QString, QJsonObject> m_users;
    QHash<QString, Group> m_groups;
    QList<QJsonObject> m_messages;
    QHash<QString, QHash<QString, ConvState>> m_state; // user -> conversation -> state
    QHash<QString, QString> m_sessions; // session -> user
    QHash<QString, qint64> m_pushSeq; // user -> last push sequence
    qint64 m_seq = 0;
    qint64 m_clock = 1'700'000'000;
    int m_serial = 0;
    int m_uploading = 0;
    QString m_pushUser;
    Push m_push;
    QHash<QString, QPair<int, QString>> m_failNext;
    QSet<QString> m_loseNext;
    QSet<QString> m_settledIDs; // asked for and not held: never kept later
    QStringList m_calls;
    QHash<QString, QJsonObject> m_lastArgs;
};
