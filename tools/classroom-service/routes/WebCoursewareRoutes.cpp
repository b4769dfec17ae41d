/*
 * Serves one courseware page whose script shows a step number and records its traffic. The step
 * travels both ways: the next button raises it and posts it, while setData takes a number from
 * value.step and shows it without posting, so a relayed state is not echoed back. post() logs
 * before it sends, so the record is there even if the client's handler is missing and the send
 * throws.
 */
#include "classroom-service/ClassroomService.h"
#include "classroom-service/routes/Routes.h"

namespace {

// A web courseware page: it says it is prepared (after "prepareDelay" ms of
// its query, 0 by default), takes data through window.webTool.setData and
// shares its state through "bridgeEmitter". Every call it gets or makes is
// kept in window.calls for tests to read by script; the buttons let a
// person play it under scripts/run.
const char *const kWebCoursewarePage = R"html(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>网页课件</title>
<style>
body { font-family: sans-serif; margin: 12px; background: #fdfaf2; }
#step { font-size: 48px; margin: 12px 0; }
#data { font-size: 14px; color: #555; white-space: pre-wrap; word-break: break-all; }
</style></head>
<body>
<div>第 <span id="step">0</span> 步</div>
<button id="next">下一步</button> <button id="finish">下一个课件</button>
<div id="data"></div>
<script>
window.calls = [];
var step = 0;
function log(name, value) { window.calls.push({ name: name, value: value }); }
function post(name, body) {
  log('post ' + name, body);
  window.webkit.messageHandlers[name].postMessage(body);
}
function show(data) {
  document.getElementById('data').textContent = data;
  try {
    var state = JSON.parse(data);
    if (state && state.value && typeof state.value.step === 'number') {
      step = state.value.step;
      document.getElementById('step').textContent = step;
    }
  } catch (e) { }
}
window.webTool = {
  setData: function (data) { log('setData', data); show(String(data)); }
};
// Page state for the class: the client relays it.
function emitState(value) { post('bridgeEmitter', JSON.stringify({ key: '', value: value })); }
// count states gapMs apart, numbered from 1.
function emitBurst(count, gapMs) {
  var n = 0;
  var tick = function () {
    n++;
    emitState({ step: n });
    if (n < count) setTimeout(tick, gapMs);
  };
  tick();
}
function openNext() { post('bridgeEmitter', JSON.stringify({ key: 'openNextCW', value: {} })); }
function chooseCloudFile(record) {
  post('bridgeEmitter', JSON.stringify({ key: 'cloudDriveOpen', value: record }));
}
function openCourseware(record) { post('cloudDriveOpen', JSON.stringify(record)); }
document.getElementById('next').addEventListener('click', function () {
  step++;
  document.getElementById('step').textContent = step;
  emitState({ step: step });
});
document.getElementById('finish').addEventListener('click', openNext);
log('load', location.search);
var delay = parseInt(new URLSearchParams(location.search).get('prepareDelay') || '0', 10);
setTimeout(function () { log('prepared', ''); post('onWebToolPrepared', ''); }, delay);
</script>
</body></html>
)html";

} // namespace

// With "?prepareDelay=500" window.calls starts with the load entry, and the prepared entry and its
// post follow about 500 ms later. Data that is not JSON is still displayed but leaves the step
// alone. emitBurst(3, 100) posts steps 1, 2 and 3, the first at once and the others about 100 ms
// apart, without changing the page's own step.
void registerWebCoursewareRoutes(ClassroomService &service)
{
    service.http().route(
        "GET", QStringLiteral("/web/courseware/page"), [](const RecordedRequest &) {
            StandInReply reply;
            reply.contentType = "text/html; charset=utf-8";
            // The bytes are the same whatever the query says: the page's script reads the delay
            // from its own address.
            reply.body = QByteArray(kWebCoursewarePage);
            return reply;
        });
}
