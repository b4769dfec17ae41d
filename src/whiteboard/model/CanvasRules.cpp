/*
 * Holds the canvas's pure calculations: board ids, object ids, colours, sizes, stacking values and
 * slide placement. The functions share no state, and only unixNow() reads anything beyond its
 * arguments and constants. Positions cross between points and percent of the canvas width, for
 * heights as well as widths. Unusable numbers mostly end in a fixed fallback, so callers need not
 * test for them first.
 */
#include "whiteboard/model/CanvasRules.h"

#include <QStringList>
#include <charconv>
#include <chrono>
#include <cmath>
#include <limits>

namespace CanvasRules {

// Takes the part between '@' and '#': "3@77#2" and "3@77" both give "77". An id without '@' names
// no base board, so the current one is kept.
QString updateBaseCid(const QString &cid, const QString &currentBaseCid)
{
    if (cid == kMainBoardCid)
        return kMainBoardCid;
    const QStringList parts = cid.split(QLatin1Char('@'));
    if (parts.size() < 2)
        return currentBaseCid;
    const QString &second = parts.at(1);
    if (second.contains(QLatin1Char('#')))
        return second.split(QLatin1Char('#')).first();
    return second;
}

std::optional<std::pair<QString, QString>> historyKeys(const QString &cid)
{
    // The '@' guarantees two parts, so the empty fallback passed here is never returned.
    if (cid.contains(QLatin1Char('@')))
        return std::make_pair(updateBaseCid(cid, QString()), cid);
    if (cid == kMainBoardCid)
        return std::make_pair(kMainBoardCid, kMainBoardCid);
    return std::nullopt;
}

// Gives the shortest decimal text that reads back as the same double, never in exponent form:
// 1700000000.25 stays as it is, and 1700000000 becomes "1700000000.0".
QString makeLid(double unixSeconds)
{
    if (!std::isfinite(unixSeconds))
        unixSeconds = 0;
    char buffer[64];
    const auto result
        = std::to_chars(buffer, buffer + sizeof buffer, unixSeconds, std::chars_format::fixed);
    QString text = QString::fromLatin1(buffer, int(result.ptr - buffer));
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

quint32 colorFromText(const QString &text)
{
    // As the platform's hexadecimal scanner reads it: white space, an
    // optional "0x", then hex digits; overflow saturates.
    qsizetype i = text.contains(QLatin1Char('#')) ? 1 : 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    if (i + 1 < text.size() && text.at(i) == QLatin1Char('0')
        && (text.at(i + 1) == QLatin1Char('x') || text.at(i + 1) == QLatin1Char('X'))) {
        // The prefix counts only with a digit behind it; "0xg" is read as the digit 0 and stops at
        // the x.
        const bool digitFollows = i + 2 < text.size() && isxdigit(text.at(i + 2).toLatin1());
        if (digitFollows)
            i += 2;
    }
    quint64 value = 0;
    bool any = false;
    for (; i < text.size(); ++i) {
        const char c = text.at(i).toLatin1();
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            break;
        any = true;
        value = value * 16 + quint64(digit);
        // The cap lies above the 32-bit range, so the overflow stays visible, yet is small enough
        // that the next multiplication by 16 fits 64 bits.
        if (value > 0xffffffffull)
            value = 0x1ffffffffull; // keep saturated while the digits go on
    }
    if (!any)
        return 1;
    return value > 0xffffffffull ? 0xffffffffu : quint32(value);
}

double lineWidth(double weight)
{
    return weight > 0 ? 5 * weight + 1 : 1;
}

double textBaseWidth(const QString &cid)
{
    return cid == kMainBoardCid ? 1120.0 : 600.0;
}

double textFontSize(double weight, double canvasWidth, const QString &cid)
{
    // Scales with the canvas: weight 1 on the main board gives 37.7 at a width of 1120 and 18.85
    // at 560.
    return (21.5 * weight + 16.2) * canvasWidth / textBaseWidth(cid);
}

float toPercent(double points, double canvasWidth)
{
    if (canvasWidth <= 0)
        return 0;
    return float(points / (canvasWidth / 100.0));
}

double toPoints(double percent, double canvasWidth)
{
    return canvasWidth / 100.0 * percent;
}

float scrollPercent(double offsetPoints, double canvasWidth)
{
    const double percent = toPercent(offsetPoints, canvasWidth);
    bool ok = false;
    // Going through text rounds to three decimals.
    const float value = QString::number(percent, 'f', 3).toFloat(&ok);
    return ok && std::isfinite(value) ? value : 0.0f;
}

qint64 toInt64(double value)
{
    if (!std::isfinite(value))
        return 0;
    const double t = std::trunc(value);
    // Keeps the cast inside the 64-bit range, which ends near 9.22e18; casting a larger double
    // would be undefined.
    if (t >= 9.2e18 || t <= -9.2e18)
        return 0;
    return qint64(t);
}

qint64 shapeZ(double unixSeconds)
{
    return toInt64(std::floor(unixSeconds * 100000.0));
}

double layerZ(double unixSeconds)
{
    return unixSeconds * 100000.0;
}

qint64 textAddedZ(double unixSeconds)
{
    return toInt64(unixSeconds);
}

double unixNow()
{
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

float clampPosition(float value)
{
    // Infinities become 0 too, not the nearest bound.
    if (!std::isfinite(value))
        return 0;
    return std::clamp(value, kMinPosition, kMaxPosition);
}

double aspectRatio(double w, double h)
{
    // Written as a negation so that NaN is caught along with zero and negative heights.
    if (!(h > 0) || !std::isfinite(w) || !std::isfinite(h))
        return 1;
    return w / h;
}

QRectF slideFrame(const QSizeF &area, double heightPerWidth)
{
    const QRectF whole(QPointF(0, 0), area);
    const double w = area.width();
    const double h = area.height();
    if (!(heightPerWidth > 0) || !std::isfinite(heightPerWidth) || !(w > 0) || !(h > 0)
        || !std::isfinite(w) || !std::isfinite(h))
        return whole;
    // Too tall at full width, so the height decides: an 800 by 300 area at 0.5 gives a 600 by 300
    // frame with 100 free on each side.
    if (w * heightPerWidth > h) {
        const double dx = (w - h / heightPerWidth) * 0.5;
        return QRectF(dx, 0, w - 2 * dx, h);
    }
    // Otherwise the width decides: 800 by 600 at 0.5 gives 800 by 400, starting 100 down.
    const double dy = (h - w * heightPerWidth) * 0.5;
    return QRectF(0, dy, w, h - 2 * dy);
}

} // namespace CanvasRules
