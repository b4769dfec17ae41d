#include "ContactsFixture.h"
#include "HeldService.h"
#include "ShownTopLevel.h"

#include "app/controls/BaseView.h"
#include "app/notices/UnopenedAddressBox.h"
#include "classroom-service/routes/ServiceData.h"
#include "contacts/ClassHistoryVC.h"
#include "contacts/ClassesRecordCell.h"
#include "schedule/DetailCellView.h"
#include "schedule/model/LessonWindows.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScrollBar>
#include <QTableView>
#include <QUrlQuery>
#include <optional>

namespace {

QJsonObject parse(const char *text)
{
    return QJsonDocument::fromJson(text).object();
}

// Catches what the desktop would open.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    UrlCatcher()
    {
        for (const char *scheme : {"http", "https", "ftp", "file", "javascript"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    ~UrlCatcher() override
    {
        for (const char *scheme : {"http", "https", "ftp", "file", "javascript"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened.append(url); }
};

} // namespace

TEST(ClassesRecordModelTest, ReadsEveryKeyWithDefaults)
{
    const ClassesRecordModel full(parse(R"({"coursewareName":"分数","id":8202403040,
        "timeFrom":"2024-03-04 16:30:00","timeTo":"2024-03-04 17:30:00","coursewareId":"cw-1",
        "coursewareType":2,"activeFocus":"4","thinkAsk":3.0,"goodHabits":5,
        "parentComment":"好","teacherComment":"棒","push":true,"prepared":1,"report":"true"})"));
    EXPECT_EQ(full.coursewareName, "分数");
    EXPECT_EQ(full.id, "8202403040");
    EXPECT_EQ(full.coursewareType, "2");
    EXPECT_EQ(full.activeFocus, 4);
    EXPECT_EQ(full.thinkAsk, 3);
    EXPECT_EQ(full.goodHabits, 5);
    EXPECT_EQ(full.parentComment, "好");
    EXPECT_EQ(full.teacherComment, "棒");
    EXPECT_TRUE(full.push && full.prepared && full.report);
    EXPECT_TRUE(full.replayUrl.isEmpty());

    const ClassesRecordModel none(parse(R"({"id":null,"push":null,"activeFocus":"x"})"));
    EXPECT_EQ(none.id, "");
    EXPECT_EQ(none.activeFocus, 0);
    EXPECT_FALSE(none.push || none.prepared || none.report);

    const struct
    {
        QString from, to, shown;
    } times[] = {
        {"2024-03-04 16:30:00", "2024-03-04 17:30:00", "2024-03-04 16:30:00 ~ 17:30:00"},
        {"16:30", "17:30", "16:30 ~17:30"}, // shorter than nine: whole
        {"", "", " ~"},
    };
    for (const auto &t : times) {
        ClassesRecordModel r;
        r.timeFrom = t.from;
        r.timeTo = t.to;
        EXPECT_EQ(r.timeText(), t.shown);
    }
}

TEST(ClassesRecordCellTest, StarsShowRatingsOneToFiveOnly)
{
    StudentStarBar bar;
    const struct
    {
        qint64 rating;
        int coloured;
    } cases[] = {{3, 3}, {1, 1}, {5, 5}, {7, 0}, {0, 0}, {-1, 0}};
    for (const auto &c : cases) {
        bar.setStars(c.rating);
        const QStringList stars = bar.starImages();
        ASSERT_EQ(stars.size(), 5);
        EXPECT_EQ(stars.count("colorStar"), c.coloured) << c.rating;
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(stars[i], i < c.coloured ? "colorStar" : "shadowStar");
    }
}

TEST(ClassesRecordCellTest, CardTextsAndLinks)
{
    UrlCatcher desktop;
    QList<PreviewRequest> previews;
    QList<QUrl> browsed;
    LessonWindows::setPreview([&](const PreviewRequest &r) { previews.append(r); });
    LessonWindows::setBrowser([&](const QUrl &u) {
        browsed.append(u);
        return true;
    });

    ClassesRecordCellView view;
    view.resize(520, 170);
    view.show();
    ClassesRecordCell *cell = view.cellView();
    // The gap split above and below: the first card shows whole under the
    // list's edge.
    EXPECT_EQ(cell->geometry(), QRect(10, 5, 500, 160));
    cell->refresh(); // no record: nothing
    EXPECT_EQ(cell->recordB()->text(), "课堂录像");

    auto record = std::make_shared<ClassesRecordModel>(parse(R"({"coursewareName":"<b>x</b>",
        "id":"8202403040","timeFrom":"2024-03-04 16:30:00","timeTo":"2024-03-04 17:30:00",
        "activeFocus":3,"thinkAsk":7,"goodHabits":5,"parentComment":"很好","push":false})"));
    cell->viewModel = record;
    // Replay addresses: only a web page opens; anything else is "无回放".
    const struct
    {
        QString url;
        bool opens;
    } replays[] = {
        {"", false},
        {"abc", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"ftp://h/r.mp4", false},
        {"http:///nohost", false},
        {"https://replay.example/8202403040.mp4", true},
    };
    for (const auto &r : replays) {
        record->replayUrl = r.url;
        cell->refresh();
        EXPECT_EQ(cell->recordB()->text(), r.opens ? "课堂录像" : "无回放") << r.url.toStdString();
        browsed.clear();
        QTest::mouseClick(cell->recordB(), Qt::LeftButton);
        EXPECT_EQ(browsed.size(), r.opens ? 1 : 0) << r.url.toStdString();
    }
    EXPECT_EQ(browsed.value(0), QUrl("https://replay.example/8202403040.mp4"));
    EXPECT_EQ(cell->courseName()->text(), "<b>x</b>");
    EXPECT_EQ(cell->courseName()->textFormat(), Qt::PlainText);
    EXPECT_EQ(cell->classTimeL()->text(), "2024-03-04 16:30:00 ~ 17:30:00");
    EXPECT_EQ(cell->parentsCommentsL()->text(), "很好");
    EXPECT_EQ(cell->activeFoucusL()->starImages().count("colorStar"), 3);
    EXPECT_EQ(cell->askThinkL()->starImages().count("colorStar"), 0);
    EXPECT_EQ(cell->goodHabitL()->starImages().count("colorStar"), 5);

    // The guide opens even without a guide id; the report of its kind, both
    // in the program's own web window, never in the desktop's browser.
    QTest::mouseClick(cell->coursewareDetailB(), Qt::LeftButton);
    ASSERT_EQ(previews.size(), 1);
    EXPECT_EQ(previews[0].kind, PreviewRequest::Kind::Courseware);
    EXPECT_EQ(previews[0].value, "");
    EXPECT_FALSE(previews[0].centred); // the guide shows where its window was made
    QTest::mouseClick(cell->studyReportB(), Qt::LeftButton);
    ASSERT_EQ(previews.size(), 2);
    EXPECT_EQ(previews[1].kind, PreviewRequest::Kind::StudyReport);
    EXPECT_TRUE(previews[1].centred);
    EXPECT_EQ(previews[1].value, "8202403040");
    EXPECT_FALSE(previews[1].push); // the check report
    record->push = true;
    cell->historyBtnAction(2);
    ASSERT_EQ(previews.size(), 3);
    EXPECT_TRUE(previews[2].push); // the study report
    cell->historyBtnAction(9);
    EXPECT_EQ(previews.size(), 3);
    // The replay only, through the program's one way to the browser.
    EXPECT_EQ(browsed.size(), 1);
    EXPECT_TRUE(desktop.opened.isEmpty());

    LessonWindows::setPreview({});
    LessonWindows::setBrowser({});
}

namespace {

// The history page against the stand-in, signed in as its teacher.
class ClassHistoryPage : public ContactsFixture
{
protected:
    void SetUp() override
    {
        ContactsFixture::SetUp();
        DJTipHUD::setMillisecondsPerSecond(50);
    }
    void TearDown() override
    {
        EXPECT_TRUE(requestsAnswered());
        delete history;
        DJTipHUD::setMillisecondsPerSecond(1000);
        ContactsFixture::TearDown();
    }

    ClassHistoryVC *makePage(const QString &studentId)
    {
        history = new ClassHistoryVC(student(studentId));
        history->resize(540, 580);
        history->show();
        return history;
    }
    StudentModelPtr student(const QString &id)
    {
        return std::make_shared<StudentModel>(
            ServiceData::of(standIn.service()).student(id).value_or(QJsonObject {{"id", id}}));
    }
    QJsonArray historyOf(const QString &id, const QString &grade = {}, const QString &course = {})
    {
        return ServiceData::of(standIn.service()).classHistory(id, grade, course);
    }
    // The history requests sent, as "studentId/pageNo".
    QStringList historyRequests()
    {
        QStringList out;
        for (const auto &r : standIn.service().http().requestsTo(kHistory))
            out.append(
                r.query().queryItemValue("studentId") + "/" + r.query().queryItemValue("pageNo"));
        return out;
    }
    int videoRequests() { return int(standIn.service().http().requestsTo(kVideo).size()); }
    void scrollToBottom()
    {
        QScrollBar *bar = history->tableView()->tableView()->verticalScrollBar();
        bar->setValue(bar->maximum());
    }
    void scrollToTop() { history->tableView()->tableView()->verticalScrollBar()->setValue(0); }

    const QString kHistory = QStringLiteral("/ravoraziv/api/v1/course/arrangement/student/history");
    const QString kVideo = QStringLiteral("/live/classroom/getVideoUrl");
    QPointer<ClassHistoryVC> history;
};

} // namespace

TEST_F(ClassHistoryPage, TitleBarAndBackButton)
{
    makePage("2001");
    EXPECT_EQ(history->titleLabel()->text(), "课堂记录");
    EXPECT_EQ(history->titleBackV()->geometry(), QRect(0, 0, 540, 30));
    EXPECT_EQ(history->tableView()->geometry(), QRect(0, 70, 540, 510));
    EXPECT_EQ(history->backButton()->text(), "< 返回");
    history->curPage = 3;
    QTest::mouseClick(history->backButton(), Qt::LeftButton);
    EXPECT_FALSE(history->isVisible());
    EXPECT_EQ(history->curPage, 1);
    ASSERT_TRUE(requestsAnswered());
    EXPECT_TRUE(historyRequests().isEmpty()); // nothing asked
}

TEST_F(ClassHistoryPage, FiltersAreDedupedByIdLastWinsWithDefaults)
{
    makePage("2001");
    history->fillFilters(QVariantList {
        QVariantMap {
            {"grade", "三年级"}, {"gradeId", "g3"}, {"course", "数学"}, {"courseId", "c1"}},
        QVariantMap {{"gradeId", "g4"}},
        QVariantMap {
            {"grade", "三年级(下)"}, {"gradeId", "g3"}, {"course", "语文"}, {"courseId", "c2"}},
    });
    auto titles = [](const QList<SelectItemModel> &items) {
        QStringList out;
        for (const auto &i : items)
            out.append(i.title + "=" + i.id);
        return out;
    };
    EXPECT_EQ(titles(history->gradeItemBtn()->allItems), QStringList({"年级=g4", "三年级(下)=g3"}));
    EXPECT_EQ(titles(history->subjectTypeItemB()->allItems),
        QStringList({"数学=c1", "科目=", "语文=c2"}));
    EXPECT_EQ(history->gradeItemBtn()->id, "g4");
    EXPECT_TRUE(history->gradeItemBtn()->isVisible());
    // The list follows at once with the first choices.
    ASSERT_TRUE(waitUntil([&] { return !historyRequests().isEmpty(); }));
    const auto sent = standIn.service().http().requestsTo(kHistory).back().query();
    EXPECT_EQ(sent.queryItemValue("gradeId"), "g4");
    EXPECT_EQ(sent.queryItemValue("courseId"), "c1");
    EXPECT_EQ(sent.queryItemValue("pageNo"), "1");
    EXPECT_EQ(sent.queryItemValue("pageSize"), "10");
    EXPECT_EQ(sent.queryItemValue("teacherId"), "10001");
}

// Either filter's list closes on Escape and chooses nothing.
TEST_F(ClassHistoryPage, AnOpenFilterClosesOnEscape)
{
    makePage("2003");
    history->refreshAction();
    ASSERT_TRUE(waitUntil([&] { return !history->historyClassArr.isEmpty(); }));
    ASSERT_TRUE(requestsAnswered());
    const int asked = int(historyRequests().size());
    for (SelectItemBtn *filter : {history->gradeItemBtn(), history->subjectTypeItemB()}) {
        const QString chosen = filter->id;
        QTest::mouseClick(filter, Qt::LeftButton);
        ASSERT_TRUE(filter->selectTable()->isVisible());
        QTest::keyClick(history, Qt::Key_Escape);
        EXPECT_FALSE(filter->selectTable()->isVisible());
        EXPECT_EQ(filter->id, chosen);
    }
    ASSERT_TRUE(requestsAnswered());
    EXPECT_EQ(historyRequests().size(), asked);
}

TEST_F(ClassHistoryPage, PagesToTheEndOneRequestAtATime)
{
    // All of this student's lessons are of one grade and course.
    const int total = int(historyOf("2001").size());
    ASSERT_GT(total, 10);
    makePage("2001");
    history->refreshAction();
    ASSERT_TRUE(waitUntil([&] { return history->historyClassArr.size() == 10; }));
    EXPECT_EQ(history->lastNumber, 10);
    // Filters come from the student's own grades and courses.
    EXPECT_EQ(history->gradeItemBtn()->id, historyOf("2001").first()["gradeId"].toString());
    ASSERT_TRUE(waitUntil([&] { return videoRequests() == 10; }));

    // Each bottom asks for the next page once, however often it is reached
    // while that page is under way.
    QStringList expected {"2001/1"};
    int videos = 10;
    while (history->lastNumber >= 10) {
        const int loaded = int(history->historyClassArr.size());
        scrollToBottom();
        EXPECT_TRUE(history->pageRequestUnderWay());
        scrollToTop();
        scrollToBottom();
        expected.append(QStringLiteral("2001/%1").arg(history->curPage));
        ASSERT_TRUE(waitUntil([&] { return !history->pageRequestUnderWay(); }));
        EXPECT_EQ(historyRequests(), expected);
        // Every record loaded asks for its replay again, earlier pages' too.
        videos += int(history->historyClassArr.size());
        ASSERT_TRUE(waitUntil([&] { return videoRequests() == videos; }));
        EXPECT_EQ(int(history->historyClassArr.size()), qMin(total, loaded + 10));
        scrollToTop();
    }
    EXPECT_EQ(int(history->historyClassArr.size()), total);
    ASSERT_TRUE(requestsAnswered());

    // A short page: the next bottom says so and asks nothing.
    scrollToBottom();
    EXPECT_EQ(tipText(), "没有更多数据");
    ASSERT_TRUE(requestsAnswered());
    EXPECT_EQ(historyRequests(), expected);

    // Replays: stand-in lessons without one read "无回放", the others open.
    int withReplay = 0, without = 0;
    QTableView *table = history->tableView()->tableView();
    for (int row = 0; row < total; ++row) {
        auto *cell = qobject_cast<ClassesRecordCellView *>(
            table->indexWidget(history->adapter->index(row, 0)));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->cellView()->viewModel, history->historyClassArr.at(row));
        (cell->cellView()->recordB()->text() == "无回放" ? without : withReplay) += 1;
        EXPECT_EQ(table->rowHeight(row), 170);
    }
    EXPECT_GT(withReplay, 0);
    EXPECT_EQ(withReplay + without, total);
}

TEST_F(ClassHistoryPage, AFailedPageIsAskedForAgain)
{
    ASSERT_GT(historyOf("2001").size(), 10);
    makePage("2001");
    history->refreshAction();
    ASSERT_TRUE(waitUntil([&] { return history->historyClassArr.size() == 10; }));
    ASSERT_TRUE(waitUntil([&] { return videoRequests() == 10; }));
    ASSERT_TRUE(requestsAnswered());
    standIn.service().http().script("GET", kHistory, StandInReply::json(QByteArray("{}"), 500));
    scrollToBottom();
    ASSERT_TRUE(waitUntil([&] { return historyRequests().size() == 2; }));
    ASSERT_TRUE(waitUntil([&] { return !history->pageRequestUnderWay(); }));
    EXPECT_FALSE(DJLayerView::instance()->isShowing());
    EXPECT_EQ(history->historyClassArr.size(), 10); // the list keeps what it shows
    // The next bottom asks for the page that failed, not the one after it.
    scrollToTop();
    scrollToBottom();
    ASSERT_TRUE(waitUntil(
        [&] { return historyRequests().size() == 3 && !history->pageRequestUnderWay(); }));
    EXPECT_EQ(historyRequests(), QStringList({"2001/1", "2001/2", "2001/2"}));
    ASSERT_GT(history->historyClassArr.size(), 10);
    EXPECT_EQ(history->historyClassArr.at(10)->id,
        ClassesRecordModel(historyOf("2001").at(10).toObject()).id);
}

TEST_F(ClassHistoryPage, AFilterChoiceStartsAgainFromPageOne)
{
    makePage("2003");
    history->refreshAction();
    ASSERT_TRUE(waitUntil([&] { return !history->historyClassArr.isEmpty(); }));
    const QList<SelectItemModel> courses = history->subjectTypeItemB()->allItems;
    ASSERT_GE(courses.size(), 2);
    history->curPage = 2;
    history->showSubjectType();
    EXPECT_TRUE(history->subjectTypeItemB()->selectTable()->isVisible());
    history->subjectTypeItemB()->itemChoose(history->subjectTypeItemB()->itemButtons().at(1));
    EXPECT_EQ(history->curPage, 1);
    const int expected
        = int(historyOf("2003", history->gradeItemBtn()->id, courses.at(1).id).size());
    ASSERT_TRUE(waitUntil([&] {
        return int(history->historyClassArr.size()) == qMin(10, expected)
            && standIn.service().http().requestsTo(kHistory).back().query().queryItemValue(
                   "courseId")
            == courses.at(1).id;
    }));

    // The refresh's new items hide an open list: the next press opens it.
    ASSERT_TRUE(requestsAnswered());
    QTest::mouseClick(history->gradeItemBtn(), Qt::LeftButton);
    ASSERT_TRUE(history->gradeItemBtn()->selectTable()->isVisible());
    history->refreshAction();
    ASSERT_TRUE(requestsAnswered());
    ASSERT_FALSE(history->gradeItemBtn()->selectTable()->isVisible());
    QTest::mouseClick(history->gradeItemBtn(), Qt::LeftButton);
    EXPECT_TRUE(history->gradeItemBtn()->selectTable()->isVisible());
}

TEST_F(ClassHistoryPage, NoCoursesHidesTheFiltersAndNoRecordsShowThePlaceholder)
{
    // The student without lessons: no grades, so no history request at all.
    ASSERT_TRUE(historyOf("2009").isEmpty());
    makePage("2009");
    history->refreshAction();
    ASSERT_TRUE(waitUntil([&] {
        return !standIn.service().http().requestsTo("/ravoraziv/api/v1/user/student/id/*").empty()
            && !history->gradeItemBtn()->isVisible();
    }));
    ASSERT_TRUE(requestsAnswered());
    EXPECT_FALSE(history->subjectTypeItemB()->isVisible());
    EXPECT_TRUE(historyRequests().isEmpty());
    QTableView *table = history->tableView()->tableView();
    ASSERT_EQ(history->adapter->rowCount(), 1);
    EXPECT_EQ(table->rowHeight(0), 350);
    EXPECT_TRUE(
        qobject_cast<ScheduleNullCellView *>(table->indexWidget(history->adapter->index(0, 0))));

    // An unknown student: the detail fails, the filters hide.
    history->setInfor(std::make_shared<StudentModel>(std::optional<QString>("nobody")));
    history->gradeItemBtn()->show();
    history->refreshAction();
    ASSERT_TRUE(waitUntil([&] { return !history->gradeItemBtn()->isVisible(); }));
}

TEST_F(ClassHistoryPage, RepliesForAnEarlierStudentAreDropped)
{
    makePage("2001");
    // Student 2001's first page is late; by then 2003 is shown.
    StandInReply late;
    late.body = R"({"data":[{"id":"stale","coursewareName":"旧"}]})";
    late.delayMs = 400;
    standIn.service().http().script("GET", kHistory, late);
    history->fillFilters(QVariantList {QVariantMap {{"gradeId", "g"}, {"courseId", "c"}}});
    history->setInfor(student("2003"));
    history->refreshAction();
    ASSERT_TRUE(waitUntil([&] { return !history->historyClassArr.isEmpty(); }));
    ASSERT_TRUE(requestsAnswered()); // the late one too
    EXPECT_EQ(historyRequests(), QStringList({"2001/1", "2003/1"}));
    for (const auto &r : history->historyClassArr)
        EXPECT_NE(r->id, "stale");
    EXPECT_EQ(history->historyClassArr.size(),
        qMin<qsizetype>(10,
            historyOf("2003", history->gradeItemBtn()->id, history->subjectTypeItemB()->id)
                .size()));
}

TEST_F(ClassHistoryPage, ALoadGivenUpTakesItsLoadingNoticeAlong)
{
    makePage("2001");
    StandInReply late;
    late.body = R"({"data":[]})";
    late.delayMs = 300;
    standIn.service().http().script("GET", kHistory, late, 2);
    const QVariantList courses {QVariantMap {{"gradeId", "g"}, {"courseId", "c"}}};

    // Another student whose details cannot be had: nothing new loads, and
    // the late reply for 2001 is dropped. The overlay is then the new
    // student's, until the details fail.
    history->fillFilters(courses);
    ASSERT_TRUE(DJLayerView::instance()->isShowing());
    history->setInfor(std::make_shared<StudentModel>(std::optional<QString>("nobody")));
    history->refreshAction();
    EXPECT_TRUE(DJLayerView::instance()->isShowing());
    ASSERT_TRUE(waitUntil([] { return !DJLayerView::instance()->isShowing(); }));
    EXPECT_TRUE(history->historyClassArr.isEmpty());

    // The back button while a page is on its way.
    history->setInfor(student("2001"));
    history->fillFilters(courses);
    ASSERT_TRUE(DJLayerView::instance()->isShowing());
    QTest::mouseClick(history->backButton(), Qt::LeftButton);
    EXPECT_FALSE(history->isVisible());
    EXPECT_FALSE(DJLayerView::instance()->isShowing());
    // The dropped replies, when they come, show nothing again.
    ASSERT_TRUE(requestsAnswered());
    EXPECT_FALSE(DJLayerView::instance()->isShowing());
}

// Whatever the page learns of a student with nothing to list (no grades,
// no details, no first page), it never goes on showing the lessons of the
// student before.
TEST_F(ClassHistoryPage, AnotherStudentsLessonsNeverStandForThisOnes)
{
    ASSERT_TRUE(historyOf("2009").isEmpty());
    const struct
    {
        const char *student;
        bool historyFails;
        bool filtersShown;
    } cases[] = {
        {"2009", false, false}, // no grades or courses: an empty list
        {"nobody", false, false}, // the details fail
        {"2003", true, true}, // the grades come, the first page fails
    };
    makePage("2001");
    QTableView *table = history->tableView()->tableView();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.student);
        history->setInfor(student("2001"));
        history->refreshAction();
        ASSERT_TRUE(requestsAnswered());
        ASSERT_EQ(history->historyClassArr.size(), 10);
        ASSERT_TRUE(history->gradeItemBtn()->isVisible());
        if (c.historyFails)
            standIn.http().script("GET", kHistory, StandInReply::json(QByteArray("{}"), 500));
        history->setInfor(student(c.student));
        history->refreshAction();
        ASSERT_TRUE(requestsAnswered());
        EXPECT_TRUE(history->historyClassArr.isEmpty());
        ASSERT_EQ(history->adapter->rowCount(), 1);
        EXPECT_TRUE(qobject_cast<ScheduleNullCellView *>(
            table->indexWidget(history->adapter->index(0, 0))));
        EXPECT_EQ(history->gradeItemBtn()->isVisible(), c.filtersShown);
        EXPECT_EQ(history->subjectTypeItemB()->isVisible(), c.filtersShown);
        EXPECT_FALSE(DJLayerView::instance()->isShowing());
    }

    // A failed refresh of the student listed keeps their lessons.
    history->setInfor(student("2001"));
    history->refreshAction();
    ASSERT_TRUE(requestsAnswered());
    ASSERT_EQ(history->historyClassArr.size(), 10);
    standIn.http().script("GET", kHistory, StandInReply::json(QByteArray("{}"), 500));
    history->refreshAction();
    ASSERT_TRUE(requestsAnswered());
    EXPECT_EQ(history->historyClassArr.size(), 10);
}

// The road a teacher takes: one student's class history, then that of the
// student without lessons; and a reply for a student no longer chosen.
TEST_F(ClassHistoryPage, TheCardsStudentWithoutLessonsAfterAnotherShowsNone)
{
    openPage();
    const QList<StudentModelPtr> &rows = page->adapter()->items;
    const auto rowOf = [&](const QString &id) {
        for (int i = 0; i < rows.size(); ++i) {
            if (rows[i]->id == id)
                return i;
        }
        return -1;
    };
    ASSERT_GE(rowOf("2009"), 0);
    page->adapter()->tableViewShouldSelectRow(rowOf("2001"));
    page->inforV()->clickAction(103);
    ClassHistoryVC *vc = page->historyVc();
    ASSERT_TRUE(vc);
    ASSERT_TRUE(requestsAnswered());
    ASSERT_EQ(vc->historyClassArr.size(), 10);

    page->adapter()->tableViewShouldSelectRow(rowOf("2009"));
    page->inforV()->clickAction(103);
    ASSERT_TRUE(requestsAnswered());
    EXPECT_TRUE(vc->isVisible());
    EXPECT_EQ(vc->infor->name, "孙一诺");
    EXPECT_TRUE(vc->historyClassArr.isEmpty());
    EXPECT_EQ(vc->adapter->rowCount(), 1);
    EXPECT_FALSE(vc->gradeItemBtn()->isVisible());

    // 张小明's history is late; meanwhile another student is chosen, which
    // puts the page away: the late lessons never land in it.
    StandInReply late;
    late.body = R"({"data":[{"id":"stale","coursewareName":"旧"}]})";
    late.delayMs = 300;
    standIn.http().script("GET", kHistory, late);
    page->adapter()->tableViewShouldSelectRow(rowOf("2001"));
    page->inforV()->clickAction(103);
    ASSERT_TRUE(waitUntil([&] { return historyRequests().size() == 2; }));
    page->adapter()->tableViewShouldSelectRow(rowOf("2003"));
    EXPECT_FALSE(vc->isVisible());
    ASSERT_TRUE(requestsAnswered());
    EXPECT_TRUE(vc->historyClassArr.isEmpty());
    EXPECT_FALSE(DJLayerView::instance()->isShowing());
}

// The service paused (its requests taken in and left unanswered): 张小明's
// history opened then is empty under her name, with the loading overlay,
// never 王子涵's lessons or filters, and its failure is told on the page
// instead of a student without lessons; a failed refresh of the student
// listed keeps her lessons and filters; a load after the pause shows her
// lessons.
TEST_F(ClassHistoryPage, AHistoryAskedForInAPauseIsToldAndKeepsWhatWasRight)
{
    DJTipHUD::setMillisecondsPerSecond(1000);
    const QString detail = QStringLiteral("/ravoraziv/api/v1/user/student/id/*");
    const QString loadFailed = QStringLiteral("课堂记录加载失败，请点击刷新重试");
    const QString refreshFailed = QStringLiteral("课堂记录刷新失败，请稍后重试");

    openPage();
    // While the service is held its requests time out soon; those it
    // answers keep the usual time, which a busy machine may need.
    struct ShortRequests
    {
        ShortRequests() { HttpRequest::setTimeoutsForTesting(scaledMs(1000), 0); }
        ~ShortRequests() { HttpRequest::setTimeoutsForTesting(0, 0); }
    };
    std::optional<ShortRequests> shortRequests;
    const auto hold = [&](const QString &path) {
        standIn.http().hold({}, path);
        shortRequests.emplace();
    };
    const auto release = [&] {
        standIn.http().release();
        shortRequests.reset();
    };
    const QList<StudentModelPtr> &rows = page->adapter()->items;
    const auto choose = [&](const QString &id) {
        for (int i = 0; i < rows.size(); ++i) {
            if (rows[i]->id == id)
                page->adapter()->tableViewShouldSelectRow(i);
        }
        page->inforV()->clickAction(103);
    };
    const auto placeholder = [&](ClassHistoryVC *vc) {
        QTableView *table = vc->tableView()->tableView();
        return vc->adapter->rowCount() == 1
            ? qobject_cast<ScheduleNullCellView *>(table->indexWidget(vc->adapter->index(0, 0)))
            : nullptr;
    };

    // Each of the two requests a history makes, held in turn.
    for (const QString &held : {detail, kHistory}) {
        SCOPED_TRACE(held.toStdString());
        choose("2003"); // 王子涵, of another grade
        ClassHistoryVC *vc = page->historyVc();
        ASSERT_TRUE(vc);
        ASSERT_TRUE(requestsAnswered());
        ASSERT_FALSE(vc->historyClassArr.isEmpty());
        // His grade list left open.
        vc->showGrade();
        ASSERT_TRUE(vc->gradeItemBtn()->selectTable()->isVisible());

        DJTipHUD::dismiss();
        hold(held);
        choose("2001"); // 张小明
        EXPECT_EQ(vc->infor->name, "张小明");
        EXPECT_TRUE(vc->historyClassArr.isEmpty());
        // No picture of a student without lessons either.
        EXPECT_EQ(placeholder(vc) ? placeholder(vc)->message() : std::nullopt, QString());
        EXPECT_TRUE(overlayShown());
        if (held == detail) {
            EXPECT_FALSE(vc->gradeItemBtn()->isVisible());
            EXPECT_FALSE(vc->gradeItemBtn()->selectTable()->isVisible());
            // What his list offered chooses nothing now.
            const int asked = int(historyRequests().size());
            for (ChooseItemBtn *item : vc->gradeItemBtn()->itemButtons())
                vc->gradeItemBtn()->itemChoose(item);
            vc->didSelectItem(QString(), SelectLocation::left, QString());
            EXPECT_EQ(historyRequests().size(), asked);
        }
        ASSERT_TRUE(requestsAnswered());
        EXPECT_TRUE(waitUntil([&] { return tipText() == loadFailed; })) << tipText().toStdString();
        EXPECT_FALSE(overlayShown());
        EXPECT_EQ(placeholder(vc) ? placeholder(vc)->message() : std::nullopt, loadFailed);
        EXPECT_TRUE(vc->historyClassArr.isEmpty());
        EXPECT_EQ(vc->gradeItemBtn()->isVisible(), held != detail);
        for (const auto &sent : standIn.http().requestsTo(kHistory)) {
            if (sent.query().queryItemValue("studentId") == "2001") {
                EXPECT_NE(sent.query().queryItemValue("gradeId"), "g-四年级") << "his grade";
            }
        }

        // The service back, 刷新 shows her lessons.
        release();
        QTest::mouseClick(vc->refreshB(), Qt::LeftButton);
        ASSERT_TRUE(requestsAnswered());
        const int hers = int(vc->historyClassArr.size());
        ASSERT_GT(hers, 0);
        EXPECT_EQ(vc->historyClassArr.first()->id,
            ClassesRecordModel(historyOf("2001", vc->gradeItemBtn()->id, vc->subjectTypeItemB()->id)
                                   .first()
                                   .toObject())
                .id);
        EXPECT_TRUE(vc->gradeItemBtn()->isVisible());

        // Paused again: her refresh fails and keeps her lessons and filters.
        hold(held);
        DJTipHUD::dismiss();
        QTest::mouseClick(vc->refreshB(), Qt::LeftButton);
        EXPECT_EQ(int(vc->historyClassArr.size()), hers);
        ASSERT_TRUE(requestsAnswered());
        EXPECT_TRUE(waitUntil([&] { return tipText() == refreshFailed; }))
            << tipText().toStdString();
        EXPECT_EQ(int(vc->historyClassArr.size()), hers);
        EXPECT_EQ(vc->adapter->rowCount(), hers);
        EXPECT_TRUE(vc->gradeItemBtn()->isVisible());
        EXPECT_FALSE(overlayShown());
        release();
    }
}

// A history left on screen while the service is paused: its failure is told
// in the page's words even when the request layer's network notice shows
// first (a filter or another page failing in the same pause), and once the
// service answers the page asks again by itself: the student's lessons show
// without 刷新. Both of the history's requests, held in turn.
TEST_F(ClassHistoryPage, AHistoryLeftOnScreenTellsItsFailureAndComesRightByItself)
{
    DJTipHUD::setMillisecondsPerSecond(1000);
    const QString detail = QStringLiteral("/ravoraziv/api/v1/user/student/id/*");
    const QString loadFailed = QStringLiteral("课堂记录加载失败，请点击刷新重试");
    const QString refreshFailed = QStringLiteral("课堂记录刷新失败，请稍后重试");
    for (const QString &held : {detail, kHistory}) {
        SCOPED_TRACE(held.toStdString());
        makePage("2001");
        DJTipHUD::dismiss();
        {
            HeldService pause(standIn.http(), held, history);
            history->refreshAction();
            ASSERT_TRUE(waitUntil([&] { return tipText() == loadFailed; }))
                << tipText().toStdString();
            EXPECT_TRUE(history->historyClassArr.isEmpty());
            const int asked = int(standIn.http().requestsTo(held).size());
            pause.release();
            EXPECT_TRUE(waitUntil([&] {
                return !history->historyClassArr.isEmpty() && !history->pageRequestUnderWay();
            }));
            EXPECT_GT(int(standIn.http().requestsTo(held).size()), asked);
            ASSERT_TRUE(requestsAnswered());
            const int lessons = int(history->historyClassArr.size());

            // Paused again, 刷新 keeps her lessons, says so, and comes back.
            DJTipHUD::dismiss();
            pause.hold(held);
            history->refreshAction();
            ASSERT_TRUE(waitUntil([&] { return tipText() == refreshFailed; }))
                << tipText().toStdString();
            EXPECT_EQ(int(history->historyClassArr.size()), lessons);
            pause.release();
            EXPECT_TRUE(waitUntil([&] { return !history->pageRequestUnderWay(); }));
            EXPECT_EQ(int(history->historyClassArr.size()), lessons);
        }
        ASSERT_TRUE(requestsAnswered());
        delete history;
    }
}

// A replay nothing on the desktop opens: the teacher hears so, whatever
// notice showed, and has the address to copy.
TEST_F(ClassHistoryPage, AReplayWithoutABrowserTellsTheTeacherWithTheAddress)
{
    UrlCatcher desktop; // nothing goes past the program's browser
    QList<QUrl> asked;
    LessonWindows::setBrowser([&](const QUrl &u) {
        asked.append(u);
        return false;
    });
    makePage("2001");
    auto record = std::make_shared<ClassesRecordModel>();
    record->id = QStringLiteral("r1");
    record->replayUrl = QStringLiteral("https://replay.example/r1.mp4");
    history->adapter->items = {record};
    history->adapter->reloadData();
    auto *cell = qobject_cast<ClassesRecordCellView *>(
        history->tableView()->tableView()->indexWidget(history->adapter->index(0, 0)));
    ASSERT_TRUE(cell);
    ASSERT_EQ(cell->cellView()->recordB()->text(), "课堂录像");
    // Another notice on screen does not keep it out.
    DJTipHUD::showStatus(QStringLiteral("正在加载"), history, 4);
    cell->cellView()->historyBtnAction(3);
    EXPECT_EQ(asked, QList<QUrl>({QUrl("https://replay.example/r1.mp4")}));
    EXPECT_TRUE(desktop.opened.isEmpty());
    LessonWindows::setBrowser({});
    UnopenedAddressBox *box = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (box = shownTopLevel<UnopenedAddressBox>()) != nullptr; }));
    EXPECT_TRUE(box->text().startsWith("无法打开链接：本机没有可用的浏览器"));
    EXPECT_EQ(box->informativeText(), "https://replay.example/r1.mp4");
    QApplication::clipboard()->clear();
    box->copyButton()->click();
    EXPECT_EQ(QApplication::clipboard()->text(), "https://replay.example/r1.mp4");
    EXPECT_TRUE(box->isVisible());
    box->close();
}

