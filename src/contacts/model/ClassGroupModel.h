#pragma once

#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>
#include <memory>
#include <optional>

// One member of a class group. Texts are read only from JSON texts (anything
// else leaves none); integers from numbers or numeric texts, else 0.
//
// Main thread.
class ClassMember
{
public:
    explicit ClassMember(const QJsonObject &json);

    std::optional<QString> name;
    std::optional<QString> userId;
    std::optional<QString> headImageUrl;
    std::optional<qint64> userType; // 2 teacher, 3 and 4 staff
    std::optional<qint64> status;
    std::optional<qint64> sex;
    std::optional<QString> mobile;
    std::optional<QString> gradeName;
    std::optional<QString> orgName;
    std::optional<QString> createDate;
    std::optional<QString> id;
    std::optional<QString> updateDate;
    std::optional<qint64> deleteFlag;
    std::optional<QString> gradeId;
    std::optional<QString> classCourseId;

    // "(教师)", "(学规)", "(学管)" for user types 2, 3, 4; "" otherwise.
    static QString roleSuffix(const std::optional<qint64> &userType);
    // What the member row shows: the name (or the placeholder) and the suffix.
    QString rowText() const;
    // Stands in for a member the service sent without a name.
    static QString namelessPlaceholder();
};
using ClassMemberPtr = std::shared_ptr<ClassMember>;
Q_DECLARE_METATYPE(ClassMemberPtr)

// One class course of the teacher, which may own an IM group. Shared: the
// list, the panel and the notification to the messages tab hold the same
// object.
//
// Main thread.
class ClassGroupModel
{
public:
    explicit ClassGroupModel(const QJsonObject &json);
    // A class group known only by its IM group (a lesson's, a chat's).
    ClassGroupModel(
        std::optional<QString> groupId, std::optional<QString> groupName, bool carryTempMsg = false)
        : carryTempMsg(carryTempMsg)
        , groupName(std::move(groupName))
        , groupId(std::move(groupId))
    {
    }

    std::optional<QString> name;
    std::optional<QString> id; // the class course id
    std::optional<QString> headImageUrl;
    std::optional<qint32> openTimestamp;
    std::optional<QString> schoolName;
    std::optional<QString> courseName;
    std::optional<QString> gradeName;
    std::optional<QString> beginDate;
    std::optional<QString> creatorId;
    std::optional<qint64> status;
    std::optional<qint64> deleteFlag;
    std::optional<QString> courseId;
    std::optional<qint64> maxStudent;
    std::optional<QString> updateDate;
    std::optional<qint64> type;
    std::optional<QString> gradeId;
    std::optional<QString> teacherId;
    std::optional<QString> orgName;
    bool carryTempMsg = false;
    std::optional<QString> groupName; // the IM group's, from the look-up
    std::optional<QString> groupId; // the IM group's, from the look-up
    std::optional<QList<ClassMemberPtr>> members;
};
using ClassGroupModelPtr = std::shared_ptr<ClassGroupModel>;
Q_DECLARE_METATYPE(ClassGroupModelPtr)
