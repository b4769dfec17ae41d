// The camera's capture branch at 640 × 480, 15 fps, with the beauty filter
// off and on (full smoothing and whitening), in one run: the process's CPU
// time per frame delivered, the source, the branch's conversions and the
// preview's delivery included, at the camera's pace. Target: the filter
// adds at most 3 ms a frame.
//
//   build/bench/media/bench_beauty_filter
#include "QtBenchmarkMain.h"

#include "platform/rtc/RtcTestDevices.h"
#include "platform/rtc/RtcVideoSink.h"
#include "platform/rtc/janus/GstMediaPeer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <ctime>
#include <memory>

namespace {

constexpr int kFrames = 150; // ten seconds

double processCpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

void BM_CaptureBranch(benchmark::State &state)
{
    const bool filtered = state.range(0) != 0;
    for (auto _ : state) {
        GstMediaPeer::Options options;
        // The test camera's grained, moving picture at the camera's pace:
        // texture the smoothing has to work on, as a face gives it.
        qputenv("TALIRO_MEDIA_TEST_DEVICES", "1");
        options.videoSource = RtcTestDevices::pictureSource();
        options.encoding = {640, 480, 15, 300, false};
        options.withBeauty = true;
        if (filtered)
            options.beauty = {1.0, 1.0, 1};
        auto sink = std::make_shared<RtcVideoSink>();
        GstMediaPeer peer(GstMediaPeer::Role::preview, options);
        peer.setVideoSink(sink);
        const double cpuBefore = processCpuSeconds();
        if (!peer.start()) {
            state.SkipWithError("the capture branch did not start");
            return;
        }
        // The main thread sleeps while GStreamer's threads work.
        QElapsedTimer clock;
        clock.start();
        while (peer.videoFrames() < quint64(kFrames) && clock.elapsed() < 4 * kFrames * 1000 / 15)
            QThread::msleep(5);
        const double cpu = processCpuSeconds() - cpuBefore;
        const quint64 frames = peer.videoFrames();
        if (frames == 0) {
            state.SkipWithError("no frame");
            return;
        }
        state.SetIterationTime(cpu / double(frames));
        state.counters["cpu_ms_per_frame"] = cpu * 1000.0 / double(frames);
    }
}

} // namespace

BENCHMARK(BM_CaptureBranch)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("filter")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

int main(int argc, char **argv)
{
    return runQtBenchmarks<QCoreApplication>(argc, argv);
}
