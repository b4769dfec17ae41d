/*
 * Checks how error-record JSON becomes model objects, and how those objects become the texts shown
 * for them. The parsing tests hand JSON to the constructors and compare the members, with missing
 * keys, nulls and values of the wrong type among the input. The text tests start from an
 * ErrorRecordModel filled by hand and compare what ErrorRecordTexts makes of it. Where a failure
 * is reported on the console, a ConsoleCapture must exist before the model is built, because the
 * line is written during construction.
 */
#include "homework/errorbook/model/ErrorRecordModel.h"
#include "homework/errorbook/model/ErrorRecordTexts.h"

#include "TestSupport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Malformed text marks the test as failed but does not stop it: EXPECT_EQ is not fatal, and the
// caller goes on with an empty object. A typo in a case therefore shows the offending text along
// with the mismatches that follow from it.
QJsonObject parse(const char *text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
    return document.object();
}

// The options travel as JSON text inside a JSON string, so the model has to parse a second time.
// The fixed content lets a test see that a bad options string leaves the rest of the question
// readable.
QJsonObject withOptions(const QString &optionsContent)
{
    return {{"content", "<p>q</p>"}, {"optionsContent", optionsContent}};
}

} // namespace

TEST(ErrorRecordModelTest, QuestionContentAnswerAndAnalysis)
{
    const struct
    {
        const char *json;
        QString content, answer, analysis;
    } cases[] = {
        {R"({"content":"<p>1+1=?</p>","answer":"<p>2</p>","analysis":"<b>加</b>"})", "<p>1+1=?</p>",
            "<p>2</p>", "<b>加</b>"},
        // No question text: "mercy", rendered like any other.
        {R"({"answer":"a","analysis":"b"})", "mercy", "a", "b"},
        {R"({"content":null})", "mercy", "", ""},
        {R"({"content":12,"answer":3,"analysis":false})", "mercy", "", ""},
        {R"({"content":""})", "", "", ""},
    };
    for (const auto &c : cases) {
        const ErroSubjectDetaiModel q(parse(c.json));
        EXPECT_EQ(q.content, c.content) << c.json;
        EXPECT_EQ(q.contentArr, c.content) << c.json;
        EXPECT_EQ(q.answerAttr, c.answer) << c.json;
        EXPECT_EQ(q.analysisAttr, c.analysis) << c.json;
        // The optional answer and answerAttr differ when there is no usable text: for "answer":3
        // the optional has no value, while answerAttr reads "".
        EXPECT_EQ(q.answer.has_value(), !c.answer.isEmpty()) << c.json;
    }
}

TEST(ErrorRecordModelTest, OptionsKeepTextContentsInOrder)
{
    const struct
    {
        QString optionsContent;
        QStringList options;
        bool logged;
    } cases[] = {
        {R"([{"content":"<p>A. 1/2</p>"},{"content":3},{},{"content":"<p>C</p>"}])",
            {"<p>A. 1/2</p>", "<p>C</p>"}, false},
        {R"([{"content":"<p>A</p>"},{"content":7},{"other":"x"}])", {"<p>A</p>"}, false},
        {R"([])", {}, false},
        // Not a list of objects: no options.
        {R"(["A. 1/2","B. 3/4"])", {}, false},
        {R"({"content":"<p>A</p>"})", {}, false},
        // Not JSON at all: no options, and the console says so.
        {"", {}, true},
        {"A. 1/2", {}, true},
        {R"([{"content":"<p>A</p>")", {}, true},
    };
    for (const auto &c : cases) {
        // A new capture for each case, made before the model, so that a line logged for one case
        // is not counted for the next.
        ConsoleCapture console;
        const ErroSubjectDetaiModel q(withOptions(c.optionsContent));
        // The raw text is kept even when it cannot be parsed.
        EXPECT_EQ(q.optionsContent, c.optionsContent);
        // Entries without a text content are dropped, not replaced by "", so positions can shift:
        // in the first case "<p>C</p>" moves from index 3 to index 1.
        EXPECT_EQ(q.optionsContentArr, c.options) << c.optionsContent.toStdString();
        // Only text that fails to parse is logged. Valid JSON of the wrong shape, such as a single
        // object, gives no options silently.
        EXPECT_EQ(console.lines().count("选择题json解析失败"), c.logged ? 1 : 0)
            << c.optionsContent.toStdString();
        EXPECT_EQ(q.content, "<p>q</p>"); // the question is still read
    }
    // Without the key, or with a non-text value: no options and no line.
    ConsoleCapture console;
    EXPECT_TRUE(ErroSubjectDetaiModel(parse(R"({"content":"q"})")).optionsContentArr.isEmpty());
    // A real JSON array counts as a non-text value here; the list is accepted only as a string.
    EXPECT_TRUE(ErroSubjectDetaiModel(parse(R"({"optionsContent":[{"content":"A"}]})"))
                    .optionsContentArr.isEmpty());
    EXPECT_TRUE(console.lines().isEmpty());
}

