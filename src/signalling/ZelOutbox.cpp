/*
 * Holds frames in a deque sorted by seq, with m_bytes as the running total of their sizes.
 * Whatever changes the entries must adjust that total too, since trim compares it with the byte
 * limit.
 */
#include "signalling/ZelOutbox.h"

#include "signalling/SignallingModules.h"
#include "signalling/proto/TrailModuleRoot.pb.h"

#include <algorithm>

bool ZelOutbox::keeps(quint16 module, quint16 type)
{
    switch (module) {
    case SignallingModules::kLive:
        return type != ProtoMsg::CLASSROOM_RTT_CONTROL;
    case SignallingModules::kWindow:
        return true;
    default:
        return false;
    }
}

void ZelOutbox::setLimits(Limits limits)
{
    m_limits = limits;
    trim();
}

qsizetype ZelOutbox::add(quint64 seq, QByteArray frame)
{
    m_bytes += frame.size();
    Entry entry {seq, std::move(frame)};
    // Nearly always at the end; a write that raced a loss comes back a little
    // earlier.
    if (m_entries.empty() || m_entries.back().seq < seq) {
        m_entries.push_back(std::move(entry));
    } else {
        // upper_bound finds the first larger seq: with 5, 6 and 9 held, 7 goes in before 9.
        const auto at = std::upper_bound(m_entries.begin(), m_entries.end(), seq,
            [](quint64 s, const Entry &e) { return s < e.seq; });
        m_entries.insert(at, std::move(entry));
    }
    return trim();
}

qsizetype ZelOutbox::trim()
{
    qsizetype dropped = 0;
    // Exactly maxCount frames may stay. A frame added at the end that alone exceeds maxBytes
    // empties the queue, itself included.
    while (!m_entries.empty()
        && (m_bytes > m_limits.maxBytes || qsizetype(m_entries.size()) > m_limits.maxCount)) {
        m_bytes -= m_entries.front().frame.size();
        m_entries.pop_front();
        ++dropped;
    }
    return dropped;
}

std::deque<ZelOutbox::Entry> ZelOutbox::takeAll()
{
    m_bytes = 0;
    return std::exchange(m_entries, {});
}

void ZelOutbox::clear()
{
    m_entries.clear();
    m_bytes = 0;
}
