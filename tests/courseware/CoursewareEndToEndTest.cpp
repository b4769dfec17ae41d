#include "classroom-service/routes/TeachingFiles.h"
#include "classroom-service/signalling/SignallingStudent.h"
#include "core/LeftToolType.h"
#include "courseware/CoursewareDocuments.h"
#include "courseware/DocumentPageSource.h"
#include "courseware/PdfManageModel.h"
#include "whiteboard/DrawingVC.h"

#include "CoursewareClassroomFixture.h"

#include <QSignalSpy>
#include <QTest>

namespace {

using CoursewareEndToEndTest = CoursewareClassroomFixture;

} // namespace

// The teacher opens the lesson's handout from the native list: the room
// relays the open with the handout's address, the window shows its rendered
// pages, and a student receives the same controls.
TEST_F(CoursewareEndToEndTest, LessonPdfOpensFromTheNativeListForTheWholeClass)
{
    ASSERT_TRUE(enterWithDocuments());

    SignallingStudent student(studentLogin(QStringLiteral("doc-student")));
    ASSERT_TRUE(connectStudent(student));

    // The lesson's native list (the web viewer's fallback).
    documents->openDocumentList();
    ASSERT_EQ(documents->documentsVC()->view()->parentWidget(), room->liveRoomBaseV());
    const QString cid = openListed([](const DocuModel &d) { return d.type == ".pdf"; });
    ASSERT_FALSE(cid.isEmpty());
    PdfManageModelPtr record;
    ASSERT_TRUE(waitUntil([&] { return bool(record = PdfManageModel::find(cid)); }));
    ASSERT_TRUE(record->pdfVC);
    PDFVC *vc = record->pdfVC;
    EXPECT_TRUE(record->fileUrl.endsWith("/handout.pdf"));
    EXPECT_EQ(record->totalPage, TeachingFiles::kHandoutPages);
    ASSERT_TRUE(waitUntil([&] { return !vc->shownPage().isNull(); }));
    const QImage first = vc->shownPage();

    // Next page: asked of the room, shown when it comes back.
    vc->bottomBar()->nextPageAction();
    ASSERT_TRUE(waitUntil([&] { return vc->drawVc()->drawCid == "1@" + cid; }));
    ASSERT_TRUE(waitUntil([&] { return !vc->shownPage().isNull() && vc->shownPage() != first; }));
    EXPECT_EQ(vc->pageSource().downloads(), 1);
    EXPECT_EQ(vc->bottomBar()->pageCurrentLabel()->text(), "2");

    // The student heard the open and the page with the same address.
    ASSERT_TRUE(waitUntil([&] {
        return !student.messages<ProtoMsg::DocumentControl>(2, ProtoMsg::DOCUMENT_V2_CONTROL)
                    .isEmpty();
    }));
    const auto windows = student.messages<ProtoMsg::WindowControl>(5, ProtoMsg::WINDOW_CONTROL);
    ASSERT_FALSE(windows.isEmpty());
    EXPECT_EQ(windows.last().document().uri(), record->fileUrl.toStdString());
    const auto pages
        = student.messages<ProtoMsg::DocumentControl>(2, ProtoMsg::DOCUMENT_V2_CONTROL);
    EXPECT_EQ(pages.last().current(), 1u);
    EXPECT_EQ(pages.last().uri(), record->fileUrl.toStdString());
    EXPECT_EQ(pages.last().total(), quint32(TeachingFiles::kHandoutPages));
}

// Entered again, the classroom opens the handout where the room had turned
// it, not at its first page.
TEST_F(CoursewareEndToEndTest, EnteredAgainTheHandoutOpensAtTheRoomsPage)
{
    ASSERT_TRUE(enterWithDocuments());
    documents->openDocumentList();
    const QString cid = openListed([](const DocuModel &d) { return d.type == ".pdf"; });
    ASSERT_FALSE(cid.isEmpty());
    PdfManageModelPtr record;
    ASSERT_TRUE(waitUntil([&] { return (record = PdfManageModel::find(cid)) && record->pdfVC; }));
    for (const char *page : {"2", "3"}) {
        record->pdfVC->bottomBar()->nextPageAction();
        ASSERT_TRUE(waitUntil(
            [&] { return record->pdfVC->bottomBar()->pageCurrentLabel()->text() == page; }));
    }
    ASSERT_TRUE(sentSoFar());
    record.reset();

    room->delegate->window()->close();
    ASSERT_TRUE(waitUntil([] { return !WindowRegistry::shared().isClassroomOpen(); }));
    ZelRoomSocket::sharedSocket().disconnect();
    ZelSocketMsgDispatch::getInstance().reset();
    Global::shared().liveWindowCreated = false;
    room = nullptr;
    LiveRoomWC *wc = open();
    ASSERT_NE(wc, nullptr);
    ASSERT_TRUE(entered(2));
    PDFVC *reopened = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        const PdfManageModelPtr again = PdfManageModel::find(cid);
        reopened = again ? again->pdfVC.data() : nullptr;
        return reopened && reopened->view()->isVisible() && !reopened->shownPage().isNull();
    }));
    EXPECT_EQ(reopened->bottomBar()->pageCurrentLabel()->text(), "3");
    EXPECT_EQ(reopened->drawVc()->drawCid, "2@" + cid);
}
