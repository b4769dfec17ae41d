/*
 * Gives tests bounded waits on the Qt event loop, console capture, and set-up and clean-up of
 * stored logins, preferences and environment variables. The waits all end in waitUntil, which
 * polls a predicate while it runs the calling thread's events, so callbacks can set the flags it
 * looks at. Captured console text sits in globals behind one mutex, since messages may come from
 * other threads. The login and service classes change process-wide state in their constructors and
 * clear or put it back in their destructors.
 */
#include "TestSupport.h"
#include "RepliesFinished.h"

#include "core/Preferences.h"
#include "core/StoredCredentials.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkReply>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

#ifndef TALIRO_TEST_WAIT_SCALE
#define TALIRO_TEST_WAIT_SCALE 1
#endif

bool waitUntil(const std::function<bool()> &pred, int timeoutMs)
{
    // Widened before multiplying, so a long timeout times the scale can't overflow int.
    QDeadlineTimer deadline(qint64(timeoutMs) * TALIRO_TEST_WAIT_SCALE);
    while (!pred()) {
        if (deadline.hasExpired())
            return pred();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // processEvents leaves deleteLater() deletions pending when no event loop runs outside it;
        // without this line a wait for such an object to vanish could time out.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(1);
    }
    return true;
}

int scaledMs(int ms)
{
    return ms * TALIRO_TEST_WAIT_SCALE;
}

bool waitForQueuedWork()
{
    // A posted call and a zero-time timer: each runs after what was queued
    // the same way before it.
    QObject marker;
    // If the wait times out, destroying the marker cancels both callbacks, so neither writes to
    // these flags after they are gone.
    bool posted = false;
    bool timed = false;
    QMetaObject::invokeMethod(
        &marker, [&] { posted = true; }, Qt::QueuedConnection);
    QTimer::singleShot(0, &marker, [&] { timed = true; });
    return waitUntil([&] { return posted && timed; });
}

bool outlastTimers(int ms)
{
    QObject marker;
    bool fired = false;
    QTimer::singleShot(ms, Qt::PreciseTimer, &marker, [&] { fired = true; });
    // The timer's own length is added to the allowance: for 2000 ms the wait gives up after 32000
    // ms, before scaling.
    return waitUntil([&] { return fired; }, ms + kWaitMs);
}

namespace {
std::mutex g_consoleMutex;
QStringList g_consoleLines;
QList<qint64> g_consoleLineTimes;
QStringList g_consoleWarnings;
QElapsedTimer g_consoleClock;
} // namespace

ConsoleCapture::ConsoleCapture()
{
    {
        std::lock_guard lock(g_consoleMutex);
        g_consoleLines.clear();
        g_consoleLineTimes.clear();
        g_consoleWarnings.clear();
        g_consoleClock.start();
    }
    // The handler is a plain function pointer and can't capture, hence the globals. It doesn't
    // pass messages on to the previous handler.
    m_previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext &, const QString &text) {
            std::lock_guard lock(g_consoleMutex);
            // Text and time are appended under one lock, so equal indexes in the two lists belong
            // together.
            if (type == QtInfoMsg) {
                g_consoleLines.append(text);
                g_consoleLineTimes.append(g_consoleClock.elapsed());
            } else if (type != QtDebugMsg)
                g_consoleWarnings.append(text);
        });
}

ConsoleCapture::~ConsoleCapture()
{
    qInstallMessageHandler(m_previous);
}

QStringList ConsoleCapture::lines() const
{
    std::lock_guard lock(g_consoleMutex);
    return g_consoleLines;
}

QList<qint64> ConsoleCapture::lineTimes() const
{
    std::lock_guard lock(g_consoleMutex);
    return g_consoleLineTimes;
}

QStringList ConsoleCapture::warnings() const
{
    std::lock_guard lock(g_consoleMutex);
    return g_consoleWarnings;
}

bool ConsoleCapture::hasLineStartingWith(const QString &prefix) const
{
    const QStringList all = lines();
    return std::any_of(
        all.begin(), all.end(), [&](const QString &l) { return l.startsWith(prefix); });
}

StoredLoginForTesting::StoredLoginForTesting(
    const QString &token, const QString &userId, const QString &orgId)
{
    StoredCredentials::setToken(token);
    StoredCredentials::setUserId(userId);
    Preferences::shared().setValue(orgId, PrefKeys::orgId);
}

StoredLoginForTesting::~StoredLoginForTesting()
{
    StoredCredentials::setToken(std::nullopt);
    StoredCredentials::setUserId(std::nullopt);
    Preferences::shared().setValue(QVariant(), PrefKeys::orgId);
}

namespace {

// The stand-in's lessons of its start day stay on that day: in the day's last
// minutes its coming lesson is no longer ahead, and a test still running at
// midnight would ask for the next day's list. Those tests start after midnight.
std::unique_ptr<ClassroomService> serviceOutsideTheDaysEnd()
{
    const QDateTime now = QDateTime::currentDateTime();
    // At 23:59:30 this sleeps 31 s, until one second past midnight.
    if (now.time() >= QTime(23, 58)) {
        const QDateTime after(now.date().addDays(1), QTime(0, 0, 1));
        QThread::msleep(quint64(std::max<qint64>(0, now.msecsTo(after))));
    }
    return std::make_unique<ClassroomService>();
}

} // namespace

StandInTest::StandInTest()
    : m_service(serviceOutsideTheDaysEnd())
{
    Preferences::shared().clearForTesting();
    EXPECT_TRUE(m_service->start());
    // Saved before the export below overwrites them.
    for (const auto &kv : m_service->clientEnvironment())
        m_savedEnv.append({kv.first, qgetenv(kv.first.constData())});
    m_service->exportClientEnvironment();
}

StandInTest::~StandInTest()
{
    for (const auto &kv : m_savedEnv) {
        // qgetenv gives an empty array for an unset variable, so an empty saved value means
        // unsetting it again.
        if (kv.second.isEmpty())
            qunsetenv(kv.first.constData());
        else
            qputenv(kv.first.constData(), kv.second);
    }
    Preferences::shared().clearForTesting();
}

bool repliesFinished(const QObject &owner, int timeoutMs)
{
    return waitUntil(
        [&] {
            // Listed afresh on each poll, because the events run in between may delete replies. No
            // replies at all counts as finished.
            const auto replies = owner.findChildren<QNetworkReply *>();
            return std::none_of(
                replies.begin(), replies.end(), [](QNetworkReply *r) { return r->isRunning(); });
        },
        timeoutMs);
}
