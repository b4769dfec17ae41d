/*
 * Tests the ping tester against a fake echo helper that answers by emitting the helper's signals,
 * so no ICMP traffic is needed. A test sets the send interval and time-out, emits started by hand,
 * and waits for reports to reach a recording delegate. The helper's counters show when requests
 * are sent and that they end after a stop or a failure. The last test uses the shared room socket
 * as the delegate and checks its console output instead.
 */
#include "signalling/WHPingTester.h"
#include "TestSupport.h"
#include "signalling/ZelRoomSocket.h"

#include <QTimer>
#include <cerrno>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Stands in for the ICMP work: numbers the requests, answers them after
// replyAfterMs when that is set, fails the sends when asked to.
class FakeEchoHelper : public IcmpEchoHelper
{
public:
    void start() override { ++starts; }
    void stop() override { ++stops; }
    void sendPing(const QByteArray &) override
    {
        ++sends;
        // Numbers start at 0 and advance for failed sends too, so the first request is always
        // sequence 0.
        const quint16 sequence = next++;
        if (failSends) {
            // Emitted from inside sendPing, so the tester learns of the failure before its call
            // returns.
            Q_EMIT packetSendFailed(sequence, PingError::fromErrno(ENETUNREACH, QString()));
            return;
        }
        Q_EMIT packetSent(sequence);
        // The reply comes from the event loop, after packetSent, even with a delay of 0. A
        // negative delay leaves the request unanswered.
        if (replyAfterMs >= 0)
            QTimer::singleShot(replyAfterMs, this, [this, sequence] {
                // Precedes each timed reply, so tests with replies also take the tester through a
                // stray packet.
                Q_EMIT unexpectedPacketReceived();
                Q_EMIT responseReceived(sequence);
            });
    }

    int starts = 0;
    int stops = 0;
    int sends = 0;
    quint16 next = 0;
    int replyAfterMs = -1;
    bool failSends = false;
};

struct Report
{
    float time;
    std::optional<PingError> error;
};

class Recorder : public WHPingDelegate
{
public:
    void didPingSucccessWithTime(float time, const std::optional<PingError> &error) override
    {
        reports.push_back({time, error});
    }
    std::vector<Report> reports;
};

// The QObject base lets a test destroy the delegate and check that the tester notices.
class QObjectRecorder : public QObject, public Recorder
{
};

class SilentDelegate : public WHPingDelegate
{
};

struct Rig
{
    Rig()
    {
        auto owned = std::make_unique<FakeEchoHelper>();
        // The tester takes ownership below; this pointer is kept to drive the helper and is valid
        // only while the tester lives.
        helper = owned.get();
        tester = std::make_unique<WHPingTester>(std::move(owned));
        tester->setDelegate(&recorder);
    }
    FakeEchoHelper *helper;
    std::unique_ptr<WHPingTester> tester;
    Recorder recorder;
};

TEST(WHPingTester, SendsOnlyOnceTheHelperStartedAndReportsEachReply)
{
    Rig rig;
    // The first value is the send interval, the second the time-out, both in milliseconds.
    rig.tester->setIntervals(15, 1000);
    rig.helper->replyAfterMs = 2;
    rig.tester->startPing();
    EXPECT_EQ(rig.helper->starts, 1);
    ASSERT_TRUE(outlastTimers(150)); // ten send intervals
    EXPECT_EQ(rig.helper->sends, 0) << "nothing is sent before the helper has started";

    // The fake's start() only counts calls, so the test announces the start itself.
    Q_EMIT rig.helper->started(QHostAddress::LocalHost);
    ASSERT_TRUE(waitUntil([&] { return rig.recorder.reports.size() >= 3; }));
    for (const Report &r : rig.recorder.reports) {
        EXPECT_FALSE(r.error.has_value());
        // A real round trip is above 0, the time that goes with an error, and below the 1000 ms
        // time-out.
        EXPECT_GT(r.time, 0.f);
        EXPECT_LT(r.time, 1000.f);
    }
    rig.tester->stopPing();
    EXPECT_GE(rig.helper->stops, 1);
    const int sends = rig.helper->sends;
    ASSERT_TRUE(outlastTimers(150));
    EXPECT_EQ(rig.helper->sends, sends) << "no request after stopPing";
    EXPECT_TRUE(rig.tester->pingItems().isEmpty());
}

TEST(WHPingTester, UnansweredRequestTimesOutAndALateReplyStillCounts)
{
    Rig rig;
    // No reply is set and the time-out is shorter than the interval, so a request expires after
    // about 5 ms, well before the next is due at 40 ms.
    rig.tester->setIntervals(40, 5);
    Q_EMIT rig.helper->started(QHostAddress::LocalHost);
    ASSERT_TRUE(waitUntil([&] { return rig.recorder.reports.size() >= 1; }));
    rig.tester->stopPing(); // no further requests; the late reply comes anyway

    const auto &reports = rig.recorder.reports;
    for (const Report &timeout : reports) {
        EXPECT_EQ(timeout.time, 0.f);
        ASSERT_TRUE(timeout.error.has_value());
        EXPECT_EQ(timeout.error->domain, "NSURLErrorDomain");
        EXPECT_EQ(timeout.error->code, WHPingTester::kTimeoutCode);
    }
    EXPECT_TRUE(rig.tester->pingItems().isEmpty());

    // reports is a reference and sees new entries, so the old size is saved first. Sequence 0 has
    // already timed out, and its late reply must add exactly one report, within the emit itself.
    const size_t before = reports.size();
    Q_EMIT rig.helper->responseReceived(0);
    ASSERT_EQ(reports.size(), before + 1);
    EXPECT_FALSE(reports.back().error.has_value());
    EXPECT_GT(reports.back().time, 0.f);
}

