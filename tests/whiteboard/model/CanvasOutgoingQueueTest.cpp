/*
 * Drives CanvasOutgoingQueue with a hand-advanced clock and a sink that records what leaves and
 * when. Calls named queue... wait for a tick, while down, done, text and image calls named send...
 * leave at once; pointer drags are thinned to a tick. The cases check message order by type
 * number, the timing between messages, and the notes the queue writes to LocalNotesDB for the
 * user's own work. Time moves only through ticks(), so a case that expects a queued message must
 * advance first.
 */
#include "whiteboard/model/CanvasOutgoingQueue.h"
#include "FakeCanvasClock.h"
#include "RecordingSink.h"
#include "whiteboard/model/LocalNotesDB.h"

#include <gtest/gtest.h>

using namespace ProtoMsg;

namespace {
const QString kCid = QStringLiteral("5000");

// Builds a started queue around a fake clock for each case and clears the shared notes on both
// sides of it.
class QueueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LocalNotesDB::shared().clearAll();
        auto clock = std::make_unique<FakeCanvasClock>();
        // The raw pointer is taken before the move, because the unique_ptr is empty afterwards.
        // The queue owns the clock, so m_clock must not be used once the queue is gone.
        m_clock = clock.get();
        // The sink stamps messages with the fake clock's time, so differences between two "at"
        // values are exact multiples of the interval.
        sink.time = [this] { return m_clock->now(); };
        queue = std::make_unique<CanvasOutgoingQueue>(std::move(clock), &sink);
        queue->userIdSource = [this] { return userId; };
        queue->userNameSource = [] { return std::optional<QString>(QStringLiteral("王老师")); };
        queue->start();
    }
    void TearDown() override { LocalNotesDB::shared().clearAll(); }

    // The tick is 167 ms: advancing by one interval runs exactly one tick.
    void ticks(int n) { m_clock->advance(qint64(n) * queue->intervalMs()); }

    // Declared before the queue, so it is destroyed after it. The queue holds a plain pointer to
    // the sink.
    RecordingSink sink;
    std::unique_ptr<CanvasOutgoingQueue> queue;
    FakeCanvasClock *m_clock = nullptr;
    // The queue reads this through a lambda when it needs the id, so a case can reset it after
    // SetUp and still take effect.
    std::optional<QString> userId = QStringLiteral("t1");
};
} // namespace

TEST_F(QueueTest, OneStrokeWithinOneIntervalLeavesAsDownThenDrawThenDone)
{
    // Down, draws and done are all queued before the first tick. They must still leave in order on
    // three separate ticks, as receivers need the start of a stroke before its points.
    queue->queuePenDown(QStringLiteral("a"), kCid, 0xff000000u, 1, 2, 0.5f);
    for (int i = 0; i < 20; ++i)
        queue->queuePenDraw(QStringLiteral("a"), kCid, float(i), float(i + 1));
    queue->queuePenDone(QStringLiteral("a"), kCid, 9, 9);

    const int T = queue->intervalMs();
    ticks(1);
    ASSERT_EQ(sink.types(), std::vector<int>({2000}));
    ticks(1);
    ASSERT_EQ(sink.types(), std::vector<int>({2000, 2001}));
    const auto &draw = sink.sent[1].as<CanvasPenDraw>();
    // Twenty queued points merge into one message of 20 x 2 = 40 numbers, from x = 0 of the first
    // call to y = 20 of the last.
    ASSERT_EQ(draw.coordinate_size(), 40);
    EXPECT_FLOAT_EQ(draw.coordinate(0), 0);
    EXPECT_FLOAT_EQ(draw.coordinate(39), 20);
    EXPECT_EQ(draw.debug_index(), 0u);
    ticks(1);
    ASSERT_EQ(sink.types(), std::vector<int>({2000, 2001, 2002}));
    EXPECT_EQ(sink.sent[2].at - sink.sent[1].at, T); // one interval after the last draw

    // The stored stroke: its first point, every drawn point, the end point.
    const auto notes = LocalNotesDB::shared().notes<CanvasPen>(kCid, kCid);
    ASSERT_EQ(notes.size(), 1u);
    // That makes 44 numbers, so index 43 is the y of the end point, 9.
    EXPECT_EQ(notes[0]->coordinates_size(), 2 + 40 + 2);
    EXPECT_FLOAT_EQ(notes[0]->coordinates(43), 9);
}

