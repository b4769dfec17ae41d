#pragma once

#include "platform/im/V2TIMBackend.h"
#include "platform/im/V2TIMTypes.h"

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// The instant-messaging service as the program calls it: initialise with the
// application id and a log level, log in with a user id and its signature,
// then conversations, messages, profiles and groups. Reports (new messages,
// conversation changes) reach the listeners from login to logout.
//
// Main thread: every call is made there and every completion runs there,
// never inside the call that started it.
class V2TIMManager : public QObject
{
    Q_OBJECT
public:
    enum LoginStatus { LoggedIn = 1, LoggingIn = 2, LoggedOut = 3 };

    using Succ = V2TIMSucc;
    using Fail = V2TIMFail;

    // Error codes of the service that the program may meet.
    static constexpr int ErrFile = 6004;
    static constexpr int ErrSdkNotInitialized = 6013;
    static constexpr int ErrNotLoggedIn = 6014;
    static constexpr int ErrInvalidParameters = 6017;
    static constexpr int ErrNetwork = 6200;
    // The request went out and no answer came in time: the service may or
    // may not have done it.
    static constexpr int ErrNoAnswer = 9520;
    static constexpr int ErrNoPermission = 10007;
    static constexpr int ErrGroupNotFound = 10010;
    static constexpr int ErrGroupIdInUse = 10021;
    static constexpr int ErrUserSigInvalid = 70001;

    static V2TIMManager &sharedInstance();

    bool initSDK(qint64 sdkAppID, int logLevel);
    bool isInitialized() const { return m_sdkAppID != 0; }
    qint64 sdkAppID() const { return m_sdkAppID; }
    int logLevel() const { return m_logLevel; }

    void login(const QString &userID, const QString &userSig, Succ succ, Fail fail);
    void logout(Succ succ, Fail fail);

    QString getLoginUser() const { return m_loginUser; }
    LoginStatus getLoginStatus() const { return m_status; }
    // True from a logout (or before any login) until the next login: nobody
    // is to be logged in. A login that failed, or one on its way, leaves it
    // false: a new login is still to come.
    bool signedOut() const { return m_signedOut; }

    // Listeners stay until removed; a listener removes itself before dying.
    void addConversationListener(V2TIMConversationListener *listener);
    void removeConversationListener(V2TIMConversationListener *listener);
    void addAdvancedMsgListener(V2TIMAdvancedMsgListener *listener);
    void removeAdvancedMsgListener(V2TIMAdvancedMsgListener *listener);

    // Messages to send, each with an id of its own from here on: the
    // service keeps one message per id, however often it is sent.
    V2TIMMessagePtr createTextMessage(const QString &text);
    V2TIMMessagePtr createImageMessage(const QString &imagePath);
    V2TIMMessagePtr createFileMessage(const QString &filePath, const QString &fileName);
    V2TIMMessagePtr createFaceMessage(int index, const QByteArray &data);
    V2TIMMessagePtr createCustomMessage(const QByteArray &data);

    // To receiver (one-to-one) or groupID. A picture or file is put first;
    // progress follows that upload in percent. On success the message holds
    // what the service gave it (id, sequence, time, picture list). Returns
    // the message's id. ErrNoAnswer: the message may have arrived; findMessages
    // tells.
    QString sendMessage(const V2TIMMessagePtr &message, const QString &receiver,
        const QString &groupID, int priority, bool onlineUserOnly,
        const V2TIMOfflinePushInfo &offlinePushInfo, V2TIMProgress progress, Succ succ, Fail fail);

    // The messages of these ids that the logged-in user sent, as the service
    // keeps them. An id it does not hold is settled as never sent: a send of
    // it still under way is refused, so the answer holds for good.
    void findMessages(const QStringList &msgIDList,
        std::function<void(const QList<V2TIMMessagePtr> &)> succ, Fail fail);

    using ConversationListSucc = std::function<void(
        const QList<V2TIMConversationPtr> &list, quint64 nextSeq, bool isFinished)>;
    // Newest first, from nextSeq (0: the start).
    void getConversationList(quint64 nextSeq, int count, ConversationListSucc succ, Fail fail);
    // Any well-formed id ("c2c_" + user, "group_" + group) has a
    // conversation, also before its first message.
    void getConversation(const QString &conversationID,
        std::function<void(const V2TIMConversationPtr &)> succ, Fail fail);
    void deleteConversation(const QString &conversationID, Succ succ, Fail fail);

