#pragma once

#include <QVariant>
#include <cmath>

// How a helper reads the values of a notification's user information.
namespace NotificationValues {
// A number's unsigned 32-bit value; 0 for anything else (a text included).
quint32 unsignedOf(const QVariant &value);
// A number's, or a decimal text's, value as a 32-bit float widened to
// double; 0 when missing or unreadable, NaN for a text that says so.
double floatOf(const QVariant &value);
// A text value; empty for anything else.
QString textOf(const QVariant &value);
} // namespace NotificationValues
