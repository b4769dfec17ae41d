// Media through a real Janus inside a private network namespace (run as
// root): the time from a join to the first remote frame, and the main
// thread's busy share while 16 remote 320 × 240 pictures at 15 fps paint in
// 16 tiles.
//
//   build/bench/media/bench_media
#include "QtBenchmarkMain.h"

#include "classroom-service/ClassroomService.h"
#include "classroom-service/media/StandInMedia.h"
#include "media/RtcVideoView.h"
#include "platform/rtc/janus/JanusRtcEngine.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGridLayout>
#include <QTimer>
#include <QWidget>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <sched.h>
#include <unistd.h>

namespace {

// Returns an empty array on success and a readable reason on failure, so nothing aborts here;
// Media::start() later hands the reason on. unshare() moves only the calling thread, and threads
// and child processes started afterwards inherit the new namespace, which is why the shell
// commands below act inside it.
QByteArray enterPrivateNetwork()
{
    if (geteuid() != 0)
        return "needs root (a private network namespace)";
    if (unshare(CLONE_NEWNET) != 0)
        return QByteArray("unshare: ") + std::strerror(errno);
    // A fresh network namespace has just a loopback interface, and that is down. The && chain
    // stops at the first failing command, so a non-zero status covers them all.
    if (std::system("ip link set lo up && ip link add jv0 type veth peer name jv1 && "
                    "ip addr add 127.0.0.2/32 dev jv0 && ip link set jv0 up && ip link set jv1 up")
        != 0)
        return "the namespace's interfaces could not be made";
    return {};
}

// Initialised before main() runs, so the threads that QApplication and the media code start later
// inherit the namespace. Calling it from inside main() after those threads exist would leave them
// in the old network.
const QByteArray g_problem = enterPrivateNetwork();

// Runs the event loop (blocking in it, as the program does) until pred()
// holds or ms pass.
bool spinUntil(const std::function<bool()> &pred, int ms)
{
    // A condition that already holds returns at once, without waiting for the first 5 ms tick.
    if (pred())
        return true;
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (pred())
            loop.quit();
    });
    check.start(5);
    // The loop is the timer's context object, so when pred() ends the wait early, the pending
    // timeout dies with the loop.
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    // Asked again because the loop may have ended by timeout. A predicate that is constantly false
    // therefore makes a plain wait of ms with events still handled, as used below.
    return pred();
}

// Counts the calling thread's CPU time alone: sleeping in the event loop and work on other threads
// add nothing. Two readings can be subtracted only if both come from the same thread.
double threadCpuMs()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

class Observer : public RtcEngineObserver
{
public:
    // May stay empty; engineRemoteVideoAvailable() tests it before calling.
    std::function<void(const QString &)> videoArrived;
    int joined = 0;
    void engineJoined(int) override { ++joined; }
    void engineJoinFailed(int, const QString &) override { }
    void engineConnectionLost() override { }
    void engineError(int, const QString &) override { }
    void engineRemoteUserJoined(const QString &) override { }
    void engineRemoteUserLeft(const QString &) override { }
    void engineRemoteVideoAvailable(const QString &user, bool on) override
    {
        if (on && videoArrived)
            videoArrived(user);
    }
    void engineRemoteAudioAvailable(const QString &, bool) override { }
    void engineVolumes(const QList<RtcVolumeInfo> &) override { }
    void engineNetworkQuality(int) override { }
    void engineStatistics(const RtcStatistics &) override { }
    void engineDeviceChanged(RtcDeviceKind, const QString &, int) override { }
};

// Holds the service for both benchmarks. start() must succeed before the other methods are called,
// since media is null until then.
struct Media
{
    ClassroomService service;
    StandInMedia *media = nullptr;
    // Shared by publisher() and credential(), so each token is distinct: bench-1, bench-2 and so
    // on.
    int serial = 0;

    bool start(QString *why)
    {
        if (!g_problem.isEmpty()) {
            *why = QString::fromUtf8(g_problem);
            return false;
        }
        if (!service.start()) {
            *why = QStringLiteral("stand-in did not start");
            return false;
        }
        media = &StandInMedia::of(service);
        return media->start(why);
    }
    JanusRtcEngine::Config config() const
    {
        JanusRtcEngine::Config c;
        c.url = QUrl(media->url());
        c.iceAddress = media->iceAddress();
        // Live test sources produce data at real-time pace, and the fakesink discards sound
        // without waiting for the clock, so no camera, microphone or speaker is needed.
        c.videoSource = QStringLiteral("videotestsrc is-live=true pattern=ball");
        c.audioSource = QStringLiteral("audiotestsrc is-live=true wave=sine volume=0.1");
        c.audioSink = QStringLiteral("fakesink sync=false");
        return c;
    }
    std::unique_ptr<JanusRtcEngine> publisher(const QString &room, const QString &user)
    {
        JanusRtcEngine::Config c = config();
        // Names a user that neither benchmark joins as.
        c.receiveOnly = {QStringLiteral("nobody")};
        auto engine = std::make_unique<JanusRtcEngine>(c);
        const QString token = QStringLiteral("bench-%1").arg(++serial);
        // The token is registered before join() presents it. The caller owns the returned engine
        // and must keep it as long as the pictures are wanted.
        media->registerToken(token);
        engine->startLocalVideo(QString(), nullptr);
        engine->startLocalAudio(QString());
        engine->join({room, user, token});
        return engine;
    }
    QString credential()
    {
        const QString token = QStringLiteral("bench-%1").arg(++serial);
        media->registerToken(token);
        return token;
    }
};

