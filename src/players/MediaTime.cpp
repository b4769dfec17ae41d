/*
 * Turns seconds held as doubles into clock text or whole numbers, checking the range before each
 * cast because casting a double that does not fit qint64 is undefined.
 */
#include "players/MediaTime.h"

#include <cmath>

namespace MediaTime {

QString formatTime(double seconds)
{
    if (std::isnan(seconds))
        return QStringLiteral("00:00");
    const qint64 s = std::isfinite(seconds) && std::abs(seconds) < 9.2e18 ? qint64(seconds) : 0;
    const auto two
        = [](qint64 v) { return QString::asprintf("%02lld", static_cast<long long>(v)); };
    // 3599 gives 59:59, and 3725 gives 01:02:05.
    if (s < 3600)
        return two(s / 60) + QLatin1Char(':') + two(s % 60);
    return two(s / 3600) + QLatin1Char(':') + two((s % 3600) / 60) + QLatin1Char(':') + two(s % 60);
}

std::optional<qint64> wholeSeconds(double seconds)
{
    // 2^63 is exactly representable; every double below it fits.
    if (!std::isfinite(seconds) || seconds >= 9223372036854775808.0
        || seconds < -9223372036854775808.0)
        return std::nullopt;
    // Cuts toward zero: 12.9 gives 12.
    return qint64(std::trunc(seconds));
}

} // namespace MediaTime
