/*
 * Runs the repeating tick and the delayed calls on the Qt event loop, with m_context as receiver
 * for both, so its destruction cancels whatever has not fired yet.
 */
#include "whiteboard/model/CanvasClock.h"

QtCanvasClock::QtCanvasClock()
{
    m_elapsed.start();
    m_tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_tick, &QTimer::timeout, &m_context, [this] {
        if (m_onTick)
            m_onTick();
    });
}

void QtCanvasClock::startTick(int intervalMs, std::function<void()> tick)
{
    m_onTick = std::move(tick);
    m_tick.start(intervalMs);
}

void QtCanvasClock::stopTick()
{
    m_tick.stop();
}

void QtCanvasClock::after(int delayMs, std::function<void()> fn)
{
    QTimer::singleShot(delayMs, Qt::PreciseTimer, &m_context, std::move(fn));
}
