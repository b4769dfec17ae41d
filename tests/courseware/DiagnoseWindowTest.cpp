/*
 * Drives the diagnostic lessons window by mouse clicks on its tree, with no classroom or service
 * behind it. Fixed JSON becomes course models, the adapter turns these into rows, and a recording
 * delegate takes the place of the owner that would open pages and refresh. The press helper finds
 * a row by name, clicks it and waits for queued work, so the checks that follow see the finished
 * tree.
 */
#include "api/HttpHandler.h"
#include "app/controls/CloseButton.h"
#include "courseware/DiagnoseVC.h"

#include "PressBoard.h"
#include "TestSupport.h"

#include <QJsonDocument>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Chapter a1 has two questions and a report, a2 has a homework id but no questions, and b1 has a
// name alone.
const char *kCourses = R"([
 {"diagCourseName":"A","chapters":[
   {"chapterName":"a1","homeworkId":"77",
    "homeworkSubject":{"subjectAndAnswers":[{"homeworkSubjectId":"5"},{"homeworkSubjectId":"9"}]},
    "studentReportArchivesDTO":{"studentId":"st1","id":"rep1",
                                "pictureUrls":["http://h/p1.png","http://h/p2.png"]}},
   {"chapterName":"a2","homeworkId":"78"}]},
 {"diagCourseName":"B","chapters":[{"chapterName":"b1"}]}
])";

// Stores copies of the opened documents, so the checks read what each one held at the moment of
// the call.
struct Opens : DiagnoseDelegate
{
    QList<DocuModel> opened;
    int refreshes = 0;
    void openDiagnoseReport(const DocuModelPtr &d) override { opened << *d; }
    void refreshDiagnoseLessons() override { ++refreshes; }
};

QStringList rowNames(DiagnoseTableAdapter *a)
{
    QStringList out;
    for (const auto &r : a->dataItems)
        out << r->name.value_or(QString());
    return out;
}

// Presses the button of the row named name and waits for the tree.
void press(DiagnoseTableAdapter *a, const QString &name)
{
    // The first row with the name is the one pressed. Without such a row nothing is clicked, and
    // the checks after the call show it.
    for (int r = 0; r < a->dataItems.size(); ++r) {
        if (a->dataItems.at(r)->name != name)
            continue;
        QWidget *cell = a->cellAt(r);
        if (auto *c = qobject_cast<DiagnoseCellView *>(cell))
            QTest::mouseClick(c->leftBtn(), Qt::LeftButton);
        else if (auto *leaf = qobject_cast<DiagAnswerCellView *>(cell))
            QTest::mouseClick(leaf->answerButton(), Qt::LeftButton);
        break;
    }
    // The rows change once the press has finished: a call it queued.
    EXPECT_TRUE(waitForQueuedWork());
}

class DiagnoseWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host.resize(800, 600);
        host.show();
        courses = DiagnoseModels::courses(
            QJsonValue(QJsonDocument::fromJson(QByteArray(kCourses)).array()));
        vc.view()->setParent(&host);
        vc.view()->show();
        vc.adapter()->setModels(courses);
    }
    // Members are destroyed in reverse order, so vc goes while the host that its view was put in
    // still exists.
    QWidget host;
    DiagnoseVC vc;
    // Kept so that a test can hand the same model objects to the adapter a second time.
    QList<DiagnoseModelPtr> courses;
};

} // namespace

