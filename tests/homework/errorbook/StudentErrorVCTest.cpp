#include "ErrorBookFixture.h"

#include "HeldService.h"
#include "RequestsAnswered.h"
#include "app/controls/BaseView.h"
#include "app/controls/CloseButton.h"
#include "app/controls/SelectItemBtn.h"
#include "app/controls/TextLabel.h"
#include "classroom-service/routes/ServiceData.h"
#include "contacts/ClassHistoryVC.h"
#include "contacts/StudentListTableAdapter.h"
#include "contacts/StudentsVC.h"
#include "homework/errorbook/ErrorBook.h"
#include "homework/errorbook/ErrorRecordAdapter.h"
#include "homework/errorbook/StudentErrorVC.h"
#include "schedule/DetailCellView.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTableView>

namespace {

const QString kGrades
    = QStringLiteral("/teacherplatform/api/ravoraziv/errsubject/student/gradecourse");
const QString kTypes = QStringLiteral("/teacherplatform/api/ravoraziv/errsubject/subjecttype");
const QString kSubjects
    = QStringLiteral("/teacherplatform/api/ravoraziv/errsubject/student/errsubjects");

// The error book against the stand-in.
class ErrorBookPage : public ErrorBookFixture
{
protected:
    // Both members are QPointers and turn null when their object goes, so a delete here does
    // nothing for a page or tab that was not made or is already gone. They go before the base
    // clears the notices and the error book link.
    void TearDown() override
    {
        delete book;
        delete tab;
        ErrorBookFixture::TearDown();
    }

