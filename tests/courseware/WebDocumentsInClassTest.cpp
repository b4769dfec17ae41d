#include "app/notices/DJLayerView.h"
#include "classroom-service/routes/TeachingFiles.h"
#include "core/LeftToolType.h"
#include "courseware/CoursewareDocuments.h"
#include "courseware/DocumentVC.h"
#include "courseware/PDFVC.h"
#include "courseware/PdfManageModel.h"
#include "courseware/WebDocuWindow.h"
#include "whiteboard/DocumentManager.h"
#include "whiteboard/DrawingVC.h"

#include "CoursewareClassroomFixture.h"
#include "PageScript.h"

#include <QApplication>
#include <QPushButton>

namespace {

class WebDocumentsInClassTest : public CoursewareClassroomFixture
{
protected:
    void SetUp() override
    {
        // The web engine refuses to start as root with its sandbox on (CI
        // runs as root).
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        CoursewareClassroomFixture::SetUp();
        HttpRequest::setUiHooks({{}, [] { DJLayerView::dismiss(); }});
        ASSERT_TRUE(enterWithDocuments());
    }
    void TearDown() override
    {
        WebDocuWindow::closeAll();
        HttpRequest::setUiHooks({});
        DJLayerView::dismiss();
        CoursewareClassroomFixture::TearDown();
    }

    static QList<WebDocuWindow *> shownWindows()
    {
        QList<WebDocuWindow *> shown;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *docu = qobject_cast<WebDocuWindow *>(w); docu && docu->isVisible())
                shown.append(docu);
        }
        return shown;
    }
};

} // namespace

TEST_F(WebDocumentsInClassTest, TheCloudFileToolShowsTheViewerForTheLessonAndAChoiceClosesIt)
{
    room->handleToolAction(LeftToolType::file);
    ASSERT_EQ(shownWindows().size(), 1);
    WebDocumentVC *vc = documents->webDocumentVC();
    ASSERT_TRUE(vc);
    EXPECT_EQ(vc->window(), shownWindows().first());
    EXPECT_EQ(vc->arrangementId, classId);
    EXPECT_EQ(vc->tableId, classId);
    if (!room->studentArr.isEmpty()) {
        EXPECT_EQ(vc->studentId, room->studentArr.first().studentId);
    }
    EXPECT_EQ(vc->delegate, documents);

    // A second press makes a new viewer in the same window.
    room->handleToolAction(LeftToolType::file);
    ASSERT_EQ(shownWindows().size(), 1);
    EXPECT_NE(documents->webDocumentVC(), vc);

    auto pdf = std::make_shared<DocuModel>();
    pdf->type = QStringLiteral(".pdf");
    pdf->fileID = QStringLiteral("f1");
    pdf->fileName = QStringLiteral("讲义");
    pdf->fileUrl = QStringLiteral("https://files/handout.pdf");
    documents->webDocumentVC()->delegate->openCourseware(pdf);
    EXPECT_TRUE(waitUntil([] { return shownWindows().isEmpty(); }));
}

// The teacher's path for a drive PDF: the personalised material's page posts
// the file's record, the classroom asks the room to open it, and the window
// the room's answer makes shows the file's first page and its page count; a
// page turn shows the next page.
TEST_F(WebDocumentsInClassTest, TheDrivesPdfShowsItsPagesInClass)
{
    room->handleToolAction(LeftToolType::file);
    WebDocumentVC *vc = documents->webDocumentVC();
    ASSERT_TRUE(vc);
    // The fixture's teacher has no organisation stored, which the viewer
    // waits for before it loads the page itself.
    if (!vc->leftWebOpened)
        vc->wkView()->load(QUrl(vc->leftAddress()));
    QWebEnginePage *page = vc->wkView()->page();
    const QString file = QStringLiteral("个性化练习.pdf");
    const QString click = QStringLiteral(
        "(function () { var item = Array.from(document.querySelectorAll('li'))"
        ".find(function (li) { return li.textContent === '%1'; });"
        " if (!item || !window.webkit) return false; item.click(); return true; })()")
                              .arg(file);
    ASSERT_TRUE(waitUntil([&] { return runScript(page, click, 2000).toBool(); }, 20000))
        << runScript(page,
               QStringLiteral("location.href + ' ' + document.querySelectorAll('li').length"
                              " + ' ' + typeof window.webkit"))
               .toString()
               .toStdString()
        << " " << vc->leftAddress().toStdString();

    PdfManageModelPtr record;
    ASSERT_TRUE(waitUntil([&] {
        record = PdfManageModel::find(QStringLiteral("drive-301"));
        return record && record->pdfVC;
    }));
    PDFVC *pdf = record->pdfVC;
    EXPECT_EQ(pdf->headBar()->titleLabel()->text(), file);
    ASSERT_TRUE(waitUntil([&] { return !pdf->shownPage().isNull(); }, 10000));
    EXPECT_TRUE(pdf->failureText().isEmpty());
    EXPECT_EQ(pdf->bottomBar()->pageCurrentLabel()->text(), QStringLiteral("1"));
    EXPECT_EQ(pdf->bottomBar()->pageAllLabel()->text(),
        QStringLiteral("/%1").arg(TeachingFiles::kHandoutPages));

    const QImage first = pdf->shownPage();
    pdf->bottomBar()->nextPageAction();
    ASSERT_TRUE(waitUntil([&] { return pdf->drawVc()->drawCid == "1@drive-301"; }));
    ASSERT_TRUE(waitUntil([&] { return !pdf->shownPage().isNull() && pdf->shownPage() != first; }));
    EXPECT_EQ(pdf->bottomBar()->pageCurrentLabel()->text(), QStringLiteral("2"));
}

TEST_F(WebDocumentsInClassTest, TheNativeButtonFallsBackToTheLessonsList)
{
    room->handleToolAction(LeftToolType::file);
    WebDocumentVC *vc = documents->webDocumentVC();
    ASSERT_TRUE(vc);
    vc->nativeButton()->click();
    EXPECT_EQ(documents->lastNotice(), QStringLiteral("web加载失败? 即将打开native课件列表"));
    EXPECT_TRUE(waitUntil([] { return shownWindows().isEmpty(); }));
    ASSERT_TRUE(waitUntil([&] { return documents->documentsVC()->view()->isVisible(); }));
}
