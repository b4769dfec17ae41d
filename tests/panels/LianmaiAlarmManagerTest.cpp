// The lianmai ring over fake sounds and a short ring time.
#include "panels/LianmaiAlarmManager.h"

#include "FakeClassroomSound.h"
#include "TestSupport.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {

class LianmaiAlarmManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ring.reloadSounds();
        ring.reset();
        ring.setRingTimeoutForTesting(300);
        log->clear();
    }
    void TearDown() override
    {
        ring.reset();
        ring.setRingTimeoutForTesting(30'000);
        // The manager keeps the fakes: real sounds made now would still be
        // loading when the program ends, which Qt's loader leaves behind.
        ClassroomSound::setFactoryForTesting(nullptr);
    }
    bool ringing() const { return ring.holdOnSound && ring.holdOnSound->isPlaying(); }

    // Fakes before the manager is first made: a real sound dropped while
    // Qt still loads it is left behind by Qt's loader thread.
    std::shared_ptr<QStringList> log = FakeClassroomSound::install();
    LianmaiAlarmManager &ring = LianmaiAlarmManager::shared();
};

} // namespace

TEST_F(LianmaiAlarmManagerTest, TwoRequestsRingOnceUntilBothAreSettled)
{
    ring.startRinging(QStringLiteral("a"));
    ring.startRinging(QStringLiteral("b"));
    EXPECT_EQ(*log, QStringList({"play lianmaiholdon.wav"}));
    ring.answerRinging(QStringLiteral("a"));
    EXPECT_TRUE(ringing());
    ring.cancelRinging(QStringLiteral("b"));
    EXPECT_FALSE(ringing());
    EXPECT_EQ(*log,
        QStringList({"play lianmaiholdon.wav", "play lianmaiend.wav", "stop lianmaiholdon.wav"}));
    // Absent ids do nothing at all.
    log->clear();
    ring.startRinging(std::nullopt);
    ring.answerRinging(std::nullopt);
    ring.cancelRinging(std::nullopt);
    EXPECT_TRUE(log->isEmpty());
    EXPECT_TRUE(ring.lianmaiList.isEmpty());
}

TEST_F(LianmaiAlarmManagerTest, EachRequestRestartsTheTimerWhichOnlySilences)
{
    QElapsedTimer clock;
    clock.start();
    ring.startRinging(QStringLiteral("a"));
    ASSERT_TRUE(outlastTimers(100));
    const qint64 second = clock.elapsed();
    ring.startRinging(QStringLiteral("b"));
    EXPECT_TRUE(ringing());
    ASSERT_TRUE(waitUntil([&] { return !ringing(); }));
    // The whole ring time after the second request (a coarse timer may end
    // a twentieth early), not what was left of the first's.
    EXPECT_GE(clock.elapsed() - second, 280);
    // Still pending; settling one plays the end tone, there is no ring to stop.
    EXPECT_EQ(ring.lianmaiList.size(), 2);
    log->clear();
    ring.answerRinging(QStringLiteral("a"));
    EXPECT_EQ(*log, QStringList({"play lianmaiend.wav"}));
    // An answer for an id that is not pending still plays the tone and stops
    // the ring once nothing is pending.
    ring.startRinging(QStringLiteral("c"));
    ring.cancelRinging(QStringLiteral("b"));
    EXPECT_TRUE(ringing());
    ring.answerRinging(QStringLiteral("zz"));
    EXPECT_TRUE(ringing());
    ring.answerRinging(QStringLiteral("c"));
    EXPECT_FALSE(ringing());
}

TEST_F(LianmaiAlarmManagerTest, ALostConnectionKeepsPendingIdsAClosedClassroomDoesNot)
{
    ring.startRinging(QStringLiteral("a"));
    ring.stopAll();
    EXPECT_FALSE(ringing());
    EXPECT_FALSE(ring.isTimerRunning());
    EXPECT_TRUE(ring.lianmaiList.contains(QStringLiteral("a")));
    // The classroom closes: the next one starts with nothing pending, so its
    // own settled request stops its ring at once.
    ring.reset();
    EXPECT_TRUE(ring.lianmaiList.isEmpty());
    ring.startRinging(QStringLiteral("b"));
    ring.answerRinging(QStringLiteral("b"));
    EXPECT_FALSE(ringing());
}

TEST_F(LianmaiAlarmManagerTest, MissingSoundsPlayNothingButKeepTheBookkeeping)
{
    ClassroomSound::setFactoryForTesting(
        [](const QString &, bool) -> std::unique_ptr<ClassroomSound> { return nullptr; });
    ConsoleCapture console;
    ring.reloadSounds();
    EXPECT_TRUE(console.lines().contains(QStringLiteral("holdSound initFailed")));
    EXPECT_TRUE(console.lines().contains(QStringLiteral("endTelSound initFailed")));
    ring.startRinging(QStringLiteral("a"));
    EXPECT_TRUE(ring.isTimerRunning());
    ring.answerRinging(QStringLiteral("a"));
    EXPECT_TRUE(ring.lianmaiList.isEmpty());
    EXPECT_TRUE(console.lines().contains(QStringLiteral("holdOnSound is nil")));
    EXPECT_TRUE(console.lines().contains(QStringLiteral("endTelSound is nil")));
}
