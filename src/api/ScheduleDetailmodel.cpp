#include "api/ScheduleDetailmodel.h"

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

} // namespace

ScheduleDetailmodel::ScheduleDetailmodel(const QJsonValue &json)
{
    const QJsonObject o = json.toObject();
    tableId = optionalText(o.value(QStringLiteral("id")));
    prepared = optionalFlag(o.value(QStringLiteral("prepared")));
    push = optionalFlag(o.value(QStringLiteral("push")));
}
