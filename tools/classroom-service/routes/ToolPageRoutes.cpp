/*
 * Serves a self-contained countdown page whose script keeps the remaining seconds in left and its
 * interval in ticker. A click on start shows the question while a count runs and otherwise calls
 * start(), which reads the inputs, runs count() and then posts the setting to the client if the
 * handlers exist. resumeCountdown() leads into the same count() but posts nothing. Since count()
 * clears the old interval before making another, two never tick at once.
 */
#include "classroom-service/ClassroomService.h"
#include "classroom-service/routes/Routes.h"

namespace {

// The countdown timer's teacher page: the teacher sets minutes and seconds
// and starts; the page counts down by itself and tells the client with the
// text {"type":"cdtimer_start","param":"hours,minutes,seconds,0"}. A start
// while the count runs asks first, so a stray click never throws the class's
// count away, and the second click of a double-click is the same click.
const char *const kTimerPage = R"html(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>计时器</title>
<style>
body { font-family: sans-serif; text-align: center; margin: 8px; background: #f4f4f4; }
#clock { font-size: 40px; margin: 8px 0; }
input { width: 3em; }
#ask { margin-top: 8px; }
</style></head>
<body>
<div id="clock">05:00</div>
<input id="minutes" type="number" min="0" max="599" value="5">分
<input id="seconds" type="number" min="0" max="59" value="0">秒
<button id="start">开始</button>
<div id="ask" hidden>正在计时，重新开始？
<button id="restart">重新开始</button> <button id="keep">继续计时</button></div>
<script>
var left = 0, ticker = null;
function two(n) { return (n < 10 ? '0' : '') + n; }
function show() {
  document.getElementById('clock').textContent = two(Math.floor(left / 60)) + ':' + two(left % 60);
}
function running() { return ticker !== null && left > 0; }
function ask(on) { document.getElementById('ask').hidden = !on; }
function count(seconds) {
  left = seconds;
  show();
  clearInterval(ticker);
  ticker = null;
  if (left <= 0) { ask(false); return; }
  ticker = setInterval(function () {
    if (left > 0) { left--; show(); }
    // A count that reached 00:00 is over: nothing left to restart.
    if (left === 0) { clearInterval(ticker); ticker = null; ask(false); }
  }, 1000);
}
function start() {
  ask(false);
  var m = Math.max(0, parseInt(document.getElementById('minutes').value, 10) || 0);
  var s = Math.min(59, Math.max(0, parseInt(document.getElementById('seconds').value, 10) || 0));
  count(m * 60 + s);
  var param = [Math.floor(m / 60), m % 60, s, 0].join(',');
  if (window.webkit && window.webkit.messageHandlers)
    window.webkit.messageHandlers.sendMessage.postMessage(
      JSON.stringify({ type: 'cdtimer_start', param: param }));
}
// The count the class runs already, for a teacher who comes back: its
// setting as it was sent, and the milliseconds since it started. Nothing is
// sent: the class has it.
function resumeCountdown(param, elapsedMs) {
  var p = String(param).split(',').map(function (v) { return Math.max(0, parseInt(v, 10) || 0); });
  var h = p[0] || 0, m = p[1] || 0, s = p[2] || 0;
  document.getElementById('minutes').value = h * 60 + m;
  document.getElementById('seconds').value = s;
  ask(false);
  count(Math.max(0, h * 3600 + m * 60 + s - Math.floor(Math.max(0, elapsedMs) / 1000)));
}
// A click's detail counts the clicks of one double- or triple-click.
function once(action) {
  return function (event) { if (event.detail <= 1) action(); };
}
document.getElementById('start').addEventListener('click', once(function () {
  if (running()) ask(true); else start();
}));
document.getElementById('restart').addEventListener('click', once(start));
document.getElementById('keep').addEventListener('click', once(function () { ask(false); }));
</script>
</body></html>
)html";

} // namespace

// For example, 90 minutes and 75 seconds: the seconds are capped at 59, the count is 5459 seconds,
// the clock shows 90:59 and the client gets "1,30,59,0". Resuming that setting after 61500 ms
// takes off 61 whole seconds and shows 89:58. If more time has passed than was set, the count is
// held at 0 and no interval starts.
void registerToolPageRoutes(ClassroomService &service)
{
    service.http().route("GET", QStringLiteral("/tools/timer.html"), [](const RecordedRequest &) {
        StandInReply reply;
        reply.contentType = "text/html; charset=utf-8";
        // The constructor copies the text up to its terminating null, so each reply owns its bytes
        // and the page must not contain a null character.
        reply.body = QByteArray(kTimerPage);
        return reply;
    });
}
