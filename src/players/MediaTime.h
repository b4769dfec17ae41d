#pragma once

#include <QString>
#include <optional>

namespace MediaTime {

// "mm:ss" below an hour, "hh:mm:ss" from one; "00:00" for a time that is
// not a number.
QString formatTime(double seconds);

// A seek position as whole seconds, or nothing when it is not finite or
// out of the 64-bit range: such a seek sends and runs nothing.
std::optional<qint64> wholeSeconds(double seconds);

} // namespace MediaTime
