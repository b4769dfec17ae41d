// The web media player page of the classroom and the class media it plays.
#include "classroom-service/ClassroomService.h"
#include "classroom-service/routes/Routes.h"
#include "classroom-service/routes/StandInMediaFiles.h"

namespace {

// The player page: the object `player` the client drives (start, currentTime,
// play, pause, destroy) over one media element for audio and video alike,
// with no type on it: the class media are WebM and Ogg whatever their names.
// Every call is kept in player.calls and told to the stand-in at
// "web_media_player/log?call=…"; the teacher's own play, pause and seek are
// posted to "sendMessage"; the page is ready when the media's length is
// known. page.localToggle() and page.localSeek(t) act as the teacher's
// clicks on the controls.
const char *const kPlayerPage = R"html(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>媒体播放器</title>
<style>
html, body { margin: 0; height: 100%; background: #000; color: #ccc; font: 12px sans-serif; }
video { width: 100%; height: calc(100% - 18px); display: block; background: #000; }
#query { height: 18px; overflow: hidden; white-space: nowrap; }
</style></head>
<body>
<div id="query"></div>
<video id="media" controls playsinline preload="auto"></video>
<script>
(function () {
  var media = document.getElementById('media');
  document.getElementById('query').textContent = location.search;
  var expected = { play: 0, pause: 0, seek: 0 };
  var readySent = false;
  function post(body) {
    if (window.webkit && window.webkit.messageHandlers)
      window.webkit.messageHandlers.sendMessage.postMessage(body);
  }
  function log(call) {
    player.calls.push(call);
    console.log('player: ' + call);
    try { fetch('web_media_player/log?call=' + encodeURIComponent(call)); } catch (e) { }
  }
  function playNow() {
    if (media.paused) expected.play++;
    var p = media.play();
    if (p && p.catch) p.catch(function (e) { console.log('play refused: ' + e); });
  }
  window.player = {
    calls: [],
    start: function (url) {
      log('start ' + url);
      readySent = false;
      media.src = url;
      playNow();
    },
    play: function () { log('play'); playNow(); },
    pause: function () { log('pause'); if (!media.paused) expected.pause++; media.pause(); },
    destroy: function () {
      log('destroy');
      if (!media.paused) expected.pause++;
      media.pause();
      media.removeAttribute('src');
      media.load();
    },
    get currentTime() { return media.currentTime; },
    set currentTime(t) { log('currentTime=' + t); expected.seek++; media.currentTime = t; },
    state: function () {
      return { paused: media.paused, currentTime: media.currentTime, duration: media.duration,
               readyState: media.readyState, src: media.currentSrc, error: media.error ? media.error.code : 0 };
    }
  };
  window.page = {
    localToggle: function () {
      if (media.paused) { var p = media.play(); if (p && p.catch) p.catch(function () { }); }
      else media.pause();
    },
    localSeek: function (t) { media.currentTime = t; }
  };
  media.addEventListener('loadedmetadata', function () {
    if (readySent) return;
    readySent = true;
    post({ key: 'on_player_ready', data: { duration: media.duration } });
  });
  media.addEventListener('play', function () {
    if (expected.play > 0) { expected.play--; return; }
    post({ key: 'on_player_local_toggle_play', data: { paused: false } });
  });
  media.addEventListener('pause', function () {
    if (expected.pause > 0) { expected.pause--; return; }
    post({ key: 'on_player_local_toggle_play', data: { paused: true } });
  });
  media.addEventListener('seeked', function () {
    if (expected.seek > 0) { expected.seek--; return; }
    post({ key: 'on_player_local_seek_end', data: media.currentTime });
  });
})();
</script>
</body></html>
)html";

} // namespace

void registerMediaPlayerRoutes(ClassroomService &service)
{
    StandInHttpServer &http = service.http();
    http.route("GET", QStringLiteral("/web/web_media_player.html"), [](const RecordedRequest &) {
        StandInReply reply;
        reply.contentType = "text/html; charset=utf-8";
        reply.body = QByteArray(kPlayerPage);
        return reply;
    });
    http.route("GET", QStringLiteral("/web/web_media_player/log"), [](const RecordedRequest &) {
        StandInReply reply;
        reply.status = 204;
        reply.contentType = "text/plain";
        return reply;
    });
    http.route("GET", QStringLiteral("/media/lesson.mp4"), [](const RecordedRequest &r) {
        return StandInMediaFiles::serveFile(
            StandInMediaFiles::videoFile(), "video/webm", r.header("Range"));
    });
    http.route("GET", QStringLiteral("/media/song.mp3"), [](const RecordedRequest &r) {
        return StandInMediaFiles::serveFile(
            StandInMediaFiles::audioFile(), "audio/ogg", r.header("Range"));
    });
}
