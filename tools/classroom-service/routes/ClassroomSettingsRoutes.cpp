/*
 * Registers the routes for a lesson's class mode, a user's classroom layout and the lookup of a
 * user by code. Each handler checks its input, then reads or changes the one ServiceData object it
 * captured by reference, so that object has to outlive the routes. A layout saved by the POST
 * route is stored under the same user id that the GET route looks up.
 */
#include "classroom-service/ClassroomService.h"
#include "classroom-service/routes/RouteHelpers.h"
#include "classroom-service/routes/Routes.h"
#include "classroom-service/routes/ServiceData.h"

using namespace RouteHelpers;

void registerClassroomSettingsRoutes(ClassroomService &service)
{
    auto &http = service.http();
    ServiceData &data = ServiceData::of(service);

    http.route("POST", QStringLiteral("/live/classMode/updateModeByArrId"),
        [&data](const RecordedRequest &r) {
            const QJsonObject body = r.json();
            const QString mode = body.value("classMode").toString();
            const QString id = body.value("arrangementId").toString();
            // Checked before the lesson is looked up, so a request with both a bad mode and an
            // unknown lesson gets the mode error.
            if (mode != QLatin1String("FOCUS") && mode != QLatin1String("COMMON"))
                return StandInReply::failure(QStringLiteral("模式参数错误"));
            if (!data.lesson(id))
                return StandInReply::failure(QStringLiteral("排课不存在"));
            data.classModes.insert(id, mode);
            return StandInReply::success(QJsonObject {{"arrangementId", id}, {"classMode", mode}});
        });

    // The client's address has a doubled slash ("//live/…"); Qt's HTTP stack
    // puts a single one on the request line.
    http.route(
        "GET", QStringLiteral("/live/classroom/setting/get"), [&data](const RecordedRequest &r) {
            const QString uid = queryValue(r, QStringLiteral("uid"));
            if (uid.isEmpty())
                return StandInReply::failure(QStringLiteral("uid不能为空"));
            return StandInReply::success(data.classroomSettingOrDefault(uid));
        });

    http.route("POST", QStringLiteral("/live/classroom/setting/insertOrUpdate"),
        [&data](const RecordedRequest &r) {
            const QJsonObject body = r.json();
            const QString uid = body.value("uId").toString();
            // The default of -1 makes a missing or non-numeric field fail the range check below.
            // With 0 a missing logo position would pass as a valid one.
            const int area = body.value("cameraAreaType").toInt(-1);
            const int logo = body.value("logoPositionType").toInt(-1);
            if (uid.isEmpty() || area < 1 || area > 4 || logo < 0 || logo > 3
                || !body.value("cameraAreaShow").isBool())
                return StandInReply::failure(QStringLiteral("布局参数错误"));
            // The stored object is built from the checked fields alone, so other fields of the
            // request are not kept.
            data.saveClassroomSetting(uid,
                QJsonObject {{"uId", uid}, {"cameraAreaType", area}, {"logoPositionType", logo},
                    {"cameraAreaShow", body.value("cameraAreaShow")}});
            return StandInReply::json(QJsonObject {{"success", true}, {"msg", "保存成功"}});
        });

    http.route("GET", QStringLiteral("/live/user/userCode/getDetailByUserCode"),
        [&data](const RecordedRequest &r) {
            bool ok = false;
            // A code that is not a whole number leaves ok false and gets the same answer as an
            // unknown user.
            const qint64 code = queryValue(r, QStringLiteral("userCode")).toLongLong(&ok);
            const auto user = ok ? data.userByCode(code) : std::nullopt;
            if (!user)
                return StandInReply::failure(QStringLiteral("用户不存在"));
            return StandInReply::success(*user);
        });
}
