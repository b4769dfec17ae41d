/*
 * Answers named operations from maps held in memory. call() records the operation, then applies a
 * scripted failure or runs handle(), which finds the user behind the session and reads or changes
 * the maps; the reply goes out from the event loop. New messages pass through store(), which
 * numbers them and pushes frames to the users concerned. Conversations are not stored: they are
 * worked out for one user from the shared message list and that user's read and deleted marks. A
 * login must come first, since its session is what the other operations and openPushes() look up.
 */
#include "platform/im/V2TIMFakeBackend.h"

#include "core/MainThread.h"
#include "platform/im/V2TIMCodec.h"

#include <QFile>
#include <QFileInfo>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>

namespace {
// Codes a reply carries when an operation fails; a successful one carries 0.
constexpr int kErrFile = 6004;
constexpr int kErrNotLoggedIn = 6014;
constexpr int kErrInvalid = 6017;
constexpr int kErrNoPermission = 10007;
constexpr int kErrGroupNotFound = 10010;
constexpr int kErrGroupIdInUse = 10021;
constexpr int kErrUserSig = 70001;

// Compares by timestamp and falls back on seq for a tie, which gives the strict order
// std::stable_sort needs. Of two messages at time 100 with seq 4 and 5, the one with 5 is newer,
// but one at time 99 is older whatever its seq. A missing field reads as 0, so a conversation
// without messages sorts last.
bool newer(const QJsonObject &a, const QJsonObject &b)
{
    const qint64 ta = a.value("timestamp").toInteger();
    const qint64 tb = b.value("timestamp").toInteger();
    if (ta != tb)
        return ta > tb;
    return a.value("seq").toInteger() > b.value("seq").toInteger();
}
} // namespace

V2TIMFakeBackend::V2TIMFakeBackend() = default;
V2TIMFakeBackend::~V2TIMFakeBackend() = default;

void V2TIMFakeBackend::addUser(
    const QString &userID, const QString &nickName, const QString &faceURL)
{
    // Adding a known id replaces its entry. Messages already stored keep the name and face they
    // were stamped with.
    m_users.insert(userID, {{"userID", userID}, {"nickName", nickName}, {"faceURL", faceURL}});
}

QString V2TIMFakeBackend::addGroup(const QString &groupID, const QString &name,
    const QString &owner, const QStringList &members, const QMap<QString, QByteArray> &customInfo)
{
    Group g;
    // The serial is shared with login sessions and upload urls, so made-up group ids may skip
    // numbers.
    g.id = groupID.isEmpty() ? QStringLiteral("@FAKE#%1").arg(++m_serial) : groupID;
    g.name = name;
    g.owner = owner;
    g.members = members;
    // Membership checks and receiversOf() look at members alone, so an owner left out of the list
    // would be refused in their own group.
    if (!g.members.contains(owner))
        g.members.prepend(owner);
    g.customInfo = customInfo;
    // This overwrites a group of the same id, which is why createGroup looks for one first.
    m_groups.insert(g.id, g);
    return g.id;
}

QJsonObject V2TIMFakeBackend::userJson(const QString &userID) const
{
    // An unknown id still gives an object, with the id as its name and no faceURL, so callers need
    // no check of their own.
    return m_users.value(userID, QJsonObject {{"userID", userID}, {"nickName", userID}});
}

QJsonObject V2TIMFakeBackend::deliver(const QString &from, const QString &toUser,
    const QString &groupID, const QJsonObject &elem, qint64 timestamp)
{
    QJsonObject m = elem;
    m.insert("sender", from);
    m.insert("userID", toUser);
    m.insert("groupID", groupID);
    // Without a positive timestamp the field is left alone: one already in elem stays, otherwise
    // store() takes the next tick of the clock.
    if (timestamp > 0)
        m.insert("timestamp", timestamp);
    return store(m);
}

