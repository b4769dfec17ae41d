/*
 * Checks the diagnosis list from its JSON to the document a row opens. Courses with chapters are
 * read from the text, flattened into rows, and rebuilt after each press; a leaf row is then turned
 * into a document. The open state lives in two places: a course keeps its flag in its model across
 * rebuilds, while an open chapter is known just from the row handed to the rebuild. Rows are
 * replaced on every press, so a row must be looked up afresh by name each time.
 */
#include "courseware/model/DiagnoseRows.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

// Malformed text ends up as an empty object, not an error, so a typo in a literal shows up as
// missing courses.
QJsonValue parse(const char *text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(text));
    return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
}

// Chapter a1 has everything, while a2 and b1 lack answers and report, to cover the defaults.
const char *kCourses = R"([
 {"diagCourseName":"A","diagCourseId":"ca","chapters":[
   {"chaperId":"a1","chapterName":"a1","homeworkId":"77",
    "homeworkSubject":{"subjectAndAnswers":[{"subjectDTO":{"id":"s5"},"homeworkSubjectId":"5"},
                                             {"subjectDTO":{"id":"s9"},"homeworkSubjectId":"9"}]},
    "studentReportArchivesDTO":{"reportNo":"r1","studentId":"st1","page":2,"id":"rep1",
                                "pictureUrls":["http://h/p1.png","http://h/p2.png"],"pdfUrl":"u"}},
   {"chaperId":"a2","chapterName":"a2"}]},
 {"diagCourseName":"B","chapters":[{"chapterName":"b1"}]}
])";

// A row without a name yields an empty string, so the list keeps one entry per row.
QStringList names(const QList<DiagnoseDataModelPtr> &rows)
{
    QStringList out;
    for (const auto &r : rows)
        out << r->name.value_or(QString());
    return out;
}

// What a cell does on a press: flip its flag, then the adapter rebuilds.
struct Tree
{
    QList<DiagnoseModelPtr> courses;
    QList<DiagnoseDataModelPtr> rows;
    // Returns the first match or null. The press helpers use the result unchecked, so a step may
    // name only a row that is shown at that moment.
    DiagnoseDataModelPtr row(const QString &name)
    {
        for (const auto &r : rows)
            if (r->name == name)
                return r;
        return nullptr;
    }
    void pressCourse(const QString &name)
    {
        auto r = row(name);
        r->dignoseOpened = !r->dignoseOpened;
        // The rebuild is given the courses and not the rows, so the flag must be copied to the
        // model first or the press would be lost.
        courses.at(r->dignoseIndex)->opened = r->dignoseOpened;
        rows = DiagnoseRows::rebuild(courses, nullptr);
    }
    void pressChapter(const QString &name)
    {
        auto r = row(name);
        r->chapterOpened = !r->chapterOpened;
        // The pressed row goes along because it alone holds the chapter's new state; a chapter
        // opened earlier is not passed and so closes.
        rows = DiagnoseRows::rebuild(courses, r.get());
    }
};

} // namespace

TEST(DiagnoseModel, Readers)
{
    const auto courses = DiagnoseModels::courses(parse(kCourses));
    ASSERT_EQ(courses.size(), 2);
    // Indexes are positions in the arrays, counted from 0; the JSON does not contain them.
    EXPECT_EQ(courses.at(1)->index, 1);
    const auto &a1 = *courses.at(0)->chapters.at(0);
    EXPECT_EQ(a1.chaperIndex, 0);
    EXPECT_EQ(courses.at(0)->chapters.at(1)->chaperIndex, 1);
    EXPECT_EQ(a1.homeworkSubject.subjectAndAnswers.size(), 2);
    EXPECT_EQ(a1.homeworkSubject.subjectAndAnswers.at(1).subjectDTO.id, "s9");
    EXPECT_EQ(a1.studentReportArchivesDTO.page, 2);
    EXPECT_EQ(a1.studentReportArchivesDTO.pictureUrls.size(), 2);
    // A chapter without its nested objects still has them, empty.
    const auto &a2 = *courses.at(0)->chapters.at(1);
    EXPECT_TRUE(a2.homeworkSubject.subjectAndAnswers.isEmpty());
    EXPECT_TRUE(a2.studentReportArchivesDTO.id.isEmpty());
    // An object where an array is expected reads as no courses.
    EXPECT_TRUE(DiagnoseModels::courses(parse(R"({"a":1})")).isEmpty());
}

