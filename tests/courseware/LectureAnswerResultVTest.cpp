/*
 * Presses the answer bar's buttons and feeds it controls, then checks which buttons show, what
 * verdict is reported and how the toggles look. Controls come from question() and enter through
 * setCurCourseControl. In the marking test a click runs from the bar to Window::setSubjectResult,
 * which stores the marked control back in the bar, so the later checks see the state that round
 * trip left behind.
 */
#include "courseware/LectureAnswerResultV.h"
#include "app/controls/TwoStatesBtn.h"

#include "TestSupport.h"

#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Stands for the lecture window: records the intents and, as the window
// does, keeps a marked question in the bar.
struct Window : AnswerResultDelegate
{
    // Not owned. It must be set before a marking press, because setSubjectResult reads and writes
    // the control through it.
    LectureAnswerResultV *bar = nullptr;
    QStringList calls;
    void toggleShowAnswer() override { calls.append("answer"); }
    void toggleShowAnalyses() override { calls.append("analyses"); }
    void setSubjectResult(const QString &result) override
    {
        calls.append("result " + result);
        ProtoMsg::CoursewareControl c = *bar->curCourseControl();
        c.mutable_subject()->set_result(result.toStdString());
        // This flag, more than the result, puts the bar in its marked state: the correct button
        // shows disabled and the right and wrong buttons go, even for type 5.
        c.mutable_subject()->set_showcorrect(true);
        bar->storeCourseControl(c);
    }
};

ProtoMsg::CoursewareControl question(int typeId, const char *type = "singleSubject")
{
    ProtoMsg::CoursewareControl c;
    c.set_type(type);
    c.mutable_subject()->set_subjecttypeid(typeId);
    return c;
}

struct Shown
{
    bool correct, right, wrong;
};
Shown shown(LectureAnswerResultV &bar)
{
    // isHidden() reads each button's own state; isVisible() would also be false whenever the bar
    // itself is hidden.
    return {
        !bar.correctBtn()->isHidden(), !bar.rightBtn()->isHidden(), !bar.wrongBtn()->isHidden()};
}

} // namespace

TEST(LectureAnswerResultV, ButtonsFollowTheQuestion)
{
    LectureAnswerResultV bar(QRect(0, 0, 140, 25));
    bar.show();
    struct Case
    {
        ProtoMsg::CoursewareControl control;
        bool barShown;
        Shown buttons;
        bool correctEnabled;
        bool correctSelected;
    };
    ProtoMsg::CoursewareControl marked = question(10);
    marked.mutable_subject()->set_showcorrect(true);
    marked.mutable_subject()->set_showanswer(true);
    // One bar takes the rows in turn, so order matters: the row after the marked one proves that a
    // new question enables and selects the correct button again. Where the correct button or the
    // whole bar is hidden, the remaining values of the row are not compared.
    const Case cases[] = {
        {question(10), true, {true, false, false}, true, true},
        {question(5), true, {false, true, true}, true, true},
        {marked, true, {true, false, false}, false, false},
        {question(1), true, {true, false, false}, true, true},
        {question(10, "content"), false, {true, false, false}, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.control.ShortDebugString());
        // A hidden bar does not refresh its buttons, so a row that follows a hiding one would
        // otherwise test stale state.
        bar.show();
        bar.setCurCourseControl(c.control);
        EXPECT_EQ(!bar.isHidden(), c.barShown);
        if (!c.barShown)
            continue;
        const Shown s = shown(bar);
        EXPECT_EQ(s.correct, c.buttons.correct);
        EXPECT_EQ(s.right, c.buttons.right);
        EXPECT_EQ(s.wrong, c.buttons.wrong);
        if (s.correct) {
            EXPECT_EQ(bar.correctBtn()->isEnabled(), c.correctEnabled);
            EXPECT_EQ(bar.correctBtn()->myState(), c.correctSelected);
        }
        EXPECT_EQ(bar.answerBtn()->myState(), c.control.subject().showanswer());
        EXPECT_FALSE(bar.analyseBtn()->myState());
    }
    // A hidden bar only keeps the control.
    bar.hide();
    bar.setCurCourseControl(marked);
    bar.setCurCourseControl(question(5));
    EXPECT_TRUE(bar.isHidden());
    EXPECT_EQ(bar.curCourseControl()->subject().subjecttypeid(), 5);
    // A visible bar would show the right button for type 5; it stays hidden because the buttons
    // were not refreshed.
    EXPECT_EQ(shown(bar).right, false);
}

