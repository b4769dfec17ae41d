/*
 * Tests how the classroom's lists of lesson files, question attachments and diagnostic lessons are
 * fetched, shown over the room and turned into open windows. The tests act through the tool bar,
 * the pickers or messages handed to the room, then wait for recorded requests, notices or messages
 * sent to the class. A panel counts as shown when its view has liveRoomBaseV as parent and as
 * closed when it has none, and sibling order tells which window lies in front. Checks that
 * something did not happen mostly wait first for pending replies or sends. Hooks, the overlay and
 * the web view list are shared by the whole process, so tests put them back.
 */
#include "app/controls/CloseButton.h"
#include "app/notices/DJLayerView.h"
#include "classroom-service/signalling/SignallingStudent.h"
#include "core/LeftToolType.h"
#include "courseware/CoursewareDocuments.h"
#include "courseware/PDFVC.h"
#include "courseware/PdfManageModel.h"
#include "media/BaseWindowView.h"
#include "panels/LeftToolView.h"
#include "players/NewMediaVodPlayer.h"
#include "whiteboard/DocumentManager.h"

#include "CoursewareClassroomFixture.h"
#include "HeldService.h"
#include "RequestsAnswered.h"

#include <QJsonArray>
#include <QTableWidget>
#include <QTest>

namespace {

class DocumentListsTest : public CoursewareClassroomFixture
{
protected:
    void SetUp() override
    {
        CoursewareClassroomFixture::SetUp();
        // The requests take down the overlay as the application's do.
        HttpRequest::setUiHooks({{}, &DJLayerView::dismissFrom});
        // GoogleTest skips the test body after a fatal failure in SetUp, so the tests use room and
        // documents without checking them for null.
        ASSERT_TRUE(enterWithDocuments());
    }

    QList<RecordedRequest> requests(const char *path)
    {
        return stand.service().http().requestsTo(QLatin1String(path));
    }

    // A lecture page whose question is subjectId.
    void lecturePage(const std::string &subjectId)
    {
        // The message goes straight to the room's handler, as if the class had sent it. With an
        // empty subjectId the subject stays unset, which makes a page without a question.
        ProtoMsg::CoursewareControl c;
        c.set_cid("lecture-1");
        c.set_controltype(ProtoMsg::CCT_CHANGED);
        if (!subjectId.empty())
            c.mutable_subject()->set_subjectid(subjectId);
        room->receiveCoursewareControlMsg(ZelRoomSocket::sharedSocket(), &c);
    }

    void TearDown() override
    {
        // The hooks go first, so a request that ends during the teardown no longer reaches the
        // overlay.
        HttpRequest::setUiHooks({});
        DJLayerView::dismiss();
        // A test that stops at a failed ASSERT can leave this flag set, and it would then carry
        // over into the next test.
        Global::shared().isStudyHubRoom = false;
        CoursewareClassroomFixture::TearDown();
    }
};

// The centre of w in root's coordinates. QWidget::mapTo needs root to be an ancestor of w.
QPoint centreIn(QWidget *w, QWidget *root)
{
    return w->mapTo(root, w->rect().center());
}

} // namespace

TEST_F(DocumentListsTest, DocumentRefreshReplacesTheLessonAndFetchesItsFiles)
{
    // Stale values are planted in the lecture list and the lesson name, so the checks below can
    // tell a real replacement from data that was right all along.
    documents->letureObjArr = {std::make_shared<DocuModel>()};
    room->entity->coursewareName = QStringLiteral("stale");
    // The web document viewer follows the lesson. Its pages need the web
    // engine, which refuses to start as root with its sandbox on.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    WebDocumentVC web(false);
    DocumentManager::shared().fileWebViewList.insert(QStringLiteral("webFile"), &web);
    documents->refreshDocumentList();
    // The files are asked for by the lesson found in the day's list, so once this request is
    // recorded the day's request has been made and answered.
    ASSERT_TRUE(waitUntil(
        [&] { return !requests("/ravoraziv/api/v1/live/arrangement/teachFileList/").isEmpty(); }));
    const auto day = requests("/live/course/arrangement/teacher/*");
    ASSERT_EQ(day.size(), 1);
    // The first ten characters of timeFrom are the date, and the times follow it without a space.
    // A lesson starting on 2024-05-06 is looked for from 2024-05-0600:00:00 to 2024-05-0623:59:59.
    const QString first10 = lessonJson.value("timeFrom").toString().left(10);
    // The path is recorded percent-encoded, so it is decoded before the comparison.
    EXPECT_TRUE(QUrl::fromPercentEncoding(day.first().path.toUtf8())
                    .contains("/from/" + first10 + "00:00:00/to/" + first10 + "23:59:59/null"));
    EXPECT_EQ(requests("/ravoraziv/api/v1/live/arrangement/teachFileList/")
                  .first()
                  .query()
                  .queryItemValue("arrangementId"),
        classId);
    ASSERT_TRUE(waitUntil([&] { return documents->letureObjArr.isEmpty(); }));
    EXPECT_NE(room->entity->coursewareName, QStringLiteral("stale"));
    EXPECT_EQ(room->entity->tableId, classId);
    EXPECT_EQ(web.tableId, classId);
    // web lives on this test's stack while the list outlives the test, so the entry is taken out
    // before the end.
    DocumentManager::shared().fileWebViewList.remove(QStringLiteral("webFile"));
    EXPECT_TRUE(waitUntil([] { return !DJLayerView::instance()->isShowing(); }));
}