TEST(DiagnoseRows, ExpandAndCollapseSequences)
{
    Tree t;
    t.courses = DiagnoseModels::courses(parse(kCourses));
    t.rows = DiagnoseRows::collapsed(t.courses);
    EXPECT_EQ(names(t.rows), (QStringList {"A", "B"}));
    struct Step
    {
        bool course;
        QString name;
        QStringList rows;
    };
    // Each step starts from the rows the last one left. Opening a2 puts its two leaves under it;
    // pressing a1 next moves them under a1, as one chapter at most is open. The second b1 press in
    // a row closes it again.
    const Step steps[] = {
        {true, "A", {"A", "a1", "a2", "B"}},
        {false, "a2", {"A", "a1", "a2", "答题", "报告", "B"}},
        {false, "a1", {"A", "a1", "答题", "报告", "a2", "B"}},
        {true, "B", {"A", "a1", "a2", "B", "b1"}},
        {false, "b1", {"A", "a1", "a2", "B", "b1", "答题", "报告"}},
        {false, "a1", {"A", "a1", "答题", "报告", "a2", "B", "b1"}},
        {false, "b1", {"A", "a1", "a2", "B", "b1", "答题", "报告"}},
        {false, "b1", {"A", "a1", "a2", "B", "b1"}},
        {false, "a2", {"A", "a1", "a2", "答题", "报告", "B", "b1"}},
        // A course press collapses every chapter.
        {true, "B", {"A", "a1", "a2", "B"}},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name.toStdString());
        if (s.course)
            t.pressCourse(s.name);
        else
            t.pressChapter(s.name);
        EXPECT_EQ(names(t.rows), s.rows);
    }
    // Shown again: collapsed, though A stays open in its model.
    t.rows = DiagnoseRows::collapsed(t.courses);
    EXPECT_EQ(names(t.rows), (QStringList {"A", "B"}));
    EXPECT_FALSE(t.rows.at(0)->dignoseOpened);
    // The rebuild reads the models, so A's chapters return together with B's although B alone was
    // pressed.
    t.pressCourse("B");
    EXPECT_EQ(names(t.rows), (QStringList {"A", "a1", "a2", "B", "b1"}));
}

TEST(DiagnoseRows, LeafDocuments)
{
    const auto courses = DiagnoseModels::courses(parse(kCourses));
    DiagnoseDataModel answers;
    answers.diagCellKind = DigCellKinds::answerCell;
    answers.chaper = courses.at(0)->chapters.at(0);
    const QString base = QStringLiteral("http://h/html2image/diag?");
    auto d = DiagnoseRows::leafDocument(answers, base);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->fileID, "77");
    EXPECT_EQ(d->fileName, "a1");
    EXPECT_EQ(d->studentId, "st1");
    // There is one page per answer, addressed by homeworkSubjectId (5 and 9) and not by the nested
    // subject id (s5 and s9).
    EXPECT_EQ(d->convertFileUrlList,
        (QVariantList {
            base + "hworkSubjectId=5&homeworkId=77", base + "hworkSubjectId=9&homeworkId=77"}));

    // The copy keeps the same chapter, so each difference in the result comes from the cell kind.
    DiagnoseDataModel report = answers;
    report.diagCellKind = DigCellKinds::reportCell;
    d = DiagnoseRows::leafDocument(report, base);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->fileName, "诊断课报告");
    EXPECT_EQ(d->fileID, "rep1");
    // A report's pages are its pictures as given; base and the pdfUrl play no part.
    EXPECT_EQ(d->convertFileUrlList, (QVariantList {"http://h/p1.png", "http://h/p2.png"}));

    // A chapter without answers still opens, with no pages.
    answers.chaper = courses.at(0)->chapters.at(1);
    d = DiagnoseRows::leafDocument(answers, base);
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->convertFileUrlList.isEmpty());

    DiagnoseDataModel chapter;
    chapter.diagCellKind = DigCellKinds::chapterTitleCell;
    // A title row only expands or collapses, so it gives no document.
    EXPECT_FALSE(DiagnoseRows::leafDocument(chapter, base));
}
