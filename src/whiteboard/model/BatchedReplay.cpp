#include "whiteboard/model/BatchedReplay.h"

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
    run->draw(run->next, to);
    run->next = to;
    if (run->next < run->n)
        run->clock->after(kIntervalMs, [run] { step(run); });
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
