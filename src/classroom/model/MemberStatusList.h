#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <memory>

class ClientMemberStatus;

// The classroom's member records by user id, kept in the order they were
// first recorded, so that every list built from them (roster before its
// sort, lianmai panel, study-hub timers) comes out the same on each reload.
//
// Main thread.
class MemberStatusList
{
public:
    using Record = std::shared_ptr<ClientMemberStatus>;

    // The record of uid; none when there is none.
    Record value(const QString &uid) const { return m_records.value(uid); }
    bool contains(const QString &uid) const { return m_records.contains(uid); }
    // A new uid goes last; a known one keeps its place.
    void insert(const QString &uid, Record record)
    {
        if (!m_records.contains(uid))
            m_order.append(uid);
        m_records.insert(uid, std::move(record));
    }
    void clear()
    {
        m_order.clear();
        m_records.clear();
    }
    bool isEmpty() const { return m_order.isEmpty(); }
    qsizetype size() const { return m_order.size(); }
    QList<QString> keys() const { return m_order; }
    // The records in the order they were first recorded.
    QList<Record> values() const
    {
        QList<Record> list;
        list.reserve(m_order.size());
        for (const QString &uid : m_order)
            list.append(m_records.value(uid));
        return list;
    }

private:
    QList<QString> m_order;
    QHash<QString, Record> m_records;
};
