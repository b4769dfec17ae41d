#include "app/helpers/ColorHelper.h"

#include <gtest/gtest.h>

namespace {

struct Rgba
{
    int r, g, b, a;
};

Rgba rgba(const QColor &c)
{
    return {c.red(), c.green(), c.blue(), c.alpha()};
}

void expectColor(const QColor &c, Rgba want, const QString &what)
{
    const Rgba got = rgba(c);
    EXPECT_EQ(got.r, want.r) << what.toStdString();
    EXPECT_EQ(got.g, want.g) << what.toStdString();
    EXPECT_EQ(got.b, want.b) << what.toStdString();
    EXPECT_EQ(got.a, want.a) << what.toStdString();
}

} // namespace

TEST(ColorHelper, HexTextAcceptedAndRefused)
{
    const Rgba white {255, 255, 255, 255};
    const struct
    {
        const char *text;
        Rgba want;
    } cases[] = {
        // Accepted: "#" or lower-case "0x", then hexadecimal digits only.
        {"#FFFFFF", {255, 255, 255, 255}},
        {"0xffffff", {255, 255, 255, 255}},
        {"#000000", {0, 0, 0, 255}},
        {"#1D2129", {0x1D, 0x21, 0x29, 255}},
        {"#1d2129", {0x1D, 0x21, 0x29, 255}},
        {"0xf7f7f7", {0xF7, 0xF7, 0xF7, 255}},
        // Short texts are a number, not a CSS shorthand.
        {"#FFF", {0, 15, 255, 255}},
        // The alpha byte of an eight-digit text is dropped: always opaque.
        {"#FFFF1900", {255, 25, 0, 255}},
        {"#00000000", {0, 0, 0, 255}},
        // Past 32 bits every bit is set.
        {"#1FFFFFFFF", white},
        {"#100000000", white},
        // Refused: no prefix, wrong prefix, leading blank, nothing after the
        // prefix, a character that is not a hex digit.
        {"000000", white},
        {"FFFFFF", white},
        {"0X000000", white},
        {" #000000", white},
        {"#000000 ", white},
        {"#", white},
        {"0x", white},
        {"", white},
        {"#00000g", white},
        {"0x-12345", white},
        {"#12 345", white},
        {"#＃00", white},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        expectColor(ColorHelper::fromHexStringWithHex(text, 1.0f), c.want, text);
        // The alpha argument never changes the result.
        expectColor(ColorHelper::fromHexStringWithHex(text, 0.0f), c.want, text + " alpha 0");
    }
}

TEST(ColorHelper, IntegerForms)
{
    // ARGB: alpha from the top byte, whatever the argument says.
    expectColor(ColorHelper::fromHexWithHex(0xff1e6dffu, 1.0f), {30, 109, 255, 255}, "ff1e6dff");
    expectColor(ColorHelper::fromHexWithHex(0x001e6dffu, 1.0f), {30, 109, 255, 0}, "001e6dff");
    expectColor(ColorHelper::fromHexWithHex(0x801e6dffu, 0.0f), {30, 109, 255, 128}, "801e6dff");

    // RGB: the top byte is ignored, the result is opaque, negatives included.
    expectColor(ColorHelper::colorFromInt(0x00123456), {0x12, 0x34, 0x56, 255}, "123456");
    expectColor(ColorHelper::colorFromInt(static_cast<qint32>(0xFF123456)), {0x12, 0x34, 0x56, 255},
        "ff123456");
}

TEST(ColorHelper, NamedColours)
{
    expectColor(ColorHelper::baseBackColor(), {248, 84, 21, 255}, "baseBackColor");
    expectColor(ColorHelper::titleBgColor(), {0x1D, 0x21, 0x29, 255}, "titleBgColor");
    expectColor(ColorHelper::tableBackGroundColor(), {0xF7, 0xF7, 0xF7, 255}, "tableBackGround");
    expectColor(ColorHelper::darkWindowBackground(), {0, 0, 0, 255}, "darkWindowBackground");
    EXPECT_NEAR(ColorHelper::sectionHeaderBackground().alphaF(), 0.97, 1e-4);
    EXPECT_EQ(ColorHelper::volumeDarkColor(), ColorHelper::playerBuffer());
    EXPECT_EQ(ColorHelper::playerProgress(), ColorHelper::appGreenColor());
    EXPECT_EQ(ColorHelper::highlightedPlayerBorder(), ColorHelper::appGreenColor());
}