QJsonObject V2TIMFakeBackend::store(QJsonObject m)
{
    // One counter numbers the messages of all conversations. Read and deleted marks are values of
    // this counter, so it must only grow.
    m.insert("seq", ++m_seq);
    // The clock moves one step per message that brings no time, starting with 1700000001, so two
    // such messages never tie. A message with its own time does not move it.
    if (!m.contains("timestamp"))
        m.insert("timestamp", ++m_clock);
    // The id is made after the counter has moved: the message with seq 7 becomes fake-7. An id
    // chosen by the client is kept.
    if (m.value("msgID").toString().isEmpty())
        m.insert("msgID", QStringLiteral("fake-%1").arg(m_seq));
    const QJsonObject sender = userJson(m.value("sender").toString());
    m.insert("nickName", sender.value("nickName"));
    m.insert("faceURL", sender.value("faceURL"));
    // The message must be in the list before the loop, because conversation() reads unread counts
    // and the last message from there.
    m_messages.append(m);
    const QString from = m.value("sender").toString();
    for (const QString &user : receiversOf(m)) {
        // The two sides of a chat file the same message under different ids: sent from a to b, it
        // is in c2c_b for a and in c2c_a for b.
        const QString conv = conversationOf(m, user);
        QJsonObject shown = m;
        shown.insert("isRead", user == from);
        // The sender gets no message frame, only the changed conversation; a send hands them the
        // message in its reply.
        if (user != from)
            push(user, QStringLiteral("message"), {{"message", shown}});
        push(user, QStringLiteral("conversationChanged"),
            {{"conversations", QJsonArray {conversation(conv, user)}}});
    }
    // The stored form has no isRead, as that depends on who is looking; messagesOf() adds it for
    // each user.
    return m;
}

QStringList V2TIMFakeBackend::receiversOf(const QJsonObject &m) const
{
    // Members are looked up at the time of asking, not of sending. Someone who joins later also
    // counts as a receiver of older messages, and an unknown group has no receivers.
    const QString groupID = m.value("groupID").toString();
    if (!groupID.isEmpty())
        return m_groups.value(groupID).members;
    QStringList users {m.value("sender").toString(), m.value("userID").toString()};
    // A note to oneself has the same sender and receiver; without this the user would get two
    // pushes for it.
    users.removeDuplicates();
    return users;
}

QString V2TIMFakeBackend::conversationOf(const QJsonObject &m, const QString &user) const
{
    const QString groupID = m.value("groupID").toString();
    if (!groupID.isEmpty())
        return QStringLiteral("group_") + groupID;
    const QString sender = m.value("sender").toString();
    return QStringLiteral("c2c_") + (sender == user ? m.value("userID").toString() : sender);
}

// Scans the whole message list on each call and returns copies for this user, newest first, so
// list.first() is the last message.
QList<QJsonObject> V2TIMFakeBackend::messagesOf(
    const QString &conversationID, const QString &user) const
{
    QList<QJsonObject> list;
    const ConvState state = m_state.value(user).value(conversationID);
    for (const QJsonObject &m : m_messages) {
        // The sender is tested separately because a user who has left a group is no longer among
        // its receivers, yet wrote the message.
        if (!receiversOf(m).contains(user) && m.value("sender").toString() != user)
            continue;
        if (conversationOf(m, user) != conversationID)
            continue;
        QJsonObject shown = m;
        // Own messages count as read, others up to and including the mark: with readSeq 8, seq 8
        // is read and seq 9 is not.
        shown.insert("isRead",
            m.value("sender").toString() == user || m.value("seq").toInteger() <= state.readSeq);
        list.append(shown);
    }
    std::stable_sort(list.begin(), list.end(), newer);
    return list;
}

