#include "classroom-service/ClassroomService.h"
#include "classroom-service/routes/Routes.h"

#include <QJsonDocument>
#include <QRegularExpression>

// The device reports and the picture and recording uploads of the API.

namespace {

StandInReply jsonReport(const RecordedRequest &r)
{
    if (r.header("Content-Type") != "application/json"
        || !QJsonDocument::fromJson(r.body).isObject())
        return StandInReply::failure(QStringLiteral("report must be a JSON object"));
    return StandInReply::success(true);
}

// One part named "file" with a file name: its address on the stand-in.
StandInReply upload(ClassroomService *service, const RecordedRequest &r)
{
    static const QRegularExpression disposition(QStringLiteral(
        R"re(Content-Disposition: form-data; name="file"; filename="([^"\r\n]*)"\r\n)re"));
    const QString userId = r.query().queryItemValue(QStringLiteral("userId"));
    const auto m = disposition.match(QString::fromUtf8(r.body));
    if (!r.header("Content-Type").startsWith("multipart/form-data; boundary=") || !m.hasMatch())
        return StandInReply::failure(QStringLiteral("no file part"));
    return StandInReply::success(service->httpBase() + QStringLiteral("files/")
        + (userId.isEmpty() ? QStringLiteral("anonymous") : userId) + QLatin1Char('/')
        + m.captured(1));
}

} // namespace

void registerDeviceRoutes(ClassroomService &service)
{
    ClassroomService *svc = &service;
    StandInHttpServer &http = service.http();
    http.route("POST", QStringLiteral("/monitor/userDevice/save"), jsonReport);
    http.route("POST", QStringLiteral("/ravoraziv/api/v1/user/deviceinfo/user"),
        [](const RecordedRequest &r) {
            if (r.query().queryItemValue(QStringLiteral("access_token")).isEmpty())
                return StandInReply::failure(QStringLiteral("unauthorized"));
            return jsonReport(r);
        });
    http.route("POST", QStringLiteral("/live/upload/imageUpload"),
        [svc](const RecordedRequest &r) { return upload(svc, r); });
    http.route("POST", QStringLiteral("/live/upload/device"),
        [svc](const RecordedRequest &r) { return upload(svc, r); });
}
