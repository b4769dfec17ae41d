/*
 * Places the lesson's times and the current time on one scale of seconds and turns their
 * differences into header text. Opening stores the start and end and decides whether a countdown
 * is running; each tick then reads the clock again, picks the text and ends that countdown once
 * the start is reached. Opening must therefore come before ticking.
 */
#include "classroom/model/LessonClock.h"

#include "core/DateHelper.h"

#include <QTimeZone>
#include <cmath>

namespace {

// The scale's zero: the start of 2001 at GMT.
qint64 referenceSeconds()
{
    static const qint64 ref = QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
    return ref;
}

} // namespace

LessonClock::LessonClock(Clock clock)
    : m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); }))
{
}

std::optional<double> LessonClock::gapOf(const QString &text)
{
    const auto t = DateHelper::wallClockTime(text, QTimeZone::utc());
    if (!t)
        return std::nullopt;
    return double(t->toSecsSinceEpoch() - referenceSeconds());
}

double LessonClock::wallGapOf(const QDateTime &instant)
{
    // Adding the offset makes 09:00 GMT at +8 hours equal the text time 17:00:00 of the same day
    // as read by gapOf.
    return double(instant.toMSecsSinceEpoch()) / 1000.0 + instant.offsetFromUtc()
        - double(referenceSeconds());
}

QString LessonClock::formatElapsedTime(qint64 s)
{
    // Hours do not wrap into days: 90000 gives 25:00:00.
    return QString::asprintf("%02lld:%02lld:%02lld", s / 3600, (s % 3600) / 60, s % 60);
}

double LessonClock::now() const
{
    return wallGapOf(m_clock());
}

LessonClock::Opening LessonClock::open(const QString &timeFrom, const QString &timeTo)
{
    const std::optional<double> from = gapOf(timeFrom);
    const std::optional<double> to = gapOf(timeTo);
    // Returns before storing, so unparsable times leave the earlier gaps unchanged.
    if (!from || !to)
        return Opening::notStarted;
    timeFromGap = *from;
    timeToGap = *to;
    timeCurrentGap = now();
    if (timeCurrentGap - timeToGap > 0)
        return Opening::ended;
    if (timeFromGap - timeCurrentGap > 86400)
        return Opening::farAhead;
    m_countingDown = timeCurrentGap - timeFromGap <= 0;
    return m_countingDown ? Opening::beforeStart : Opening::inLesson;
}

LessonClock::Tick LessonClock::tick()
{
    // Each tick shows the second before it, as the label always has.
    const double cur = now() - 1;
    timeCurrentGap = cur;
    const double start = timeFromGap;
    const double end = timeToGap;
    Tick t;
    if (cur - start <= 0) {
        // With start 1000 and cur 995.5 the remaining 4.5 seconds are cut to 00:00:04.
        const qint64 r = qint64(start - cur);
        t.text = QStringLiteral("距离开课: ") + formatElapsedTime(r);
    } else if (cur - end < 0) {
        // When cur equals end neither this branch nor the next applies, and the text stays absent.
        t.text = QStringLiteral("已开课: ") + formatElapsedTime(qint64(cur - start));
    } else if (cur - end > 0) {
        t.text = QStringLiteral("已超时: ") + formatElapsedTime(qint64(cur - end));
        t.red = true;
    }
    // The countdown's zero second, or a start passed over while asleep.
    if (m_countingDown && start - cur < 1) {
        m_countingDown = false;
        t.startReached = true;
    }
    return t;
}
