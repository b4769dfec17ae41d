// The course-monitor page: the lessons under way, each with a button that
// asks the client's container to enter it ("enter_classroom" with the JSON
// text {"classroom_id": id}).
#include "classroom-service/ClassroomService.h"
#include "classroom-service/routes/RouteHelpers.h"
#include "classroom-service/routes/Routes.h"
#include "classroom-service/routes/ServiceData.h"

#include <QJsonDocument>

using RouteHelpers::queryValue;

// The page is built anew for each request, so it shows the lessons and channels as they are at
// that moment. ServiceData is captured by reference and must outlive the route.
void registerMonitorRoutes(ClassroomService &service)
{
    ServiceData &data = ServiceData::of(service);
    service.http().route("GET", QStringLiteral("/web/client-dev/teaching-learning/MonitorClass"),
        [&data](const RecordedRequest &r) {
            StandInReply reply;
            reply.contentType = "text/html; charset=utf-8";
            // Presence of a token is what is tested here. Without one the page gets an empty list,
            // and its script shows the notice whenever the list is empty.
            const bool signedIn = !queryValue(r, QStringLiteral("token")).isEmpty();
            const QByteArray lessons = signedIn
                ? QJsonDocument(data.monitoredLessons()).toJson(QJsonDocument::Compact)
                : QByteArray("[]");
            // The page is two raw literals with the lessons between them: compact JSON is also a
            // JavaScript array, so it completes "var lessons = " and the second literal starts
            // with the closing semicolon. Neither text may contain a bracket directly followed by
            // a double quote, which would end the literal early.
            reply.body = QByteArray(R"(<!DOCTYPE html><html><head><meta charset="utf-8">
<title>监课</title><style>
body { font-family: sans-serif; margin: 16px; color: #333; }
li { margin: 10px 0; } button { margin-left: 12px; color: #fff; background: #f85415;
  border: 0; border-radius: 4px; padding: 4px 10px; cursor: pointer; }
</style></head><body><h3>正在进行的课程</h3><p id="empty" hidden>登录已失效</p>
<ul id="lessons"></ul><script>
var lessons = )")
                + lessons + QByteArray(R"(;
document.getElementById('empty').hidden = lessons.length > 0;
lessons.forEach(function (l) {
  var li = document.createElement('li');
  li.textContent = l.classroomName + ' · ' + l.teacherName + ' · ' + l.classLabel + ' ';
  var b = document.createElement('button');
  b.textContent = '进入';
  b.id = 'enter-' + l.id;
  b.onclick = function () {
    var handlers = window.webkit && window.webkit.messageHandlers;
    if (handlers && handlers.enter_classroom)
      handlers.enter_classroom.postMessage(JSON.stringify({ classroom_id: l.id }));
  };
  li.appendChild(b);
  document.getElementById('lessons').appendChild(li);
});
</script></body></html>)");
            return reply;
        });
}
