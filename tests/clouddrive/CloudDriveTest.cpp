/*
 * Tests how a cloud drive file gets from a click to a preview or a chat. A drive page posts a
 * record as JSON under cloudDriveOpen; the tab turns it into a preview window, the chat panel
 * hands it to its callback instead, and both then tell the page to hide its loading sign. The
 * first tests call the opening rules directly, the later ones run real pages in the web engine.
 * Open windows, the stored login and the notice are shared by the process, so the tests depend on
 * cleaning up and on the order in which a login is stored.
 */
#include "PageScript.h"
#include "TestSupport.h"
#include "app/controls/CloseButton.h"
#include "app/notices/DJTipHUD.h"
#include "contacts/ChatInfoBgView.h"
#include "core/Preferences.h"
#include "core/StoredCredentials.h"
#include "courseware/LecturePreviewVC.h"
#include "clouddrive/ChatCloudDriveView.h"
#include "clouddrive/CloudDiskVC.h"
#include "clouddrive/CloudDriveOpening.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTest>
#include <QUrlQuery>
#include <QWebEnginePage>
#include <gtest/gtest.h>

namespace {

// Text that is not a JSON object gives an empty map. Numbers and strings keep their kinds, which
// the rows with coursewareType 0 and "0" rely on.
QVariantMap record(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object().toVariantMap();
}

class CloudDriveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The web engine refuses to start as root with its sandbox on (CI
        // runs as root); the pages are our own.
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }
    void TearDown() override
    {
        for (WKWindow *w : WKWindowVC::webWindows())
            w->close();
        // A closed window leaves the list only later, and tests here count the open windows, so
        // the next one must not start before the list is empty.
        EXPECT_TRUE(waitUntil([] { return WKWindowVC::webWindows().isEmpty(); }));
    }
    // The token has an ampersand and a space in it, so an address built without encoding would not
    // give it back whole.
    StoredLoginForTesting login {QStringLiteral("a&b c")};
};

} // namespace

