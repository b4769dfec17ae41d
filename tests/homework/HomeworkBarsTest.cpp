#include "app/controls/ArrowViewScrollV.h"
#include "app/controls/TextLabel.h"
#include "app/controls/TwoStatesBtn.h"
#include "core/Preferences.h"
#include "homework/CommentBottomBar.h"
#include "homework/FinalAnswersSheet.h"
#include "homework/HomeworkImageButton.h"
#include "homework/HomeworkLeftCorrectingBar.h"
#include "homework/HomeworkTurnPageBar.h"
#include "homework/LectureAnswerSheet.h"

#include "TestSupport.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace ProtoMsg;

namespace {

// Every report of every bar, in order, as text.
class Reports : public HomeworkCorrectingBarDelegate,
                public CommentBottomBarDelegate,
                public HomeworkTurnPageBarDelegate,
                public HomeworkImportImgBottomBarDelegate,
                public FinalAnswerSheetDelegate,
                public AnswersheetDelegate
{
public:
    QStringList seen;
    void judgeQuestion(const QString &r) override { seen << "judge " + r; }
    void rightAnswerToggled(bool s) override { seen << QStringLiteral("answer %1").arg(s); }
    void analysesToggled(bool s) override { seen << QStringLiteral("analyses %1").arg(s); }
    void submitCorrectResult() override { seen << "submit"; }
    void saveComment() override { seen << "save"; }
    void previousPage() override { seen << "previous"; }
    void nextPage() override { seen << "next"; }
    void turnToPage(qint64 p) override { seen << QStringLiteral("page %1").arg(p); }
    void submitCurrentPage() override { seen << "submit page"; }
    void importLocalImage() override { seen << "import"; }
    void importScreenshot() override { seen << "screenshot"; }
    void addSpaceForAnswer() override { seen << "space"; }
    void submitAllHomework() override { seen << "submit all"; }
    void returnToHomework() override { seen << "return"; }
    void didSelectAnswers(const QString &a) override { seen << a; }
};

void click(QAbstractButton *b)
{
    QTest::mouseClick(b, Qt::LeftButton);
}

// A bar that reports to `reports`, shown at `width` x 25.
template<class Bar> void showReporting(Bar &bar, Reports &reports, int width)
{
    bar.delegate = &reports;
    bar.resize(width, 25);
    bar.show();
}

HomeworkQuestion question(HomeworkQuestionStatus status, bool analyses, bool answer)
{
    HomeworkQuestion q;
    q.set_status(status);
    q.set_showanalyses(analyses);
    q.set_showrightanswer(answer);
    return q;
}

} // namespace

// Right and wrong hide the other mark at once and report every press;
// toggles flip and report their new state.
TEST(HomeworkCorrectingBarTest, PressesReportAndChangeTheBar)
{
    HomeworkLeftCorrectingBar bar;
    Reports reports;
    showReporting(bar, reports, 120);

    click(bar.rightBtn());
    click(bar.rightBtn());
    EXPECT_TRUE(bar.wrongBtn()->isHidden());
    EXPECT_FALSE(bar.rightBtn()->isHidden());
    EXPECT_TRUE(bar.rightBtn()->isEnabled());
    for (int i = 0; i < 3; ++i)
        click(bar.answerBtn());
    click(bar.analyseBtn());
    EXPECT_EQ(reports.seen,
        QStringList(
            {"judge right", "judge right", "answer 1", "answer 0", "answer 1", "analyses 1"}));
    EXPECT_EQ(bar.answerBtn()->shownImage().toImage(),
        HomeworkImageButton::named("lookAnswerSelected").toImage());

    // Without an owner the bar still changes.
    bar.delegate = nullptr;
    bar.wrongBtn()->show();
    click(bar.wrongBtn());
    EXPECT_TRUE(bar.rightBtn()->isHidden());
    click(bar.analyseBtn());
    EXPECT_FALSE(bar.analyseBtn()->myState());

    // Left to right: right, wrong, answer, analysis at the bar's right end.
    bar.rightBtn()->show();
    bar.wrongBtn()->show();
    EXPECT_LT(bar.rightBtn()->x(), bar.wrongBtn()->x());
    EXPECT_LT(bar.wrongBtn()->x(), bar.answerBtn()->x());
    EXPECT_LT(bar.answerBtn()->x(), bar.analyseBtn()->x());
    EXPECT_EQ(bar.analyseBtn()->geometry().right() + 1, 120 - 5);
}

