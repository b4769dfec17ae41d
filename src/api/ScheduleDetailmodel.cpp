/*
 * Builds a lesson, with its student, replay and video entries, from the service's JSON. A value
 * that is no object is taken as an empty one, so the constructors need no error path and the
 * fields get what JsonForms gives for a missing key. The lesson constructor fills its own fields,
 * makes a shared child for each array element, and at the end hands the channel key to
 * LessonChannel. Which JsonForms function reads a key decides whether a missing key stays visible
 * as an absent value or turns into empty text, 0 or false.
 */
#include "api/ScheduleDetailmodel.h"

#include "api/JsonForms.h"
#include "api/LessonChannel.h"

#include <QJsonObject>

using namespace JsonForms;

namespace {

// Keeps one text per element, in order: [7, null, "a"] gives "7", "" and "a". Dropping the null
// instead would shift the later positions, and ids and names are read as two separate lists.
QStringList textElements(const QJsonArray &array)
{
    QStringList out;
    out.reserve(array.size());
    for (const QJsonValue &v : array)
        out.append(JsonForms::text(v));
    return out;
}

} // namespace

SubArrangementDTOListModel::SubArrangementDTOListModel(const QJsonValue &json)
{
    const QJsonObject o = json.toObject();
    id = text(o, QStringLiteral("id"));
    isDraft = flag(o, QStringLiteral("isDraft"));
    isSubmit = flag(o, QStringLiteral("isSubmit"));
    push = flag(o, QStringLiteral("push"));
    pushOntime = flag(o, QStringLiteral("pushOntime"));
    report = flag(o, QStringLiteral("report"));
    studentId = text(o, QStringLiteral("studentId"));
    studentName = text(o, QStringLiteral("studentName"));
    // The defaulting form stores 0 for a missing key, so the optional is set and a has_value()
    // test cannot tell a missing number from a real 0.
    zyArrangementNid = integer(o, QStringLiteral("zyArrangementNid"));
    parentComment = optionalText(o, QStringLiteral("parentComment"));
}

StudentVideoURLListModel::StudentVideoURLListModel(const QJsonValue &json)
{
    const QJsonObject o = json.toObject();
    studentId = text(o, QStringLiteral("studentId"));
    studentName = text(o, QStringLiteral("studentName"));
    videoUrl = text(o, QStringLiteral("videoUrl"));
}

AIVideoDataModel::AIVideoDataModel(const std::optional<QJsonValue> &json)
{
    // No value differs from an empty object: here hasWatch stays absent, while {} goes on and sets
    // it to 0.
    if (!json)
        return;
    const QJsonObject o = json->toObject();
    arrangementId = optionalText(o, QStringLiteral("arrangementId"));
    arrangementVideoRelId = optionalText(o, QStringLiteral("arrangementVideoRelId"));
    videoId = optionalText(o, QStringLiteral("videoId"));
    pushDate = integer(o, QStringLiteral("pushDate"));
    videoName = optionalText(o, QStringLiteral("videoName"));
    videoPath = optionalText(o, QStringLiteral("videoPath"));
    hasWatch = integer(o, QStringLiteral("hasWatch"));
}

std::shared_ptr<AIVideoDataModel> AIVideoDataModel::fileEntry(
    CoursewareType kind, const std::optional<QVariantMap> &file, const std::optional<QString> &name)
{
    auto entry = std::make_shared<AIVideoDataModel>();
    entry->coursewareType = kind;
    // The file is kept for every kind, also where the name comes from the argument. The service
    // fields, such as videoId, stay absent in an entry made this way.
    entry->file = file;
    if (kind == CoursewareType::CoursewareTypeUnstandardized) {
        if (file) {
            const QVariant fileName = file->value(QStringLiteral("fileName"));
            // A "fileName" of another type is not converted: the name stays absent, and the `name`
            // argument is not used in its place.
            if (fileName.typeId() == QMetaType::QString)
                entry->videoName = fileName.toString();
        }
    } else {
        entry->videoName = name;
    }
    return entry;
}