TEST_F(DiagnoseWindowTest, LeafRowsOpenTheirPages)
{
    Opens opens;
    // Without a delegate a leaf opens nothing.
    press(vc.adapter(), "A");
    press(vc.adapter(), "a1");
    ASSERT_EQ(rowNames(vc.adapter()), (QStringList {"A", "a1", "答题", "报告", "a2", "B"}));
    press(vc.adapter(), "答题");
    EXPECT_TRUE(opens.opened.isEmpty());

    vc.delegate = &opens;
    press(vc.adapter(), "答题");
    press(vc.adapter(), "报告");
    ASSERT_EQ(opens.opened.size(), 2);
    const DocuModel &answers = opens.opened.at(0);
    EXPECT_EQ(answers.fileID, "77");
    EXPECT_EQ(answers.fileName, "a1");
    EXPECT_EQ(answers.studentId, "st1");
    ASSERT_EQ(answers.convertFileUrlList.size(), 2);
    const QString base = HttpRequest::shared().diagnoseBasePicURL();
    // Each question gives one picture address: its homeworkSubjectId, 5 and then 9, followed by
    // the chapter's homeworkId 77.
    EXPECT_EQ(answers.convertFileUrlList.at(0).toString(), base + "hworkSubjectId=5&homeworkId=77");
    EXPECT_EQ(answers.convertFileUrlList.at(1).toString(), base + "hworkSubjectId=9&homeworkId=77");
    const DocuModel &report = opens.opened.at(1);
    EXPECT_EQ(report.fileName, QStringLiteral("诊断课报告"));
    // The report takes its id from the archive entry and its pages from pictureUrls as they stand,
    // with no address built.
    EXPECT_EQ(report.fileID, "rep1");
    EXPECT_EQ(report.convertFileUrlList,
        (QVariantList {QStringLiteral("http://h/p1.png"), QStringLiteral("http://h/p2.png")}));

    // A chapter without answers still offers "答题": an item without pages.
    press(vc.adapter(), "a2");
    // The first row of this name is pressed, so getting "78" below also shows that opening a2 took
    // a1's answer row away.
    press(vc.adapter(), "答题");
    ASSERT_EQ(opens.opened.size(), 3);
    EXPECT_EQ(opens.opened.last().fileID, "78");
    EXPECT_TRUE(opens.opened.last().convertFileUrlList.isEmpty());
}

TEST_F(DiagnoseWindowTest, RefreshCloseAndShowAgain)
{
    Opens opens;
    vc.delegate = &opens;
    EXPECT_EQ(vc.titleLabel()->text(), QStringLiteral("诊断课"));
    press(vc.adapter(), "A");
    const QStringList expanded = rowNames(vc.adapter());
    ASSERT_EQ(expanded, (QStringList {"A", "a1", "a2", "B"}));
    // An open course shows "minPage" and a closed one "maxPage"; with A open, B sits at row 3.
    EXPECT_EQ(qobject_cast<DiagnoseCellView *>(vc.adapter()->cellAt(0))->leftImage(), "minPage");
    EXPECT_EQ(qobject_cast<DiagnoseCellView *>(vc.adapter()->cellAt(3))->leftImage(), "maxPage");
    QTest::mouseClick(vc.refreshBtn(), Qt::LeftButton);
    EXPECT_EQ(opens.refreshes, 1);
    // The refresh button merely tells the delegate. The rows change when the owner calls
    // setModels.
    EXPECT_EQ(rowNames(vc.adapter()), expanded);
    QTest::mouseClick(vc.closeButton(), Qt::LeftButton);
    EXPECT_FALSE(vc.view()->parentWidget());
    EXPECT_EQ(rowNames(vc.adapter()), expanded);
    // Shown again by its owner: collapsed, A's flag kept for the next press.
    vc.adapter()->setModels(courses);
    EXPECT_EQ(rowNames(vc.adapter()), (QStringList {"A", "B"}));
    press(vc.adapter(), "B");
    // B alone was pressed, but A's chapters come back with it, because the flag on A's model
    // outlived setModels.
    EXPECT_EQ(rowNames(vc.adapter()), (QStringList {"A", "a1", "a2", "B", "b1"}));
}

TEST_F(DiagnoseWindowTest, PressesStayOnTheWindow)
{
    PressBoard board;
    board.hold(vc.view());
    QTest::mouseClick(vc.view(), Qt::LeftButton, {}, QPoint(200, 20));
    // Qt hands a press that a widget ignores on to its parent, so a count of zero means the window
    // accepted it.
    EXPECT_EQ(board.presses, 0);
}