QJsonObject V2TIMFakeBackend::conversation(const QString &conversationID, const QString &user) const
{
    int type = 0;
    QString id;
    V2TIMCodec::splitConversationID(conversationID, &type, &id);
    QJsonObject c {{"conversationID", conversationID}, {"type", type}};
    if (type == V2TIM_C2C) {
        const QJsonObject peer = userJson(id);
        c.insert("userID", id);
        c.insert("showName", peer.value("nickName"));
        c.insert("faceUrl", peer.value("faceURL"));
    } else {
        c.insert("groupID", id);
        // A group that does not exist is shown by its id, so this works for any group id.
        c.insert("showName", m_groups.contains(id) ? m_groups.value(id).name : id);
    }
    const QList<QJsonObject> list = messagesOf(conversationID, user);
    int unread = 0;
    for (const QJsonObject &m : list) {
        if (!m.value("isRead").toBool())
            ++unread;
    }
    c.insert("unreadCount", unread);
    // Left out when there are no messages; readers of lastMessage then get an empty object, whose
    // seq is 0.
    if (!list.isEmpty())
        c.insert("lastMessage", list.first());
    return c;
}

void V2TIMFakeBackend::push(const QString &user, const QString &kind, const QJsonObject &payload)
{
    QJsonObject frame = payload;
    // This number counts frames per user and is separate from the message's own seq, which sits
    // inside the payload. It grows even when nothing is sent, so the pushSeq given at the next
    // login already covers the missed frames.
    frame.insert("seq", ++m_pushSeq[user]);
    frame.insert("kind", kind);
    if (user != m_pushUser || !m_push)
        return; // the fake keeps no pushes for users not logged in
    Push push = m_push;
    // The state is tested again when the timer fires: a frame queued before closePushes(), or
    // before another user opened pushes, is dropped.
    QTimer::singleShot(0, this, [this, push, frame, user] {
        if (m_pushUser == user && m_push)
            push(frame);
    });
}

void V2TIMFakeBackend::tips(const QString &groupID, const QString &op, int type,
    const QStringList &members, const QString &newName)
{
    // A tip is stored as an ordinary message from the acting user, so it takes a seq, shows in the
    // history and counts as unread for the other members.
    V2TIMGroupTipsElem e;
    e.type = type;
    const QJsonObject opUser = userJson(op);
    e.opMember = std::make_shared<V2TIMGroupMemberInfo>(V2TIMGroupMemberInfo {
        op, opUser.value("nickName").toString(), opUser.value("faceURL").toString()});
    for (const QString &m : members) {
        const QJsonObject u = userJson(m);
        e.memberList.append(std::make_shared<V2TIMGroupMemberInfo>(V2TIMGroupMemberInfo {
            m, u.value("nickName").toString(), u.value("faceURL").toString()}));
    }
    if (!newName.isEmpty()) {
        e.groupChangeInfoList.append(std::make_shared<V2TIMGroupChangeInfo>(
            V2TIMGroupChangeInfo {V2TIM_GROUP_INFO_CHANGE_TYPE_NAME, newName}));
    }
    // The receivers are the members at this moment. Callers choose who hears of a change by
    // altering the member list before or after this call.
    deliver(op, QString(), groupID, V2TIMCodec::fromElem(e));
}

void V2TIMFakeBackend::failNext(const QString &op, int code, const QString &desc)
{
    // One failure is kept per operation: setting another before the call replaces the first.
    m_failNext.insert(op, {code, desc});
}

void V2TIMFakeBackend::loseNextAnswer(const QString &op)
{
    m_loseNext.insert(op);
}

void V2TIMFakeBackend::endSessions()
{
    // Users, messages and marks stay. Operations other than login and logout then answer
    // kErrNotLoggedIn until there is a new session.
    m_sessions.clear();
}

