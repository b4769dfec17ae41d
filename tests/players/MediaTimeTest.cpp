/*
 * Fixes how a number of seconds becomes a clock text and a whole-second position, and which
 * numbers give no position.
 */
#include "players/MediaTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// Fractions are cut, not rounded, so 59.9 stays "00:59". 3725 is 3600 + 2 × 60 + 5 and gives
// "01:02:05".
TEST(MediaTime, FormatsMinutesBelowAnHourAndHoursFromOne)
{
    const struct
    {
        double seconds;
        const char *text;
    } cases[] = {
        {0, "00:00"},
        {59.9, "00:59"},
        {75, "01:15"},
        {3599, "59:59"},
        {3600, "01:00:00"},
        {3725, "01:02:05"},
        {std::nan(""), "00:00"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MediaTime::formatTime(c.seconds), QString::fromLatin1(c.text)) << c.seconds;
}

TEST(MediaTime, SeeksAreWholeSecondsAndNothingWhenNotFiniteOrOutOfRange)
{
    EXPECT_EQ(MediaTime::wholeSeconds(75.9), 75);
    EXPECT_EQ(MediaTime::wholeSeconds(-1.5), -1);
    EXPECT_EQ(MediaTime::wholeSeconds(0), 0);
    EXPECT_FALSE(MediaTime::wholeSeconds(std::nan("")));
    EXPECT_FALSE(MediaTime::wholeSeconds(std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(MediaTime::wholeSeconds(-std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(MediaTime::wholeSeconds(1e19));
    // This is 2^63, one more than the largest 64-bit signed integer and exact as a double, so the
    // limit itself must already be refused.
    EXPECT_FALSE(MediaTime::wholeSeconds(9223372036854775808.0));
}
