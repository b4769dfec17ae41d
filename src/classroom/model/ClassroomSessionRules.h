#pragma once

#include "api/ScheduleDetailmodel.h"
#include "classroom/model/ClassRoomDataEntity.h"
#include "signalling/proto/MemberModuleRoot.pb.h"
#include "signalling/proto/TrailModuleRoot.pb.h"

#include <QJsonObject>
#include <QVariant>
#include <QVariantMap>
#include <optional>

// The rules of joining and leaving a room that need no window.
namespace ClassroomSessionRules {

// The stored role as the room login's "userType": a decimal text, 2 when
// missing, empty or not a number.
qint32 userTypeFromStored(const QVariant &loginUserType);

// The room login: "userName", "userId", "classId", "userType".
QVariantMap loginInfo(const QString &userName, const std::optional<QString> &userId,
    const std::optional<ScheduleDetailmodel> &lesson, const QVariant &loginUserType);
// "userName", "userId", "classId" of the reconnect and ready messages.
QVariantMap roomInfo(const QString &userName, const std::optional<QString> &userId,
    const std::optional<ScheduleDetailmodel> &lesson);

// The teacher's own device report sent with "ready": the stored user id (when
// a text) and the microphone off when "localMicClosed" is set.
ProtoMsg::DevicesProps readyDeviceProps(const QVariant &storedUserId, bool localMicClosed);

// The action of a reconnect answer ends the entry when it contains "success".
bool completesEntry(const ProtoMsg::MemberReconnect *answer);

// The lesson's student: the first of the lesson's lists, else "未知学生" and
// an empty id.
ClassRoomStudentModel firstStudent(const std::optional<ScheduleDetailmodel> &lesson);

// What leaving posts as "presentCheckReport": nothing for a temporary
// classroom; the lesson when it is prepared, not yet pushed and past its
// planned end; otherwise the text "refresh".
std::optional<QVariant> checkReportObject(const std::optional<ScheduleDetailmodel> &lesson,
    bool isTempClass, double timeCurrentGap, double timeToGap);

} // namespace ClassroomSessionRules