ScheduleDetailmodel::ScheduleDetailmodel(const QJsonValue &json)
{
    const QJsonObject o = json.toObject();
    // The optional forms do not convert: a lesson whose "id" is the number 7 gets no tableId,
    // whereas the same number in a sub-arrangement is read as "7".
    tableId = optionalText(o, QStringLiteral("id"));
    classroomName = optionalText(o, QStringLiteral("classroomName"));
    teacherName = optionalText(o, QStringLiteral("teacherName"));
    teacherId = optionalText(o, QStringLiteral("teacherId"));
    gradeName = optionalText(o, QStringLiteral("gradeName"));
    courseName = optionalText(o, QStringLiteral("courseName"));
    classCourseId = optionalText(o, QStringLiteral("classCourseId"));
    courseId = optionalText(o, QStringLiteral("courseId"));
    gradeSegmentId = optionalText(o, QStringLiteral("gradeSegmentId"));
    classCourseName = optionalText(o, QStringLiteral("classCourseName"));
    // A missing or non-text time becomes an empty text, replacing the "0" that a default-built
    // lesson holds; code that looks for a lesson without times must allow for both.
    timeFrom = optionalText(o, QStringLiteral("timeFrom")).value_or(QString());
    timeTo = optionalText(o, QStringLiteral("timeTo")).value_or(QString());
    durationMinute = optionalText(o, QStringLiteral("durationMinute"));
    lessonCount = optionalInteger(o, QStringLiteral("lessonCount"));
    prepared = optionalFlag(o, QStringLiteral("prepared"));
    preparedOntime = optionalFlag(o, QStringLiteral("preparedOntime"));
    coursewareType = optionalInteger(o, QStringLiteral("coursewareType"));
    coursewareId = optionalText(o, QStringLiteral("coursewareId"));
    coursewareName = optionalText(o, QStringLiteral("coursewareName"));
    coursewarePath = optionalText(o, QStringLiteral("coursewarePath"));
    knowledgeNames = optionalText(o, QStringLiteral("knowledgeNames"));
    classEvaluateId = optionalText(o, QStringLiteral("classEvaluateId"));
    parentComment = optionalText(o, QStringLiteral("parentComment"));
    parentPraise = optionalInteger(o, QStringLiteral("parentPraise"));
    adjustReason = optionalInteger(o, QStringLiteral("adjustReason"));
    classType = optionalInteger(o, QStringLiteral("classType"));
    subschoolName = optionalText(o, QStringLiteral("subschoolName"));
    subschoolId = optionalText(o, QStringLiteral("subschoolId"));
    orgName = optionalText(o, QStringLiteral("orgName"));
    orgId = optionalText(o, QStringLiteral("orgId"));
    report = optionalFlag(o, QStringLiteral("report"));
    push = optionalFlag(o, QStringLiteral("push"));
    pushOntime = optionalFlag(o, QStringLiteral("pushOntime"));
    classroomStatus = optionalInteger(o, QStringLiteral("classroomStatus"));
    confirmTime = optionalText(o, QStringLiteral("confirmTime"));
    teacherType = optionalText(o, QStringLiteral("teacherType"));
    areaId = optionalText(o, QStringLiteral("areaId"));
    areaName = optionalText(o, QStringLiteral("areaName"));
    // list() gives an empty array for a missing key, so both lists are set after reading, if
    // perhaps empty.
    studentIdList = textElements(list(o, QStringLiteral("studentIdList")));
    studentNameList = textElements(list(o, QStringLiteral("studentNameList")));

    QList<SubArrangementPtr> subs;
    for (const QJsonValue &v : list(o, QStringLiteral("subArrangementDTOList")))
        subs.append(std::make_shared<SubArrangementDTOListModel>(v));
    // Assigned even when empty, unlike arrangementVideoRelDTOS below, which stays absent in that
    // case.
    subArrangementDTOList = subs;

    activeFocus = optionalInteger(o, QStringLiteral("activeFocus"));
    thinkAsk = optionalInteger(o, QStringLiteral("thinkAsk"));
    goodHabits = optionalInteger(o, QStringLiteral("goodHabits"));
    teachgoal = optionalText(o, QStringLiteral("teachgoal"));
    teachgoalAttr = optionalText(o, QStringLiteral("teachgoalAttr"));
    teacherComment = optionalText(o, QStringLiteral("teacherComment"));
    replayURLStr = optionalText(o, QStringLiteral("replayURLStr"));
    // Here a missing list stays absent and an empty one is stored as empty, so the two can be told
    // apart.
    liveTeachFileList = rawList(o, QStringLiteral("liveTeachFileList"));
    broadcastTag = integer(o, QStringLiteral("broadcastTag"));

    // Only a non-empty array replaces the videos.
    if (const auto videos = optionalList(o, QStringLiteral("arrangementVideoRelDTOS"));
        videos && !videos->isEmpty()) {
        // This local hides JsonForms::list until the block ends, so a further array cannot be read
        // with list(o, …) in here.
        QList<AIVideoPtr> list;
        // Each element is wrapped as a present value, so even a null element is read and adds an
        // entry with hasWatch 0.
        for (const QJsonValue &v : *videos)
            list.append(std::make_shared<AIVideoDataModel>(std::optional<QJsonValue>(v)));
        arrangementVideoRelDTOS = list;
    }

    courseCategoryName = optionalText(o, QStringLiteral("courseCategoryName"));
    paperId = optionalText(o, QStringLiteral("paperId"));
    paperName = optionalText(o, QStringLiteral("paperName"));
    hasAutoRecord = flag(o, QStringLiteral("hasAutoRecord"));
    channelKey = text(o, QStringLiteral("channelKey"));
    switchShow = flag(o, QStringLiteral("switchShow"));
    // The defaulting form gives empty text for a missing key, so the initial "FOCUS" survives only
    // in a lesson that was not read from JSON.
    classMode = text(o, QStringLiteral("classMode"));
    userCodeList = list(o, QStringLiteral("userCodeList"));
    classLabel = text(o, QStringLiteral("classLabel"));

    QList<StudentVideoPtr> videos;
    for (const QJsonValue &v : list(o, QStringLiteral("studentVideoUrlList")))
        videos.append(std::make_shared<StudentVideoURLListModel>(v));
    studentVideoUrlList = videos;

    isSelfStudy = optionalFlag(o, QStringLiteral("isSelfStudy"));
    allowRecord = optionalFlag(o, QStringLiteral("allowRecord"));

    // channelKey is set by now; reading it as text() makes a missing key "", which holds no T and
    // so chooses S. When several lessons are read in a row with no classroom open, the last one
    // read decides the channel.
    LessonChannel::applyReadLesson(channelKey);
}

std::shared_ptr<ScheduleDetailmodel> ScheduleDetailmodel::fromJson(const QJsonValue &json)
{
    // Each call makes a new object, also for a lesson read before, so flags set on an earlier
    // object do not carry over.
    return std::make_shared<ScheduleDetailmodel>(json);
}
