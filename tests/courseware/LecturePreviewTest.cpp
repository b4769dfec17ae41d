/*
 * Exercises the preview through its public fields and the script messages a page would post, then
 * checks the address loaded, the image on show, the file saved or the windows left open. Loads,
 * downloads and window closing finish later, so the tests poll with waitUntil before they read a
 * result. The fixture stores a token before each test and clears it afterwards, and hudText()
 * gives the tests the message currently shown to the user.
 */
#include "TestSupport.h"
#include "PageScript.h"
#include "app/notices/DJTipHUD.h"
#include "core/StoredCredentials.h"
#include "courseware/LecturePreviewVC.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QUrlQuery>
#include <QWebEnginePage>
#include <gtest/gtest.h>

namespace {

class LecturePreviewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The web engine refuses to start as root with its sandbox on (CI
        // runs as root); the pages are our own.
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        // The ampersand and the space make missing encoding visible: put in raw, the token would
        // end at "t".
        StoredCredentials::setToken(QStringLiteral("t&k 1"));
    }
    void TearDown() override { StoredCredentials::setToken(std::nullopt); }

    static QString hudText()
    {
        DJTipHUD *hud = DJTipHUD::instance();
        // An empty string means that no message is on show, whether the HUD was never created or
        // has gone.
        return hud && hud->displaying() ? hud->label()->text() : QString();
    }
};

} // namespace

TEST_F(LecturePreviewTest, ShortIdsLoadNothingAndValuesGoInEncoded)
{
    LecturePreviewVC preview;
    // Three characters is the longest value tried that must load nothing; "abcd" below, with four,
    // must load.
    preview.courseId = QStringLiteral("abc");
    preview.loadCoursewarePreview();
    preview.paperId = QStringLiteral("p12");
    preview.loadPaperPreview();
    preview.documentFileUrl = QStringLiteral("x.p");
    preview.loadDocumentPreview();
    preview.classId = QStringLiteral("123");
    preview.loadStudyReport();
    preview.loadStudyResources(ScheduleDetailmodel(), QStringLiteral("s1"));
    // One flag serves all five calls above, so a single load by any of them fails here.
    EXPECT_FALSE(preview.wkView()->hasLoaded);

    preview.courseId = QStringLiteral("abcd");
    preview.loadCoursewarePreview();
    EXPECT_TRUE(preview.wkView()->hasLoaded);
    const auto shown = [&](const char *key) {
        // The address changes some time after the load call, so the wait is for a key of the new
        // page. If it never comes, the query returned lacks the key and the comparisons fail.
        waitUntil([&] { return QUrlQuery(preview.wkView()->url()).hasQueryItem(key); });
        return QUrlQuery(preview.wkView()->url());
    };
    const QUrlQuery course = shown("coursewareOnlineId");
    EXPECT_EQ(course.queryItemValue(QStringLiteral("coursewareOnlineId")), QStringLiteral("abcd"));
    // The default decoding leaves an encoded ampersand as it is, so the full form is needed to
    // compare with the original token.
    EXPECT_EQ(course.queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded),
        QStringLiteral("t&k 1"));

    preview.documentFileUrl = QStringLiteral("https://files/a.pdf?x=1&y=2");
    preview.loadDocumentPreview();
    const QUrlQuery doc = shown("furl");
    // Without encoding, "&y=2" would become a parameter of the preview page and furl would stop
    // after "x=1".
    EXPECT_EQ(doc.queryItemValue(QStringLiteral("furl"), QUrl::FullyDecoded),
        QStringLiteral("https://files/a.pdf?x=1&y=2"));
    EXPECT_EQ(doc.queryItemValue(QStringLiteral("sn")), QStringLiteral("0"));
}

TEST_F(LecturePreviewTest, ImagesPageWithinTheListAndAddressesStayInTheirAttribute)
{
    LecturePreviewVC preview;
    preview.imgURLArr = {QStringLiteral("https://i/1.png"), QStringLiteral("https://i/2.png"),
        QStringLiteral("https://i/3.png")};
    preview.urlImages = preview.imgURLArr.first();
    const QString send = QStringLiteral("sendMessage");
    preview.handleScriptMessage(send, QStringLiteral("previous"));
    EXPECT_EQ(preview.index, 0);
    // Three steps over three images: the index goes 0, 1, 2 and the last step leaves it at 2
    // instead of running past the end.
    for (int i = 0; i < 3; ++i)
        preview.handleScriptMessage(send, QStringLiteral("next"));
    EXPECT_EQ(preview.index, 2);
    EXPECT_EQ(preview.urlImages, QStringLiteral("https://i/3.png"));
    preview.handleScriptMessage(send, QStringLiteral("previous"));
    EXPECT_EQ(preview.index, 1);
    EXPECT_EQ(preview.urlImages, QStringLiteral("https://i/2.png"));
    // Only text bodies count.
    preview.handleScriptMessage(send, QVariantMap {{QStringLiteral("a"), 1}});
    EXPECT_EQ(preview.index, 1);

    // A quote in the address cannot add markup to the page.
    const QString address = QStringLiteral("https://v/a.mp4\" onerror=\"document.title='x'");
    preview.videoFile = address;
    preview.loadVideoPage();
    QString src;
    // The script gives an empty string until the page has its source element, so polling covers
    // the load. getAttribute returns the text as written, where the src property would give a
    // resolved and encoded address.
    ASSERT_TRUE(waitUntil([&] {
        src = runScript(preview.wkView()->page(),
            QStringLiteral("var s = document.querySelector('source'); s ? "
                           "s.getAttribute('src') : ''"))
                  .toString();
        return !src.isEmpty();
    }));
    EXPECT_EQ(src, address);
}