TEST_F(DocumentListsTest, NoLessonIdAsksForNoTeachingFiles)
{
    // A lesson missing from its day's list changes nothing.
    room->entity->tableId = QStringLiteral("no-such-lesson");
    documents->refreshDocumentList();
    ASSERT_TRUE(
        waitUntil([&] { return !requests("/live/course/arrangement/teacher/*").isEmpty(); }));
    // A request is recorded before its reply is handled. Without this wait the two checks below
    // would pass before the reply could change anything.
    ASSERT_TRUE(requestsAnswered());
    EXPECT_EQ(room->entity->tableId, QStringLiteral("no-such-lesson"));
    EXPECT_TRUE(requests("/ravoraziv/api/v1/live/arrangement/teachFileList/").isEmpty());

    // Without an id no request names another arrangement, and no overlay waits.
    bool called = false;
    // Two ways of having no id: no lesson at all, and a lesson whose fields were never filled.
    // Neither may send a request, raise the overlay or run the callback.
    for (const std::optional<ScheduleDetailmodel> &lesson : {std::optional<ScheduleDetailmodel>(),
             std::optional<ScheduleDetailmodel>(ScheduleDetailmodel())}) {
        documents->fetchMultiDocuments(lesson, [&](const auto &) { called = true; });
        EXPECT_FALSE(DJLayerView::instance()->isShowing());
    }
    ASSERT_TRUE(requestsAnswered());
    EXPECT_FALSE(called);
    EXPECT_TRUE(requests("/ravoraziv/api/v1/live/arrangement/teachFileList/").isEmpty());

    // With one the result is [no lectures, the files].
    std::optional<CoursewareDocuments::MultiDocuments> result;
    documents->fetchMultiDocuments(
        ScheduleDetailmodel(lessonJson), [&](const auto &r) { result = r; });
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    ASSERT_EQ(result->size(), 2);
    EXPECT_TRUE(result->at(0).isEmpty());
    EXPECT_FALSE(result->at(1).isEmpty());
}

TEST_F(DocumentListsTest, DiagnosticRefreshes)
{
    // No lesson: no request and no overlay left up.
    const auto lesson = room->entity;
    room->entity.reset();
    documents->refreshDiagnoseLessons();
    EXPECT_FALSE(DJLayerView::instance()->isShowing());
    ASSERT_TRUE(requestsAnswered());
    EXPECT_TRUE(requests("/live/homework/studentReport/get").isEmpty());

    // The lesson's first student; the courses replace the list.
    room->entity = lesson;
    documents->refreshDiagnoseLessons();
    // The overlay goes up within the call itself, and the reply takes it down again.
    EXPECT_TRUE(DJLayerView::instance()->isShowing());
    ASSERT_TRUE(waitUntil([&] { return documents->diagnoseArr.size() == 2; }));
    EXPECT_TRUE(waitUntil([] { return !DJLayerView::instance()->isShowing(); }));
    EXPECT_EQ(
        requests("/live/homework/studentReport/get").first().query().queryItemValue("studentId"),
        room->entity->studentIdList->first());
    EXPECT_EQ(documents->diagnoseArr.first()->chapters.size(), 2);

    // No students: "" is asked for, and the failure empties the list.
    room->entity->studentIdList = QStringList();
    documents->refreshDiagnoseLessons();
    // An error answer for this student empties the list, while a paused service leaves it as it
    // was; APausedServiceKeepsTheDiagnosticLessons covers that side.
    ASSERT_TRUE(waitUntil([&] { return documents->diagnoseArr.isEmpty(); }));
    EXPECT_EQ(
        requests("/live/homework/studentReport/get").last().query().queryItemValue("studentId"),
        QString());
}

