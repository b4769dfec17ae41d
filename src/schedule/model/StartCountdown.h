#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

// The list's count towards the nearest lesson start: stopped, counting by
// minutes while the start is under five hours away, by seconds in the last
// half hour. The count carries on from the value reached, it is not read
// from the clock again until the next reload.
//
// Main thread.
class StartCountdown
{
public:
    enum class State { Stopped, Minutes, Seconds };
    // What the timer has to do after a step.
    enum class Action { None, Stop, ArmMinutes, ArmSeconds, StopAndNotify };

    // A new list: the nearest start in whole seconds (LessonTime::notUpcoming
    // when none), or an empty list.
    Action reload(bool empty, qint64 nearest);
    // One tick of the running timer.
    Action tick();

    State state() const { return m_state; }
    qint64 startDuration() const { return m_startDuration; }

private:
    Action apply(Action a);
    State m_state = State::Stopped;
    qint64 m_startDuration = 0;
};

// The countdown on a repeating timer: `onTick` runs at every tick (the list
// redraws its rows), `onReached` once when the count reaches zero.
//
// The count starts from whole seconds, so it reaches zero up to a second
// before the start itself; rows redrawn then would still count down
// ("00:00") and stay so. Where `secondsToStart` is given, the end of the
// count waits for the clock to pass the start, and so does a start less than
// a second ahead, which is not counted: the rows are redrawn once it has.
class StartCountdownTimer : public QObject
{
    Q_OBJECT
public:
    explicit StartCountdownTimer(QObject *parent = nullptr);

    std::function<void()> onTick;
    std::function<void()> onReached;
    // The clock's seconds left until the start counted (fraction kept); 0 or
    // less once it has come.
    std::function<double()> secondsToStart;

    void reload(bool empty, qint64 nearest);
    const StartCountdown &machine() const { return m_machine; }
    bool running() const { return m_timer.isActive(); }
    // Waiting for the clock to reach a start the count has reached.
    bool awaitingStart() const { return m_startWait.isActive(); }
    int intervalSeconds() const { return m_timer.interval() / m_msPerSecond; }

    // Tests: a shorter second.
    void setMillisecondsPerSecond(int ms) { m_msPerSecond = ms; }

private:
    void perform(StartCountdown::Action a);
    void tick();
    // Once the clock has passed the start: the end of the count told
    // (`notify`), or the rows redrawn.
    void awaitStart(bool notify);

    StartCountdown m_machine;
    QTimer m_timer;
    QTimer m_startWait;
    bool m_notifyAtStart = false;
    int m_msPerSecond = 1000;
};
