/*
 * Offers typed calls with callbacks on top of a backend that takes operation names and JSON. Most
 * calls build their arguments and pass through request(), which adds the session; replies are
 * queued on the event loop before a callback runs, and failures are reworded by tellFailure().
 * initSDK() must come before login(), and a login must succeed before request() accepts anything.
 * Ending a session or changing the backend raises m_generation, by which late login replies,
 * upload results and pushes are recognized as outdated. Pushed frames enter at handlePush(), which
 * drops repeats and tells the listeners.
 */
#include "platform/im/V2TIMManager.h"

#include "platform/im/V2TIMCodec.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QUuid>

namespace {
QJsonArray toArray(const QStringList &list)
{
    return QJsonArray::fromStringList(list);
}

// One Han character anywhere is enough, so a text that mixes in Latin letters or digits still
// counts as worded for the reader.
bool isChinese(const QString &text)
{
    for (const QChar ch : text)
        if (ch.script() == QChar::Script_Han)
            return true;
    return false;
}

// The service and Qt word their failures in English, the teacher reads none: a
// reason already worded for her is kept, any other is told by its code.
// No reason at all stays none (the chats say "出错" then).
QString teacherReason(int code, const QString &desc)
{
    if (desc.isEmpty() || isChinese(desc))
        return desc;
    // From here the code alone decides the wording and desc is dropped. A code without a case of
    // its own is shown as a number, so 1234 ends up in the text as such.
    switch (code) {
    case V2TIMManager::ErrSdkNotInitialized:
        return QStringLiteral("消息服务尚未就绪，请稍后重试");
    case V2TIMManager::ErrNotLoggedIn:
        return QStringLiteral("消息服务未连接，请稍后重试");
    case V2TIMManager::ErrInvalidParameters:
        return QStringLiteral("请求内容有误");
    case V2TIMManager::ErrNetwork:
        return QStringLiteral("消息服务请求失败，请稍后重试");
    case V2TIMManager::ErrNoAnswer:
        return QStringLiteral("请求超时，请稍后重试");
    case V2TIMManager::ErrNoPermission:
        return QStringLiteral("没有操作权限");
    case V2TIMManager::ErrGroupNotFound:
        return QStringLiteral("群聊不存在或已解散");
    case V2TIMManager::ErrGroupIdInUse:
        return QStringLiteral("群聊已存在");
    case V2TIMManager::ErrFile:
        return QStringLiteral("文件读写失败");
    case V2TIMManager::ErrUserSigInvalid:
        return QStringLiteral("消息服务登录已失效，请稍后重试");
    default:
        return QStringLiteral("消息服务出错（错误码 %1）").arg(code);
    }
}
} // namespace

V2TIMManager &V2TIMManager::sharedInstance()
{
    // The constructor makes the application object the parent, and that deletes the manager at
    // exit. The first call must therefore come after the application object exists, and on its
    // thread.
    static V2TIMManager *instance = new V2TIMManager;
    return *instance;
}

V2TIMManager::V2TIMManager()
    : QObject(QCoreApplication::instance())
    , m_backend(V2TIMBackend::createDefault())
{
}

void V2TIMManager::setBackend(std::unique_ptr<V2TIMBackend> backend)
{
    // The old backend stops its pushes before it is destroyed below. The new generation makes
    // replies and frames it has already queued count as outdated.
    if (m_backend)
        m_backend->closePushes();
    ++m_generation;
    m_backend = std::move(backend);
}

bool V2TIMManager::initSDK(qint64 sdkAppID, int logLevel)
{
    // A refused id leaves the earlier settings as they were.
    if (sdkAppID <= 0)
        return false;
    m_sdkAppID = sdkAppID;
    m_logLevel = logLevel;
    return true;
}

void V2TIMManager::resetForTesting()
{
    endSession();
    m_sdkAppID = 0;
    m_logLevel = 0;
    // Set directly and not through setStatus(), so a reset emits no loginStatusChanged. The
    // backend stays in place.
    m_status = LoggedOut;
    m_signedOut = true;
    m_conversationListeners.clear();
    m_msgListeners.clear();
}

void V2TIMManager::setStatus(LoginStatus status)
{
    if (m_status == status)
        return;
    // Stored before the signal, so a slot that asks for the status, or changes it again, works
    // with the new value.
    m_status = status;
    Q_EMIT loginStatusChanged(status);
}

