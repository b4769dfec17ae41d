#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <functional>

// The longest the event loop was kept from running: a zero-interval timer
// fires once a pass of the loop, so the longest gap between its firings (and
// from the start, and to the end) is the longest single turn; turns counts
// the passes that worked a millisecond or more.
class TurnProbe
{
public:
    TurnProbe()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { mark(); });
        m_clock.start();
        m_timer.start(0);
    }
    void mark()
    {
        const qint64 now = m_clock.nsecsElapsed();
        m_longest = std::max(m_longest, now - m_last);
        if (now - m_last >= 1000000)
            ++m_turns;
        m_last = now;
    }
    double longestMs() const { return double(m_longest) / 1e6; }
    int turns() const { return m_turns; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
    int m_turns = 0;
};

// Runs the event loop until done or the timeout; whether done.
inline bool spinUntil(const std::function<bool()> &done, int timeoutMs = 60000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}
