#include "whiteboard/model/BatchedReplay.h"

#include <algorithm>
#include <memory>

namespace BatchedReplay {

int batchSize(int count, qsizetype n)
{
    count = std::max(count, 1);
    const qsizetype fifth = (n + 4) / 5;
    return int(std::max<qsizetype>(count, fifth));
}

namespace {
struct Run
{
    CanvasClock *clock = nullptr;
    qsizetype n = 0;
    qsizetype next = 0;
    int batch = 1;
    std::function<void(qsizetype, qsizetype)> draw;
    std::function<bool()> stillCurrent;
};

void step(const std::shared_ptr<Run> &run)
{
    if (run->stillCurrent && !run->stillCurrent())
        return;
    const qsizetype to = std::min(run->n, run->next + run->batch);
    const qint64 started = run->clock->nowMs();
    run->draw(run->next, to);
    run->next = to;
    // 0.1 s from this batch's start: a batch that took longer is followed
    // at once (through the event loop), not after another idle 0.1 s.
    const qint64 spent = run->clock->nowMs() - started;
    if (run->next < run->n)
        run->clock->after(
            int(std::clamp<qint64>(kIntervalMs - spent, 0, kIntervalMs)), [run] { step(run); });
}
} // namespace

void start(CanvasClock &clock, qsizetype n, int count,
    std::function<void(qsizetype, qsizetype)> draw, std::function<bool()> stillCurrent)
{
    if (n <= 0 || !draw)
        return;
    auto run = std::make_shared<Run>();
    run->clock = &clock;
    run->n = n;
    run->batch = batchSize(count, n);
    run->draw = std::move(draw);
    run->stillCurrent = std::move(stillCurrent);
    step(run);
}

} // namespace BatchedReplay
