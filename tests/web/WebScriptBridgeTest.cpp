#include "web/WebScriptBridge.h"
#include "LiveSentinel.h"

#include <QWebEnginePage>
#include <gtest/gtest.h>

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
        QStringLiteral("close"), [sentinel = LiveSentinel()](const QVariant &body) {
            current->removeScriptMessageHandler(QStringLiteral("close"));
            liveWhileRunning = LiveSentinel::live;
            received = body;
        });
    ASSERT_EQ(LiveSentinel::live, 1);

    bridge.post(QStringLiteral("close"), QStringLiteral(R"({"body":"closeDialog"})"));

    EXPECT_EQ(liveWhileRunning, 1);
    EXPECT_EQ(LiveSentinel::live, 0);
    EXPECT_EQ(received.toString(), QStringLiteral("closeDialog"));

    // Removed: a second post reaches nothing.
    received = QVariant();
    bridge.post(QStringLiteral("close"), QStringLiteral(R"({"body":"again"})"));
    EXPECT_FALSE(received.isValid());
}
