/*
 * Parses the classroom-entry reply into optional sections. The reply's map becomes a JSON object,
 * the section lookup takes the "data" value of each named part, and the model constructors read
 * their fields through the two helpers, which give nothing for a missing or wrongly typed value.
 * Defaults declared in the models therefore survive incomplete input. A second path builds the
 * same entity from a lesson and a room number, without a reply.
 */
#include "classroom/model/ClassRoomDataEntity.h"

#include <QJsonObject>
#include <limits>

namespace {

std::optional<QString> text(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isString() ? std::optional<QString>(v.toString()) : std::nullopt;
}

std::optional<qint64> integer(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isDouble())
        return std::nullopt;
    // Reading through a double keeps whole numbers exact only up to 2 to the 53rd; a fraction is
    // cut toward zero, so 12.7 gives 12.
    const double d = v.toDouble();
    // Numbers past 64 bits have no integer value.
    if (!(d > -9.2e18 && d < 9.2e18))
        return std::nullopt;
    return qint64(d);
}

} // namespace

ClassRoomInfoModel::ClassRoomInfoModel(const QJsonValue &json)
{
    const QJsonObject o = json.toObject();
    hostId = text(o, "hostId");
    status = integer(o, "status");
    classId = text(o, "classId");
    pid = integer(o, "pid");
    createTime = text(o, "createTime");
    updateTime = text(o, "updateTime");
}

ClassRoomSettingInfoModel::ClassRoomSettingInfoModel(const QJsonValue &json)
{
    const QJsonObject o = json.toObject();
    logoPossionType = integer(o, "logoPositionType");
    cameraAreaOrientation = integer(o, "cameraAreaType");
    // The service counts the camera sides from 1, the dock from 0.
    switch (cameraAreaOrientation.value_or(0)) {
    case 1:
        cameraDockPosition = CameraViewDockPosition::camera_left;
        break;
    case 2:
        cameraDockPosition = CameraViewDockPosition::camera_right;
        break;
    case 3:
        cameraDockPosition = CameraViewDockPosition::camera_top;
        break;
    case 4:
        cameraDockPosition = CameraViewDockPosition::camera_bottom;
        break;
    default:
        break;
    }
    // 0 is a real choice here, so an absent value is mapped to -1, which matches no case and keeps
    // logo_left.
    switch (logoPossionType.value_or(-1)) {
    case 0:
        logoPosition = LogoLocation::logo_none;
        break;
    case 1:
        logoPosition = LogoLocation::logo_left;
        break;
    case 2:
        logoPosition = LogoLocation::logo_right;
        break;
    case 3:
        logoPosition = LogoLocation::logo_middle;
        break;
    default:
        break;
    }
    const QJsonValue show = o.value(QLatin1String("cameraAreaShow"));
    if (show.isBool())
        isCameraAreaShow = show.toBool();
}

ClassRoomDataEntity::ClassRoomDataEntity(const std::optional<QVariantMap> &dictionary)
{
    if (!dictionary || dictionary->isEmpty())
        return;
    const QJsonObject data = QJsonObject::fromVariantMap(*dictionary);
    // Nothing is returned only when the key is absent. A key present without a "data" object still
    // yields a value, so its model is built, with the room record's fields all absent.
    const auto section = [&data](const char *key) -> std::optional<QJsonValue> {
        if (!data.contains(QLatin1String(key)))
            return std::nullopt;
        return data.value(QLatin1String(key)).toObject().value(QLatin1String("data"));
    };
    if (auto v = section("arrangementInfo"))
        arrangementInfoModel = ScheduleDetailmodel(*v);
    if (auto v = section("classRoomInfo"))
        classRoomInfoModel = ClassRoomInfoModel(*v);
    if (auto v = section("classRoomSettingInfo"))
        classSettingModel = ClassRoomSettingInfoModel(*v);
}

std::shared_ptr<ClassRoomDataEntity> ClassRoomDataEntity::withRoom(
    std::optional<ScheduleDetailmodel> lesson, qint64 roomNumber)
{
    // The empty argument takes the constructor's early return, so the layout settings stay absent.
    auto entity = std::make_shared<ClassRoomDataEntity>(std::nullopt);
    entity->arrangementInfoModel = std::move(lesson);
    ClassRoomInfoModel room;
    room.hostId = room.classId = room.createTime = room.updateTime = QString();
    room.status = 0;
    room.pid = roomNumber;
    entity->classRoomInfoModel = room;
    return entity;
}

std::optional<quint32> roomNumberFromPid(std::optional<qint64> pid)
{
    // The range is tested before the cast: 4294967297 would otherwise become room 1.
    if (!pid || *pid < 0 || *pid > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return quint32(*pid);
}
