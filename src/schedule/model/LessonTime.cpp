/*
 * Measures lesson times against a replaceable clock and derives the row's badge from the result.
 * Every reading of "now" goes through currentUtc and localOffsetAt, so a test that fixes both
 * controls the whole file. The clock and the fixed offset are process-wide and stay until
 * replaced.
 */
#include "schedule/model/LessonTime.h"

#include "core/DateHelper.h"

#include <QTimeZone>
#include <cmath>

namespace LessonTime {

namespace {
Clock &clockRef()
{
    static Clock c;
    return c;
}
std::optional<int> &fixedOffset()
{
    static std::optional<int> o;
    return o;
}
} // namespace

void setClock(Clock clock)
{
    clockRef() = std::move(clock);
}

QDateTime currentUtc()
{
    if (clockRef())
        return clockRef()().toUTC();
    return QDateTime::currentDateTimeUtc();
}

void setLocalOffsetForTesting(std::optional<int> seconds)
{
    fixedOffset() = seconds;
}

int localOffsetAt(const QDateTime &utc)
{
    if (fixedOffset())
        return *fixedOffset();
    return QTimeZone::systemTimeZone().offsetFromUtc(utc);
}

QDate today()
{
    const QDateTime now = currentUtc();
    // Shifting the instant by the offset makes its UTC date the local one: 20:00 UTC with offset
    // 28800 becomes 04:00 the next day.
    return now.addSecs(localOffsetAt(now)).date();
}

std::optional<QDateTime> parse(const QString &text)
{
    // The wall-clock fields as read, placed in the zone 8 seconds east of UTC.
    return DateHelper::wallClockTime(text, QTimeZone(8));
}

std::optional<double> secondsFromNow(const QString &text)
{
    const auto t = parse(text);
    if (!t)
        return std::nullopt;
    const QDateTime now = currentUtc();
    // At 01:00:00 UTC with offset 28800, now moves to 09:00:00. A start text of 09:30:00 that day
    // stands for 09:29:52, so 1792 seconds remain.
    const qint64 movedNowMs = now.toMSecsSinceEpoch() + qint64(localOffsetAt(now)) * 1000;
    return double(t->toMSecsSinceEpoch() - movedNowMs) / 1000.0;
}

qint64 secondsUntilStart(const ScheduleDetailmodel *lesson)
{
    if (!lesson)
        return notUpcoming;
    const auto d = secondsFromNow(lesson->timeFrom);
    if (!d || *d <= 0)
        return notUpcoming;
    // A start 0.4 seconds ahead gives 0; one already reached gives notUpcoming.
    return qint64(std::trunc(*d));
}

Badge badgeFor(const QString &timeFrom, const QString &timeTo)
{
    const auto r = secondsFromNow(timeFrom);
    const auto toEnd = secondsFromNow(timeTo);
    if (!r || !toEnd)
        return {};
    const double p = -*toEnd;
    // The end is tested before the start. At the exact end p is 0, so the lesson is not yet Ended
    // but Hidden. The countdown includes 1800 itself, while 1800.5 is still Hidden.
    if (p > 0)
        return {Badge::State::Ended, 0};
    if (*r > 0 && *r <= 1800)
        return {Badge::State::Countdown, qint64(std::trunc(*r))};
    return {Badge::State::Hidden, 0};
}

} // namespace LessonTime