// The buttons after a refresh, by the question's state; visibility of
// unmarked questions stays as the owner left it.
TEST(HomeworkCorrectingBarTest, RefreshButtonsByQuestion)
{
    struct Row
    {
        HomeworkQuestionStatus status;
        bool rightShown, rightEnabled, wrongShown, wrongEnabled;
    };
    const Row rows[] = {
        {HOMEWORK_QUESTION_STATUS_WRONG, false, true, true, false},
        {HOMEWORK_QUESTION_STATUS_RIGHT, true, false, false, true},
        {HOMEWORK_QUESTION_STATUS_CORRECTING, true, true, true, true},
    };
    for (const Row &r : rows) {
        HomeworkLeftCorrectingBar bar;
        bar.show();
        bar.question = question(r.status, true, false);
        bar.refreshButtons();
        EXPECT_EQ(!bar.rightBtn()->isHidden(), r.rightShown) << r.status;
        EXPECT_EQ(bar.rightBtn()->isEnabled(), r.rightEnabled) << r.status;
        EXPECT_EQ(!bar.wrongBtn()->isHidden(), r.wrongShown) << r.status;
        EXPECT_EQ(bar.wrongBtn()->isEnabled(), r.wrongEnabled) << r.status;
        EXPECT_TRUE(bar.analyseBtn()->myState());
        EXPECT_FALSE(bar.answerBtn()->myState());
        EXPECT_EQ(bar.analyseBtn()->shownImage().toImage(),
            HomeworkImageButton::named("lookAnalyseSelected").toImage());
    }

    // Right, then a question not marked: the wrong button stays hidden.
    HomeworkLeftCorrectingBar bar;
    bar.show();
    bar.question = question(HOMEWORK_QUESTION_STATUS_RIGHT, false, false);
    bar.refreshButtons();
    bar.question = question(HOMEWORK_QUESTION_STATUS_CORRECTING, false, false);
    bar.refreshButtons();
    EXPECT_TRUE(bar.wrongBtn()->isHidden());
    EXPECT_TRUE(bar.rightBtn()->isEnabled());

    // No question: nothing changes.
    HomeworkLeftCorrectingBar empty;
    empty.answerBtn()->setMyState(true);
    empty.refreshButtons();
    EXPECT_TRUE(empty.answerBtn()->myState());
}

// Save and submit report every press, empty comment or not; the comment
// field keeps its margins as the view grows.
TEST(HomeworkCommentBarsTest, ReportEveryPressAndKeepTheFieldInside)
{
    CommentBottomBar bar;
    Reports reports;
    showReporting(bar, reports, 120);
    for (int i = 0; i < 3; ++i)
        click(bar.saveCommentBtn());
    click(bar.submitCorrectResultBtn());
    EXPECT_EQ(reports.seen, QStringList({"save", "save", "save", "submit"}));
    EXPECT_LT(bar.saveCommentBtn()->x(), bar.submitCorrectResultBtn()->x());
    EXPECT_EQ(bar.submitCorrectResultBtn()->geometry().right() + 1, 110);
    bar.delegate = nullptr;
    click(bar.saveCommentBtn());
    EXPECT_EQ(reports.seen.size(), 4);

    FinalCorrectView view;
    view.show();
    EXPECT_EQ(view.headLabel()->text(), QStringLiteral("老师的话"));
    EXPECT_TRUE(view.isVisible());
    for (const QSize size : {QSize(400, 300), QSize(900, 620)}) {
        view.resize(size);
        const QRect wanted(10, 40, size.width() - 20, size.height() - 50);
        EXPECT_TRUE(waitUntil([&] { return view.textView()->geometry() == wanted; }))
            << view.textView()->geometry().width() << "x" << view.textView()->geometry().height();
    }
}

