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

#include <QJsonArray>
#include <QJsonDocument>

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

// The viewer of a PDF the stand-in serves (every one of them is the
// handout): its pages one under the other and where the teacher is,
// "1 / 3", in a bar above them.
StandInReply pdfViewerPage(const QString &fileName)
{
    // The name goes into the script as a JSON string that cannot end it.
    const QString name
        = QString::fromUtf8(QJsonDocument(QJsonArray {fileName}).toJson(QJsonDocument::Compact))
              .replace(QLatin1Char('<'), QStringLiteral("\\u003c"));
    StandInReply reply;
    reply.contentType = "text/html; charset=utf-8";
    reply.body = (QStringLiteral(R"(<!DOCTYPE html><html><head><meta charset="utf-8">
<title>文档预览</title><style>
body { margin: 0; background: #525659; font-family: sans-serif; }
#bar { position: sticky; top: 0; background: #323639; color: #fff; padding: 8px 16px;
  font-size: 14px; display: flex; justify-content: space-between; }
img { display: block; margin: 12px auto; width: 595px; max-width: 92%; aspect-ratio: 595 / 842;
  background: #fff;
  box-shadow: 0 1px 4px rgba(0, 0, 0, 0.4); }
</style></head><body><div id="bar"><span id="name"></span><span id="where"></span></div>
<div id="pages"></div><script>
var fileName = )")
        + name + QStringLiteral(R"([0];
var total = )")
        + QString::number(TeachingFiles::kHandoutPages) + QStringLiteral(R"(;
document.getElementById('name').textContent = fileName;
document.title = fileName;
var pages = document.getElementById('pages');
for (var i = 0; i < total; i++) {
  var img = document.createElement('img');
  img.src = '/web/office/page?n=' + i;
  img.alt = (i + 1) + ' / ' + total;
  img.onload = where;
  pages.appendChild(img);
}
function where() {
  var imgs = document.images, at = 0;
  for (var i = 0; i < imgs.length; i++)
    if (imgs[i].getBoundingClientRect().top < window.innerHeight / 2) at = i;
  document.getElementById('where').textContent = (at + 1) + ' / ' + total;
}
window.addEventListener('scroll', where);
where();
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
        // A PDF is shown page by page as pictures, as the service's viewer
        // does: a web engine without a PDF viewer of its own shows it too.
        if (target.path().endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
            return pdfViewerPage(target.fileName());
        reply.status = 302;
        reply.contentType = "text/plain";
        reply.headers.append(qMakePair(QByteArray("Location"), target.toEncoded()));
        return reply;
    });
    http.route("GET", QStringLiteral("/web/office/page"), [](const RecordedRequest &r) {
        StandInReply reply;
        bool ok = false;
        reply.body = TeachingFiles::handoutPagePng(queryValue(r, QStringLiteral("n")).toInt(&ok));
        if (!ok || reply.body.isEmpty()) {
            reply.status = 404;
            reply.body.clear();
            return reply;
        }
        reply.contentType = "image/png";
        return reply;
    });
    http.route("GET", QStringLiteral("/web/client/skydrive/files/*"), [](const RecordedRequest &r) {
        StandInReply reply;
        // A diagnosis report is a page of its own, loaded as it is.
        if (r.path.endsWith(QLatin1String(".html"))) {
            reply.contentType = "text/html; charset=utf-8";
            reply.body = QByteArrayLiteral(R"(<!DOCTYPE html><html><head><meta charset="utf-8">
<title>诊断报告 - 第一单元</title><style>
body { font-family: sans-serif; margin: 24px; color: #333; }
td, th { border: 1px solid #ddd; padding: 6px 16px; }
</style></head><body><h2>诊断报告 - 第一单元</h2><table>
<tr><th>知识点</th><th>掌握情况</th></tr>
<tr><td>分数的认识</td><td>掌握</td></tr>
<tr><td>小数乘法</td><td>需巩固</td></tr>
</table></body></html>)");
            return reply;
        }
        reply.contentType = "application/pdf";
        reply.body = TeachingFiles::handoutPdf();
        return reply;
    });
}
