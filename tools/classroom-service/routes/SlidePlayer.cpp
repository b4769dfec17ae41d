/*
 * Serves a browser slide player filled with a fixed deck's step counts, and works out where a page
 * or step command leaves that deck. Both halves read kDeckSteps, so the script and the room agree
 * on how many steps a page has. The player page keeps its position in its own script, while step()
 * keeps none and reads and rewrites the control passed in. They differ on jumps: the script's
 * goPage() returns to the step a page was left on, the room's goto starts the page at step 0.
 */
#include "classroom-service/routes/SlidePlayer.h"

#include "classroom-service/routes/RouteHelpers.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace SlidePlayer {

namespace {

// In the script "sn" is clamped to the deck, so with five pages sn=9 opens page 4 and a missing
// value opens page 0. The client's moves go through show(), which posts only on a real change:
// goPage() to the current page stays silent, as do the first render and standIn.set(). btmLeft at
// step 0 of page 3 lands on page 2 with its 3 steps shown. silence() stores undefined as a reply,
// which hasOwnProperty still finds, so the getter returns undefined instead of the real value.
const char *const kPage = R"html(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>幻灯片</title>
<style>
html, body { margin: 0; height: 100%; overflow: hidden; font-family: sans-serif;
  background: #3a3a3a; }
#slide { position: absolute; left: 50%; top: 50%; transform: translate(-50%, -50%);
  width: min(100vw, 150vh); height: min(100vh, 66.6667vw); background: #fff;
  display: flex; flex-direction: column; align-items: center; justify-content: center; }
#title { font-size: 32px; color: #2a4d8f; margin: 0 0 16px; }
.item { font-size: 20px; margin: 6px; opacity: 0.1; transition: opacity 0.2s; }
.item.shown { opacity: 1; }
.corner { position: absolute; width: 16px; height: 16px; background: #e8552a; }
#where { position: absolute; right: 24px; bottom: 8px; color: #999; font-size: 12px; }
</style></head>
<body><div id="slide"><h1 id="title"></h1><div id="items"></div>
<div class="corner" style="left: 0; top: 0"></div><div class="corner" style="right: 0; top: 0"></div>
<div class="corner" style="left: 0; bottom: 0"></div><div class="corner" style="right: 0; bottom: 0"></div>
<div id="where"></div></div>
<script>
(function () {
  var steps = %STEPS%;
  var total = steps.length;
  var params = new URLSearchParams(location.search);
  var furl = params.get('furl') || '';
  var page = Math.min(Math.max(parseInt(params.get('sn'), 10) || 0, 0), total - 1);
  var stepOf = steps.map(function () { return 0; });
  var calls = [];
  var answers = {};
  function answer(name, real) {
    return Object.prototype.hasOwnProperty.call(answers, name) ? answers[name] : real;
  }
  function render() {
    document.getElementById('title').textContent = '第' + (page + 1) + '页';
    var items = document.getElementById('items');
    items.innerHTML = '';
    for (var i = 1; i <= steps[page]; i++) {
      var d = document.createElement('div');
      d.className = 'item' + (i <= stepOf[page] ? ' shown' : '');
      d.textContent = '要点 ' + i;
      items.appendChild(d);
    }
    document.getElementById('where').textContent =
      (page + 1) + '/' + total + ' · ' + stepOf[page] + ' · ' + furl.split('/').pop();
  }
  function post() {
    var h = window.webkit && window.webkit.messageHandlers;
    if (h) h.sendMessage.postMessage(
      { totalPage: String(total), curPage: page, curStep: stepOf[page] });
  }
  function show(p, s) {
    var changed = p !== page || s !== stepOf[p];
    page = p;
    stepOf[p] = s;
    render();
    if (changed) post();
  }
  window.getPageNum = function () {
    calls.push('getPageNum()');
    return answer('getPageNum', { curPage: page, totalPage: String(total) });
  };
  window.getStepNum = function (p) {
    calls.push('getStepNum(' + p + ')');
    return answer('getStepNum', p >= 0 && p < total ? stepOf[p] : 0);
  };
  window.goPage = function (p) {
    calls.push('goPage(' + p + ')');
    if (p >= 0 && p < total) show(p, stepOf[p]);
  };
  window.controlBtnClick = function (which) {
    calls.push('controlBtnClick("' + which + '")');
    if (which === 'btmRight') {
      if (stepOf[page] < steps[page]) show(page, stepOf[page] + 1);
      else if (page < total - 1) show(page + 1, 0);
    } else if (which === 'btmLeft') {
      if (stepOf[page] > 0) show(page, stepOf[page] - 1);
      else if (page > 0) show(page - 1, steps[page - 1]);
    }
  };
  // For tests: the calls so far, a position set without a message, and
  // replies put in place of the real ones.
  window.standIn = {
    calls: calls,
    clear: function () { calls.length = 0; },
    set: function (p, s) { page = p; stepOf[p] = s; render(); },
    position: function () { return { page: page, step: stepOf[page] }; },
    slide: function () {
      var r = document.getElementById('slide').getBoundingClientRect();
      return { x: r.left, y: r.top, w: r.width, h: r.height,
               vw: window.innerWidth, vh: window.innerHeight };
    },
    answer: function (name, value) { answers[name] = value; },
    silence: function (name) { answers[name] = undefined; },
    reallyAnswer: function (name) { delete answers[name]; }
  };
  render();
})();
</script></body></html>
)html";

} // namespace

