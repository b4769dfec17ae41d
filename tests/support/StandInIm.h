#pragma once

// The client's IM layer signed in to a stand-in's IM service. Header only:
// the tests that use it link the IM layer themselves.

#include "TestSupport.h"
#include "classroom-service/routes/StandInAccounts.h"
#include "platform/im/V2TIMManager.h"
#include "platform/im/V2TIMNetworkBackend.h"

#include <QNetworkReply>
#include <gtest/gtest.h>

// Starts the IM layer afresh over `service` and signs `user` in with a
// signature the service issued; true once signed in.
inline bool logInToStandInIm(ClassroomService &service, const QString &user)
{
    V2TIMManager &im = V2TIMManager::sharedInstance();
    im.resetForTesting();
    im.setBackend(std::make_unique<V2TIMNetworkBackend>());
    im.initSDK(1400000001, 0);
    bool in = false;
    im.login(
        user, StandInAccounts::of(service).issueImSig(user), [&] { in = true; }, nullptr);
    return waitUntil([&] { return in; });
}

// The signed-in user's conversation of id ("c2c_…", "group_…").
inline V2TIMConversationPtr imConversation(const QString &id)
{
    V2TIMConversationPtr got;
    V2TIMManager::sharedInstance().getConversation(
        id, [&](const V2TIMConversationPtr &c) { got = c; }, nullptr);
    EXPECT_TRUE(waitUntil([&] { return got != nullptr; }));
    return got;
}

// True once every request the IM layer had sent, with those the main thread
// had queued, has been answered: one the service has no trace of was never
// sent.
inline bool imRequestsAnswered()
{
    return waitForQueuedWork() && waitUntil([] {
        return V2TIMManager::sharedInstance().backend().findChildren<QNetworkReply *>().isEmpty();
    }) && waitForQueuedWork();
}

// Back to the IM layer's own backend, nobody signed in.
inline void resetIm()
{
    V2TIMManager::sharedInstance().resetForTesting();
    V2TIMManager::sharedInstance().setBackend(V2TIMBackend::createDefault());
}