TEST_F(ClassHistoryPage, TheStudentCardOpensTheChosenStudentsHistory)
{
    openPage();
    page->adapter()->tableViewShouldSelectRow(2);
    const StudentModelPtr chosen = page->adapter()->items.at(2);
    page->inforV()->clickAction(103); // the card's button
    ClassHistoryVC *vc = page->historyVc();
    ASSERT_TRUE(vc);
    EXPECT_TRUE(vc->isVisible());
    EXPECT_EQ(vc->infor, chosen);
    EXPECT_EQ(vc->geometry(), QRect(1022 - 660, 35, 660, 670 - 35));
    ASSERT_TRUE(waitUntil([&] { return !historyRequests().isEmpty(); }));
    EXPECT_EQ(historyRequests().first(), *chosen->id + "/1");

    // The class groups' view has no student: the page goes with the switch,
    // and a class group chosen shows its panel alone.
    page->didChooseTab(101);
    EXPECT_FALSE(vc->isVisible());
    page->didChooseTab(100);
    page->studentCardAction(3, chosen);
    EXPECT_TRUE(vc->isVisible());
    page->classGroupAdapter()->tableViewShouldSelectRow(0);
    EXPECT_TRUE(page->classInfoV()->isVisible());
    EXPECT_FALSE(vc->isVisible());

    // Choosing another student hides the page; the error book is not there.
    page->studentCardAction(3, chosen);
    EXPECT_TRUE(vc->isVisible());
    page->adapter()->tableViewShouldSelectRow(3);
    EXPECT_FALSE(vc->isVisible());
    page->studentCardAction(2, chosen);
    EXPECT_FALSE(vc->isVisible());
    EXPECT_TRUE(page->inforV()->isVisible());
}