// A record's type chooses the one field of the preview that takes its id or address. The rows that
// do not open cover a wrong kind of number, a missing id or address, an address that is a local
// file, an empty page list and types that have no preview.
TEST_F(CloudDriveTest, ARecordOpensByItsKind)
{
    // field points to the member of the preview that must be filled, and is null in the rows that
    // open nothing.
    const struct
    {
        const char *json;
        bool opens;
        QString LecturePreviewVC::*field;
        const char *value;
    } cases[] = {
        {R"({"type":".kvxcw","coursewareType":0,"id":"c123"})", true, &LecturePreviewVC::courseId,
            "c123"},
        {R"({"type":".kvxcw","coursewareType":3,"id":"p123"})", true, &LecturePreviewVC::paperId,
            "p123"},
        {R"({"type":".kvxcw","coursewareType":"0","id":"c123"})", false, nullptr, nullptr},
        {R"({"type":".kvxcw","id":"c123"})", false, nullptr, nullptr},
        // ".mp3" is tested before ".pdf".
        {R"({"type":".mp3.pdf","uri":"https://f/a.mp3"})", true, &LecturePreviewVC::soundFile,
            "https://f/a.mp3"},
        {R"({"type":".mp4","uri":"https://f/v.mp4"})", true, &LecturePreviewVC::videoFile,
            "https://f/v.mp4"},
        {R"({"type":".pptx","uri":"https://f/s.pptx"})", true, &LecturePreviewVC::documentFileUrl,
            "https://f/s.pptx"},
        {R"({"type":".diag.report","uri":"http://r/1"})", true,
            &LecturePreviewVC::nonSSLDocumentFileUrl, "http://r/1"},
        {R"({"type":".diag.report","uri":"https://r/1"})", true, &LecturePreviewVC::documentFileUrl,
            "https://r/1"},
        {R"({"type":".pdf","uri":"file:///etc/passwd"})", false, nullptr, nullptr},
        {R"({"type":".pdf"})", false, nullptr, nullptr},
        {R"({"type":".hw","id":"h1"})", false, nullptr, nullptr},
        {R"({"type":".diag.subject","id":"hw1","page":[]})", false, nullptr, nullptr},
        {R"({})", false, nullptr, nullptr},
    };
    for (const auto &c : cases) {
        // A new preview for each record, so a field filled by an earlier row cannot make a later
        // one pass.
        LecturePreviewVC preview;
        EXPECT_EQ(CloudDriveOpening::applyRecord(record(c.json), preview), c.opens) << c.json;
        if (c.field) {
            EXPECT_EQ(preview.*(c.field), QString::fromUtf8(c.value)) << c.json;
        }
    }

    // A document reads as the drive's name for it, not the file's on the server.
    LecturePreviewVC named;
    ASSERT_TRUE(CloudDriveOpening::applyRecord(
        record(R"({"type":".pdf","name":"第一单元讲义.pdf","uri":"https://f/handout.pdf"})"),
        named));
    // No page is loaded in this test, so the end of loading, at which the title is read, is
    // reported by hand. The address ends in handout.pdf, which is what the title would show if the
    // record's name were not used.
    named.pageDidFinishLoading();
    EXPECT_EQ(named.titleLabel()->text(), QStringLiteral("第一单元讲义.pdf"));

    LecturePreviewVC pages;
    ASSERT_TRUE(CloudDriveOpening::applyRecord(
        record(R"({"type":".diag.subject","id":"hw 1","page":["s1","s2"]})"), pages));
    // Each id in page becomes one address, in the same order, and the first is the one shown. The
    // space in "hw 1" has to arrive as %201, that is, an encoded space and then the digit.
    ASSERT_EQ(pages.imgURLArr.size(), 2);
    EXPECT_EQ(pages.urlImages, pages.imgURLArr[0]);
    EXPECT_TRUE(pages.imgURLArr[1].endsWith(QStringLiteral("hworkSubjectId=s2&homeworkId=hw%201")));
}

TEST_F(CloudDriveTest, AChatFileOpensByItsAddressAndNothingLeavesNoWindow)
{
    // With only an address to go by, its ending decides, whatever the case of its letters and even
    // if it stands in the query, as in "?name=x.PDF". The last row has a good ending but a local
    // file address, and is refused for that.
    const struct
    {
        const char *address;
        QString LecturePreviewVC::*field;
    } cases[] = {
        {"https://im/files/Lesson.Mp4", &LecturePreviewVC::videoFile},
        {"https://im/files/a.mp3", &LecturePreviewVC::soundFile},
        {"https://im/get?name=x.PDF", &LecturePreviewVC::documentFileUrl},
        {"https://im/files/notes.docx", nullptr},
        {"file:///tmp/a.pdf", nullptr},
    };
    for (const auto &c : cases) {
        LecturePreviewVC preview;
        const QString address = QString::fromUtf8(c.address);
        EXPECT_EQ(CloudDriveOpening::applyAddress(address, preview), c.field != nullptr)
            << c.address;
        if (c.field) {
            EXPECT_EQ(preview.*(c.field), address);
        }
    }
    // The refused record comes first, while no window is open, so that a window left behind by it
    // would be seen.
    EXPECT_FALSE(CloudDriveOpening::openDriveFile(record(R"({"type":".hw","id":"h1"})")));
    EXPECT_TRUE(WKWindowVC::webWindows().isEmpty());
    EXPECT_TRUE(CloudDriveOpening::openIMFileByURL(QStringLiteral("https://im/files/a.mp3")));
    ASSERT_EQ(WKWindowVC::webWindows().size(), 1);
    EXPECT_TRUE(WKWindowVC::webWindows().first()->isVisible());
}

TEST_F(CloudDriveTest, TheTabLoadsEachPageOnceWithItsValuesEncoded)
{
    const QUrl resource(CloudDiskVC::resourceAddress());
    EXPECT_TRUE(CloudDiskVC::resourceAddress().contains(QStringLiteral("/resource?&token=")));
    // With a bare ampersand in the address the token would end after "a"; reading back all of "a&b
    // c" proves the encoding.
    EXPECT_EQ(QUrlQuery(resource).queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded),
        QStringLiteral("a&b c"));
    EXPECT_TRUE(CloudDiskVC::reportAddress().endsWith(QStringLiteral("&teacherId=10001")));

    CloudDiskVC tab;
    EXPECT_FALSE(tab.findChild<FileWebView *>()) << "no page before the tab shows";
    tab.resize(1000, 700);
    tab.show();
    // Showing the tab loads the first page only; the second waits until its tab is chosen.
    EXPECT_TRUE(tab.wkView()->hasLoaded);
    EXPECT_FALSE(tab.rightWkView()->hasLoaded);
    int reportLoads = 0;
    // Connected before the second page is first chosen, so that its first load is counted too.
    QObject::connect(tab.rightWkView(), &QWebEngineView::loadStarted, [&] { ++reportLoads; });
    tab.didChooseTab(101);
    // The two pages lie side by side, so choosing 101 scrolls by the width of one page and 100
    // goes back to 0.
    EXPECT_EQ(tab.scrollOffset(), tab.wkView()->width());
    tab.didChooseTab(100);
    EXPECT_EQ(tab.scrollOffset(), 0);
    tab.didChooseTab(101);
    // A load starts as it is asked for and is told on the next turn of the
    // loop: a second one would have been told with the first.
    ASSERT_TRUE(waitUntil([&] { return reportLoads > 0; }));
    ASSERT_TRUE(waitForQueuedWork());
    // Tab 101 was chosen twice, but the page is loaded the first time only.
    EXPECT_EQ(reportLoads, 1);

    // Without the organisation the tab bar does not even scroll.
    Preferences::shared().setValue(QVariant(), PrefKeys::orgId);
    CloudDiskVC bare;
    EXPECT_FALSE(bare.wkView()->hasLoaded);
    bare.didChooseTab(101);
    EXPECT_EQ(bare.scrollOffset(), 0);
}

TEST_F(CloudDriveTest, AFailedPageLoadShowsTheNoticeOfItsKind)
{
    StandInTest stand;
    StoredLoginForTesting signedIn {QStringLiteral("tk")};
    // Gives the text only while the notice is displayed, so a dismissed one reads as empty and
    // cannot satisfy a later wait.
    const auto notice = [] {
        DJTipHUD *tip = DJTipHUD::instance();
        return tip->displaying() && tip->label() ? tip->label()->text() : QString();
    };
    DJTipHUD::dismiss();
    // The drive's page answers with a server error.
    const QUrl resource(CloudDiskVC::resourceAddress());
    // Makes sure that the drive's address leads to the local service before a reply is scripted
    // there; otherwise the script would never be used.
    ASSERT_EQ(resource.port(), stand.service().httpPort());
    StandInReply busy;
    // The error comes with a body, so content does arrive and the failure is told as one of the
    // navigation itself, unlike the refused connection further down.
    busy.status = 500;
    busy.contentType = "text/html";
    busy.body = "<html><body>busy</body></html>";
    stand.http().script("GET", resource.path(), busy, -1);
    CloudDiskVC tab;
    tab.resize(1000, 700);
    tab.show();
    ASSERT_TRUE(waitUntil([&] { return notice() == QStringLiteral("wkDidFailNavigation"); }));
    DJTipHUD::dismiss();

    // Nothing answers: the load failed before any content arrived.
    tab.wkView()->load(QUrl(QStringLiteral("http://127.0.0.1:1/")));
    ASSERT_TRUE(waitUntil(
        [&] { return notice() == QStringLiteral("wkDidFailProvisionalNavigation"); }));
    DJTipHUD::dismiss();
}

TEST_F(CloudDriveTest, APageOpensAFileAndIsToldToHideItsLoading)
{
    CloudDiskVC tab;
    tab.resize(1000, 700);
    tab.show();
    // The script defines hideFileListLoading before it posts, so the call back finds it. The
    // page's title is the sign the test can read from outside that the call was made.
    const QString page = QStringLiteral(R"(<html><body><script>
        window.cloudDrive = { hideFileListLoading: function () { document.title = 'hidden'; } };
        window.webkit.messageHandlers.cloudDriveOpen.postMessage(
            JSON.stringify({ type: '.mp4', uri: 'https://files/lesson.mp4', name: 'v' }));
        </script></body></html>)");
    tab.wkView()->setHtml(page, QUrl(QStringLiteral("http://127.0.0.1/")));
    ASSERT_TRUE(waitUntil([&] { return WKWindowVC::webWindows().size() == 1; }));
    // The window and the call into the page are waited for one after the other, as the script runs
    // in the page's own process and its title arrives later.
    ASSERT_TRUE(waitUntil([&] { return tab.wkView()->title() == QStringLiteral("hidden"); }));
    auto *preview = dynamic_cast<LecturePreviewVC *>(
        WKWindowVC::webWindows().first()->findChild<LecturePreviewVC *>());
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->videoFile, QStringLiteral("https://files/lesson.mp4"));
}

