#pragma once

#include "classroom-service/ClassroomService.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QStringList>
#include <functional>
#include <memory>
#include <ostream>

// Readable gtest output for Qt's texts (found by argument-dependent lookup).
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QByteArray &b, std::ostream *os)
{
    *os << '"' << b.toStdString() << '"';
}

// How long a test waits for what should happen. Only a failing test waits
// this long, so it is generous enough for a loaded machine.
inline constexpr int kWaitMs = 30000;

// Spins the event loop until pred() holds or timeoutMs passes; returns
// pred(). An instrumented build (the sanitizers' run) runs several times
// slower than a plain one: there every deadline given here is stretched by
// the factor its configuration sets (TALIRO_TEST_WAIT_SCALE).
bool waitUntil(const std::function<bool()> &pred, int timeoutMs = kWaitMs);

// A time the code under test is given for what a held service leaves
// unanswered, stretched by the same factor: what is answered must still come
// before it in an instrumented build.
int scaledMs(int ms);

// Spins the event loop until the work the main thread queued for itself
// before the call (posted calls, zero-time timers, deferred deletes) has
// run: a marker queued behind it has come back. For "nothing follows"
// checks of work that stays on the main thread.
bool waitForQueuedWork();

// Spins the event loop until a timer of `ms` armed now has fired. Timers
// fire in the order of their deadlines, so one the code under test armed
// before with a shorter interval has fired by then, or was stopped: for
// "nothing follows" checks of the code's own timers, with `ms` well past
// theirs (a coarse timer may run a twentieth late).
bool outlastTimers(int ms);

// Records the console lines (consoleLog writes info lines) and the Qt
// warnings written, from any thread, while it lives. One at a time.
class ConsoleCapture
{
public:
    ConsoleCapture();
    ~ConsoleCapture();
    ConsoleCapture(const ConsoleCapture &) = delete;
    ConsoleCapture &operator=(const ConsoleCapture &) = delete;

    QStringList lines() const;
    // When each line was written, in ms since the capture began.
    QList<qint64> lineTimes() const;
    QStringList warnings() const;
    bool hasLineStartingWith(const QString &prefix) const;

private:
    QtMessageHandler m_previous;
};

// A signed-in teacher's stored token, user and organisation, for pages that
// put them in their addresses; all three cleared again when it goes.
class StoredLoginForTesting
{
public:
    explicit StoredLoginForTesting(const QString &token,
        const QString &userId = QStringLiteral("10001"),
        const QString &orgId = QStringLiteral("org9"));
    ~StoredLoginForTesting();
};

// A stand-in service on free loopback ports with the client's environment
// pointed at it for the lifetime of the object; stored preferences are
// cleared before and after.
class StandInTest
{
public:
    StandInTest();
    ~StandInTest();

    ClassroomService &service() { return *m_service; }
    StandInHttpServer &http() { return m_service->http(); }

private:
    std::unique_ptr<ClassroomService> m_service;
    QList<QPair<QByteArray, QByteArray>> m_savedEnv;
};
