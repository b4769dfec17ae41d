#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <deque>

// The room messages written while the room socket is not logged in, kept in
// the order they were written until the next join completes. Bounded by
// bytes and by count; past either bound the oldest go first.
//
// Not thread-safe: the socket guards it.
class ZelOutbox
{
public:
    struct Limits
    {
        // A whole lesson of drawing: a point every 20 ms for three hours is
        // about 540,000 messages of well under a hundred bytes.
        qsizetype maxBytes = 96 * 1024 * 1024;
        qsizetype maxCount = 1'000'000;
    };

    struct Entry
    {
        quint64 seq = 0; // the order the messages were written in
        QByteArray frame;
    };

    // Whether a message of this kind is kept while not logged in: what
    // changes the room (canvas, controls, documents, permissions, windows).
    // Member messages, round-trip probes and transient pointer messages are
    // not: they belong to one moment or one connection.
    static bool keeps(quint16 module, quint16 type);

    void setLimits(Limits limits);
    Limits limits() const { return m_limits; }

    // Adds a frame in the place its seq gives it; returns how many of the
    // oldest frames were dropped to stay within the bounds.
    qsizetype add(quint64 seq, QByteArray frame);
    std::deque<Entry> takeAll();
    void clear();

    qsizetype size() const { return qsizetype(m_entries.size()); }
    qsizetype bytes() const { return m_bytes; }
    bool isEmpty() const { return m_entries.empty(); }

private:
    qsizetype trim();

    Limits m_limits;
    std::deque<Entry> m_entries;
    qsizetype m_bytes = 0;
};
