#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <deque>
#include <functional>

// The room messages the socket wrote on a logged-in connection in the last
// few seconds. The protocol has no acknowledgement: what the kernel still
// held when a connection died, or what a server read but never filed, is
// gone without a word. After the next join these are compared with the
// room's history and the ones the room lacks are written again.
//
// Bounded by age and by bytes; past either bound the oldest go. Ages count
// up to the newest write, or up to the loss once the connection is gone, so
// a long outage keeps what was written just before it.
//
// Not thread-safe: the socket's thread owns it.
class ZelRecentWrites
{
public:
    struct Limits
    {
        // A second or two of drawing is what a dead connection swallows;
        // five leave room for a loss that is noticed late.
        qint64 maxAgeMs = 5000;
        qsizetype maxBytes = 2 * 1024 * 1024;
    };

    struct Entry
    {
        quint64 seq = 0; // the order the messages were written in
        qint64 writtenAtMs = 0;
        QByteArray frame; // header and payload, as written
    };

    void setLimits(Limits limits);
    Limits limits() const { return m_limits; }

    // A frame just written; the oldest go past either bound.
    void add(quint64 seq, qint64 nowMs, QByteArray frame);
    // The connection ended at nowMs: what is older than the bound then goes.
    void connectionLost(qint64 nowMs);
    // Forgets the writes pred picks, wherever they are.
    void forget(const std::function<bool(const Entry &)> &pred);
    std::deque<Entry> takeAll();
    void clear();

    const std::deque<Entry> &entries() const { return m_entries; }
    qsizetype size() const { return qsizetype(m_entries.size()); }
    qsizetype bytes() const { return m_bytes; }
    bool isEmpty() const { return m_entries.empty(); }

private:
    void trim(qint64 nowMs);

    Limits m_limits;
    std::deque<Entry> m_entries;
    qsizetype m_bytes = 0;
};
