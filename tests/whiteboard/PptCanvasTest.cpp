// A PPT page: the slide player's web view lies under the canvas, and what
// the page posts to "sendMessage" reaches the PPT window.
#include "BoardFixture.h"
#include "TestSupport.h"

#include <QWebEngineView>

using PptCanvasTest = BoardFixture;

TEST_F(PptCanvasTest, TheSlidePageLiesUnderTheCanvasAndItsMessagesArrive)
{
    // The web engine refuses to start as root with its sandbox on (CI runs
    // as root); the page is our own test page.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    vc->documentType = DrawingVC::DocumentType::ppt;
    QVariantList received;
    vc->pptJSDelegate = [&](const QVariant &body) { received.append(body); };
    show(QStringLiteral("1@ppt1"), 600, 400);
    QWebEngineView *web = vc->pptView();
    ASSERT_TRUE(web);
    const QObjectList children = vc->scrollBaseV()->children();
    EXPECT_LT(children.indexOf(web), children.indexOf(vc->drawView())); // the canvas on top

    // Posted while the page loads, before the channel is up: kept, then
    // delivered in order.
    web->setHtml(QStringLiteral("<html><body><script>"
                                "window.webkit.messageHandlers.sendMessage.postMessage({page: 2});"
                                "window.webkit.messageHandlers.sendMessage.postMessage('next');"
                                "</script></body></html>"));
    ASSERT_TRUE(waitUntil([&] { return received.size() == 2; }, 20000));
    EXPECT_EQ(received[0].toMap().value(QStringLiteral("page")).toInt(), 2);
    EXPECT_EQ(received[1].toString(), QStringLiteral("next"));
    EXPECT_TRUE(waitUntil([&] { return vc->webViewReady; }, 5000));

    vc->discardPptView();
    EXPECT_FALSE(vc->pptView());
}
