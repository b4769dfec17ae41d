#include "courseware/WebDocumentVC.h"
#include "PageScript.h"
#include "TestSupport.h"
#include "app/notices/DJLayerView.h"
#include "app/notices/DJTipHUD.h"
#include "core/Preferences.h"
#include "core/StoredCredentials.h"
#include "courseware/WebDocuWindow.h"

#include <QPushButton>
#include <QUrlQuery>
#include <QWebEnginePage>
#include <gtest/gtest.h>

namespace {

struct RecordingDelegate : WebDocumentDelegate
{
    QList<DocuModel> opened;
    QStringList refused; // ids the classroom opens nothing for
    int failures = 0;
    bool openCourseware(const DocuModelPtr &document) override
    {
        opened << *document;
        return !refused.contains(document->fileID);
    }
    void webDocumentFailed() override { ++failures; }
};

class WebDocumentVCTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The web engine refuses to start as root with its sandbox on (CI
        // runs as root); the pages are our own test pages.
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }
    StoredLoginForTesting login {QStringLiteral("tok&en=1 x")};
    RecordingDelegate delegate;
};

QVariantMap json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object().toVariantMap();
}

} // namespace

TEST_F(WebDocumentVCTest, ChosenFilesFillTheOneModelByKind)
{
    WebDocumentVC vc(false);
    vc.delegate = &delegate;
    vc.openDocument(json(R"({"type":".kvxcw","id":"77","coursewareType":2})"));
    ASSERT_EQ(delegate.opened.size(), 1);
    EXPECT_EQ(delegate.opened[0].fileName, QStringLiteral("未知"));
    EXPECT_EQ(delegate.opened[0].fileID, QStringLiteral("77"));
    EXPECT_EQ(delegate.opened[0].fileUrl, QStringLiteral("current.lecture"));
    EXPECT_EQ(delegate.opened[0].coursewareType, ProtoMsg::COURSEWARE_TYPE_NORMAL_PAPER);

    vc.openDocument(json(R"({"type":".diag.report","id":"d1","uri":"https://r/1","name":"报告",
        "page":["https://p/1","https://p/2"]})"));
    ASSERT_EQ(delegate.opened.size(), 2);
    EXPECT_EQ(delegate.opened[1].fileUrl, QStringLiteral("https://r/1"));
    EXPECT_EQ(delegate.opened[1].convertFileUrlList,
        QVariantList({QStringLiteral("https://p/1"), QStringLiteral("https://p/2")}));

    // A report without its address opens nothing; a question takes the
    // student's id; a later kind keeps the earlier pages.
    vc.openDocument(json(R"({"type":".diag.report","id":"d2"})"));
    EXPECT_EQ(delegate.opened.size(), 2);
    vc.openDocument(json(R"({"type":".question","studentId":"s5"})"));
    EXPECT_EQ(delegate.opened.last().fileID, QStringLiteral("s5"));
    EXPECT_EQ(delegate.opened.last().fileName, QStringLiteral("提问记录"));
    vc.openDocument(json(R"({"type":".subject","id":"q1","name":"题"})"));
    EXPECT_EQ(delegate.opened.last().convertFileUrlList.size(), 2);

    // Homework without an id keeps the previous name and id.
    vc.openDocument(json(R"({"type":".hw","homeworkType":"after_class"})"));
    EXPECT_EQ(delegate.opened.last().fileID, QStringLiteral("q1"));
    EXPECT_EQ(delegate.opened.last().homeworkType, QStringLiteral("after_class"));

    // Capital letters are not courseware; a plain file needs both keys, and
    // only a missing id is reported.
    const int before = delegate.opened.size();
    vc.openDocument(json(R"({"type":".KVXCW","id":"1"})"));
    vc.openDocument(json(R"({"type":".pdf","id":5,"uri":"https://f/a.pdf"})"));
    vc.openDocument(json(R"({"type":".pdf","uri":"https://f/a.pdf"})"));
    vc.openDocument(json(R"({"id":"1","uri":"https://f/a.pdf"})"));
    EXPECT_EQ(delegate.opened.size(), before);
    vc.openDocument(json(R"({"type":".PDF","id":"p1","uri":"https://f/a.pdf"})"));
    EXPECT_EQ(delegate.opened.last().type, QStringLiteral(".pdf"));
}

TEST_F(WebDocumentVCTest, AddressesCarryTheCredentialsEncodedAndLeaveOutPlaceholders)
{
    WebDocumentVC vc(false);
    vc.courseId = QStringLiteral("0");
    vc.segmentId = QStringLiteral("12");
    vc.studentId = QStringLiteral("2001");
    vc.studentName = QStringLiteral("张 小明");
    const QUrl middle(vc.middleAddress());
    const QUrlQuery mq(middle);
    EXPECT_TRUE(middle.path().endsWith(QStringLiteral("/resource")));
    EXPECT_EQ(mq.queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded),
        QStringLiteral("tok&en=1 x"));
    EXPECT_EQ(mq.queryItemValue(QStringLiteral("teacherId")), QStringLiteral("10001"));
    EXPECT_TRUE(vc.middleAddress().endsWith(QStringLiteral("&segmentId=12")));
    EXPECT_FALSE(mq.hasQueryItem(QStringLiteral("courseId")));
    const QUrlQuery rq {QUrl(vc.rightAddress())};
    EXPECT_EQ(rq.queryItemValue(QStringLiteral("studentName"), QUrl::FullyDecoded),
        QStringLiteral("张 小明"));
    EXPECT_EQ(rq.queryItemValue(QStringLiteral("studentId")), QStringLiteral("2001"));

    StoredCredentials::setUserId(std::nullopt);
    EXPECT_TRUE(vc.middleAddress().isEmpty());
    EXPECT_FALSE(vc.leftAddress().isEmpty());
}

TEST_F(WebDocumentVCTest, TabsScrollAndLoadEachPaneOnce)
{
    WebDocumentVC hub(true);
    EXPECT_EQ(hub.topTapBar()->width(), 100);
    EXPECT_EQ(hub.topTapBar()->tabs().size(), 1);

    WebDocumentVC vc(false);
    vc.show();
    EXPECT_EQ(vc.topTapBar()->width(), 240);
    EXPECT_EQ(vc.topTapBar()->tabs().size(), 3);
    EXPECT_TRUE(vc.leftWebOpened);
    EXPECT_TRUE(vc.blackBagView()->isVisible());
    const int pane = vc.wkView()->width();
    EXPECT_EQ(pane, 640);
    int loads = 0;
    QObject::connect(vc.middleWebV(), &QWebEngineView::loadStarted, [&] { ++loads; });
    vc.didChooseTab(101);
    EXPECT_EQ(vc.scrollOffset(), pane);
    EXPECT_TRUE(vc.middleWebV()->hasLoaded);
    EXPECT_TRUE(vc.middleWebOpened);
    EXPECT_FALSE(vc.rightWebOpened);
    vc.didChooseTab(100);
    EXPECT_EQ(vc.scrollOffset(), 0);
    vc.didChooseTab(101);
    // A load starts as it is asked for and is told on the next turn of the
    // loop: a second one would have been told with the first.
    ASSERT_TRUE(waitUntil([&] { return loads > 0; }));
    ASSERT_TRUE(waitForQueuedWork());
    EXPECT_EQ(loads, 1);
    vc.didChooseTab(102);
    EXPECT_EQ(vc.scrollOffset(), 2 * pane);
    EXPECT_TRUE(vc.rightWebOpened);

    // Without a token nothing scrolls or loads.
    StoredCredentials::setToken(std::nullopt);
    WebDocumentVC bare(false);
    EXPECT_FALSE(bare.leftWebOpened);
    bare.didChooseTab(101);
    EXPECT_EQ(bare.scrollOffset(), 0);
    EXPECT_FALSE(bare.middleWebOpened);
}

TEST_F(WebDocumentVCTest, APagesChoiceOpensTheFileAndHidesTheListLoading)
{
    WebDocumentVC vc(false);
    vc.delegate = &delegate;
    vc.show();
    const QString page = QStringLiteral(R"(<html><body><script>
        window.cloudDrive = { hideFileListLoading: function () { document.title = 'hidden'; } };
        window.webkit.messageHandlers.cloudDriveOpen.postMessage(
            JSON.stringify({ key: 'cloudDriveOpen', value: { type: '.pdf', id: 'x', uri: 'u' } }));
        window.webkit.messageHandlers.bridgeEmitter.postMessage({ key: 'cloudDriveOpen' });
        window.webkit.messageHandlers.bridgeEmitter.postMessage(JSON.stringify({ key: 'cloudDriveOpen',
            value: { type: '.pdf', id: 'f1', name: '讲义', uri: 'https://files/handout.pdf' } }));
        </script></body></html>)");
    vc.wkView()->setHtml(page, QUrl(QStringLiteral("http://127.0.0.1/")));
    ASSERT_TRUE(waitUntil([&] { return !delegate.opened.isEmpty(); }));
    ASSERT_TRUE(waitUntil([&] { return vc.wkView()->title() == QStringLiteral("hidden"); }));
    // Only the string body under "bridgeEmitter" counted.
    ASSERT_EQ(delegate.opened.size(), 1);
    EXPECT_EQ(delegate.opened[0].fileID, QStringLiteral("f1"));
    EXPECT_EQ(delegate.opened[0].fileUrl, QStringLiteral("https://files/handout.pdf"));
    EXPECT_FALSE(vc.blackBagView()->isVisible());
}

// A pick that opened nothing is told, clears the page's loading line and
// leaves the next pick free, whichever file it is; a pick that opened
// something takes the second click of a double-click, which still clears
// the line.
TEST_F(WebDocumentVCTest, APickThatOpenedNothingIsToldAndLeavesTheNextPickFree)
{
    DJTipHUD::dismiss();
    delegate.refused = {QStringLiteral("f1")};
    WebDocumentVC vc(false);
    vc.delegate = &delegate;
    vc.show();
    const QString page = QStringLiteral(R"(<html><body><p id="loading">加载中…</p><script>
        window.cloudDrive = { hideFileListLoading: function () {
            document.getElementById('loading').hidden = true; document.title = 'hidden ' + (++window.hides); } };
        window.hides = 0;
        window.pick = function (id) {
            document.getElementById('loading').hidden = false;
            window.webkit.messageHandlers.bridgeEmitter.postMessage(JSON.stringify({ key: 'cloudDriveOpen',
                value: { type: '.pdf', id: id, name: id, uri: 'https://files/' + id + '.pdf' } }));
        };
        document.title = 'ready';
        </script></body></html>)");
    vc.wkView()->setHtml(page, QUrl(QStringLiteral("http://127.0.0.1/")));
    ASSERT_TRUE(waitUntil([&] { return vc.wkView()->title() == QStringLiteral("ready"); }, 60000));
    // Within a double-click's time: the refused file, the same again, then
    // another file, then the second click on it.
    vc.wkView()->page()->runJavaScript(
        QStringLiteral("window.webkit ? (pick('f1'), pick('f1'), pick('f2'), pick('f2')) : 0"));
    ASSERT_TRUE(waitUntil([&] { return vc.wkView()->title() == QStringLiteral("hidden 4"); }));
    QStringList ids;
    for (const DocuModel &d : delegate.opened)
        ids << d.fileID;
    EXPECT_EQ(ids, QStringList({QStringLiteral("f1"), QStringLiteral("f1"), QStringLiteral("f2")}));
    EXPECT_EQ(
        runScript(vc.wkView()->page(), QStringLiteral("document.getElementById('loading').hidden")),
        QVariant(true));
    EXPECT_TRUE(DJTipHUD::instance()->displaying());
    EXPECT_EQ(DJTipHUD::instance()->label()->text(), QStringLiteral("未能打开该文件"));
}

// A file without its id says so in the box over the viewer; the box goes
// with the next pick instead of spinning on for as long as the viewer lives.
TEST_F(WebDocumentVCTest, AMissingIdIsToldUntilTheNextPick)
{
    DJLayerView::dismiss();
    WebDocumentVC vc(false);
    vc.delegate = &delegate;
    vc.show();
    const auto pick = [&](const char *value) {
        vc.wkDidReceiveScriptMessage(QStringLiteral("bridgeEmitter"),
            QStringLiteral(R"({"key":"cloudDriveOpen","value":%1})").arg(QLatin1String(value)));
    };
    pick(R"({"type":".pdf","uri":"https://f/a.pdf"})");
    ASSERT_TRUE(DJLayerView::instance()->isShowing());
    EXPECT_EQ(DJLayerView::instance()->parentWidget(), &vc);
    EXPECT_EQ(DJLayerView::instance()->label()->text(), QStringLiteral("无文件id"));
    pick(R"({"type":".pdf","id":"p2","uri":"https://f/b.pdf"})");
    EXPECT_FALSE(DJLayerView::instance()->isShowing());
    ASSERT_FALSE(delegate.opened.isEmpty());
    EXPECT_EQ(delegate.opened.last().fileID, QStringLiteral("p2"));
}

TEST_F(WebDocumentVCTest, AFailedPageOrTheNativeButtonFallsBackToTheNativeList)
{
    // Without an organisation the left pane loads nothing, so the one page
    // loaded here is the only one that can fail.
    Preferences::shared().setValue(QVariant(), PrefKeys::orgId);
    WebDocumentVC vc(false);
    ASSERT_FALSE(vc.leftWebOpened);
    vc.delegate = &delegate;
    vc.nativeButton()->click();
    EXPECT_EQ(delegate.failures, 1);
    vc.rightWkView()->load(QUrl(QStringLiteral("http://127.0.0.1:1/report")));
    // A busy machine may take long to start the page's process.
    ASSERT_TRUE(waitUntil([&] { return delegate.failures >= 2; }, 60000));
}

TEST(WebDocuWindow, BorderlessFixedOnTopAndClosedTogether)
{
    WebDocuWC controller;
    WebDocuWindow *w = controller.window();
    EXPECT_EQ(w->minimumSize(), QSize(640, 580));
    EXPECT_EQ(w->maximumSize(), QSize(640, 580));
    EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("webdocuwindow"));
    QPointer<QWidget> content = new QWidget;
    controller.setContentViewController(content);
    controller.showAt(QRect(100, 50, 640, 580));
    EXPECT_TRUE(w->isVisible());
    QPointer<WebDocuWindow> first = w;
    WebDocuWindow::closeAll();
    ASSERT_TRUE(waitUntil([&] { return first.isNull() && content.isNull(); }));
    // The next opening makes a new window.
    EXPECT_NE(controller.window(), nullptr);
}
