// The cloud drive's pages under the web base: the teacher's resource library,
// the diagnosis reports and a lesson's personalised material. Each lists a
// few files; a click posts the file's record the way the client's container
// expects it: "bridgeEmitter" with {"key":"cloudDriveOpen","value":record}
// from the classroom (the personalised material, or from=course),
// "cloudDriveOpen" with the record's JSON text everywhere else. The drive's own files are served
// beside them.
#include "classroom-service/ClassroomService.h"
#include "classroom-service/routes/DriveFiles.h"
#include "classroom-service/routes/RouteHelpers.h"
#include "classroom-service/routes/Routes.h"
#include "classroom-service/routes/SlidePlayer.h"
#include "classroom-service/routes/TeachingFiles.h"

using RouteHelpers::queryValue;

namespace {

StandInReply drivePage(const QString &title, const QString &records, bool classroomOnly = false)
{
    StandInReply reply;
    reply.contentType = "text/html; charset=utf-8";
    reply.body = (QStringLiteral(R"(<!DOCTYPE html><html><head><meta charset="utf-8"><title>)")
        + title + QStringLiteral(R"(</title><style>
body { font-family: sans-serif; margin: 16px; color: #333; }
body.dark { background: #1e2126; color: #ddd; }
li { margin: 8px 0; cursor: pointer; color: #f85415; }
#loading { color: #999; }
</style></head><body><h3>)")
        + title + QStringLiteral(R"(</h3><p id="loading" hidden>加载中…</p><ul id="files"></ul>
<script>
var base = location.origin + '/';
var records = )")
        + records + QStringLiteral(R"(;
var params = new URLSearchParams(location.search);
var inClassroom = )")
        + QString::fromLatin1(classroomOnly ? "true" : "params.get('from') === 'course'")
        + QStringLiteral(R"(;
if (params.get('theme') === 'dark') document.body.className = 'dark';
window.cloudDrive = { hideFileListLoading: function () {
  document.getElementById('loading').hidden = true; } };
records.forEach(function (r) {
  if (r.uri) r.uri = base + r.uri;
  var li = document.createElement('li');
  li.textContent = r.name;
  li.onclick = function () {
    document.getElementById('loading').hidden = false;
    var handlers = window.webkit && window.webkit.messageHandlers;
    if (!handlers) return;
    if (inClassroom)
      handlers.bridgeEmitter.postMessage(JSON.stringify({ key: 'cloudDriveOpen', value: r }));
    else
      handlers.cloudDriveOpen.postMessage(JSON.stringify(r));
  };
  document.getElementById('files').appendChild(li);
});
</script></body></html>)"))
                     .toUtf8();
    return reply;
}

} // namespace

void registerDriveRoutes(ClassroomService &service)
{
    auto &http = service.http();
    http.route("GET", QStringLiteral("/web/client/skydrive/resource"), [](const RecordedRequest &) {
        return drivePage(QStringLiteral("我的资源库"), DriveFiles::resourceRecords());
    });
    http.route("GET", QStringLiteral("/web/client/skydrive/report"), [](const RecordedRequest &) {
        return drivePage(QStringLiteral("诊断报告"), DriveFiles::reportRecords());
    });
    http.route(
        "GET", QStringLiteral("/web/client/skydrive/LearnDataList"), [](const RecordedRequest &) {
            return drivePage(QStringLiteral("个性化资料"), DriveFiles::learnDataRecords(), true);
        });
    // The office viewer shows the document it is given; asked without a
    // display type it is the classroom's slide player.
    http.route("GET", QStringLiteral("/web/office"), [](const RecordedRequest &r) {
        if (!r.query().hasQueryItem(QStringLiteral("displaytype")))
            return SlidePlayer::page(r);
        const QUrl target(queryValue(r, QStringLiteral("furl")));
        StandInReply reply;
        if (target.scheme() != QLatin1String("http") && target.scheme() != QLatin1String("https")) {
            reply.status = 404;
            return reply;
        }
        reply.status = 302;
        reply.contentType = "text/plain";
        reply.headers.append(qMakePair(QByteArray("Location"), target.toEncoded()));
        return reply;
    });
    http.route("GET", QStringLiteral("/web/client/skydrive/files/*"), [](const RecordedRequest &) {
        StandInReply reply;
        reply.contentType = "application/pdf";
        reply.body = TeachingFiles::handoutPdf();
        return reply;
    });
}
