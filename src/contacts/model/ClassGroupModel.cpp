/*
 * Builds class groups and their members from JSON objects, one key per field, and composes the
 * text a member row shows. Both constructors go through the same two readers, so a text that
 * cannot be read stays none, while an integer ends up as 0 and its optional is filled either way.
 */
#include "contacts/model/ClassGroupModel.h"

#include "api/JsonForms.h"

namespace {

std::optional<QString> textOf(const QJsonObject &o, const char *key)
{
    return JsonForms::optionalText(o.value(QLatin1StringView(key)));
}

qint64 integerOf(const QJsonObject &o, const char *key)
{
    return JsonForms::integer(o.value(QLatin1StringView(key)));
}

} // namespace

ClassMember::ClassMember(const QJsonObject &json)
{
    name = textOf(json, "name");
    userId = textOf(json, "userId");
    headImageUrl = textOf(json, "headImageUrl");
    // Set even when the key is missing; the resulting 0 falls into the default case of roleSuffix
    // and adds nothing to the row.
    userType = integerOf(json, "userType");
    status = integerOf(json, "status");
    sex = integerOf(json, "sex");
    mobile = textOf(json, "mobile");
    gradeName = textOf(json, "gradeName");
    orgName = textOf(json, "orgName");
    createDate = textOf(json, "createDate");
    id = textOf(json, "id");
    updateDate = textOf(json, "updateDate");
    deleteFlag = integerOf(json, "deleteFlag");
    gradeId = textOf(json, "gradeId");
    classCourseId = textOf(json, "classCourseId");
}

QString ClassMember::roleSuffix(const std::optional<qint64> &userType)
{
    if (!userType)
        return QString();
    switch (*userType) {
    case 2:
        return QStringLiteral("(教师)");
    case 3:
        return QStringLiteral("(学规)");
    case 4:
        return QStringLiteral("(学管)");
    default:
        return QString();
    }
}

QString ClassMember::namelessPlaceholder()
{
    return QStringLiteral("学员");
}

// Only a missing name brings in the placeholder; an empty one is shown as it is. No name with user
// type 2 gives "学员(教师)".
QString ClassMember::rowText() const
{
    return (name ? *name : namelessPlaceholder()) + roleSuffix(userType);
}

// The JSON constructor leaves groupId, groupName and members at none and carryTempMsg at false, so
// code that needs the IM group must fill them afterwards.
ClassGroupModel::ClassGroupModel(const QJsonObject &json)
{
    name = textOf(json, "name");
    id = textOf(json, "id");
    headImageUrl = textOf(json, "headImageUrl");
    openTimestamp = qint32(integerOf(json, "openTimestamp"));
    schoolName = textOf(json, "schoolName");
    courseName = textOf(json, "courseName");
    gradeName = textOf(json, "gradeName");
    beginDate = textOf(json, "beginDate");
    creatorId = textOf(json, "creatorId");
    status = integerOf(json, "status");
    deleteFlag = integerOf(json, "deleteFlag");
    courseId = textOf(json, "courseId");
    maxStudent = integerOf(json, "maxStudent");
    updateDate = textOf(json, "updateDate");
    type = integerOf(json, "type");
    gradeId = textOf(json, "gradeId");
    teacherId = textOf(json, "teacherId");
    orgName = textOf(json, "orgName");
}