void V2TIMManager::later(std::function<void()> fn)
{
    // Queued even when called on the manager's own thread: a callback never runs inside the
    // function that was asked, and a backend may answer from wherever it likes. Calls still
    // waiting when the manager is destroyed are dropped.
    QMetaObject::invokeMethod(this, std::move(fn), Qt::QueuedConnection);
}

void V2TIMManager::failLater(const Fail &fail, int code, const QString &desc)
{
    // Refusals found before the backend is asked are told the same way as its failures, after the
    // call has returned, so callers have one order of events to handle.
    later([fail, code, desc] { tellFailure(fail, code, desc); });
}

void V2TIMManager::tellFailure(const Fail &fail, int code, const QString &desc)
{
    // The code is passed on unchanged, so callers can still branch on it; only the text is
    // reworded.
    if (fail)
        fail(code, teacherReason(code, desc));
}

void V2TIMManager::endSession()
{
    ++m_generation; // outdates a login in flight and the pushes of the last one
    if (m_backend)
        m_backend->closePushes();
    // With no user, request() refuses every operation until the next login succeeds.
    m_loginUser.clear();
    m_login = QJsonObject();
    // Frame numbers belong to one user. Keeping the old value would make handlePush() drop the
    // first frames of a user whose count is lower.
    m_pushSeq = 0;
}

void V2TIMManager::login(const QString &userID, const QString &userSig, Succ succ, Fail fail)
{
    // Both checks come before endSession(), so a login refused for its arguments leaves a running
    // session untouched.
    if (!isInitialized())
        return failLater(fail, ErrSdkNotInitialized, QStringLiteral("sdk not initialized"));
    if (userID.isEmpty() || userSig.isEmpty())
        return failLater(fail, ErrInvalidParameters, QStringLiteral("invalid userID or userSig"));

    endSession();
    m_signedOut = false;
    // Read after endSession() has raised it. A value taken earlier would match nothing, and the
    // reply would be ignored.
    const quint64 generation = m_generation;
    setStatus(LoggingIn);
    const QJsonObject body {{QStringLiteral("sdkAppId"), QString::number(m_sdkAppID)},
        {QStringLiteral("userId"), userID}, {QStringLiteral("userSig"), userSig}};
    m_backend->call(QStringLiteral("login"), body,
        [this, generation, userID, succ, fail](
            int code, const QString &desc, const QJsonObject &data) {
            later([=, this] {
                // The overtaken login gets neither succ nor fail; whoever took over sets the
                // status.
                if (generation != m_generation)
                    return; // a later login or logout took over
                if (code != 0) {
                    setStatus(LoggedOut);
                    tellFailure(fail, code, desc);
                    return;
                }
                // The user, the login data and the push number are in place before pushes open,
                // because the first frame is compared with m_pushSeq and decoded for m_loginUser.
                m_loginUser = userID;
                m_login = data;
                m_pushSeq = data.value(QStringLiteral("pushSeq")).toInteger();
                // The backend gets a function and not a number, so that a reconnect resumes after
                // the last frame handled by then, not after the one known at login.
                m_backend->openPushes(
                    data, [this] { return m_pushSeq; },
                    [this, generation](
                        const QJsonObject &frame) { handlePush(generation, frame); });
                // Comes after the session is complete, so slots of the signal can send requests at
                // once. succ runs after them.
                setStatus(LoggedIn);
                if (succ)
                    succ();
            });
        });
}

void V2TIMManager::logout(Succ succ, Fail fail)
{
    // Copied first, as endSession() clears both and the service still has to be told which session
    // ends.
    const QString user = m_loginUser;
    const QString session = m_login.value(QStringLiteral("session")).toString();
    endSession();
    m_signedOut = true;
    // The client counts as logged out from here on, whatever the service answers. A failure below
    // is reported but does not bring the session back.
    setStatus(LoggedOut);
    if (!isInitialized() || user.isEmpty()) {
        // Nobody logged in: nothing to tell the service.
        later([succ] {
            if (succ)
                succ();
        });
        return;
    }
    // Sent to the backend directly: request() would refuse it, since m_loginUser is already empty.
    m_backend->call(QStringLiteral("logout"),
        QJsonObject {{QStringLiteral("sdkAppId"), QString::number(m_sdkAppID)},
            {QStringLiteral("userId"), user}, {QStringLiteral("session"), session}},
        [this, succ, fail](int code, const QString &desc, const QJsonObject &) {
            later([=] {
                if (code == 0) {
                    if (succ)
                        succ();
                } else {
                    tellFailure(fail, code, desc);
                }
            });
        });
}