    StudentModelPtr student(const QString &id)
    {
        return std::make_shared<StudentModel>(
            ServiceData::of(standIn.service()).student(id).value_or(QJsonObject {{"id", id}}));
    }
    // Only shows the page; the tests start the loading themselves with loadGradeCourses(). The
    // button positions checked later follow from this size. The pointer is simply overwritten, so
    // a test that wants a second page deletes the first one before.
    StudentErrorVC *makePage(const StudentModelPtr &infor)
    {
        book = new StudentErrorVC(infor);
        book->resize(540, 580);
        book->show();
        return book;
    }
    // The list requests sent, as "studentId/gradeCourseId/status/type/pageNo".
    QStringList listRequests()
    {
        // Empty values keep their place: "2001/gc-2001-1/2//1" is student 2001, entry gc-2001-1,
        // status 2, no question type, page 1.
        QStringList out;
        for (const auto &r : standIn.http().requestsTo(kSubjects)) {
            const QUrlQuery q = r.query();
            out.append(QStringList {q.queryItemValue("studentId"),
                q.queryItemValue("gradeCourseId"), q.queryItemValue("status"),
                q.queryItemValue("subjectTypeId"), q.queryItemValue("pageNo")}
                           .join('/'));
        }
        return out;
    }
    int requestsTo(const QString &path) { return int(standIn.http().requestsTo(path).size()); }
    void scrollToBottom()
    {
        // A scroll bar reports only a changed value, so a bar already at its end stays silent and
        // a test has to scroll to the top before it can reach the bottom again. With a maximum of
        // 0 the bar cannot move at all, and the page's handler is called directly.
        QScrollBar *bar = book->tableView()->tableView()->verticalScrollBar();
        bar->setValue(bar->maximum());
        if (bar->maximum() == 0)
            book->boundsDidChangeNotification();
    }
    void scrollToTop() { book->tableView()->tableView()->verticalScrollBar()->setValue(0); }
    QStringList ids() const
    {
        QStringList out;
        for (const auto &r : book->subjectArr)
            out.append(r->id.value_or(QString()));
        return out;
    }
    // Waits for the count and for the end of the request together. If the count is already right,
    // the wait rests on pageRequestUnderWay() alone.
    bool loaded(int count)
    {
        return waitUntil(
            [&] { return int(book->subjectArr.size()) == count && !book->pageRequestUnderWay(); });
    }
    // The reply holds a single record with a telling id. Were the page to accept it, that id would
    // turn up in ids().
    StandInReply delayedList(const char *recordId, int delayMs)
    {
        StandInReply late;
        late.body = QByteArray(R"({"code":200,"data":[{"id":")") + recordId + R"("}]})";
        late.delayMs = delayMs;
        return late;
    }

    QPointer<StudentErrorVC> book;
    QPointer<StudentsVC> tab;
};

} // namespace

TEST_F(ErrorBookPage, PagesToTheEndOneRequestAtATime)
{
    makePage(student("2001"));
    EXPECT_EQ(book->titleLabel()->text(), "错题记录");
    EXPECT_EQ(book->gradeItemBtn()->geometry(), QRect(20, 35, 100, 20));
    EXPECT_EQ(book->solveTypeItemB()->geometry(), QRect(170, 35, 100, 20));
    EXPECT_EQ(book->subjectTypeItemB()->geometry(), QRect(320, 35, 100, 20));
    EXPECT_EQ(book->refreshB()->geometry(), QRect(540 - 60, 35, 40, 20));
    EXPECT_EQ(book->refreshB()->text(), "刷新");
    book->loadGradeCourses();
    ASSERT_TRUE(loaded(10));
    // lastNumber is the size of the latest page, not of the whole list: 10 here, and 3 after the
    // last page.
    EXPECT_EQ(book->lastNumber, 10);

    // The chain: grades and courses, types of the first, page 1 of all.
    const auto types = standIn.http().requestsTo(kTypes);
    ASSERT_EQ(types.size(), 1);
    EXPECT_EQ(types[0].query().queryItemValue("gradeCourseId"), "gc-2001-1");
    EXPECT_EQ(types[0].query().queryItemValue("segmentCourseId"), "sc-math");
    EXPECT_EQ(types[0].query().queryItemValue("teacherId"), "10001");
    EXPECT_EQ(book->gradeItemBtn()->text(), "三年级数学");
    EXPECT_EQ(book->solveTypeItemB()->text(), "全部");
    EXPECT_EQ(book->subjectTypeItemB()->text(), "全部题型");
    EXPECT_EQ(book->gradeEntity->courseId, "course-math");
    QStringList typeTitles;
    for (const auto &t : book->typeArr)
        typeTitles.append(t.title);
    EXPECT_EQ(typeTitles, QStringList({"全部题型", "单选题", "填空题", "年级"}));
    const QUrlQuery first = standIn.http().requestsTo(kSubjects).first().query();
    EXPECT_EQ(first.queryItemValue("pageSize"), "10");
    // With no knowledge points chosen, the parameter is sent as a single blank and not left empty.
    EXPECT_EQ(first.queryItemValue("knowledges"), " ");
    for (const auto &r : book->subjectArr)
        EXPECT_EQ(r->studentName, "张小明");

    // Each bottom asks for the next page once, however often it is reached
    // while that page is under way; 23 records make pages of 10, 10 and 3.
    QStringList expected {"2001/gc-2001-1/2//1"};
    // Page 2 brings the list to 20 records and page 3 to qMin(23, 30) = 23. Each round adds
    // exactly one entry to the expected requests.
    for (int page = 2; page <= 3; ++page) {
        scrollToBottom();
        // The scroll itself starts the request, so the flag is up before any reply can have been
        // handled.
        EXPECT_TRUE(book->pageRequestUnderWay());
        // Away from the bottom and back while the page is still out: a second request would show
        // as an extra entry in listRequests().
        scrollToTop();
        scrollToBottom();
        expected.append(QStringLiteral("2001/gc-2001-1/2//%1").arg(page));
        ASSERT_TRUE(loaded(qMin(23, page * 10)));
        EXPECT_EQ(listRequests(), expected);
        scrollToTop();
    }
    EXPECT_EQ(book->lastNumber, 3);
    EXPECT_EQ(book->adapter->rowCount(), 23);
    EXPECT_EQ(ids().first(), "e-gc-2001-1-1");
    EXPECT_EQ(ids().last(), "e-gc-2001-1-23");

    // Past the last page: the notice, and no request.
    scrollToBottom();
    EXPECT_EQ(tipText(), "没有更多数据");
    ASSERT_TRUE(requestsAnswered());
    EXPECT_EQ(listRequests(), expected);
    EXPECT_FALSE(DJLayerView::instance()->isShowing());
}

TEST_F(ErrorBookPage, FiltersRestartAtPageOneWithTheButtonsIds)
{
    makePage(student("2001"));
    book->loadGradeCourses();
    ASSERT_TRUE(loaded(10));
    scrollToBottom();
    ASSERT_TRUE(loaded(20));

    // "已攻克": page 1, status "1", the other filters as they stand.
    book->showSolveKind();
    EXPECT_TRUE(book->solveTypeItemB()->selectTable()->isVisible());
    EXPECT_FALSE(book->gradeItemBtn()->selectTable()->isVisible());
    book->solveTypeItemB()->itemChoose(book->solveTypeItemB()->itemButtons().at(2));
    // The page number goes back at once, not when the reply comes.
    EXPECT_EQ(book->curPage, 1);
    // Pages 1 and 2 were the first two list requests, so the one for the filter is the third.
    ASSERT_TRUE(waitUntil([&] { return listRequests().size() == 3; }));
    EXPECT_EQ(listRequests().last(), "2001/gc-2001-1/1//1");
    // The number of matching records is not fixed here, so the wait is for the request to end and
    // not for a count.
    ASSERT_TRUE(waitUntil([&] { return !book->pageRequestUnderWay(); }));
    for (const auto &r : book->subjectArr)
        EXPECT_EQ(r->rightValue, 1.f);
    // Without this check the loop above would also pass on an empty list.
    EXPECT_FALSE(book->subjectArr.isEmpty());

    // Another grade: the list only; its types are not asked for again.
    book->gradeItemBtn()->itemChoose(book->gradeItemBtn()->itemButtons().at(1));
    ASSERT_TRUE(waitUntil([&] { return listRequests().size() == 4; }));
    // The status chosen before stays at 1; only the entry changes, to gc-2001-2.
    EXPECT_EQ(listRequests().last(), "2001/gc-2001-2/1//1");
    EXPECT_EQ(requestsTo(kTypes), 1);

    // A type and "全部" again.
    book->solveTypeItemB()->itemChoose(book->solveTypeItemB()->itemButtons().at(0));
    book->subjectTypeItemB()->itemChoose(book->subjectTypeItemB()->itemButtons().at(2));
    // Each choice sends a list request of its own, so the two take the count from 4 to 6. The
    // second carries both: entry gc-2001-2, status 2, type 2, page 1.
    ASSERT_TRUE(waitUntil([&] { return listRequests().size() == 6; }));
    EXPECT_EQ(listRequests().last(), "2001/gc-2001-2/2/2/1");
    ASSERT_TRUE(waitUntil([&] { return !book->pageRequestUnderWay(); }));
    for (const auto &r : book->subjectArr)
        EXPECT_EQ(r->subjectDTO->subjectTypeId, 2);

    // The refresh starts the whole chain again.
    book->refreshAction();
    ASSERT_TRUE(loaded(10));
    EXPECT_EQ(requestsTo(kGrades), 2);
    EXPECT_EQ(requestsTo(kTypes), 2);
    // The refresh also puts the filters back to their first entries, so this equals the very first
    // list request.
    EXPECT_EQ(listRequests().last(), "2001/gc-2001-1/2//1");
}

// A reload hides an open list behind its flag's back: the next press on the
// filter opens it all the same, the press after closes it.
TEST_F(ErrorBookPage, APressAfterAReloadOpensTheListItHid)
{
    makePage(student("2001"));
    book->loadGradeCourses();
    ASSERT_TRUE(loaded(10));
    for (SelectItemBtn *b :
        {book->gradeItemBtn(), book->solveTypeItemB(), book->subjectTypeItemB()}) {
        SCOPED_TRACE(int(b->location));
        QTest::mouseClick(b, Qt::LeftButton);
        ASSERT_TRUE(b->selectTable()->isVisible());
        book->refreshAction();
        // The ten old records stay in place until the new ones arrive, so the count proves nothing
        // here and pageRequestUnderWay() carries the wait.
        ASSERT_TRUE(loaded(10));
        // This is the starting point of the check: were the list still open, the next press would
        // be expected to close it.
        ASSERT_FALSE(b->selectTable()->isVisible());
        QTest::mouseClick(b, Qt::LeftButton);
        EXPECT_TRUE(b->selectTable()->isVisible());
        // With the new items on it.
        ASSERT_FALSE(b->itemButtons().isEmpty());
        // A child added to a parent that is already visible stays hidden until it is shown, so the
        // items are checked one by one and not just the table around them.
        for (ChooseItemBtn *item : b->itemButtons())
            EXPECT_TRUE(item->isVisible()) << item->text().toStdString();
        // Closing it shows that press and list are in step again, and gives the next filter in the
        // loop a closed start.
        QTest::mouseClick(b, Qt::LeftButton);
        EXPECT_FALSE(b->selectTable()->isVisible());
    }
}

TEST_F(ErrorBookPage, RepliesFromBeforeARefreshOrFilterChangeAreDropped)
{
    makePage(student("2001"));
    book->loadGradeCourses();
    ASSERT_TRUE(loaded(10));

    // Page 2 is late; a filter choice meanwhile starts again.
    standIn.http().script("GET", kSubjects, delayedList("late-page-2", 400));
    // This scroll's request takes the scripted reply. The delay of 400 ms keeps page 2 on its way
    // while the filter choice below sends a request of its own.
    scrollToBottom();
    ASSERT_TRUE(book->pageRequestUnderWay());
    book->solveTypeItemB()->itemChoose(book->solveTypeItemB()->itemButtons().at(1));
    // The three are page 1, the late page 2 and page 1 of the filter.
    ASSERT_TRUE(waitUntil([&] { return listRequests().size() == 3; }));
    // The late reply has to be in as well; otherwise its missing id could just mean that it had
    // not arrived yet.
    ASSERT_TRUE(requestsAnswered());
    EXPECT_FALSE(ids().contains("late-page-2"));
    EXPECT_EQ(book->curPage, 1);
    EXPECT_FALSE(book->pageRequestUnderWay());
    const QStringList unsolved = ids();
    EXPECT_FALSE(unsolved.isEmpty());

    // Page 1 of a filter is late; the refresh wins.
    standIn.http().script("GET", kSubjects, delayedList("late-filter", 400));
    book->subjectTypeItemB()->itemChoose(book->subjectTypeItemB()->itemButtons().at(1));
    // No wait comes between the choice and the refresh, so the filter's request is still out when
    // the chain starts again.
    book->refreshAction();
    ASSERT_TRUE(waitUntil([&] { return requestsTo(kGrades) == 2; }));
    ASSERT_TRUE(requestsAnswered());
    ASSERT_TRUE(loaded(10));
    EXPECT_FALSE(ids().contains("late-filter"));
    // This is the first record of the unfiltered first entry, so the list that stays is the
    // refreshed one.
    EXPECT_EQ(ids().first(), "e-gc-2001-1-1");
    // A dropped reply must not leave the layer over the page.
    EXPECT_FALSE(DJLayerView::instance()->isShowing());
}

TEST_F(ErrorBookPage, AFailedPageIsAskedForAgain)
{
    makePage(student("2001"));
    book->loadGradeCourses();
    ASSERT_TRUE(loaded(10));
    standIn.http().script("GET", kSubjects, StandInReply::json(QByteArray("{}"), 500));
    scrollToBottom();
    // The second list request is page 2, the one answered with HTTP 500. The request after it gets
    // the normal answer again.
    ASSERT_TRUE(waitUntil([&] { return listRequests().size() == 2; }));
    ASSERT_TRUE(waitUntil([&] { return !book->pageRequestUnderWay(); }));
    EXPECT_FALSE(DJLayerView::instance()->isShowing());
    EXPECT_EQ(book->subjectArr.size(), 10); // the list keeps what it shows
    scrollToTop();
    scrollToBottom();
    ASSERT_TRUE(loaded(20));
    // mid(1) leaves out page 1. Seeing page 2 twice shows that the failure did not move the page
    // number on, which would have lost records 11 to 20.
    EXPECT_EQ(listRequests().mid(1), QStringList({"2001/gc-2001-1/2//2", "2001/gc-2001-1/2//2"}));
}

TEST_F(ErrorBookPage, ChainEndsWithoutEntriesOrWithAShortCourse)
{
    // No grade entries: filters hidden, the placeholder only, nothing more.
    makePage(student("2008"));
    book->loadGradeCourses();
    ASSERT_TRUE(
        waitUntil([&] { return requestsTo(kGrades) == 1 && !book->pageRequestUnderWay(); }));
    ASSERT_TRUE(requestsAnswered());
    EXPECT_FALSE(book->gradeItemBtn()->isVisible());
    EXPECT_FALSE(book->solveTypeItemB()->isVisible());
    EXPECT_FALSE(book->subjectTypeItemB()->isVisible());
    EXPECT_TRUE(book->refreshB()->isVisible());
    // Both counts are at least zero, so a sum of zero means that neither path was asked.
    EXPECT_EQ(requestsTo(kTypes) + requestsTo(kSubjects), 0);
    QTableView *table = book->tableView()->tableView();
    ASSERT_EQ(book->adapter->rowCount(), 1);
    EXPECT_TRUE(
        qobject_cast<ScheduleNullCellView *>(table->indexWidget(book->adapter->index(0, 0))));
    // Nothing to page: the notice.
    scrollToBottom();
    EXPECT_EQ(tipText(), "没有更多数据");
    EXPECT_EQ(requestsTo(kSubjects), 0);
    delete book;

    // A first course id under four characters: filters filled, no more.
    DJTipHUD::dismiss();
    makePage(student("2007"));
    book->loadGradeCourses();
    // gradeEntity gets its value once the grades are in. It is the thing to wait for, because no
    // list request follows for this student.
    ASSERT_TRUE(waitUntil([&] { return book->gradeEntity.has_value(); }));
    ASSERT_TRUE(requestsAnswered());
    EXPECT_TRUE(book->gradeItemBtn()->isVisible());
    EXPECT_EQ(book->gradeArr.size(), 2);
    EXPECT_EQ(book->solveTypeItemB()->allItems.size(), 3);
    // The recorded requests run on through the whole test, so this still covers student 2008 as
    // well.
    EXPECT_EQ(requestsTo(kTypes) + requestsTo(kSubjects), 0);
    EXPECT_FALSE(book->pageRequestUnderWay());

    // No student at all: asked for as "0".
    delete book;
    makePage(nullptr);
    book->loadGradeCourses();
    // One request each for 2008, 2007 and this page makes three.
    ASSERT_TRUE(waitUntil([&] { return requestsTo(kGrades) == 3; }));
    EXPECT_EQ(standIn.http().requestsTo(kGrades).last().query().queryItemValue("studentId"), "0");
}

TEST_F(ErrorBookPage, TheTypeFilterHoldsOnlyTheShownStudentsTypes)
{
    makePage(student("2001"));
    book->loadGradeCourses();
    ASSERT_TRUE(loaded(10));
    SelectItemBtn *types = book->subjectTypeItemB();

    // Another student without question types, then one whose courses are
    // too short to ask about: neither is offered the types before.
    // The same when the types cannot be had.
    enum class Types { none, failed, notAsked };
    // Three ways to end up without types: none is a successful but empty answer, failed is HTTP
    // 500, and notAsked is a course id too short for the question to be sent.
    struct Case
    {
        const char *student;
        Types types;
    };
    for (const Case &c : {Case {"2002", Types::none}, Case {"2002", Types::failed},
             Case {"2007", Types::notAsked}}) {
        SCOPED_TRACE(c.student + std::to_string(int(c.types)));
        // The third item is "填空题" with the id "2". Having it chosen first makes the emptied id
        // below a real change.
        types->itemChoose(types->itemButtons().at(2));
        ASSERT_TRUE(requestsAnswered());
        ASSERT_EQ(types->id, "2");
        // Student 2007 gets no scripted reply: the types are not requested there, so the reply
        // would be left over for a later request.
        if (c.types == Types::none)
            standIn.http().script("GET", kTypes, StandInReply::success(QJsonArray()));
        if (c.types == Types::failed)
            standIn.http().script("GET", kTypes, StandInReply::json(QByteArray("{}"), 500));
        // The recorded requests add up over the rounds, so each round compares with the counts at
        // its own start.
        const int grades = requestsTo(kGrades);
        const int lists = int(listRequests().size());
        book->setInfor(student(c.student));
        book->loadGradeCourses();
        ASSERT_TRUE(waitUntil([&] { return requestsTo(kGrades) == grades + 1; }));
        ASSERT_TRUE(requestsAnswered());
        ASSERT_TRUE(waitUntil([&] { return !book->pageRequestUnderWay(); }));
        EXPECT_TRUE(book->typeArr.isEmpty());
        EXPECT_TRUE(types->allItems.isEmpty());
        EXPECT_TRUE(types->itemButtons().isEmpty());
        EXPECT_TRUE(types->id.isEmpty());
        EXPECT_EQ(types->text(), QStringLiteral("请选择"));
        // An empty answer lets the chain go on to the list, which is asked for without a type.
        // When the types fail or are not asked for, the chain stops before the list and the number
        // of list requests stays as it was.
        if (c.types == Types::none) {
            ASSERT_EQ(listRequests().size(), lists + 1);
            EXPECT_EQ(listRequests().last(), QStringLiteral("2002/gc-2002-1/2//1"));
        } else {
            EXPECT_EQ(listRequests().size(), lists);
            // The former student's records are gone too, although nothing came to replace them.
            EXPECT_TRUE(book->subjectArr.isEmpty());
        }
        // The student's own types again.
        book->setInfor(student("2001"));
        book->loadGradeCourses();
        // The next round begins by choosing the third type of student 2001, so that student's
        // filter has to be filled again first.
        ASSERT_TRUE(loaded(10));
        EXPECT_EQ(types->allItems.size(), 4);
    }
}

TEST_F(ErrorBookPage, BackThenAgainStartsAtPageOne)
{
    makePage(student("2001"));
    book->loadGradeCourses();
    ASSERT_TRUE(loaded(10));
    scrollToBottom();
    // Page 2 must still be out when the back button is pressed, or there would be no reply to
    // drop.
    ASSERT_TRUE(book->pageRequestUnderWay());
    // The pointer passing over the back button leaves it readable.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    // The event is sent by hand, so the result does not depend on where the real pointer is.
    QApplication::sendEvent(book->backButton(), &enter);
    EXPECT_EQ(book->backButton()->titleColor(), QColor(Qt::black));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(book->backButton(), &leave);
    EXPECT_EQ(book->backButton()->titleColor(), QColor(Qt::black));
    QTest::mouseClick(book->backButton(), Qt::LeftButton);
    EXPECT_FALSE(book->isVisible());
    EXPECT_EQ(book->curPage, 1);
    EXPECT_FALSE(DJLayerView::instance()->isShowing());
    // Page 2 may only be judged as dropped once its reply has had the time to arrive.
    ASSERT_TRUE(requestsAnswered());
    EXPECT_EQ(book->subjectArr.size(), 10); // page 2's reply was dropped
    book->show();
    book->loadGradeCourses();
    // Ten records were kept while the page was hidden, so the request recorded last is what shows
    // the new start at page 1.
    ASSERT_TRUE(loaded(10));
    EXPECT_EQ(listRequests().last(), "2001/gc-2001-1/2//1");
}

TEST_F(ErrorBookPage, TheStudentCardOpensTheChosenStudentsErrorBook)
{
    // Without the error book installed the action only says so.
    tab = new StudentsVC;
    tab->resize(1022, 670);
    tab->show();
    // The adapter and the students are there only after the tab has loaded, and the lines below
    // use both.
    ASSERT_TRUE(waitUntil([&] { return tab->adapter() && !tab->studentArr.isEmpty(); }));
    {
        ConsoleCapture console;
        tab->studentCardAction(2, tab->studentArr.first());
        EXPECT_FALSE(tab->errorVc());
        EXPECT_TRUE(console.lines().contains("error book not available"));
    }

    // The check above needs the state before this call. The link is shared by the whole process,
    // and the base TearDown empties it again.
    ErrorBook::install();
    tab->adapter()->tableViewShouldSelectRow(0);
    const StudentModelPtr chosen = tab->adapter()->items.at(0);
    ASSERT_EQ(chosen->id, "2001");
    // The test does not call loadGradeCourses() here: the card's action has to show the page and
    // start the chain by itself.
    tab->inforV()->clickAction(102); // the card's button
    auto *page = qobject_cast<StudentErrorVC *>(tab->errorVc());
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(page->infor, chosen);
    // The page is 660 wide and sits at the right edge, so x is 362. It begins 35 below the top and
    // takes the remaining 635.
    EXPECT_EQ(page->geometry(), QRect(1022 - 660, 35, 660, 670 - 35));
    // The helpers loaded() and scrollToBottom() work on this member, so the page the tab opened is
    // put there.
    book = page;
    ASSERT_TRUE(loaded(10));
    EXPECT_EQ(listRequests().first(), "2001/gc-2001-1/2//1");
    scrollToBottom();
    // With a second page loaded, curPage has left 1, which gives the check for the next student
    // its meaning.
    ASSERT_TRUE(loaded(20));

    // A click in the tab closes the page's drop-downs.
    page->showGrade();
    ASSERT_TRUE(page->gradeItemBtn()->selectTable()->isVisible());
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), tab->mapToGlobal(QPointF(5, 5)),
        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // The press goes straight to the tab and not to the page, as it would for a click beside the
    // page.
    QApplication::sendEvent(tab, &press);
    EXPECT_FALSE(page->gradeItemBtn()->selectTable()->isVisible());

