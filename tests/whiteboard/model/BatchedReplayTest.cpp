#include "whiteboard/model/BatchedReplay.h"
#include "FakeCanvasClock.h"

#include <gtest/gtest.h>

namespace {
struct Drawn
{
    qint64 at;
    qsizetype from;
    qsizetype to;
};

std::vector<Drawn> replay(FakeCanvasClock &clock, qsizetype n, int count,
    std::function<bool()> current = nullptr, qint64 runFor = 10000)
{
    std::vector<Drawn> drawn;
    BatchedReplay::start(
        clock, n, count,
        [&](qsizetype from, qsizetype to) {
            drawn.push_back({clock.now(), from, to});
        },
        std::move(current));
    clock.advance(runFor);
    return drawn;
}
} // namespace

TEST(BatchedReplay, BatchSizeTable)
{
    EXPECT_EQ(BatchedReplay::batchSize(50, 0), 50);
    EXPECT_EQ(BatchedReplay::batchSize(50, 120), 50);
    EXPECT_EQ(BatchedReplay::batchSize(10, 25), 10);
    EXPECT_EQ(BatchedReplay::batchSize(50, 251), 51);
    EXPECT_EQ(BatchedReplay::batchSize(50, 100000), 20000);
    EXPECT_EQ(BatchedReplay::batchSize(0, 3), 1); // never an endless run of empty batches
}

TEST(BatchedReplay, ShortListsKeepTheirSchedule)
{
    FakeCanvasClock clock;
    auto d = replay(clock, 120, 50);
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(d[0].at, 0);
    EXPECT_EQ(d[0].to, 50);
    EXPECT_EQ(d[1].at, 100);
    EXPECT_EQ(d[2].at, 200);
    EXPECT_EQ(d[2].to - d[2].from, 20);

    FakeCanvasClock pictures;
    auto p = replay(pictures, 25, 10);
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[2].to - p[2].from, 5);
}

TEST(BatchedReplay, EmptyAndExactListsScheduleNothing)
{
    FakeCanvasClock clock;
    EXPECT_TRUE(replay(clock, 0, 50).empty());
    EXPECT_EQ(replay(clock, 50, 50).size(), 1u);
    EXPECT_EQ(clock.pendingCount(), 0u);
}

TEST(BatchedReplay, LongListsTakeFiveSteps)
{
    FakeCanvasClock clock;
    auto d = replay(clock, 100000, 50);
    ASSERT_EQ(d.size(), 5u);
    EXPECT_EQ(d.back().at, 400);
    EXPECT_EQ(d.back().to, 100000);
}

TEST(BatchedReplay, TheIntervalRunsFromABatchsStart)
{
    // Batches that take 30 ms and 150 ms: the next starts 0.1 s after the
    // previous began, or at once, never after a further idle 0.1 s.
    FakeCanvasClock clock;
    std::vector<qint64> starts;
    const qint64 work[] = {30, 150, 10};
    BatchedReplay::start(clock, 150, 50,
        [&](qsizetype f, qsizetype) {
            starts.push_back(clock.now());
            clock.spend(work[f / 50]);
        },
        {});
    clock.advance(1000);
    EXPECT_EQ(starts, (std::vector<qint64> {0, 100, 250}));
}

TEST(BatchedReplay, ARunStopsWhenItsCanvasMovedOn)
{
    FakeCanvasClock clock;
    int generation = 1;
    std::vector<Drawn> drawn;
    BatchedReplay::start(
        clock, 120, 50,
        [&](qsizetype f, qsizetype t) {
            drawn.push_back({clock.now(), f, t});
        },
        [&] { return generation == 1; });
    clock.advance(150);
    generation = 2; // cleared, or turned to another page
    clock.advance(1000);
    EXPECT_EQ(drawn.size(), 2u);
}

TEST(BatchedReplay, PendingBatchesDieWithTheClock)
{
    int drawnBatches = 0;
    {
        FakeCanvasClock clock;
        BatchedReplay::start(
            clock, 120, 50, [&](qsizetype, qsizetype) { ++drawnBatches; }, nullptr);
    }
    EXPECT_EQ(drawnBatches, 1);
}
