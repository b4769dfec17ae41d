// A PPT page: the slide player's web view lies under the canvas, and what
// the page posts to "sendMessage" reaches the PPT window.
#include "BoardFixture.h"
#include "PageScript.h"
#include "TestSupport.h"
#include "app/shell/Global.h"
#include "whiteboard/PptWebView.h"

#include <QApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QWebEnginePage>
#include <QWheelEvent>

namespace {

// What the canvas passes on of the page's messages.
class StepListener : public QObject, public WebviewStepJSDelegate
{
public:
    void handleStepMessage(const QVariantMap &body) override { received.append(body); }
    QList<QVariantMap> received;
};

StandInReply html(const QByteArray &body)
{
    StandInReply reply;
    reply.contentType = "text/html; charset=utf-8";
    reply.body = body;
    return reply;
}

} // namespace

class PptCanvasTest : public BoardFixture
{
protected:
    StandInTest stand;
    StepListener listener;

    QString address(const QString &path) { return stand.service().httpBase() + path.mid(1); }
};

TEST_F(PptCanvasTest, TheSlidePageLiesUnderTheCanvasAndOnlyItsObjectsArrive)
{
    // Posted while the page loads, before the channel is up: kept, then
    // delivered in order; what is not an object is not a player message.
    stand.http().route("GET", QStringLiteral("/slides/early.html"), [](const RecordedRequest &) {
        return html("<html><body><script>"
                    "var h = window.webkit.messageHandlers.sendMessage;"
                    "h.postMessage({curPage: 2});"
                    "h.postMessage([1, 2]);"
                    "h.postMessage('next');"
                    "h.postMessage({curPage: 3});"
                    "</script></body></html>");
    });
    vc->documentType = DrawingVC::DocumentType::ppt;
    vc->pptJSDelegate = &listener;
    show(QStringLiteral("1@ppt1"), 600, 400);
    PptWebView *web = vc->pptView();
    ASSERT_TRUE(web);
    const QObjectList children = vc->scrollBaseV()->children();
    ASSERT_GE(children.indexOf(web), 0);
    EXPECT_LT(children.indexOf(web), children.indexOf(vc->drawView())); // the canvas on top
    EXPECT_EQ(web->geometry(), QRect(0, 0, vc->width(), vc->height()));

    EXPECT_FALSE(vc->webViewReady);
    ASSERT_TRUE(web->loadAddress(QUrl(address("/slides/early.html"))));
    ASSERT_TRUE(waitUntil([&] { return listener.received.size() == 2; }));
    EXPECT_EQ(listener.received[0].value("curPage").toInt(), 2);
    EXPECT_EQ(listener.received[1].value("curPage").toInt(), 3);
    EXPECT_TRUE(waitUntil([&] { return vc->webViewReady; }));
    ASSERT_TRUE(pagePostsHandled(web->page()));
    EXPECT_EQ(listener.received.size(), 2);

    // Without a PPT window the messages go nowhere.
    vc->pptJSDelegate = nullptr;
    runScript(web->page(), "window.webkit.messageHandlers.sendMessage.postMessage({curPage: 4})");
    ASSERT_TRUE(pagePostsHandled(web->page()));
    EXPECT_EQ(listener.received.size(), 2);

    vc->discardPptView();
    EXPECT_FALSE(vc->pptView());
}

