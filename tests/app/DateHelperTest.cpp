/*
 * Pins the text DateHelper produces and accepts: pattern formatting, chat timestamps, durations
 * and strict reading of wall-clock strings. Most checks run a table of rows through one loop and
 * stream the row's pattern, label or input, so a failure names its row. The zone and the present
 * moment are passed in, which keeps the results independent of the machine's clock. Only the last
 * test touches process-wide state, by switching TZ for a moment.
 */
#include "core/DateHelper.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

const QTimeZone kShanghai(QByteArrayLiteral("Asia/Shanghai"));

// A wall-clock time in Shanghai.
QDateTime at(int y, int mo, int d, int h, int mi, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), kShanghai);
}

} // namespace

TEST(DateHelper, FormattedWritesTheWallClockOfTheGivenZoneInChinese)
{
    // Without zone data on the system the rows below would fail for this one reason, so the test
    // stops here.
    ASSERT_TRUE(kShanghai.isValid());
    // 2026-12-16 is a Wednesday.
    const QDateTime morning = at(2026, 12, 16, 8, 5, 9, 987);
    const QDateTime evening = at(2026, 12, 16, 20, 5, 9);
    // Unlike in QDateTime::toString, h counts twelve hours even without the a marker, so 00:30
    // gives 12:30. The fraction is cut, not rounded: 987 ms under ss.S gives 09.9. In the last row
    // 20:00 UTC plus eight hours crosses into the next year.
    const struct
    {
        QDateTime date;
        const char *pattern;
        const char *want;
    } cases[] = {
        {morning, "yyyy-MM-dd HH:mm:ss", "2026-12-16 08:05:09"},
        {morning, "yyyy年MM月dd日", "2026年12月16日"},
        {morning, "MM-dd HH:mm", "12-16 08:05"},
        {morning, "yy/M/d H:m:s", "26/12/16 8:5:9"},
        {morning, "EEEE", "星期三"},
        {morning, "E", "周三"},
        {morning, "a h:mm", "上午 8:05"},
        {evening, "a hh:mm", "下午 08:05"},
        {at(2026, 12, 16, 0, 30), "h:mm", "12:30"},
        {morning, "ss.SSS", "09.987"},
        {morning, "ss.S", "09.9"},
        {morning, "'T'HH 'o''clock' ''", "T08 o'clock '"},
        // The instant is written in the zone asked for, not the machine's.
        {QDateTime(QDate(2026, 12, 31), QTime(20, 0), QTimeZone::utc()), "yyyy-MM-dd HH:mm",
            "2027-01-01 04:00"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(DateHelper::formatted(c.date, QString::fromUtf8(c.pattern), kShanghai),
            QString::fromUtf8(c.want))
            << c.pattern;
    }
    EXPECT_EQ(DateHelper::dayString(morning, kShanghai), QStringLiteral("2026-12-16"));
    EXPECT_EQ(DateHelper::chineseDayString(morning, kShanghai), QStringLiteral("2026年12月16日"));
}

TEST(DateHelper, ChatTimeTextByAgeAndCalendarDay)
{
    const QDateTime wed8 = at(2026, 12, 16, 8, 0);
    // The day words follow the calendar, not elapsed hours: 30 hours back can still be 昨天, while
    // 46 hours back is 前天 because it falls on the 14th. For older messages the year appears once
    // it differs from that of now, and the time of day is dropped at exactly 360 days; one second
    // less keeps it.
    const struct
    {
        const char *what;
        QDateTime sent;
        QDateTime now;
        const char *want;
    } cases[] = {
        {"earlier today", at(2026, 12, 16, 9, 30), at(2026, 12, 16, 10, 0), "09:30"},
        {"late yesterday", at(2026, 12, 15, 23, 50), wed8, "昨天23:50"},
        {"exactly one day", at(2026, 12, 15, 8, 0), wed8, "昨天08:00"},
        {"25 hours, yesterday", at(2026, 12, 15, 7, 0), wed8, "昨天07:00"},
        {"46 hours, the day before", at(2026, 12, 14, 10, 0), wed8, "前天10:00"},
        {"exactly two days", at(2026, 12, 14, 8, 0), wed8, "前天08:00"},
        {"yesterday's midnight, 30 h later", at(2026, 12, 15, 0, 0), at(2026, 12, 16, 6, 0),
            "昨天00:00"},
        {"seconds ahead, next day", at(2026, 12, 17, 0, 0, 3), at(2026, 12, 16, 23, 59, 58),
            "昨天00:00"},
        {"seconds ahead, same day", at(2026, 12, 16, 8, 0, 5), wed8, "08:00"},
        {"three days, same year", at(2026, 12, 13, 8, 0), wed8, "12-13 08:00"},
        {"December seen in January", at(2026, 12, 28, 15, 20), at(2027, 1, 3, 9, 0),
            "2026-12-28 15:20"},
        {"just under 360 days", at(2025, 12, 21, 8, 0, 1), wed8, "2025-12-21 08:00"},
        {"360 days", at(2025, 12, 21, 8, 0), wed8, "2025-12-21"},
        {"400 days", at(2025, 11, 11, 11, 11), wed8, "2025-11-11"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(DateHelper::chatTimeText(c.sent, c.now, kShanghai), QString::fromUtf8(c.want))
            << c.what;
    }
}

TEST(DateHelper, FormatDurationGrowsPartsAtTheirBounds)
{
    // A larger part appears only above its bound, not at it: 3600 stays 60:00 and 3601 becomes
    // 01:00:01.
    const struct
    {
        qint64 seconds;
        const char *want;
    } cases[] = {
        {0, "00"},
        {5, "05"},
        {60, "60"}, // still seconds
        {61, "01:01"},
        {125, "02:05"},
        {3600, "60:00"},
        {3601, "01:00:01"},
        {3661, "01:01:01"},
        {-5, "-5"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DateHelper::formatDuration(c.seconds), QString::fromUtf8(c.want)) << c.seconds;
}

TEST(DateHelper, WallClockTimeReadsTheDigitsInTheGivenZoneOnly)
{
    // The layout must match to the character, and month 13 or hour 24 is refused rather than
    // rolled over.
    const struct
    {
        const char *text;
        bool reads;
    } cases[] = {
        {"2026-12-16 08:05:09", true},
        {"2026-12-16", false},
        {"2026-12-16T08:05:09", false},
        {"2026-12-16  08:05:09", false},
        {"2026-12-16 08:05:09 ", false},
        {"2026-13-16 08:05:09", false},
        {"2026-12-16 24:00:00", false},
        {"", false},
    };
    for (const auto &c : cases) {
        const auto t = DateHelper::wallClockTime(QString::fromUtf8(c.text), QTimeZone(8));
        EXPECT_EQ(t.has_value(), c.reads) << c.text;
        if (t) {
            EXPECT_EQ(t->timeZone(), QTimeZone(8)) << c.text;
            EXPECT_EQ(t->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), c.text);
        }
    }

    // An hour a local zone skips for daylight saving is no gap in the text's
    // own zone.
    const QByteArray savedTz = qgetenv("TZ");
    // Tells an unset TZ from an empty one, which decides between restoring and unsetting it.
    const bool hadTz = qEnvironmentVariableIsSet("TZ");
    qputenv("TZ", "Europe/Berlin");
    tzset();
    const auto before = DateHelper::wallClockTime("2026-03-29 01:30:00", QTimeZone::utc());
    // Berlin clocks jump from 02:00 to 03:00 on this date, so a reading that went through local
    // time could not keep 02:30.
    const auto skipped = DateHelper::wallClockTime("2026-03-29 02:30:00", QTimeZone(8));
    // Restored before the ASSERT, which returns on failure and would leave later tests in Berlin
    // time.
    if (hadTz)
        qputenv("TZ", savedTz);
    else
        qunsetenv("TZ");
    tzset();
    ASSERT_TRUE(before && skipped);
    EXPECT_EQ(before->toSecsSinceEpoch(),
        QDateTime(QDate(2026, 3, 29), QTime(1, 30), Qt::UTC).toSecsSinceEpoch());
    // QTimeZone(int) takes seconds east of UTC, so this zone reaches 02:30 eight seconds before
    // UTC does.
    EXPECT_EQ(skipped->toSecsSinceEpoch(),
        QDateTime(QDate(2026, 3, 29), QTime(2, 30), Qt::UTC).toSecsSinceEpoch() - 8);
}
