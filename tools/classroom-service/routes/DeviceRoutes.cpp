/*
 * Takes in the device check's reports and the two kinds of upload, and serves the uploads back
 * under /files/. Both upload handlers read the multipart body through filePart; pictures then
 * become stored objects of StandInAccounts, while device uploads become rows of device_uploads
 * whose id is part of their address. uploadedFile tries those rows first, then the teaching files,
 * then the stored objects. Reports pass checkKeys section by section before deviceCheckReport
 * inserts them, and the DeviceReports functions read both tables back. registerDeviceRoutes
 * creates the tables, so it has to run before any of this.
 */
#include "classroom-service/ClassroomService.h"
#include "classroom-service/routes/DeviceReports.h"
#include "classroom-service/routes/Routes.h"
#include "classroom-service/routes/StandInAccounts.h"
#include "classroom-service/routes/TeachingFiles.h"
#include "classroom-service/storage/StandInDatabase.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QUrl>
#include <QUuid>
#include <optional>

// The device reports and the picture and recording uploads of the API. The
// device check's reports are checked key by key and kept; the device uploads
// are kept and served at the addresses returned for them.

namespace {

// Checks the form of the report and drops it: nothing is stored here and its keys are not looked
// at. The Content-Type must equal application/json exactly, so one with a charset parameter fails
// even over a good body.
StandInReply jsonReport(const RecordedRequest &r)
{
    if (r.header("Content-Type") != "application/json"
        || !QJsonDocument::fromJson(r.body).isObject())
        return StandInReply::failure(QStringLiteral("report must be a JSON object"));
    return StandInReply::success(true);
}

// What filePart cuts out of a multipart body. contentType stays empty when the part names none,
// and body is empty for an empty file.
struct Part
{
    QString fileName;
    QByteArray contentType;
    QByteArray body;
};

// The part named "file", or nothing.
std::optional<Part> filePart(const RecordedRequest &r)
{
    // The file name may be empty but holds no quote, line break or slash. The line has to end
    // right after the name, so a further parameter there means no match and no part.
    static const QRegularExpression disposition(QStringLiteral(
        R"re(Content-Disposition: form-data; name="file"; filename="([^"\r\n/]*)"\r\n)re"));
    const QByteArray ct = r.header("Content-Type");
    const int at = ct.indexOf("boundary=");
    if (!ct.startsWith("multipart/form-data; boundary=") || at < 0)
        return std::nullopt;
    // The boundary is taken whole from behind "boundary=" (9 characters), so it has to come
    // unquoted and last. The line break in front belongs to the delimiter and so stays out of the
    // file's bytes.
    const QByteArray delimiter = "\r\n--" + ct.mid(at + 9);
    // Each search starts from the find before it, and a miss passes down as -1: without a file
    // part, start and end are both -1 and the test below returns nothing.
    const int part = r.body.indexOf("name=\"file\"");
    const int start = part < 0 ? -1 : r.body.indexOf("\r\n\r\n", part);
    const int end = start < 0 ? -1 : r.body.indexOf(delimiter, start + 4);
    const auto m = disposition.match(QString::fromUtf8(r.body.left(start < 0 ? 0 : start + 4)));
    if (end < 0 || !m.hasMatch())
        return std::nullopt;
    Part p;
    p.fileName = m.captured(1);
    const QByteArray headers = r.body.mid(part, start - part);
    const int type = headers.indexOf("Content-Type: ");
    if (type >= 0) {
        // The header slice stops before the blank line, so its last header has no line break;
        // lineEnd is then -1 and mid takes the rest. 14 is the length of "Content-Type: ".
        const int lineEnd = headers.indexOf("\r\n", type);
        p.contentType = headers.mid(type + 14, lineEnd < 0 ? -1 : lineEnd - type - 14).trimmed();
    }
    // start is at the four bytes of the blank line and end at the delimiter: with 100 and 150 the
    // body is the 46 bytes from 104. For an empty file end equals start + 4, which gives an empty
    // body and not a missing part.
    p.body = r.body.mid(start + 4, end - start - 4);
    return p;
}

// A picture upload: kept in the data folder and its address returned (GET
// serves it). Clients cache pictures by address, so an address is never
// given twice: not after a restart, not by another data folder.
StandInReply upload(ClassroomService *service, const RecordedRequest &r)
{
    const QString userId = r.query().queryItemValue(QStringLiteral("userId"));
    const std::optional<Part> part = filePart(r);
    if (!part)
        return StandInReply::failure(QStringLiteral("no file part"));
    // Percent-encoding turns a slash in the user id into %2F, so the key keeps its four segments:
    // files, user, random id, name. The random id keeps two uploads of the same name apart.
    const QString key = QStringLiteral("files/")
        + QString::fromUtf8(
            QUrl::toPercentEncoding(userId.isEmpty() ? QStringLiteral("anonymous") : userId))
        + QLatin1Char('/') + QUuid::createUuid().toString(QUuid::Id128) + QLatin1Char('/')
        + QString::fromUtf8(QUrl::toPercentEncoding(part->fileName));
    // The bytes alone are stored; the part's content type is dropped, and uploadedFile works one
    // out when the picture is asked for.
    StandInAccounts::of(*service).storeObject(key, part->body);
    return StandInReply::success(service->httpBase() + key);
}

// A device upload (the camera's snapshot, the microphone's recording): kept
// in the database under an address of its own.
StandInReply deviceUpload(ClassroomService *service, const RecordedRequest &r)
{
    const QString userId = r.query().queryItemValue(QStringLiteral("userId"));
    if (userId.isEmpty())
        return StandInReply::failure(QStringLiteral("userId required"));
    const std::optional<Part> part = filePart(r);
    // An empty file is refused here, while a picture upload accepts one.
    if (!part || part->body.isEmpty())
        return StandInReply::failure(QStringLiteral("no file part"));
    StandInDatabase &db = StandInDatabase::of(*service);
    QSqlQuery q = db.exec(QStringLiteral("INSERT INTO device_uploads (user_id, file_name,"
                                         " content_type, body) VALUES (?, ?, ?, ?)"),
        {userId, part->fileName, QString::fromLatin1(part->contentType), part->body});
    // A failed insert leaves the query inactive. Testing this first keeps an id without a row out
    // of the returned address.
    if (!q.isActive())
        return StandInReply::failure(QStringLiteral("not stored"));
    // The row id is what finds the upload again; the name after it is not compared. Row 7 with
    // a.png gives files/device/7/a.png.
    const QString key = QStringLiteral("files/device/%1/%2")
                            .arg(q.lastInsertId().toLongLong())
                            .arg(QString::fromUtf8(QUrl::toPercentEncoding(part->fileName)));
    return StandInReply::success(service->httpBase() + key);
}

StandInReply uploadedFile(ClassroomService *service, const RecordedRequest &r)
{
    // DeviceReports::upload expects a whole address, so the path loses its leading slash and the
    // base goes in front. The qualified name is needed: plain upload is the picture handler here.
    if (const auto stored = DeviceReports::upload(*service, service->httpBase() + r.path.mid(1))) {
        StandInReply reply;
        reply.contentType = stored->contentType;
        reply.body = stored->body;
        return reply;
    }
    const QString key = r.path.mid(1);
    // Teaching files are asked before the stored objects, so they win if both know the key.
    if (auto file = TeachingFiles::serve(key))
        return *file;
    const auto &objects = StandInAccounts::of(*service).storedObjects();
    const auto it = objects.constFind(key);
    if (it == objects.cend()) {
        StandInReply missing;
        missing.status = 404;
        return missing;
    }
    StandInReply reply;
    // No type was kept with the picture, so its first four bytes decide: the start of the PNG
    // signature gives image/png, and other content goes out as JPEG.
    reply.contentType = it->startsWith("\x89PNG") ? "image/png" : "image/jpeg";
    reply.body = *it;
    return reply;
}

// Tests authorisation, content type, JSON and keys in this order and answers with the first
// failure, so a report reaches the database after passing all four.
StandInReply deviceCheckReport(ClassroomService *service, const RecordedRequest &r)
{
    if (!StandInAccounts::of(*service).authorised(r))
        return StandInReply::failure(QStringLiteral("unauthorized"));
    if (r.header("Content-Type") != "application/json")
        return StandInReply::failure(QStringLiteral("report must be JSON"));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(r.body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return StandInReply::failure(QStringLiteral("report must be a JSON object"));
    const QString problem = DeviceReports::problem(doc.object());
    if (!problem.isEmpty())
        return StandInReply::failure(problem);
    // The row is written from the parsed document, so it holds the report's values but not its
    // spacing as sent.
    StandInDatabase::of(*service).exec(
        QStringLiteral("INSERT INTO device_reports (body) VALUES (?)"),
        {QString::fromUtf8(doc.toJson(QJsonDocument::Compact))});
    return StandInReply::success(true);
}

// The JSON types a key may have. Null and absent differ: cpu may be null but must be there, while
// orgId may be left out but must not be null.
enum class Kind { string, boolean, object, array, stringOrNull, stringOrNumber };

bool hasKind(const QJsonValue &v, Kind kind)
{
    switch (kind) {
    case Kind::string:
        return v.isString();
    case Kind::boolean:
        return v.isBool();
    case Kind::object:
        return v.isObject();
    case Kind::array:
        return v.isArray();
    case Kind::stringOrNull:
        return v.isString() || v.isNull();
    case Kind::stringOrNumber:
        return v.isString() || v.isDouble();
    }
    return false;
}

// The keys an object must have (optional ones may be missing), no others.
QString checkKeys(const QString &where, const QJsonObject &object,
    const QList<std::pair<QString, Kind>> &required,
    const QList<std::pair<QString, Kind>> &optional = {})
{
    // Presence is tested first because value() gives undefined for a missing key, which would
    // otherwise be reported as a wrong type.
    for (const auto &[key, kind] : required) {
        if (!object.contains(key))
            return where + QStringLiteral(": missing ") + key;
        if (!hasKind(object.value(key), kind))
            return where + QStringLiteral(": wrong type of ") + key;
    }
    for (const auto &[key, kind] : optional)
        if (object.contains(key) && !hasKind(object.value(key), kind))
            return where + QStringLiteral(": wrong type of ") + key;
    // Keys in neither list come last, so a missing or mistyped key is reported before an extra
    // one. An extra key x in the outer object gives "report: unknown key x".
    for (auto it = object.begin(); it != object.end(); ++it) {
        auto named = [&](const auto &entry) { return entry.first == it.key(); };
        if (std::none_of(required.begin(), required.end(), named)
            && std::none_of(optional.begin(), optional.end(), named))
            return where + QStringLiteral(": unknown key ") + it.key();
    }
    return {};
}

} // namespace

namespace DeviceReports {

// Checks the outer object and then the four sections, stopping at the first fault because p is
// then no longer empty. Keys are compared letter for letter, so "mircophone" passes in this
// spelling alone. What the device lists contain is not looked at.
QString problem(const QJsonObject &report)
{
    using K = Kind;
    QString p = checkKeys(QStringLiteral("report"), report,
        {{"appVersion", K::string}, {"systemInfoDTO", K::object}, {"cameraDTO", K::object},
            {"speakerDTO", K::object}, {"mircophoneDTO", K::object}},
        {{"orgId", K::stringOrNumber}, {"userId", K::stringOrNumber}});
    // The outer check has shown by now that each section is present and an object, so toObject()
    // cannot quietly turn something else into an empty one.
    if (p.isEmpty())
        p = checkKeys(QStringLiteral("systemInfoDTO"), report.value("systemInfoDTO").toObject(),
            {{"systemInfoResult", K::string}, {"systemInfoState", K::boolean},
                {"systemInfoDetail", K::string}, {"localIP", K::string},
                {"networkDelay", K::string}, {"publicIP", K::string}, {"os", K::string},
                {"frameLoss", K::string}, {"cpu", K::stringOrNull}, {"mem", K::stringOrNull}});
    if (p.isEmpty())
        p = checkKeys(QStringLiteral("cameraDTO"), report.value("cameraDTO").toObject(),
            {{"cameraResult", K::string}, {"cameraDetail", K::string}, {"cameraState", K::boolean},
                {"cameraList", K::array}, {"currentCameraDevice", K::string},
                {"captureUrl", K::string}});
    if (p.isEmpty())
        p = checkKeys(QStringLiteral("speakerDTO"), report.value("speakerDTO").toObject(),
            {{"speakerResult", K::string}, {"speakerState", K::boolean},
                {"speakerDetail", K::string}, {"speakerList", K::array},
                {"currentSpeakerDevice", K::string}});
    if (p.isEmpty())
        p = checkKeys(QStringLiteral("mircophoneDTO"), report.value("mircophoneDTO").toObject(),
            {{"mircophoneResult", K::string}, {"mircophoneState", K::boolean},
                {"mircophoneDetail", K::string}, {"mircophoneList", K::array},
                {"currentMircophoneDevice", K::string}, {"recordUrl", K::string}});
    return p;
}

// Ids rise with each insert, so sorting by id gives the order of arrival.
QList<QJsonObject> stored(ClassroomService &service)
{
    QList<QJsonObject> reports;
    QSqlQuery q = StandInDatabase::of(service).exec(
        QStringLiteral("SELECT body FROM device_reports ORDER BY id"));
    while (q.next())
        reports.append(QJsonDocument::fromJson(q.value(0).toString().toUtf8()).object());
    return reports;
}

// An address outside the base, one without a number after files/device/ and an id without a row
// all give nothing, which lets uploadedFile go on to its other sources.
std::optional<Upload> upload(ClassroomService &service, const QString &address)
{
    static const QRegularExpression devicePath(QStringLiteral("^files/device/(\\d+)/"));
    const QString base = service.httpBase();
    if (!address.startsWith(base))
        return std::nullopt;
    const auto m = devicePath.match(address.mid(base.size()));
    if (!m.hasMatch())
        return std::nullopt;
    // A number too large for 64 bits converts to 0, which finds no row, as the generated ids start
    // at 1.
    QSqlQuery q = StandInDatabase::of(service).exec(
        QStringLiteral(
            "SELECT body, content_type, file_name, user_id FROM device_uploads WHERE id = ?"),
        {m.captured(1).toLongLong()});
    if (!q.next())
        return std::nullopt;
    // The values are read by position: the SELECT's columns and the fields of Upload have to stay
    // in the same order.
    return Upload {q.value(0).toByteArray(), q.value(1).toString().toLatin1(),
        q.value(2).toString(), q.value(3).toString()};
}

} // namespace DeviceReports

void registerDeviceRoutes(ClassroomService &service)
{
    // The handlers keep this pointer and use it at each request, so the service has to outlive the
    // routes.
    ClassroomService *svc = &service;
    // The tables are set up before a route can reach them. Their column names are repeated in the
    // inserts and selects above and have to change together with those.
    StandInDatabase::of(service).migrate(QStringLiteral("devicecheck"),
        {{QStringLiteral("CREATE TABLE device_reports (id INTEGER PRIMARY KEY AUTOINCREMENT,"
                         " body TEXT NOT NULL)"),
            QStringLiteral("CREATE TABLE device_uploads (id INTEGER PRIMARY KEY AUTOINCREMENT,"
                           " user_id TEXT NOT NULL, file_name TEXT NOT NULL,"
                           " content_type TEXT NOT NULL, body BLOB NOT NULL)")}});
    StandInHttpServer &http = service.http();
    http.route("POST", QStringLiteral("/monitor/userDevice/save"), jsonReport);
    http.route("POST", QStringLiteral("/ravoraziv/api/v1/user/deviceinfo/user"),
        [svc](const RecordedRequest &r) { return deviceCheckReport(svc, r); });
    http.route("POST", QStringLiteral("/live/upload/imageUpload"),
        [svc](const RecordedRequest &r) { return upload(svc, r); });
    http.route("GET", QStringLiteral("/files/*"),
        [svc](const RecordedRequest &r) { return uploadedFile(svc, r); });
    http.route("POST", QStringLiteral("/live/upload/device"),
        [svc](const RecordedRequest &r) { return deviceUpload(svc, r); });
}
