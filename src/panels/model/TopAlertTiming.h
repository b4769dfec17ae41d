#pragma once

#include <QString>
#include <optional>

namespace TopAlertTiming {

// The pre-class headphone advice; it stays until the classroom hides it.
inline const QString kHeadphoneAdviceMark = QStringLiteral("为了获得更好的课堂体验");

// Seconds until a notice hides: the caller's duration, 4 from 20 characters,
// 6 from 30; absent for the headphone advice.
std::optional<double> hideAfterSeconds(const QString &text, double duration);

} // namespace TopAlertTiming
