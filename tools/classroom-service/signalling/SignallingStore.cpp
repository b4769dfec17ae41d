/*
 * Keeps the rooms as a log of events in one table and rebuilds them by replaying it. Logins and
 * messages both end in insert(), which adds one row, and loadRooms() feeds the rows back to
 * SignallingRoom in id order, so the order of writing is the order of replay. The constructor sets
 * m_ready once; while it is false, writes return false and loading gives no rooms.
 */
#include "classroom-service/signalling/SignallingStore.h"

#include "classroom-service/storage/StandInDatabase.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QVariant>

namespace {
// Stored in the kind column, so the numbers must stay as they are: swapped, old logins would be
// replayed as messages.
enum Kind { Login = 0, Message = 1 };

// The id gives the replay order. The time in "at" could not, because the rows of one
// recordMessages() call share it.
const QList<StandInDatabase::Step> &schemaSteps()
{
    static const QList<StandInDatabase::Step> steps {
        {QStringLiteral("CREATE TABLE signalling_events ("
                        " id INTEGER PRIMARY KEY AUTOINCREMENT,"
                        " class_id TEXT NOT NULL,"
                        " kind INTEGER NOT NULL,"
                        " type INTEGER NOT NULL,"
                        " payload BLOB NOT NULL,"
                        " sender TEXT NOT NULL,"
                        " at INTEGER NOT NULL)")},
    };
    return steps;
}
} // namespace

SignallingStore::SignallingStore(StandInDatabase &db)
    : m_db(db)
{
    m_ready = db.isOpen() && db.migrate(QStringLiteral("signalling"), schemaSteps());
}

bool SignallingStore::recordLogin(
    const QString &classId, const ProtoMsg::MemLoginRequest &request, qint64 nowMs)
{
    // Type 0 and an empty sender, since replay reads neither for a login: the member's id comes
    // from the payload.
    return insert(classId, Login, 0, encodeMessage(request), QString(), nowMs);
}

bool SignallingStore::recordMessage(
    const QString &classId, quint16 type, const QByteArray &payload, const QString &senderId)
{
    return insert(classId, Message, type, payload, senderId, QDateTime::currentMSecsSinceEpoch());
}

bool SignallingStore::recordMessages(const QString &classId,
    const QList<std::pair<quint16, QByteArray>> &messages, const QString &senderId)
{
    if (!m_ready)
        return false;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // The first insert that fails ends the loop with false, and the messages after it are not
    // tried. An empty list gives true.
    return m_db.transaction([&] {
        for (const auto &[type, payload] : messages)
            if (!insert(classId, Message, type, payload, senderId, now))
                return false;
        return true;
    });
}

bool SignallingStore::insert(const QString &classId, int kind, quint16 type,
    const QByteArray &payload, const QString &senderId, qint64 nowMs)
{
    if (!m_ready)
        return false;
    // One statement is one transaction: on disk before the caller goes on.
    // A failure is on the console already.
    return m_db
        .exec(QStringLiteral("INSERT INTO signalling_events (class_id, kind, type, payload, "
                             "sender, at) VALUES (?, ?, ?, ?, ?, ?)"),
            {classId, kind, int(type), payload, senderId, nowMs})
        .isActive();
}

QHash<QString, std::shared_ptr<SignallingRoom>> SignallingStore::loadRooms() const
{
    QHash<QString, std::shared_ptr<SignallingRoom>> rooms;
    if (!m_ready)
        return rooms;
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT class_id, kind, type, payload, sender, at "
                                           "FROM signalling_events ORDER BY id"));
    while (q.next()) {
        const QString classId = q.value(0).toString();
        // operator[] adds a null pointer for a class id not met before, and the reference lets the
        // next lines put the room in its place.
        auto &room = rooms[classId];
        if (!room)
            room = std::make_shared<SignallingRoom>(classId);
        const QByteArray payload = q.value(3).toByteArray();
        if (q.value(1).toInt() == Login) {
            ProtoMsg::MemLoginRequest request;
            // A login that does not parse is skipped, but its room, made above, stays in the
            // result.
            if (request.ParsePartialFromArray(payload.constData(), int(payload.size()))) {
                room->login(request, q.value(5).toLongLong());
                // Nobody is connected to a server that just started.
                room->setPresent(
                    QString::fromStdString(request.uid()), false, q.value(5).toLongLong());
            }
        } else {
            // Messages stored before their time was kept have 0: not known.
            room->apply(quint16(q.value(2).toInt()), payload, q.value(4).toString(),
                q.value(5).toLongLong());
        }
    }
    return rooms;
}