TEST_F(QueueTest, TwoStrokesShareTheDownTickThenDrawInTurnAndFinishTogether)
{
    // Both strokes are complete before any tick. Tick 1 sends the two downs, tick 2 the draw of
    // "a", tick 3 the draw of "b", and tick 4 both dones, hence four ticks.
    for (const char *lid : {"a", "b"}) {
        const QString id = QString::fromLatin1(lid);
        queue->queuePenDown(id, kCid, 1, 0, 0, 0);
        queue->queuePenDraw(id, kCid, 1, 1);
        queue->queuePenDone(id, kCid, 2, 2);
    }
    ticks(4);
    ASSERT_EQ(sink.types(), std::vector<int>({2000, 2000, 2001, 2001, 2002, 2002}));
    EXPECT_EQ(sink.sent[2].as<CanvasPenDraw>().lid(), "a");
    EXPECT_EQ(sink.sent[3].as<CanvasPenDraw>().lid(), "b");
    // The draws are one interval apart and the first done follows one interval after the last
    // draw. The two dones carry the same time.
    EXPECT_EQ(sink.sent[3].at - sink.sent[2].at, queue->intervalMs());
    EXPECT_EQ(sink.sent[4].at - sink.sent[3].at, queue->intervalMs());
    EXPECT_EQ(sink.sent[5].at, sink.sent[4].at);
}

TEST_F(QueueTest, PointsAfterADrawLeftStartANewMessage)
{
    queue->queuePenDown(QStringLiteral("a"), kCid, 1, 0, 0, 0);
    ticks(1);
    // This point leaves alone on the next tick. The two queued after that cannot join a message
    // already sent, so they form a second one with 4 numbers and debug index 1.
    queue->queuePenDraw(QStringLiteral("a"), kCid, 1, 1);
    ticks(1);
    queue->queuePenDraw(QStringLiteral("a"), kCid, 2, 2);
    queue->queuePenDraw(QStringLiteral("a"), kCid, 3, 3);
    ticks(1);
    ASSERT_EQ(sink.types(), std::vector<int>({2000, 2001, 2001}));
    EXPECT_EQ(sink.sent[2].as<CanvasPenDraw>().coordinate_size(), 4);
    EXPECT_EQ(sink.sent[2].as<CanvasPenDraw>().debug_index(), 1u);
}

TEST_F(QueueTest, SamplesAreThinnedToTheLatestPerTick)
{
    // Ten pointer samples, three rectangle samples and one ellipse sample shrink to one message
    // per kind. The last values win: x is 9 for the pointer and w is 2 for the rectangle.
    for (int i = 0; i < 10; ++i)
        queue->sendMouseTrack(kCid, MOUSE_GRAPHIC_CURSOR, MOUSE_TRACK_DRAG, float(i), 1);
    for (int i = 0; i < 3; ++i)
        queue->queueRectDraw(QStringLiteral("r"), kCid, 1, 0, 5, 5, 0.2f, float(i), 2);
    queue->queueEllipseDraw(QStringLiteral("e"), kCid, 1, 0, 5, 5, 0.2f, 3, 3);
    // Samples are held until the tick, so the sink is still empty here.
    EXPECT_TRUE(sink.sent.empty());
    ticks(1);
    ASSERT_EQ(sink.types(), std::vector<int>({30000, 2011, 2021}));
    const auto &track = sink.sent[0].as<CanvasMouseTrack>();
    EXPECT_FLOAT_EQ(track.x(), 9);
    EXPECT_EQ(track.state(), MOUSE_TRACK_DRAG);
    EXPECT_EQ(track.duration(), 3000u);
    EXPECT_EQ(track.username(), "王老师");
    EXPECT_EQ(sink.sent[1].as<CanvasRect>().w(), 2);
    EXPECT_EQ(sink.sent[1].as<CanvasRect>().z(), 1);
    // A sent sample must be forgotten, otherwise this second tick would repeat it and the count
    // would pass 3.
    ticks(1);
    EXPECT_EQ(sink.sent.size(), 3u); // nothing more was queued
}