void V2TIMManager::request(const QString &op, QJsonObject args, Done done, Fail fail)
{
    // The one gate for operations that need a session; the backend is not asked without one.
    if (m_loginUser.isEmpty())
        return failLater(fail, ErrNotLoggedIn, QStringLiteral("not logged in"));
    // Added here so that callers need not know the session, and a value they put under these keys
    // is replaced.
    args.insert(QStringLiteral("session"), m_login.value(QStringLiteral("session")));
    args.insert(QStringLiteral("userId"), m_loginUser);
    m_backend->call(
        op, args, [this, done, fail](int code, const QString &desc, const QJsonObject &data) {
            // The generation is not compared here: one of done and fail is told for each reply,
            // even if the user has logged out in the meantime.
            later([=] {
                if (code == 0) {
                    if (done)
                        done(data);
                } else {
                    tellFailure(fail, code, desc);
                }
            });
        });
}

void V2TIMManager::handlePush(quint64 generation, const QJsonObject &frame)
{
    if (generation != m_generation)
        return; // a push of an earlier login
    // Tested before the number, because this frame is handled without regard to its seq.
    if (frame.value(QStringLiteral("kind")).toString() == QLatin1String("sessionUnknown")) {
        // Told from the push connection's own handler: a new login (which
        // closes that connection) waits for the next turn of the loop.
        later([this, generation] {
            if (generation == m_generation)
                Q_EMIT loginLost();
        });
        return;
    }
    const qint64 seq = frame.value(QStringLiteral("seq")).toInteger();
    // With m_pushSeq at 5, a frame numbered 5 is dropped and 6 is handled. A gap is accepted, so 8
    // may follow 6. A frame without a number reads as 0 and is dropped.
    if (seq <= m_pushSeq)
        return; // already handled before a reconnect
    // Advanced before the listeners run and for any kind of frame, so that an unknown kind is not
    // asked for again after a reconnect.
    m_pushSeq = seq;
    const QString kind = frame.value(QStringLiteral("kind")).toString();
    if (kind == QLatin1String("message")) {
        const V2TIMMessagePtr msg
            = V2TIMCodec::toMessage(frame.value(QStringLiteral("message")).toObject(), m_loginUser);
        // The loop goes over a copy, since a listener may add or remove listeners while it is
        // being told.
        const auto listeners = m_msgListeners;
        for (V2TIMAdvancedMsgListener *l : listeners) {
            // Both tests are repeated for each listener: an earlier one may have logged out or
            // removed this one, which may then no longer exist. A listener added during the loop
            // is first told of the next frame.
            if (generation == m_generation && m_msgListeners.contains(l))
                l->onRecvNewMessage(msg);
        }
    } else if (kind == QLatin1String("newConversation")
        || kind == QLatin1String("conversationChanged")) {
        const auto list = V2TIMCodec::toConversations(
            frame.value(QStringLiteral("conversations")).toArray(), m_loginUser);
        // The two kinds carry the same list and differ only in the method that is called.
        const bool isNew = kind == QLatin1String("newConversation");
        const auto listeners = m_conversationListeners;
        // Guarded like the message listeners above: a copy of the list, with both tests before
        // each call.
        for (V2TIMConversationListener *l : listeners) {
            if (generation != m_generation || !m_conversationListeners.contains(l))
                continue;
            if (isNew)
                l->onNewConversation(list);
            else
                l->onConversationChanged(list);
        }
    }
}

void V2TIMManager::addConversationListener(V2TIMConversationListener *listener)
{
    // A second registration is ignored, so nobody is told twice. The pointer is kept as given and
    // not owned: a listener must be removed before it is destroyed.
    if (listener && !m_conversationListeners.contains(listener))
        m_conversationListeners.append(listener);
}

void V2TIMManager::removeConversationListener(V2TIMConversationListener *listener)
{
    m_conversationListeners.removeAll(listener);
}

