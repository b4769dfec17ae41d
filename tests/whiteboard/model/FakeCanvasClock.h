/*
 * Gives tests a CanvasClock whose time stands still until advance() is called. advance()
 * repeatedly picks the earliest due item, either the repeating tick or a delayed call, sets the
 * time to that moment and runs it. Callbacks may schedule more calls, which run in the same
 * advance() if they fall due within it.
 */
#pragma once

#include "whiteboard/model/CanvasClock.h"

#include <algorithm>
#include <vector>

// A clock that moves only when the test advances it.
class FakeCanvasClock : public CanvasClock
{
public:
    // The first tick comes one full interval later, not at once. The interval must be above 0, or
    // advance() would find the same tick due for ever.
    void startTick(int intervalMs, std::function<void()> tick) override
    {
        m_interval = intervalMs;
        m_tick = std::move(tick);
        m_nextTick = m_now + intervalMs;
    }
    void stopTick() override { m_tick = nullptr; }
    bool isTicking() const override { return bool(m_tick); }
    void after(int delayMs, std::function<void()> fn) override
    {
        // The sequence number lets calls with the same due time run in the order they were
        // requested.
        m_pending.push_back({m_now + delayMs, m_seq++, std::move(fn)});
    }

    qint64 now() const { return m_now; }
    qint64 nowMs() const override { return m_now; }
    // Time a callback spends working.
    void spend(qint64 ms) { m_now += ms; }
    std::size_t pendingCount() const { return m_pending.size(); }

    // Runs every tick and delayed call due up to now + ms, in time order.
    void advance(qint64 ms)
    {
        const qint64 end = m_now + ms;
        for (;;) {
            auto it = std::min_element(
                m_pending.begin(), m_pending.end(), [](const Call &a, const Call &b) {
                    return a.due != b.due ? a.due < b.due : a.seq < b.seq;
                });
            // end + 1 stands for "nothing due", as it lies just past the window and ends the loop.
            const qint64 callDue = it == m_pending.end() ? end + 1 : it->due;
            const qint64 tickDue = m_tick ? m_nextTick : end + 1;
            if (std::min(callDue, tickDue) > end)
                break;
            // On equal times the tick runs before the delayed call.
            if (tickDue <= callDue) {
                m_now = tickDue;
                // Counted from the planned time, so ticks stay evenly spaced even if a callback
                // spends time.
                m_nextTick += m_interval;
                m_tick();
            } else {
                m_now = callDue;
                // The call is moved out and erased before it runs, because it may call after(),
                // which can reallocate m_pending and invalidate the iterator.
                auto fn = std::move(it->fn);
                m_pending.erase(it);
                fn();
            }
        }
        m_now = end;
    }

private:
    struct Call
    {
        qint64 due;
        quint64 seq;
        std::function<void()> fn;
    };
    qint64 m_now = 0;
    qint64 m_nextTick = 0;
    int m_interval = 0;
    quint64 m_seq = 0;
    std::function<void()> m_tick;
    std::vector<Call> m_pending;
};
