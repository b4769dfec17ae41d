/*
 * Registers lambdas against QObject observers, posts by name and checks what the lambdas recorded.
 * The tests share the one centre from defaultCenter(), and several reuse the same name, so a
 * registration left behind would be called by a later test's post. Each observer is therefore
 * either removed by hand or dropped through its own destruction. This matters all the more because
 * the lambdas capture locals of the test by reference.
 */
#include "core/NotificationCenter.h"
#include "TestSupport.h"
#include "core/NotificationNames.h"

#include <QThread>

#include <gtest/gtest.h>

namespace {
const QString kName = QStringLiteral("testNotification");
}

TEST(NotificationCenter, PostIsSynchronousInRegistrationOrderWithObjectAndUserInfo)
{
    auto &center = NotificationCenter::defaultCenter();
    QObject first, second;
    QStringList calls;
    center.addObserver(&first, kName, [&](const Notification &n) {
        calls << QStringLiteral("first:%1:%2")
                     .arg(n.object.toInt())
                     .arg(n.userInfo.value("k").toString());
    });
    center.addObserver(&second, kName,
        [&](const Notification &n) { calls << QStringLiteral("second:%1").arg(n.object.toInt()); });
    center.post(kName, 7, {{QStringLiteral("k"), QStringLiteral("v")}});
    // Nothing runs an event loop between the post and this comparison, so both calls must have
    // finished before post() returned.
    EXPECT_EQ(calls, (QStringList {"first:7:v", "second:7"}));
    center.removeObserver(&first);
    center.removeObserver(&second);
}

TEST(NotificationCenter, DestroyedObserverIsDroppedAndNeverCalled)
{
    auto &center = NotificationCenter::defaultCenter();
    int calls = 0;
    {
        QObject page;
        center.addObserver(
            &page, NotificationNames::unReadMessage, [&](const Notification &) { ++calls; });
        EXPECT_EQ(center.observerCount(NotificationNames::unReadMessage), 1);
    }
    EXPECT_EQ(center.observerCount(NotificationNames::unReadMessage), 0);
    center.post(NotificationNames::unReadMessage, 3);
    EXPECT_EQ(calls, 0);
}

TEST(NotificationCenter, ObserverRemovedOrDestroyedDuringPostIsNotCalled)
{
    auto &center = NotificationCenter::defaultCenter();
    auto *victim = new QObject;
    QObject killer, remover, removed;
    int victimCalls = 0, removedCalls = 0;
    // The killer and the remover are registered ahead of their targets, so both targets are gone
    // by the time their turn comes. A post that walked a copy of the list without checking it
    // again would call into a deleted observer.
    center.addObserver(&killer, kName, [&](const Notification &) { delete victim; });
    center.addObserver(
        &remover, kName, [&](const Notification &) { center.removeObserver(&removed, kName); });
    center.addObserver(victim, kName, [&](const Notification &) { ++victimCalls; });
    center.addObserver(&removed, kName, [&](const Notification &) { ++removedCalls; });
    center.post(kName);
    EXPECT_EQ(victimCalls, 0);
    EXPECT_EQ(removedCalls, 0);
    // Four were registered and two went during the post, which leaves the killer and the remover.
    EXPECT_EQ(center.observerCount(kName), 2);
    center.removeObserver(&killer);
    center.removeObserver(&remover);
}

TEST(NotificationCenter, RemoveByNameKeepsTheObserversOtherNames)
{
    auto &center = NotificationCenter::defaultCenter();
    QObject page;
    int a = 0, b = 0;
    center.addObserver(&page, QStringLiteral("a"), [&](const Notification &) { ++a; });
    center.addObserver(&page, QStringLiteral("b"), [&](const Notification &) { ++b; });
    center.removeObserver(&page, QStringLiteral("a"));
    center.post(QStringLiteral("a"));
    center.post(QStringLiteral("b"));
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    center.removeObserver(&page);
}

TEST(NotificationCenter, PostFromAnotherThreadIsDeliveredOnTheMainThread)
{
    auto &center = NotificationCenter::defaultCenter();
    QObject page;
    QThread *deliveredOn = nullptr;
    int value = 0;
    center.addObserver(&page, kName, [&](const Notification &n) {
        deliveredOn = QThread::currentThread();
        value = n.object.toInt();
    });
    std::unique_ptr<QThread> worker(QThread::create([&] { center.post(kName, 42); }));
    worker->start();
    // wait() blocks this thread without running its events, so post() must hand the notification
    // over and return. If it waited for delivery, the worker could not finish within the 5000 ms.
    ASSERT_TRUE(worker->wait(5000));
    ASSERT_TRUE(waitUntil([&] { return value == 42; }));
    EXPECT_EQ(deliveredOn, QCoreApplication::instance()->thread());
    center.removeObserver(&page);
}
