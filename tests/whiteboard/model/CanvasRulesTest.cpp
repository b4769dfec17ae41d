/*
 * Checks the pure functions of CanvasRules: canvas ids and storage keys, element ids, colours,
 * sizes, percent coordinates, slide placement and depths. Nothing is shared between the cases, so
 * they can run in any order. Several are tables of input and expected output, where a new rule
 * needs just a new row. Much of the weight lies on odd input such as empty text, zero sizes and
 * NaN, which must give a fixed fallback.
 */
#include "whiteboard/model/CanvasRules.h"

#include <gtest/gtest.h>

using namespace CanvasRules;

TEST(CanvasRules, BaseCanvasIdTable)
{
    // The base is the text after the first "@", up to the next "@" or "#": "3@abc@def" gives
    // "abc". In "2@#x" nothing lies between the two marks, so the base is empty and does not fall
    // back to the current one. "5000" is its own base whatever was current.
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
    // Unlike updateBaseCid, an id such as "8000" has no current base to fall back on here, so it
    // yields no keys and is not stored.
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
        // An ASSERT ends the whole test at the first wrong row, whereas the EXPECTs below report
        // and go on.
        ASSERT_EQ(keys.has_value(), c.stored) << c.cid;
        if (keys) {
            EXPECT_EQ(keys->first, QString::fromUtf8(c.base)) << c.cid;
            // The second key is the full id unchanged, including any "#" part.
            EXPECT_EQ(keys->second, QString::fromUtf8(c.cid));
        }
    }
}

TEST(CanvasRules, LidIsShortestRoundTripWithAFraction)
{
    // Whole seconds keep a ".0", so an id has a fraction even when the time has none.
    EXPECT_EQ(makeLid(1700000000.0), QStringLiteral("1700000000.0"));
    EXPECT_EQ(makeLid(1700000000.25), QStringLiteral("1700000000.25"));
    const double t = 1734182400.123456;
    // Exact equality is intended: the text must carry enough digits to read back as the same
    // double, without using an exponent.
    EXPECT_EQ(makeLid(t).toDouble(), t);
    EXPECT_FALSE(makeLid(t).contains(QLatin1Char('e')));
}

TEST(CanvasRules, ColourTextTable)
{
    // Text that cannot be read as hex gives 1, not 0, since 0 is a valid result for "#00000000".
    // The "#" may be missing, as in "FF00". For "x#12" the first character is skipped and the
    // remaining "#12" is not hex, so the result is 1.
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
    // Zero counts as no colour and takes the default stroke colour; other values pass through,
    // even half-transparent ones.
    EXPECT_EQ(strokeColorOrDefault(0), 0xff1e6dffu);
    EXPECT_EQ(strokeColorOrDefault(0x80ff0000u), 0x80ff0000u);
}

TEST(CanvasRules, WeightsAndSizes)
{
    // Width grows from 1 to 6 as weight goes from 0 to 1, so 0.5 gives 1 + 5 x 0.5 = 3.5. A
    // negative weight is held at 1.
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
    // Percentages may pass 100: 1200 / 800 is 150%, and toPoints turns 150% of 1200 back into
    // 1800.
    EXPECT_FLOAT_EQ(toPercent(1200, 800), 150);
    EXPECT_DOUBLE_EQ(toPoints(150, 1200), 1800);
    EXPECT_FLOAT_EQ(toPercent(10, 0), 0); // a canvas not laid out yet
    // The raw result is 123.456789, so this also checks the rounding to 123.457.
    EXPECT_FLOAT_EQ(scrollPercent(1234.56789, 1000), 123.457f);
    EXPECT_FLOAT_EQ(scrollPercent(0, 1000), 0);
}

TEST(CanvasRules, SlideFrameKeepsTheDecksProportionCentred)
{
    const double r = 2.0 / 3.0;
    const double nan = std::nan("");
    const struct
    {
        // The frame is the largest one of the given proportion that fits the area, centred. For
        // 1000 x 400 the height decides: 400 / (2/3) = 600 wide, leaving (1000 - 600) / 2 = 200 on
        // each side. For 600 x 800 the width decides, giving a height of 400.
        QSizeF area;
        double heightPerWidth;
        QRectF frame;
    } cases[] = {
        {{600, 400}, r, {0, 0, 600, 400}}, // the deck's own shape
        {{1000, 400}, r, {200, 0, 600, 400}}, // wider: equal left and right insets
        {{600, 800}, r, {0, 200, 600, 400}}, // taller: equal top and bottom insets
        {{1218, 715}, r, {(1218 - 715 * 1.5) / 2, 0, 715 * 1.5, 715}},
        {{600, 400}, 0, {0, 0, 600, 400}}, // no usable proportion: the whole area
        {{600, 400}, -1, {0, 0, 600, 400}},
        {{600, 400}, nan, {0, 0, 600, 400}},
        {{0, 400}, r, {0, 0, 0, 400}},
    };
    for (const auto &c : cases) {
        const QRectF frame = slideFrame(c.area, c.heightPerWidth);
        // 2/3 has no exact double, so the sides are compared with a small tolerance.
        EXPECT_NEAR(frame.x(), c.frame.x(), 1e-9) << c.area.width() << "x" << c.area.height();
        EXPECT_NEAR(frame.y(), c.frame.y(), 1e-9) << c.area.width() << "x" << c.area.height();
        EXPECT_NEAR(frame.width(), c.frame.width(), 1e-9) << c.area.width();
        EXPECT_NEAR(frame.height(), c.frame.height(), 1e-9) << c.area.height();
    }
}

TEST(CanvasRules, DepthsAndNumberGuards)
{
    // Shape depth is seconds x 100000, so the half second survives as 50000. The text depth below
    // keeps whole seconds only and cuts .9 off.
    EXPECT_EQ(shapeZ(1700000000.5), 170000000050000);
    EXPECT_EQ(textAddedZ(1700000000.9), 1700000000);
    // NaN and values outside the 64-bit range give 0, since converting them directly is undefined
    // behaviour in C++. Ordinary values are cut towards zero, so -3.7 becomes -3.
    EXPECT_EQ(toInt64(std::nan("")), 0);
    EXPECT_EQ(toInt64(1e300), 0);
    EXPECT_EQ(toInt64(-3.7), -3);
    // Positions are held between -1000 and 6000. Infinity becomes 0 rather than the nearer limit.
    EXPECT_FLOAT_EQ(clampPosition(7000), 6000);
    EXPECT_FLOAT_EQ(clampPosition(-5000), -1000);
    EXPECT_FLOAT_EQ(clampPosition(std::numeric_limits<float>::infinity()), 0);
    EXPECT_DOUBLE_EQ(aspectRatio(20, 10), 2);
    // A zero or negative height gives the neutral ratio 1 instead of a division by zero or a
    // negative ratio.
    EXPECT_DOUBLE_EQ(aspectRatio(20, 0), 1);
    EXPECT_DOUBLE_EQ(aspectRatio(20, -4), 1);
}