TEST_F(DocumentListsTest, AttachmentsOfTheQuestionOnTheBoard)
{
    // No lecture page yet, or one without a question.
    documents->loadSubjectAttachments();
    EXPECT_EQ(documents->lastNotice(), QStringLiteral("未找到题目附件"));
    lecturePage("");
    documents->lastNotice();
    documents->loadSubjectAttachments();
    // Both calls above must stop before asking the service, so anything they might have sent is
    // given time to show up in the record.
    ASSERT_TRUE(requestsAnswered());
    EXPECT_TRUE(requests("/live/subject/attachment").isEmpty());
    EXPECT_FALSE(documents->subjectAttachV()->view()->parentWidget());

    lecturePage("q-42");
    struct Opened : DocumentDelegate
    {
        QStringList ids;
        bool openCourseware(const DocuModelPtr &d) override
        {
            ids << d->fileID;
            return true;
        }
    };
    documents->loadSubjectAttachments();
    SubjectAttachVC *picker = documents->subjectAttachV();
    // The picker has no rows until the reply comes, so its place, size and preselected row are
    // checked after this.
    ASSERT_TRUE(waitUntil([&] { return !picker->dataArr.isEmpty(); }));
    EXPECT_EQ(
        requests("/live/subject/attachment").first().query().queryItemValue("subjectId"), "q-42");
    EXPECT_EQ(picker->view()->parentWidget(), room->liveRoomBaseV());
    EXPECT_EQ(picker->view()->size(), QSize(400, 300));
    const QPoint c = centreIn(picker->view(), room->view());
    // QRect::center rounds down: for 400 x 300 it gives (199, 149), not (200, 150). The tolerance
    // of 2 takes up this and the rounding of the position.
    EXPECT_NEAR(c.x(), room->view()->width() / 2, 2);
    EXPECT_NEAR(c.y(), room->view()->height() / 2, 2);
    EXPECT_EQ(picker->chooseModel, picker->dataArr.first());
    EXPECT_EQ(picker->titleLabel()->text(), QStringLiteral("题目附件"));

    // "刷新" asks again; the picker stays where it is, added once.
    const int children = room->liveRoomBaseV()->children().size();
    QTest::mouseClick(picker->refreshBtn(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return requests("/live/subject/attachment").size() == 2; }));
    // The second reply is what could add the picker again, so the children are counted after it
    // has been handled.
    ASSERT_TRUE(requestsAnswered());
    EXPECT_EQ(room->liveRoomBaseV()->children().size(), children);

    // A kind the classroom cannot open: only the notice; the picker and the
    // web document page stay, and nothing goes to the class.
    auto *page = new QWidget(room->liveRoomBaseV());
    // A plain widget plays the web document page. Its parent is all that is watched, so no web
    // engine is needed here.
    DocumentManager::shared().fileWebViewList.insert(QStringLiteral("webFile"), page);
    const auto windowsSent
        = [&] { return sent<ProtoMsg::WindowControl>(5, ProtoMsg::WINDOW_CONTROL).size(); };
    // The steps below rely on this order: row 0 is the video and row 1 the document that cannot be
    // opened.
    ASSERT_EQ(picker->dataArr.size(), 2);
    ASSERT_EQ(picker->dataArr.at(1)->fileName, QStringLiteral("解题步骤.docx"));
    picker->adapter()->chooseRow(1);
    QTest::mouseClick(picker->openBtn(), Qt::LeftButton);
    EXPECT_EQ(documents->lastNotice(), QStringLiteral("暂不支持该文件格式"));
    EXPECT_EQ(picker->view()->parentWidget(), room->liveRoomBaseV());
    EXPECT_EQ(page->parentWidget(), room->liveRoomBaseV());
    // The server counts what has reached it, so a count of zero means something only once earlier
    // sends have gone through.
    ASSERT_TRUE(sentSoFar());
    EXPECT_EQ(windowsSent(), 0);

    // The video opens in the class media window, and the picker and the
    // page give way to it.
    picker->adapter()->chooseRow(0);
    QTest::mouseClick(picker->openBtn(), Qt::LeftButton);
    // The player is made some time after the click, and its wid is the attachment's file id.
    ASSERT_TRUE(waitUntil([&] { return room->mmplayer != nullptr; }));
    EXPECT_EQ(room->mmplayer->parentWidget(), room->liveRoomBaseV());
    EXPECT_EQ(room->mmplayer->wid, picker->dataArr.first()->fileID);
    EXPECT_TRUE(room->mmplayer->url.endsWith(QStringLiteral("media/lesson.mp4")));
    ASSERT_TRUE(waitUntil([&] { return windowsSent() == 1; }));
    // Unlike the refused document above, a choice that opens takes both the picker and the page
    // out of the room.
    EXPECT_FALSE(picker->view()->parentWidget());
    EXPECT_FALSE(page->parentWidget());
    DocumentManager::shared().fileWebViewList.remove(QStringLiteral("webFile"));
    // Taken out of the room, the page has no parent that would delete it. The list entry is
    // removed first, so the list does not keep a deleted widget.
    delete page;
}

