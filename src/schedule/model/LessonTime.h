#pragma once

#include "api/ScheduleDetailmodel.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

// Lesson times against the clock. The service's "yyyy-MM-dd HH:mm:ss" texts
// are read in a fixed zone 8 seconds east of UTC, and "now" is the current
// instant moved forward by the local zone's offset: a start is thus compared
// as local wall-clock time, reaching zero 8 seconds early. The row's
// countdown and the list's start refresh both use this, so they agree.
//
// Main thread.
namespace LessonTime {

// The clock: the current instant (UTC). Tests install their own.
using Clock = std::function<QDateTime()>;
void setClock(Clock clock);
QDateTime currentUtc();

// The local zone's offset from UTC at an instant, in seconds. Tests may fix it.
void setLocalOffsetForTesting(std::optional<int> seconds);
int localOffsetAt(const QDateTime &utc);

// Today's local calendar day by the clock.
QDate today();

// A lesson time text as an instant; nothing when it does not parse.
std::optional<QDateTime> parse(const QString &text);

// start − now in seconds (fraction kept); nothing when the text does not parse.
std::optional<double> secondsFromNow(const QString &text);

// Marker of a lesson that is not upcoming.
inline constexpr qint64 notUpcoming = 999999;
// Whole seconds until the lesson starts, or notUpcoming (no lesson, an
// unreadable start, or a start less than one second ahead).
qint64 secondsUntilStart(const ScheduleDetailmodel *lesson);

// What the row's countdown badge does for a lesson now.
struct Badge
{
    enum class State {
        Unreadable, // start or end cannot be read
        Ended, // badge hidden, replay as the list says
        Countdown, // badge shown with `seconds` left
        Hidden, // badge and replay hidden (running, or more than half an hour away)
    };
    State state = State::Unreadable;
    qint64 seconds = 0;
};
Badge badgeFor(const QString &timeFrom, const QString &timeTo);

} // namespace LessonTime