TEST_F(CloudDriveTest, TheChatPanelSendsOnePickedRecordAndLeavesItsPagesAsTheyWere)
{
    QWidget chat;
    chat.resize(900, 700);
    chat.show();
    // The panel belongs to chat, which deletes it at the end of the test.
    auto *panel = new ChatCloudDriveView(&chat);
    panel->show();
    QList<QJsonObject> sent;
    panel->sendCloudDriveFile = [&](const QJsonObject &record) { sent.append(record); };
    const QString resource = panel->strip()->resourceAddress();
    // The addition comes after the other values and is joined just as written, so the token in
    // front of it can still be read back whole.
    EXPECT_TRUE(resource.endsWith(QStringLiteral("&teacherId=10001&?operation=notAllow")));
    EXPECT_TRUE(panel->strip()->reportAddress().endsWith(QStringLiteral("&?operation=notAllow")));
    EXPECT_EQ(QUrlQuery(QUrl(resource)).queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded),
        QStringLiteral("a&b c"));
    EXPECT_TRUE(panel->strip()->wkView()->hasLoaded);

    // An array is no record: nothing is sent and the panel stays.
    panel->strip()->wkDidReceiveScriptMessage(
        QStringLiteral("cloudDriveOpen"), QStringLiteral("[1]"));
    // An object is sent under another name this time: the name has to match as well as the
    // content.
    panel->strip()->wkDidReceiveScriptMessage(QStringLiteral("other"), QStringLiteral("{}"));
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_TRUE(panel->isVisible());

    // A press on the card keeps the panel; one beside it closes it.
    QTest::mouseClick(panel->contentBgV(), Qt::LeftButton, {}, QPoint(20, 200));
    EXPECT_TRUE(panel->isVisible());
    // Three pixels from the left edge lies outside the card but still on the panel.
    QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(3, panel->height() - 20));
    EXPECT_FALSE(panel->isVisible());
    panel->show();
    // The second page is chosen so that the offset is not 0. With 0, a panel that had gone back to
    // its start could not be told from one that kept its place.
    panel->strip()->didChooseTab(101);
    const int offset = panel->strip()->scrollOffset();
    EXPECT_GT(offset, 0);

    const QString page = QStringLiteral(R"(<html><body><script>
        window.cloudDrive = { hideFileListLoading: function () { document.title = 'hidden'; } };
        window.webkit.messageHandlers.cloudDriveOpen.postMessage(
            JSON.stringify({ type: '.pdf', uri: 'https://files/a.pdf', name: 'a' }));
        </script></body></html>)");
    panel->strip()->wkView()->setHtml(page, QUrl(QStringLiteral("http://127.0.0.1/")));
    ASSERT_TRUE(waitUntil([&] { return sent.size() == 1; }));
    EXPECT_EQ(sent.first().value(QStringLiteral("uri")).toString(),
        QStringLiteral("https://files/a.pdf"));
    // The panel closes itself once the record is sent, yet its page lives on and is still told to
    // hide its loading sign.
    EXPECT_FALSE(panel->isVisible());
    ASSERT_TRUE(waitUntil(
        [&] { return panel->strip()->wkView()->title() == QStringLiteral("hidden"); }));
    EXPECT_TRUE(WKWindowVC::webWindows().isEmpty()) << "the chat sends; nothing opens";

    // Shown again, the panel is where the teacher left it.
    panel->show();
    EXPECT_EQ(panel->strip()->scrollOffset(), offset);
    // The page answers as it stood, not reloaded to send again.
    ASSERT_TRUE(waitForQueuedWork());
    EXPECT_EQ(runScript(panel->strip()->wkView()->page(), QStringLiteral("document.title")),
        QStringLiteral("hidden"));
    // The page posts whenever it is loaded, so a reload on showing would have sent the record a
    // second time.
    EXPECT_EQ(sent.size(), 1);
}

