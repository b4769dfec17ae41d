#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <ctime>
#include <functional>

// The longest the event loop was kept from running: a zero-interval timer
// fires once a pass of the loop, so the longest gap between its firings (and
// from the start, and to the end) is the longest single turn; turns counts
// the passes that worked a millisecond or more. The same turn counted in
// the main thread's own CPU time leaves out the time another process held
// the core: on a loaded machine the wall figure is mostly the scheduler's.
class TurnProbe
{
public:
    TurnProbe()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { mark(); });
        m_clock.start();
        m_lastCpu = threadCpuNs();
        m_timer.start(0);
    }
    void mark()
    {
        const qint64 now = m_clock.nsecsElapsed();
        const qint64 cpu = threadCpuNs();
        m_longest = std::max(m_longest, now - m_last);
        m_longestCpu = std::max(m_longestCpu, cpu - m_lastCpu);
        if (now - m_last >= 1000000)
            ++m_turns;
        m_last = now;
        m_lastCpu = cpu;
    }
    double longestMs() const { return double(m_longest) / 1e6; }
    double longestCpuMs() const { return double(m_longestCpu) / 1e6; }
    int turns() const { return m_turns; }

private:
    static qint64 threadCpuNs()
    {
        timespec t {};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
    }
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
    qint64 m_lastCpu = 0;
    qint64 m_longestCpu = 0;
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
