#include "signalling/MonitorSocket.h"
#include "TestSupport.h"

#include <QDateTime>
#include <QJsonArray>
#include <QSet>
#include <QTimer>
#include <QtEndian>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {

// One sample as the client queues it. The timestamp is text while the other values are numbers.
// Tests that care about order pass a running index as rtt and read it back from classroomRTT.
QJsonObject entry(qint64 timestampMs, int rtt = 40)
{
    return {
        {QStringLiteral("timestamp"), QString::number(timestampMs)},
        {QStringLiteral("classroomRTT"), rtt},
        {QStringLiteral("systemCPUUtilization"), 3700},
        {QStringLiteral("systemMemoryUsage"), 212},
        {QStringLiteral("systemDriveDiskUsage"), 4500},
    };
}

QJsonObject typed(const char *type)
{
    return {{QStringLiteral("type"), QString::fromLatin1(type)}};
}

// Builds a frame header without a body, so a test can announce a length that does not match what
// follows. The layout is 6 bytes of prefix, 2 of version, 8 zero bytes and 8 of body length, 24
// bytes in all, with the integers in little-endian order.
QByteArray header(quint64 length, const QByteArray &prefix = "PREFIX")
{
    // The third argument truncates, so the prefix takes exactly six bytes whether the caller's
    // text is shorter or longer. Any other width would shift the fields behind it.
    QByteArray h = prefix.leftJustified(6, ' ', true);
    char word[8];
    qToLittleEndian<quint16>(1, word);
    h.append(word, 2);
    qToLittleEndian<quint64>(0, word);
    h.append(word, 8);
    qToLittleEndian<quint64>(length, word);
    h.append(word, 8);
    return h;
}

// The shared statistics socket against a fresh stand-in, checking every
// 10 ms instead of every second.
class MonitorSocketTest : public ::testing::Test
{
protected:
    MonitorSocketTest()
        : socket(MonitorSocket::sharedSocket())
    {
        // Disconnecting comes first, so that a connection left by an earlier test cannot act on
        // the entries and ids set next.
        socket.disconnect();
        socket.setStaticsArray({});
        socket.setClassId(QStringLiteral("1042"));
        socket.setUserId(QStringLiteral("teacher-7"));
        socket.setBatchCheckInterval(10);
    }

    ~MonitorSocketTest() override
    {
        // The body of the destructor runs before the member stand is destroyed, so the server can
        // still be asked about its connections here. Waiting for zero keeps a late close from
        // reaching into the next test, and the interval goes back to its default because the
        // socket is shared.
        socket.disconnect();
        socket.setStaticsArray({});
        socket.setBatchCheckInterval(MonitorSocket::kBatchCheckIntervalMs);
        waitUntil([this] { return server().openConnections() == 0; });
    }

    StandInStatisticsServer &server() { return stand.service().statistics(); }

    // Succeeds once the server has counted exactly one more connection. The count is cumulative,
    // so it is read before connecting; a closed connection does not lower it, as the reconnect
    // tests rely on.
    bool connectAndWaitForServer()
    {
        const int before = server().connectionCount();
        return socket.connectToHost(QStringLiteral("127.0.0.1"), server().port())
            && waitUntil([&] { return server().connectionCount() == before + 1; });
    }

    // Queues count entries, stepMs apart, with the index as rtt. append(3, 1000, 500) gives the
    // timestamps 1000, 1500 and 2000 with rtt 0, 1 and 2. The last entry lies (count - 1) * stepMs
    // after the first, which is the duration a batch of them must report.
    void append(int count, qint64 fromMs = 1700000000000, qint64 stepMs = 1000)
    {
        for (int i = 0; i < count; ++i)
            socket.appendStatics(entry(fromMs + i * stepMs, i));
    }

    // The checks for a batch are under way: a "ready" or an acknowledgement
    // has come and the next check waits on the socket's timer.
    bool checksRunning()
    {
        // The timer is looked up again on each poll, so a timer that does not exist yet counts as
        // not running instead of being dereferenced.
        return waitUntil([&] {
            const auto *timer = socket.findChild<QTimer *>();
            return timer && timer->isActive();
        });
    }

    // Waits for at least n frames, so a surplus frame does not fail here. Tests that forbid one
    // compare the exact size afterwards.
    bool waitForFrames(size_t n)
    {
        return waitUntil([&] { return server().frames().size() >= n; });
    }