TEST_F(LecturePreviewTest, StudyResourcesKeepTheirNameInTheirFolder)
{
    const QString folder = LecturePreviewVC::studyResourceFilePath();
    EXPECT_TRUE(folder.endsWith(QStringLiteral("/TaliroTeacher/StudyResources/")));
    // Folders are dropped first, then the text before the first dot is joined to the text after
    // the last: "report.final.pdf" becomes "report.pdf". A name without a dot serves as both
    // halves, hence "notes.notes", and "../../etc/passwd" stays inside the folder as
    // "passwd.passwd". An empty name falls back to "http.xls".
    const struct
    {
        const char *suggested;
        const char *saved;
    } cases[] = {
        {"report.final.pdf", "report.pdf"},
        {"notes", "notes.notes"},
        {"", "http.xls"},
        {"../../etc/passwd", "passwd.passwd"},
        {"a/b/c.txt", "c.txt"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(LecturePreviewVC::studyResourceDestination(QString::fromUtf8(c.suggested)),
            folder + QString::fromUtf8(c.saved))
            << c.suggested;
    }
}

TEST_F(LecturePreviewTest, ADownloadedStudyResourceIsSavedAndABadRequestSaysSo)
{
    StandInTest standIn;
    StandInReply file;
    file.contentType = "application/pdf";
    file.body = "%PDF-1.4 resource";
    file.headers.append(qMakePair(
        QByteArray("Content-Disposition"), QByteArray("attachment; filename=\"unit.two.pdf\"")));
    standIn.http().script("GET", QStringLiteral("/files/unit"), file);
    LecturePreviewVC preview;
    // The progress indicator's isVisible() check below needs a shown parent; in a hidden one it
    // would be false whatever the download did.
    preview.show();

    // A map without a uri is still taken as a request, so it is answered with the invalid address
    // message.
    preview.handleScriptMessage(QStringLiteral("downloadLearnData"), QVariantMap {});
    EXPECT_EQ(hudText(), QStringLiteral("下载地址无效"));
    // A body of text that is not an object is ignored.
    DJTipHUD::dismiss();
    preview.handleScriptMessage(QStringLiteral("downloadLearnData"), QStringLiteral("[1]"));
    EXPECT_EQ(hudText(), QString());

    // The suggested name "unit.two.pdf" is shortened by the same rule as in the table above.
    const QString target = LecturePreviewVC::studyResourceFilePath() + QStringLiteral("unit.pdf");
    // A file left by an earlier run would satisfy the wait at once, before anything was
    // downloaded.
    QFile::remove(target);
    // Here the body is JSON text holding an object, the other accepted form besides a map.
    // httpBase() ends in a slash, so none is added before "files".
    preview.handleScriptMessage(QStringLiteral("downloadLearnData"),
        QStringLiteral("{\"uri\":\"%1files/unit\"}").arg(standIn.service().httpBase()));
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(target); }));
    QFile saved(target);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QByteArray("%PDF-1.4 resource"));
    EXPECT_EQ(hudText(), QStringLiteral("成功下载至 文稿-TaliroTeacher-StudyResources目录"));
    EXPECT_FALSE(preview.progressIndicator()->isVisible());

    // Without a suggested name the file keeps the name in its address, not
    // "http.xls".
    StandInReply plain;
    plain.contentType = "application/pdf";
    plain.body = "%PDF-1.4 handout";
    standIn.http().script("GET", QStringLiteral("/files/l1/handout.pdf"), plain);
    const QString named = LecturePreviewVC::studyResourceFilePath() + QStringLiteral("handout.pdf");
    QFile::remove(named);
    preview.handleScriptMessage(QStringLiteral("downloadLearnData"),
        QStringLiteral("{\"uri\":\"%1files/l1/handout.pdf\"}").arg(standIn.service().httpBase()));
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(named); }));
    QFile handout(named);
    ASSERT_TRUE(handout.open(QIODevice::ReadOnly));
    EXPECT_EQ(handout.readAll(), QByteArray("%PDF-1.4 handout"));
}

TEST_F(LecturePreviewTest, ClosingFromThePageClosesEveryWebWindow)
{
    // A QPointer turns null when its object is deleted, so the wait below proves that both windows
    // were destroyed and not merely hidden.
    QPointer<WKWindowVC> other
        = LecturePreviewVC::openInWindow([](LecturePreviewVC &) { return true; });
    WKWindowVC *vc = new WKWindowVC;
    auto *preview = new LecturePreviewVC;
    // The content has to be set before attachRelateContent(), which takes no argument and works
    // from this field.
    vc->relateContentVC = preview;
    vc->attachRelateContent();
    vc->window()->show();
    QPointer<WKWindowVC> own = vc;
    // Only this preview gets the message, yet the other window must go too. The preview belongs to
    // a window being closed, so it is not touched after this call.
    preview->handleScriptMessage(QStringLiteral("sendMessage"), QStringLiteral("closeDialog"));
    ASSERT_TRUE(waitUntil([&] { return !other && !own; }));
    EXPECT_TRUE(WKWindowVC::webWindows().isEmpty());
}
