/*
 * Runs an instant-messaging service on a database and a local WebSocket. Requests enter through
 * handle(), which turns the session into a user and passes on to the list, history, message and
 * group operations. A message, whether from a client, a seed or a script, is stored by post(),
 * which updates each viewer's conversation row and then tells the viewers through push(). push()
 * numbers and stores a frame per user before sending it, so that acceptPushSocket() can send
 * missed frames later. login() has to come first, since the other operations except logout need
 * its session.
 */
#include "classroom-service/im/ImServer.h"

#include "classroom-service/im/ClassGroupChatter.h"

#include "classroom-service/ClassroomService.h"
#include "classroom-service/routes/ServiceData.h"
#include "classroom-service/routes/StandInAccounts.h"
#include "classroom-service/routes/StandInObjectStorage.h"
#include "classroom-service/storage/StandInDatabase.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTimer>
#include <QUrlQuery>
#include <QUuid>
#include <QWebSocket>
#include <QWebSocketServer>
#include <utility>

namespace {
// The element numbers are stored in im_messages and sent to clients, and other sources write some
// of them as plain literals, so a change here must be made there too.
constexpr int kElemText = 1;
constexpr int kElemCustom = 2;
constexpr int kElemImage = 3;
constexpr int kElemFile = 6;
constexpr int kElemFace = 8;
constexpr int kElemTips = 9;
constexpr int kTipsInvite = 2;
constexpr int kTipsQuit = 3;
constexpr int kTipsKicked = 4;
constexpr int kTipsInfoChange = 7;
constexpr int kRoleMember = 200;
constexpr int kRoleOwner = 400;
// Longest side, in pixels, of the two scaled copies pictureElem() makes.
constexpr int kThumbSide = 198;
constexpr int kLargeSide = 720;

// A missing key and a value that is not a string both give an empty string, so callers test
// isEmpty() to find either.
QString text(const QJsonObject &o, const char *key)
{
    return o.value(QLatin1String(key)).toString();
}

QString compact(const QJsonObject &o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

QJsonObject parse(const QString &s)
{
    return QJsonDocument::fromJson(s.toUtf8()).object();
}

QString randomId(int length)
{
    // 32 characters, without I, O, 0 and 1. sizeof counts the closing zero byte as a 33rd, hence
    // the - 1; bounded() excludes its limit, so the index runs from 0 to 31.
    static const char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QString out;
    for (int i = 0; i < length; ++i)
        out.append(
            QLatin1Char(alphabet[QRandomGenerator::global()->bounded(int(sizeof alphabet) - 1)]));
    return out;
}

QStringList stringList(const QJsonValue &v)
{
    QStringList out;
    for (const QJsonValue &x : v.toArray())
        out.append(x.toString());
    return out;
}

const QStringList kReplies {
    QStringLiteral("好的老师，我知道了"),
    QStringLiteral("老师，这道题我还是不太明白"),
    QStringLiteral("作业已经写完啦"),
    QStringLiteral("谢谢老师！"),
    QStringLiteral("明天上课要带什么吗？"),
};
} // namespace

// There is one server per ClassroomService: it is a direct child, found by class and object name
// and created at the first call. The service owns it through the QObject parent, so callers do not
// delete it.
ImServer &ImServer::of(ClassroomService &service)
{
    auto *server
        = service.findChild<ImServer *>(QStringLiteral("ImServer"), Qt::FindDirectChildrenOnly);
    if (!server)
        server = new ImServer(service);
    return *server;
}

ImServer::ImServer(ClassroomService &service)
    : QObject(&service)
    , m_service(service)
    , m_db(StandInDatabase::of(service))
{
    // of() looks for this name. It is set before anything else here, so that a lookup made during
    // the steps below finds this object and does not create a second.
    setObjectName(QStringLiteral("ImServer"));
    migrate();
    // Logins do not outlive the service.
    m_db.exec(QStringLiteral("DELETE FROM im_sessions"));
    listenForPushes();
    m_chatter = new ClassGroupChatter(service);
}

// Two steps, in this order, because the second alters im_messages, which the first creates. seq is
// one counter for the messages of all conversations, and AUTOINCREMENT keeps it from being reused;
// read_seq, deleted_seq and last_seq are compared with it. A conv_key names a chat for both sides,
// while conversation_id is how one user sees it.
void ImServer::migrate()
{
    // The unique index on msg_id skips empty ids, so any number of messages without a client id
    // can exist.
    m_db.migrate(QStringLiteral("im"),
        {{
             QStringLiteral(
                 "CREATE TABLE im_users (user_id TEXT PRIMARY KEY, nick_name TEXT NOT NULL,"
                 " face_url TEXT NOT NULL DEFAULT '')"),
             QStringLiteral(
                 "CREATE TABLE im_groups (group_id TEXT PRIMARY KEY, group_type TEXT NOT NULL,"
                 " name TEXT NOT NULL, owner TEXT NOT NULL, face_url TEXT NOT NULL DEFAULT '',"
                 " custom_info TEXT NOT NULL DEFAULT '{}')"),
             QStringLiteral(
                 "CREATE TABLE im_members (group_id TEXT NOT NULL, user_id TEXT NOT NULL,"
                 " role INTEGER NOT NULL, joined INTEGER NOT NULL,"
                 " PRIMARY KEY (group_id, user_id))"),
             QStringLiteral("CREATE INDEX im_members_user ON im_members (user_id)"),
             QStringLiteral("CREATE TABLE im_messages (seq INTEGER PRIMARY KEY AUTOINCREMENT,"
                            " conv_key TEXT NOT NULL, sender TEXT NOT NULL, receiver TEXT NOT NULL,"
                            " group_id TEXT NOT NULL, timestamp INTEGER NOT NULL,"
                            " elem_type INTEGER NOT NULL, elem TEXT NOT NULL)"),
             QStringLiteral(
                 "CREATE INDEX im_messages_conv ON im_messages (conv_key, timestamp, seq)"),
             QStringLiteral(
                 "CREATE TABLE im_conversations (user_id TEXT NOT NULL,"
                 " conversation_id TEXT NOT NULL, conv_key TEXT NOT NULL,"
                 " read_seq INTEGER NOT NULL DEFAULT 0, deleted_seq INTEGER NOT NULL DEFAULT 0,"
                 " last_time INTEGER NOT NULL DEFAULT 0, last_seq INTEGER NOT NULL DEFAULT 0,"
                 " PRIMARY KEY (user_id, conversation_id))"),
             QStringLiteral("CREATE INDEX im_conversations_recent ON im_conversations"
                            " (user_id, last_time, last_seq)"),
             QStringLiteral("CREATE TABLE im_pushes (user_id TEXT NOT NULL, seq INTEGER NOT NULL,"
                            " frame TEXT NOT NULL, PRIMARY KEY (user_id, seq))"),
             QStringLiteral("CREATE TABLE im_push_state (user_id TEXT PRIMARY KEY,"
                            " delivered INTEGER NOT NULL DEFAULT 0)"),
             QStringLiteral(
                 "CREATE TABLE im_sessions (session TEXT PRIMARY KEY, user_id TEXT NOT NULL)"),
             QStringLiteral("CREATE TABLE im_meta (key TEXT PRIMARY KEY, value TEXT)"),
         },
            {
                // The client's own id of a message: one message per id. An id
                // asked for before its message came is settled as never sent.
                QStringLiteral(
                    "ALTER TABLE im_messages ADD COLUMN msg_id TEXT NOT NULL DEFAULT ''"),
                QStringLiteral("CREATE UNIQUE INDEX im_messages_id ON im_messages (msg_id)"
                               " WHERE msg_id != ''"),
                QStringLiteral("CREATE TABLE im_settled_ids (msg_id TEXT PRIMARY KEY,"
                               " sender TEXT NOT NULL)"),
            }});
}

bool ImServer::listenForPushes()
{
    m_pushServer
        = new QWebSocketServer(QStringLiteral("im-push"), QWebSocketServer::NonSecureMode, this);
    // The port of the last run of this data folder: its clients' push
    // connections come back to where their login said, and learn there
    // that the login is gone.
    QSqlQuery stored
        = m_db.exec(QStringLiteral("SELECT value FROM im_meta WHERE key = 'push_port'"));
    // 0 stands for no stored port. The old port is tried first and, if that fails, port 0 lets the
    // system choose a free one. The port actually got is stored for the next run.
    const quint16 last = stored.next() ? quint16(stored.value(0).toUInt()) : 0;
    if (!(last != 0 && m_pushServer->listen(QHostAddress::LocalHost, last))
        && !m_pushServer->listen(QHostAddress::LocalHost, 0))
        return false;
    m_db.exec(QStringLiteral("INSERT OR REPLACE INTO im_meta (key, value) VALUES ('push_port', ?)"),
        {QString::number(m_pushServer->serverPort())});
    connect(m_pushServer, &QWebSocketServer::newConnection, this, &ImServer::acceptPushSocket);
    return true;
}

quint16 ImServer::pushPort() const
{
    return m_pushServer ? m_pushServer->serverPort() : 0;
}

// Takes a client's push connection. The address query carries session, checked against
// im_sessions, and after, the last push number the client has seen. A valid socket is sent its
// backlog and then entered in m_sockets, where sendPush() finds it.
void ImServer::acceptPushSocket()
{
    while (QWebSocket *socket = m_pushServer->nextPendingConnection()) {
        socket->setParent(this);
        const QUrlQuery q(socket->requestUrl());
        const QString session = q.queryItemValue(QStringLiteral("session"));
        const QString user = userOfSession(session);
        // A session that ended in this run is in m_endedSessions and is told so. One from an
        // earlier run is unknown, because the constructor emptied im_sessions.
        if (user.isEmpty()) {
            socket->sendTextMessage(compact(
                {{"kind", m_endedSessions.contains(session) ? "sessionEnded" : "sessionUnknown"}}));
            socket->close();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QWebSocket::disconnected, this, [this, socket] {
            m_sockets.remove(socket);
            socket->deleteLater();
        });
        // Everything after what the client has seen, then live pushes.
        const qint64 after = q.queryItemValue(QStringLiteral("after")).toLongLong();
        QSqlQuery rows
            = m_db.exec(QStringLiteral("SELECT seq, frame FROM im_pushes WHERE user_id = ?"
                                       " AND seq > ? ORDER BY seq"),
                {user, after});
        qint64 last = after;
        while (rows.next()) {
            socket->sendTextMessage(rows.value(1).toString());
            last = rows.value(0).toLongLong();
        }
        m_db.exec(QStringLiteral("INSERT INTO im_push_state (user_id, delivered) VALUES (?, ?)"
                                 " ON CONFLICT(user_id) DO UPDATE SET delivered = MAX(delivered, "
                                 "excluded.delivered)"),
            {user, last});
        // Entered only after the backlog, so live pushes follow the stored ones in number order.
        m_sockets.insert(socket, session);
    }
}

QString ImServer::userOfSession(const QString &session)
{
    if (session.isEmpty())
        return QString();
    QSqlQuery q
        = m_db.exec(QStringLiteral("SELECT user_id FROM im_sessions WHERE session = ?"), {session});
    return q.next() ? q.value(0).toString() : QString();
}

// Ends all logins of a user: remembers their ids so that late push connections are told
// sessionEnded, removes the rows, tells and closes the open sockets and takes the user off the
// online set.
void ImServer::endSessions(const QString &userID)
{
    QSqlQuery q
        = m_db.exec(QStringLiteral("SELECT session FROM im_sessions WHERE user_id = ?"), {userID});
    QSet<QString> ended;
    while (q.next())
        ended.insert(q.value(0).toString());
    m_endedSessions.unite(ended);
    m_db.exec(QStringLiteral("DELETE FROM im_sessions WHERE user_id = ?"), {userID});
    for (auto it = m_sockets.begin(); it != m_sockets.end();) {
        if (ended.contains(it.value())) {
            QWebSocket *socket = it.key();
            // Taken out before close(), because the disconnected handler also removes the socket
            // from m_sockets and must not do so under this iterator. The handler still deletes the
            // socket.
            it = m_sockets.erase(it);
            socket->sendTextMessage(compact({{"kind", "sessionEnded"}}));
            socket->close();
        } else {
            ++it;
        }
    }
    StandInAccounts::of(m_service).imOnline().remove(userID);
}

// Online means a login exists, whether or not a push socket is connected.
bool ImServer::isOnline(const QString &userID)
{
    QSqlQuery q
        = m_db.exec(QStringLiteral("SELECT 1 FROM im_sessions WHERE user_id = ?"), {userID});
    return q.next();
}

qint64 ImServer::lastPushSeq(const QString &userID)
{
    QSqlQuery q
        = m_db.exec(QStringLiteral("SELECT MAX(seq) FROM im_pushes WHERE user_id = ?"), {userID});
    return q.next() ? q.value(0).toLongLong() : 0;
}

// Adds the user or overwrites name and picture of a known one. An empty name is replaced by the
// id; an empty id is ignored.
void ImServer::importUser(const QString &userID, const QString &nickName, const QString &faceURL)
{
    if (userID.isEmpty())
        return;
    m_db.exec(QStringLiteral("INSERT INTO im_users (user_id, nick_name, face_url) VALUES (?, ?, ?)"
                             " ON CONFLICT(user_id) DO UPDATE SET nick_name = excluded.nick_name,"
                             " face_url = excluded.face_url"),
        {userID, nickName.isEmpty() ? userID : nickName, faceURL});
}

bool ImServer::hasUser(const QString &userID)
{
    return m_db.exec(QStringLiteral("SELECT 1 FROM im_users WHERE user_id = ?"), {userID}).next();
}

bool ImServer::hasGroup(const QString &groupID)
{
    return m_db.exec(QStringLiteral("SELECT 1 FROM im_groups WHERE group_id = ?"), {groupID})
        .next();
}

// An unknown user is given back with the id as name, so notices and chat titles have something to
// show. Callers that must tell the difference ask hasUser().
QJsonObject ImServer::userJson(const QString &userID)
{
    QSqlQuery q = m_db.exec(
        QStringLiteral("SELECT nick_name, face_url FROM im_users WHERE user_id = ?"), {userID});
    if (!q.next())
        return {{"userID", userID}, {"nickName", userID}, {"faceURL", ""}};
    return {{"userID", userID}, {"nickName", q.value(0).toString()},
        {"faceURL", q.value(1).toString()}};
}

// Order of joining, with the id to break ties. Paging in getGroupMemberList and the choice of the
// student who answers in a group depend on this order.
QStringList ImServer::members(const QString &groupID)
{
    QStringList out;
    QSqlQuery q = m_db.exec(
        QStringLiteral(
            "SELECT user_id FROM im_members WHERE group_id = ? ORDER BY joined, user_id"),
        {groupID});
    while (q.next())
        out.append(q.value(0).toString());
    return out;
}

// Both sides of a one-to-one chat must reach the same messages, so the ids are put in order: s2
// with t1 and t1 with s2 both give c2c:s2:t1. With a group id the two users are ignored, which is
// why callers pass {} for them.
QString ImServer::convKey(const QString &a, const QString &b, const QString &groupID) const
{
    if (!groupID.isEmpty())
        return QStringLiteral("group:") + groupID;
    return a < b ? QStringLiteral("c2c:%1:%2").arg(a, b) : QStringLiteral("c2c:%1:%2").arg(b, a);
}

// Stores the group, its members and a conversation row for each, then announces the new
// conversation to all of them. A given groupID must be free, which is not checked here; an empty
// one is replaced by a random id that no group has. Returns the id.
QString ImServer::createGroup(const QString &groupID, const QString &name, const QString &owner,
    const QStringList &initialMembers, const QJsonObject &customInfo)
{
    QString id = groupID;
    if (id.isEmpty()) {
        do {
            id = QStringLiteral("@TGS#1") + randomId(9);
        } while (hasGroup(id));
    }
    m_db.transaction([&] {
        m_db.exec(
            QStringLiteral("INSERT INTO im_groups (group_id, group_type, name, owner, custom_info)"
                           " VALUES (?, 'Work', ?, ?, ?)"),
            {id, name, owner, compact(customInfo)});
        // An owner missing from the list joins first; one already in it keeps that place. A user
        // listed twice is stored once, by INSERT OR IGNORE.
        QStringList all = initialMembers;
        if (!all.contains(owner))
            all.prepend(owner);
        qint64 order = 0;
        for (const QString &u : all) {
            m_db.exec(
                QStringLiteral("INSERT OR IGNORE INTO im_members (group_id, user_id, role, joined)"
                               " VALUES (?, ?, ?, ?)"),
                {id, u, u == owner ? kRoleOwner : kRoleMember, ++order});
            // With seq 0 the row gets no last message and last_time stays 0, so a group nobody
            // wrote in sorts below the others.
            touchConversation(u, QStringLiteral("group_") + id, convKey({}, {}, id), 0);
        }
        return true;
    });
    for (const QString &u : members(id))
        pushConversation(u, QStringLiteral("group_") + id, true);
    return id;
}

// Adds those users who are known and not yet members, each once, and returns them. op is who
// invites and must be a member, because the notice is posted in that user's name.
QStringList ImServer::addMembers(
    const QString &groupID, const QString &op, const QStringList &users)
{
    QStringList added;
    const QStringList current = members(groupID);
    QSqlQuery q = m_db.exec(
        QStringLiteral("SELECT COALESCE(MAX(joined), 0) FROM im_members WHERE group_id = ?"),
        {groupID});
    qint64 order = q.next() ? q.value(0).toLongLong() : 0;
    for (const QString &u : users) {
        if (u.isEmpty() || current.contains(u) || added.contains(u) || !hasUser(u))
            continue;
        m_db.exec(
            QStringLiteral(
                "INSERT INTO im_members (group_id, user_id, role, joined) VALUES (?, ?, ?, ?)"),
            {groupID, u, kRoleMember, ++order});
        touchConversation(u, QStringLiteral("group_") + groupID, convKey({}, {}, groupID), 0);
        added.append(u);
    }
    // Posted after the rows exist, so the new members are among those who receive the notice.
    if (!added.isEmpty())
        groupTip(groupID, op, kTipsInvite, added);
    return added;
}

// Makes sure a user has a row for a conversation; one that is there keeps its read and deleted
// marks. A seq above 0 says that a message was just stored and the newest one has to be looked up
// again.
void ImServer::touchConversation(
    const QString &user, const QString &conversationID, const QString &key, qint64 seq)
{
    m_db.exec(
        QStringLiteral("INSERT OR IGNORE INTO im_conversations (user_id, conversation_id, conv_key)"
                       " VALUES (?, ?, ?)"),
        {user, conversationID, key});
    if (seq <= 0)
        return;
    // The row keeps its newest message for the list's order.
    m_db.exec(QStringLiteral("UPDATE im_conversations SET (last_time, last_seq) ="
                             " (SELECT timestamp, seq FROM im_messages WHERE conv_key = ?"
                             "  ORDER BY timestamp DESC, seq DESC LIMIT 1)"
                             " WHERE user_id = ? AND conversation_id = ?"),
        {key, user, conversationID});
}

// Looks for the sender too: the same id used by another user finds nothing here, and post() then
// refuses it as taken.
std::optional<qint64> ImServer::sentSeq(const QString &msgID, const QString &sender)
{
    QSqlQuery q
        = m_db.exec(QStringLiteral("SELECT seq FROM im_messages WHERE msg_id = ? AND sender = ?"),
            {msgID, sender});
    if (!q.next())
        return std::nullopt;
    return q.value(0).toLongLong();
}

// Builds a message as one viewer sees it: the stored element with the message's own fields added.
// Only isRead depends on the viewer. An unknown seq gives an empty object.
QJsonObject ImServer::messageJson(qint64 seq, const QString &viewer)
{
    QSqlQuery q = m_db.exec(
        QStringLiteral("SELECT m.conv_key, m.sender, m.receiver, m.group_id, m.timestamp,"
                       " m.elem, u.nick_name, u.face_url, m.msg_id FROM im_messages m"
                       " LEFT JOIN im_users u ON u.user_id = m.sender WHERE m.seq = ?"),
        {seq});
    if (!q.next())
        return {};
    // The element is the base and the fields below are inserted over it, so a seq or sender sent
    // inside an element is replaced by the stored one.
    QJsonObject o = parse(q.value(5).toString());
    const QString sender = q.value(1).toString();
    const QString groupID = q.value(3).toString();
    const QString clientID = q.value(8).toString();
    // Messages without a client id get one made from seq, such as im-42.
    o.insert("msgID", clientID.isEmpty() ? QStringLiteral("im-%1").arg(seq) : clientID);
    o.insert("seq", seq);
    o.insert("timestamp", q.value(4).toLongLong());
    o.insert("sender", sender);
    o.insert("nickName", q.value(6).isNull() ? sender : q.value(6).toString());
    o.insert("faceURL", q.value(7).toString());
    o.insert("userID", q.value(2).toString());
    o.insert("groupID", groupID);
    // Own messages count as read. For others the viewer's read_seq decides, looked up in the
    // conversation named after the sender or the group: with read_seq 10, seq 10 is read and 11 is
    // not.
    bool read = sender == viewer;
    if (!read) {
        const QString conversationID = groupID.isEmpty() ? QStringLiteral("c2c_") + sender
                                                         : QStringLiteral("group_") + groupID;
        QSqlQuery r
            = m_db.exec(QStringLiteral("SELECT read_seq FROM im_conversations WHERE user_id = ?"
                                       " AND conversation_id = ?"),
                {viewer, conversationID});
        read = r.next() && r.value(0).toLongLong() >= seq;
    }
    o.insert("isRead", read);
    return o;
}

// Describes a chat from one user's side: title, unread count and last message. It needs no stored
// row, so a chat never written in comes back with 0 unread and no lastMessage. conversationID must
// start with c2c_ or group_; anything else would be cut as a group id.
QJsonObject ImServer::conversationJson(const QString &user, const QString &conversationID)
{
    QJsonObject c {{"conversationID", conversationID}};
    QString key;
    if (conversationID.startsWith(QLatin1String("c2c_"))) {
        const QString peer = conversationID.mid(4);
        const QJsonObject u = userJson(peer);
        c.insert("type", 1);
        c.insert("userID", peer);
        c.insert("showName", u.value("nickName"));
        c.insert("faceUrl", u.value("faceURL"));
        key = convKey(user, peer, {});
    } else {
        const QString groupID = conversationID.mid(6);
        QSqlQuery g = m_db.exec(
            QStringLiteral("SELECT name, face_url FROM im_groups WHERE group_id = ?"), {groupID});
        const bool found = g.next();
        c.insert("type", 2);
        c.insert("groupID", groupID);
        c.insert("showName", found ? g.value(0).toString() : groupID);
        c.insert("faceUrl", found ? g.value(1).toString() : QString());
        key = convKey({}, {}, groupID);
    }
    QSqlQuery r = m_db.exec(
        QStringLiteral(
            "SELECT read_seq FROM im_conversations WHERE user_id = ? AND conversation_id = ?"),
        {user, conversationID});
    const qint64 readSeq = r.next() ? r.value(0).toLongLong() : 0;
    // Own messages and group notices are not counted. With read_seq 10 and then 11 from the user,
    // 12 from a peer and 13 a notice, the count is 1.
    QSqlQuery n
        = m_db.exec(QStringLiteral("SELECT COUNT(*) FROM im_messages WHERE conv_key = ? AND seq > ?"
                                   " AND sender != ? AND elem_type != ?"),
            {key, readSeq, user, kElemTips});
    c.insert("unreadCount", n.next() ? n.value(0).toInt() : 0);
    QSqlQuery last = m_db.exec(QStringLiteral("SELECT seq FROM im_messages WHERE conv_key = ?"
                                              " ORDER BY timestamp DESC, seq DESC LIMIT 1"),
        {key});
    if (last.next())
        c.insert("lastMessage", messageJson(last.value(0).toLongLong(), user));
    return c;
}

// Sends an event to one user. The frame is given that user's next number and stored first, so a
// client that is away gets it from acceptPushSocket() when it connects. During seeding nothing is
// stored or sent, and pushed is not emitted.
void ImServer::push(const QString &user, const QString &kind, const QJsonObject &payload)
{
    if (m_seeding)
        return;
    QJsonObject frame = payload;
    frame.insert("kind", kind);
    qint64 seq = 0;
    m_db.transaction([&] {
        QSqlQuery q = m_db.exec(
            QStringLiteral("SELECT COALESCE(MAX(seq), 0) + 1 FROM im_pushes WHERE user_id = ?"),
            {user});
        seq = q.next() ? q.value(0).toLongLong() : 1;
        frame.insert("seq", seq);
        return m_db
            .exec(QStringLiteral("INSERT INTO im_pushes (user_id, seq, frame) VALUES (?, ?, ?)"),
                {user, seq, compact(frame)})
            .isActive();
    });
    // Holding delays only the live sending; the frame is already in im_pushes.
    if (m_pushesHeld)
        m_heldPushes.append({user, seq, compact(frame)});
    else
        sendPush(user, seq, compact(frame));
    Q_EMIT pushed(user, frame);
}

// Writes to every socket whose session belongs to the user and notes the frame as delivered if
// there was one. delivered only rises, through MAX, and login() hands it out as pushSeq.
void ImServer::sendPush(const QString &user, qint64 seq, const QString &text)
{
    bool sent = false;
    for (auto it = m_sockets.cbegin(); it != m_sockets.cend(); ++it) {
        if (userOfSession(it.value()) == user) {
            it.key()->sendTextMessage(text);
            sent = true;
        }
    }
    if (sent) {
        m_db.exec(QStringLiteral("INSERT INTO im_push_state (user_id, delivered) VALUES (?, ?)"
                                 " ON CONFLICT(user_id) DO UPDATE SET delivered = MAX(delivered, "
                                 "excluded.delivered)"),
            {user, seq});
    }
}

void ImServer::holdPushes(bool held)
{
    m_pushesHeld = held;
    if (held)
        return;
    const QList<HeldPush> due = std::exchange(m_heldPushes, {});
    for (const HeldPush &p : due) {
        // A client that connected again meanwhile was sent it then, with
        // everything it had not seen: a push reaches a client once.
        QSqlQuery d = m_db.exec(
            QStringLiteral("SELECT delivered FROM im_push_state WHERE user_id = ?"), {p.user});
        if (d.next() && d.value(0).toLongLong() >= p.seq)
            continue;
        sendPush(p.user, p.seq, p.text);
    }
}

void ImServer::pushConversation(const QString &user, const QString &conversationID, bool isNew)
{
    push(user, isNew ? QStringLiteral("newConversation") : QStringLiteral("conversationChanged"),
        {{"conversations", QJsonArray {conversationJson(user, conversationID)}}});
}

// Turns an uploaded object into a picture element with three entries: the original and two PNG
// copies. Sets code and info and returns an empty object if the key is empty, nothing is stored
// under it or the bytes are no readable image.
QJsonObject ImServer::pictureElem(const QJsonObject &file, int *code, QString *info)
{
    const StandInObjectStorage &storage = objectStorageOf(m_service);
    const QString key = text(file, "key");
    const QString path = storage.bucketName + QLatin1Char('/') + key;
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT body FROM objects WHERE path = ?"), {path});
    QImage image;
    if (key.isEmpty() || !q.next() || !image.loadFromData(q.value(0).toByteArray())) {
        *code = ErrInvalidParameters;
        *info = QStringLiteral("the picture was not uploaded");
        return {};
    }
    const QString base
        = m_service.httpBase() + QStringLiteral("oss/") + storage.bucketName + QLatin1Char('/');
    const QString uuid = QUuid::createUuid().toString(QUuid::Id128);
    QJsonArray list;
    list.append(QJsonObject {{"type", 1}, {"uuid", uuid + QStringLiteral("_1")},
        {"url", base + key}, {"width", image.width()}, {"height", image.height()},
        {"size", q.value(0).toByteArray().size()}});
    // The thumbnail and the large picture are scaled copies kept beside it.
    const struct
    {
        int type;
        int side;
        const char *suffix;
    } copies[] = {{2, kThumbSide, "_thumb.png"}, {4, kLargeSide, "_large.png"}};
    for (const auto &c : copies) {
        // Only larger pictures are scaled, keeping their shape: 1000 by 500 becomes 198 by 99 and
        // 720 by 360. A smaller one is stored at its own size, but as PNG.
        const QImage scaled = qMax(image.width(), image.height()) > c.side
            ? image.scaled(c.side, c.side, Qt::KeepAspectRatio, Qt::SmoothTransformation)
            : image;
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        scaled.save(&buffer, "PNG");
        const QString copyKey = key + QLatin1String(c.suffix);
        m_db.exec(QStringLiteral("INSERT OR REPLACE INTO objects (path, body, content_type) VALUES "
                                 "(?, ?, 'image/png')"),
            {storage.bucketName + QLatin1Char('/') + copyKey, png});
        list.append(QJsonObject {{"type", c.type},
            {"uuid", uuid + QLatin1Char('_') + QString::number(c.type)}, {"url", base + copyKey},
            {"width", scaled.width()}, {"height", scaled.height()}, {"size", png.size()}});
    }
    return {{"elemType", kElemImage}, {"imageList", list}};
}

// Stores one message and tells everyone concerned; returns it as the sender sees it. A refusal
// returns an empty object and writes to codeOut and infoOut if they are given. Success leaves both
// untouched, so a caller must set its code to 0 beforehand. timestamp 0 means now, and msgID is
// the client's own id or empty.
QJsonObject ImServer::post(const QString &from, const QString &toUser, const QString &groupID,
    QJsonObject elem, qint64 timestamp, int *codeOut, QString *infoOut, const QString &msgID)
{
    int code = 0;
    QString info;
    auto refuse = [&](int c, const QString &why) {
        if (codeOut)
            *codeOut = c;
        if (infoOut)
            *infoOut = why;
        return QJsonObject();
    };
    if (groupID.isEmpty() == toUser.isEmpty())
        return refuse(ErrInvalidParameters, QStringLiteral("one receiver or one group"));
    if (!groupID.isEmpty()) {
        if (!hasGroup(groupID))
            return refuse(ErrGroupNotFound, QStringLiteral("group not found"));
        if (!members(groupID).contains(from))
            return refuse(ErrNoPermission, QStringLiteral("not a member of the group"));
    } else if (!hasUser(toUser)) {
        return refuse(ErrInvalidParameters, QStringLiteral("unknown receiver"));
    }
    if (!msgID.isEmpty()) {
        // Sent again (its answer was lost): the message kept is the answer.
        if (const std::optional<qint64> kept = sentSeq(msgID, from))
            return messageJson(*kept, from);
        // Reached only when this sender has no message under the id. A row found here means that
        // another sender's message has it or that findMessages settled it.
        QSqlQuery taken
            = m_db.exec(QStringLiteral("SELECT 1 FROM im_messages WHERE msg_id = ? UNION ALL"
                                       " SELECT 1 FROM im_settled_ids WHERE msg_id = ?"),
                {msgID, msgID});
        if (taken.next())
            return refuse(ErrInvalidParameters, QStringLiteral("the message was given up"));
    }
    const int type = elem.value("elemType").toInt();
    // take() also removes the upload description from the element, so it is not stored with the
    // message.
    const QJsonObject file = elem.take("file").toObject();
    if (type == kElemImage) {
        elem = pictureElem(file, &code, &info);
        if (code != 0)
            return refuse(code, info);
    } else if (type == kElemFile) {
        const StandInObjectStorage &storage = objectStorageOf(m_service);
        const QString key = text(file, "key");
        if (key.isEmpty())
            return refuse(ErrInvalidParameters, QStringLiteral("the file was not uploaded"));
        // The right side is built from the old elem before the assignment. A filename in the
        // element goes before the name of the upload.
        elem = {{"elemType", kElemFile},
            {"filename",
                elem.value("filename").toString().isEmpty() ? text(file, "name")
                                                            : text(elem, "filename")},
            {"fileSize", file.value("size").toInteger()}, {"uuid", key},
            {"url",
                m_service.httpBase() + QStringLiteral("oss/") + storage.bucketName
                    + QLatin1Char('/') + key}};
    } else if (type != kElemText && type != kElemCustom && type != kElemFace && type != kElemTips) {
        return refuse(ErrInvalidParameters, QStringLiteral("unknown element"));
    }
    const qint64 when = timestamp > 0 ? timestamp : QDateTime::currentSecsSinceEpoch();
    const QString key = convKey(from, toUser, groupID);
    qint64 seq = 0;
    // Those who get to see the message: the members at this moment, or the two partners. Someone
    // writing to themselves is both, so duplicates go.
    QStringList viewers = groupID.isEmpty() ? QStringList {from, toUser} : members(groupID);
    viewers.removeDuplicates();
    QSet<QString> fresh;
    m_db.transaction([&] {
        QSqlQuery q = m_db.exec(
            QStringLiteral("INSERT INTO im_messages (conv_key, sender, receiver, group_id,"
                           " timestamp, elem_type, elem, msg_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            {key, from, toUser, groupID, when, type, compact(elem), msgID});
        seq = q.lastInsertId().toLongLong();
        for (const QString &u : viewers) {
            const QString conversationID = groupID.isEmpty()
                ? QStringLiteral("c2c_") + (u == from ? toUser : from)
                : QStringLiteral("group_") + groupID;
            // Looked up before touchConversation() creates the row. No row, or one marked deleted,
            // means the chat is new in that user's list and is announced as newConversation below.
            QSqlQuery had
                = m_db.exec(QStringLiteral("SELECT deleted_seq FROM im_conversations WHERE"
                                           " user_id = ? AND conversation_id = ?"),
                    {u, conversationID});
            if (!had.next() || had.value(0).toLongLong() > 0)
                fresh.insert(u);
            touchConversation(u, conversationID, key, seq);
            // A new message brings a deleted conversation back.
            m_db.exec(QStringLiteral("UPDATE im_conversations SET deleted_seq = 0 WHERE user_id = "
                                     "? AND conversation_id = ?"),
                {u, conversationID});
            // Writing counts as having read what came before: earlier unread messages of the chat
            // are read now too.
            if (u == from)
                m_db.exec(QStringLiteral("UPDATE im_conversations SET read_seq = ? WHERE user_id = "
                                         "? AND conversation_id = ?"),
                    {seq, u, conversationID});
        }
        return seq > 0;
    });
    if (seq <= 0)
        return refuse(ErrInvalidParameters, QStringLiteral("not stored"));
    // Sent after the transaction, so the frames carry the stored state. The conversation frame
    // goes to the sender as well, whose own list changes too.
    for (const QString &u : viewers) {
        const QString conversationID = groupID.isEmpty()
            ? QStringLiteral("c2c_") + (u == from ? toUser : from)
            : QStringLiteral("group_") + groupID;
        // A group's notice reaches every member, the one whose act it tells
        // too: their open chat shows it as the others' do.
        if (u != from || type == kElemTips)
            push(u, QStringLiteral("message"), {{"message", messageJson(seq, u)}});
        pushConversation(u, conversationID, fresh.contains(u));
    }
    // Only the teacher's messages are answered. The answers come back through post() with a
    // student as sender, so they cause no further ones.
    if (m_scripted && type != kElemTips) {
        const ServiceData &data = ServiceData::of(m_service);
        const bool fromTeacher = from == data.teacher().userId;
        if (fromTeacher && groupID.isEmpty() && data.student(toUser) && !m_driven.contains(toUser))
            scheduleReply(toUser, from, QString());
        if (fromTeacher && !groupID.isEmpty()) {
            for (const QString &u : viewers) {
                if (data.student(u) && !m_driven.contains(u)) {
                    scheduleReply(u, from, groupID);
                    break;
                }
            }
        }
    }
    return messageJson(seq, from);
}

// Paints a plain picture, stores it like an upload and returns an element that only names its key
// and size; post() turns that into the finished picture element. serial is shared by all callers
// and moves the hue by 47 degrees: 47 for the first, 94 for the second, 16 for the eighth.
QJsonObject ImServer::scriptedPicture(ImServer &server)
{
    static int serial = 0;
    ++serial;
    QImage picture(240, 160, QImage::Format_RGB32);
    picture.fill(QColor::fromHsv((serial * 47) % 360, 120, 230));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    const QString key
        = QStringLiteral("im/student-%1.png").arg(QUuid::createUuid().toString(QUuid::Id128));
    server.m_db.exec(QStringLiteral("INSERT OR REPLACE INTO objects (path, body, content_type) "
                                    "VALUES (?, ?, 'image/png')"),
        {objectStorageOf(server.m_service).bucketName + QLatin1Char('/') + key, png});
    return {{"elemType", kElemImage}, {"file", QJsonObject {{"key", key}, {"size", png.size()}}}};
}

// The class's own group if it has one. Otherwise a lesson of type 0 with exactly one student gets
// a group made on demand, so this call may write to the database. A missing classType reads as -1
// and yields none, like the other cases.
std::optional<QJsonObject> ImServer::groupOfLesson(const QJsonObject &lesson)
{
    const ServiceData &data = ServiceData::of(m_service);
    if (const auto group = data.imGroupOfClass(lesson.value("classCourseId").toString()))
        return group;
    const QJsonArray students = lesson.value("studentIdList").toArray();
    if (lesson.value("classType").toInt(-1) != 0 || students.size() != 1)
        return std::nullopt;
    const QString student = students.first().toString();
    // Built from the student id alone, so later calls and other lessons of that student find the
    // same group.
    const QString groupId = QStringLiteral("@TGS#1V") + student;
    const QString name
        = lesson.value("studentNameList").toArray().first().toString() + QStringLiteral("的一对一");
    if (!hasGroup(groupId)) {
        if (!hasUser(student))
            importUser(student, name);
        createGroup(groupId, name, data.teacher().userId, {data.teacher().userId, student});
    }
    return QJsonObject {
        {"groupId", groupId}, {"groupName", name}, {"classCourseId", ""}, {"groupType", "Work"}};
}

ClassGroupChatter &ImServer::classChatter()
{
    return *m_chatter;
}

// A maximum below the minimum is raised to it: 500 and 200 give a fixed 500. scheduleReply() needs
// that, as bounded() must get at least 1.
void ImServer::setReplyDelayMs(int minMs, int maxMs)
{
    m_replyMinMs = minMs;
    m_replyMaxMs = qMax(minMs, maxMs);
}

// Lets a student answer after a random delay. The serial number chooses the kind, and the tests
// run in order: 4 is a sticker, 5 a picture, 6 an invitation, 21 a drive file, and 20 a picture
// too, since 5 is tested before 4. In a group the answer is a mention whatever the number.
void ImServer::scheduleReply(const QString &student, const QString &to, const QString &groupID)
{
    // Taken now and not when the timer fires, so the kinds follow the order of the messages even
    // if the delays overtake each other.
    const int serial = ++m_replySerial;
    // Both ends are possible: 800 and 2000 give bounded(1201), 0 to 1200, and so 800 to 2000 ms.
    const int delay
        = m_replyMinMs + QRandomGenerator::global()->bounded(m_replyMaxMs - m_replyMinMs + 1);
    QTimer::singleShot(delay, this, [this, student, to, groupID, serial] {
        QJsonObject elem;
        if (!groupID.isEmpty()) {
            // In a class group the student answers the teacher by name.
            const QString detail = userJson(student).value("nickName").toString()
                + QStringLiteral(": @") + userJson(to).value("nickName").toString()
                + QStringLiteral(" 老师，我有个问题");
            const QJsonObject data {{"memberIds", QJsonArray {to}}, {"memberDetail", detail}};
            elem = {{"elemType", kElemCustom},
                {"data", compact({{"type", "member_mentioned"}, {"data", data}})}};
        } else if (serial % 5 == 0) {
            elem = scriptedPicture(*this);
        } else if (serial % 4 == 0) {
            elem = {{"elemType", kElemFace}, {"index", 0}, {"data", QStringLiteral("哈哈")}};
        } else if (serial % 7 == 6) {
            // The temporary classroom's invitation, passed on.
            const QString code
                = ServiceData::of(m_service).tempClassroom().value("inviteCode").toString();
            elem = {{"elemType", kElemCustom},
                {"data",
                    compact(
                        {{"type", "temp_class"}, {"data", QJsonObject {{"invite_code", code}}}})}};
        } else if (serial % 11 == 10) {
            elem = {{"elemType", kElemCustom},
                {"data",
                    compact({{"type", "cloud_drive_file"},
                        {"data",
                            QJsonObject {{"type", ".pptx"},
                                {"name", QStringLiteral("我的作业.pptx")}, {"id", "d-2"}}}})}};
        } else {
            elem = {{"elemType", kElemText}, {"text", kReplies.at(serial % kReplies.size())}};
        }
        post(student, groupID.isEmpty() ? to : QString(), groupID, elem);
    });
}

// Posts a notice in the group as a message from op, who must still be a member or post() refuses
// it; the refusal is not reported. users are those concerned, and newName is only given for a
// renaming.
void ImServer::groupTip(const QString &groupID, const QString &op, int type,
    const QStringList &users, const QString &newName)
{
    QJsonArray memberList;
    for (const QString &u : users)
        memberList.append(userJson(u));
    QJsonArray changes;
    if (!newName.isEmpty())
        changes.append(QJsonObject {{"type", 1}, {"value", newName}});
    post(op, QString(), groupID,
        {{"elemType", kElemTips}, {"tipsType", type}, {"opMember", userJson(op)},
            {"memberList", memberList}, {"groupChangeInfoList", changes}});
}

// Checks the arguments, ends the user's earlier login and opens a new one. The result holds the
// session for later calls, the push address, the upload settings and pushSeq, the last push
// delivered. A client that connects with after set to pushSeq gets what it missed.
ImServer::Result ImServer::login(const QJsonObject &args)
{
    const QString userId = text(args, "userId");
    if (text(args, "sdkAppId").isEmpty())
        return {6013, QStringLiteral("sdk not initialized"), {}};
    StandInAccounts &accounts = StandInAccounts::of(m_service);
    if (!accounts.imSigValid(userId, text(args, "userSig")))
        return {ErrUserSigInvalid, QStringLiteral("userSig is expired or invalid"), {}};
    if (!hasUser(userId)) {
        const StandInAccounts::Account *a = accounts.byUserId(userId);
        importUser(userId, a ? a->name : userId);
    }
    // One login per user: the one before ends with its pushes.
    endSessions(userId);
    const QString session = QUuid::createUuid().toString(QUuid::Id128) + randomId(16);
    // Must follow endSessions(), which deletes all rows of the user and clears the online mark.
    m_db.exec(QStringLiteral("INSERT INTO im_sessions (session, user_id) VALUES (?, ?)"),
        {session, userId});
    accounts.imOnline().insert(userId);
    QSqlQuery d = m_db.exec(
        QStringLiteral("SELECT delivered FROM im_push_state WHERE user_id = ?"), {userId});
    const StandInObjectStorage &storage = objectStorageOf(m_service);
    return {0, QString(),
        {{"session", session}, {"pushSeq", d.next() ? d.value(0).toLongLong() : 0},
            {"pushUrl", QStringLiteral("ws://127.0.0.1:%1/").arg(pushPort())},
            {"storage",
                QJsonObject {{"endpoint", m_service.httpBase() + QStringLiteral("oss")},
                    {"bucket", storage.bucketName}, {"accessKeyId", storage.accessKeyId},
                    {"accessKeySecret", storage.accessKeySecret},
                    {"securityToken", storage.securityToken}}}}};
}

// Carries out one request. login and logout are answered before the session check; the rest run as
// the user the session belongs to. What is not found here goes on to groupOp().
ImServer::Result ImServer::handle(const QString &op, const QJsonObject &args)
{
    if (op == QLatin1String("login"))
        return login(args);
    if (op == QLatin1String("logout")) {
        const QString session = text(args, "session");
        // Without a session all logins of the named user end. With one, only that login ends, and
        // an unknown session changes nothing.
        const QString user = session.isEmpty() ? text(args, "userId") : userOfSession(session);
        if (session.isEmpty())
            endSessions(user);
        else if (!user.isEmpty()) {
            m_db.exec(QStringLiteral("DELETE FROM im_sessions WHERE session = ?"), {session});
            m_endedSessions.insert(session);
            for (auto it = m_sockets.begin(); it != m_sockets.end();) {
                if (it.value() == session) {
                    QWebSocket *socket = it.key();
                    it = m_sockets.erase(it);
                    socket->close();
                } else {
                    ++it;
                }
            }
            if (!isOnline(user))
                StandInAccounts::of(m_service).imOnline().remove(user);
        }
        return {};
    }
    const QString me = userOfSession(text(args, "session"));
    if (me.isEmpty())
        return {ErrNotLoggedIn, QStringLiteral("not logged in"), {}};

    if (op == QLatin1String("getConversationList"))
        return conversationList(me, args);
    if (op == QLatin1String("getConversation")) {
        const QString id = text(args, "conversationID");
        // The prefix alone is refused, as conversationJson() cuts it off and needs an id behind
        // it.
        const bool ok = (id.startsWith(QLatin1String("c2c_")) && id.size() > 4)
            || (id.startsWith(QLatin1String("group_")) && id.size() > 6);
        if (!ok)
            return {ErrInvalidParameters, QStringLiteral("invalid conversationID"), {}};
        return {0, {}, {{"conversation", conversationJson(me, id)}}};
    }
    if (op == QLatin1String("deleteConversation")) {
        const QString id = text(args, "conversationID");
        // Marks the conversation deleted up to the newest message of the whole service; no message
        // is removed. It stays out of the list until a new message resets the mark. With no
        // messages at all 1 is stored, because 0 means not deleted. read_seq moves along, so
        // nothing old is unread later.
        m_db.exec(
            QStringLiteral(
                "UPDATE im_conversations SET deleted_seq = (SELECT COALESCE(MAX(seq), 1)"
                " FROM im_messages), read_seq = (SELECT COALESCE(MAX(seq), 0) FROM im_messages)"
                " WHERE user_id = ? AND conversation_id = ?"),
            {me, id});
        return {};
    }
    if (op == QLatin1String("markAsRead")) {
        const QString groupID = text(args, "groupID");
        if (!groupID.isEmpty() && !members(groupID).contains(me))
            return {ErrNoPermission, QStringLiteral("not a member of the group"), {}};
        const QString id = groupID.isEmpty() ? QStringLiteral("c2c_") + text(args, "peer")
                                             : QStringLiteral("group_") + groupID;
        const QString key = convKey(me, text(args, "peer"), groupID);
        touchConversation(me, id, key, 0);
        // With upToSeq, only what the reader had: later messages stay unread.
        const qint64 upTo = args.value("upToSeq").toInteger();
        // The mark is the newest seq of this chat within the limit and never moves back. With
        // messages 3, 7 and 9 and upToSeq 8 it becomes 7; an upToSeq of 0 or none takes 9.
        m_db.exec(QStringLiteral("UPDATE im_conversations SET read_seq = MAX(read_seq,"
                                 " (SELECT COALESCE(MAX(seq), 0) FROM im_messages"
                                 "  WHERE conv_key = ? AND (? <= 0 OR seq <= ?)))"
                                 " WHERE user_id = ? AND conversation_id = ?"),
            {key, upTo, upTo, me, id});
        // A deleted conversation stays deleted: a late read mark does not
        // bring it back to the list.
        QSqlQuery shown = m_db.exec(
            QStringLiteral("SELECT 1 FROM im_conversations WHERE user_id = ? AND"
                           " conversation_id = ? AND (deleted_seq = 0 OR last_seq > deleted_seq)"),
            {me, id});
        if (shown.next())
            pushConversation(me, id, false);
        return {};
    }
    if (op == QLatin1String("getHistoryMessageList"))
        return history(me, args);
    if (op == QLatin1String("sendMessage")) {
        int code = 0;
        QString info;
        const QJsonObject m = post(me, text(args, "receiver"), text(args, "groupID"),
            args.value("message").toObject(), 0, &code, &info, text(args, "msgID"));
        if (code != 0)
            return {code, info, {}};
        return {0, {}, {{"message", m}}};
    }
    if (op == QLatin1String("findMessages")) {
        QJsonArray found;
        // Ids not found are just left out of the answer; post() looks in im_settled_ids and
        // refuses them from then on.
        for (const QString &id : stringList(args.value("msgIDList"))) {
            if (id.isEmpty())
                continue;
            if (const std::optional<qint64> kept = sentSeq(id, me)) {
                found.append(messageJson(*kept, me));
                continue;
            }
            // Not here now: never later either, so the answer holds.
            m_db.exec(QStringLiteral(
                          "INSERT OR IGNORE INTO im_settled_ids (msg_id, sender) VALUES (?, ?)"),
                {id, me});
        }
        return {0, {}, {{"messages", found}}};
    }
    if (op == QLatin1String("getUsersInfo")) {
        QJsonArray users;
        for (const QString &id : stringList(args.value("userIDList"))) {
            if (hasUser(id))
                users.append(userJson(id));
        }
        return {0, {}, {{"users", users}}};
    }
    return groupOp(me, op, args);
}

// nextSeq is an offset into the sorted list, not a message seq. One row more than asked for is
// read to learn whether more follow: of 150 conversations a count of 100 gives 100 and nextSeq
// 100, then 50 with nextSeq 0 and isFinished.
ImServer::Result ImServer::conversationList(const QString &me, const QJsonObject &args)
{
    const qint64 from = qMax<qint64>(0, args.value("nextSeq").toInteger());
    const int count = qBound(1, args.value("count").toInt(100), 100);
    QSqlQuery q
        = m_db.exec(QStringLiteral("SELECT conversation_id FROM im_conversations WHERE user_id = ?"
                                   " AND (deleted_seq = 0 OR last_seq > deleted_seq)"
                                   " ORDER BY last_time DESC, last_seq DESC, conversation_id"
                                   " LIMIT ? OFFSET ?"),
            {me, count + 1, from});
    QJsonArray page;
    bool more = false;
    while (q.next()) {
        if (page.size() == count) {
            more = true;
            break;
        }
        page.append(conversationJson(me, q.value(0).toString()));
    }
    return {0, {},
        {{"conversations", page}, {"nextSeq", more ? from + page.size() : 0},
            {"isFinished", !more}}};
}

// Returns a chat's messages newest first, at most 100. To go further back the client passes time
// and seq of the oldest it has as lastTimestamp and lastSeq.
ImServer::Result ImServer::history(const QString &me, const QJsonObject &args)
{
    const QString groupID = text(args, "groupID");
    const QString peer = text(args, "peer");
    if (groupID.isEmpty() == peer.isEmpty() || args.value("count").toInt() <= 0)
        return {ErrInvalidParameters, QStringLiteral("invalid option"), {}};
    if (!groupID.isEmpty() && !members(groupID).contains(me))
        return {ErrNoPermission, QStringLiteral("not a member of the group"), {}};
    const int count = qMin(args.value("count").toInt(), 100);
    const QString key = convKey(me, peer, groupID);
    QSqlQuery q;
    if (args.contains("lastSeq")) {
        // Strictly before the last message: an earlier second, or the same
        // second with a lower sequence.
        const qint64 t = args.value("lastTimestamp").toInteger();
        // Time alone has a resolution of one second, and seeded times need not follow seq, so both
        // take part. With (100, 5), (100, 6) and (101, 7) stored, a cursor of (100, 6) gives only
        // (100, 5).
        q = m_db.exec(QStringLiteral("SELECT seq FROM im_messages WHERE conv_key = ?"
                                     " AND (timestamp < ? OR (timestamp = ? AND seq < ?))"
                                     " ORDER BY timestamp DESC, seq DESC LIMIT ?"),
            {key, t, t, args.value("lastSeq").toInteger(), count});
    } else {
        q = m_db.exec(QStringLiteral("SELECT seq FROM im_messages WHERE conv_key = ?"
                                     " ORDER BY timestamp DESC, seq DESC LIMIT ?"),
            {key, count});
    }
    QList<qint64> seqs;
    while (q.next())
        seqs.append(q.value(0).toLongLong());
    QJsonArray messages;
    for (qint64 s : seqs)
        messages.append(messageJson(s, me));
    return {0, {}, {{"messages", messages}}};
}

// Creating and looking up groups come first, as they need no membership; for the rest the group
// must exist and me must be in it. An unknown operation is therefore named as such only after
// those checks.
ImServer::Result ImServer::groupOp(const QString &me, const QString &op, const QJsonObject &args)
{
    if (op == QLatin1String("createGroup")) {
        const QString wanted = text(args, "groupID");
        // Conversation ids are made by putting these prefixes before an id, so group ids must not
        // contain them.
        if (wanted.contains(QLatin1String("group_")) || wanted.contains(QLatin1String("c2c_")))
            return {ErrInvalidParameters, QStringLiteral("invalid groupID"), {}};
        if (!wanted.isEmpty() && hasGroup(wanted))
            return {ErrGroupIdInUse, QStringLiteral("group id in use"), {}};
        const QString name = text(args, "groupName");
        if (name.isEmpty())
            return {ErrInvalidParameters, QStringLiteral("group name required"), {}};
        return {0, {}, {{"groupID", createGroup(wanted, name, me, {me})}}};
    }
    if (op == QLatin1String("getGroupsInfo")) {
        QJsonArray results;
        for (const QString &id : stringList(args.value("groupIDList"))) {
            QSqlQuery g
                = m_db.exec(QStringLiteral("SELECT group_type, name, owner, face_url, custom_info"
                                           " FROM im_groups WHERE group_id = ?"),
                    {id});
            if (!g.next()) {
                results.append(QJsonObject {{"resultCode", ErrGroupNotFound},
                    {"resultMsg", QStringLiteral("group not found")}});
                continue;
            }
            const QJsonObject info {{"groupID", id}, {"groupType", g.value(0).toString()},
                {"groupName", g.value(1).toString()}, {"owner", g.value(2).toString()},
                {"faceURL", g.value(3).toString()}, {"memberCount", int(members(id).size())},
                {"customInfo", parse(g.value(4).toString())}};
            results.append(QJsonObject {{"resultCode", 0}, {"info", info}});
        }
        return {0, {}, {{"results", results}}};
    }
    // An operation with an info object names the group in there; otherwise the id is in the
    // arguments themselves.
    const QString groupID = args.contains("info") ? text(args.value("info").toObject(), "groupID")
                                                  : text(args, "groupID");
    if (!hasGroup(groupID))
        return {ErrGroupNotFound, QStringLiteral("group not found"), {}};
    const QStringList current = members(groupID);
    if (!current.contains(me))
        return {ErrNoPermission, QStringLiteral("not a member of the group"), {}};
    QSqlQuery ownerQuery
        = m_db.exec(QStringLiteral("SELECT owner FROM im_groups WHERE group_id = ?"), {groupID});
    const QString owner = ownerQuery.next() ? ownerQuery.value(0).toString() : QString();

    if (op == QLatin1String("setGroupInfo")) {
        const QString name = text(args.value("info").toObject(), "groupName");
        QSqlQuery n
            = m_db.exec(QStringLiteral("SELECT name FROM im_groups WHERE group_id = ?"), {groupID});
        if (!name.isEmpty() && n.next() && n.value(0).toString() != name) {
            m_db.exec(QStringLiteral("UPDATE im_groups SET name = ? WHERE group_id = ?"),
                {name, groupID});
            // After the update, so the conversation pushed with the notice has the new title.
            groupTip(groupID, me, kTipsInfoChange, {}, name);
        }
        return {};
    }
    if (op == QLatin1String("inviteUserToGroup")) {
        const QStringList wanted = stringList(args.value("userList"));
        const QStringList added = addMembers(groupID, me, wanted);
        QJsonArray results;
        // 1 is added, 2 was a member already, 0 was not added, for instance as an unknown user.
        for (const QString &u : wanted)
            results.append(QJsonObject {{"userID", u},
                {"result",
                    added.contains(u)         ? 1
                        : current.contains(u) ? 2
                                              : 0}});
        return {0, {}, {{"results", results}}};
    }
    if (op == QLatin1String("getGroupMemberList")) {
        const qint64 from = qMax<qint64>(0, args.value("nextSeq").toInteger());
        QJsonArray list;
        // A page starts at the offset from. With five members and pages of two, nextSeq is 2, then
        // 4, then 0 for the end. An offset past the end gives an empty page and 0.
        for (qint64 i = from; i < current.size() && list.size() < m_memberPageSize; ++i) {
            QJsonObject m = userJson(current.at(i));
            m.insert("role", current.at(i) == owner ? kRoleOwner : kRoleMember);
            list.append(m);
        }
        const qint64 next = from + list.size();
        return {0, {}, {{"members", list}, {"nextSeq", next < current.size() ? next : 0}}};
    }
    if (op == QLatin1String("kickGroupMember")) {
        if (owner != me)
            return {ErrNoPermission, QStringLiteral("only the owner removes members"), {}};
        QJsonArray results;
        QStringList kicked;
        for (const QString &u : stringList(args.value("memberList"))) {
            const bool ok = u != me && current.contains(u);
            if (ok)
                kicked.append(u);
            results.append(QJsonObject {{"userID", u}, {"result", ok ? 1 : 0}});
        }
        if (!kicked.isEmpty()) {
            // The tip first, so those removed see why the group went quiet.
            groupTip(groupID, me, kTipsKicked, kicked);
            for (const QString &u : kicked)
                m_db.exec(
                    QStringLiteral("DELETE FROM im_members WHERE group_id = ? AND user_id = ?"),
                    {groupID, u});
        }
        return {0, {}, {{"results", results}}};
    }
    if (op == QLatin1String("quitGroup")) {
        // Before the delete, because post() refuses a sender who is no longer a member.
        groupTip(groupID, me, kTipsQuit, {me});
        m_db.exec(QStringLiteral("DELETE FROM im_members WHERE group_id = ? AND user_id = ?"),
            {groupID, me});
        return {};
    }
    return {ErrInvalidParameters, QStringLiteral("unknown operation ") + op, {}};
}