StandInReply page(const RecordedRequest &request)
{
    StandInReply reply;
    const QUrl deck(RouteHelpers::queryValue(request, QStringLiteral("furl")));
    // Only the scheme is looked at, since the slides come from kDeckSteps whatever deck is named.
    // A missing furl gives a URL without a scheme and so ends as 404 too.
    if (deck.scheme() != QLatin1String("http") && deck.scheme() != QLatin1String("https")) {
        reply.status = 404;
        return reply;
    }
    QJsonArray steps;
    for (int n : kDeckSteps)
        steps.append(n);
    reply.contentType = "text/html; charset=utf-8";
    // Works on a copy, so the template stays intact for the next request. Compact JSON is also a
    // valid script literal: the line becomes "var steps = [2,0,3,1,0];". The placeholder here has
    // to match the one in kPage exactly.
    reply.body
        = QByteArray(kPage).replace("%STEPS%", QJsonDocument(steps).toJson(QJsonDocument::Compact));
    return reply;
}

// Moves local copies and writes to state only after the switch, so an unknown command leaves state
// untouched. A known command that cannot move, such as next page on the last page, still returns
// true and reports the position it found.
bool step(const ProtoMsg::PptControlPageStep &command, ProtoMsg::PptControl &state)
{
    const int total = int(kDeckSteps.size());
    int page = std::clamp(state.currentpage(), 0, total - 1);
    // The limit depends on the page, so the page has to be clamped first. A state of page 9, step
    // 5 becomes page 4, step 0.
    int at = std::clamp(state.currentstep(), 0, kDeckSteps[page]);
    switch (command.pptcontrolpagesteptype()) {
    case ProtoMsg::PCPS_NEXT_PAGE:
    case ProtoMsg::PCPS_NEXT_PAGE_FIX:
        if (page < total - 1) {
            ++page;
            at = 0;
        }
        break;
    case ProtoMsg::PCPS_LAST_PAGE:
        if (page > 0) {
            --page;
            at = 0;
        }
        break;
    case ProtoMsg::PCPS_NEXT_STEP:
        // The last step number is included: page 2 runs through 0, 1, 2 and 3, and one more
        // command opens page 3 at step 0. A page with 0 steps is left at once, and the end of the
        // deck stays where it is.
        if (at < kDeckSteps[page]) {
            ++at;
        } else if (page < total - 1) {
            ++page;
            at = 0;
        }
        break;
    case ProtoMsg::PCPS_LAST_STEP:
        if (at > 0) {
            --at;
        } else if (page > 0) {
            --page;
            // Enters the earlier page with all its steps shown, which undoes the step forward:
            // page 3, step 0 goes back to page 2, step 3. The last-page command above enters it at
            // step 0 instead.
            at = kDeckSteps[page];
        }
        break;
    case ProtoMsg::PCPS_GOTO_PAGE:
        page = std::clamp(command.currentpage(), 0, total - 1);
        at = 0;
        break;
    default:
        return false;
    }
    state.set_cid(command.cid());
    // A command without an address keeps the one state already holds.
    if (!command.uri().empty())
        state.set_uri(command.uri());
    state.set_controltype(ProtoMsg::PCT_CHANGED);
    state.set_currentpage(page);
    state.set_currentstep(at);
    state.set_totalpage(total);
    return true;
}

} // namespace SlidePlayer