void V2TIMFakeBackend::call(const QString &op, const QJsonObject &args, Reply reply)
{
    // Recorded before the outcome is known, so calls() and lastArgs() also show the calls that
    // fail.
    m_calls.append(op);
    m_lastArgs.insert(op, args);
    int code = 0;
    QString desc;
    QJsonObject data;
    // A scripted failure skips handle(), so nothing changes, while a lost answer comes after
    // handle() has done its work. An operation set up for both fails first and loses the answer of
    // the call after that.
    if (m_failNext.contains(op)) {
        const auto f = m_failNext.take(op);
        code = f.first;
        desc = f.second;
    } else {
        data = handle(op, args, &code, &desc);
        // Done, but the answer is lost on its way back.
        if (m_loseNext.remove(op)) {
            code = 9520;
            desc = QStringLiteral("no answer");
            data = {};
        }
    }
    // The reply never runs inside call(), so the caller can finish its own setup first. With this
    // as context, it is dropped if the backend is destroyed before the timer fires.
    QTimer::singleShot(0, this, [reply, code, desc, data] { reply(code, desc, data); });
}

QJsonObject V2TIMFakeBackend::handle(
    const QString &op, const QJsonObject &args, int *code, QString *desc)
{
    // Fills the out parameters and returns an empty object, so a refusal is a single return
    // statement.
    auto fail = [&](int c, const QString &d) {
        *code = c;
        *desc = d;
        return QJsonObject();
    };
    if (op == QLatin1String("login")) {
        const QString user = args.value("userId").toString();
        if (args.value("userSig").toString().isEmpty())
            return fail(kErrUserSig, QStringLiteral("userSig is expired or invalid"));
        // Any user may log in: an unknown one is added with the id as the name.
        if (!m_users.contains(user))
            addUser(user, user);
        // A new login does not end the user's earlier sessions; they last until logout or
        // endSessions().
        const QString session = QStringLiteral("fake-session-%1").arg(++m_serial);
        m_sessions.insert(session, user);
        return {{"session", session}, {"pushSeq", m_pushSeq.value(user)}};
    }
    if (op == QLatin1String("logout")) {
        // Handled before the session check, so logging out of a session that has already ended
        // also succeeds.
        m_sessions.remove(args.value("session").toString());
        return {};
    }
    // Everything below acts as the user the session belongs to, not as the userId in args.
    const QString me = m_sessions.value(args.value("session").toString());
    if (me.isEmpty())
        return fail(kErrNotLoggedIn, QStringLiteral("not logged in"));

    if (op == QLatin1String("getConversationList")) {
        QSet<QString> ids;
        for (const QJsonObject &m : std::as_const(m_messages)) {
            if (receiversOf(m).contains(me))
                ids.insert(conversationOf(m, me));
        }
        // A new group has no messages yet, so the loop above misses it. The set keeps a group
        // found by both loops from being listed twice.
        for (const Group &g : std::as_const(m_groups)) {
            if (g.members.contains(me))
                ids.insert(QStringLiteral("group_") + g.id);
        }
        QList<QJsonObject> list;
        for (const QString &id : std::as_const(ids)) {
            const QJsonObject c = conversation(id, me);
            const qint64 lastSeq = c.value("lastMessage").toObject().value("seq").toInteger();
            const ConvState st = m_state.value(me).value(id);
            // Deleted at seq 12, a conversation stays hidden until a message with seq 13 or more
            // arrives. The first test matters for empty groups: their last seq is 0, and without
            // it they would be hidden although nobody deleted them.
            if (st.deletedSeq > 0 && lastSeq <= st.deletedSeq)
                continue;
            list.append(c);
        }
        std::stable_sort(list.begin(), list.end(), [](const QJsonObject &a, const QJsonObject &b) {
            return newer(a.value("lastMessage").toObject(), b.value("lastMessage").toObject());
        });
        const qint64 from = args.value("nextSeq").toInteger();
        // At least one per page, so that a missing or zero count still moves forward.
        const int count = std::max(1, args.value("count").toInt());
        QJsonArray page;
        for (qint64 i = from; i < list.size() && page.size() < count; ++i)
            page.append(list.at(i));
        // nextSeq is an offset into the sorted list. With 5 conversations and a count of 2, pages
        // start at 0, 2 and 4; the last holds one entry and returns 5 with isFinished set. The
        // list is built anew for each page.
        const qint64 next = from + page.size();
        return {{"conversations", page}, {"nextSeq", next}, {"isFinished", next >= list.size()}};
    }
    if (op == QLatin1String("getConversation")) {
        int type = 0;
        QString id;
        if (!V2TIMCodec::splitConversationID(args.value("conversationID").toString(), &type, &id))
            return fail(kErrInvalid, QStringLiteral("invalid conversationID"));
        return {{"conversation", conversation(args.value("conversationID").toString(), me)}};
    }
    if (op == QLatin1String("deleteConversation")) {
        const QString id = args.value("conversationID").toString();
        // Only the marks move: the messages stay and the history still returns them. As the
        // counter spans all conversations, its current value covers whatever this one holds.
        m_state[me][id].deletedSeq = m_seq;
        m_state[me][id].readSeq = m_seq;
        return {};
    }
    if (op == QLatin1String("markAsRead")) {
        const QString groupID = args.value("groupID").toString();
        const QString id = groupID.isEmpty()
            ? QStringLiteral("c2c_") + args.value("peer").toString()
            : QStringLiteral("group_") + groupID;
        if (!groupID.isEmpty() && !m_groups.value(groupID).members.contains(me))
            return fail(kErrNoPermission, QStringLiteral("not a member of the group"));
        m_state[me][id].readSeq = m_seq;
        // A deleted conversation stays deleted: a late read mark does not
        // bring it back to the list.
        const QJsonObject c = conversation(id, me);
        const ConvState st = m_state.value(me).value(id);
        if (st.deletedSeq == 0
            || c.value("lastMessage").toObject().value("seq").toInteger() > st.deletedSeq)
            push(me, QStringLiteral("conversationChanged"), {{"conversations", QJsonArray {c}}});
        return {};
    }
    if (op == QLatin1String("getHistoryMessageList")) {
        const QString groupID = args.value("groupID").toString();
        // An unknown group has no members, so it is refused here with the same code as a group the
        // user is not in.
        if (!groupID.isEmpty() && !m_groups.value(groupID).members.contains(me))
            return fail(kErrNoPermission, QStringLiteral("not a member of the group"));
        const QString id = groupID.isEmpty()
            ? QStringLiteral("c2c_") + args.value("peer").toString()
            : QStringLiteral("group_") + groupID;
        const bool hasCursor = args.contains("lastSeq");
        // The cursor is shaped like a message so that newer() can compare the two. With a cursor
        // at time 100, seq 7, the message (100, 7) itself is skipped while (100, 6) and (99, 9)
        // follow.
        const QJsonObject cursor {
            {"timestamp", args.value("lastTimestamp")}, {"seq", args.value("lastSeq")}};
        const int count = args.value("count").toInt();
        QJsonArray page;
        for (const QJsonObject &m : messagesOf(id, me)) {
            if (hasCursor && !newer(cursor, m))
                continue;
            if (page.size() >= count)
                break;
            page.append(m);
        }
        return {{"messages", page}};
    }
    if (op == QLatin1String("sendMessage")) {
        const QString receiver = args.value("receiver").toString();
        const QString groupID = args.value("groupID").toString();
        if (!groupID.isEmpty()) {
            if (!m_groups.contains(groupID))
                return fail(kErrGroupNotFound, QStringLiteral("group not found"));
            if (!m_groups.value(groupID).members.contains(me))
                return fail(kErrNoPermission, QStringLiteral("not a member of the group"));
        } else if (!m_users.contains(receiver)) {
            return fail(kErrInvalid, QStringLiteral("unknown receiver"));
        }
        // One message per id: a send again answers with the one kept.
        const QString id = args.value("msgID").toString();
        if (!id.isEmpty()) {
            // findMessages() has already told the client that this id is not held; storing it now
            // would make that answer wrong.
            if (m_settledIDs.contains(id))
                return fail(kErrInvalid, QStringLiteral("the message was given up"));
            // Returning the kept message here skips deliver(), so a repeated send uses no new seq
            // and pushes nothing twice.
            for (const QJsonObject &m : std::as_const(m_messages))
                if (m.value("msgID").toString() == id)
                    return {{"message", m}};
        }
        QJsonObject elem = args.value("message").toObject();
        if (!id.isEmpty())
            elem.insert("msgID", id);
        // Taken out so the upload details do not end up in the stored message; their values go
        // into the fields that receivers read.
        const QJsonObject file = elem.take("file").toObject();
        if (elem.value("elemType").toInt() == V2TIM_ELEM_TYPE_IMAGE) {
            QJsonArray list;
            const QString url = file.value("key").toString();
            // The three sizes share one url, and the type at the end of the uuid tells them apart.
            for (int type :
                {V2TIM_IMAGE_TYPE_ORIGIN, V2TIM_IMAGE_TYPE_THUMB, V2TIM_IMAGE_TYPE_LARGE})
                list.append(QJsonObject {{"type", type}, {"url", url},
                    {"uuid", QStringLiteral("%1_%2").arg(url).arg(type)},
                    {"size", file.value("size")}});
            elem.insert("imageList", list);
        } else if (elem.value("elemType").toInt() == V2TIM_ELEM_TYPE_FILE) {
            elem.insert("url", file.value("key"));
            elem.insert("uuid", file.value("key"));
            elem.insert("fileSize", file.value("size"));
        }
        return {{"message", deliver(me, receiver, groupID, elem)}};
    }
    if (op == QLatin1String("findMessages")) {
        QJsonArray found;
        for (const QJsonValue &v : args.value("msgIDList").toArray()) {
            const QString id = v.toString();
            bool held = false;
            for (const QJsonObject &m : std::as_const(m_messages)) {
                // Only the caller's own messages count; an id used by another sender is treated as
                // not held.
                if (m.value("msgID").toString() == id && m.value("sender").toString() == me) {
                    QJsonObject shown = m;
                    shown.insert("isRead", true);
                    found.append(shown);
                    held = true;
                }
            }
            // From here on a send with this id is refused, so the answer "not held" stays true
            // even if a delayed send arrives.
            if (!held)
                m_settledIDs.insert(id);
        }
        return {{"messages", found}};
    }
    if (op == QLatin1String("getUsersInfo")) {
        QJsonArray users;
        for (const QJsonValue &v : args.value("userIDList").toArray()) {
            // Unknown ids are left out, so the answer can be shorter than the request.
            if (m_users.contains(v.toString()))
                users.append(m_users.value(v.toString()));
        }
        return {{"users", users}};
    }
    if (op == QLatin1String("createGroup")) {
        const QString wanted = args.value("groupID").toString();
        if (!wanted.isEmpty() && m_groups.contains(wanted))
            return fail(kErrGroupIdInUse, QStringLiteral("group id in use"));
        const QString id = addGroup(wanted, args.value("groupName").toString(), me, {me});
        // No message is stored for a new group, so store() sends nothing and the creator has to be
        // told here.
        push(me, QStringLiteral("newConversation"),
            {{"conversations", QJsonArray {conversation(QStringLiteral("group_") + id, me)}}});
        return {{"groupID", id}};
    }
    if (op == QLatin1String("getGroupsInfo")) {
        QJsonArray results;
        for (const QJsonValue &v : args.value("groupIDList").toArray()) {
            const QString id = v.toString();
            // A missing group fails in its own entry, and the results keep the order and number of
            // the ids asked for.
            if (!m_groups.contains(id)) {
                results.append(QJsonObject {{"resultCode", kErrGroupNotFound},
                    {"resultMsg", QStringLiteral("group not found")}});
                continue;
            }
            const Group &g = m_groups[id];
            V2TIMGroupInfo info;
            info.groupID = g.id;
            info.groupType = QStringLiteral("Work");
            info.groupName = g.name;
            info.owner = g.owner;
            info.memberCount = int(g.members.size());
            info.customInfo = g.customInfo;
            results.append(
                QJsonObject {{"resultCode", 0}, {"info", V2TIMCodec::fromGroupInfo(info)}});
        }
        return {{"results", results}};
    }
    // setGroupInfo names its group inside info, the others at the top level. The operations below
    // share this lookup and the membership check.
    const QString groupID = args.value("groupID").toString().isEmpty()
        ? args.value("info").toObject().value("groupID").toString()
        : args.value("groupID").toString();
    if (!m_groups.contains(groupID))
        return fail(kErrGroupNotFound, QStringLiteral("group not found"));
    // The reference allows changes in place. It stays valid because nothing below adds to
    // m_groups; an insert could move the entries.
    Group &g = m_groups[groupID];
    if (!g.members.contains(me))
        return fail(kErrNoPermission, QStringLiteral("not a member of the group"));
    if (op == QLatin1String("setGroupInfo")) {
        const QString name = args.value("info").toObject().value("groupName").toString();
        if (name != g.name) {
            // The name is set before the tip, as the conversations pushed along with the tip read
            // it from the group.
            g.name = name;
            tips(g.id, me, V2TIM_GROUP_TIPS_TYPE_GROUP_INFO_CHANGE, {}, name);
        }
        return {};
    }
    if (op == QLatin1String("inviteUserToGroup")) {
        QJsonArray results;
        QStringList added;
        for (const QJsonValue &v : args.value("userList").toArray()) {
            const QString u = v.toString();
            // Each user is added at once, so an id listed twice gives 1 and then 0. Unknown users
            // and present members also give 0.
            const bool ok = m_users.contains(u) && !g.members.contains(u);
            if (ok) {
                g.members.append(u);
                added.append(u);
            }
            results.append(QJsonObject {{"userID", u}, {"result", ok ? 1 : 0}});
        }
        // The new members are already in the list, so they receive the tip about their own
        // invitation.
        if (!added.isEmpty())
            tips(g.id, me, V2TIM_GROUP_TIPS_TYPE_INVITE, added);
        return {{"results", results}};
    }
    if (op == QLatin1String("getGroupMemberList")) {
        QJsonArray members;
        for (const QString &u : std::as_const(g.members)) {
            const QJsonObject user = userJson(u);
            V2TIMGroupMemberFullInfo m;
            m.userID = u;
            m.nickName = user.value("nickName").toString();
            m.faceURL = user.value("faceURL").toString();
            m.role = u == g.owner ? V2TIM_GROUP_MEMBER_ROLE_SUPER : V2TIM_GROUP_MEMBER_ROLE_MEMBER;
            members.append(V2TIMCodec::fromMember(m));
        }
        // The members come in a single page, so there is no later position to return.
        return {{"members", members}, {"nextSeq", 0}};
    }
    if (op == QLatin1String("kickGroupMember")) {
        if (g.owner != me)
            return fail(kErrNoPermission, QStringLiteral("only the owner removes members"));
        QJsonArray results;
        QStringList kicked;
        for (const QJsonValue &v : args.value("memberList").toArray()) {
            const QString u = v.toString();
            // The owner cannot remove themselves. removeAll() also serves as the membership test:
            // it returns 0 for someone who is not in the group.
            const bool ok = u != me && g.members.removeAll(u) > 0;
            if (ok)
                kicked.append(u);
            results.append(QJsonObject {{"userID", u}, {"result", ok ? 1 : 0}});
        }
        // The removed users have left the list by now, so only the remaining members are told.
        if (!kicked.isEmpty())
            tips(g.id, me, V2TIM_GROUP_TIPS_TYPE_KICKED, kicked);
        return {{"results", results}};
    }
    if (op == QLatin1String("quitGroup")) {
        // The tip goes out before the removal, so that the leaving user is still among its
        // receivers.
        tips(g.id, me, V2TIM_GROUP_TIPS_TYPE_QUIT, {me});
        g.members.removeAll(me);
        return {};
    }
    // Reached only when args name a group the caller is in; otherwise an unknown operation has
    // already failed on the group checks.
    return fail(kErrInvalid, QStringLiteral("unknown operation ") + op);
}

