#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <optional>

// Date texts the pages share. Patterns use the Unicode date-pattern letters
// the pages are written with ("yyyy-MM-dd HH:mm:ss", "MM-dd HH:mm",
// "yyyy年MM月dd日"; also E for weekdays, a for 上午/下午, h for the 12-hour
// clock, S for fractions of a second, '...' for literal text). Texts come
// out in the zh_CN locale. Every call takes the zone (and, for the relative
// time, the clock) so tests can fix them; callers normally use the defaults.
//
// Any thread (no state).
namespace DateHelper {

// The wall-clock time of `date` in `zone`, written with `pattern`.
QString formatted(const QDateTime &date, const QString &pattern,
    const QTimeZone &zone = QTimeZone::systemTimeZone());

// "yyyy-MM-dd" and "yyyy年MM月dd日".
QString dayString(const QDateTime &date, const QTimeZone &zone = QTimeZone::systemTimeZone());
QString chineseDayString(
    const QDateTime &date, const QTimeZone &zone = QTimeZone::systemTimeZone());

// A "yyyy-MM-dd HH:mm:ss" text's wall-clock digits placed in `zone`; nothing
// when it does not read. The digits are never read as local time first, so
// an hour the local zone skips for daylight saving still reads.
std::optional<QDateTime> wallClockTime(const QString &text, const QTimeZone &zone);

// When a chat message sent at `sent` was sent, as seen at `now`: "HH:mm"
// today, "昨天HH:mm", "前天HH:mm", "MM-dd HH:mm" within the year, with the
// year in front across a year's end, and "yyyy-MM-dd" past 360 days.
QString chatTimeText(const QDateTime &sent, const QDateTime &now = QDateTime::currentDateTime(),
    const QTimeZone &zone = QTimeZone::systemTimeZone());

// A duration of whole seconds: "SS" under 61 seconds, "MM:SS" under 3601,
// else "HH:MM:SS", each part at least two digits (60 stays "60").
QString formatDuration(qint64 seconds);

} // namespace DateHelper
