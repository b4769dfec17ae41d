#include "classroom-service/ClassroomService.h"
#include "classroom-service/routes/RouteHelpers.h"
#include "classroom-service/routes/Routes.h"
#include "classroom-service/routes/ServiceData.h"

using namespace RouteHelpers;

void registerTeachingRoutes(ClassroomService &service)
{
    auto &http = service.http();
    ServiceData &data = ServiceData::of(service);

    http.route("GET", QStringLiteral("/ravoraziv/api/v1/live/arrangement/teachFileList/"),
        [&data](const RecordedRequest &r) {
            const QString id = queryValue(r, QStringLiteral("arrangementId"));
            if (!data.lesson(id))
                return StandInReply::failure(QStringLiteral("排课不存在"));
            return StandInReply::success(data.teachFiles(id));
        });

    http.route("GET", QStringLiteral("/live/homework/studentReport/get"),
        [&data](const RecordedRequest &r) {
            return StandInReply::success(
                data.studentReport(queryValue(r, QStringLiteral("studentId"))));
        });

    http.route(
        "GET", QStringLiteral("/live/subject/attachment"), [&data](const RecordedRequest &r) {
            const QJsonArray list
                = data.subjectAttachments(queryValue(r, QStringLiteral("subjectId")));
            if (list.isEmpty())
                return StandInReply::json(QJsonObject {
                    {"success", true}, {"data", QJsonArray()}, {"message", "该题暂无附件"}});
            return StandInReply::success(list);
        });
}