    // upToSeq > 0: only the messages up to that one are read (those that
    // came after it, unseen, stay unread).
    void markC2CMessageAsRead(const QString &userID, Succ succ, Fail fail, qint64 upToSeq = 0);
    void markGroupMessageAsRead(const QString &groupID, Succ succ, Fail fail, qint64 upToSeq = 0);

    // Newest first; with option.lastMsg, only messages older than it (a
    // message of the same second is older when its sequence is lower).
    // An empty list: nothing older.
    void getHistoryMessageList(const V2TIMMessageListGetOption &option,
        std::function<void(const QList<V2TIMMessagePtr> &)> succ, Fail fail);

    void getUsersInfo(const QStringList &userIDList,
        std::function<void(const QList<std::shared_ptr<V2TIMUserFullInfo>> &)> succ, Fail fail);

    // groupID empty: the service picks one.
    void createGroup(const QString &groupType, const QString &groupID, const QString &groupName,
        std::function<void(const QString &groupID)> succ, Fail fail);
    void getGroupsInfo(const QStringList &groupIDList,
        std::function<void(const QList<std::shared_ptr<V2TIMGroupInfoResult>> &)> succ, Fail fail);
    void setGroupInfo(const V2TIMGroupInfo &info, Succ succ, Fail fail);
    using MemberResultsSucc
        = std::function<void(const QList<std::shared_ptr<V2TIMGroupMemberOperationResult>> &)>;
    void inviteUserToGroup(
        const QString &groupID, const QStringList &userList, MemberResultsSucc succ, Fail fail);
    void getGroupMemberList(const QString &groupID, int filter, quint64 nextSeq,
        std::function<void(
            quint64 nextSeq, const QList<std::shared_ptr<V2TIMGroupMemberFullInfo>> &)>
            succ,
        Fail fail);
    void kickGroupMember(const QString &groupID, const QStringList &memberList,
        const QString &reason, MemberResultsSucc succ, Fail fail);
    void quitGroup(const QString &groupID, Succ succ, Fail fail);

    // Pictures and files kept by the service.
    void downloadFile(const QString &url, const QString &path, const V2TIMProgress &progress,
        const Succ &succ, const Fail &fail);

    // The backend requests go to; the default is chosen once in
    // V2TIMBackend::createDefault(). Tests install their own.
    V2TIMBackend &backend() { return *m_backend; }
    void setBackend(std::unique_ptr<V2TIMBackend> backend);

    // Tests: back to the state before initSDK (listeners dropped too).
    void resetForTesting();

Q_SIGNALS:
    void loginStatusChanged(V2TIMManager::LoginStatus status);
    // The service no longer knows the login (it restarted without it):
    // calls answer 6014 until someone logs in again.
    void loginLost();

private:
    V2TIMManager();
    using Done = std::function<void(const QJsonObject &data)>;
    // A request of the logged-in session: 6014 without one.
    void request(const QString &op, QJsonObject args, Done done, Fail fail);
    void later(std::function<void()> fn);
    void failLater(const Fail &fail, int code, const QString &desc);
    // Every failure leaves the layer through here, its reason in the
    // teacher's words; the code stays as the service gave it.
    static void tellFailure(const Fail &fail, int code, const QString &desc);
    void setStatus(LoginStatus status);
    void handlePush(quint64 generation, const QJsonObject &frame);
    void endSession();

    std::unique_ptr<V2TIMBackend> m_backend;
    qint64 m_sdkAppID = 0;
    int m_logLevel = 0;
    QString m_loginUser;
    QJsonObject m_login; // the login reply: session, pushes, storage
    qint64 m_pushSeq = 0; // the last push handled
    LoginStatus m_status = LoggedOut;
    bool m_signedOut = true;
    quint64 m_generation = 0; // a newer login or logout outdates older replies
    QList<V2TIMConversationListener *> m_conversationListeners;
    QList<V2TIMAdvancedMsgListener *> m_msgListeners;
};