TEST_F(DocumentListsTest, AFailedWebDocumentPageLeadsToTheNativeList)
{
    auto *page = new QWidget(room->liveRoomBaseV());
    DocumentManager::shared().fileWebViewList.insert(QStringLiteral("webFile"), page);
    documents->webDocumentFailed();
    EXPECT_EQ(documents->lastNotice(), QStringLiteral("web加载失败? 即将打开native课件列表"));
    EXPECT_FALSE(page->parentWidget());
    // The native list does not open within the call: the notice comes first and the list follows
    // later, hence the wait on the next line.
    EXPECT_FALSE(documents->documentsVC()->view()->parentWidget());
    ASSERT_TRUE(waitUntil([&] { return documents->documentsVC()->view()->parentWidget(); }));
    EXPECT_FALSE(documents->documentsVC()->dataArr.isEmpty());
    DocumentManager::shared().fileWebViewList.remove(QStringLiteral("webFile"));
    delete page;
}

// The tool bar's diagnose tool lists the student's lessons; a chapter's
// answers open as a page document of rendered pictures for the class.
TEST_F(DocumentListsTest, DiagnosticChapterOpensItsPictures)
{
    // The student joins before anything opens, so its record holds the page messages from the
    // first one on.
    SignallingStudent student(studentLogin(QStringLiteral("diag-student")));
    ASSERT_TRUE(connectStudent(student));

    // Nothing loaded yet: the first press asks for the lessons and opens
    // their list when they come, with no word that there are none.
    const int toolBefore = room->leftToolIndex;
    room->handleToolAction(LeftToolType::diagnose);
    // The diagnose tool is marked when its list opens. While the lessons are on their way the
    // former tool stays selected.
    EXPECT_EQ(room->leftToolIndex, toolBefore);
    DiagnoseVC *window = documents->diagnoseV();
    EXPECT_FALSE(window->view()->parentWidget());
    ASSERT_TRUE(waitUntil([&] { return window->view()->parentWidget(); }));
    EXPECT_EQ(documents->diagnoseArr.size(), 2);
    EXPECT_NE(documents->lastNotice(), QStringLiteral("无诊断课"));
    EXPECT_EQ(room->leftToolIndex, int(LeftToolType::diagnose));

    room->handleToolAction(LeftToolType::diagnose);
    // The lessons are loaded now, so this press shows the list within the call and no wait is
    // needed.
    EXPECT_EQ(window->view()->parentWidget(), room->liveRoomBaseV());
    EXPECT_EQ(room->leftToolIndex, int(LeftToolType::diagnose));
    DiagnoseTableAdapter *tree = window->adapter();
    ASSERT_EQ(tree->dataItems.size(), 2);

    // Course, then its first chapter, then "答题".
    auto *course = qobject_cast<DiagnoseCellView *>(tree->cellAt(0));
    ASSERT_TRUE(course);
    EXPECT_EQ(course->leftImage(), "maxPage");
    QTest::mouseClick(course->leftBtn(), Qt::LeftButton);
    // Opening the first course puts its two chapters beneath it, so 2 rows become 4: course,
    // chapter, chapter, course.
    ASSERT_TRUE(waitUntil([&] { return tree->dataItems.size() == 4; }));
    // The cell is fetched again instead of reusing course, since the press may have put new
    // widgets in the rows.
    auto *opened = qobject_cast<DiagnoseCellView *>(tree->cellAt(0));
    EXPECT_EQ(opened->leftImage(), "minPage");
    auto *chapter = qobject_cast<DiagChapterCellView *>(tree->cellAt(1));
    ASSERT_TRUE(chapter);
    QTest::mouseClick(chapter->leftBtn(), Qt::LeftButton);
    // The chapter adds its answer and report rows, 4 + 2 = 6, which puts the answer row at index
    // 2.
    ASSERT_TRUE(waitUntil([&] { return tree->dataItems.size() == 6; }));
    auto *answers = qobject_cast<DiagAnswerCellView *>(tree->cellAt(2));
    ASSERT_TRUE(answers);
    EXPECT_EQ(answers->answerButton()->text(), QStringLiteral("答题"));
    QTest::mouseClick(answers->answerButton(), Qt::LeftButton);

    const DiagnoseChaperPtr h = documents->diagnoseArr.first()->chapters.first();
    PdfManageModelPtr record;
    // The opened answers are recorded under the chapter's homework id, which serves as the
    // document's cid.
    ASSERT_TRUE(waitUntil([&] { return bool(record = PdfManageModel::find(h->homeworkId)); }));
    EXPECT_FALSE(window->view()->parentWidget());
    ASSERT_TRUE(record->pdfVC);
    EXPECT_EQ(record->documentType, DocumentFileType::diagnose);
    EXPECT_EQ(record->totalPage, 2);
    EXPECT_TRUE(record->fileUrl.contains("html2image/diagnose?hworkSubjectId="));
    PDFVC *vc = record->pdfVC;
    ASSERT_TRUE(waitUntil([&] { return !vc->shownPage().isNull(); }));
    const QImage first = vc->shownPage();

    // The next page is the next question's picture, filled in by the room.
    vc->bottomBar()->nextPageAction();
    // A page address ends with the homework id, as in hworkSubjectId=9&homeworkId=77, so this
    // ending shows that the address of the turned page is there.
    ASSERT_TRUE(
        waitUntil([&] { return record->curPage == 1 && record->fileUrl.endsWith(h->homeworkId); }));
    ASSERT_TRUE(waitUntil([&] { return !vc->shownPage().isNull() && vc->shownPage() != first; }));
    const auto pages
        = student.messages<ProtoMsg::DocumentControl>(2, ProtoMsg::DOCUMENT_V2_CONTROL);
    // The student hears the class with a delay. Two messages are awaited, the opening page and the
    // turn, so that the last one is the turn.
    ASSERT_TRUE(waitUntil([&] {
        return student.messages<ProtoMsg::DocumentControl>(2, ProtoMsg::DOCUMENT_V2_CONTROL).size()
            >= 2;
    }));
    EXPECT_EQ(
        student.messages<ProtoMsg::DocumentControl>(2, ProtoMsg::DOCUMENT_V2_CONTROL).last().uri(),
        record->fileUrl.toStdString());
}

