#pragma once

#include "homework/errorbook/model/ErrorRecordModel.h"

#include <QString>
#include <QTimeZone>

// What the error list's cards and the detail window write for a record.
//
// Any thread (pure functions).
namespace ErrorRecordTexts {

// The shortest decimal that reads back as the same float, always with a
// fractional part ("50.0", "12.5", "33.333336").
QString shortestFloatText(float value);

// The question type's name, or "其他题" for a record without one.
QString subjectTypeName(const ErrorRecordModel &record);
// "引用次数:3", "正确率:50.0%", "错误次数:2".
QString usedCount(const ErrorRecordModel &record);
QString rightRate(const ErrorRecordModel &record);
QString wrongCount(const ErrorRecordModel &record);
// The record's day, "yyyy-MM-dd". `useTime` counts seconds when it has
// fewer than 11 digits, else milliseconds.
QString day(const ErrorRecordModel &record, const QTimeZone &zone = QTimeZone::systemTimeZone());

} // namespace ErrorRecordTexts