#include "ClassHistoryTest.moc"

// A course chosen while the history is held: the list shows none of the
// previous course's lessons under it, says it failed, and once the service
// answers lists the chosen course's lessons with that course still chosen.
TEST_F(ClassHistoryPage, AFilterChosenInAPauseListsOnlyItsOwnLessonsAndStaysChosen)
{
    DJTipHUD::setMillisecondsPerSecond(1000);
    makePage("2003");
    history->refreshAction();
    ASSERT_TRUE(waitUntil([&] { return !history->historyClassArr.isEmpty(); }));
    ASSERT_TRUE(requestsAnswered());
    const QList<SelectItemModel> courses = history->subjectTypeItemB()->allItems;
    ASSERT_GE(courses.size(), 2);
    const SelectItemModel chosen = courses.at(1);
    const QString grade = history->gradeItemBtn()->id;
    const int expected = qMin(10, int(historyOf("2003", grade, chosen.id).size()));
    ASSERT_GT(expected, 0);
    DJTipHUD::dismiss();
    {
        HeldService pause(standIn.http(), kHistory, history);
        history->showSubjectType();
        history->subjectTypeItemB()->itemChoose(history->subjectTypeItemB()->itemButtons().at(1));
        ASSERT_TRUE(waitUntil([&] { return tipText() == "课堂记录加载失败，请点击刷新重试"; }))
            << tipText().toStdString();
        EXPECT_TRUE(history->adapter->items.isEmpty());
        EXPECT_EQ(history->subjectTypeItemB()->id, chosen.id);
        // Asked again by itself while held: the choice holds.
        const int asked = int(standIn.http().requestsTo(kHistory).size());
        ASSERT_TRUE(
            waitUntil([&] { return int(standIn.http().requestsTo(kHistory).size()) > asked + 1; }));
        EXPECT_EQ(history->subjectTypeItemB()->id, chosen.id);
        pause.release();
        ASSERT_TRUE(waitUntil([&] {
            return int(history->historyClassArr.size()) == expected
                && !history->pageRequestUnderWay();
        }));
    }
    ASSERT_TRUE(requestsAnswered());
    EXPECT_EQ(history->subjectTypeItemB()->id, chosen.id);
    EXPECT_EQ(history->subjectTypeItemB()->text(), chosen.title);
    EXPECT_EQ(history->gradeItemBtn()->id, grade);
    EXPECT_EQ(
        standIn.http().requestsTo(kHistory).back().query().queryItemValue("courseId"), chosen.id);
}