TEST_F(CloudDriveTest, APdfOpenedFromTheTabShowsItsPagesAndCount)
{
    StandInTest standIn; // clears what was stored: the login goes in after it
    StoredLoginForTesting signedIn {QStringLiteral("t0ken")};
    CloudDiskVC tab;
    tab.resize(1000, 700);
    tab.show();
    QWebEnginePage *drive = tab.wkView()->page();
    // The teacher clicks "第一单元讲义.pdf" in the resource library.
    ASSERT_TRUE(waitUntil([&] {
        // The script looks for the entry and clicks it in one run. It returns false as long as the
        // list is empty, and the wait ends with the first true, so the file is clicked once.
        return runScript(drive,
            QStringLiteral("(function () { var li = document.querySelector('#files li');"
                           " if (!li) return false; li.click(); return true; })()"))
            .toBool();
    }));
    ASSERT_TRUE(waitUntil([&] { return WKWindowVC::webWindows().size() == 1; }));
    auto *preview = WKWindowVC::webWindows().first()->findChild<LecturePreviewVC *>();
    ASSERT_TRUE(preview);
    EXPECT_TRUE(preview->documentFileUrl.endsWith(QStringLiteral("/handout.pdf")));
    QWebEnginePage *viewer = preview->wkView()->page();
    // Counts only the images that have finished loading at the expected width; a broken or
    // unfinished image has no such width. Reaching 3 means that the whole document is drawn.
    const QString pagesShown
        = QStringLiteral("Array.prototype.filter.call(document.images, function (i) {"
                         " return i.complete && i.naturalWidth === 595; }).length");
    ASSERT_TRUE(waitUntil([&] { return runScript(viewer, pagesShown).toInt() == 3; }));
    EXPECT_EQ(runScript(viewer, QStringLiteral("document.getElementById('where').textContent"))
                  .toString(),
        QStringLiteral("1 / 3"));
    EXPECT_EQ(
        runScript(viewer, QStringLiteral("document.getElementById('name').textContent")).toString(),
        QStringLiteral("handout.pdf"));
    // Scrolled to the end, the bar shows the last page.
    runScript(viewer, QStringLiteral("window.scrollTo(0, document.body.scrollHeight)"));
    // The page learns of the scrolling through an event that comes after the script has returned,
    // so the text is polled and not read once.
    EXPECT_TRUE(waitUntil([&] {
        return runScript(viewer, QStringLiteral("document.getElementById('where').textContent"))
                   .toString()
            == QStringLiteral("3 / 3");
    }));
}
