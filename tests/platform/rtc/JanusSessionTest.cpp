/*
 * Runs a JanusSession against a local web-socket server that answers the create request and pushes
 * one message straight after it, so one callback fires without further traffic. Both callbacks
 * clear onEvent and onLost from inside themselves. Sentinels captured in the closures are counted
 * during the call and after it, which shows when each closure is destroyed.
 */
#include "platform/rtc/janus/JanusSession.h"
#include "LiveSentinel.h"
#include "TestSupport.h"

#include <QJsonDocument>
#include <QWebSocket>
#include <QWebSocketServer>
#include <gtest/gtest.h>

namespace {

// A media service that creates the session, then pushes one message.
class PushingJanus
{
public:
    explicit PushingJanus(QJsonObject push)
        : m_push(std::move(push))
    {
        m_server.setSupportedSubprotocols({QStringLiteral("janus-protocol")});
        // No port is named, so the system picks a free one; url() reads it back and is useful only
        // once this has run.
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QWebSocketServer::newConnection, [this] {
            QWebSocket *socket = m_server.nextPendingConnection();
            // The web-socket server leaves its connections to the caller.
            socket->setParent(&m_server);
            QObject::connect(socket, &QWebSocket::textMessageReceived, socket,
                [this, socket](const QString &text) {
                    const QJsonObject msg = QJsonDocument::fromJson(text.toUtf8()).object();
                    // Any other request is ignored, so the message is pushed once for each create.
                    if (msg.value("janus").toString() != QLatin1String("create"))
                        return;
                    // The transaction is echoed because the client matches a reply to its request
                    // by it.
                    const QJsonObject reply {{"janus", "success"},
                        {"transaction", msg.value("transaction")},
                        {"data", QJsonObject {{"id", 42}}}};
                    socket->sendTextMessage(QString::fromUtf8(QJsonDocument(reply).toJson()));
                    // Sent on the same socket after the reply, so it arrives when the session
                    // already has its id.
                    socket->sendTextMessage(QString::fromUtf8(QJsonDocument(m_push).toJson()));
                });
        });
    }
    QUrl url() const
    {
        return QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(m_server.serverPort()));
    }

private:
    QWebSocketServer m_server {QStringLiteral("janus"), QWebSocketServer::NonSecureMode};
    QJsonObject m_push;
};

} // namespace

// The engine drops a session's callbacks when it leaves, and it may leave
// from inside one of them: the running callback must outlive that.
TEST(JanusSession, ACallbackThatDropsItselfLivesUntilItReturns)
{
    const struct
    {
        const char *name;
        QJsonObject push;
    } cases[] = {
        {"event", QJsonObject {{"janus", "event"}, {"sender", 7}}},
        {"session timed out", QJsonObject {{"janus", "timeout"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PushingJanus janus(c.push);
        JanusSession session(janus.url(), QStringLiteral("token"));
        int liveWhileRunning = -1;
        int calls = 0;
        auto dropAll = [&session, &liveWhileRunning, &calls] {
            session.onEvent = nullptr;
            session.onLost = nullptr;
            // Reached through the closure's own captures after both members are cleared, so this
            // line needs the running closure to be still alive.
            liveWhileRunning = LiveSentinel::live;
            ++calls;
        };
        session.onEvent
            = [dropAll, sentinel = LiveSentinel()](qint64, const QJsonObject &) { dropAll(); };
        session.onLost = [dropAll, sentinel = LiveSentinel()] { dropAll(); };
        // One sentinel per stored closure; the temporaries they were copied or moved from are
        // already gone.
        ASSERT_EQ(LiveSentinel::live, 2);
        session.open();
        ASSERT_TRUE(waitUntil([&] { return calls > 0; }));
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(liveWhileRunning, 1); // the other was dropped, the running one lives
        EXPECT_EQ(LiveSentinel::live, 0);
    }
}