TEST(ErrorRecordModelTest, QuestionFieldsByReadingForm)
{
    const ErroSubjectDetaiModel full(
        parse(R"({"id":"s1","subjectTypeDTO":{"id":"1","name":"单选题"},
        "difficulty":"2","difficultyName":"中等","knowledgeStr":"k","subjectCat":"c","year":"2024",
        "area":"北京","isAnswerEmpty":true,"subjectTypeId":11,"knowledgeIds":"1,2",
        "knowledgeNames":"分数","subjectNo":"n","subjectId":"sid"," syncTextBook":"人教版",
        "subjectSource":"src","enterDateStr":"2024-03-05","subjectLevel":3,"quoteCount":4,
        "doSujectCount":5,"wrongSujectCount":6,"rightRate":0.25,"subjectContent":"sc"})"));
    EXPECT_EQ(full.id, "s1");
    // ASSERT rather than EXPECT, because the next lines reach through subjectTypeDTO and must not
    // run when it is empty.
    ASSERT_TRUE(full.subjectTypeDTO);
    EXPECT_EQ(full.subjectTypeDTO->id, "1");
    EXPECT_EQ(full.subjectTypeDTO->name, "单选题");
    EXPECT_EQ(full.difficultyName, "中等");
    EXPECT_EQ(full.isAnswerEmpty, true);
    EXPECT_EQ(full.subjectTypeId, 11);
    EXPECT_EQ(full.syncTextBook, "人教版");
    EXPECT_EQ(full.subjectLevel, 3);
    EXPECT_EQ(full.quoteCount, 4);
    EXPECT_EQ(full.doSujectCount, 5);
    EXPECT_EQ(full.wrongSujectCount, 6);
    // 0.25 is exact in binary, so the float can be compared without a tolerance.
    EXPECT_EQ(full.rightRate, 0.25f);
    EXPECT_EQ(full.subjectContent, "sc");

    // The textbook's key has a leading blank: the plain name is not it.
    const ErroSubjectDetaiModel plainKey(parse(R"({"syncTextBook":"人教版"})"));
    EXPECT_FALSE(plainKey.syncTextBook);

    // Missing: optional forms give nothing, the defaulting ones their zero,
    // the type is there with nothing in it.
    const ErroSubjectDetaiModel empty(parse("{}"));
    // Each operand tests whether a value is present, not whether it is zero, so a quoteCount
    // holding 0 would fail here too.
    EXPECT_FALSE(empty.id || empty.difficulty || empty.subjectLevel || empty.quoteCount
        || empty.wrongSujectCount || empty.rightRate || empty.optionsContent);
    EXPECT_EQ(empty.isAnswerEmpty, false);
    EXPECT_EQ(empty.subjectTypeId, 0);
    // Neighbouring counts are read differently: doSujectCount falls back to 0, while quoteCount
    // and wrongSujectCount stay unset.
    EXPECT_EQ(empty.doSujectCount, 0);
    ASSERT_TRUE(empty.subjectTypeDTO);
    EXPECT_FALSE(empty.subjectTypeDTO->id || empty.subjectTypeDTO->name);

    // Optional texts take only texts; a type id sent as a number is none.
    const ErroSubjectDetaiModel numbers(
        parse(R"({"id":5,"subjectTypeDTO":{"id":1,"name":null},"subjectTypeId":"10",
        "quoteCount":"4","rightRate":"0.5"})"));
    EXPECT_FALSE(numbers.id);
    EXPECT_FALSE(numbers.subjectTypeDTO->id || numbers.subjectTypeDTO->name);
    EXPECT_EQ(numbers.subjectTypeId, 10); // the defaulting form reads a numeric text
    // The optional number forms do not convert texts: "4" leaves quoteCount unset, although "10"
    // was accepted for subjectTypeId.
    EXPECT_FALSE(numbers.quoteCount);
    EXPECT_FALSE(numbers.rightRate);
}

