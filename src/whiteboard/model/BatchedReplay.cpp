/*
 * Splits work over n elements into turns that yield through the clock. start does the first turn
 * before it returns, so a short list calls finished inside start; step posts itself for the rest,
 * and the pending call keeps the shared Run alive.
 */
#include "whiteboard/model/BatchedReplay.h"

#include <algorithm>
#include <memory>

namespace BatchedReplay {

namespace {
struct Run
{
    CanvasClock *clock = nullptr;
    qsizetype n = 0;
    qsizetype next = 0;
    int count = 1;
    std::function<void(qsizetype, qsizetype)> work;
    std::function<bool()> stillCurrent;
    std::function<void()> finished;
};

void step(const std::shared_ptr<Run> &run, qint64 started)
{
    if (run->stillCurrent && !run->stillCurrent())
        return;
    do {
        // With n 120 and count 50, work gets 0 to 50, 50 to 100 and 100 to 120.
        const qsizetype to = std::min(run->n, run->next + run->count);
        run->work(run->next, to);
        run->next = to;
    } while (run->next < run->n && run->clock->nowMs() - started < kSliceMs);
    if (run->next < run->n) {
        run->clock->after(0, [run] { step(run, run->clock->nowMs()); });
        return;
    }
    if (run->finished)
        run->finished();
}
} // namespace

void start(CanvasClock &clock, qsizetype n, int count,
    std::function<void(qsizetype, qsizetype)> work, std::function<bool()> stillCurrent,
    std::function<void()> finished, qint64 turnStartedMs)
{
    if (!work)
        return;
    if (n <= 0) {
        if (finished)
            finished();
        return;
    }
    auto run = std::make_shared<Run>();
    run->clock = &clock;
    run->n = n;
    // A count of 0 would never move next forward, and the run would not end.
    run->count = std::max(count, 1);
    run->work = std::move(work);
    run->stillCurrent = std::move(stillCurrent);
    run->finished = std::move(finished);
    step(run, turnStartedMs >= 0 ? turnStartedMs : clock.nowMs());
}

} // namespace BatchedReplay
