#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>

// The timers of one canvas: a repeating tick and one-shot delayed calls.
// Everything pending dies with the clock, so a canvas that owns its clock
// never hears a call after it is gone. Tests drive a fake one.
//
// Main thread.
class CanvasClock
{
public:
    virtual ~CanvasClock() = default;
    // Starts (or restarts) the repeating tick.
    virtual void startTick(int intervalMs, std::function<void()> tick) = 0;
    virtual void stopTick() = 0;
    virtual bool isTicking() const = 0;
    virtual void after(int delayMs, std::function<void()> fn) = 0;
    // Milliseconds on a monotonic clock.
    virtual qint64 nowMs() const = 0;
};

// The clock on the Qt event loop; the tick is a precise timer so it keeps
// its 1/6 s pace while the user drags or scrolls.
class QtCanvasClock : public CanvasClock
{
public:
    QtCanvasClock();
    void startTick(int intervalMs, std::function<void()> tick) override;
    void stopTick() override;
    bool isTicking() const override { return m_tick.isActive(); }
    void after(int delayMs, std::function<void()> fn) override;
    qint64 nowMs() const override { return m_elapsed.elapsed(); }

private:
    QElapsedTimer m_elapsed;
    QObject m_context; // owns the pending one-shots
    QTimer m_tick;
    std::function<void()> m_onTick;
};
