/*
 * Builds the program's QColor values from hex text, packed integers and fixed components. Hex text
 * loses its prefix, is checked digit by digit, is read by scanHex32 into one number and is split
 * into channels by rgb, which the integer forms use too. The named colours give their components
 * directly, go through the hex parser or return another named colour. Nothing is stored between
 * calls.
 */
#include "app/helpers/ColorHelper.h"

#include <algorithm>
#include <limits>

namespace ColorHelper {

namespace {

// Gives -1 for a character outside the three ranges, which isHexDigit turns into a rejection.
int hexValue(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}

bool isHexDigit(QChar c)
{
    return hexValue(c) >= 0;
}

// Reads hex digits as an unsigned 32-bit number; too many for 32 bits gives
// all bits set rather than wrapping.
quint32 scanHex32(QStringView digits)
{
    // Sixty-four bits leave room for one more digit: value is at most 0xFFFFFFFF before each step,
    // so value * 16 + 15 cannot wrap. The digits must have passed isHexDigit, as a -1 would become
    // a huge unsigned number in the cast.
    quint64 value = 0;
    for (QChar c : digits) {
        value = value * 16 + static_cast<quint64>(hexValue(c));
        if (value > std::numeric_limits<quint32>::max())
            return std::numeric_limits<quint32>::max();
    }
    return static_cast<quint32>(value);
}

// Bits above the low 24 are masked off; 0x37CC93 splits into 55, 204 and 147, each divided by 255.
QColor rgb(quint32 value, float alpha)
{
    return QColor::fromRgbF(((value >> 16) & 0xFF) / 255.0f, ((value >> 8) & 0xFF) / 255.0f,
        (value & 0xFF) / 255.0f, alpha);
}

QColor calibrated(float r, float g, float b, float a = 1.0f)
{
    return QColor::fromRgbF(r, g, b, a);
}

QColor white(float w)
{
    return QColor::fromRgbF(w, w, w, 1.0f);
}

} // namespace

QColor fromHexStringWithHex(const QString &hex, float /*alpha*/)
{
    QStringView digits;
    if (hex.startsWith(QLatin1String("0x")))
        digits = QStringView(hex).mid(2);
    else if (hex.startsWith(u'#'))
        digits = QStringView(hex).mid(1);
    // The empty test catches text without a prefix and a bare "#". all_of is true for an empty
    // range, so such text would otherwise be read as 0 and give black instead of white.
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), isHexDigit))
        return QColor(Qt::white);
    return rgb(scanHex32(digits), 1.0f);
}

QColor fromHexWithHex(quint32 value, float /*alpha*/)
{
    // 0x80FF0000 gives red at alpha 128/255, about half.
    return rgb(value, ((value >> 24) & 0xFF) / 255.0f);
}

QColor colorFromInt(qint32 value)
{
    // The cast keeps the bit pattern of a negative value: -1 becomes 0xFFFFFFFF and gives white.
    return rgb(static_cast<quint32>(value), 1.0f);
}

QColor listBackground()
{
    return calibrated(0.13f, 0.13f, 0.13f);
}
QColor primaryText()
{
    return white(0.9f);
}
QColor secondaryText()
{
    return white(0.75f);
}
QColor tertiaryText()
{
    return white(0.55f);
}
QColor primary()
{
    return calibrated(0.2f, 0.82f, 0.91f);
}
QColor toolbarTint()
{
    return calibrated(168 / 255.0f, 171 / 255.0f, 178 / 255.0f);
}
QColor toolbarTintActive()
{
    return calibrated(0.14f, 0.82f, 0.92f);
}
QColor sectionHeaderBackground()
{
    // The one named colour that is not fully opaque.
    return calibrated(0.4f, 0.4f, 0.4f, 0.97f);
}
QColor darkText()
{
    return calibrated(0.04f, 0.04f, 0.04f);
}
QColor selection()
{
    return calibrated(0.075f, 0.44333333f, 0.5f);
}
QColor darkWindowBackground()
{
    return QColor(Qt::black);
}
QColor avatarBorder()
{
    return calibrated(0.92f, 0.92f, 0.92f);
}
QColor darkTitlebarBackground()
{
    return calibrated(0.06f, 0.06f, 0.06f);
}
QColor prefsPrimaryText()
{
    return calibrated(0.9f, 0.9f, 0.9f);
}
QColor prefsSecondaryText()
{
    return calibrated(0.75f, 0.75f, 0.75f);
}
QColor prefsTertiaryText()
{
    return calibrated(0.49f, 0.49f, 0.49f);
}
QColor errorText()
{
    return calibrated(0.85f, 0.18f, 0.18f);
}
QColor auxWindowBackground()
{
    return calibrated(0.07f, 0.07f, 0.07f);
}
QColor darkGridColor()
{
    return calibrated(0.12f, 0.12f, 0.12f);
}
QColor baseBackColor()
{
    return calibrated(248 / 255.0f, 84 / 255.0f, 21 / 255.0f);
}
QColor appGreenColor()
{
    return fromHexStringWithHex(QStringLiteral("#37CC93"));
}
QColor barBackColor()
{
    return fromHexStringWithHex(QStringLiteral("#3A3F47"));
}
QColor titleBgColor()
{
    return fromHexStringWithHex(QStringLiteral("#1D2129"));
}
QColor settingBgColor()
{
    return fromHexStringWithHex(QStringLiteral("#383C42"));
}
QColor settingTipDetailsColor()
{
    return fromHexStringWithHex(QStringLiteral("#DFE5ED"));
}
QColor selectButtonTextColor()
{
    return fromHexStringWithHex(QStringLiteral("#C0C2CC"));
}
QColor settingWarningColor()
{
    return fromHexStringWithHex(QStringLiteral("#999999"));
}
QColor versionBgColor()
{
    return fromHexStringWithHex(QStringLiteral("#cccccc"));
}
QColor tableBackGroundColor()
{
    // Takes the parser's "0x" branch and gives 247 in each channel.
    return fromHexStringWithHex(QStringLiteral("0xf7f7f7"));
}
QColor playerBuffer()
{
    return fromHexStringWithHex(QStringLiteral("#22262E"));
}
QColor studyHubRoomAlertBgColor()
{
    return fromHexStringWithHex(QStringLiteral("#313338"));
}
QColor stupidGoldenColor()
{
    return fromHexStringWithHex(QStringLiteral("#D6C398"));
}
QColor studyHubCancelBgColr()
{
    return fromHexStringWithHex(QStringLiteral("#1E1F21"));
}
QColor studyHubCancelTextColr()
{
    return fromHexStringWithHex(QStringLiteral("#DADDE0"));
}
QColor generalTitleColor()
{
    return fromHexStringWithHex(QStringLiteral("#202021"));
}
QColor volumeDarkColor()
{
    // Follows playerBuffer, so a change there changes this colour as well.
    return playerBuffer();
}
QColor playerProgress()
{
    return appGreenColor();
}
QColor highlightedPlayerBorder()
{
    return appGreenColor();
}

} // namespace ColorHelper