    // Another student: the same page, started again for them at page 1.
    tab->adapter()->tableViewShouldSelectRow(2);
    // Choosing another row already hides the page, before any action is taken for the new student.
    EXPECT_FALSE(page->isVisible());
    const StudentModelPtr third = tab->adapter()->items.at(2);
    tab->studentCardAction(2, third);
    // The page object is kept and only given another student, so whatever belongs to the former
    // one has to be reset within it.
    EXPECT_EQ(tab->errorVc(), page);
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(page->infor, third);
    EXPECT_EQ(page->curPage, 1);
    // Any number of records will do: what counts is whose they are.
    ASSERT_TRUE(
        waitUntil([&] { return !page->subjectArr.isEmpty() && !page->pageRequestUnderWay(); }));
    for (const auto &r : page->subjectArr) {
        EXPECT_EQ(r->studentName, third->name);
        // Record ids look like "e-gc-2001-1-1", so the beginning up to the student's id tells
        // whose record it is.
        EXPECT_TRUE(r->id->startsWith("e-gc-" + *third->id)) << r->id->toStdString();
    }
    EXPECT_EQ(standIn.http().requestsTo(kSubjects).last().query().queryItemValue("studentId"),
        *third->id);

    // The class history hides the error book and back.
    tab->studentCardAction(3, third);
    EXPECT_FALSE(page->isVisible());
    ASSERT_TRUE(tab->historyVc());
    tab->studentCardAction(2, third);
    EXPECT_TRUE(page->isVisible());
    EXPECT_FALSE(tab->historyVc()->isVisible());
}

