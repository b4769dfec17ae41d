/*
 * Serves the teacher's temporary classroom, which lives in the shared ServiceData: reading it,
 * renewing its invite code, finding it by that code and switching its channel. The teacher's calls
 * are admitted by comparing the userId with the teacher's, the lookup by code only asks for a
 * non-empty access token. Both ways of switching go through one helper, so the stored channel and
 * the running room are handled alike.
 */
#include "classroom-service/ClassroomService.h"
#include "classroom-service/routes/RouteHelpers.h"
#include "classroom-service/routes/Routes.h"
#include "classroom-service/routes/ServiceData.h"
#include "classroom-service/signalling/SignallingServer.h"

using namespace RouteHelpers;

void registerTempClassroomRoutes(ClassroomService &service)
{
    auto &http = service.http();
    ServiceData &data = ServiceData::of(service);
    // The handlers copy this lambda, but the copies still refer to the one ServiceData. The
    // teacher is looked up on every call, not remembered from registration.
    const auto isTeacher
        = [&data](const QString &userId) { return userId == data.teacher().userId; };
    // The room goes along, as a lesson's does: else its history would take
    // the next entry back to the channel it first ran on.
    const auto setChannel = [&data, &service](const QString &channel) {
        data.setTempChannel(channel);
        // With the flag off only the stored channel changes, and the signalling room stays where
        // it is.
        if (data.channelChangeMovesRoom)
            service.signalling().moveRoomToChannel(
                data.tempClassroom().value(QStringLiteral("id")).toString(), channel);
    };

    http.route("GET", QStringLiteral("/live/tempclassroom/get"),
        [&data, isTeacher](const RecordedRequest &r) {
            if (!isTeacher(queryValue(r, QStringLiteral("userId"))))
                return StandInReply::failure(QStringLiteral("用户不存在"));
            return StandInReply::success(data.tempClassroom());
        });

    http.route("GET", QStringLiteral("/live/tempclassroom/refresh"),
        [&data, isTeacher, setChannel](const RecordedRequest &r) {
            if (!isTeacher(queryValue(r, QStringLiteral("userId"))))
                return StandInReply::failure(QStringLiteral("用户不存在"));
            if (queryValue(r, QStringLiteral("access_token")).isEmpty())
                return StandInReply::failure(QStringLiteral("登录已失效，请重新登录"));
            const QString channel = queryValue(r, QStringLiteral("channelKey"));
            // An absent or unknown channel is no error here, unlike in updateChannel: the channel
            // is left alone and the invite code is renewed all the same.
            if (channel == QLatin1String("T") || channel == QLatin1String("S"))
                setChannel(channel);
            // Renewed before the classroom is read for the reply, so the answer reflects the
            // renewal.
            data.refreshInviteCode();
            return StandInReply::success(data.tempClassroom());
        });

    http.route(
        "GET", QStringLiteral("/live/tempclassroom/info"), [&data](const RecordedRequest &r) {
            if (queryValue(r, QStringLiteral("access_token")).isEmpty())
                return StandInReply::failure(QStringLiteral("登录已失效，请重新登录"));
            const auto room = data.tempClassroomByCode(queryValue(r, QStringLiteral("inviteCode")));
            if (!room)
                return StandInReply::failure(QStringLiteral("邀请码无效"));
            return StandInReply::success(*room);
        });

    http.route("POST", QStringLiteral("/live/tempclassroom/updateChannel"),
        [&data, isTeacher, setChannel](const RecordedRequest &r) {
            if (!isTeacher(formValue(r, QStringLiteral("userId"))))
                return StandInReply::failure(QStringLiteral("用户不存在"));
            const QString channel = formValue(r, QStringLiteral("channelKey"));
            // Checked before anything is stored, so a rejected request leaves the channel
            // unchanged.
            if (channel != QLatin1String("T") && channel != QLatin1String("S"))
                return StandInReply::failure(QStringLiteral("通道参数错误"));
            setChannel(channel);
            return StandInReply::success(data.tempClassroom());
        });
}
