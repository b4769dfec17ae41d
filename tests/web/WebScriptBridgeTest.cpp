#include "web/WebScriptBridge.h"

#include <QWebEnginePage>
#include <gtest/gtest.h>

namespace {

// Counts the handlers that hold one.
int liveSentinels = 0;

struct HandlerSentinel
{
    HandlerSentinel() { ++liveSentinels; }
    HandlerSentinel(const HandlerSentinel &) { ++liveSentinels; }
    ~HandlerSentinel() { --liveSentinels; }
};

} // namespace

// A page's "closeDialog" handler removes itself while it runs: it must not
// be destroyed under its own feet.
TEST(WebScriptBridge, AHandlerThatRemovesItselfLivesUntilItReturns)
{
    QWebEnginePage page;
    WebScriptBridge bridge(&page);
    static WebScriptBridge *current = nullptr;
    static int liveWhileRunning = -1;
    static QVariant received;
    current = &bridge;
    bridge.addScriptMessageHandler(
        QStringLiteral("close"), [sentinel = HandlerSentinel()](const QVariant &body) {
            current->removeScriptMessageHandler(QStringLiteral("close"));
            liveWhileRunning = liveSentinels;
            received = body;
        });
    ASSERT_EQ(liveSentinels, 1);

    bridge.post(QStringLiteral("close"), QStringLiteral(R"({"body":"closeDialog"})"));

    EXPECT_EQ(liveWhileRunning, 1);
    EXPECT_EQ(liveSentinels, 0);
    EXPECT_EQ(received.toString(), QStringLiteral("closeDialog"));

    // Removed: a second post reaches nothing.
    received = QVariant();
    bridge.post(QStringLiteral("close"), QStringLiteral(R"({"body":"again"})"));
    EXPECT_FALSE(received.isValid());
}
