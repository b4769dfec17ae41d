/*
 * Decides how often the count towards a start must tick, and drives a real timer from that
 * decision. StartCountdown only changes its state and returns an action; StartCountdownTimer
 * carries the action out in perform(). A reload picks the first action, each timeout feeds tick()
 * for the next, and the end of the count passes through awaitStart(), which may hold the
 * notification back on a second, single-shot timer.
 */
#include "schedule/model/StartCountdown.h"

#include "core/Log.h"

#include <algorithm>
#include <cmath>

StartCountdown::Action StartCountdown::apply(Action a)
{
    switch (a) {
    case Action::Stop:
    case Action::StopAndNotify:
        m_state = State::Stopped;
        break;
    case Action::ArmMinutes:
        m_state = State::Minutes;
        break;
    case Action::ArmSeconds:
        m_state = State::Seconds;
        break;
    case Action::None:
        break;
    }
    return a;
}

StartCountdown::Action StartCountdown::reload(bool empty, qint64 nearest)
{
    if (empty)
        return apply(Action::Stop);
    if (nearest >= 1 && nearest <= 1800) {
        m_startDuration = nearest;
        return apply(Action::ArmSeconds);
    }
    // Zero, negative values and anything from 18000 up fall through both ranges and stop the
    // count.
    if (nearest >= 1801 && nearest <= 17999) {
        m_startDuration = nearest;
        return apply(Action::ArmMinutes);
    }
    return apply(Action::Stop);
}

StartCountdown::Action StartCountdown::tick()
{
    switch (m_state) {
    case State::Stopped:
        return Action::None;
    case State::Minutes:
        // From 1830 a minute tick leads to 1770, which is already in the last half hour, so the
        // timer is re-armed for seconds and goes on from 1770.
        m_startDuration -= 60;
        return m_startDuration <= 1800 ? apply(Action::ArmSeconds) : Action::None;
    case State::Seconds:
        m_startDuration -= 1;
        return m_startDuration <= 0 ? apply(Action::StopAndNotify) : Action::None;
    }
    return Action::None;
}

StartCountdownTimer::StartCountdownTimer(QObject *parent)
    : QObject(parent)
{
    connect(&m_timer, &QTimer::timeout, this, &StartCountdownTimer::tick);
    // Not a moment early: the rows are redrawn for a start that has come.
    m_startWait.setSingleShot(true);
    m_startWait.setTimerType(Qt::PreciseTimer);
    // The timeout goes back into awaitStart() with the stored flag, so a wait cut short by the
    // one-day limit is simply started again.
    connect(&m_startWait, &QTimer::timeout, this, [this] { awaitStart(m_notifyAtStart); });
}

void StartCountdownTimer::reload(bool empty, qint64 nearest)
{
    // A wait left from the previous list must not fire for the new one.
    m_startWait.stop();
    perform(m_machine.reload(empty, nearest));
    if (!empty && nearest == 0 && secondsToStart && secondsToStart() > 0)
        awaitStart(false);
}

void StartCountdownTimer::awaitStart(bool notify)
{
    const double left = secondsToStart ? secondsToStart() : 0;
    if (left > 0) {
        m_notifyAtStart = notify;
        // At most a day at a time; the wait checks the clock again.
        const double ms = std::min(std::ceil(left * m_msPerSecond), 86400.0 * m_msPerSecond);
        // Rounding up keeps a tiny remainder from becoming a zero wait: 0.0004 seconds gives 1 ms.
        // The one-day limit also keeps the value within int.
        m_startWait.start(int(ms));
        return;
    }
    if (!notify) {
        if (onTick)
            onTick();
        return;
    }
    consoleLog(QStringLiteral("由adapter发送的通知。。。"));
    if (onReached)
        onReached();
}

void StartCountdownTimer::perform(StartCountdown::Action a)
{
    switch (a) {
    case StartCountdown::Action::None:
        break;
    case StartCountdown::Action::Stop:
        m_timer.stop();
        break;
    case StartCountdown::Action::ArmMinutes:
        // A (re)start always waits one full interval before the first tick.
        m_timer.start(60 * m_msPerSecond);
        break;
    case StartCountdown::Action::ArmSeconds:
        m_timer.start(m_msPerSecond);
        break;
    case StartCountdown::Action::StopAndNotify:
        m_timer.stop();
        awaitStart(true);
        break;
    }
}

void StartCountdownTimer::tick()
{
    // The callback runs before the count is lowered, so startDuration() still holds the previous
    // value during it.
    if (onTick)
        onTick();
    perform(m_machine.tick());
}
