/*
 * Lets a notice's text override the caller's duration.
 */
#include "panels/model/TopAlertTiming.h"

namespace TopAlertTiming {

std::optional<double> hideAfterSeconds(const QString &text, double duration)
{
    if (text.contains(kHeadphoneAdviceMark))
        return std::nullopt;
    // Counts code points, so a surrogate pair is one character.
    const qsizetype characters = text.toUcs4().size();
    if (characters >= 30)
        return 6.0;
    if (characters >= 20)
        return 4.0;
    return duration;
}

} // namespace TopAlertTiming
