#include "classroom-service/ClassroomService.h"
#include "classroom-service/routes/Routes.h"
#include "classroom-service/routes/StandInAccounts.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QUrl>
#include <optional>

// The device reports and the picture and recording uploads of the API.

namespace {

StandInReply jsonReport(const RecordedRequest &r)
{
    if (r.header("Content-Type") != "application/json"
        || !QJsonDocument::fromJson(r.body).isObject())
        return StandInReply::failure(QStringLiteral("report must be a JSON object"));
    return StandInReply::success(true);
}

// The bytes of the part named "file", or nothing.
std::optional<QByteArray> filePart(const RecordedRequest &r)
{
    const QByteArray ct = r.header("Content-Type");
    const int at = ct.indexOf("boundary=");
    if (at < 0)
        return std::nullopt;
    const QByteArray delimiter = "\r\n--" + ct.mid(at + 9);
    const int part = r.body.indexOf("name=\"file\"");
    const int start = part < 0 ? -1 : r.body.indexOf("\r\n\r\n", part);
    const int end = start < 0 ? -1 : r.body.indexOf(delimiter, start + 4);
    if (end < 0)
        return std::nullopt;
    return r.body.mid(start + 4, end - start - 4);
}

// One part named "file" with a file name: kept, and its address on the
// stand-in returned (each upload its own address; GET serves it).
StandInReply upload(ClassroomService *service, const RecordedRequest &r)
{
    static const QRegularExpression disposition(QStringLiteral(
        R"re(Content-Disposition: form-data; name="file"; filename="([^"\r\n/]*)"\r\n)re"));
    static int uploads = 0;
    const QString userId = r.query().queryItemValue(QStringLiteral("userId"));
    const auto m = disposition.match(QString::fromUtf8(r.body));
    const std::optional<QByteArray> bytes = filePart(r);
    if (!r.header("Content-Type").startsWith("multipart/form-data; boundary=") || !m.hasMatch()
        || !bytes)
        return StandInReply::failure(QStringLiteral("no file part"));
    const QString key = QStringLiteral("files/")
        + QString::fromUtf8(
            QUrl::toPercentEncoding(userId.isEmpty() ? QStringLiteral("anonymous") : userId))
        + QLatin1Char('/') + QString::number(++uploads) + QLatin1Char('/')
        + QString::fromUtf8(QUrl::toPercentEncoding(m.captured(1)));
    StandInAccounts::of(*service).storedObjects().insert(key, *bytes);
    return StandInReply::success(service->httpBase() + key);
}

StandInReply uploadedFile(ClassroomService *service, const RecordedRequest &r)
{
    const QString key = r.path.mid(1);
    const auto &objects = StandInAccounts::of(*service).storedObjects();
    const auto it = objects.constFind(key);
    if (it == objects.cend()) {
        StandInReply missing;
        missing.status = 404;
        return missing;
    }
    StandInReply reply;
    reply.contentType = it->startsWith("\x89PNG") ? "image/png" : "image/jpeg";
    reply.body = *it;
    return reply;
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
    http.route("GET", QStringLiteral("/files/*"),
        [svc](const RecordedRequest &r) { return uploadedFile(svc, r); });
    http.route("POST", QStringLiteral("/live/upload/device"),
        [svc](const RecordedRequest &r) { return upload(svc, r); });
}