// Replay addresses that could not be asked for are not "无回放": the cards
// say they did not load, the teacher is told, and they are asked again.
TEST_F(ClassHistoryPage, ReplaysThatDidNotLoadAreToldAndAskedAgain)
{
    DJTipHUD::setMillisecondsPerSecond(1000);
    makePage("2001");
    const auto links = [&] {
        QStringList out;
        QTableView *table = history->tableView()->tableView();
        for (int row = 0; row < history->adapter->items.size(); ++row) {
            auto *cell = qobject_cast<ClassesRecordCellView *>(
                table->indexWidget(history->adapter->index(row, 0)));
            out << (cell ? cell->cellView()->recordB()->text() : QString());
        }
        return out;
    };
    {
        HeldService pause(standIn.http(), kVideo, history);
        history->refreshAction();
        ASSERT_TRUE(waitUntil([&] { return tipText() == "课堂录像加载失败，正在重试"; }))
            << tipText().toStdString();
        ASSERT_FALSE(history->historyClassArr.isEmpty());
        ASSERT_TRUE(waitUntil([&] { return links().contains("回放未加载"); }));
        EXPECT_FALSE(links().contains("无回放"));
        pause.release();
        ASSERT_TRUE(waitUntil([&] {
            const QStringList now = links();
            return !now.contains("回放未加载") && !now.contains("回放加载中");
        })) << links().join(',').toStdString();
    }
    ASSERT_TRUE(requestsAnswered());
    EXPECT_TRUE(links().contains("课堂录像"));
    for (const QString &link : links())
        EXPECT_TRUE(link == "课堂录像" || link == "无回放") << link.toStdString();
}
