#include "whiteboard/model/CanvasRules.h"

#include <gtest/gtest.h>

using namespace CanvasRules;

TEST(CanvasRules, BaseCanvasIdTable)
{
    struct Case
    {
        const char *cid;
        const char *current;
        const char *base;
    } cases[] = {
        {"5000", "abc", "5000"},
        {"3@abc", "5000", "abc"},
        {"3@abc#1", "5000", "abc"},
        {"3@abc@def", "5000", "abc"},
        {"8000", "5000", "5000"}, // no "@": keeps what it had
        {"8000", "hw1", "hw1"},
        {"", "5000", "5000"},
        {"2@#x", "5000", ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(updateBaseCid(QString::fromUtf8(c.cid), QString::fromUtf8(c.current)),
            QString::fromUtf8(c.base))
            << c.cid;
    }
}

TEST(CanvasRules, HistoryKeysTable)
{
    struct Case
    {
        const char *cid;
        bool stored;
        const char *base;
    } cases[] = {
        {"5000", true, "5000"},
        {"2@f1", true, "f1"},
        {"1@a@b", true, "a"},
        // A homework page is filed where its canvas reads it.
        {"3@hw9#0", true, "hw9"},
        {"8000", false, ""},
        {"abc", false, ""},
        {"", false, ""},
    };
    for (const Case &c : cases) {
        const auto keys = historyKeys(QString::fromUtf8(c.cid));
        ASSERT_EQ(keys.has_value(), c.stored) << c.cid;
        if (keys) {
            EXPECT_EQ(keys->first, QString::fromUtf8(c.base)) << c.cid;
            EXPECT_EQ(keys->second, QString::fromUtf8(c.cid));
        }
    }
}

TEST(CanvasRules, LidIsShortestRoundTripWithAFraction)
{
    EXPECT_EQ(makeLid(1700000000.0), QStringLiteral("1700000000.0"));
    EXPECT_EQ(makeLid(1700000000.25), QStringLiteral("1700000000.25"));
    const double t = 1734182400.123456;
    EXPECT_EQ(makeLid(t).toDouble(), t);
    EXPECT_FALSE(makeLid(t).contains(QLatin1Char('e')));
}

TEST(CanvasRules, ColourTextTable)
{
    struct Case
    {
        const char *text;
        quint32 value;
    } cases[] = {
        {"#FF1E6DFF", 0xff1e6dffu}, {"#00000000", 0u}, {"#FFFF1900", 0xffff1900u}, {"", 1u},
        {"#", 1u}, {"zz", 1u}, {"#GG", 1u}, {"FF00", 0xff00u},
        {"x#12", 1u}, // with a "#", scanning starts after the first character
        {"#FFFFFFFFFF", 0xffffffffu}, // overflow saturates
    };
    for (const Case &c : cases)
        EXPECT_EQ(colorFromText(QString::fromUtf8(c.text)), c.value) << c.text;
    EXPECT_EQ(strokeColorOrDefault(0), 0xff1e6dffu);
    EXPECT_EQ(strokeColorOrDefault(0x80ff0000u), 0x80ff0000u);
}

TEST(CanvasRules, WeightsAndSizes)
{
    EXPECT_DOUBLE_EQ(lineWidth(0), 1);
    EXPECT_DOUBLE_EQ(lineWidth(1), 6);
    EXPECT_DOUBLE_EQ(lineWidth(0.5), 3.5);
    EXPECT_DOUBLE_EQ(lineWidth(-1), 1);
    EXPECT_DOUBLE_EQ(textFontSize(0, 1120, QStringLiteral("5000")), 16.2);
    EXPECT_DOUBLE_EQ(textFontSize(0, 1200, QStringLiteral("1@doc")), 32.4);
    EXPECT_DOUBLE_EQ(textFontSize(1, 600, QStringLiteral("1@doc")), 37.7);
}

TEST(CanvasRules, PercentCoordinates)
{
    EXPECT_FLOAT_EQ(toPercent(800, 800), 100);
    EXPECT_FLOAT_EQ(toPercent(1200, 800), 150);
    EXPECT_DOUBLE_EQ(toPoints(150, 1200), 1800);
    EXPECT_FLOAT_EQ(toPercent(10, 0), 0); // a canvas not laid out yet
    EXPECT_FLOAT_EQ(scrollPercent(1234.56789, 1000), 123.457f);
    EXPECT_FLOAT_EQ(scrollPercent(0, 1000), 0);
}

TEST(CanvasRules, DepthsAndNumberGuards)
{
    EXPECT_EQ(shapeZ(1700000000.5), 170000000050000);
    EXPECT_EQ(textAddedZ(1700000000.9), 1700000000);
    EXPECT_EQ(toInt64(std::nan("")), 0);
    EXPECT_EQ(toInt64(1e300), 0);
    EXPECT_EQ(toInt64(-3.7), -3);
    EXPECT_FLOAT_EQ(clampPosition(7000), 6000);
    EXPECT_FLOAT_EQ(clampPosition(-5000), -1000);
    EXPECT_FLOAT_EQ(clampPosition(std::numeric_limits<float>::infinity()), 0);
    EXPECT_DOUBLE_EQ(aspectRatio(20, 10), 2);
    EXPECT_DOUBLE_EQ(aspectRatio(20, 0), 1);
    EXPECT_DOUBLE_EQ(aspectRatio(20, -4), 1);
}
