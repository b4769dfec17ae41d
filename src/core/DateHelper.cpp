/*
 * Formats times for display in a given time zone and reads wall-clock texts back. The core is a
 * small pattern interpreter: it converts the date to the zone once, then walks the pattern,
 * copying literals and handing each run of one letter to a function that renders that field. The
 * day strings and the chat time are built on it, so their results depend on the zone passed in.
 * Durations and parsing stand apart and do not use the interpreter.
 */
#include "core/DateHelper.h"

#include <QLocale>

namespace DateHelper {

namespace {

// The width is a minimum and nothing is cut: 7 at width 2 gives "07", 2024 at width 1 stays
// "2024".
QString padded(qint64 value, int width)
{
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

// One run of a pattern letter ("yyyy", "MM", "E", …) for a wall-clock time.
QString field(QChar letter, int count, const QDateTime &wall, const QLocale &zh)
{
    const QDate d = wall.date();
    const QTime t = wall.time();
    switch (letter.unicode()) {
    case 'y':
        if (count == 2)
            return padded(d.year() % 100, 2);
        return padded(d.year(), count);
    case 'M':
    case 'L':
        if (count >= 4)
            return zh.monthName(d.month(), QLocale::LongFormat);
        if (count == 3)
            return zh.monthName(d.month(), QLocale::ShortFormat);
        return padded(d.month(), count);
    case 'd':
        return padded(d.day(), count);
    case 'D':
        return padded(d.dayOfYear(), count);
    case 'E':
        return zh.dayName(d.dayOfWeek(), count >= 4 ? QLocale::LongFormat : QLocale::ShortFormat);
    case 'H':
        return padded(t.hour(), count);
    case 'k':
        // 'k' counts hours 1 to 24, so midnight is 24 where 'H' gives 0.
        return padded(t.hour() == 0 ? 24 : t.hour(), count);
    case 'h': {
        // On the 12-hour clock both 0 and 12 leave remainder 0 and show as 12, while 13 shows as
        // 1; 'K' below keeps the 0.
        const int h = t.hour() % 12;
        return padded(h == 0 ? 12 : h, count);
    }
    case 'K':
        return padded(t.hour() % 12, count);
    case 'm':
        return padded(t.minute(), count);
    case 's':
        return padded(t.second(), count);
    case 'S': {
        // Fractions are cut, not rounded: "S" of 0.987 s is "9".
        QString ms = padded(t.msec(), 3);
        // With 987 ms, "SS" gives "98" and "SSSSS" gives "98700".
        return count <= 3 ? ms.left(count) : ms + QString(count - 3, QLatin1Char('0'));
    }
    case 'a':
        return t.hour() < 12 ? zh.amText() : zh.pmText();
    default:
        return QString(count, letter); // a letter we do not know stays as written
    }
}

} // namespace

QString formatted(const QDateTime &date, const QString &pattern, const QTimeZone &zone)
{
    // Month, day and am/pm names are Chinese whatever the system's language is; the locale is
    // built once and reused.
    static const QLocale zh(QLocale::Chinese, QLocale::China);
    const QDateTime wall = date.toTimeZone(zone);
    QString out;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern.at(i);
        if (c == u'\'') {
            // '' is a quote; '...' is literal text.
            if (i + 1 < pattern.size() && pattern.at(i + 1) == u'\'') {
                out += u'\'';
                i += 2;
                continue;
            }
            // Copies up to the closing quote, so the T in "yyyy'T'HH" is not taken for a pattern
            // letter. Without a closing quote the rest of the pattern is literal: j stops at the
            // end, i lands one past it and the outer loop finishes.
            qsizetype j = i + 1;
            while (j < pattern.size()) {
                if (pattern.at(j) == u'\'') {
                    if (j + 1 < pattern.size() && pattern.at(j + 1) == u'\'') {
                        out += u'\'';
                        j += 2;
                        continue;
                    }
                    break;
                }
                out += pattern.at(j++);
            }
            i = j + 1;
            continue;
        }
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) {
            qsizetype j = i;
            // The length of the run chooses the form, so "MM" must reach field() as one call with
            // count 2, not as two calls.
            while (j < pattern.size() && pattern.at(j) == c)
                ++j;
            out += field(c, int(j - i), wall, zh);
            i = j;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

QString dayString(const QDateTime &date, const QTimeZone &zone)
{
    return formatted(date, QStringLiteral("yyyy-MM-dd"), zone);
}

QString chineseDayString(const QDateTime &date, const QTimeZone &zone)
{
    return formatted(date, QStringLiteral("yyyy年MM月dd日"), zone);
}

QString chatTimeText(const QDateTime &sent, const QDateTime &now, const QTimeZone &zone)
{
    constexpr double kDay = 86400;
    constexpr double kYearish = 31104000; // 360 days
    const QString hm = QStringLiteral("HH:mm");
    // Seconds since sending; positive for a message from the past.
    const double d = sent.msecsTo(now) / 1000.0;

    // A message from the future (a clock ahead of ours) counts as recent.
    if (d <= kDay) {
        // Less than a day can still cross midnight: sent at 23:50 and read at 00:10, it shows
        // "昨天23:50".
        if (dayString(sent, zone) == dayString(now, zone))
            return formatted(sent, hm, zone);
        return QStringLiteral("昨天") + formatted(sent, hm, zone);
    }
    if (d <= 2 * kDay) {
        const QDateTime midnight(now.toTimeZone(zone).date(), QTime(0, 0), zone);
        const QDateTime yesterday = midnight.addSecs(-qint64(kDay));
        // Between 24 and 48 hours back can be yesterday or the day before, so yesterday's midnight
        // decides. Read on Wednesday at 10:00, a message from Tuesday 09:00 is "昨天" and one from
        // Monday 11:00 is "前天"; midnight itself still counts as yesterday.
        const bool beforeYesterday = sent.msecsTo(yesterday) > 0;
        return (beforeYesterday ? QStringLiteral("前天") : QStringLiteral("昨天"))
            + formatted(sent, hm, zone);
    }
    if (d < kYearish) {
        const QString monthDayTime = formatted(sent, QStringLiteral("MM-dd HH:mm"), zone);
        // The year is added only when it differs: a message from 30 December read in January shows
        // as "2023-12-30 08:15".
        const QString year = formatted(sent, QStringLiteral("yyyy"), zone);
        if (year == formatted(now, QStringLiteral("yyyy"), zone))
            return monthDayTime;
        return year + u'-' + monthDayTime;
    }
    return dayString(sent, zone);
}

// Each limit still belongs to the shorter form: 60 gives "60", 61 gives "01:01", 3600 gives
// "60:00" and 3601 gives "01:00:01".
QString formatDuration(qint64 seconds)
{
    const auto two
        = [](qint64 v) { return QString::asprintf("%02lld", static_cast<long long>(v)); };
    if (seconds < 61)
        return two(seconds);
    if (seconds < 3601)
        return two(seconds / 60) + QLatin1Char(':') + two(seconds % 60);
    return two(seconds / 3600) + QLatin1Char(':') + two(seconds % 3600 / 60) + QLatin1Char(':')
        + two(seconds % 60);
}

std::optional<QDateTime> wallClockTime(const QString &text, const QTimeZone &zone)
{
    // Splits at the first space; a text without one, such as a bare date, gives none.
    const qsizetype space = text.indexOf(QLatin1Char(' '));
    if (space < 0)
        return std::nullopt;
    const QDate date = QDate::fromString(text.left(space), QStringLiteral("yyyy-MM-dd"));
    const QTime time = QTime::fromString(text.mid(space + 1), QStringLiteral("HH:mm:ss"));
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    const QDateTime t(date, time, zone);
    // A valid date and a valid time do not guarantee a valid moment in the zone, so the
    // combination is checked as well.
    if (!t.isValid())
        return std::nullopt;
    return t;
}

} // namespace DateHelper
