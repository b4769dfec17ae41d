#pragma once

#include <QJsonArray>
#include <QJsonValue>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <memory>
#include <optional>

// The kinds of a lesson's file-list entries (the classroom messages' numbers).
enum class CoursewareType {
    CoursewareTypeStandard = 10,
    CoursewareTypeUnstandardized = 11,
    CoursewareTypeNormalPaper = 12,
    CoursewareTypeUnstandardizedPaper = 13,
};

// One student's part of a lesson. After reading only `parentComment` can be
// absent.
class SubArrangementDTOListModel
{
public:
    SubArrangementDTOListModel() = default;
    explicit SubArrangementDTOListModel(const QJsonValue &json);

    std::optional<QString> id;
    std::optional<bool> isDraft;
    std::optional<bool> isSubmit;
    std::optional<bool> push;
    std::optional<bool> pushOntime;
    std::optional<bool> report;
    std::optional<QString> studentId;
    std::optional<QString> studentName;
    std::optional<qint64> zyArrangementNid;
    std::optional<QString> parentComment;
};

// A student's replay address.
class StudentVideoURLListModel
{
public:
    StudentVideoURLListModel() = default;
    explicit StudentVideoURLListModel(const QJsonValue &json);

    std::optional<QString> studentId;
    std::optional<QString> studentName;
    std::optional<QString> videoUrl;
};

// A video pushed to a lesson, or an entry of the lesson's file list.
class AIVideoDataModel
{
public:
    AIVideoDataModel() = default;
    // With a value the seven service keys are read; without one every field
    // keeps its empty value.
    explicit AIVideoDataModel(const std::optional<QJsonValue> &json);
    // A file-list entry: kind 11 takes its name from the file's "fileName"
    // text, every other kind the given name.
    static std::shared_ptr<AIVideoDataModel> fileEntry(CoursewareType kind,
        const std::optional<QVariantMap> &file, const std::optional<QString> &name);

    std::optional<QString> arrangementId;
    std::optional<QString> arrangementVideoRelId;
    std::optional<QString> videoId;
    qint64 pushDate = 0;
    std::optional<QString> videoName;
    std::optional<QString> videoPath;
    std::optional<qint64> hasWatch;
    qint64 index = 0; // position in the list shown, from 1
    bool playVideoOrOpenFile = true; // false: the entry opens as a file
    std::optional<CoursewareType> coursewareType;
    std::optional<QVariantMap> file;
};

using SubArrangementPtr = std::shared_ptr<SubArrangementDTOListModel>;
using StudentVideoPtr = std::shared_ptr<StudentVideoURLListModel>;
using AIVideoPtr = std::shared_ptr<AIVideoDataModel>;

// One lesson ("arrangement") of the teacher. A lesson is shared, never
// copied: the day list, its row, the pop-up lists and the classroom hold the
// same object, so the interface flags one of them sets are seen by all.
//
// Main thread.
class ScheduleDetailmodel
{
public:
    // The empty lesson. It does not touch the process-wide channel.
    ScheduleDetailmodel() = default;
    // Reads a lesson object of the service; any other JSON value gives every
    // read field its missing value. Never fails. Sets the process-wide
    // channel from "channelKey" (see LessonChannel).
    explicit ScheduleDetailmodel(const QJsonValue &json);

    static std::shared_ptr<ScheduleDetailmodel> fromJson(const QJsonValue &json);

    bool channelBtnState = false;
    std::optional<QString> tableId; // "id": the lesson's identity in every request
    std::optional<QString> classroomName;
    std::optional<QString> teacherName;
    std::optional<QString> teacherId;
    std::optional<QString> gradeName;
    std::optional<QString> courseName;
    std::optional<QString> classCourseId;
    std::optional<QString> courseId;
    std::optional<QString> gradeSegmentId;
    std::optional<QString> classCourseName;
    QString timeFrom = QStringLiteral("0"); // "yyyy-MM-dd HH:mm:ss"
    QString timeTo = QStringLiteral("0");
    std::optional<QString> durationMinute;
    std::optional<qint64> lessonCount;
    std::optional<bool> prepared;
    std::optional<bool> preparedOntime;
    std::optional<qint64> coursewareType; // 0 lecture, 1 files only, 2 and 3 papers
    std::optional<QString> coursewareId;
    std::optional<QString> coursewareName;
    std::optional<QString> coursewarePath;
    std::optional<QString> knowledgeNames;
    std::optional<QString> classEvaluateId;
    std::optional<QString> parentComment;
    std::optional<qint64> parentPraise;
    std::optional<qint64> adjustReason;
    std::optional<qint64> classType; // 0: one to one
    std::optional<QString> subschoolName;
    std::optional<QString> subschoolId;
    std::optional<QString> orgName;
    std::optional<QString> orgId;
    std::optional<bool> report;
    std::optional<bool> push;
    std::optional<bool> pushOntime;
    std::optional<qint64> classroomStatus;
    std::optional<QString> confirmTime;
    std::optional<QString> teacherType;
    std::optional<QString> areaId;
    std::optional<QString> areaName;
    std::optional<QStringList> studentIdList;
    std::optional<QStringList> studentNameList;
    std::optional<QList<SubArrangementPtr>> subArrangementDTOList;
    std::optional<qint64> activeFocus;
    std::optional<qint64> thinkAsk;
    std::optional<qint64> goodHabits;
    std::optional<QString> teachgoal;
    std::optional<QString> teachgoalAttr;
    std::optional<QString> teacherComment;
    std::optional<QString> replayURLStr;
    std::optional<QVariantList> liveTeachFileList; // each a map
    qint64 broadcastTag = 0;
    std::optional<QList<AIVideoPtr>> arrangementVideoRelDTOS;
    std::optional<QString> courseCategoryName;
    std::optional<QString> paperId;
    std::optional<QString> paperName;
    std::optional<bool> hasAutoRecord;
    std::optional<QString> channelKey;
    bool switchShow = false;
    QString classMode = QStringLiteral("FOCUS");
    std::optional<QJsonArray> userCodeList; // [{"userId": text, "userCode": number}]
    QString classLabel;
    bool reportListOpened = false;
    bool channelListOpened = false;
    bool studyResorceListOpened = false;
    std::optional<QList<StudentVideoPtr>> studentVideoUrlList;
    std::optional<bool> isSelfStudy;
    std::optional<bool> allowRecord;
};

using ScheduleDetailmodelPtr = std::shared_ptr<ScheduleDetailmodel>;
Q_DECLARE_METATYPE(ScheduleDetailmodelPtr)
Q_DECLARE_METATYPE(AIVideoPtr)
