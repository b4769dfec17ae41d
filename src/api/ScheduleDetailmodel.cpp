#include "api/ScheduleDetailmodel.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

std::optional<QString> optionalText(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    return std::nullopt;
}

std::optional<bool> optionalFlag(const QJsonValue &v)
{
    if (v.isBool())
        return v.toBool();
    return std::nullopt;
}

std::optional<qint64> optionalInteger(const QJsonValue &v)
{
    if (v.isDouble())
        return qint64(v.toDouble());
    return std::nullopt;
}

// A list of texts; any non-text element makes the whole list absent.
std::optional<QStringList> optionalTexts(const QJsonValue &v)
{
    if (!v.isArray())
        return std::nullopt;
    QStringList list;
    for (const QJsonValue &item : v.toArray()) {
        if (!item.isString())
            return std::nullopt;
        list.append(item.toString());
    }
    return list;
}

} // namespace

ScheduleDetailmodel::ScheduleDetailmodel(const QJsonValue &json)
{
    const QJsonObject o = json.toObject();
    tableId = optionalText(o.value(QStringLiteral("id")));
    prepared = optionalFlag(o.value(QStringLiteral("prepared")));
    push = optionalFlag(o.value(QStringLiteral("push")));
    classCourseName = optionalText(o.value(QStringLiteral("classCourseName")));
    timeFrom = optionalText(o.value(QStringLiteral("timeFrom"))).value_or(timeFrom);
    timeTo = optionalText(o.value(QStringLiteral("timeTo"))).value_or(timeTo);
    teacherId = optionalText(o.value(QStringLiteral("teacherId")));
    classType = optionalInteger(o.value(QStringLiteral("classType")));
    studentIdList = optionalTexts(o.value(QStringLiteral("studentIdList")));
    studentNameList = optionalTexts(o.value(QStringLiteral("studentNameList")));
    switchShow = optionalFlag(o.value(QStringLiteral("switchShow")));
}