// The page field: each edit takes the page it stands for among the pages,
// only the end of an edit reports, and the page the owner shows is the one
// reported when the teacher did not type.
TEST(HomeworkTurnPageBarTest, PageFieldAndButtons)
{
    HomeworkTurnPageBar bar;
    Reports reports;
    showReporting(bar, reports, 400);
    bar.setTotalPages(5);
    bar.setCurrentPage(0);
    EXPECT_EQ(bar.pageAllLabel()->text(), QStringLiteral("/5"));
    EXPECT_EQ(bar.pageCurrentLabel()->text(), QStringLiteral("1"));

    struct Row
    {
        const char *typed;
        qint64 page;
    };
    for (const Row &r : {Row {"9", 4}, Row {"0", 0}, Row {"3", 2}}) {
        bar.controlTextDidChange(QString::fromLatin1(r.typed));
        EXPECT_EQ(bar.turnPage, r.page) << r.typed;
    }
    // Typed "1", "12": only the end reports, with the last page.
    bar.pageCurrentLabel()->setFocus();
    bar.pageCurrentLabel()->clear();
    QTest::keyClicks(bar.pageCurrentLabel(), "12");
    EXPECT_TRUE(reports.seen.isEmpty());
    QTest::keyClick(bar.pageCurrentLabel(), Qt::Key_Return);
    EXPECT_EQ(reports.seen, QStringList({"page 4"}));
    EXPECT_EQ(bar.pageCurrentLabel()->text(), QStringLiteral("12"));
    // Letters and minus signs are refused while typing.
    QTest::keyClicks(bar.pageCurrentLabel(), "a-");
    EXPECT_EQ(bar.pageCurrentLabel()->text(), QStringLiteral("12"));

    // The owner shows page 3: an end of editing without typing reports
    // nothing, and the page the field stands for is the one shown.
    reports.seen.clear();
    bar.setCurrentPage(2);
    EXPECT_EQ(bar.turnPage, 2);
    bar.controlTextDidEndEditing();
    EXPECT_EQ(reports.seen, QStringList({"page 2"}));
    reports.seen.clear();
    emit bar.pageCurrentLabel()->editingFinished();
    EXPECT_TRUE(reports.seen.isEmpty());

    // Without pages there is nowhere to go.
    bar.setTotalPages(0);
    bar.controlTextDidChange("3");
    bar.controlTextDidEndEditing();
    EXPECT_TRUE(reports.seen.isEmpty());

    // Values that are no whole page are ignored.
    bar.setTotalPages(7.9f);
    EXPECT_EQ(bar.pageAllLabel()->text(), QStringLiteral("/7"));
    bar.setTotalPages(NAN);
    bar.setCurrentPage(INFINITY);
    EXPECT_EQ(bar.pageAllLabel()->text(), QStringLiteral("/7"));
    EXPECT_EQ(bar.pageCurrentLabel()->text(), QStringLiteral("3"));

    click(bar.previousPageBtn());
    click(bar.nextPageBtn());
    bar.submitBtn()->show();
    click(bar.submitBtn());
    EXPECT_EQ(reports.seen, QStringList({"previous", "next", "submit page"}));
    // Left to right: submit, previous, the field, the count, next.
    EXPECT_LT(bar.submitBtn()->x(), bar.previousPageBtn()->x());
    EXPECT_LT(bar.previousPageBtn()->x(), bar.pageCurrentLabel()->x());
    EXPECT_LT(bar.pageCurrentLabel()->x(), bar.pageAllLabel()->x());
    EXPECT_LT(bar.pageAllLabel()->x(), bar.nextPageBtn()->x());
}