void V2TIMManager::addAdvancedMsgListener(V2TIMAdvancedMsgListener *listener)
{
    // The same rule as for conversation listeners: null and repeats are ignored, and the caller
    // keeps ownership.
    if (listener && !m_msgListeners.contains(listener))
        m_msgListeners.append(listener);
}

void V2TIMManager::removeAdvancedMsgListener(V2TIMAdvancedMsgListener *listener)
{
    m_msgListeners.removeAll(listener);
}

namespace {
// The client's own id of a message: the service keeps one message per id.
QString newMessageId()
{
    // Id128 writes the UUID as 32 hex digits without braces or dashes, so an id is 34 characters
    // long.
    return QStringLiteral("c-") + QUuid::createUuid().toString(QUuid::Id128);
}

// Common start of the messages made here: an id of their own, and own and read from the beginning.
// The seq and time come from the service and are filled in by takeKept() once it has kept the
// message.
V2TIMMessagePtr newMessage(V2TIMElem elem)
{
    auto m = std::make_shared<V2TIMMessage>();
    m->msgID = newMessageId();
    m->elem = std::move(elem);
    m->isSelf = true;
    m->isRead = true;
    return m;
}
} // namespace

V2TIMMessagePtr V2TIMManager::createTextMessage(const QString &text)
{
    return newMessage(V2TIMTextElem {text});
}

V2TIMMessagePtr V2TIMManager::createImageMessage(const QString &imagePath)
{
    V2TIMImageElem e;
    // Only the path is noted. The picture is read when the message is sent, so the file must still
    // be there then.
    e.path = imagePath;
    return newMessage(e);
}

V2TIMMessagePtr V2TIMManager::createFileMessage(const QString &filePath, const QString &fileName)
{
    V2TIMFileElem e;
    e.path = filePath;
    e.filename = fileName;
    // Kept from going below zero before the cast, since -1 as an unsigned value would be a huge
    // size. QFileInfo gives 0 for a file that does not exist.
    e.fileSize = quint64(std::max<qint64>(0, QFileInfo(filePath).size()));
    return newMessage(e);
}

V2TIMMessagePtr V2TIMManager::createFaceMessage(int index, const QByteArray &data)
{
    return newMessage(V2TIMFaceElem {index, data});
}

V2TIMMessagePtr V2TIMManager::createCustomMessage(const QByteArray &data)
{
    return newMessage(V2TIMCustomElem {data});
}