TEST(ErrorRecordModelTest, RecordFieldsByReadingForm)
{
    const ErrorRecordModel full(parse(R"({"id":"e1","grade":"三年级","course":"数学",
        "topicDocId":"t","sourceName":"课后作业","useageCount":3,"addExercise":true,
        "rightValue":0.5,"knowledgeNames":"分数的意义","useTime":1728086400,"myWrongCount":2,
        "subjectDTO":{"content":"<p>q</p>","subjectTypeDTO":{"name":"填空题"}}})"));
    // The JSON has no studentName, and the member still compares equal to an empty text.
    EXPECT_EQ(full.studentName, "");
    EXPECT_EQ(full.id, "e1");
    EXPECT_EQ(full.grade, "三年级");
    EXPECT_EQ(full.sourceName, "课后作业");
    EXPECT_EQ(full.useageCount, 3);
    EXPECT_EQ(full.addExercise, true);
    EXPECT_EQ(full.rightValue, 0.5f);
    EXPECT_EQ(full.knowledgeNames, "分数的意义");
    EXPECT_EQ(full.useTime, 1728086400);
    EXPECT_EQ(full.myWrongCount, 2);
    ASSERT_TRUE(full.subjectDTO);
    // The nested question goes through the same reading as a question parsed alone, so its
    // contentArr is filled as well.
    EXPECT_EQ(full.subjectDTO->contentArr, "<p>q</p>");
    EXPECT_EQ(full.totalHeight, 0);

    // Missing keys: texts read "", counts 0, the question is "mercy".
    const ErrorRecordModel empty(parse("{}"));
    EXPECT_EQ(empty.id, "");
    EXPECT_EQ(empty.grade, "");
    EXPECT_EQ(empty.useageCount, 0);
    EXPECT_EQ(empty.useTime, 0);
    EXPECT_EQ(empty.myWrongCount, 0);
    EXPECT_EQ(empty.addExercise, false);
    // These two are the exceptions among the record's fields: without their keys they stay unset
    // instead of becoming 0 or "".
    EXPECT_FALSE(empty.rightValue);
    EXPECT_FALSE(empty.knowledgeNames);
    ASSERT_TRUE(empty.subjectDTO);
    EXPECT_EQ(empty.subjectDTO->content, "mercy");

    // Texts take numbers as their text, counts numeric texts.
    const ErrorRecordModel converted(
        parse(R"({"id":8202403040,"grade":3,"useageCount":"7","useTime":"1728086400000",
        "myWrongCount":2.0,"rightValue":"0.5","knowledgeNames":5})"));
    // The number is beyond 32 bits and must still come out as plain digits, without an exponent or
    // a fraction.
    EXPECT_EQ(converted.id, "8202403040");
    EXPECT_EQ(converted.grade, "3");
    EXPECT_EQ(converted.useageCount, 7);
    // Milliseconds need a 64-bit count; this value would not fit into 32 bits.
    EXPECT_EQ(converted.useTime, 1728086400000);
    EXPECT_EQ(converted.myWrongCount, 2);
    // The rate takes only a number, so "0.5" leaves it unset, and knowledgeNames does not turn 5
    // into text as id and grade do.
    EXPECT_FALSE(converted.rightValue);
    EXPECT_FALSE(converted.knowledgeNames);
}

TEST(ErrorRecordModelTest, GradeAndTypeEntries)
{
    const StudentGrade grade(parse(R"({"id":"gc1","segmentCourseName":"小学数学",
        "gradeName":"三年级","gradeId":"g3","teacherId":"10001","segmentCourseId":"sc",
        "courseId":"course-1","courseName":"数学","gradeCourseName":"三年级数学",
        "studentId":"2001"})"));
    EXPECT_EQ(grade.id, "gc1");
    EXPECT_EQ(grade.segmentCourseName, "小学数学");
    EXPECT_EQ(grade.gradeName, "三年级");
    EXPECT_EQ(grade.gradeId, "g3");
    EXPECT_EQ(grade.teacherId, "10001");
    EXPECT_EQ(grade.segmentCourseId, "sc");
    EXPECT_EQ(grade.courseId, "course-1");
    EXPECT_EQ(grade.courseName, "数学");
    EXPECT_EQ(grade.gradeCourseName, "三年级数学");
    EXPECT_EQ(grade.studentId, "2001");
    const StudentGrade numbers(parse(R"({"id":1,"courseId":12345})"));
    // Ids sent as numbers are dropped here, whereas ErrorRecordModel converts its id to text.
    EXPECT_FALSE(numbers.id || numbers.courseId);
    // A value that is not an object is accepted and gives an entry without an id.
    EXPECT_FALSE(StudentGrade(QJsonValue("text")).id);
}

