// The lesson clock in the header: countdown, time in the lesson, overtime.
#include "classroom/LiveRoomVC.h"

#include "core/DelayedCall.h"
#include "panels/LiveRoomTitleL.h"

#include <QTimer>

namespace {

// Keeps the header's countdown in step with the lesson's from and to times. startClassTimeTips
// makes a fresh LessonClock, opens it on those times and, unless the lesson has no start, is over
// or is far off, runs a one-second timer. Each timeout goes to updateTimeTips, which copies the
// clock's gaps into the room's own fields and shows the new text. stopClassTimeTips ends the
// ticking but keeps the clock.
LessonClock::Clock &clockForTesting()
{
    static LessonClock::Clock clock;
    return clock;
}

} // namespace

void LiveRoomVC::setLessonClockForTesting(LessonClock::Clock clock)
{
    clockForTesting() = std::move(clock);
}

void LiveRoomVC::startClassTimeTips()
{
    if (!entity)
        return;
    // Stopped before the switch because three of its cases return early; otherwise a restart on an
    // ended lesson would keep ticking from the earlier run.
    if (m_clockTimer)
        m_clockTimer->stop();
    m_lessonClock = std::make_unique<LessonClock>(clockForTesting());
    const LessonClock::Opening opening = m_lessonClock->open(entity->timeFrom, entity->timeTo);
    syncClockFields();
    switch (opening) {
    case LessonClock::Opening::notStarted:
        return;
    case LessonClock::Opening::ended:
        timeTipL()->setNetworkText(QStringLiteral("已结束"), true);
        return;
    case LessonClock::Opening::farAhead:
        timeTipL()->setNetworkText(QStringLiteral("距离开课超过一天"), false);
        return;
    case LessonClock::Opening::beforeStart:
        lessonClockOpenedBeforeStart();
        break;
    case LessonClock::Opening::inLesson:
        lessonClockOpenedInLesson();
        break;
    }
    // Made and connected once, then reused, so a restart never doubles the ticks.
    if (!m_clockTimer) {
        m_clockTimer = new QTimer(this);
        m_clockTimer->setInterval(1000);
        connect(m_clockTimer, &QTimer::timeout, this, &LiveRoomVC::updateTimeTips);
    }
    m_clockTimer->start();
}

void LiveRoomVC::updateTimeTips()
{
    if (!m_lessonClock)
        return;
    const LessonClock::Tick tick = m_lessonClock->tick();
    syncClockFields();
    // A tick without text leaves the title as it stands.
    if (tick.text)
        timeTipL()->setNetworkText(*tick.text, tick.red);
    if (tick.startReached)
        lessonClockReachedStart();
}

void LiveRoomVC::stopClassTimeTips()
{
    if (m_clockTimer)
        m_clockTimer->stop();
    DelayedCall::cancel(this, QStringLiteral("showPresentWindow"));
}

void LiveRoomVC::syncClockFields()
{
    timeFromGap = m_lessonClock->timeFromGap;
    timeToGap = m_lessonClock->timeToGap;
    timeCurrentGap = m_lessonClock->timeCurrentGap;
}