void V2TIMFakeBackend::openPushes(
    const QJsonObject &login, const std::function<qint64()> &resumeFrom, Push push)
{
    // A session that has ended gives an empty user, and then no frame matches. One user at a time
    // has pushes: opening again replaces the former callback.
    m_pushUser = m_sessions.value(login.value("session").toString());
    m_push = std::move(push);
    Q_UNUSED(resumeFrom);
}

void V2TIMFakeBackend::closePushes()
{
    m_pushUser.clear();
    m_push = nullptr;
}

void V2TIMFakeBackend::upload(
    const QJsonObject &login, const QString &path, const V2TIMProgress &progress, Uploaded done)
{
    Q_UNUSED(login);
    // The serial keeps urls apart when two files share a name.
    const QString url
        = QStringLiteral("fake://files/%1/%2").arg(++m_serial).arg(QFileInfo(path).fileName());
    auto pending = std::make_shared<PendingUpload>(
        PendingUpload {this, path, url, progress, std::move(done)});
    // Raised here and lowered in finishUpload(), both on the main thread, so a plain int is
    // enough.
    ++m_uploading;
    // A camera's picture is megabytes: read on the main thread it stops the
    // window. The callbacks travel with the result and are let go on the main
    // thread; a backend gone meanwhile still answers the sender.
    QThreadPool::globalInstance()->start([pending]() mutable {
        QFile f(pending->path);
        // Carried along separately because an empty file and an unreadable one both give empty
        // bytes.
        const bool opened = f.open(QIODevice::ReadOnly);
        QByteArray bytes = opened ? f.readAll() : QByteArray();
        // Moved, not copied: a reference left in the worker could be the last one and destroy the
        // callbacks there. The move is why the outer lambda is mutable.
        runOnMainThread([pending = std::move(pending), opened, bytes = std::move(bytes)] {
            finishUpload(*pending, opened, bytes);
        });
    });
}

