#pragma once

#include "TestSupport.h"
#include "messaging/chatlist/ChatViewAdapter.h"
#include "platform/im/V2TIMFakeBackend.h"
#include "platform/im/V2TIMManager.h"

#include <gtest/gtest.h>

// The IM layer over its in-memory service, logged in as the teacher "t1".
class ImFakeLogin
{
public:
    ImFakeLogin()
    {
        auto backend = std::make_unique<V2TIMFakeBackend>();
        fake = backend.get();
        fake->addUser("t1", "老师");
        fake->addUser("s1", "学生一");
        fake->addUser("s2", "学生二");
        V2TIMManager &im = V2TIMManager::sharedInstance();
        im.resetForTesting();
        im.setBackend(std::move(backend));
        im.initSDK(1400000001, 0);
        bool in = false;
        im.login(
            "t1", "sig", [&] { in = true; }, nullptr);
        EXPECT_TRUE(waitUntil([&] { return in; }));
    }
    ~ImFakeLogin()
    {
        V2TIMManager::sharedInstance().resetForTesting();
        V2TIMManager::sharedInstance().setBackend(V2TIMBackend::createDefault());
    }

    // True once the fake's answers so far have come and asked for nothing
    // more: it answers on the next turn of the loop, and a turn that adds no
    // call leaves nothing of it pending.
    bool settled()
    {
        for (;;) {
            const qsizetype before = fake->calls().size();
            if (!waitForQueuedWork())
                return false;
            if (fake->calls().size() == before)
                return true;
        }
    }

    V2TIMFakeBackend *fake = nullptr;
};

// A text message's element as the IM layer takes it.
inline QJsonObject text(const QString &t)
{
    return {{"elemType", 1}, {"text", t}};
}

// The texts of the text messages a chat list shows, in order.
inline QStringList texts(const ChatViewAdapter &adapter)
{
    QStringList out;
    for (const ChatlistModelPtr &m : adapter.items())
        if (m)
            if (const auto *t = std::get_if<V2TIMTextElem>(&m->timElem))
                out << t->text;
    return out;
}
