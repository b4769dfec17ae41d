// A page's script messages: 1,000 posts through window.webkit.messageHandlers
// (our shim over a web channel, each body kept as JSON and handed to its
// handler) beside 1,000 plain calls of a web-channel object in the same kind
// of page. Both run in one go; the shim should cost at most about 1.5 times
// the plain calls.
//
//   QT_QPA_PLATFORM=offscreen build/bench/web/bench_web
//   (as root the web engine runs without its sandbox)

#include "web/WebScriptBridge.h"

#include "QtBenchmarkMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>
#include <unistd.h>

namespace {

// Shared by both benches, so their times per pass compare directly.
constexpr int kPosts = 1000;

// The plain receiver: the same text per call, counted.
class PlainReceiver : public QObject
{
    Q_OBJECT
public:
    int received = 0;
    // Q_INVOKABLE lets the page call this through the channel. A call with an empty argument is
    // not counted, so it would show up as a lost one.
    Q_INVOKABLE void post(const QString &name, const QString &json)
    {
        if (!name.isEmpty() && !json.isEmpty())
            ++received;
    }
};

// viaPlain() builds its JSON text itself, whereas viaShim() hands over an object and leaves that
// to the shim. connectPlain() finishes asynchronously: plain stays null until the channel's
// callback runs, and the title change tells the C++ side that it has.
const char *const kPage = R"html(<!DOCTYPE html><html><body><script>
function viaShim(n) {
  for (var i = 0; i < n; i++)
    window.webkit.messageHandlers.bench.postMessage({ i: i, text: 'step' });
}
var plain = null;
function viaPlain(n) {
  for (var i = 0; i < n; i++)
    plain.post('bench', JSON.stringify({ body: { i: i, text: 'step' } }));
}
function connectPlain() {
  new QWebChannel(qt.webChannelTransport, function (c) {
    plain = c.objects.plain;
    document.title = 'ready';
  });
}
</script></body></html>)html";

// Keeps the event loop turning, since the page's messages arrive as events on this thread. It
// returns nothing, so after a timeout the caller has to test its condition again, as the timed
// loops do.
void spinUntil(const std::function<bool()> &done, int timeoutMs = 60000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
}

bool load(QWebEngineView &view)
{
    bool finished = false;
    // Connected before setHtml() starts the load, so the signal cannot be missed.
    QObject::connect(&view, &QWebEngineView::loadFinished, [&finished](bool) { finished = true; });
    view.setHtml(QString::fromUtf8(kPage), QUrl(QStringLiteral("http://bench.invalid/")));
    spinUntil([&] { return finished; });
    return finished;
}

void BM_ShimPosts(benchmark::State &state)
{
    QWebEngineView view;
    auto *bridge = new WebScriptBridge(view.page(), &view);
    int received = 0;
    bridge->addScriptMessageHandler(QStringLiteral("bench"), [&received](const QVariant &body) {
        if (body.isValid())
            ++received;
    });
    if (!load(view)) {
        state.SkipWithError("page did not load");
        return;
    }
    // The channel is up once a first post arrives.
    view.page()->runJavaScript(QStringLiteral("viaShim(1)"));
    spinUntil([&] { return received == 1; });
    for (auto _ : state) {
        // Clears the count before posting, which also drops the warm-up post.
        received = 0;
        // runJavaScript() returns without waiting for the script, so the pass ends only when the
        // handler has seen all posts.
        view.page()->runJavaScript(QStringLiteral("viaShim(%1)").arg(kPosts));
        spinUntil([&] { return received == kPosts; });
        if (received != kPosts)
            state.SkipWithError("posts lost");
    }
    state.SetItemsProcessed(state.iterations() * kPosts);
}

void BM_PlainChannelCalls(benchmark::State &state)
{
    QWebEngineView view;
    auto *channel = new QWebChannel(&view);
    PlainReceiver receiver;
    // The name must match c.objects.plain in the page's script.
    channel->registerObject(QStringLiteral("plain"), &receiver);
    view.page()->setWebChannel(channel);
    QFile js(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    js.open(QIODevice::ReadOnly);
    QWebEngineScript script;
    // Qt's channel script has to run before the page's own code and in the same JavaScript world,
    // or connectPlain() would find no QWebChannel constructor. It is inserted before load()
    // because it applies to documents created afterwards.
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setSourceCode(QString::fromUtf8(js.readAll()));
    view.page()->scripts().insert(script);
    if (!load(view)) {
        state.SkipWithError("page did not load");
        return;
    }
    view.page()->runJavaScript(QStringLiteral("connectPlain()"));
    spinUntil([&] { return view.page()->title() == QLatin1String("ready"); });
    for (auto _ : state) {
        receiver.received = 0;
        view.page()->runJavaScript(QStringLiteral("viaPlain(%1)").arg(kPosts));
        spinUntil([&] { return receiver.received == kPosts; });
        if (receiver.received != kPosts)
            state.SkipWithError("calls lost");
    }
    state.SetItemsProcessed(state.iterations() * kPosts);
}

// Page scripts run in another process, so this process's CPU time would miss much of the work;
// real time covers both sides.
BENCHMARK(BM_ShimPosts)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_PlainChannelCalls)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace

int main(int argc, char **argv)
{
    // Set before the application starts, because the web engine reads it when it starts up.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    return runQtBenchmarks<QApplication>(argc, argv);
}

#include "WebBridgeBench.moc"
