/*
 * Checks how the HTTP server treats request bodies around its two configured limits, by writing
 * raw requests to a TCP socket and reading the raw answers. A body up to the first limit is
 * recorded whole. One above it but within the second reaches the handler and leaves its length in
 * the record. One beyond the second is answered with 413 and the handler doesn't run.
 */
#include "TestSupport.h"

#include "classroom-service/StandInHttpServer.h"

#include <QTcpSocket>
#include <gtest/gtest.h>

namespace {

// A raw client, so a test can announce a body it never sends.
QByteArray exchange(quint16 port, const QByteArray &head, const QByteArray &body)
{
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, port);
    EXPECT_TRUE(client.waitForConnected(5000));
    client.write(head + body);
    QByteArray answer;
    // The answer is complete once the header block and Content-Length further bytes are in;
    // without that header the length counts as 0. The 4 is the "\r\n\r\n" itself: with end = 80
    // and a length of 20, 104 bytes are needed.
    waitUntil([&] {
        answer += client.readAll();
        const qsizetype end = answer.indexOf("\r\n\r\n");
        if (end < 0)
            return false;
        const qsizetype at = answer.indexOf("Content-Length: ");
        // 16 is the length of "Content-Length: ", so the number runs from there to the next
        // carriage return.
        const qint64 length = at < 0 ? 0 : answer.mid(at + 16).split('\r').value(0).toLongLong();
        return answer.size() >= end + 4 + length;
    });
    // The result of the wait isn't looked at, so a partial or empty answer comes to light in the
    // caller's check of the status line.
    return answer;
}

// contentLength is taken as given and not measured from a body. The path goes straight into the
// request line and may carry a query. With no Connection header, HTTP/1.1 keeps the connection
// open, which the keep-alive test relies on.
QByteArray postHead(const QByteArray &path, qint64 contentLength)
{
    return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: text/plain\r\n"
        + "Content-Length: " + QByteArray::number(contentLength) + "\r\n\r\n";
}

} // namespace

TEST(StandInHttpServerLimits, LargeBodiesReachTheHandlerButAreRecordedByLengthOnly)
{
    StandInHttpServer server;
    server.setBodyLimits(1000, 100000);
    qint64 handled = -1;
    server.route("POST", "/up", [&](const RecordedRequest &r) {
        handled = r.body.size();
        return StandInReply::success();
    });
    const quint16 port = server.listen(QHostAddress::LocalHost, 0);
    ASSERT_NE(port, 0);

    // 1000 is the largest size still recorded whole and 1001 the first recorded by length. 50000
    // lies well past that but under 100000, so it is still handled.
    struct Case
    {
        qint64 size;
        bool kept;
    } cases[] = {{10, true}, {1000, true}, {1001, false}, {50000, false}};
    for (const Case &c : cases) {
        // Without this, front() below would be the first case's request and the count of 1 would
        // fail from the second case on.
        server.clearRequests();
        const QByteArray body(c.size, 'x');
        const QByteArray answer = exchange(port, postHead("/up", c.size), body);
        EXPECT_TRUE(answer.startsWith("HTTP/1.1 200")) << c.size;
        EXPECT_EQ(handled, c.size);
        ASSERT_EQ(server.requests().size(), 1u);
        const RecordedRequest &r = server.requests().front();
        EXPECT_EQ(r.bodySize, c.size);
        EXPECT_EQ(r.body, c.kept ? body : QByteArray()) << c.size;
    }
}

TEST(StandInHttpServerLimits, RefusesAnAnnouncedOversizedBodyBeforeReadingIt)
{
    StandInHttpServer server;
    server.setBodyLimits(1000, 100000);
    bool handled = false;
    server.route("POST", "/up", [&](const RecordedRequest &) {
        handled = true;
        return StandInReply::success();
    });
    const quint16 port = server.listen(QHostAddress::LocalHost, 0);
    ASSERT_NE(port, 0);

    // Half a gigabyte announced, a few kilobytes sent: the answer comes
    // without the rest.
    const qint64 announced = 512LL * 1024 * 1024;
    const QByteArray answer = exchange(port, postHead("/up?x=1", announced), QByteArray(4096, 'x'));
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 413")) << answer.constData();
    EXPECT_FALSE(handled);
    // A refused request still leaves a record, made from its head: bodySize is the announced
    // 536870912, not the 4096 bytes sent, and path and query are kept apart.
    ASSERT_EQ(server.requests().size(), 1u);
    const RecordedRequest &r = server.requests().front();
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path, QStringLiteral("/up"));
    EXPECT_EQ(r.rawQuery, "x=1");
    EXPECT_EQ(r.bodySize, announced);
    EXPECT_TRUE(r.body.isEmpty());

    // A body just past the limit is refused too; one at it is handled.
    EXPECT_TRUE(exchange(port, postHead("/up", 100001), QByteArray(100001, 'y'))
                    .startsWith("HTTP/1.1 413"));
    // This has to come before the accepted request, because handled is not reset in between.
    EXPECT_FALSE(handled);
    EXPECT_TRUE(exchange(port, postHead("/up", 100000), QByteArray(100000, 'y'))
                    .startsWith("HTTP/1.1 200"));
    EXPECT_TRUE(handled);
}

TEST(StandInHttpServerLimits, KeepAliveRequestsAreEachChecked)
{
    StandInHttpServer server;
    server.setBodyLimits(1000, 2000);
    int handled = 0;
    server.route("POST", "/up", [&](const RecordedRequest &) {
        ++handled;
        return StandInReply::success();
    });
    const quint16 port = server.listen(QHostAddress::LocalHost, 0);
    ASSERT_NE(port, 0);

    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(client.waitForConnected(5000));
    QByteArray answers;
    for (int i = 0; i < 2; ++i) {
        // 1500 lies between the limits of 1000 and 2000, so the handler runs for both requests.
        client.write(postHead("/up", 1500) + QByteArray(1500, 'a'));
        // answers keeps growing over the loop, so the expected count is 1, then 2. Waiting here
        // means the next request is written after the previous one was answered.
        ASSERT_TRUE(waitUntil([&] {
            answers += client.readAll();
            return answers.count("HTTP/1.1 200") == i + 1;
        }));
    }
    // The head goes out with no body at all, so the 413 has to come from the announced 5000, on a
    // connection whose earlier requests were accepted.
    client.write(postHead("/up", 5000));
    ASSERT_TRUE(waitUntil([&] {
        answers += client.readAll();
        return answers.contains("HTTP/1.1 413");
    }));
    EXPECT_EQ(handled, 2);
}
