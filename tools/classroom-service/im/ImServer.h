#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

class ClassGroupChatter;
class ClassroomService;
class StandInDatabase;
class QWebSocket;
class QWebSocketServer;

// The stand-in's instant-messaging service: users (the data set's people),
// groups, conversations with unread counts and read marks, messages, and
// each user's pushes (new messages, conversation changes) numbered in
// order, kept in the service's database. Operations arrive as JSON (the
// routes of ImRoutes); pushes leave over a WebSocket per login, replayed
// from the number the client last saw, so a reconnect loses or doubles
// nothing. Messages to a user who is not logged in wait for the next login.
//
// Main thread.
class ImServer : public QObject
{
    Q_OBJECT
public:
    static ImServer &of(ClassroomService &service);

    static constexpr int ErrNotLoggedIn = 6014;
    static constexpr int ErrInvalidParameters = 6017;
    static constexpr int ErrNoPermission = 10007;
    static constexpr int ErrGroupNotFound = 10010;
    static constexpr int ErrGroupIdInUse = 10021;
    static constexpr int ErrUserSigInvalid = 70001;
    static constexpr int ErrUnknownUser = 70107;

    struct Result
    {
        int code = 0;
        QString info;
        QJsonObject data;
    };
    // One operation of a logged-in session (or "login" / "logout").
    Result handle(const QString &op, const QJsonObject &args);

    // Users and groups. Group ids never contain "group_" or "c2c_".
    void importUser(const QString &userID, const QString &nickName, const QString &faceURL = {});
    bool hasUser(const QString &userID);
    QString createGroup(const QString &groupID, const QString &name, const QString &owner,
        const QStringList &members, const QJsonObject &customInfo = {});
    bool hasGroup(const QString &groupID);
    // Adds members (posting one group tip); returns those added.
    QStringList addMembers(const QString &groupID, const QString &op, const QStringList &users);
    QStringList members(const QString &groupID);

    // A message from a user, as the service stores and pushes it. elem as
    // the client sends it (a picture's "file" is the stored object's key).
    // Returns the stored message; empty when refused (code set). msgID: the
    // sender's own id; a message of an id already kept is not kept again
    // (the kept one is returned), one of a settled id is refused.
    QJsonObject post(const QString &from, const QString &toUser, const QString &groupID,
        QJsonObject elem, qint64 timestamp = 0, int *code = nullptr, QString *info = nullptr,
        const QString &msgID = QString());

    // The live sessions of a user end (as when the service signs them out).
    void endSessions(const QString &userID);
    bool isOnline(const QString &userID);
    // Pushes of a user so far (tests).
    qint64 lastPushSeq(const QString &userID);
    // While held, pushes are numbered and kept but not sent, as over a slow
    // push link: the answers to later calls come first. Released, they go
    // out in order (tests).
    void holdPushes(bool held);
    quint16 pushPort() const;

    // Scripted students answer one-to-one messages within a second or so
    // (now and then with a sticker or a picture); one of them answers the
    // teacher in a class group with a mention. Off unless switched on.
    void setScriptedStudents(bool on) { m_scripted = on; }
    bool scriptedStudents() const { return m_scripted; }
    // A picture a scripted student sends: stored, as the element to post.
    static QJsonObject scriptedPicture(ImServer &server);
    // The group a lesson's chat is in: its class's group, or for a
    // one-to-one lesson a group of the teacher and the student (made on
    // first use). None for a class without a group.
    std::optional<QJsonObject> groupOfLesson(const QJsonObject &lesson);
    // The lessons' class-group chatter of the scripted students.
    ClassGroupChatter &classChatter();
    void setReplyDelayMs(int minMs, int maxMs);
    // Members per page of a group's member list (tests set it small).
    void setMemberPageSize(int size) { m_memberPageSize = size > 0 ? size : 100; }
    // Users driven by a test: never answered for.
    QSet<QString> &drivenUsers() { return m_driven; }

    // The data set's people and class groups, and a history with unread
    // and mentioned conversations; once per database.
    void seed();
    // conversations one-to-one chats with messages messages each, for
    // large lists (peers "seed-<n>").
    void seedBulk(int conversations, int messages);

Q_SIGNALS:
    // Every push, as stored (tests and ImStudent listen).
    void pushed(const QString &userID, const QJsonObject &frame);

private:
    explicit ImServer(ClassroomService &service);
    void migrate();
    bool listenForPushes();
    void acceptPushSocket();

    QString userOfSession(const QString &session);
    QJsonObject userJson(const QString &userID);
    QString convKey(const QString &a, const QString &b, const QString &groupID) const;
    QJsonObject messageJson(qint64 seq, const QString &viewer);
    // The stored message a sender sent under its own id, if any.
    std::optional<qint64> sentSeq(const QString &msgID, const QString &sender);
    QJsonObject conversationJson(const QString &user, const QString &conversationID);
    void touchConversation(
        const QString &user, const QString &conversationID, const QString &key, qint64 seq);
    void push(const QString &user, const QString &kind, const QJsonObject &payload);
    void pushConversation(const QString &user, const QString &conversationID, bool isNew);
    void sendPush(const QString &user, qint64 seq, const QString &text);
    void groupTip(const QString &groupID, const QString &op, int type, const QStringList &users,
        const QString &newName = {});
    QJsonObject pictureElem(const QJsonObject &file, int *code, QString *info);
    void scheduleReply(const QString &student, const QString &to, const QString &groupID);

    Result login(const QJsonObject &args);
    Result history(const QString &me, const QJsonObject &args);
    Result conversationList(const QString &me, const QJsonObject &args);
    Result groupOp(const QString &me, const QString &op, const QJsonObject &args);

    ClassroomService &m_service;
    StandInDatabase &m_db;
    QWebSocketServer *m_pushServer = nullptr;
    QHash<QWebSocket *, QString> m_sockets; // socket -> session
    // Sessions this run ended (a newer login, a logout): a push connection
    // for one of them is told so; any other session it does not know (one
    // from before a restart) is told it is unknown, and its client logs in
    // again.
    QSet<QString> m_endedSessions;
    bool m_scripted = false;
    bool m_seeding = false;
    int m_replyMinMs = 400;
    int m_replyMaxMs = 1200;
    QSet<QString> m_driven;
    ClassGroupChatter *m_chatter = nullptr;
    int m_replySerial = 0;
    int m_memberPageSize = 100;
    struct HeldPush
    {
        QString user;
        qint64 seq = 0;
        QString text;
    };
    bool m_pushesHeld = false;
    QList<HeldPush> m_heldPushes;
};
