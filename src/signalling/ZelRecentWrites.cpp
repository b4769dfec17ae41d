/*
 * Queues written frames in call order and trims the front by age and total bytes. The caller
 * supplies the time, so nothing ages out between calls.
 */
#include "signalling/ZelRecentWrites.h"

#include <utility>

void ZelRecentWrites::setLimits(Limits limits)
{
    m_limits = limits;
    if (!m_entries.empty())
        trim(m_entries.back().writtenAtMs);
}

void ZelRecentWrites::add(quint64 seq, qint64 nowMs, QByteArray frame)
{
    m_bytes += frame.size();
    m_entries.push_back({seq, nowMs, std::move(frame)});
    trim(nowMs);
}

void ZelRecentWrites::connectionLost(qint64 nowMs)
{
    trim(nowMs);
}

void ZelRecentWrites::trim(qint64 nowMs)
{
    // With maxAgeMs 5000 and nowMs 12000, a write at 7000 stays and one at 6999 goes.
    while (!m_entries.empty()
        && (m_bytes > m_limits.maxBytes
            || nowMs - m_entries.front().writtenAtMs > m_limits.maxAgeMs)) {
        m_bytes -= m_entries.front().frame.size();
        m_entries.pop_front();
    }
}

void ZelRecentWrites::forget(const std::function<bool(const Entry &)> &pred)
{
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (pred(*it)) {
            // Subtracted first, because erase destroys the entry and its frame size with it.
            m_bytes -= it->frame.size();
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
}

std::deque<ZelRecentWrites::Entry> ZelRecentWrites::takeAll()
{
    m_bytes = 0;
    return std::exchange(m_entries, {});
}

void ZelRecentWrites::clear()
{
    m_entries.clear();
    m_bytes = 0;
}