TEST(LectureAnswerResultV, MarkingReportsTheVerdictAndShowsTheMarkedState)
{
    struct Case
    {
        int typeId;
        // With nullopt the choices field is left unset, as for a question nobody has answered.
        std::optional<const char *> choices;
        const char *right;
        const char *press;
        const char *verdict;
    };
    // Choices are compared as a set of letters: "CA" against "A,C" gives 5 despite order and
    // comma, while "AB" against "A" gives 1 because of the extra letter. Type 5 is judged by hand,
    // so the button pressed decides.
    const Case cases[] = {
        {2, "CA", "A,C", "correct", "result 5"},
        {1, "AB", "A", "correct", "result 1"},
        {1, std::nullopt, "A", "correct", "result 1"},
        {5, "文字作答", "", "right", "result 5"},
        {5, "文字作答", "", "wrong", "result 1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.press) + " " + c.verdict);
        LectureAnswerResultV bar(QRect(0, 0, 140, 25));
        Window window;
        window.bar = &bar;
        bar.delegate = &window;
        bar.show();
        ProtoMsg::CoursewareControl q = question(c.typeId);
        if (c.choices)
            q.mutable_subject()->set_choices(*c.choices);
        q.mutable_subject()->set_rightanswer(c.right);
        bar.setCurCourseControl(q);
        QPushButton *button = QString(c.press) == "correct" ? bar.correctBtn()
            : QString(c.press) == "right"                   ? bar.rightBtn()
                                                            : bar.wrongBtn();
        // click() also works on a hidden button, so without this check a press no teacher could
        // make would pass.
        ASSERT_FALSE(button->isHidden());
        button->click();
        EXPECT_EQ(window.calls, QStringList {c.verdict});
        const Shown s = shown(bar);
        EXPECT_TRUE(s.correct);
        EXPECT_FALSE(s.right || s.wrong);
        EXPECT_FALSE(bar.correctBtn()->isEnabled());
        EXPECT_FALSE(bar.correctBtn()->myState());
    }
}

TEST(LectureAnswerResultV, TogglesFlipTheirLookAndReportEachPress)
{
    LectureAnswerResultV bar(QRect(0, 0, 140, 25));
    Window window;
    window.bar = &bar;
    bar.delegate = &window;
    bar.show();
    bar.setCurCourseControl(question(5));
    bar.answerBtn()->click();
    EXPECT_TRUE(bar.answerBtn()->myState());
    bar.answerBtn()->click();
    EXPECT_FALSE(bar.answerBtn()->myState());
    bar.analyseBtn()->click();
    EXPECT_TRUE(bar.analyseBtn()->myState());
    // The extra parentheses keep the preprocessor from splitting the macro's arguments at the
    // commas inside the braces.
    EXPECT_EQ(window.calls, (QStringList {"answer", "answer", "analyses"}));

    // Without a window the look still changes; marking without a control
    // refreshes nothing it does not have.
    LectureAnswerResultV alone(QRect(0, 0, 140, 25));
    alone.show();
    alone.answerBtn()->click();
    EXPECT_TRUE(alone.answerBtn()->myState());
    // No control is stored yet, so the press only has to return without one.
    alone.correctBtn()->click();
    alone.setCurCourseControl(question(5));
    alone.rightBtn()->click();
    // With no delegate nobody stores a marked control, so the button stays, unlike in the marking
    // test.
    EXPECT_FALSE(alone.rightBtn()->isHidden());
}
