/*
 * Drives LessonClock with an injected time source, so minutes of lesson time pass without waiting.
 * A test opens the clock with the lesson's start and end texts, which yields an opening state,
 * then moves the time and reads the text, colour and start flag of each tick. The count runs one
 * second behind the injected time, which explains the expected numbers throughout. Separate tests
 * check that lesson times ignore the local zone and how elapsed seconds are written.
 */
#include "classroom/model/LessonClock.h"

#include <QTimeZone>
#include <ctime>
#include <gtest/gtest.h>

namespace {

// A teacher at UTC+8 whose wall clock reads 2026-03-02 10:00:00 at t = 0.
class LessonClockTest : public ::testing::Test
{
protected:
    QDateTime base = QDateTime(QDate(2026, 3, 2), QTime(10, 0), QTimeZone(8 * 3600));
    qint64 elapsedMs = 0;
    // The function reads base and elapsedMs, so both are declared before the clock and already
    // hold values when it is built.
    LessonClock clock {[this] { return base.addMSecs(elapsedMs); }};

    // Gives lesson times as plain digits without a zone: at(90) is "2026-03-02 10:01:30" and
    // at(-1) is "2026-03-02 09:59:59".
    static QString at(int secondsFromTen)
    {
        return QDateTime(QDate(2026, 3, 2), QTime(10, 0))
            .addSecs(secondsFromTen)
            .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    // Steps add up, so each one is counted from the tick before and not from ten o'clock.
    LessonClock::Tick after(int ms)
    {
        elapsedMs += ms;
        return clock.tick();
    }
};

TEST_F(LessonClockTest, CountdownReachesTheStartOnceThenCountsUp)
{
    ASSERT_EQ(clock.open(at(90), at(3690)), LessonClock::Opening::beforeStart);
    struct Step
    {
        int ms;
        QString text;
        // The start is 90 seconds away, and the first tick still shows all 90. After 1 + 1 + 88
        // seconds one second is left, and the start is reported at 91 seconds, on the tick that
        // shows zero.
        bool start;
    } steps[] = {
        {1000, "距离开课: 00:01:30", false},
        {1000, "距离开课: 00:01:29", false},
        {88000, "距离开课: 00:00:01", false},
        {1000, "距离开课: 00:00:00", true},
        {1000, "已开课: 00:00:01", false},
        {1000, "已开课: 00:00:02", false},
    };
    for (const Step &s : steps) {
        const LessonClock::Tick t = after(s.ms);
        EXPECT_EQ(t.text.value_or(QString()), s.text);
        EXPECT_EQ(t.startReached, s.start) << s.text.toStdString();
        EXPECT_FALSE(t.red);
    }
}

TEST_F(LessonClockTest, AJumpOverTheStartReadsTheClockAndStartsOnce)
{
    clock.open(at(90), at(3690));
    after(1000);
    // Asleep for two minutes: the text follows the wall clock.
    LessonClock::Tick t = after(120000);
    // The time is now 121 seconds past ten. Less the one second of lag that is 120, and the start
    // was at 90, which leaves 30. The tick showing zero was skipped, yet the start must still be
    // reported, and only once.
    EXPECT_EQ(t.text.value_or(QString()), QStringLiteral("已开课: 00:00:30"));
    EXPECT_TRUE(t.startReached);
    EXPECT_FALSE(after(1000).startReached);
}

TEST_F(LessonClockTest, OpeningStates)
{
    struct Case
    {
        QString from, to;
        LessonClock::Opening opening;
    } cases[] = {
        {at(-600), at(3000), LessonClock::Opening::inLesson},
        {at(0), at(3000), LessonClock::Opening::beforeStart},
        {at(-3600), at(-1), LessonClock::Opening::ended},
        {at(2 * 86400), at(2 * 86400 + 60), LessonClock::Opening::farAhead},
        {at(86400), at(86460), LessonClock::Opening::beforeStart},
        {"2026-03-02", at(60), LessonClock::Opening::notStarted},
        {at(60), "", LessonClock::Opening::notStarted},
    };
    for (const Case &c : cases) {
        // A new clock for each case keeps the state of one opening out of the next.
        LessonClock fresh([this] { return base; });
        EXPECT_EQ(fresh.open(c.from, c.to), c.opening) << c.from.toStdString();
    }
}

TEST_F(LessonClockTest, InLessonCountsUpAndNeverStartsRecording)
{
    ASSERT_EQ(clock.open(at(-600), at(3000)), LessonClock::Opening::inLesson);
    const LessonClock::Tick t = after(1000);
    EXPECT_EQ(t.text.value_or(QString()), QStringLiteral("已开课: 00:10:00"));
    EXPECT_FALSE(t.startReached);
}

TEST_F(LessonClockTest, TheEndSecondKeepsTheTextThenOvertimeIsRed)
{
    // The end lies two seconds ahead. The first two ticks count 600 and 601 seconds since the
    // start, the third meets the end and brings no text, and the fourth is one second over.
    clock.open(at(-600), at(2));
    EXPECT_EQ(after(1000).text.value_or(QString()), QStringLiteral("已开课: 00:10:00"));
    EXPECT_EQ(after(1000).text.value_or(QString()), QStringLiteral("已开课: 00:10:01"));
    EXPECT_FALSE(after(1000).text.has_value()); // equals the end
    const LessonClock::Tick over = after(1000);
    EXPECT_EQ(over.text.value_or(QString()), QStringLiteral("已超时: 00:00:01"));
    EXPECT_TRUE(over.red);
}

// The lesson's times are GMT wall-clock digits whatever the teacher's zone:
// a time the local zone skips at a daylight-saving change still reads.
TEST(LessonClockScale, LessonTimesIgnoreTheLocalZone)
{
    const QByteArray savedTz = qgetenv("TZ");
    // qgetenv returns an empty value both for an unset and for an empty variable, so this flag
    // decides how to restore it.
    const bool hadTz = qEnvironmentVariableIsSet("TZ");
    qputenv("TZ", "Europe/Berlin");
    // The C library keeps the zone it has read, so it must be told to read TZ again after each
    // change.
    tzset();
    const std::optional<double> before = LessonClock::gapOf(QStringLiteral("2026-03-29 01:30:00"));
    // Berlin's clocks jump from 02:00 to 03:00 on this day, so 02:30 does not exist there. Read as
    // local time, 01:30 and 03:30 would be one hour apart instead of two.
    const std::optional<double> skipped = LessonClock::gapOf(QStringLiteral("2026-03-29 02:30:00"));
    const std::optional<double> after = LessonClock::gapOf(QStringLiteral("2026-03-29 03:30:00"));
    if (hadTz)
        qputenv("TZ", savedTz);
    else
        qunsetenv("TZ");
    // The zone is restored before the assertions, since a failed ASSERT leaves the test at once
    // and would keep Berlin for the tests that follow.
    tzset();
    ASSERT_TRUE(before && skipped && after);
    EXPECT_EQ(*skipped - *before, 3600);
    EXPECT_EQ(*after - *skipped, 3600);
    // Fixes the origin as well: the gap is counted in seconds from the start of 2001 in GMT.
    EXPECT_EQ(*before,
        double(QDateTime(QDate(2026, 3, 29), QTime(1, 30), Qt::UTC).toSecsSinceEpoch()
            - QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC).toSecsSinceEpoch()));
}

TEST(LessonClockFormat, ElapsedTime)
{
    EXPECT_EQ(LessonClock::formatElapsedTime(0), QStringLiteral("00:00:00"));
    EXPECT_EQ(LessonClock::formatElapsedTime(307), QStringLiteral("00:05:07"));
    // Hours do not wrap into days: 360000 seconds are 100 hours, and the field grows to three
    // digits.
    EXPECT_EQ(LessonClock::formatElapsedTime(360000), QStringLiteral("100:00:00"));
}

} // namespace
