#include "app/notices/DJLayerView.h"
#include "app/notices/DJTipHUD.h"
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
#include <QJsonArray>
#include <QJsonDocument>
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
        HttpRequest::setUiHooks({{}, &DJLayerView::dismissFrom});
        ASSERT_TRUE(enterWithDocuments());
    }
    void TearDown() override
    {
        WebDocuWindow::closeAll();
        HttpRequest::setUiHooks({});
        DJLayerView::dismiss();
        CoursewareClassroomFixture::TearDown();
    }

    // The cloud-file tool's viewer with the teacher's resource library in its
    // middle pane.
    WebDocumentVC *openResourceLibrary()
    {
        room->handleToolAction(LeftToolType::file);
        WebDocumentVC *vc = documents->webDocumentVC();
        if (vc)
            vc->middleWebV()->load(QUrl(stand.service().httpBase()
                + QStringLiteral("web/client/skydrive/resource?from=course")));
        return vc;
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

namespace {

// Clicks each named item of a drive page in turn, at once; true when the
// page had them all.
bool clickItems(QWebEnginePage *page, const QStringList &names)
{
    const QString script
        = QStringLiteral(
            "(function (names) { var items = Array.from(document.querySelectorAll('li'));"
            " var picked = names.map(function (n) {"
            "   return items.find(function (li) { return li.textContent === n; }); });"
            " if (!window.webkit || picked.some(function (li) { return !li; })) return false;"
            " picked.forEach(function (li) { li.click(); }); return true; })(%1)")
              .arg(QString::fromUtf8(
                  QJsonDocument(QJsonArray::fromStringList(names)).toJson(QJsonDocument::Compact)));
    return waitUntil([&] { return runScript(page, script, 2000).toBool(); }, 20000);
}

} // namespace

// A double-click on a drive file is one pick: its second click, landing on
// the file above once the page showed its loading line, opens nothing more.
TEST_F(WebDocumentsInClassTest, ADoubleClickOnADriveFileOpensOneDocument)
{
    WebDocumentVC *vc = openResourceLibrary();
    ASSERT_TRUE(vc);
    const qsizetype before = sent<ProtoMsg::WindowControl>(5, ProtoMsg::WINDOW_CONTROL).size();
    ASSERT_TRUE(clickItems(vc->middleWebV()->page(),
        {QStringLiteral("课堂实验.mp4"), QStringLiteral("分数的认识.ppt")}));
    ASSERT_TRUE(waitUntil([&] {
        return sent<ProtoMsg::WindowControl>(5, ProtoMsg::WINDOW_CONTROL).size() > before;
    }));
    // Both clicks have reached the classroom by now: the page posts them in
    // order, and the viewer's window goes once the first is opened.
    ASSERT_TRUE(waitUntil([] { return shownWindows().isEmpty(); }));
    ASSERT_TRUE(sentSoFar());
    const auto opened = sent<ProtoMsg::WindowControl>(5, ProtoMsg::WINDOW_CONTROL).mid(before);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].wid(), "drive-104");
    ASSERT_TRUE(handledSoFar());
    EXPECT_FALSE(
        PdfManageModel::find(DocumentManager::shared().pptList, QStringLiteral("drive-103")));
}

// The drive's diagnosis report and diagnosed homework open in class as
// documents showing their pictures, page by page.
TEST_F(WebDocumentsInClassTest, TheDrivesDiagnosesOpenWithTheirPages)
{
    struct Row
    {
        const char *tab; // the drive page's path
        QString item;
        QString id;
    };
    const Row rows[] = {
        {"web/client/skydrive/report?from=course", QStringLiteral("诊断报告 - 第一单元"),
            QStringLiteral("drive-201")},
        {"web/client/skydrive/resource?from=course", QStringLiteral("诊断题：第3题"),
            QStringLiteral("hw-drive-108")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.id.toStdString());
        room->handleToolAction(LeftToolType::file);
        WebDocumentVC *vc = documents->webDocumentVC();
        ASSERT_TRUE(vc);
        vc->rightWkView()->load(QUrl(stand.service().httpBase() + QString::fromLatin1(row.tab)));
        ASSERT_TRUE(clickItems(vc->rightWkView()->page(), {row.item}));
        PdfManageModelPtr record;
        ASSERT_TRUE(waitUntil([&] {
            record = PdfManageModel::find(row.id);
            return record && record->pdfVC;
        }));
        PDFVC *pdf = record->pdfVC;
        ASSERT_TRUE(waitUntil(
            [&] { return !pdf->shownPage().isNull() || !pdf->failureText().isEmpty(); }, 10000));
        EXPECT_TRUE(pdf->failureText().isEmpty()) << pdf->failureText().toStdString();
        EXPECT_FALSE(pdf->shownPage().isNull());
        EXPECT_EQ(pdf->bottomBar()->pageAllLabel()->text(), QStringLiteral("/2"));
        const QImage first = pdf->shownPage();
        pdf->bottomBar()->nextPageAction();
        ASSERT_TRUE(waitUntil([&] { return pdf->drawVc()->drawCid == "1@" + row.id; }));
        ASSERT_TRUE(
            waitUntil([&] { return !pdf->shownPage().isNull() && pdf->shownPage() != first; }));
        EXPECT_TRUE(pdf->failureText().isEmpty());
    }
}

// A drive homework the classroom cannot open tells why over the viewer the
// teacher picked it in: on the classroom it lay beneath the viewer's window.
TEST_F(WebDocumentsInClassTest, ADriveFileThatOpensNothingSaysWhyOverTheViewer)
{
    WebDocumentVC *vc = openResourceLibrary();
    ASSERT_TRUE(vc);
    ASSERT_TRUE(clickItems(vc->middleWebV()->page(), {QStringLiteral("课后作业")}));
    const QString why = QStringLiteral("Lumora暂不支持该文件格式");
    ASSERT_TRUE(waitUntil([&] { return documents->lastNotice() == why; }));
    DJTipHUD *hud = DJTipHUD::instance();
    ASSERT_TRUE(hud->displaying());
    EXPECT_EQ(hud->label()->text(), why);
    ASSERT_TRUE(hud->parentView());
    EXPECT_EQ(hud->parentView()->window(), vc->window());
    EXPECT_EQ(shownWindows().size(), 1);
}
