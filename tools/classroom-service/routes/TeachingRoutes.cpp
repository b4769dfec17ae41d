#include "classroom-service/ClassroomService.h"
#include "classroom-service/routes/RouteHelpers.h"
#include "classroom-service/routes/Routes.h"
#include "classroom-service/routes/ServiceData.h"
#include "classroom-service/routes/TeachingFiles.h"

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

    // One answered question of a diagnostic chapter, rendered as a picture.
    http.route("GET", QStringLiteral("/html2image/diagnose"), [](const RecordedRequest &r) {
        const QString subject = queryValue(r, QStringLiteral("hworkSubjectId"));
        const QString homework = queryValue(r, QStringLiteral("homeworkId"));
        if (subject.isEmpty() || homework.isEmpty()) {
            StandInReply missing;
            missing.status = 404;
            return missing;
        }
        StandInReply reply;
        reply.contentType = "image/png";
        reply.body = TeachingFiles::drawnPicture(
            QStringLiteral("作答 %1 / %2").arg(subject, homework), int(qHash(subject) % 360));
        return reply;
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
