#include "TestSupport.h"

#include "Preferences.h"

#include <QEventLoop>
#include <QThread>
#include <gtest/gtest.h>

bool waitUntil(const std::function<bool()> &pred, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!pred()) {
        if (deadline.hasExpired())
            return pred();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(1);
    }
    return true;
}

void spinFor(int ms)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
}

StandInTest::StandInTest()
    : m_service(std::make_unique<ClassroomService>())
{
    Preferences::shared().clearForTesting();
    EXPECT_TRUE(m_service->start());
    for (const auto &kv : m_service->clientEnvironment())
        m_savedEnv.append({kv.first, qgetenv(kv.first.constData())});
    m_service->exportClientEnvironment();
}

StandInTest::~StandInTest()
{
    for (const auto &kv : m_savedEnv) {
        if (kv.second.isEmpty())
            qunsetenv(kv.first.constData());
        else
            qputenv(kv.first.constData(), kv.second);
    }
    Preferences::shared().clearForTesting();
}