TEST(HomeworkImportBarTest, ButtonsReportInOrder)
{
    HomeworkImportImgBottomBar bar;
    Reports reports;
    showReporting(bar, reports, 130);
    click(bar.uploadImgBtn());
    click(bar.screenShotBtn());
    click(bar.addAnswerSpaceBtn());
    EXPECT_EQ(reports.seen, QStringList({"import", "screenshot", "space"}));
    EXPECT_EQ(bar.uploadImgBtn()->toolTip(), QStringLiteral("导入图片"));
    EXPECT_EQ(bar.addAnswerSpaceBtn()->alternateImageName(), QStringLiteral("addSpace_selected"));
}

// The summary: the title from the stored student name, one coloured button
// per state in rows of eight, nothing left of a longer grid before.
TEST(FinalAnswersSheetTest, TitleAndGrid)
{
    StandInTest stand; // a private settings store
    FinalAnswersSheet sheet;
    sheet.resize(640, 400);
    sheet.show();
    sheet.reloadAnswerStates();
    EXPECT_TRUE(sheet.headerLabel()->text().isEmpty()); // no name stored

    Preferences::shared().setValue(QStringLiteral("小明"), QStringLiteral("CurStudentName"));
    sheet.isBeforeClass = false;
    for (int i = 0; i < 9; ++i)
        sheet.totalStatus.append(HomeworkQuestionStatus(i % 7));
    sheet.reloadAnswerStates();
    EXPECT_EQ(sheet.headerLabel()->text(), QStringLiteral("小明学生自主学习答题结果"));
    const QList<StudentAnswerBtn *> buttons = sheet.answerButtons();
    ASSERT_EQ(buttons.size(), 9);
    EXPECT_EQ(sheet.scrollBaseV()->height(), 106);
    EXPECT_EQ(sheet.scrollBaseV()->width(), 640);
    EXPECT_EQ(buttons.at(8)->geometry(), QRect(0, 60, 40, 40));
    EXPECT_EQ(buttons.at(7)->x(), 600);
    EXPECT_EQ(buttons.at(8)->text(), QStringLiteral("9"));
    EXPECT_EQ(buttons.at(8)->arrIndex, 8);

    struct Look
    {
        QColor background, title;
    };
    const Look looks[] = {{QColor(), QColor()}, {Qt::lightGray, Qt::black},
        {Qt::lightGray, Qt::black}, {Qt::blue, Qt::white}, {Qt::green, Qt::white},
        {Qt::red, Qt::white}, {QColor(), QColor()}};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(buttons.at(i)->background(), looks[i].background) << i;
        EXPECT_EQ(buttons.at(i)->titleColor(), looks[i].title) << i;
    }

    // A name that is not text leaves the title.
    Preferences::shared().setValue(7, QStringLiteral("CurStudentName"));
    sheet.totalStatus = {HOMEWORK_QUESTION_STATUS_RIGHT};
    sheet.reloadAnswerStates();
    EXPECT_EQ(sheet.headerLabel()->text(), QStringLiteral("小明学生自主学习答题结果"));
    EXPECT_EQ(sheet.answerButtons().size(), 1);
    EXPECT_EQ(sheet.scrollBaseV()->height(), 56);

    // Pressing a question changes nothing; going back hides the sheet first.
    Reports reports;
    sheet.delegete = &reports;
    click(sheet.answerButtons().first());
    EXPECT_TRUE(reports.seen.isEmpty());
    sheet.returnToHomework();
    sheet.submitAllHomework();
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(reports.seen, QStringList({"return", "submit all"}));
}

