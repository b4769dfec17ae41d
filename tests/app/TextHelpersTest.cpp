/*
 * Tests two text helpers: a validator that lets a line edit hold only non-negative whole numbers,
 * and a function that measures text wrapped into a given box. The validator is tried both as a
 * plain check on strings and under real key presses, because a field must also allow being
 * emptied, which the plain check refuses.
 */
#include "app/helpers/IntegerFormatter.h"
#include "app/helpers/SuggestedTextSize.h"

#include <QFontMetricsF>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

TEST(IntegerFormatter, AcceptsOnlyNonNegativeWholeNumbers)
{
    // The accepted range ends at 9223372036854775807, the largest signed 64-bit value, and one
    // more is refused. Leading zeros and a sign are fine as long as the value is not below zero,
    // so "-0" passes.
    const struct
    {
        const char *text;
        bool want;
    } cases[] = {
        {"12", true},
        {"007", true},
        {"-0", true},
        {"+5", true},
        {"0", true},
        {"9223372036854775807", true},
        {"", false},
        {"-3", false},
        {"1.5", false},
        {" 1", false},
        {"1 ", false},
        {"+", false},
        {"-", false},
        {"12a", false},
        {"0x1F", false},
        {"１２", false}, // full-width digits
        {"9223372036854775808", false},
        {"-9223372036854775809", false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(IntegerFormatter::isNonNegativeInteger(QString::fromUtf8(c.text)), c.want)
            << '"' << c.text << '"';
    }
}

TEST(IntegerFormatter, FieldKeepsItsTextWhenAnEditIsRefusedAndMayBeCleared)
{
    QLineEdit field;
    field.setValidator(new IntegerFormatter(&field));
    // The keys arrive one by one: "12a" and "12-" are refused and leave "12", then the 3 makes
    // "123".
    QTest::keyClicks(&field, QStringLiteral("12a-3"));
    EXPECT_EQ(field.text(), QStringLiteral("123"));
    field.selectAll();
    QTest::keyClick(&field, Qt::Key_Backspace);
    EXPECT_EQ(field.text(), QString());
    QTest::keyClicks(&field, QStringLiteral("-"));
    EXPECT_EQ(field.text(), QString()); // a lone sign is no number
}

// Line height is capped at the font's pixel size, 14 here, although the font's own metrics are
// taller. A height limit of 30 therefore has room for two whole lines, which gives 28.
TEST(SuggestedTextSize, LinesAreNoTallerThanTheFontAndWrapWithinTheWidth)
{
    QFont font;
    font.setPixelSize(14);
    const QFontMetricsF metrics(font);
    ASSERT_GT(metrics.height(), 14.0); // else the cap would not show

    const QSizeF one = suggestedTextSize(QStringLiteral("你好"), font, 1000, 1000);
    EXPECT_DOUBLE_EQ(one.height(), 14.0);
    EXPECT_NEAR(one.width(), metrics.horizontalAdvance(QStringLiteral("你好")), 0.5);

    // A long text wraps at the width into several 14-pixel lines.
    const QString longText = QString(40, QChar(0x4F60));
    // With characters about 14 pixels wide, seven fit into 100, so 40 of them need six lines. The
    // check below asks for at least five, leaving room for other fonts.
    const QSizeF wrapped = suggestedTextSize(longText, font, 100, 1000);
    EXPECT_LE(wrapped.width(), 100.0);
    EXPECT_GE(wrapped.height(), 14.0 * 5);
    EXPECT_DOUBLE_EQ(std::fmod(wrapped.height(), 14.0), 0.0);

    // Only the lines that fit the height count.
    EXPECT_DOUBLE_EQ(suggestedTextSize(longText, font, 100, 30).height(), 28.0);

    // Characters outside the basic plane are measured, one line high.
    const QSizeF emoji = suggestedTextSize(QStringLiteral("a😀b"), font, 1000, 1000);
    // The emoji takes two QChars in a QString, a surrogate pair, and has to be measured as one
    // character.
    EXPECT_GT(emoji.width(), suggestedTextSize(QStringLiteral("ab"), font, 1000, 1000).width());
    EXPECT_DOUBLE_EQ(emoji.height(), 14.0);

    EXPECT_EQ(suggestedTextSize(QString(), font, 100, 100), QSizeF(0, 0));
}