// Returns the message id at once, or an empty string when nothing was tried; the outcome comes
// through succ or fail. Text and other plain elements go out directly, while pictures and files
// are uploaded first and sent from the upload's callback.
QString V2TIMManager::sendMessage(const V2TIMMessagePtr &message, const QString &receiver,
    const QString &groupID, int priority, bool onlineUserOnly,
    const V2TIMOfflinePushInfo &offlinePushInfo, V2TIMProgress progress, Succ succ, Fail fail)
{
    // The comparison is true when both are empty and when both are set, so exactly one destination
    // is let through.
    if (!message || receiver.isEmpty() == groupID.isEmpty()) {
        failLater(
            fail, ErrInvalidParameters, QStringLiteral("message needs one receiver or group"));
        return QString();
    }
    if (m_loginUser.isEmpty()) {
        failLater(fail, ErrNotLoggedIn, QStringLiteral("not logged in"));
        return QString();
    }
    // A message made elsewhere gets its id here: the service keeps one
    // message per id.
    if (message->msgID.isEmpty())
        message->msgID = newMessageId();
    // The caller's own object is filled in before the send, so it can be shown in its chat while
    // it is still on the way.
    message->sender = m_loginUser;
    message->isSelf = true;
    message->userID = receiver;
    message->groupID = groupID;

    QJsonObject args {{QStringLiteral("receiver"), receiver}, {QStringLiteral("groupID"), groupID},
        {QStringLiteral("priority"), priority}, {QStringLiteral("onlineUserOnly"), onlineUserOnly},
        {QStringLiteral("offlinePushDesc"), offlinePushInfo.desc},
        {QStringLiteral("msgID"), message->msgID}};
    // Compared again in the upload callbacks, which may come long after the session has changed.
    const quint64 generation = m_generation;
    // Shared by the direct path and the path after an upload. It is mutable because it completes
    // its own copy of args, and it holds the message so that this outlives the wait.
    auto send = [this, message, args, succ, fail](QJsonObject elem) mutable {
        args.insert(QStringLiteral("message"), elem);
        request(
            QStringLiteral("sendMessage"), args,
            [this, message, succ](const QJsonObject &data) {
                const V2TIMMessagePtr sent = V2TIMCodec::toMessage(
                    data.value(QStringLiteral("message")).toObject(), m_loginUser);
                // The service's answer is merged into the object the caller already holds, so a
                // chat showing it keeps the same pointer.
                message->takeKept(*sent);
                if (succ)
                    succ();
            },
            fail);
    };

    const QString path = message->imageElem() ? message->imageElem()->path
        : message->fileElem()                 ? message->fileElem()->path
                                              : QString();
    if (path.isEmpty()) {
        // A picture or file without a path has nothing to upload. Unlike the refusals above, this
        // one still returns the id, which the message has by now.
        if (message->imageElem() || message->fileElem()) {
            failLater(fail, ErrInvalidParameters, QStringLiteral("no file to send"));
            return message->msgID;
        }
        send(V2TIMCodec::fromElem(message->elem));
        return message->msgID;
    }
    // A picture or a file goes to storage first; the service then keeps the
    // message with where the file is.
    m_backend->upload(
        m_login, path,
        [this, progress, generation](quint32 percent) {
            // Progress of an upload from an ended session is dropped without a word; the final
            // callback is the one that reports.
            later([=, this] {
                if (progress && generation == m_generation)
                    progress(percent);
            });
        },
        [this, message, send, fail, generation](
            int code, const QString &desc, const QJsonObject &file) mutable {
            // Mutable because calling send changes the args it carries.
            later([=, this]() mutable {
                // Checked before the upload's own result: the file may have arrived, but sending
                // now could put the message under another user's login.
                if (generation != m_generation)
                    return failLater(fail, ErrNotLoggedIn, QStringLiteral("not logged in"));
                if (code != 0)
                    return tellFailure(fail, code, desc);
                // Encoded only now, after the upload, so it reflects the element as it is at this
                // moment.
                QJsonObject elem = V2TIMCodec::fromElem(message->elem);
                elem.insert(QStringLiteral("file"), file);
                // The name to show is chosen by the caller and may differ from the name in the
                // path, so it is written again here.
                if (message->fileElem())
                    elem.insert(QStringLiteral("filename"), message->fileElem()->filename);
                send(elem);
            });
        });
    return message->msgID;
}

// Asks which of the user's own messages the service holds; an id missing from the result was not
// kept. Asking can have an effect: the fake backend refuses a later send of an id it reported as
// missing, so a retry of that message needs a new id.
void V2TIMManager::findMessages(const QStringList &msgIDList,
    std::function<void(const QList<V2TIMMessagePtr> &)> succ, Fail fail)
{
    request(
        QStringLiteral("findMessages"), {{QStringLiteral("msgIDList"), toArray(msgIDList)}},
        [this, succ](const QJsonObject &data) {
            if (succ)
                succ(V2TIMCodec::toMessages(
                    data.value(QStringLiteral("messages")).toArray(), m_loginUser));
        },
        fail);
}

void V2TIMManager::getConversationList(
    quint64 nextSeq, int count, ConversationListSucc succ, Fail fail)
{
    // Start with 0 and pass back the returned nextSeq until isFinished is true. It travels as
    // qint64 because QJsonValue takes no unsigned 64-bit number.
    request(
        QStringLiteral("getConversationList"),
        {{QStringLiteral("nextSeq"), qint64(nextSeq)}, {QStringLiteral("count"), count}},
        [this, succ](const QJsonObject &data) {
            if (succ)
                succ(V2TIMCodec::toConversations(
                         data.value(QStringLiteral("conversations")).toArray(), m_loginUser),
                    quint64(data.value(QStringLiteral("nextSeq")).toInteger()),
                    data.value(QStringLiteral("isFinished")).toBool());
        },
        fail);
}