// The tool bar offers the lessons outside study-hub rooms, on the bar, and
// its first press opens them.
TEST_F(DocumentListsTest, TheToolBarsDiagnoseButtonOpensTheLessons)
{
    LeftToolView *bar = room->leftToolView();
    LeftToolBtn *button = bar->buttonWithTag(int(LeftToolType::diagnose));
    ASSERT_TRUE(button);
    EXPECT_EQ(button->toolTip(), QStringLiteral("诊断课"));
    // A button laid out beyond the bar would still be found by its tag and take click(), yet a
    // teacher could not reach it.
    EXPECT_TRUE(bar->rect().contains(button->geometry()));
    button->click();
    DiagnoseVC *window = documents->diagnoseV();
    ASSERT_TRUE(waitUntil([&] { return window->view()->parentWidget(); }));
    EXPECT_EQ(window->adapter()->dataItems.size(), 2);
    EXPECT_EQ(bar->selectBtn, button);

    // A document opened since covers it; the next press brings it up.
    QWidget *base = room->liveRoomBaseV();
    // A child added later lies above its older siblings in Qt, so this plain widget covers the
    // window as a newly opened document would.
    QWidget cover(base);
    cover.setGeometry(window->view()->geometry());
    cover.show();
    const QPoint middle = window->view()->geometry().center();
    const auto onTop = [&] {
        // childAt gives the innermost child at the point. This is often a control inside the
        // window, so an ancestor check is needed besides plain equality.
        QWidget *hit = base->childAt(middle);
        return hit && (hit == window->view() || window->view()->isAncestorOf(hit));
    };
    ASSERT_FALSE(onTop());
    button->click();
    EXPECT_TRUE(onTop());
}

