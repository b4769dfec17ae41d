#include "classroom-service/ClassroomService.h"
#include "classroom-service/routes/Routes.h"

namespace {

// The countdown timer's teacher page: the teacher sets minutes and seconds
// and starts; the page counts down by itself and tells the client with the
// text {"type":"cdtimer_start","param":"hours,minutes,seconds,0"}.
const char *const kTimerPage = R"html(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>计时器</title>
<style>
body { font-family: sans-serif; text-align: center; margin: 8px; background: #f4f4f4; }
#clock { font-size: 40px; margin: 8px 0; }
input { width: 3em; }
</style></head>
<body>
<div id="clock">05:00</div>
<input id="minutes" type="number" min="0" max="599" value="5">分
<input id="seconds" type="number" min="0" max="59" value="0">秒
<button id="start">开始</button>
<script>
var left = 0, ticker = null;
function two(n) { return (n < 10 ? '0' : '') + n; }
function show() {
  document.getElementById('clock').textContent = two(Math.floor(left / 60)) + ':' + two(left % 60);
}
function start() {
  var m = Math.max(0, parseInt(document.getElementById('minutes').value, 10) || 0);
  var s = Math.min(59, Math.max(0, parseInt(document.getElementById('seconds').value, 10) || 0));
  left = m * 60 + s;
  show();
  clearInterval(ticker);
  ticker = setInterval(function () {
    if (left > 0) { left--; show(); } else { clearInterval(ticker); }
  }, 1000);
  var param = [Math.floor(m / 60), m % 60, s, 0].join(',');
  if (window.webkit && window.webkit.messageHandlers)
    window.webkit.messageHandlers.sendMessage.postMessage(
      JSON.stringify({ type: 'cdtimer_start', param: param }));
}
document.getElementById('start').addEventListener('click', start);
</script>
</body></html>
)html";

} // namespace

void registerToolPageRoutes(ClassroomService &service)
{
    service.http().route("GET", QStringLiteral("/tools/timer.html"), [](const RecordedRequest &) {
        StandInReply reply;
        reply.contentType = "text/html; charset=utf-8";
        reply.body = QByteArray(kTimerPage);
        return reply;
    });
}
