#pragma once

#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <optional>

// One lesson ("arrangement") of the teacher as the day list describes it.
// Only the fields the request layer and the shell rely on are here; the
// schedule pages complete the model with the rest of the lesson's keys.
//
// Main thread.
class ScheduleDetailmodel
{
public:
    // The empty lesson: every field absent.
    ScheduleDetailmodel() = default;
    // Reads a lesson object of the day list; any other JSON value gives the
    // empty lesson. Never fails.
    explicit ScheduleDetailmodel(const QJsonValue &json);

    std::optional<QString> tableId; // "id": the lesson's id in every request
    std::optional<bool> prepared; // "prepared"
    std::optional<bool> push; // "push": the check report was sent
    std::optional<QString> classCourseName; // "classCourseName"
    QString timeFrom = QStringLiteral("0"); // "timeFrom", "yyyy-MM-dd HH:mm:ss"
    QString timeTo = QStringLiteral("0"); // "timeTo", same form
    std::optional<QString> teacherId; // "teacherId"
    std::optional<qint64> classType; // "classType": 0 one student, 1 many
    std::optional<QStringList> studentIdList; // "studentIdList"
    std::optional<QStringList> studentNameList; // "studentNameList"
    std::optional<bool> switchShow; // "switchShow": the channel choice is offered
};