// A paused service is told, never taken for a student without lessons, and
// the lessons the tree had stay.
TEST_F(DocumentListsTest, APausedServiceKeepsTheDiagnosticLessons)
{
    const QString path = QStringLiteral("/live/homework/studentReport/get");
    const QString failed = QStringLiteral("诊断课数据加载失败，请稍后重试");
    DiagnoseVC *window = documents->diagnoseV();
    {
        // The service is held until the end of this block. The press after it goes to a service
        // that answers again.
        HeldService held(stand.service().http(), path, room->view());
        room->handleToolAction(LeftToolType::diagnose);
        ASSERT_TRUE(waitUntil([&] { return documents->lastNotice() == failed; }));
        EXPECT_FALSE(window->view()->parentWidget());
    }
    // Back: the next press opens them.
    room->handleToolAction(LeftToolType::diagnose);
    ASSERT_TRUE(waitUntil([&] { return window->view()->parentWidget(); }));
    ASSERT_EQ(documents->diagnoseArr.size(), 2);

    HeldService held(stand.service().http(), path, room->view());
    const int asked = int(requests("/live/homework/studentReport/get").size());
    window->refreshBtn()->click();
    // The overlay is down before the click takes effect as well, so the grown request count is
    // what proves that a new request came and ended.
    ASSERT_TRUE(waitUntil([&] {
        return requests("/live/homework/studentReport/get").size() > asked
            && !DJLayerView::instance()->isShowing();
    }));
    EXPECT_EQ(documents->lastNotice(), failed);
    EXPECT_EQ(documents->diagnoseArr.size(), 2);
    EXPECT_EQ(window->view()->parentWidget(), room->liveRoomBaseV());
    room->handleToolAction(LeftToolType::diagnose);
    // The tool press shows the list again from the lessons that were kept, although the service is
    // still held.
    EXPECT_EQ(window->adapter()->dataItems.size(), 2);
}

// The open panel over a held service: its tree stays and the failure is
// told; a refresh that comes back shows what it brought, in place.
TEST_F(DocumentListsTest, TheOpenDiagnosticPanelKeepsItsTreeAndTakesARefresh)
{
    const QString path = QStringLiteral("/live/homework/studentReport/get");
    DiagnoseVC *window = documents->diagnoseV();
    QTableWidget *table = window->adapter()->tableView();
    room->handleToolAction(LeftToolType::diagnose);
    ASSERT_TRUE(waitUntil([&] { return window->view()->parentWidget(); }));
    ASSERT_EQ(table->rowCount(), 2);
    {
        HeldService held(stand.service().http(), path, room->view());
        window->refreshBtn()->click();
        ASSERT_TRUE(waitUntil([&] {
            return documents->lastNotice() == QStringLiteral("诊断课数据加载失败，请稍后重试");
        }));
        EXPECT_EQ(table->rowCount(), 2);
        // The row count alone would also be met by emptied rows, so the widgets in them are
        // checked too.
        EXPECT_TRUE(table->cellWidget(0, 0) && table->cellWidget(1, 0));
    }
    // What is left of the held refresh is answered first, so the reply scripted below goes to the
    // next refresh.
    ASSERT_TRUE(requestsAnswered());
    const QString student = room->entity->studentIdList->first();
    const QJsonArray all = ServiceData::of(stand.service()).studentReport(student);
    // With at least two courses in the full report, the scripted reply that has just the first is
    // sure to differ from what the table shows.
    ASSERT_GE(all.size(), 2);
    stand.service().http().script("GET", path, StandInReply::success(QJsonArray {all.first()}));
    window->refreshBtn()->click();
    EXPECT_TRUE(waitUntil([&] { return table->rowCount() == 1; }));
    EXPECT_EQ(window->view()->parentWidget(), room->liveRoomBaseV());

    // A document the class raises (a student stepping it) stays beneath.
    documents->openDocumentList();
    const QString cid = openListed([](const DocuModel &d) { return d.type == ".pdf"; });
    ASSERT_FALSE(cid.isEmpty());
    PdfManageModelPtr record;
    ASSERT_TRUE(waitUntil([&] { return bool(record = PdfManageModel::find(cid)); }));
    ASSERT_TRUE(record->pdfVC);
    BaseWindowView *document = record->pdfVC->view();
    // Opening the handout may have put it in front, so the tool is pressed again to bring the
    // panel up before the class acts.
    room->handleToolAction(LeftToolType::diagnose);
    ASSERT_TRUE(window->view()->isVisible());
    ProtoMsg::WindowControl raise;
    raise.set_wid(document->wid.toStdString());
    // A high z asks for the document to be raised above the other windows. The panel belongs to
    // the teacher's own screen and has to stay above it even so.
    raise.set_z(12345);
    room->receiveWindowControl(ZelRoomSocket::sharedSocket(), &raise);
    const QObjectList children = room->liveRoomBaseV()->children();
    ASSERT_TRUE(children.contains(document));
    // Qt keeps the children of a widget in stacking order, so a higher index means nearer to the
    // front.
    EXPECT_GT(children.indexOf(window->view()), children.indexOf(document));

    // So does one the class opens (a student's deck, the handout again).
    ProtoMsg::WindowControl open;
    // The document is already open under this wid, so the message repeats an open instead of
    // making a second window.
    open.set_wid(document->wid.toStdString());
    open.set_windowstatus(ProtoMsg::WINDOW_STATUS_OPEN);
    ProtoMsg::DocumentControl *content = open.mutable_document();
    content->set_cid(cid.toStdString());
    content->set_uri(record->fileUrl.toStdString());
    content->set_total(quint32(record->totalPage));
    content->set_documenttype(ProtoMsg::DT_PDF);
    room->receiveWindowControl(ZelRoomSocket::sharedSocket(), &open);
    ASSERT_TRUE(document->isVisible());
    const QObjectList after = room->liveRoomBaseV()->children();
    EXPECT_GT(after.indexOf(window->view()), after.indexOf(document));

    // And one the class turns or moves (a student stepping or dragging it).
    ProtoMsg::DocumentControl turn = *content;
    // The copy keeps the cid, address and total from the open message and changes the action and
    // the page. Pages count from 0, so current 2 is the third page.
    turn.set_controltype(ProtoMsg::DCT_CHANGED);
    turn.set_current(2);
    ProtoMsg::WindowControl move;
    move.set_wid(document->wid.toStdString());
    move.set_x(10);
    move.set_y(5);
    const std::function<void()> classActs[] = {
        [&] { room->receiveDocumentControlMsg(ZelRoomSocket::sharedSocket(), &turn); },
        [&] { room->receiveWindowControl(ZelRoomSocket::sharedSocket(), &move); },
    };
    // The order is checked after each act, since a later one could hide that an earlier one had
    // put the document in front.
    for (const auto &act : classActs) {
        act();
        const QObjectList order = room->liveRoomBaseV()->children();
        EXPECT_GT(order.indexOf(window->view()), order.indexOf(document));
    }
    // Shows that the turn was carried out, so the order above was not kept merely because the
    // message was ignored.
    EXPECT_EQ(record->pdfVC->currentPage, 2);
}

