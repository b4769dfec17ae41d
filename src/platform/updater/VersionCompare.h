#pragma once

#include <QString>

// Dot-separated version texts compared part by part as integers, a missing
// part counting 0 ("2.1" == "2.1.0", "2.1.100" < "2.2.0"). A part that is not
// a decimal number counts as the number its leading digits make (0 without
// any), and a number too large for 32 bits counts as the largest.
//
// Any thread.
namespace VersionCompare {
// < 0 when a is older than b, 0 when they are equal, > 0 when a is newer.
int compare(const QString &a, const QString &b);
} // namespace VersionCompare