// 刷新 while the service is paused: the records and filters stay, the failure
// is told in the page's words (over the request layer's network notice), and
// once the service answers the page is right again by itself. A student
// opened in the pause is told as not loaded, never as one without records,
// and fills by herself after the resume.
TEST_F(ErrorBookPage, AFailedReadKeepsTheRecordsTellsItAndComesRightByItself)
{
    // Reads the placeholder's message. With more than one row there can be no placeholder, and a
    // single record's cell fails the cast; both give the "(no placeholder)" text, which differs
    // from the messages the test expects.
    const auto placeholder = [&]() -> std::optional<QString> {
        QTableView *table = book->tableView()->tableView();
        auto *cell = book->adapter->rowCount() == 1
            ? qobject_cast<ScheduleNullCellView *>(table->indexWidget(book->adapter->index(0, 0)))
            : nullptr;
        return cell ? cell->message() : std::optional<QString>(QStringLiteral("(no placeholder)"));
    };
    makePage(student("2001"));
    book->loadGradeCourses();
    ASSERT_TRUE(loaded(10));
    ASSERT_TRUE(requestsAnswered());
    const QStringList shown = ids();

    // The pattern covers the grades, the types and the list alike, so the whole chain is held.
    HeldService pause(standIn.http(), "/teacherplatform/api/ravoraziv/errsubject/*", book);
    QTest::mouseClick(book->refreshB(), Qt::LeftButton);
    // Checked right after the click: the refresh must not empty the list before it has something
    // to put there.
    EXPECT_EQ(ids(), shown);
    // Another notice may come first, so the text is waited for and not read once.
    EXPECT_TRUE(waitUntil([&] { return tipText() == "错题记录刷新失败，请稍后重试"; }))
        << tipText().toStdString();
    EXPECT_EQ(ids(), shown);
    EXPECT_EQ(book->adapter->rowCount(), shown.size());
    EXPECT_TRUE(book->gradeItemBtn()->isVisible());
    EXPECT_TRUE(book->solveTypeItemB()->isVisible());
    EXPECT_FALSE(DJLayerView::instance()->isShowing());

    // Back: asked again by itself, and the answer shows.
    const int before = requestsTo(kGrades);
    pause.release();
    // The ids equal the old ones all along, so they would prove nothing alone. The further grades
    // request and a second list request show that the records were really read again.
    EXPECT_TRUE(waitUntil([&] {
        return requestsTo(kGrades) > before && !book->pageRequestUnderWay()
            && listRequests().size() > 1 && ids() == shown;
    }));
    ASSERT_TRUE(requestsAnswered());
    EXPECT_TRUE(book->gradeItemBtn()->isVisible());

    // Another student in a pause: told as not loaded, then filled by itself.
    DJTipHUD::dismiss();
    // Nothing of student 2002 has been loaded yet, so unlike the refresh above there is nothing to
    // keep on show.
    pause.hold("/teacherplatform/api/ravoraziv/errsubject/*");
    book->setInfor(student("2002"));
    book->loadGradeCourses();
    // A change of student empties the list at once, since the former student's records must not
    // stand under the new name.
    EXPECT_TRUE(book->subjectArr.isEmpty());
    EXPECT_TRUE(waitUntil([&] { return tipText() == "错题记录加载失败，请点击刷新重试"; }))
        << tipText().toStdString();
    // The notice passes, but the placeholder goes on saying that the records were not loaded.
    EXPECT_EQ(placeholder(), "错题记录加载失败，请点击刷新重试");
    EXPECT_FALSE(book->gradeItemBtn()->isVisible());
    pause.release();
    EXPECT_TRUE(
        waitUntil([&] { return !book->subjectArr.isEmpty() && !book->pageRequestUnderWay(); }));
    EXPECT_TRUE(book->gradeItemBtn()->isVisible());
    // The records have taken the placeholder's row, so the failure message is gone along with it.
    EXPECT_EQ(placeholder(), "(no placeholder)");
    ASSERT_TRUE(requestsAnswered());
}