// Points to main()'s local Media, and stays null when that did not start; each benchmark checks it
// and skips.
Media *g_media = nullptr;

void BM_JoinToFirstRemoteFrame(benchmark::State &state)
{
    if (!g_media) {
        state.SkipWithError("no media");
        return;
    }
    auto student = g_media->publisher(QStringLiteral("T-7001"), QStringLiteral("s1"));
    spinUntil([] { return false; }, 1500); // the student is publishing
    for (auto _ : state) {
        // Declared before the engine, so it outlives the engine that holds its address.
        Observer observer;
        JanusRtcEngine teacher(g_media->config());
        teacher.setObserver(&observer);
        auto sink = std::make_shared<RtcVideoSink>();
        observer.videoArrived = [&](const QString &user) { teacher.startRemoteVideo(user, sink); };
        // Frames decoded before the sink was given count too: the first
        // decoded frame is what the view could show.
        teacher.startRemoteVideo(QStringLiteral("s1"), sink);
        QElapsedTimer clock;
        clock.start();
        // The clock is already running here, so registering the token counts, while building the
        // engine and sink does not. The 5 ms polling of spinUntil() limits how finely the arrival
        // is seen.
        teacher.join({QStringLiteral("T-7001"), QStringLiteral("t1"), g_media->credential()});
        if (!spinUntil([&] { return sink->frameCount() > 0; }, 10000)) {
            state.SkipWithError("no remote frame within 10 s");
            break;
        }
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        teacher.leave();
        // Lets the leave be processed, outside the measured time, before the next round joins the
        // same room as the same user.
        spinUntil([] { return false; }, 300);
    }
}
BENCHMARK(BM_JoinToFirstRemoteFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SixteenTilesMainThreadBusy(benchmark::State &state)
{
    if (!g_media) {
        state.SkipWithError("no media");
        return;
    }
    constexpr int kTiles = 16;
    std::vector<std::unique_ptr<JanusRtcEngine>> students;
    for (int i = 0; i < kTiles; ++i)
        students.push_back(
            g_media->publisher(QStringLiteral("T-7002"), QStringLiteral("p%1").arg(i)));
    QWidget window;
    auto *grid = new QGridLayout(&window);
    QHash<QString, RtcVideoView *> tiles;
    for (int i = 0; i < kTiles; ++i) {
        auto *view = new RtcVideoView;
        view->setFixedSize(320, 240);
        // Four tiles a row: i = 6 lands in row 1, column 2. The layout gives each view to the
        // window, which deletes it.
        grid->addWidget(view, i / 4, i % 4);
        tiles.insert(QStringLiteral("p%1").arg(i), view);
    }
    window.show();
    Observer observer;
    JanusRtcEngine teacher(g_media->config());
    teacher.setObserver(&observer);
    observer.videoArrived = [&](const QString &user) {
        // A user without a tile yields a null view and is ignored.
        if (RtcVideoView *view = tiles.value(user))
            teacher.startRemoteVideo(user, view->sink());
    };
    teacher.startLocalVideo(QString(), nullptr);
    teacher.startLocalAudio(QString());
    teacher.join({QStringLiteral("T-7002"), QStringLiteral("t1"), g_media->credential()});
    // Measuring starts only once every tile has a frame, so joining and connecting stay out of the
    // busy share.
    const bool flowing = spinUntil(
        [&] {
            for (RtcVideoView *v : std::as_const(tiles))
                if (!v->hasFrame())
                    return false;
            return true;
        },
        30000);
    if (!flowing) {
        state.SkipWithError("not every tile received video within 30 s");
        return;
    }
    for (auto _ : state) {
        quint64 painted = 0;
        // The unsigned sum wraps below zero here and wraps back when the later counts are added:
        // 100 before and 175 after leaves 75.
        for (RtcVideoView *v : std::as_const(tiles))
            painted -= v->paintedFrames();
        const double cpu0 = threadCpuMs();
        QElapsedTimer wall;
        wall.start();
        spinUntil([] { return false; }, 5000);
        const double busy = threadCpuMs() - cpu0;
        const double seconds = wall.nsecsElapsed() / 1e9;
        for (RtcVideoView *v : std::as_const(tiles))
            painted += v->paintedFrames();
        state.SetIterationTime(seconds);
        // With 1000 ms of CPU time in 5 s, this gives 20 percent; 1200 paints over 16 tiles in 5 s
        // give 15 a second per tile. The reported time itself is just the length of the window.
        state.counters["main_busy_percent"] = busy / (seconds * 1e3) * 100.0;
        state.counters["painted_fps_per_tile"] = double(painted) / kTiles / seconds;
    }
}
BENCHMARK(BM_SixteenTilesMainThreadBusy)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    // Must be set before QApplication is constructed, which picks the platform plugin; a value
    // from the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Media media;
    QString why;
    // On failure the benchmarks still run, and each reports itself as skipped.
    if (media.start(&why))
        g_media = &media;
    else
        std::fprintf(stderr, "bench_media: no media: %s\n", qPrintable(why));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
