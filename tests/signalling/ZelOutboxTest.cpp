/*
 * Checks two halves of the outbox's contract by table: which module and type pairs are worth
 * keeping, and what remains of the added frames once the limits apply. The second table adds
 * frames one at a time, compares the drop count each add returns, then empties the box and
 * compares order and contents. Order follows the sequence number and not the order of the calls,
 * and the oldest go first when a limit is passed.
 */
#include "signalling/ZelOutbox.h"

#include "signalling/proto/MemberModuleRoot.pb.h"
#include "signalling/proto/TrailAmountModuleRoot.pb.h"
#include "signalling/proto/TrailModuleRoot.pb.h"

#include <gtest/gtest.h>

using namespace ProtoMsg;

namespace {
QList<quint64> seqs(const std::deque<ZelOutbox::Entry> &entries)
{
    QList<quint64> out;
    for (const auto &e : entries)
        out.append(e.seq);
    return out;
}
} // namespace

TEST(ZelOutbox, KeepsRoomStateButNotProbesMembersOrPointers)
{
    struct Case
    {
        quint16 module;
        quint16 type;
        bool kept;
    } cases[] = {
        {2, PEN_DOWN, true},
        {2, PEN_DRAW, true},
        {2, TEXT_ADDED, true},
        {2, GENERAL_MSG_AMOUNT_DELETE, true},
        {2, DOCUMENT_V2_CONTROL, true},
        {2, PERMISSION_CONTROL, true},
        {2, COURSEWARE_CONTROL_V2, true},
        {5, WINDOW_CONTROL, true},
        {2, CLASSROOM_RTT_CONTROL, false}, // a round-trip probe
        {0, 0, false}, // heartbeat
        {1, MEMBER_RESPONSE, false}, // the login belongs to its connection
        {1, MEMBER_RECONNECT, false},
        {4, LASER_MOVE, false}, // a pointer position of one moment
        {4, MOUSE_TRACK_CONTROL, false},
        {3, 6000, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ZelOutbox::keeps(c.module, c.type), c.kept) << c.module << "/" << c.type;
}

TEST(ZelOutbox, KeepsOrderAndDropsTheOldestPastEitherBound)
{
    struct Case
    {
        const char *name;
        ZelOutbox::Limits limits;
        QList<quint64> added;
        // Runs parallel to added, one result per add. With room for two frames, adding 1, 2, 3, 4
        // gives 0, 0, 1, 1 and leaves 3 and 4.
        QList<qsizetype> droppedPerAdd;
        QList<quint64> left;
    } cases[] = {
        {"within bounds", {1000, 10}, {1, 2, 3}, {0, 0, 0}, {1, 2, 3}},
        {"by count", {1000, 2}, {1, 2, 3, 4}, {0, 0, 1, 1}, {3, 4}},
        // Each frame is 10 bytes: 25 bytes hold two.
        {"by bytes", {25, 100}, {1, 2, 3}, {0, 0, 1}, {2, 3}},
        {"a late write takes its place", {1000, 10}, {1, 3, 2, 4}, {0, 0, 0, 0}, {1, 2, 3, 4}},
        {"a frame larger than the bound", {5, 10}, {1}, {1}, {}},
    };
    for (const Case &c : cases) {
        ZelOutbox box;
        box.setLimits(c.limits);
        QList<qsizetype> dropped;
        // The fill letter depends on the number (1 gives 'b'), so a frame stored under another
        // entry's number shows up below, even after a late insert.
        for (quint64 seq : c.added)
            dropped.append(box.add(seq, QByteArray(10, char('a' + seq))));
        EXPECT_EQ(dropped, c.droppedPerAdd) << c.name;
        EXPECT_EQ(box.bytes(), c.left.size() * 10) << c.name;
        const auto entries = box.takeAll();
        EXPECT_EQ(seqs(entries), c.left) << c.name;
        for (const auto &e : entries)
            EXPECT_EQ(e.frame, QByteArray(10, char('a' + e.seq))) << c.name;
        // Taking everything must also return the byte count to zero, or later adds would be
        // measured against frames already gone.
        EXPECT_TRUE(box.isEmpty());
        EXPECT_EQ(box.bytes(), 0);
    }
}