TEST(ErrorRecordTextsTest, RatesAreShortestFloatTextWithAFraction)
{
    const struct
    {
        std::optional<float> value;
        QString shown;
    } cases[] = {
        {0.5f, "正确率:50.0%"},
        {std::nullopt, "正确率:0.0%"},
        {0.f, "正确率:0.0%"},
        {1.f, "正确率:100.0%"},
        {0.125f, "正确率:12.5%"},
        {0.0625f, "正确率:6.25%"},
        {-0.5f, "正确率:-50.0%"},
        // Big numbers keep the exponent and get no ".0".
        {1e7f, "正确率:1e+09%"},
    };
    // The rate is a fraction shown times 100: 0.0625 becomes 6.25 and keeps both decimals, 0.5
    // becomes 50 and gets ".0" added. An unset rate reads like 0.
    for (const auto &c : cases) {
        ErrorRecordModel r;
        r.rightValue = c.value;
        EXPECT_EQ(ErrorRecordTexts::rightRate(r), c.shown);
    }
    EXPECT_EQ(ErrorRecordTexts::shortestFloatText(std::numeric_limits<float>::infinity()), "inf");
    // The shortest text reads back as the same float.
    const float third = 1.f / 3.f * 100.f;
    EXPECT_EQ(ErrorRecordTexts::shortestFloatText(third).toFloat(), third);
    // Nine characters allow two digits, the point and six decimals. Printing nine significant
    // digits would also read back exactly, but takes ten characters and fails here.
    EXPECT_LE(ErrorRecordTexts::shortestFloatText(third).size(), 9);
}

TEST(ErrorRecordTextsTest, CountsTypeAndDay)
{
    ErrorRecordModel r;
    EXPECT_EQ(ErrorRecordTexts::usedCount(r), "引用次数:0");
    EXPECT_EQ(ErrorRecordTexts::wrongCount(r), "错误次数:0");
    EXPECT_EQ(ErrorRecordTexts::subjectTypeName(r), "其他题");
    r.useageCount = 12;
    r.myWrongCount = 3;
    EXPECT_EQ(ErrorRecordTexts::usedCount(r), "引用次数:12");
    EXPECT_EQ(ErrorRecordTexts::wrongCount(r), "错误次数:3");
    // The name is reached through question, type and name. Each step fills one more level, and the
    // fallback must hold until the name itself is set.
    r.subjectDTO = ErroSubjectDetaiModel();
    EXPECT_EQ(ErrorRecordTexts::subjectTypeName(r), "其他题");
    r.subjectDTO->subjectTypeDTO = SubjectTypeModel();
    EXPECT_EQ(ErrorRecordTexts::subjectTypeName(r), "其他题");
    r.subjectDTO->subjectTypeDTO->name = QStringLiteral("解答题");
    EXPECT_EQ(ErrorRecordTexts::subjectTypeName(r), "解答题");

    // Ten digits are seconds, more are milliseconds: the same day.
    const QTimeZone shanghai(8 * 3600);
    // The zone is a fixed eight hours, so results do not depend on the machine. 1728057599 is the
    // last second of October 4 there, and 1728086399999 is already October 5 although it is still
    // October 4 in UTC.
    const struct
    {
        qint64 useTime;
        QString day;
    } days[] = {
        {1728086400, "2024-10-05"}, {1728086400000, "2024-10-05"}, {1728086399999, "2024-10-05"},
        {1728057599, "2024-10-04"}, {0, "1970-01-01"}, {9999999999, "2286-11-21"},
        {10000000000, "1970-04-27"}, // eleven digits: milliseconds
    };
    for (const auto &d : days) {
        r.useTime = d.useTime;
        EXPECT_EQ(ErrorRecordTexts::day(r, shanghai), d.day) << d.useTime;
    }
}