TEST_F(QueueTest, PointerPressReleaseAndDeleteLeaveAtOnce)
{
    // No tick runs in this case, so whatever is recorded left during the call itself. Four calls
    // give three messages, as the INVALID state sends nothing.
    queue->sendMouseTrack(kCid, MOUSE_GRAPHIC_CURVE, MOUSE_TRACK_DOWN, 1, 1);
    queue->sendMouseTrack(kCid, MOUSE_GRAPHIC_CURVE, MOUSE_TRACK_UP, 1, 1);
    queue->sendMouseTrack(kCid, MOUSE_GRAPHIC_DELETE, MOUSE_TRACK_UP, 1, 1);
    queue->sendMouseTrack(kCid, MOUSE_GRAPHIC_CURVE, MOUSE_TRACK_INVALID, 1, 1);
    ASSERT_EQ(sink.sent.size(), 3u);
    EXPECT_EQ(sink.sent[0].as<CanvasMouseTrack>().state(), MOUSE_TRACK_DOWN);
    EXPECT_EQ(sink.sent[1].as<CanvasMouseTrack>().state(), MOUSE_TRACK_UP);
    // The delete was passed in as UP but leaves as DOWN.
    EXPECT_EQ(sink.sent[2].as<CanvasMouseTrack>().state(), MOUSE_TRACK_DOWN);
}

TEST_F(QueueTest, WithoutAUserIdNoPointerMessageLeaves)
{
    // The three calls cover the pointer paths: a press that would leave at once, a drag that would
    // wait for the tick, and the pointer that accompanies typing. None may leave without an id.
    userId.reset();
    queue->sendMouseTrack(kCid, MOUSE_GRAPHIC_CURSOR, MOUSE_TRACK_DOWN, 1, 1);
    queue->sendMouseTrack(kCid, MOUSE_GRAPHIC_CURSOR, MOUSE_TRACK_DRAG, 1, 1);
    queue->sendTextChanged(QStringLiteral("x"), QStringLiteral("t"), kCid, QPointF(1, 1));
    ticks(2);
    EXPECT_EQ(sink.types(), std::vector<int>({3001})); // the typing itself still leaves
}

TEST_F(QueueTest, TypingSendsTheChangeAndATicksPointerWithoutState)
{
    queue->sendTextChanged(QStringLiteral("ab"), QStringLiteral("t"), kCid, QPointF(10, 20));
    ASSERT_EQ(sink.types(), std::vector<int>({3001}));
    ticks(1);
    ASSERT_EQ(sink.types(), std::vector<int>({3001, 30000}));
    const auto &track = sink.sent[1].as<CanvasMouseTrack>();
    // Tests presence, not value: a state set to its default would still count as set and fail
    // here.
    EXPECT_FALSE(track.has_state());
    EXPECT_EQ(track.eventtype(), MOUSE_GRAPHIC_TEXT);
    EXPECT_FLOAT_EQ(track.x(), 10);
}

TEST_F(QueueTest, ShapeDownAndDoneLeaveAtOnceWithTimeDepths)
{
    queue->sendRectDown(QStringLiteral("r"), kCid, 1, 2, 3, 4, 0.5f);
    queue->sendEllipseDone(QStringLiteral("e"), kCid, 1, 2, 3, 4, 0.5f, 7, 8);
    ASSERT_EQ(sink.types(), std::vector<int>({2010, 2022}));
    const auto &down = sink.sent[0].as<CanvasRect>();
    // The size is not known when a shape is started, so w is left unset instead of being sent as
    // 0.
    EXPECT_FALSE(down.has_w());
    // The fake clock still stands at 0, so this depth comes from another time source. The bound is
    // 1700000000 seconds x 100000.
    EXPECT_GT(down.z(), 170000000000000); // time x 100000
    EXPECT_FLOAT_EQ(sink.sent[1].as<CanvasEllipse>().h(), 8);
}

