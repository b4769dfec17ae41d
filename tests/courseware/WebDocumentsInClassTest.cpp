#include "app/notices/DJLayerView.h"
#include "core/LeftToolType.h"
#include "courseware/CoursewareDocuments.h"
#include "courseware/DocumentVC.h"
#include "courseware/WebDocuWindow.h"
#include "whiteboard/DocumentManager.h"

#include "CoursewareClassroomFixture.h"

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
