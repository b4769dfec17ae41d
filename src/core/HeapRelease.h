#pragma once

// Memory freed by something large that has closed (a classroom: its video,
// board, pages and their threads) goes back to the system. The allocator
// keeps what is freed for later allocations, and after a classroom most of
// it is never asked for again: without this, a day of lessons keeps the
// high-water mark of every one of them.
class HeapRelease
{
public:
    // Main thread. Once what closed has finished going (its deferred
    // deletions, the threads it stopped), a little later; several calls in a
    // row release once.
    static void afterClosing();
    // Any thread. Gives the free memory back now.
    static void releaseNow();
    // How long afterClosing waits.
    static constexpr int kSettleMs = 3000;

private:
    HeapRelease() = delete;
};