// A grid longer than the sheet scrolls in the view that keeps the arrow over
// the questions, its tracking area following the sheet's size.
TEST(FinalAnswersSheetTest, ALongGridScrollsUnderTheArrow)
{
    StandInTest stand;
    FinalAnswersSheet sheet;
    sheet.resize(640, 300);
    for (int i = 0; i < 40; ++i)
        sheet.totalStatus.append(HOMEWORK_QUESTION_STATUS_RIGHT);
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    sheet.reloadAnswerStates();
    auto *scroll = qobject_cast<ArrowViewScrollV *>(static_cast<QScrollArea *>(sheet.scroll()));
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->widget(), sheet.scrollBaseV());
    ASSERT_TRUE(scroll->trackingArea);
    EXPECT_EQ(*scroll->trackingArea, QRect(QPoint(), scroll->size()));

    const QPointF at(20, 20);
    QWheelEvent wheel(at, scroll->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120),
        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(scroll->viewport(), &wheel);
    EXPECT_GT(scroll->verticalScrollBar()->value(), 0);

    scroll->viewport()->setCursor(Qt::IBeamCursor);
    QEnterEvent enter(at, at, scroll->viewport()->mapToGlobal(at));
    QApplication::sendEvent(scroll->viewport(), &enter);
    EXPECT_EQ(scroll->viewport()->cursor().shape(), Qt::ArrowCursor);

    sheet.resize(500, 260);
    EXPECT_TRUE(waitUntil([&] {
        return scroll->trackingArea && *scroll->trackingArea == QRect(QPoint(), scroll->size());
    }));
}

// The lecture answer pad by question kind.
TEST(LectureAnswerSheetTest, ChoicesByKind)
{
    struct Row
    {
        int kind;
        const char *presses;
        QStringList reported;
        const char *chosen; // options chosen at the end
    };
    const Row rows[] = {
        {1, "BD", {"B", "D"}, "D"},
        {1, "CC", {"C", "C"}, "C"},
        {2, "CA", {"C", "A#C"}, "AC"},
        {10, "ACA", {"A", "A#C", "C"}, "C"},
        {11, "BB", {"B"}, ""},
        {3, "AB", {}, ""},
    };
    for (const Row &r : rows) {
        LectureAnswerSheet sheet;
        Reports reports;
        sheet.delegate = &reports;
        SubjectData subject;
        subject.set_subjecttypeid(r.kind);
        sheet.subject = subject;
        sheet.resize(200, 40);
        sheet.show();
        for (const char *p = r.presses; *p; ++p) {
            for (AnswerBtton *b : sheet.options()) {
                if (b->text() == QChar::fromLatin1(*p))
                    click(b);
            }
        }
        EXPECT_EQ(reports.seen, r.reported) << r.kind << r.presses;
        QString chosen;
        for (AnswerBtton *b : sheet.options()) {
            if (b->isSelected) {
                chosen += b->text();
                EXPECT_EQ(b->background(), QColor(0x3f, 0x87, 0xf5));
                EXPECT_EQ(b->titleColor(), QColor(Qt::white));
            } else {
                EXPECT_EQ(b->background(), QColor(Qt::white));
                EXPECT_EQ(b->titleColor(), QColor(248, 84, 21));
            }
        }
        EXPECT_EQ(chosen, QString::fromLatin1(r.chosen)) << r.kind << r.presses;
    }

    // No subject: nothing changes; a new kind repeats earlier choices.
    LectureAnswerSheet sheet;
    Reports reports;
    sheet.delegate = &reports;
    sheet.show();
    click(sheet.options().first());
    EXPECT_FALSE(sheet.options().first()->isSelected);
    SubjectData single;
    single.set_subjecttypeid(1);
    sheet.subject = single;
    click(sheet.options().at(1));
    SubjectData other;
    other.set_subjecttypeid(3);
    sheet.subject = other;
    click(sheet.options().at(2));
    EXPECT_EQ(reports.seen, QStringList({"B", "B"}));
    // The row follows the sheet's size.
    sheet.resize(300, 50);
    EXPECT_TRUE(waitUntil([&] { return sheet.stackV()->width() > 0; }));
}