TEST_F(DocumentListsTest, NoDiagnosticLessonsGiveANotice)
{
    room->entity->studentIdList = QStringList();
    const int before = room->leftToolIndex;
    room->handleToolAction(LeftToolType::diagnose);
    // With no student in the lesson the reply brings no courses. This gives the notice for no
    // lessons, not the one for a failed load.
    ASSERT_TRUE(waitUntil([&] { return documents->lastNotice() == QStringLiteral("无诊断课"); }));
    EXPECT_FALSE(documents->diagnoseV()->view()->parentWidget());
    // Without a lesson nothing is asked and the tool stays as it was.
    room->entity.reset();
    // The index is set back to its value from before the first press, so the check below sees a
    // change made by the second press alone.
    room->leftToolIndex = before;
    room->handleToolAction(LeftToolType::diagnose);
    EXPECT_EQ(room->leftToolIndex, before);
}

// What a choice closes and sends: in an ordinary room the attachment picker
// gives way; in a study-hub room a document opens as its student's web page
// and the picker stays; a homework entry asks for its window.
TEST_F(DocumentListsTest, ChoicesInBothKindsOfRoom)
{
    SubjectAttachVC *picker = documents->subjectAttachV();
    const auto showPicker = [&] {
        // setParent hides a widget, so show() has to follow it.
        picker->view()->setParent(room->liveRoomBaseV());
        picker->view()->show();
    };
    // This lambda hides the fixture's member of the same name, which is why it calls that one
    // through this.
    const auto sent
        = [&] { return this->sent<ProtoMsg::WindowControl>(5, ProtoMsg::WINDOW_CONTROL); };
    auto document = std::make_shared<DocuModel>();
    document->fileID = QStringLiteral("f7");
    document->fileName = QStringLiteral("讲义 未批改");
    document->studentId = QStringLiteral("s1");
    document->studentName = QStringLiteral("小明");
    document->paramText = QStringLiteral("a=1");

    document->type = QStringLiteral(".hw");
    document->homeworkType = QStringLiteral("after_class");
    showPicker();
    documents->openCourseware(document);
    ASSERT_TRUE(waitUntil([&] { return !sent().isEmpty(); }));
    // The state is read from the end of the file name: "未批改" gives CORRECTING. The type comes from
    // homeworkType, where "after_class" gives LEARNING_AFTER_CLASS.
    EXPECT_EQ(sent().last().homework().status(), ProtoMsg::HOMEWORK_STATUS_CORRECTING);
    EXPECT_EQ(sent().last().homework().type(), ProtoMsg::HOMEWORK_TYPE_LEARNING_AFTER_CLASS);
    EXPECT_FALSE(picker->view()->parentWidget());

    // A name that gives no state opens nothing, says so and keeps the picker.
    document->fileName = QStringLiteral("讲义");
    showPicker();
    EXPECT_FALSE(documents->openCourseware(document));
    EXPECT_EQ(documents->lastNotice(), QStringLiteral("未能打开该文件"));
    EXPECT_EQ(sent().size(), 1);
    EXPECT_EQ(picker->view()->parentWidget(), room->liveRoomBaseV());
    document->fileName = QStringLiteral("讲义 未批改");

    Global::shared().isStudyHubRoom = true;
    document->type = QStringLiteral(".pdf");
    showPicker();
    documents->openCourseware(document);
    ASSERT_TRUE(waitUntil([&] { return sent().size() == 2; }));
    const ProtoMsg::WindowControl web = sent().last();
    // The message has been copied into web, so the flag can go back before the checks.
    Global::shared().isStudyHubRoom = false;
    // The window id joins the student id, 1 and the file id, so the same file opened for another
    // student gets a window of its own.
    EXPECT_EQ(web.wid(), "s1@1@f7");
    EXPECT_EQ(web.title(), "小明_讲义 未批改");
    // The document's paramText "a=1" is appended after the role.
    EXPECT_EQ(QString::fromStdString(web.webviewctrl().url()),
        HttpRequest::shared().studyHubFullPDF() + "?role=1&a=1");
    EXPECT_EQ(picker->view()->parentWidget(), room->liveRoomBaseV());
}