TEST_F(QueueTest, OwnFinishedTextAndPicturesAreStored)
{
    queue->sendTextDone(
        QStringLiteral("hello"), QStringLiteral("t1"), kCid, 5, 6, 0.3f, 1.7e14, 0xff00ff00u);
    // The same picture id is sent twice. Both messages leave, but the store keeps one note holding
    // the later size, 60.
    queue->sendImage(
        QStringLiteral("p"), kCid, QStringLiteral("http://x/a.png"), 1, 2, 30, 20, false);
    queue->sendImage(
        QStringLiteral("p"), kCid, QStringLiteral("http://x/a.png"), 3, 4, 60, 40, true);
    const auto texts = LocalNotesDB::shared().notes<CanvasText>(kCid, kCid);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->content(), "hello");
    // The depth is passed as the double 1.7e14 and stored as an integer. Doubles hold whole
    // numbers of this size exactly, so equality is a fair check.
    EXPECT_EQ(texts[0]->z(), 170000000000000);
    const auto images = LocalNotesDB::shared().notes<CanvasImage>(kCid, kCid);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_FLOAT_EQ(images[0]->w(), 60);
    EXPECT_EQ(sink.types(), std::vector<int>({3002, 3501, 3501}));
}

TEST_F(QueueTest, AStrokeOrTextFinishedAsThePageTurnsIsStoredOnItsOwnPage)
{
    const QString next = QStringLiteral("5001");
    queue->queuePenDown(QStringLiteral("a"), kCid, 1, 0, 0, 0);
    queue->queuePenDraw(QStringLiteral("a"), kCid, 1, 1);
    queue->queuePenDone(QStringLiteral("a"), kCid, 2, 2);
    ticks(2); // down and draw have left; the end point waits for its tick
    // The page changes while the end point of "a" is still queued. Both that point and the text
    // below carry kCid, and must be filed by that id and not by the page now showing.
    queue->setCanvas(next, kCid);
    queue->sendTextDone(
        QStringLiteral("hi"), QStringLiteral("t1"), kCid, 5, 6, 0.3f, 1.7e14, 0xff00ff00u);
    ticks(1);
    // The text (3002) overtakes the stroke's done (2002), because text leaves at once and the done
    // waits for the third tick.
    ASSERT_EQ(sink.types(), std::vector<int>({2000, 2001, 3002, 2002}));

    const auto pens = LocalNotesDB::shared().notes<CanvasPen>(kCid, kCid);
    ASSERT_EQ(pens.size(), 1u);
    // Start, drawn point and end point give 3 x 2 = 6 numbers, so index 5 is the end point's y.
    ASSERT_EQ(pens[0]->coordinates_size(), 6);
    EXPECT_FLOAT_EQ(pens[0]->coordinates(5), 2);
    EXPECT_EQ(LocalNotesDB::shared().notes<CanvasText>(kCid, kCid).size(), 1u);
    EXPECT_TRUE(LocalNotesDB::shared().notes<CanvasText>(kCid, next).empty());
}

TEST_F(QueueTest, PendingFlushDiesWithTheQueue)
{
    queue->queuePenDown(QStringLiteral("a"), kCid, 1, 0, 0, 0);
    queue->queuePenDraw(QStringLiteral("a"), kCid, 1, 1);
    queue->queuePenDone(QStringLiteral("a"), kCid, 2, 2);
    ticks(2);
    // After the down and draw ticks, the done is waiting as one delayed call on the clock.
    EXPECT_EQ(m_clock->pendingCount(), 1u);
    // From here m_clock dangles, so the check below reads only the sink, which the fixture owns.
    queue.reset(); // the clock and its pending flush go with it
    EXPECT_EQ(sink.types(), std::vector<int>({2000, 2001}));
}

TEST_F(QueueTest, StoppedQueueSendsNothingMore)
{
    queue->queuePenDown(QStringLiteral("a"), kCid, 1, 0, 0, 0);
    queue->stop();
    // Three ticks would be enough for a whole stroke to leave, so an empty sink shows that stop()
    // also holds back the down queued before it.
    ticks(3);
    EXPECT_TRUE(sink.sent.empty());
}
