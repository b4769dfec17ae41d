/*
 * Checks the lecture rules row by row: most tests hold a local table of inputs and expected
 * results and loop over it, with a trace or message that names the row that fails. Two helpers
 * serve the state object tests: one builds a filled message, the other turns a JSON object into
 * one line of text so that whole objects compare at once. The tests share no state and can run in
 * any order.
 */
#include "courseware/model/LectureRules.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace LectureRules;

namespace {

// Fills the fields of every page type at once, so the expected text proves both what webDict picks
// for a type and what it leaves out. A "content" page, for example, must not show s1 and s2.
ProtoMsg::CoursewareControl control(const char *type)
{
    ProtoMsg::CoursewareControl c;
    c.set_type(type);
    c.set_remark("例题");
    c.add_content("c1");
    c.add_content("c2");
    c.add_subjectlist("s1");
    c.add_subjectlist("s2");
    c.mutable_subject()->set_subjectid("q1");
    c.mutable_subject()->set_subjectindex(2);
    return c;
}

// QJsonObject keeps its keys sorted, so the text doesn't depend on the order of insertion.
// Expected literals must therefore list their keys alphabetically.
QString compact(const QJsonObject &o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

} // namespace

TEST(LectureRules, StateObjectByPageType)
{
    struct Case
    {
        const char *type;
        const char *expected;
    };
    // A singleSubject page puts the question's own id, q1, into subjectList and ignores s1 and s2.
    // An unknown type still gets the three common keys.
    const Case cases[] = {
        {"singleSubject",
            R"({"category":0,"index":2,"subjectList":["q1"],"title":"例题","type":"singleSubject"})"},
        {"content", R"({"category":0,"contentList":["c1","c2"],"title":"例题","type":"content"})"},
        {"subjectList",
            R"({"category":0,"subjectList":["s1","s2"],"title":"例题","type":"subjectList"})"},
        {"somethingElse", R"({"category":0,"title":"例题","type":"somethingElse"})"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(compact(webDict(control(c.type))), QString::fromUtf8(c.expected));
    }
}

TEST(LectureRules, StateObjectCarriesTheQuestionsMarks)
{
    struct Case
    {
        const char *choices;
        // nullopt leaves the field unset, which isn't the same as setting it empty: the first row
        // yields no result key, the last one yields "wrong".
        std::optional<const char *> result;
        bool flags;
        ProtoMsg::CoursewareType kind;
        const char *expected;
    };
    // Choices split at '#', so "A#C" becomes two answers, and empty choices give no key. Result
    // "5" reads as right, "1" and "" as wrong, while "-1" drops the key. Both paper kinds give
    // category 1.
    const Case cases[] = {
        {"A#C", std::nullopt, false, ProtoMsg::COURSEWARE_TYPE_STANDARD,
            R"({"category":0,"studentAnswers":["A","C"],"title":"","type":""})"},
        {"", "-1", false, ProtoMsg::COURSEWARE_TYPE_UNSTANDARDIZED,
            R"({"category":0,"title":"","type":""})"},
        {"", "5", true, ProtoMsg::COURSEWARE_TYPE_NORMAL_PAPER,
            R"({"category":1,"correct":"true","result":"right","showAnalyses":"true","showAnswer":"true","title":"","type":""})"},
        {"B", "1", false, ProtoMsg::COURSEWARE_TYPE_UNSTANDARDIZED_PAPER,
            R"({"category":1,"result":"wrong","studentAnswers":["B"],"title":"","type":""})"},
        {"", "", false, ProtoMsg::COURSEWARE_TYPE_STANDARD,
            R"({"category":0,"result":"wrong","title":"","type":""})"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        ProtoMsg::CoursewareControl m;
        auto *s = m.mutable_subject();
        s->set_choices(c.choices);
        if (c.result)
            s->set_result(*c.result);
        // A flag set to false must be missing from the object, just like one never set; a true one
        // is written as the text "true", not as a JSON boolean.
        s->set_showanswer(c.flags);
        s->set_showanalyses(c.flags);
        s->set_showcorrect(c.flags);
        m.set_coursewaretype(c.kind);
        EXPECT_EQ(compact(webDict(m)), QString::fromUtf8(c.expected));
    }
}

TEST(LectureRules, SwitchScriptIsValidScriptAroundTheState)
{
    // The quote would end a string literal early if it weren't escaped, and U+2028 counts as a
    // line break in older JavaScript.
    QJsonObject state {{"type", "content"}, {"title", "引号\"与\u2028换行"}};
    const QString script = switchScript(state);
    ASSERT_TRUE(script.startsWith("window.webTool.switch("));
    ASSERT_TRUE(script.endsWith(")"));
    // The prefix is 22 characters long and the closing bracket is one more, hence 22 and 23. The
    // two assertions above must hold before this cut makes sense.
    const QString json = script.mid(22, script.size() - 23);
    EXPECT_EQ(QJsonDocument::fromJson(json.toUtf8()).object(), state);
    EXPECT_TRUE(json.contains('\n')); // indented
}

TEST(LectureRules, PageNumbersMustBeWholePagesThatFit)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        double page;
        // A page may be 0, but a total must be at least 1 after the fraction is cut off. So 2.7
        // gives 2 for both, and -0.5 gives page 0 but no total.
        std::optional<qint32> whole;
        std::optional<qint32> total;
    };
    const Case cases[] = {
        {0, 0, std::nullopt},
        {2.7, 2, 2},
        {1, 1, 1},
        {2147483520.0, 2147483520, 2147483520}, // the largest float below 2^31
        {2147483648.0, std::nullopt, std::nullopt},
        {3e9, std::nullopt, std::nullopt},
        {-1, std::nullopt, std::nullopt},
        {-0.5, 0, std::nullopt},
        {nan, std::nullopt, std::nullopt},
        {inf, std::nullopt, std::nullopt},
        {-inf, std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.page);
        // Going through float limits each input to what a float can hold. Near 2^31 its values lie
        // 128 apart, so 2147483647 would already round up to 2147483648 and be refused.
        EXPECT_EQ(wholePage(double(float(c.page))), c.whole);
        EXPECT_EQ(positiveTotal(double(float(c.page))), c.total);
    }
}

TEST(LectureRules, HeightMessagesAreReadAndClamped)
{
    struct Case
    {
        // A QVariant, so that rows can also hold bodies that aren't text at all.
        QVariant body;
        std::optional<double> height;
    };
    // A number out of range is clamped: -20 becomes 0 and 1e12 the maximum. A height of the wrong
    // type is refused instead, so the text "300" isn't converted.
    const Case cases[] = {
        {QString(R"({"height":300})"), 300.0},
        {QString(R"({"height":900.5})"), 900.5},
        {QString(R"({"height":-20})"), 0.0},
        {QString(R"({"height":1e12})"), kMaxPageHeight},
        {QString(R"({"height":"300"})"), std::nullopt},
        {QString(R"({"width":300})"), std::nullopt},
        {QString("[300]"), std::nullopt},
        {QString("not json"), std::nullopt},
        // An object instead of its JSON text is not what the page sends.
        {QVariantMap {{"height", 300}}, std::nullopt},
        {QVariant(300), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body.toString().toStdString());
        EXPECT_EQ(pageHeight(c.body), c.height);
    }
    // The limits 600 x 450 at a canvas 600 wide: at least 400 high.
    EXPECT_DOUBLE_EQ(scrollBaseHeight(300, 600, 450, 600), 400);
    EXPECT_DOUBLE_EQ(scrollBaseHeight(900, 600, 450, 600), 900);
    // The minimum grows with the canvas width: 400 at 600 wide becomes 600 at 900 wide, so a
    // height of 300 is raised to 600.
    EXPECT_DOUBLE_EQ(scrollBaseHeight(300, 600, 450, 900), 600);
    // With a limit width of 0 no minimum applies, and the height comes back unchanged.
    EXPECT_DOUBLE_EQ(scrollBaseHeight(300, 0, 450, 600), 300);
}

TEST(LectureRules, ScrollRatioIsRoundedAndWrittenShortest)
{
    struct Case
    {
        double offset, content, visible;
        double factor;
        const char *text;
    };
    // The factor is offset / (content - visible), rounded to two decimals: 100 / (700 - 400) gives
    // 0.33, and 1 / 600 gives 0. Equal heights would divide by zero, so they give 0. The text
    // keeps a decimal point even for whole values.
    const Case cases[] = {
        {0, 400, 400, 0, "0.0"},
        {0, 800, 400, 0, "0.0"},
        {200, 800, 400, 0.5, "0.5"},
        {400, 800, 400, 1, "1.0"},
        {100, 700, 400, 0.33, "0.33"},
        {1, 1000, 400, 0, "0.0"},
        {3, 400, 300, 0.03, "0.03"},
        // A canvas shorter than its view scrolls nothing.
        {10, 300, 400, 0, "0.0"},
        {std::numeric_limits<double>::quiet_NaN(), 800, 400, 0, "0.0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const ScrollRatio r = scrollRatio(c.offset, c.content, c.visible);
        EXPECT_DOUBLE_EQ(r.factor, c.factor);
        EXPECT_EQ(r.text, QString::fromLatin1(c.text));
    }
    EXPECT_EQ(scrollScript(scrollRatio(200, 800, 400)), "window.webTool.scrollByProportion(0,0.5)");
}

TEST(LectureRules, ChoiceLettersAndAutomaticMarking)
{
    // Letters are upper-cased, sorted and kept once, and everything else is dropped: "b,aA"
    // becomes "AB".
    const std::pair<const char *, const char *> letters[]
        = {{"b,aA", "AB"}, {"AB", "AB"}, {"C#A", "AC"}, {"", ""}, {"一二三", ""}, {"a c", "AC"}};
    for (const auto &[in, out] : letters)
        EXPECT_EQ(normalizeChoiceLetters(QString::fromUtf8(in)), QString::fromLatin1(out)) << in;

    struct Case
    {
        std::optional<const char *> choices;
        std::optional<const char *> right;
        const char *verdict;
    };
    // Both sides are normalized before they are compared, so "CA" matches "A,C". The verdicts use
    // the result codes of the state object: "5" for right, "1" for wrong. A partly right choice
    // counts as wrong.
    const Case cases[] = {
        {"CA", "A,C", "5"},
        {"AB", "A", "1"},
        {std::nullopt, "A", "1"},
        // Choices that name no letter against an answer that names none.
        {"", std::nullopt, "5"},
        {"a", "A", "5"},
    };
    for (const Case &c : cases) {
        ProtoMsg::SubjectData s;
        if (c.choices)
            s.set_choices(*c.choices);
        if (c.right)
            s.set_rightanswer(*c.right);
        EXPECT_EQ(gradeByChoices(s), QString::fromLatin1(c.verdict))
            << (c.choices ? *c.choices : "none");
    }
}

TEST(LectureRules, MarkingButtonsByQuestionKind)
{
    struct Case
    {
        int typeId;
        bool marked;
        CorrectionButtons expected;
    };
    // Unmarked questions of types 1, 2, 10 and 11 share one set of buttons, and types 0 and 5
    // another. Once marked, 5 and 10 give the same result, so the mark outweighs the type.
    const Case cases[] = {
        {10, false, {true, true, true, false}},
        {1, false, {true, true, true, false}},
        {2, false, {true, true, true, false}},
        {11, false, {true, true, true, false}},
        {5, false, {false, false, false, true}},
        {0, false, {false, false, false, true}},
        {5, true, {true, false, false, false}},
        {10, true, {true, false, false, false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typeId);
        ProtoMsg::SubjectData s;
        s.set_subjecttypeid(c.typeId);
        s.set_showcorrect(c.marked);
        const CorrectionButtons b = correctionButtons(s);
        EXPECT_EQ(b.correctShown, c.expected.correctShown);
        EXPECT_EQ(b.correctEnabled, c.expected.correctEnabled);
        EXPECT_EQ(b.correctSelected, c.expected.correctSelected);
        EXPECT_EQ(b.rightWrongShown, c.expected.rightWrongShown);
    }
}
