#pragma once

#include "platform/im/V2TIMFakeBackend.h"
#include "platform/im/V2TIMManager.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <memory>

// The IM layer over its in-memory service, logged in as the teacher "t1"
// with the students "s1" and "s2", while it lives. Free of the test
// framework: the benchmarks sign in through it too.
class ImFakeSession
{
public:
    ImFakeSession()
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
        im.login(
            "t1", "sig", [this] { m_in = true; }, nullptr);
        QElapsedTimer clock;
        clock.start();
        while (!m_in && clock.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    ~ImFakeSession()
    {
        V2TIMManager::sharedInstance().resetForTesting();
        V2TIMManager::sharedInstance().setBackend(V2TIMBackend::createDefault());
    }
    ImFakeSession(const ImFakeSession &) = delete;
    ImFakeSession &operator=(const ImFakeSession &) = delete;

    bool loggedIn() const { return m_in; }

    V2TIMFakeBackend *fake = nullptr;

private:
    bool m_in = false;
};