void V2TIMManager::getConversation(const QString &conversationID,
    std::function<void(const V2TIMConversationPtr &)> succ, Fail fail)
{
    int type = 0;
    QString id;
    // Only the return value matters here: a malformed id is refused without asking the service,
    // and the parts are not used.
    if (!V2TIMCodec::splitConversationID(conversationID, &type, &id))
        return failLater(fail, ErrInvalidParameters, QStringLiteral("invalid conversationID"));
    request(
        QStringLiteral("getConversation"), {{QStringLiteral("conversationID"), conversationID}},
        [this, succ](const QJsonObject &data) {
            if (succ)
                succ(V2TIMCodec::toConversation(
                    data.value(QStringLiteral("conversation")).toObject(), m_loginUser));
        },
        fail);
}

void V2TIMManager::deleteConversation(const QString &conversationID, Succ succ, Fail fail)
{
    int type = 0;
    QString id;
    // Checked here as well, so a malformed id does not reach the service as something to delete.
    if (!V2TIMCodec::splitConversationID(conversationID, &type, &id))
        return failLater(fail, ErrInvalidParameters, QStringLiteral("invalid conversationID"));
    request(
        QStringLiteral("deleteConversation"), {{QStringLiteral("conversationID"), conversationID}},
        [succ](const QJsonObject &) {
            if (succ)
                succ();
        },
        fail);
}

void V2TIMManager::markC2CMessageAsRead(const QString &userID, Succ succ, Fail fail, qint64 upToSeq)
{
    QJsonObject args {{QStringLiteral("peer"), userID}};
    // Zero or less leaves the field out, and the request then names no upper limit.
    if (upToSeq > 0)
        args.insert(QStringLiteral("upToSeq"), upToSeq);
    request(
        QStringLiteral("markAsRead"), args,
        [succ](const QJsonObject &) {
            if (succ)
                succ();
        },
        fail);
}

void V2TIMManager::markGroupMessageAsRead(
    const QString &groupID, Succ succ, Fail fail, qint64 upToSeq)
{
    // Both kinds of chat use the operation markAsRead; the key groupID in place of peer makes it a
    // group.
    QJsonObject args {{QStringLiteral("groupID"), groupID}};
    if (upToSeq > 0)
        args.insert(QStringLiteral("upToSeq"), upToSeq);
    request(
        QStringLiteral("markAsRead"), args,
        [succ](const QJsonObject &) {
            if (succ)
                succ();
        },
        fail);
}

void V2TIMManager::getHistoryMessageList(const V2TIMMessageListGetOption &option,
    std::function<void(const QList<V2TIMMessagePtr> &)> succ, Fail fail)
{
    // Exactly one of the two ids must be set, as in sendMessage(), and an empty page is not worth
    // a request.
    if (option.userID.isEmpty() == option.groupID.isEmpty() || option.count <= 0)
        return failLater(fail, ErrInvalidParameters, QStringLiteral("invalid option"));
    QJsonObject args {{QStringLiteral("peer"), option.userID},
        {QStringLiteral("groupID"), option.groupID}, {QStringLiteral("count"), option.count},
        {QStringLiteral("getType"), option.getType}};
    // Both values make up the cursor, because history is ordered by time and then by seq; the time
    // alone could not separate messages of the same moment. Without lastMsg the page starts at the
    // newest message.
    if (option.lastMsg) {
        args.insert(QStringLiteral("lastSeq"), option.lastMsg->seq);
        args.insert(QStringLiteral("lastTimestamp"), option.lastMsg->timestamp);
    }
    request(
        QStringLiteral("getHistoryMessageList"), args,
        [this, succ](const QJsonObject &data) {
            if (succ)
                succ(V2TIMCodec::toMessages(
                    data.value(QStringLiteral("messages")).toArray(), m_loginUser));
        },
        fail);
}

void V2TIMManager::getUsersInfo(const QStringList &userIDList,
    std::function<void(const QList<std::shared_ptr<V2TIMUserFullInfo>> &)> succ, Fail fail)
{
    request(
        QStringLiteral("getUsersInfo"), {{QStringLiteral("userIDList"), toArray(userIDList)}},
        [succ](const QJsonObject &data) {
            // Match the result by user id and not by position: the fake backend leaves unknown
            // users out.
            QList<std::shared_ptr<V2TIMUserFullInfo>> list;
            for (const QJsonValue &v : data.value(QStringLiteral("users")).toArray())
                list.append(V2TIMCodec::toUser(v.toObject()));
            if (succ)
                succ(list);
        },
        fail);
}