TEST_F(PptCanvasTest, TheSlideViewStaysOnTheWebAndHearsOnlyItsOwnOrigin)
{
    stand.http().route("GET", QStringLiteral("/slides/page.html"),
        [](const RecordedRequest &) { return html("<html><body>slide</body></html>"); });
    vc->documentType = DrawingVC::DocumentType::ppt;
    vc->pptJSDelegate = &listener;
    show(QStringLiteral("0@ppt2"), 600, 400);
    PptWebView *web = vc->pptView();

    for (const char *refused :
        {"file:///etc/hosts", "javascript:alert(1)", "data:text/html,x", "ftp://h/x"})
        EXPECT_FALSE(web->loadAddress(QUrl(QString::fromLatin1(refused)))) << refused;
    EXPECT_FALSE(vc->webViewReady);

    const QUrl own(address("/slides/page.html"));
    ASSERT_TRUE(web->loadAddress(own));
    ASSERT_TRUE(waitUntil([&] { return vc->webViewReady; }));
    // The page cannot take the view off the web.
    int starts = 0;
    int ends = 0;
    QObject::connect(web, &QWebEngineView::loadStarted, web, [&] { ++starts; });
    QObject::connect(web, &QWebEngineView::loadFinished, web, [&] { ++ends; });
    runScript(web->page(), "location.href = 'file:///etc/hosts'");
    // The page's navigation has been asked for by the time a later script
    // answers; a load it started has ended before the address is read.
    ASSERT_TRUE(pagePostsHandled(web->page()));
    ASSERT_TRUE(waitUntil([&] { return ends >= starts; }));
    EXPECT_EQ(web->url(), own);

    // The same server under another host name is another origin: what a
    // page shown there posts is dropped.
    QUrl foreign = own;
    foreign.setHost(QStringLiteral("localhost"));
    runScript(web->page(), QStringLiteral("location.href = '%1'").arg(foreign.toString()));
    ASSERT_TRUE(waitUntil([&] { return web->url() == foreign; }));
    ASSERT_TRUE(waitUntil(
        [&] { return runScript(web->page(), "document.readyState").toString() == "complete"; }));
    ConsoleCapture console;
    runScript(web->page(), "window.webkit.messageHandlers.sendMessage.postMessage({curPage: 9})");
    ASSERT_TRUE(waitUntil([&] {
        return console.hasLineStartingWith(
            QStringLiteral("script message from another origin dropped: sendMessage"));
    }));
    EXPECT_TRUE(listener.received.isEmpty());

    // Back home, its messages count again.
    runScript(web->page(), QStringLiteral("location.href = '%1'").arg(own.toString()));
    ASSERT_TRUE(waitUntil([&] { return web->url() == own; }));
    ASSERT_TRUE(waitUntil(
        [&] { return runScript(web->page(), "document.readyState").toString() == "complete"; }));
    runScript(web->page(), "window.webkit.messageHandlers.sendMessage.postMessage({curPage: 1})");
    ASSERT_TRUE(waitUntil([&] { return listener.received.size() == 1; }));
}

TEST_F(PptCanvasTest, AWheelOverTheSlideScrollsWhatLiesBehindAndTheDrawingCursorStays)
{
    // A scroll area with room to scroll holds the slide view.
    stand.http().route("GET", QStringLiteral("/slides/tall.html"), [](const RecordedRequest &) {
        return html("<html><body style='height: 5000px'>slide</body></html>");
    });
    QScrollArea area;
    auto *content = new QWidget;
    content->resize(400, 2000);
    area.setWidget(content);
    area.resize(400, 300);
    auto *web = new PptWebView(content);
    web->setGeometry(0, 0, 400, 300);
    area.show();
    ASSERT_TRUE(web->loadAddress(QUrl(address("/slides/tall.html"))));
    QSignalSpy loaded(web, &QWebEngineView::loadFinished);
    ASSERT_TRUE(loaded.wait(kWaitMs));
    ASSERT_TRUE(web->focusProxy());
    QWidget *input = web->focusProxy();

    QWheelEvent wheel(QPointF(50, 50), QPointF(web->mapToGlobal(QPoint(50, 50))), QPoint(),
        QPoint(0, -240), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(input, &wheel);
    EXPECT_GT(area.verticalScrollBar()->value(), 0);
    ASSERT_TRUE(pagePostsHandled(web->page()));
    EXPECT_EQ(runScript(web->page(), "window.scrollY").toInt(), 0); // the slide did not move

    Global::shared().drawCursor = QCursor(Qt::CrossCursor);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(input->mapToGlobal(QPoint(5, 5))));
    QApplication::sendEvent(input, &enter);
    EXPECT_EQ(input->cursor().shape(), Qt::CrossCursor);
    Global::shared().drawCursor = QCursor(Qt::IBeamCursor);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(input, &leave);
    EXPECT_EQ(input->cursor().shape(), Qt::IBeamCursor);
    Global::shared().drawCursor = QCursor();
}