    StandInTest stand;
    MonitorSocket &socket;
};

TEST_F(MonitorSocketTest, BatchGoesOutWithExactHeaderAndKeys)
{
    ASSERT_TRUE(connectAndWaitForServer());
    // Six entries whose first and last lie on either side of a multiple of
    // 1,000,000 ms: the duration is the full difference, 2000 ms.
    const qint64 first = 1699999999000;
    append(6, first, 400);
    // The copy has to be taken before the wait below, since sending empties the socket's own list.
    const QList<QJsonObject> sent = socket.staticsArray();
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    ASSERT_TRUE(waitForFrames(1));
    const qint64 after = QDateTime::currentMSecsSinceEpoch();

    const StatisticsFrame &f = server().frames()[0];
    QByteArray expectedHeader = QByteArray::fromHex("505245464958" // "PREFIX"
                                                    "0100" // version 1
                                                    "0000000000000000");
    // The expected length comes from the body that was received, so the check ties the header to
    // the bytes behind it and does not depend on how the JSON is laid out.
    char length[8];
    qToLittleEndian<quint64>(quint64(f.body.size()), length);
    expectedHeader.append(length, 8);
    EXPECT_EQ(f.header.toHex(), expectedHeader.toHex());
    EXPECT_TRUE(f.body.contains("\n    \"")) << "the batch is pretty-printed";

    const QJsonObject batch = f.json();
    QStringList keys = batch.keys();
    keys.sort();
    EXPECT_EQ(keys,
        QStringList({"classId", "statisticsDuration", "statisticsList", "statisticsStartTimestamp",
            "type", "userId"}));
    EXPECT_EQ(batch["type"].toString(), "kvx_classroom_statistics");
    EXPECT_EQ(batch["classId"].toString(), "1042");
    EXPECT_EQ(batch["userId"].toString(), "teacher-7");
    EXPECT_EQ(batch["statisticsDuration"].toString(), "2000");
    ASSERT_TRUE(batch["statisticsStartTimestamp"].isString());
    const qint64 start = batch["statisticsStartTimestamp"].toString().toLongLong();
    // The start timestamp is compared with the clock at sending, not with the entries, whose
    // timestamps are fixed values from the past. The clock readings around the wait bound it, with
    // one second of slack below.
    EXPECT_GE(start, before - 1000);
    EXPECT_LE(start, after);

    const QJsonArray list = batch["statisticsList"].toArray();
    ASSERT_EQ(list.size(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(list[i].toObject(), sent[i]) << i;
    EXPECT_EQ(list[0].toObject()["timestamp"].toString(), QString::number(first));
    EXPECT_EQ(list[0].toObject()["systemCPUUtilization"].toInt(), 3700);
    EXPECT_TRUE(waitUntil([&] { return socket.staticsArray().isEmpty(); }));
}

TEST_F(MonitorSocketTest, RepliesPaceTheBatches)
{
    // Without automatic acknowledgements the test decides when the next batch may go, and can look
    // at the state in between.
    server().setAutoAck(false);
    append(5);
    ASSERT_TRUE(connectAndWaitForServer());
    // The "ready" came; a dozen checks find five entries.
    ASSERT_TRUE(checksRunning());
    // Five entries must survive these checks unsent, and the sixth appended below releases them.
    // That pins the minimum for a batch at six.
    ASSERT_TRUE(outlastTimers(120));
    EXPECT_TRUE(server().frames().empty());
    EXPECT_EQ(socket.staticsArray().size(), 5);

    append(1, 1700000005000);
    ASSERT_TRUE(waitForFrames(1));
    EXPECT_EQ(server().frames()[0].json()["statisticsList"].toArray().size(), 6);

    // No acknowledgement yet: entries accumulate and nothing more is sent.
    append(14, 1700000006000);
    ASSERT_TRUE(outlastTimers(120));
    EXPECT_EQ(server().frames().size(), 1u);
    EXPECT_EQ(socket.staticsArray().size(), 14);

    server().reply(typed("kvx_classroom_statistics_ack"));
    ASSERT_TRUE(waitForFrames(2));
    const QJsonArray second = server().frames()[1].json()["statisticsList"].toArray();
    ASSERT_EQ(second.size(), 14);
    EXPECT_EQ(second[0].toObject()["timestamp"].toString(), "1700000006000");
    // Fourteen entries one second apart span 13 steps, hence 13000 ms. All of them go in one
    // batch: the minimum is a threshold, not a batch size.
    EXPECT_EQ(server().frames()[1].json()["statisticsDuration"].toString(), "13000");

    // An acknowledgement with nothing pending starts the checks again.
    server().reply(typed("kvx_classroom_statistics_ack"));
    ASSERT_TRUE(checksRunning());
    append(6, 1700000020000);
    ASSERT_TRUE(waitForFrames(3));
    EXPECT_EQ(server().frames()[2].json()["statisticsList"].toArray().size(), 6);
}

TEST_F(MonitorSocketTest, NothingIsSentBeforeTheServerIsReady)
{
    // The connection opens but no "ready" is sent, so eight entries, more than a batch needs, have
    // to stay where they are until the reply below.
    server().setGreeting(false);
    append(8);
    ASSERT_TRUE(connectAndWaitForServer());
    ASSERT_TRUE(waitForQueuedWork() && outlastTimers(120));
    EXPECT_TRUE(server().frames().empty());
    EXPECT_EQ(socket.staticsArray().size(), 8);

    server().reply(typed("kvx_statistics_service_ready"));
    ASSERT_TRUE(waitForFrames(1));
    EXPECT_EQ(server().frames()[0].json()["statisticsList"].toArray().size(), 8);
}

// Replies the reader must survive, each followed by an acknowledgement that
// must still be understood; the oversized one ends the connection instead.
TEST_F(MonitorSocketTest, FrameReaderSkipsWhatItCannotUse)
{
    const QByteArray ack
        = StandInStatisticsServer::frame(R"({"type":"kvx_classroom_statistics_ack"})");
    struct Case
    {
        const char *name;
        QByteArray bytes;
        bool connectionKept;
    };
    // The last two cases announce bodies that are never sent. For ~0 the length is 2^64 - 1, and
    // adding the 24 header bytes in 64 bits would wrap to 23, so a limit checked on the sum would
    // let it through.
    const Case cases[] = {
        {"16 bytes without the prefix", QByteArray(16, 'x'), true},
        {"an empty body", header(0), true},
        {"a body that is not JSON", header(5) + "{oops", true},
        {"another type", StandInStatisticsServer::frame(R"({"type":"kvx_other"})"), true},
        {"a type that is not text", StandInStatisticsServer::frame(R"({"type":7})"), true},
        {"a body longer than 1 MiB", header(quint64(MonitorSocket::kMaxBodySize) + 1), false},
        {"a length near 2^64", header(~quint64(0)), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Frames of the previous case are dropped so that the counts of 1 and 2 below refer to
        // this case alone.
        server().clearFrames();
        server().setAutoAck(false);
        ASSERT_TRUE(connectAndWaitForServer());
        append(6);
        ASSERT_TRUE(waitForFrames(1));
        append(6, 1700000010000);

        // The unusable bytes and the acknowledgement go out in one piece. Six further entries are
        // already waiting for an acknowledgement, so a second frame shows that the reader found
        // its place again right behind the bytes it skipped.
        server().sendRaw(c.bytes + ack);
        if (c.connectionKept) {
            ASSERT_TRUE(waitForFrames(2));
            EXPECT_TRUE(socket.isConnecting());
        } else {
            EXPECT_TRUE(waitUntil([&] { return !socket.isConnecting(); }));
            EXPECT_TRUE(waitUntil([&] { return server().openConnections() == 0; }));
            EXPECT_EQ(server().frames().size(), 1u);
            EXPECT_EQ(socket.staticsArray().size(), 6) << "pending entries are kept";
        }
        socket.disconnect();
        socket.setStaticsArray({});
        ASSERT_TRUE(waitUntil([&] { return server().openConnections() == 0; }));
    }
}

TEST_F(MonitorSocketTest, ServiceErrorReconnectsAndTheNewConnectionStays)
{
    ASSERT_TRUE(connectAndWaitForServer());
    // Unlike a plain hang-up, this message makes the client open a new connection by itself. The
    // test never calls connectToHost a second time.
    server().reply(typed("kvx_statistics_service_error"));
    ASSERT_TRUE(waitUntil([&] { return server().connectionCount() == 2; }));
    // The first connection's close arrives while the second is under way; it
    // must not end the second.
    ASSERT_TRUE(waitUntil([&] { return server().openConnections() == 1; }));
    // A batch below goes out on the second connection.
    EXPECT_TRUE(socket.isConnecting());

    append(6);
    ASSERT_TRUE(waitForFrames(1));
    EXPECT_EQ(server().frames()[0].connection, 2);
}

TEST_F(MonitorSocketTest, LateCloseOfAnOldConnectionLeavesTheNewOneAlone)
{
    ASSERT_TRUE(connectAndWaitForServer());
    // The server hangs up just as the classroom leaves and comes back.
    server().dropConnections();
    // There is no wait between the hang-up, this disconnect and the new connect, so the old
    // connection's close can still be outstanding when the new one starts.
    socket.disconnect();
    ASSERT_TRUE(socket.connectToHost(QStringLiteral("127.0.0.1"), server().port()));
    ASSERT_TRUE(waitUntil([&] { return server().connectionCount() == 2; }));
    EXPECT_TRUE(socket.isConnecting());

    // The batch goes out on the new connection.
    append(6);
    ASSERT_TRUE(waitForFrames(1));
    EXPECT_EQ(server().frames().back().connection, 2);
}

TEST_F(MonitorSocketTest, ServerHangUpStopsWithoutLosingEntries)
{
    server().setAutoAck(false);
    ASSERT_TRUE(connectAndWaitForServer());
    append(6);
    ASSERT_TRUE(waitForFrames(1));

    server().dropConnections();
    ASSERT_TRUE(waitUntil([&] { return !socket.isConnecting(); }));
    append(7, 1700000010000);
    // The wait covers many 10 ms checks. Seven entries would be enough for a batch, so their
    // staying put shows that the checks stopped with the connection.
    ASSERT_TRUE(waitForQueuedWork() && outlastTimers(200));
    EXPECT_FALSE(socket.isConnecting()) << "no reconnection of its own";
    EXPECT_EQ(server().connectionCount(), 1);
    EXPECT_EQ(socket.staticsArray().size(), 7);

    // The next connection's "ready" sends what waited.
    ASSERT_TRUE(connectAndWaitForServer());
    ASSERT_TRUE(waitForFrames(2));
    // The second frame holds just the seven later entries. The six of the first batch were sent
    // but never acknowledged, and they are not sent again.
    const QJsonArray list = server().frames()[1].json()["statisticsList"].toArray();
    ASSERT_EQ(list.size(), 7);
    EXPECT_EQ(list[0].toObject()["timestamp"].toString(), "1700000010000");
}

// A classroom left before its samples went out: they still go out under its
// own class id, not under the next classroom's, one batch per classroom.
TEST_F(MonitorSocketTest, EntriesLeftByAClassroomGoOutUnderItsOwnId)
{
    // Four entries are below the usual minimum of six. They still go out as a batch of their own,
    // because the ids change before more are added and entries of two classrooms must not be
    // mixed.
    append(4);
    socket.setClassId(QStringLiteral("2077"));
    socket.setUserId(QStringLiteral("teacher-8"));
    append(6, 1700000010000);
    ASSERT_TRUE(connectAndWaitForServer());
    ASSERT_TRUE(waitForFrames(2));
    struct Expected
    {
        const char *classId;
        const char *userId;
        int count;
        const char *firstTimestamp;
    };
    const Expected expected[] = {
        {"1042", "teacher-7", 4, "1700000000000"},
        {"2077", "teacher-8", 6, "1700000010000"},
    };
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const QJsonObject batch = server().frames()[size_t(i)].json();
        EXPECT_EQ(batch["classId"].toString(), expected[i].classId);
        EXPECT_EQ(batch["userId"].toString(), expected[i].userId);
        const QJsonArray list = batch["statisticsList"].toArray();
        ASSERT_EQ(list.size(), expected[i].count);
        EXPECT_EQ(list[0].toObject()["timestamp"].toString(), expected[i].firstTimestamp);
    }
    EXPECT_TRUE(socket.staticsArray().isEmpty());
}

TEST_F(MonitorSocketTest, ConnectingTwiceKeepsOneConnection)
{
    EXPECT_FALSE(socket.connectToHost(QString(), server().port()));
    EXPECT_FALSE(socket.connectToHost(QStringLiteral("127.0.0.1"), 0));
    EXPECT_FALSE(socket.isConnecting());

    ASSERT_TRUE(connectAndWaitForServer());
    // A repeated call reports success without opening anything, whereas the empty host and port 0
    // above are refused with false.
    EXPECT_TRUE(socket.connectToHost(QStringLiteral("127.0.0.1"), server().port()));
    // A batch goes out on the first connection, still the only one.
    append(6);
    ASSERT_TRUE(waitForFrames(1));
    EXPECT_EQ(server().frames().back().connection, 1);
    EXPECT_EQ(server().connectionCount(), 1);
}

// Entries appended from another thread while batches are taken and sent are
// each sent exactly once, in order.
TEST_F(MonitorSocketTest, EntriesAppendedDuringSendingAreKept)
{
    socket.setBatchCheckInterval(1);
    ASSERT_TRUE(connectAndWaitForServer());
    // Appends at a pace that lets batches go out in between.
    constexpr int total = 3000;
    std::atomic<bool> done = false;
    std::thread producer([&] {
        for (int i = 0; i < total; ++i) {
            socket.appendStatics(entry(1700000000000 + i, i));
            if (i % 10 == 0)
                std::this_thread::yield();
        }
        done = true;
    });
    // Counts afresh from the recorded frames on each call, so it can be polled while batches are
    // still arriving.
    auto received = [&] {
        int n = 0;
        for (const auto &f : server().frames())
            n += int(f.json()["statisticsList"].toArray().size());
        return n;
    };
    const bool settled = waitUntil([&] {
        // Once done is set, nothing more is appended. A batch taken from the socket but not yet
        // recorded by the server is in neither count, so the sum stays below total and the wait
        // goes on. It ends, for example, with 2998 received and 2 pending, too few for another
        // batch.
        return done && received() + socket.staticsArray().size() == total
            && socket.staticsArray().size() < MonitorSocket::kBatchMinimum;
    });
    // The join must precede the assertion: a failed ASSERT returns from the test, and destroying a
    // thread that is still joinable terminates the program.
    producer.join();
    ASSERT_TRUE(settled) << received() << " received, " << socket.staticsArray().size()
                         << " pending";

    // The index stored as rtt must run on without a gap through the frames and then the pending
    // entries. A lost, repeated or swapped entry breaks the sequence at the first place it shows.
    int next = 0;
    for (const auto &f : server().frames()) {
        for (const auto &v : f.json()["statisticsList"].toArray())
            ASSERT_EQ(v.toObject()["classroomRTT"].toInt(), next++);
    }
    for (const auto &e : socket.staticsArray())
        ASSERT_EQ(e["classroomRTT"].toInt(), next++);
    EXPECT_EQ(next, total);
}

TEST(MonitorSocketDuration, IsTheFullDifferenceOfFirstAndLast)
{
    struct Case
    {
        const char *name;
        QList<QJsonObject> entries;
        const char *duration;
    };
    const QJsonObject noTimestamp {{QStringLiteral("classroomRTT"), 3}};
    // Only the first and last entries count, and the result is their distance without a sign:
    // 1700000009000 followed by 1700000001000 gives 8000. If either timestamp is missing or is not
    // a number the result is "0", not the other timestamp's full value.
    const Case cases[] = {
        {"4 s within one span of 1,000,000 ms",
            {entry(1700000100000), entry(1700000102000), entry(1700000104000)}, "4000"},
        {"2 s across a multiple of 1,000,000 ms", {entry(1700000999000), entry(1700001001000)},
            "2000"},
        {"last before first", {entry(1700000009000), entry(1700000001000)}, "8000"},
        {"one entry", {entry(1700000009000)}, "0"},
        {"no entries", {}, "0"},
        {"a timestamp that is not a number",
            {QJsonObject {{QStringLiteral("timestamp"), QStringLiteral("soon")}},
                entry(1700000009000)},
            "0"},
        {"a missing timestamp", {entry(1700000009000), noTimestamp}, "0"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MonitorSocket::statisticsDuration(c.entries), QString::fromLatin1(c.duration))
            << c.name;
}

} // namespace
