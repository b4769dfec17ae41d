#pragma once

#include "api/ClassroomLayoutTypes.h"
#include "api/ScheduleDetailmodel.h"

#include <QJsonValue>
#include <QString>
#include <QVariantMap>
#include <memory>
#include <optional>

// The room record of the classroom-entry reply.
class ClassRoomInfoModel
{
public:
    ClassRoomInfoModel() = default;
    explicit ClassRoomInfoModel(const QJsonValue &json);

    std::optional<QString> hostId;
    std::optional<qint64> status;
    std::optional<QString> classId;
    std::optional<qint64> pid; // the media room number
    std::optional<QString> createTime;
    std::optional<QString> updateTime;
};

// The teacher's classroom layout settings of the entry reply.
class ClassRoomSettingInfoModel
{
public:
    ClassRoomSettingInfoModel() = default;
    explicit ClassRoomSettingInfoModel(const QJsonValue &json);

    std::optional<qint64> logoPossionType; // raw "logoPositionType"
    LogoLocation logoPosition = LogoLocation::logo_left;
    std::optional<qint64> cameraAreaOrientation; // raw "cameraAreaType"
    CameraViewDockPosition cameraDockPosition = CameraViewDockPosition::camera_left;
    bool isCameraAreaShow = true;
};

struct ClassRoomStudentModel
{
    QString name;
    QString studentId;
};

// What an entry point hands to the classroom: the lesson, the room record and
// the layout settings. Built once, never changed; shared by reference.
//
// Main thread.
class ClassRoomDataEntity
{
public:
    // The "data" object of the entry reply; absent or empty gives three
    // absent sections. Parsing never fails.
    explicit ClassRoomDataEntity(const std::optional<QVariantMap> &dictionary);
    // For entry points that know only the lesson and the room number.
    static std::shared_ptr<ClassRoomDataEntity> withRoom(
        std::optional<ScheduleDetailmodel> lesson, qint64 roomNumber);

    std::optional<ScheduleDetailmodel> arrangementInfoModel;
    std::optional<ClassRoomInfoModel> classRoomInfoModel;
    std::optional<ClassRoomSettingInfoModel> classSettingModel;
};

// The media room number of a "pid": valid numbers are 0 to 2147483647; any
// other value is refused rather than cut to 32 bits.
std::optional<quint32> roomNumberFromPid(std::optional<qint64> pid);