TEST(WHPingTester, StopPingSilencesPendingTimeOuts)
{
    Rig rig;
    // The first request has 40 ms to run, so stopping as soon as it is sent leaves its time-out
    // pending.
    rig.tester->setIntervals(10, 40);
    Q_EMIT rig.helper->started(QHostAddress::LocalHost);
    ASSERT_TRUE(waitUntil([&] { return rig.helper->sends >= 1; }));
    rig.tester->stopPing();
    ASSERT_TRUE(outlastTimers(400)); // ten time-outs
    EXPECT_TRUE(rig.recorder.reports.empty());
}

TEST(WHPingTester, SendAndHelperFailures)
{
    {
        SCOPED_TRACE("a request that cannot be sent is reported with its error");
        Rig rig;
        // The long time-out means the two reports awaited here come from failed sends, not from
        // expiry.
        rig.tester->setIntervals(10, 1000);
        rig.helper->failSends = true;
        Q_EMIT rig.helper->started(QHostAddress::LocalHost);
        ASSERT_TRUE(waitUntil([&] { return rig.recorder.reports.size() >= 2; }));
        EXPECT_EQ(rig.recorder.reports[0].time, 0.f);
        ASSERT_TRUE(rig.recorder.reports[0].error.has_value());
        EXPECT_EQ(rig.recorder.reports[0].error->code, ENETUNREACH);
        EXPECT_TRUE(rig.tester->pingItems().isEmpty());
    }
    {
        SCOPED_TRACE("a failed helper is only logged, and sending ends");
        Rig rig;
        rig.tester->setIntervals(10, 1000);
        Q_EMIT rig.helper->started(QHostAddress::LocalHost);
        ASSERT_TRUE(waitUntil([&] { return rig.helper->sends >= 1; }));
        Q_EMIT rig.helper->failed(PingError::fromErrno(EACCES, QStringLiteral("no ping")));
        const int sends = rig.helper->sends;
        // Twenty send intervals pass, enough for a request to show if sending had gone on.
        ASSERT_TRUE(outlastTimers(200));
        EXPECT_EQ(rig.helper->sends, sends);
        for (const Report &r : rig.recorder.reports)
            EXPECT_EQ(r.error->code, WHPingTester::kTimeoutCode) << "only time-outs reported";
    }
}

TEST(WHPingTester, DelegatesThatIgnoreOrDieGetNothing)
{
    auto owned = std::make_unique<FakeEchoHelper>();
    FakeEchoHelper *helper = owned.get();
    WHPingTester tester(std::move(owned));
    tester.setIntervals(5, 1000);
    helper->replyAfterMs = 1;

    SilentDelegate silent;
    tester.setDelegate(&silent);
    Q_EMIT helper->started(QHostAddress::LocalHost);
    // Further sends show that a delegate overriding nothing does not stall the tester.
    ASSERT_TRUE(waitUntil([&] { return helper->sends >= 3; })) << "keeps running";

    auto dying = std::make_unique<QObjectRecorder>();
    tester.setDelegate(dying.get());
    ASSERT_TRUE(waitUntil([&] { return !dying->reports.empty(); }));
    // Destroyed while the tester is running; delegate() must then read null, and the three further
    // sends below show that pinging goes on without a delegate.
    dying.reset();
    EXPECT_EQ(tester.delegate(), nullptr);
    const int sends = helper->sends;
    ASSERT_TRUE(waitUntil([&] { return helper->sends >= sends + 3; }));
}

TEST(WHPingTester, RoomSocketAsDelegateWritesEachReportToTheConsole)
{
    struct Case
    {
        const char *name;
        int replyAfterMs; // -1: never answered
        bool failSends;
        // Only the start of the expected line, since a measured time follows it in the answered
        // case.
        QString line;
    };
    const Case cases[] = {
        {"answered: the round trip in milliseconds", 1, false, QStringLiteral("ping的延迟是--->")},
        {"unanswered: the time-out", -1, false, QStringLiteral("网络不通")},
        {"not sent: the send error", -1, true, QStringLiteral("网络不通")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto owned = std::make_unique<FakeEchoHelper>();
        FakeEchoHelper *helper = owned.get();
        helper->replyAfterMs = c.replyAfterMs;
        helper->failSends = c.failSends;
        WHPingTester tester(std::move(owned));
        // A 1 ms reply normally beats the 5 ms time-out. If a slow run misses it, later requests
        // give more chances, because the wait looks for a matching line anywhere in the output.
        tester.setIntervals(30, 5);
        tester.setDelegate(&ZelRoomSocket::sharedSocket());

        // Capturing begins before started is emitted, so the first report cannot be missed.
        ConsoleCapture console;
        Q_EMIT helper->started(QHostAddress::LocalHost);
        ASSERT_TRUE(waitUntil([&] { return console.hasLineStartingWith(c.line); }))
            << console.lines().join('\n').toStdString();
        tester.stopPing();
        for (const QString &l : console.lines()) {
            if (!l.startsWith(QStringLiteral("ping的延迟是--->")))
                continue;
            // The time as the C format "%f" writes it: six decimals.
            bool ok = false;
            // What follows the prefix must parse as a number in full: from "1.250000" this gives
            // 1.25, and the part after the point, "250000", has the six digits checked below.
            const double ms = l.mid(QStringLiteral("ping的延迟是--->").size()).toDouble(&ok);
            EXPECT_TRUE(ok) << l.toStdString();
            EXPECT_GT(ms, 0.0);
            EXPECT_EQ(l.section('.', -1).size(), 6) << l.toStdString();
        }
    }
}

} // namespace
