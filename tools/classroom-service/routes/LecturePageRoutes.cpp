/*
 * Serves a single self-contained HTML page that draws whatever lecture state the client hands it.
 * The question bank is written into the page's script as JSON, so drawing a question needs no
 * further request. Each switch call is logged, redraws the page by the state's type and then posts
 * the new height. The script defines window.webTool before it posts onWebToolPrepared, so a client
 * that waits for that message can call it at once. Without window.webkit.messageHandlers the posts
 * are skipped and the page still draws, for instance in an ordinary browser.
 */
#include "classroom-service/ClassroomService.h"
#include "classroom-service/routes/Routes.h"
#include "classroom-service/signalling/StandInLecture.h"

#include <QJsonDocument>

namespace {

// The lecture page: the client switches it to a page by
// window.webTool.switch(state) and scrolls it by
// window.webTool.scrollByProportion(0, ratio); it says when it is ready for
// a state ("onWebToolPrepared") and how high a page came out
// ("onHeightChange", the JSON text {"height": n}). Every call it got is kept
// in window.lectureCalls for tests to read.
const char *const kLecturePage = R"html(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>导学案</title>
<style>
body { font-family: sans-serif; margin: 0; padding: 12px 16px 40px; color: #222; background: #fff; }
h2 { font-size: 18px; margin: 4px 0 12px; }
.kind { color: #888; font-size: 12px; }
.q { margin: 10px 0 18px; }
.stem { font-size: 15px; margin-bottom: 6px; }
.opt { margin: 4px 0 4px 12px; }
.opt.chosen { color: #1a73e8; font-weight: bold; }
.answer { color: #0a8a3a; margin-top: 8px; }
.analysis { color: #8a5a00; margin-top: 6px; }
.mark { font-size: 16px; margin-top: 8px; }
.mark.right { color: #0a8a3a; } .mark.wrong { color: #d93025; }
p { line-height: 1.7; }
</style></head>
<body><div id="page"><p class="kind">等待课件…</p></div>
<script>
var bank = __BANK__;
window.lectureCalls = [];
function post(name, body) {
  if (window.webkit && window.webkit.messageHandlers)
    window.webkit.messageHandlers[name].postMessage(body);
}
function el(tag, cls, text) {
  var e = document.createElement(tag);
  if (cls) e.className = cls;
  if (text !== undefined) e.textContent = text;
  return e;
}
function question(id, n, state, single) {
  var q = bank[id];
  var box = el('div', 'q');
  if (!q) { box.appendChild(el('div', 'stem', '题目 ' + id)); return box; }
  box.appendChild(el('div', 'stem', (n ? n + '. ' : '') + q.stem));
  var chosen = single && state.studentAnswers ? state.studentAnswers : [];
  q.options.forEach(function (o) {
    var picked = chosen.indexOf(o.charAt(0)) >= 0;
    box.appendChild(el('div', 'opt' + (picked ? ' chosen' : ''), o));
  });
  if (single && state.studentAnswers)
    box.appendChild(el('div', 'student', '学生作答：' + state.studentAnswers.join('、')));
  if (single && state.showAnswer === 'true') box.appendChild(el('div', 'answer', '答案：' + q.answer));
  if (single && state.showAnalyses === 'true') box.appendChild(el('div', 'analysis', '解析：' + q.analysis));
  if (single && state.correct === 'true' && state.result)
    box.appendChild(el('div', 'mark ' + state.result, state.result === 'right' ? '✔ 答对了' : '✘ 答错了'));
  return box;
}
function render(state) {
  var page = document.getElementById('page');
  page.innerHTML = '';
  page.appendChild(el('p', 'kind', state.category === 1 ? '试卷' : '导学案'));
  page.appendChild(el('h2', '', state.title || ''));
  if (state.type === 'content') {
    (state.contentList || []).forEach(function (t) { page.appendChild(el('p', '', t)); });
  } else if (state.type === 'singleSubject') {
    page.appendChild(question((state.subjectList || [])[0], state.index, state, true));
  } else if (state.type === 'subjectList') {
    (state.subjectList || []).forEach(function (id, i) { page.appendChild(question(id, i + 1, state, false)); });
  }
  post('onHeightChange', JSON.stringify({ height: document.documentElement.scrollHeight }));
}
window.webTool = {
  switch: function (state) {
    window.lectureCalls.push({ name: 'switch', state: state });
    render(state);
  },
  scrollByProportion: function (x, ratio) {
    window.lectureCalls.push({ name: 'scrollByProportion', x: x, ratio: ratio });
    var range = document.documentElement.scrollHeight - window.innerHeight;
    window.scrollTo(0, Math.max(0, range) * ratio);
  }
};
post('onWebToolPrepared', {});
</script>
</body></html>
)html";

} // namespace

// The page is put together once, at registration, so later changes to the question bank don't
// reach it. Requests play no part in the content: the handler ignores the query, and what is shown
// comes from the state passed to switch. Scrolling takes a share of the hidden height: with a
// 1600-pixel page in a 600-pixel window, a ratio of 0.5 scrolls to 500.
void registerLecturePageRoutes(ClassroomService &service)
{
    // JSON is also a valid script expression, so the bank can stand directly after "var bank =".
    // The placeholder must be spelled as in the page text, or the script would stop at an
    // undefined name. The script looks questions up by id and marks an option as chosen by its
    // first character: the answer "B" picks "B. 3/4". An id that isn't in the bank shows as a
    // plain line with the id.
    const QByteArray page
        = QByteArray(kLecturePage)
              .replace("__BANK__",
                  QJsonDocument(StandInLecture::questionBank()).toJson(QJsonDocument::Compact));
    // The page is captured by value, because the local variable is gone by the time a request
    // arrives.
    service.http().route("GET", QStringLiteral("/web/client/teaching-learning/guidance"),
        [page](const RecordedRequest &) {
            StandInReply reply;
            // The charset is named because the page contains Chinese text encoded as UTF-8.
            reply.contentType = "text/html; charset=utf-8";
            reply.body = page;
            return reply;
        });
}
