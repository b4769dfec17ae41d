/*
 * Answers the HTTP calls around a lesson's teaching material: file lists, homework reports,
 * question and answer pictures, an import page and subject attachments. Some handlers hold the
 * shared ServiceData by reference and wrap what it returns; the others hold nothing and build the
 * reply from the request alone. Pictures are drawn anew for each request, with the request's own
 * ids in the caption, so a viewer can tell which request a picture answers.
 */
#include "classroom-service/ClassroomService.h"
#include "classroom-service/routes/RouteHelpers.h"
#include "classroom-service/routes/Routes.h"
#include "classroom-service/routes/ServiceData.h"
#include "classroom-service/routes/TeachingFiles.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace RouteHelpers;

void registerTeachingRoutes(ClassroomService &service)
{
    auto &http = service.http();
    ServiceData &data = ServiceData::of(service);

    // The handler keeps a reference to data long after this function has returned, so the
    // ServiceData must outlive the routes.
    http.route("GET", QStringLiteral("/ravoraziv/api/v1/live/arrangement/teachFileList/"),
        [&data](const RecordedRequest &r) {
            const QString id = queryValue(r, QStringLiteral("arrangementId"));
            // An id that finds no lesson gets a failure message instead of an empty list, so the
            // client can tell the two apart.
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
        // Both ids go into the caption, so a request lacking either gets a 404 instead of a
        // picture that names nothing.
        if (subject.isEmpty() || homework.isEmpty()) {
            StandInReply missing;
            missing.status = 404;
            return missing;
        }
        StandInReply reply;
        reply.contentType = "image/png";
        // The remainder lies between 0 and 359 and depends on the subject alone: a hash of 725
        // gives 5. Two homeworks with the same subject therefore differ only in their caption.
        reply.body = TeachingFiles::drawnPicture(
            QStringLiteral("作答 %1 / %2").arg(subject, homework), int(qHash(subject) % 360));
        return reply;
    });

    // The render service: a homework question, or the verdict under an
    // answer, as a picture naming the question and the page it was drawn
    // for. Pages of a question are as wide as they are high; verdicts are
    // low strips.
    http.route("POST", QStringLiteral("/html2image/"), [](const RecordedRequest &r) {
        const QJsonObject body = r.json();
        const QJsonObject params = body.value(QStringLiteral("params")).toObject();
        // A missing or empty subjectList does not fail here: first() on an empty array yields an
        // undefined value, whose string is empty, and the check below turns that into a 400.
        const QString subject
            = params.value(QStringLiteral("subjectList")).toArray().first().toString();
        const QString pageId = body.value(QStringLiteral("pageId")).toString();
        if (subject.isEmpty() || pageId.isEmpty()) {
            StandInReply missing;
            missing.status = 400;
            return missing;
        }
        // Only an explicit false asks for a verdict. If showSubject is absent or not a boolean,
        // the default of true applies and the question itself is drawn.
        const bool verdict = !params.value(QStringLiteral("showSubject")).toBool(true);
        StandInReply reply;
        reply.contentType = "image/png";
        // The two-argument arg() fills both places in one pass, so a "%2" inside a result or
        // subject is kept as text and not replaced in turn.
        reply.body = verdict
            ? TeachingFiles::drawnPicture(
                QStringLiteral("%1 %2").arg(
                    params.value(QStringLiteral("result")).toString(), pageId),
                120, QSize(480, 160))
            : TeachingFiles::drawnPicture(QStringLiteral("题目 %1 / %2").arg(subject, pageId),
                int(qHash(subject) % 360), QSize(480, 480));
        return reply;
    });

    // A student's answer to a homework question, as the student's client
    // uploaded it: a tall picture naming it.
    http.route("GET", QStringLiteral("/homework/answers/*"), [](const RecordedRequest &r) {
        // Only the last piece of the path counts: "/homework/answers/7/42.png" gives "42.png", and
        // the caption then names "42".
        const QString name = r.path.section(QLatin1Char('/'), -1);
        if (!name.endsWith(QStringLiteral(".png"))) {
            StandInReply missing;
            missing.status = 404;
            return missing;
        }
        StandInReply reply;
        reply.contentType = "image/png";
        // chopped(4) drops ".png"; the check above guarantees that those four characters are
        // there.
        reply.body = TeachingFiles::drawnPicture(
            QStringLiteral("学生作答 %1").arg(name.chopped(4)), 30, QSize(480, 720));
        return reply;
    });

    // The study hub's import page: the teacher imports the lesson's material,
    // then the page says it is done ("openNextCW").
    http.route(
        "GET", QStringLiteral("/web/client/skydrive/ClassImport"), [](const RecordedRequest &) {
            StandInReply reply;
            reply.contentType = "text/html; charset=utf-8";
            // The page posts "ready" to callNative as soon as its script runs, and openNextCW only
            // after the click, handing back the query it was opened with. Both need the client's
            // message handlers under window.webkit.
            reply.body = QByteArray(R"html(<!DOCTYPE html><html><head><meta charset="utf-8">
<title>导入学习资料</title></head><body style="background:#33373E;color:white">
<h1>导入学习资料</h1><p id="query"></p>
<button id="done" onclick="finish()">导入完成</button>
<script>
document.getElementById('query').textContent = location.search;
function finish() {
  window.webkit.messageHandlers.openNextCW.postMessage({query: location.search});
}
window.webkit.messageHandlers.callNative.postMessage('ready');
</script></body></html>)html");
            return reply;
        });

    http.route(
        "GET", QStringLiteral("/live/subject/attachment"), [&data](const RecordedRequest &r) {
            const QJsonArray list
                = data.subjectAttachments(queryValue(r, QStringLiteral("subjectId")));
            // Having no attachments is still a success, but one with a message for the user, so
            // this reply is put together by hand.
            if (list.isEmpty())
                return StandInReply::json(QJsonObject {
                    {"success", true}, {"data", QJsonArray()}, {"message", "该题暂无附件"}});
            return StandInReply::success(list);
        });
}
