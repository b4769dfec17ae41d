/*
 * Checks that actions scheduled under a target object and a name run once after their delay, and
 * that they can be cancelled, replaced or dropped with their target. The tests first wait for the
 * call that should fire, where there is one, and then let more time pass so that an unwanted call
 * would show up in the counters. The actions capture locals by reference, so none may still be
 * pending when a test returns.
 */
#include "core/DelayedCall.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

TEST(DelayedCall, FiresOnceAfterItsDelay)
{
    QObject target;
    int fired = 0;
    DelayedCall::perform(&target, QStringLiteral("hide"), 20, [&] { ++fired; });
    // Checked before the wait, while the call is still due.
    EXPECT_EQ(DelayedCall::pendingCount(&target, QStringLiteral("hide")), 1);
    EXPECT_TRUE(waitUntil([&] { return fired == 1; }));
    ASSERT_TRUE(outlastTimers(200)); // well past every delay above
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(DelayedCall::pendingCount(&target, QStringLiteral("hide")), 0);
}

TEST(DelayedCall, CancelledCallNeverFiresAndOthersStillDo)
{
    QObject target;
    int hidden = 0, shown = 0;
    DelayedCall::perform(&target, QStringLiteral("hide"), 10, [&] { ++hidden; });
    // perform adds to earlier calls of the same name, so one cancel has two to remove here.
    DelayedCall::perform(&target, QStringLiteral("hide"), 15, [&] { ++hidden; });
    DelayedCall::perform(&target, QStringLiteral("show"), 10, [&] { ++shown; });
    DelayedCall::cancel(&target, QStringLiteral("hide"));
    // Seeing this call arrive shows that timers were running, so the zero below means cancelled
    // and not merely late.
    EXPECT_TRUE(waitUntil([&] { return shown == 1; }));
    ASSERT_TRUE(outlastTimers(200)); // well past every delay above
    EXPECT_EQ(hidden, 0);
}

TEST(DelayedCall, RestartLeavesOnePendingCallOfTheLatestAction)
{
    QObject target;
    // A list rather than a counter, because the test must know which action ran.
    QStringList fired;
    DelayedCall::perform(&target, QStringLiteral("paint"), 10, [&] { fired << "first"; });
    DelayedCall::restart(&target, QStringLiteral("paint"), 10, [&] { fired << "second"; });
    DelayedCall::restart(&target, QStringLiteral("paint"), 10, [&] { fired << "third"; });
    EXPECT_EQ(DelayedCall::pendingCount(&target, QStringLiteral("paint")), 1);
    EXPECT_TRUE(waitUntil([&] { return !fired.isEmpty(); }));
    ASSERT_TRUE(outlastTimers(200)); // well past every delay above
    EXPECT_EQ(fired, QStringList {"third"});
}

TEST(DelayedCall, CancelAllForTargetLeavesOtherTargetsAlone)
{
    QObject a, b;
    int firedA = 0, firedB = 0;
    DelayedCall::perform(&a, QStringLiteral("x"), 10, [&] { ++firedA; });
    DelayedCall::perform(&a, QStringLiteral("y"), 10, [&] { ++firedA; });
    // Shares the name x with a call on a, so clearing by name alone would lose it.
    DelayedCall::perform(&b, QStringLiteral("x"), 10, [&] { ++firedB; });
    DelayedCall::cancelAll(&a);
    EXPECT_TRUE(waitUntil([&] { return firedB == 1; }));
    ASSERT_TRUE(outlastTimers(200)); // well past every delay above
    EXPECT_EQ(firedA, 0);
}

TEST(DelayedCall, CallOnDestroyedTargetNeverFires)
{
    int fired = 0;
    {
        auto *target = new QObject;
        DelayedCall::perform(target, QStringLiteral("hide"), 10, [&] { ++fired; });
        delete target;
    }
    ASSERT_TRUE(outlastTimers(200)); // well past every delay above
    EXPECT_EQ(fired, 0);
}

TEST(DelayedCall, CallMayRescheduleItselfFromInsideItsAction)
{
    QObject target;
    int fired = 0;
    // A std::function, since an auto lambda cannot name itself. Runs one and two schedule the
    // next, and run three stops.
    std::function<void()> again = [&] {
        if (++fired < 3)
            DelayedCall::perform(&target, QStringLiteral("tick"), 5, again);
    };
    DelayedCall::perform(&target, QStringLiteral("tick"), 5, again);
    EXPECT_TRUE(waitUntil([&] { return fired == 3; }));
    ASSERT_TRUE(outlastTimers(200)); // well past every delay above
    EXPECT_EQ(fired, 3);
}
