/*
 * Builds the messages and decisions for entering and leaving a room from values passed in, keeping
 * no state of its own. The login message is the room message with the role added, so both name the
 * user and the lesson alike. Missing ids become empty text rather than missing keys.
 */
#include "classroom/model/ClassroomSessionRules.h"

namespace ClassroomSessionRules {

qint32 userTypeFromStored(const QVariant &loginUserType)
{
    bool ok = false;
    // A fraction such as "1.5" fails the parse and gives 2, while " 1 " is trimmed and gives 1.
    const qint32 type = loginUserType.toString().trimmed().toInt(&ok, 10);
    return ok ? type : 2;
}

QVariantMap roomInfo(const QString &userName, const std::optional<QString> &userId,
    const std::optional<ScheduleDetailmodel> &lesson)
{
    return {
        {QStringLiteral("userName"), userName},
        {QStringLiteral("userId"), userId.value_or(QString())},
        {QStringLiteral("classId"), lesson && lesson->tableId ? *lesson->tableId : QString()},
    };
}

QVariantMap loginInfo(const QString &userName, const std::optional<QString> &userId,
    const std::optional<ScheduleDetailmodel> &lesson, const QVariant &loginUserType)
{
    QVariantMap info = roomInfo(userName, userId, lesson);
    info.insert(QStringLiteral("userType"), userTypeFromStored(loginUserType));
    return info;
}

ProtoMsg::DevicesProps readyDeviceProps(const QVariant &storedUserId, bool localMicClosed)
{
    ProtoMsg::DevicesProps props;
    // Tested by type because toString would also turn a number into text; a non-text id leaves uid
    // unset.
    if (storedUserId.typeId() == QMetaType::QString)
        props.set_uid(storedUserId.toString().toStdString());
    props.set_microphonestatus(
        localMicClosed ? ProtoMsg::DEVICE_STATUS_OFF : ProtoMsg::DEVICE_STATUS_ON);
    return props;
}

bool completesEntry(const ProtoMsg::MemberReconnect *answer)
{
    return answer && answer->has_action()
        && QString::fromStdString(answer->action()).contains(QLatin1String("success"));
}

ClassRoomStudentModel firstStudent(const std::optional<ScheduleDetailmodel> &lesson)
{
    // Name and id fall back separately, so a lesson with only names gives a real name with an
    // empty id.
    ClassRoomStudentModel student {QStringLiteral("未知学生"), QString()};
    if (lesson && lesson->studentNameList && !lesson->studentNameList->isEmpty())
        student.name = lesson->studentNameList->first();
    if (lesson && lesson->studentIdList && !lesson->studentIdList->isEmpty())
        student.studentId = lesson->studentIdList->first();
    return student;
}

std::optional<QVariant> checkReportObject(const std::optional<ScheduleDetailmodel> &lesson,
    bool isTempClass, double timeCurrentGap, double timeToGap)
{
    if (isTempClass)
        return std::nullopt;
    // The comparison is strict: at the exact planned end the result is still "refresh".
    if (lesson && lesson->push == false && lesson->prepared == true
        && timeCurrentGap - timeToGap > 0)
        return QVariant::fromValue(*lesson);
    return QVariant(QStringLiteral("refresh"));
}

} // namespace ClassroomSessionRules
