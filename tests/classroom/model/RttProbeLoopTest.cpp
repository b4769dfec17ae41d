#include "classroom/model/RttProbeLoop.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

struct ProbeFixture
{
    QList<ProtoMsg::ClassroomRTTControl> sent;
    QList<qint64> rtts;
    QList<qint64> delays;
    int unanswered = 0;
    qint64 now = 1'000'000;
    RttProbeLoop loop {
        RttProbeLoop::Hooks {[this](const ProtoMsg::ClassroomRTTControl &m) { sent.append(m); },
            [this] { return now; }, [this](qint64 rtt, qint64) { rtts.append(rtt); },
            [this](qint64 rtt) { delays.append(rtt); }, [this] { ++unanswered; }}};

    ProbeFixture() { loop.setTiming(30, 150); }

    ProtoMsg::ClassroomRTTControl answer(quint32 seq, bool ack = true)
    {
        ProtoMsg::ClassroomRTTControl m;
        m.set_sequencenumber(seq);
        m.set_isack(ack);
        return m;
    }
};

} // namespace

TEST(RttProbeLoopTest, AnswerGivesSampleThenDelayAndNextProbe)
{
    ProbeFixture f;
    f.loop.start();
    ASSERT_EQ(f.sent.size(), 1);
    EXPECT_EQ(f.sent[0].sequencenumber(), 0u);
    EXPECT_FALSE(f.sent[0].isack());
    EXPECT_TRUE(f.sent[0].has_isack()); // set fields are encoded even when false
    f.now += 42;
    const auto a = f.answer(0);
    EXPECT_TRUE(f.loop.receive(&a));
    EXPECT_EQ(f.rtts, QList<qint64> {42});
    EXPECT_EQ(f.loop.sequenceNumber(), 1u);
    EXPECT_TRUE(f.delays.isEmpty()); // the delay shows with the next probe
    ASSERT_TRUE(waitUntil([&] { return f.sent.size() == 2; }));
    EXPECT_EQ(f.delays, QList<qint64> {42});
    EXPECT_EQ(f.sent[1].sequencenumber(), 1u);
}

TEST(RttProbeLoopTest, IgnoredAnswers)
{
    ProbeFixture f;
    f.loop.start();
    const auto notAck = f.answer(0, false);
    const auto stale = f.answer(7);
    EXPECT_FALSE(f.loop.receive(&notAck));
    EXPECT_FALSE(f.loop.receive(&stale));
    EXPECT_FALSE(f.loop.receive(nullptr));
    const auto good = f.answer(0);
    EXPECT_TRUE(f.loop.receive(&good));
    // A duplicate of the answer just taken: the number has moved on.
    EXPECT_FALSE(f.loop.receive(&good));
    EXPECT_EQ(f.rtts.size(), 1);
}

TEST(RttProbeLoopTest, LostProbeIsFollowedByAFreshOne)
{
    ProbeFixture f;
    f.loop.start();
    // No answer: after the time-out a fresh probe with the next number.
    ASSERT_TRUE(waitUntil([&] { return f.sent.size() == 2; }));
    EXPECT_EQ(f.sent[1].sequencenumber(), 1u);
    EXPECT_EQ(f.unanswered, 1) << "the shown delay is stale";
    // A late answer to the lost probe changes nothing.
    const auto late = f.answer(0);
    EXPECT_FALSE(f.loop.receive(&late));
    const auto current = f.answer(1);
    EXPECT_TRUE(f.loop.receive(&current));
    EXPECT_EQ(f.unanswered, 1);
}

TEST(RttProbeLoopTest, ReentrySendsAFreshProbeAndKeepsOneInFlight)
{
    ProbeFixture f;
    f.loop.restart(); // before the loop started: nothing
    EXPECT_TRUE(f.sent.isEmpty());
    f.loop.start();
    f.loop.restart();
    ASSERT_EQ(f.sent.size(), 2);
    EXPECT_EQ(f.sent[1].sequencenumber(), 1u);
    const auto old = f.answer(0);
    EXPECT_FALSE(f.loop.receive(&old));
    // Re-entry while the next probe waits: that wait is dropped too.
    const auto a = f.answer(1);
    EXPECT_TRUE(f.loop.receive(&a));
    f.loop.restart();
    ASSERT_EQ(f.sent.size(), 3);
    EXPECT_EQ(f.sent[2].sequencenumber(), 3u);
    // The next probe is the time-out's fresh one, not the dropped wait's
    // repeat of the same number, which would have come first.
    ASSERT_TRUE(waitUntil([&] { return f.sent.size() >= 4; }));
    EXPECT_EQ(f.sent[3].sequencenumber(), 4u);
    const qsizetype sent = f.sent.size();
    f.loop.stop();
    ASSERT_TRUE(outlastTimers(400));
    EXPECT_EQ(f.sent.size(), sent);
}

TEST(RttProbeLoopTest, SequenceNumbersWrapToOne)
{
    EXPECT_EQ(RttProbeLoop::nextSequenceNumber(0), 1u);
    EXPECT_EQ(RttProbeLoop::nextSequenceNumber(2147483646u), 2147483647u);
    EXPECT_EQ(RttProbeLoop::nextSequenceNumber(2147483647u), 1u);
    EXPECT_EQ(RttProbeLoop::nextSequenceNumber(4000000000u), 1u);
}

TEST(RttProbeLoopTest, StatisticsSample)
{
    const QJsonObject s = rttStatisticsSample(1700000000123, 35, 37, 512, 41);
    EXPECT_EQ(s.value("timestamp").toString(), QStringLiteral("1700000000123"));
    EXPECT_EQ(s.value("classroomRTT").toInteger(), 35);
    EXPECT_EQ(s.value("systemCPUUtilization").toInteger(), 3700);
    EXPECT_EQ(s.value("systemMemoryUsage").toInteger(), 512);
    EXPECT_EQ(s.value("systemDriveDiskUsage").toInteger(), 4100);
}