// The 答题 window opened over the slides keeps its place in front of them
// when the room is given back after a reconnect.
TEST_F(DocumentListsTest, TheAnswersWindowStaysInFrontOfTheSlidesThroughAReconnect)
{
    SignallingStudent student(studentLogin(QStringLiteral("diag-student")));
    ASSERT_TRUE(connectStudent(student));
    documents->openDocumentList();
    const QString deck
        = openListed([](const DocuModel &d) { return d.fileName.endsWith(".pptx"); });
    ASSERT_FALSE(deck.isEmpty());
    PdfManageModelPtr deckRecord;
    ASSERT_TRUE(waitUntil([&] {
        // Slide decks are kept in a list of their own, pptList, so the lookup names it; the
        // answers below are found in the default list.
        deckRecord = PdfManageModel::find(DocumentManager::shared().pptList, deck);
        return deckRecord && deckRecord->pdfVC && deckRecord->pdfVC->view()->isVisible();
    }));
    QWidget *slides = deckRecord->pdfVC->view();

    room->handleToolAction(LeftToolType::diagnose);
    DiagnoseVC *window = documents->diagnoseV();
    ASSERT_TRUE(waitUntil([&] { return window->view()->parentWidget(); }));
    DiagnoseTableAdapter *tree = window->adapter();
    ASSERT_TRUE(waitUntil([&] { return tree->dataItems.size() == 2; }));
    // The same path as in DiagnosticChapterOpensItsPictures: 2 rows, then 4 with the chapters,
    // then 6 with the answer row at index 2.
    QTest::mouseClick(qobject_cast<DiagnoseCellView *>(tree->cellAt(0))->leftBtn(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return tree->dataItems.size() == 4; }));
    QTest::mouseClick(
        qobject_cast<DiagChapterCellView *>(tree->cellAt(1))->leftBtn(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return tree->dataItems.size() == 6; }));
    QTest::mouseClick(
        qobject_cast<DiagAnswerCellView *>(tree->cellAt(2))->answerButton(), Qt::LeftButton);
    const DiagnoseChaperPtr h = documents->diagnoseArr.first()->chapters.first();
    PdfManageModelPtr record;
    ASSERT_TRUE(waitUntil([&] {
        record = PdfManageModel::find(h->homeworkId);
        return record && record->pdfVC && record->pdfVC->view()->isVisible();
    }));
    QWidget *answers = record->pdfVC->view();
    // Messages still on their way could restack the windows, so they are handled before the
    // starting order is read.
    ASSERT_TRUE(handledSoFar());
    // Sibling indexes can be compared only under one parent.
    ASSERT_EQ(answers->parentWidget(), slides->parentWidget());
    const auto answersAbove = [&] {
        const QObjectList order = slides->parentWidget()->children();
        return order.indexOf(answers) > order.indexOf(slides);
    };
    ASSERT_TRUE(answersAbove());
    // Entering in SetUp was the first time, so the reconnects count as 2 and 3. The second round
    // shows that the order given back by the first one holds as well.
    for (int times = 2; times <= 3; ++times) {
        SCOPED_TRACE(times);
        ASSERT_TRUE(reconnect(times));
        EXPECT_TRUE(answers->isVisible());
        EXPECT_TRUE(answersAbove());
    }
}
