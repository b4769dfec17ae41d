/*
 * Checks how long recent writes are remembered, by age and by total bytes. Each case adds numbered
 * writes with explicit times, optionally reports a connection loss, and compares what is left; no
 * real clock is involved. Age is measured back from the newest write, or from the loss once that
 * is reported.
 */
#include "signalling/ZelRecentWrites.h"

#include <gtest/gtest.h>

namespace {
QList<quint64> seqs(const std::deque<ZelRecentWrites::Entry> &entries)
{
    QList<quint64> out;
    for (const auto &e : entries)
        out.append(e.seq);
    return out;
}
} // namespace

TEST(ZelRecentWrites, KeepsTheLastSecondsUpToTheLossWithinTheBytes)
{
    struct Write
    {
        quint64 seq;
        // The age limit is inclusive: with 1000 ms, a write at 0 survives a newest write at 1000
        // but not one at 1001.
        qint64 atMs;
    };
    struct Case
    {
        const char *name;
        ZelRecentWrites::Limits limits;
        QList<Write> writes;
        qint64 lostAtMs; // -1: the connection is still up
        QList<quint64> left;
    } cases[] = {
        {"all young", {1000, 1000}, {{1, 0}, {2, 500}, {3, 1000}}, -1, {1, 2, 3}},
        {"aged by the newest write", {1000, 1000}, {{1, 0}, {2, 500}, {3, 1001}}, -1, {2, 3}},
        {"aged by the loss", {1000, 1000}, {{1, 0}, {2, 500}}, 1200, {2}},
        {"a loss long after the last write", {1000, 1000}, {{1, 0}, {2, 500}}, 60'000, {}},
        // Each frame is 10 bytes: 25 bytes hold two.
        {"by bytes", {1000, 25}, {{1, 0}, {2, 1}, {3, 2}}, -1, {2, 3}},
        {"a frame larger than the bound", {1000, 5}, {{1, 0}}, -1, {}},
    };
    for (const Case &c : cases) {
        ZelRecentWrites recent;
        recent.setLimits(c.limits);
        for (const Write &w : c.writes)
            recent.add(w.seq, w.atMs, QByteArray(10, char('a' + w.seq)));
        // Reported after all the writes, since the loss ages them once more: a loss at 1200 drops
        // the write at 0 (1200 old) and keeps the one at 500 (700 old).
        if (c.lostAtMs >= 0)
            recent.connectionLost(c.lostAtMs);
        EXPECT_EQ(seqs(recent.entries()), c.left) << c.name;
        EXPECT_EQ(recent.bytes(), c.left.size() * 10) << c.name;
        const auto entries = recent.takeAll();
        for (const auto &e : entries)
            EXPECT_EQ(e.frame, QByteArray(10, char('a' + e.seq))) << c.name;
        EXPECT_TRUE(recent.isEmpty());
        EXPECT_EQ(recent.bytes(), 0);
    }
}

// Forgotten writes free their bytes: the bound then keeps the later ones.
TEST(ZelRecentWrites, ForgettingFreesItsBytes)
{
    ZelRecentWrites recent;
    recent.setLimits({1000, 25});
    recent.add(1, 0, QByteArray(10, 'a'));
    recent.add(2, 1, QByteArray(10, 'b'));
    // Leaves 10 bytes, so the third write makes 20 and fits in 25. If the bytes of write 1 were
    // still counted, the sum would be 30 and write 2 would be dropped.
    recent.forget([](const ZelRecentWrites::Entry &e) { return e.seq == 1; });
    EXPECT_EQ(recent.bytes(), 10);
    recent.add(3, 2, QByteArray(10, 'c'));
    EXPECT_EQ(seqs(recent.entries()), (QList<quint64> {2, 3}));
}
