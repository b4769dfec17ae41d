#pragma once

#include "classroom-service/signalling/SignallingRoom.h"

#include <QHash>
#include <QList>
#include <QString>
#include <memory>
#include <utility>

class StandInDatabase;

// The signalling rooms on disk: every login and every live message a room
// applied, per room and in order, committed before the server answers or
// relays. A restarted server applies them again and has the same rooms:
// members, history lists and settings alike.
//
// Any thread (the database gives each thread its own connection).
class SignallingStore
{
public:
    // Brings its tables up to date; isReady() tells whether that worked.
    explicit SignallingStore(StandInDatabase &db);

    bool isReady() const { return m_ready; }

    // False with a console line when the database cannot be written.
    bool recordLogin(
        const QString &classId, const ProtoMsg::MemLoginRequest &request, qint64 nowMs);
    bool recordMessage(
        const QString &classId, quint16 type, const QByteArray &payload, const QString &senderId);
    // Several messages of one sender, in one transaction.
    bool recordMessages(const QString &classId,
        const QList<std::pair<quint16, QByteArray>> &messages, const QString &senderId);

    // Every stored room, rebuilt.
    QHash<QString, std::shared_ptr<SignallingRoom>> loadRooms() const;

private:
    bool insert(const QString &classId, int kind, quint16 type, const QByteArray &payload,
        const QString &senderId, qint64 nowMs);

    StandInDatabase &m_db;
    bool m_ready = false;
};