void V2TIMFakeBackend::finishUpload(
    const PendingUpload &upload, bool opened, const QByteArray &bytes)
{
    // A QPointer, null once the backend has been destroyed. It is read here on the main thread,
    // not in the worker.
    V2TIMFakeBackend *self = upload.backend;
    if (!self) {
        if (upload.done)
            upload.done(kErrFile, QStringLiteral("upload cancelled"), {});
        return;
    }
    // Lowered before any callback, so uploading() no longer counts this file when done runs.
    --self->m_uploading;
    if (!opened) {
        if (upload.done)
            upload.done(kErrFile, QStringLiteral("cannot read ") + upload.path, {});
        return;
    }
    // Kept before done is called, so the callback can already download the url.
    self->files.insert(upload.url, bytes);
    if (upload.progress)
        for (quint32 p : {25u, 50u, 75u, 100u})
            upload.progress(p);
    if (upload.done)
        upload.done(0, QString(),
            {{"key", upload.url}, {"size", bytes.size()},
                {"name", QFileInfo(upload.path).fileName()}});
}

void V2TIMFakeBackend::download(const QString &url, const QString &path,
    const V2TIMProgress &progress, const V2TIMSucc &succ, const V2TIMFail &fail)
{
    // The lookup and the copy happen now, so later changes to files do not affect this download.
    // The flag tells an empty file from an unknown url.
    const bool known = files.contains(url);
    const QByteArray bytes = files.value(url);
    QTimer::singleShot(0, this, [=] {
        if (!known) {
            if (fail)
                fail(6200, QStringLiteral("no such file"));
            return;
        }
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) < 0) {
            if (fail)
                fail(6004, out.errorString());
            return;
        }
        if (progress)
            progress(100);
        if (succ)
            succ();
    });
}
