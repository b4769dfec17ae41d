#include "app/shell/Global.h"
#include "classroom-service/routes/TeachingFiles.h"
#include "classroom-service/signalling/SignallingStudent.h"
#include "core/LeftToolType.h"
#include "courseware/CoursewareDocuments.h"
#include "courseware/DocumentPageSource.h"
#include "courseware/PDFHeadBar.h"
#include "courseware/PPTVC.h"
#include "courseware/PdfManageModel.h"
#include "media/model/LiveRoomVLayoutManager.h"
#include "whiteboard/DrawingVC.h"

#include "CoursewareClassroomFixture.h"

#include <QHostAddress>
#include <QMouseEvent>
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

    LiveRoomWC *wc = leaveAndOpenAgain();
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

namespace {

// The window of a lesson document, once the room has made it and shows it.
PDFVC *shownWindow(const QString &cid, bool deck)
{
    PDFVC *vc = nullptr;
    waitUntil([&] {
        const PdfManageModelPtr record = deck ? PPTVC::record(cid) : PdfManageModel::find(cid);
        vc = record ? record->pdfVC.data() : nullptr;
        return vc && vc->view()->isVisible();
    });
    return vc;
}

// Whether a's window lies over b's.
bool over(PDFVC *a, PDFVC *b)
{
    const QWidget *base = a->view()->parentWidget();
    if (!base || base != b->view()->parentWidget())
        return false;
    return base->children().indexOf(a->view()) > base->children().indexOf(b->view());
}

bool maximised(PDFVC *vc)
{
    return vc->scaleTemp()
        && vc->view()->geometry() == LiveRoomVLayoutManager::shared().maximisedFrame().toRect();
}

} // namespace

// The windows stay stacked as the teacher left them: a resize of the
// classroom reorders nothing, and the room's history brings the window last
// brought forward back in front, maximised, after the room was lost and after
// entering again.
TEST_F(CoursewareEndToEndTest, TheWindowLastBroughtForwardStaysInFront)
{
    ASSERT_TRUE(enterWithDocuments());
    documents->openDocumentList();
    const QString deckCid
        = openListed([](const DocuModel &d) { return d.fileName.endsWith(".pptx"); });
    ASSERT_FALSE(deckCid.isEmpty());
    PDFVC *deck = shownWindow(deckCid, true);
    ASSERT_TRUE(deck);
    documents->openDocumentList();
    const QString examCid = openListed([](const DocuModel &d) { return d.type == ".pdf"; });
    ASSERT_FALSE(examCid.isEmpty());
    PDFVC *exam = shownWindow(examCid, false);
    ASSERT_TRUE(exam);
    ASSERT_TRUE(over(exam, deck));

    QWidget *window = room->view()->window();
    const QSize size = window->size();
    const auto resizedTo = [&](const QSize &to) {
        const QRectF before = LiveRoomVLayoutManager::shared().maximisedFrame();
        window->resize(to);
        return waitUntil(
            [&] { return LiveRoomVLayoutManager::shared().maximisedFrame() != before; });
    };
    ASSERT_TRUE(resizedTo(size - QSize(160, 100)));
    EXPECT_TRUE(over(exam, deck));

    // The teacher takes the deck and maximises it: in front, filling the
    // documents area through the next resize.
    QTest::mousePress(deck->view(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(deck->view(), Qt::LeftButton, {}, QPoint(5, 5));
    deck->headBar()->scaleBtn()->click();
    ASSERT_TRUE(over(deck, exam));
    ASSERT_TRUE(resizedTo(size));
    EXPECT_TRUE(over(deck, exam));
    EXPECT_TRUE(maximised(deck));
    ASSERT_TRUE(sentSoFar());

    // The room lost and entered again: its history replays.
    ASSERT_TRUE(reconnect(2));
    EXPECT_TRUE(over(deck, exam));
    EXPECT_TRUE(maximised(deck));

    // Left and entered again.
    ASSERT_NE(leaveAndOpenAgain(), nullptr);
    ASSERT_TRUE(entered(3));
    deck = shownWindow(deckCid, true);
    exam = shownWindow(examCid, false);
    ASSERT_TRUE(deck && exam);
    ASSERT_TRUE(handledSoFar());
    EXPECT_TRUE(over(deck, exam));
    EXPECT_TRUE(waitUntil([&] { return maximised(deck); }));
    EXPECT_TRUE(over(deck, exam));
}

// A handout placed at the board's top left, with the cameras above the
// board or beside it, comes back at the same place when the classroom is
// entered again.
TEST_F(CoursewareEndToEndTest, EnteredAgainTheHandoutIsWhereTheTeacherLeftIt)
{
    for (const int areaType : {3, 1}) {
        SCOPED_TRACE(areaType);
        saveSetting(areaType, true);
        const auto enterOnce = [&] {
            room = room ? enterAgain() : enter();
            documents = room
                ? dynamic_cast<CoursewareDocuments *>(room->neighbours().documents.get())
                : nullptr;
            return documents != nullptr;
        };
        ASSERT_TRUE(enterOnce());
        documents->openDocumentList();
        const QString cid = openListed([](const DocuModel &d) { return d.type == ".pdf"; });
        ASSERT_FALSE(cid.isEmpty());
        PDFVC *vc = shownWindow(cid, false);
        ASSERT_TRUE(vc);
        // Dragged to the top left corner of the board.
        Global::shared().permission = true;
        QWidget *w = vc->view();
        const auto mouse = [w](QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
            QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton, buttons, {});
            QCoreApplication::sendEvent(w, &e);
        };
        mouse(QEvent::MouseButtonPress, QPointF(60, 10), Qt::LeftButton);
        const QPointF corner = QPointF(60, 10) - QPointF(w->pos());
        mouse(QEvent::MouseMove, corner, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, corner, Qt::NoButton);
        ASSERT_EQ(w->pos(), QPoint(0, 0));
        const QRect placed = vc->view()->geometry();
        ASSERT_TRUE(sentSoFar());

        ASSERT_TRUE(enterOnce());
        PDFVC *reopened = shownWindow(cid, false);
        ASSERT_TRUE(reopened);
        ASSERT_TRUE(handledSoFar());
        EXPECT_EQ(reopened->view()->geometry(), placed);
    }
}
