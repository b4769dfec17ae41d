#include "whiteboard/model/BatchedReplay.h"
#include "FakeCanvasClock.h"

#include <gtest/gtest.h>

namespace {
// A fake clock that notes every later turn a replay asks for.
class TurnClock : public FakeCanvasClock
{
public:
    void after(int delayMs, std::function<void()> fn) override
    {
        delays.push_back(delayMs);
        FakeCanvasClock::after(delayMs, std::move(fn));
    }
    std::vector<int> delays;
};

struct Replayed
{
    std::vector<qsizetype> perTurn; // elements handled in each turn
    qsizetype next = 0; // the first element not yet handled
    bool inOrder = true;
    int finished = 0;
};

// A replay whose every piece of work takes msPerPiece on the fake clock.
Replayed replay(TurnClock &clock, qsizetype n, int count, qint64 msPerPiece,
    std::function<bool()> current = nullptr, qint64 runFor = 100000)
{
    Replayed r;
    BatchedReplay::start(
        clock, n, count,
        [&](qsizetype from, qsizetype to) {
            r.inOrder = r.inOrder && from == r.next;
            r.next = to;
            const size_t turn = clock.delays.size();
            r.perTurn.resize(turn + 1);
            r.perTurn[turn] += to - from;
            clock.spend(msPerPiece);
        },
        std::move(current), [&] { ++r.finished; });
    clock.advance(runFor);
    return r;
}
} // namespace

TEST(BatchedReplay, EachTurnTakesTheCountAndMoreWhileItsTimeLasts)
{
    struct Row
    {
        qsizetype n;
        int count;
        qint64 msPerPiece;
        std::vector<qsizetype> perTurn;
    };
    const Row rows[] = {
        {0, 50, 1, {}}, // nothing drawn, nothing scheduled
        {50, 50, 0, {50}},
        {500, 50, 0, {500}}, // a small board is drawn at once
        {120, 50, 1, {120}}, // three pieces fit the first turn
        {1000, 50, 2, {150, 150, 150, 150, 150, 150, 100}}, // 2 ms a piece: three a turn
        {25, 10, 10, {10, 10, 5}}, // a slow piece: still the count in every turn
        {60, 50, 0, {60}},
    };
    for (const Row &row : rows) {
        TurnClock clock;
        const Replayed r = replay(clock, row.n, row.count, row.msPerPiece);
        SCOPED_TRACE(testing::Message() << row.n << " by " << row.count);
        EXPECT_EQ(r.perTurn, row.perTurn);
        EXPECT_TRUE(r.inOrder);
        EXPECT_EQ(r.next, row.n);
        EXPECT_EQ(r.finished, 1);
        // The next turn follows as soon as the event loop has run.
        for (int delay : clock.delays)
            EXPECT_EQ(delay, 0);
        EXPECT_EQ(clock.pendingCount(), 0u);
    }
}

TEST(BatchedReplay, ARunStopsWhenItsCanvasMovedOn)
{
    TurnClock clock;
    int generation = 1;
    int turns = 0;
    int finished = 0;
    BatchedReplay::start(
        clock, 1000, 50,
        [&](qsizetype, qsizetype) {
            ++turns;
            clock.spend(5);
            if (turns == 2)
                generation = 2; // cleared, or turned to another page
        },
        [&] { return generation == 1; }, [&] { ++finished; });
    clock.advance(1000);
    EXPECT_EQ(turns, 2);
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(clock.pendingCount(), 0u);
}

TEST(BatchedReplay, PendingTurnsDieWithTheClock)
{
    int pieces = 0;
    int finished = 0;
    {
        TurnClock clock;
        BatchedReplay::start(
            clock, 120, 50,
            [&](qsizetype, qsizetype) {
                ++pieces;
                clock.spend(5);
            },
            nullptr, [&] { ++finished; });
    }
    EXPECT_EQ(pieces, 1);
    EXPECT_EQ(finished, 0);
}