void V2TIMManager::createGroup(const QString &groupType, const QString &groupID,
    const QString &groupName, std::function<void(const QString &)> succ, Fail fail)
{
    request(
        QStringLiteral("createGroup"),
        {{QStringLiteral("groupType"), groupType}, {QStringLiteral("groupID"), groupID},
            {QStringLiteral("groupName"), groupName}},
        [succ](const QJsonObject &data) {
            // The id comes from the answer, since an empty groupID lets the service choose one,
            // such as @FAKE#1 in the fake backend.
            if (succ)
                succ(data.value(QStringLiteral("groupID")).toString());
        },
        fail);
}

// A group that cannot be read does not fail the whole request: succ is called and the failure is
// in that group's entry.
void V2TIMManager::getGroupsInfo(const QStringList &groupIDList,
    std::function<void(const QList<std::shared_ptr<V2TIMGroupInfoResult>> &)> succ, Fail fail)
{
    request(
        QStringLiteral("getGroupsInfo"), {{QStringLiteral("groupIDList"), toArray(groupIDList)}},
        [succ](const QJsonObject &data) {
            QList<std::shared_ptr<V2TIMGroupInfoResult>> list;
            for (const QJsonValue &v : data.value(QStringLiteral("results")).toArray()) {
                const QJsonObject o = v.toObject();
                auto r = std::make_shared<V2TIMGroupInfoResult>();
                r->resultCode = o.value(QStringLiteral("resultCode")).toInt();
                r->resultMsg = o.value(QStringLiteral("resultMsg")).toString();
                // A failed entry comes without info, so read resultCode before using it.
                if (o.value(QStringLiteral("info")).isObject())
                    r->info = V2TIMCodec::toGroupInfo(o.value(QStringLiteral("info")).toObject());
                list.append(r);
            }
            if (succ)
                succ(list);
        },
        fail);
}

void V2TIMManager::setGroupInfo(const V2TIMGroupInfo &info, Succ succ, Fail fail)
{
    // The group is identified by the groupID inside info; there is no separate argument for it.
    request(
        QStringLiteral("setGroupInfo"), {{QStringLiteral("info"), V2TIMCodec::fromGroupInfo(info)}},
        [succ](const QJsonObject &) {
            if (succ)
                succ();
        },
        fail);
}

namespace {
// Shared by inviting and removing. Each user has a result of their own, so a request that succeeds
// may still contain users for whom nothing was done, marked 0 by the fake backend. An answer
// without results gives an empty list.
QList<std::shared_ptr<V2TIMGroupMemberOperationResult>> memberResults(const QJsonObject &data)
{
    QList<std::shared_ptr<V2TIMGroupMemberOperationResult>> list;
    for (const QJsonValue &v : data.value(QStringLiteral("results")).toArray()) {
        auto r = std::make_shared<V2TIMGroupMemberOperationResult>();
        r->userID = v.toObject().value(QStringLiteral("userID")).toString();
        r->result = v.toObject().value(QStringLiteral("result")).toInt();
        list.append(r);
    }
    return list;
}
} // namespace

void V2TIMManager::inviteUserToGroup(
    const QString &groupID, const QStringList &userList, MemberResultsSucc succ, Fail fail)
{
    request(
        QStringLiteral("inviteUserToGroup"),
        {{QStringLiteral("groupID"), groupID}, {QStringLiteral("userList"), toArray(userList)}},
        [succ](const QJsonObject &data) {
            if (succ)
                succ(memberResults(data));
        },
        fail);
}

void V2TIMManager::getGroupMemberList(const QString &groupID, int filter, quint64 nextSeq,
    std::function<void(quint64, const QList<std::shared_ptr<V2TIMGroupMemberFullInfo>> &)> succ,
    Fail fail)
{
    request(
        QStringLiteral("getGroupMemberList"),
        {{QStringLiteral("groupID"), groupID}, {QStringLiteral("filter"), filter},
            {QStringLiteral("nextSeq"), qint64(nextSeq)}},
        [succ](const QJsonObject &data) {
            QList<std::shared_ptr<V2TIMGroupMemberFullInfo>> list;
            for (const QJsonValue &v : data.value(QStringLiteral("members")).toArray())
                list.append(V2TIMCodec::toMember(v.toObject()));
            // The position for the next page comes first here, before the list. The fake backend
            // returns the members at once with a position of 0.
            if (succ)
                succ(quint64(data.value(QStringLiteral("nextSeq")).toInteger()), list);
        },
        fail);
}

