/*
 * Turns the nested classroom-information reply into a lesson model and a room id. The map becomes
 * a JSON object, the lesson is read from "arrangementInfo"."data" field by field through the
 * JsonForms helpers, and the room id comes from a separate branch of the same reply. The teacher
 * id is the one value taken from the caller instead of the reply.
 */
#include "schedule/model/TempClassroomLesson.h"

#include "api/JsonForms.h"

#include <QJsonObject>

using namespace JsonForms;

namespace {

// Prefers the list and falls back to the single field when the list is empty. The fallback returns
// a list of exactly one entry, whatever text() gives for the single key, so the result is never
// empty.
QStringList textsOr(const QJsonObject &o, const QString &listKey, const QString &singleKey)
{
    const QJsonArray array = list(o, listKey);
    if (array.isEmpty())
        return {text(o, singleKey)};
    QStringList out;
    for (const QJsonValue &v : array)
        out.append(JsonForms::text(v));
    return out;
}

} // namespace

std::optional<TempClassroomLesson> TempClassroomLesson::parse(
    const QVariantMap &data, const std::optional<QString> &teacherId)
{
    // Only the presence of the key is checked. If its value or the inner "data" is not an object,
    // toObject() gives an empty one and a lesson is still built from it.
    if (data.isEmpty() || !data.contains(QStringLiteral("arrangementInfo")))
        return std::nullopt;
    const QJsonObject root = QJsonObject::fromVariantMap(data);
    const QJsonObject o = root.value(QStringLiteral("arrangementInfo"))
                              .toObject()
                              .value(QStringLiteral("data"))
                              .toObject();

    auto l = std::make_shared<ScheduleDetailmodel>();
    l->tableId = optionalText(o, QStringLiteral("id"));
    // Paired by position with textKeys below: entry i here receives the value of key i there. A
    // field added, removed or moved in one array needs the same change in the other, or values
    // land in the wrong fields.
    std::optional<QString> *texts[] = {&l->classroomName, &l->teacherName, &l->gradeName,
        &l->courseName, &l->classCourseId, &l->classCourseName, &l->durationMinute,
        &l->coursewareId, &l->coursewareName, &l->courseId, &l->gradeSegmentId, &l->coursewarePath,
        &l->parentComment, &l->subschoolName, &l->subschoolId, &l->orgName, &l->orgId,
        &l->teacherType, &l->areaId, &l->areaName, &l->channelKey};
    const char *const textKeys[] = {"classroomName", "teacherName", "gradeName", "courseName",
        "classCourseId", "classCourseName", "durationMinute", "coursewareId", "coursewareName",
        "courseId", "gradeSegmentId", "coursewarePath", "parentComment", "subschoolName",
        "subschoolId", "orgName", "orgId", "teacherType", "areaId", "areaName", "channelKey"};
    // The bound comes from texts alone, so textKeys must have at least as many entries.
    for (size_t i = 0; i < std::size(texts); ++i)
        *texts[i] = optionalText(o, QString::fromLatin1(textKeys[i]));
    l->teacherId = teacherId;
    // The two times are plain strings in the model, so an absent value becomes a null QString here
    // instead of an empty optional.
    l->timeFrom = optionalText(o, QStringLiteral("timeFrom")).value_or(QString());
    l->timeTo = optionalText(o, QStringLiteral("timeTo")).value_or(QString());
    l->lessonCount = optionalInteger(o, QStringLiteral("lessonCount"));
    l->coursewareType = optionalInteger(o, QStringLiteral("coursewareType"));
    l->parentPraise = optionalInteger(o, QStringLiteral("parentPraise"));
    l->adjustReason = optionalInteger(o, QStringLiteral("adjustReason"));
    l->classType = optionalInteger(o, QStringLiteral("classType"));
    l->classroomStatus = optionalInteger(o, QStringLiteral("classroomStatus"));
    l->prepared = optionalFlag(o, QStringLiteral("prepared"));
    l->preparedOntime = optionalFlag(o, QStringLiteral("preparedOntime"));
    l->report = optionalFlag(o, QStringLiteral("report"));
    l->push = optionalFlag(o, QStringLiteral("push"));
    l->pushOntime = optionalFlag(o, QStringLiteral("pushOntime"));
    l->studentIdList = textsOr(o, QStringLiteral("studentIdList"), QStringLiteral("studentId"));
    l->studentNameList
        = textsOr(o, QStringLiteral("studentNameList"), QStringLiteral("studentName"));
    l->userCodeList = optionalList(o, QStringLiteral("userCodeList"));
    l->classMode = text(o, QStringLiteral("classMode"));

    TempClassroomLesson out;
    out.lesson = l;
    // The room is read independently of the lesson: without "classRoomInfo" the lookup runs on an
    // empty object and the lesson is still returned.
    out.pid = optionalInteger(root.value(QStringLiteral("classRoomInfo"))
                                  .toObject()
                                  .value(QStringLiteral("data"))
                                  .toObject(),
        QStringLiteral("pid"));
    return out;
}
