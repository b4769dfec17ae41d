#include "homework/errorbook/model/ErrorRecordTexts.h"

#include "core/DateHelper.h"

#include <charconv>

namespace ErrorRecordTexts {

QString shortestFloatText(float value)
{
    char buffer[64];
    // Without a precision argument to_chars writes the shortest form that reads back the same. It
    // adds no terminating zero, so the length comes from result.ptr. 50 comes out as "50" and gets
    // ".0" below; exponent forms, inf and nan stay as they are.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e'))
        && !text.contains(QLatin1String("inf")) && !text.contains(QLatin1String("nan")))
        text += QStringLiteral(".0");
    return text;
}

QString subjectTypeName(const ErrorRecordModel &record)
{
    if (record.subjectDTO && record.subjectDTO->subjectTypeDTO
        && record.subjectDTO->subjectTypeDTO->name)
        return *record.subjectDTO->subjectTypeDTO->name;
    return QStringLiteral("其他题");
}

QString usedCount(const ErrorRecordModel &record)
{
    return QStringLiteral("引用次数:") + QString::number(record.useageCount.value_or(0));
}

QString rightRate(const ErrorRecordModel &record)
{
    // Worked in float, as the service's rate is one.
    const float percent = record.rightValue.value_or(0.f) * 100.f;
    return QStringLiteral("正确率:") + shortestFloatText(percent) + QStringLiteral("%");
}

QString wrongCount(const ErrorRecordModel &record)
{
    return QStringLiteral("错误次数:") + QString::number(record.myWrongCount);
}

QString day(const ErrorRecordModel &record, const QTimeZone &zone)
{
    qint64 seconds = record.useTime;
    // 1700000000 has 10 digits and is taken as seconds; 1700000000000 has 13 and is divided down
    // to the same moment.
    if (QString::number(record.useTime).size() >= 11)
        seconds = record.useTime / 1000;
    return DateHelper::dayString(QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc()), zone);
}

} // namespace ErrorRecordTexts