void V2TIMManager::kickGroupMember(const QString &groupID, const QStringList &memberList,
    const QString &reason, MemberResultsSucc succ, Fail fail)
{
    request(
        QStringLiteral("kickGroupMember"),
        {{QStringLiteral("groupID"), groupID}, {QStringLiteral("memberList"), toArray(memberList)},
            {QStringLiteral("reason"), reason}},
        [succ](const QJsonObject &data) {
            if (succ)
                succ(memberResults(data));
        },
        fail);
}

void V2TIMManager::quitGroup(const QString &groupID, Succ succ, Fail fail)
{
    request(
        QStringLiteral("quitGroup"), {{QStringLiteral("groupID"), groupID}},
        [succ](const QJsonObject &) {
            if (succ)
                succ();
        },
        fail);
}

void V2TIMManager::downloadFile(const QString &url, const QString &path,
    const V2TIMProgress &progress, const Succ &succ, const Fail &fail)
{
    const quint64 generation = m_generation;
    // Goes to the backend without a session, so it does not pass the login check in request().
    m_backend->download(
        url, path,
        [this, progress](quint32 p) {
            later([=] {
                if (progress)
                    progress(p);
            });
        },
        [this, succ] {
            // Queued through later() just like the progress, so the last percentage is told before
            // succ.
            later([=] {
                if (succ)
                    succ();
            });
        },
        [this, fail](int code, const QString &desc) { failLater(fail, code, desc); });
    Q_UNUSED(generation);
}

void V2TIMImage::downloadImage(const QString &path, const V2TIMProgress &progress,
    const V2TIMSucc &succ, const V2TIMFail &fail) const
{
    V2TIMManager::sharedInstance().downloadFile(url, path, progress, succ, fail);
}

void V2TIMFileElem::getUrl(const std::function<void(const QString &)> &urlCallback) const
{
    // Copied because the element may be gone by the time the queued call runs; the lambda must not
    // capture this.
    const QString address = url;
    // The url is known already, but the answer is still queued, so the callback never runs before
    // getUrl() has returned.
    QMetaObject::invokeMethod(
        &V2TIMManager::sharedInstance(),
        [urlCallback, address] {
            if (urlCallback)
                urlCallback(address);
        },
        Qt::QueuedConnection);
}

// Takes over what the service decides about a sent message and leaves the rest, such as the
// destination and the local path, as the sender set it.
void V2TIMMessage::takeKept(const V2TIMMessage &kept)
{
    msgID = kept.msgID;
    seq = kept.seq;
    timestamp = kept.timestamp;
    nickName = kept.nickName;
    faceURL = kept.faceURL;
    if (auto *img = std::get_if<V2TIMImageElem>(&elem)) {
        // Copied only when both sides hold the same kind of element. The local path stays, so the
        // sender's copy still points to the file on disk.
        if (const auto *got = kept.imageElem())
            img->imageList = got->imageList;
    } else if (auto *file = std::get_if<V2TIMFileElem>(&elem)) {
        if (const auto *got = kept.fileElem()) {
            file->uuid = got->uuid;
            file->url = got->url;
            file->fileSize = got->fileSize;
        }
    }
}

int V2TIMMessage::elemType() const
{
    // The index is the position of the type in the V2TIMElem variant, so these cases depend on the
    // order of its declaration. Moving or inserting a type there changes the answers without a
    // compile error. Index 0 and a variant left without a value end up in default.
    switch (elem.index()) {
    case 1:
        return V2TIM_ELEM_TYPE_TEXT;
    case 2:
        return V2TIM_ELEM_TYPE_CUSTOM;
    case 3:
        return V2TIM_ELEM_TYPE_IMAGE;
    case 4:
        return V2TIM_ELEM_TYPE_FILE;
    case 5:
        return V2TIM_ELEM_TYPE_FACE;
    case 6:
        return V2TIM_ELEM_TYPE_GROUP_TIPS;
    default:
        return V2TIM_ELEM_TYPE_NONE;
    }
}
