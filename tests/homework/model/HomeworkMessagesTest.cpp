/*
 * Checks the control messages built for a homework window and the way received ones are read. A
 * Sender supplies the key, homework type and status, and a builder adds the fields its control
 * type needs, returning nothing when a required question or width is unusable. Judging writes the
 * verdict into the question it is given, and a later page upload reads it from there, so the order
 * of those calls matters. On the receiving side a control is mapped to an effect, its numbers are
 * checked, and the page to reload is worked out from the question on screen. The last test covers
 * the page ids that tie a page to its homework key and status.
 */
#include "homework/model/HomeworkMessages.h"
#include "homework/model/HomeworkPages.h"

#include <cmath>
#include <functional>
#include <optional>

#include <gtest/gtest.h>

using namespace ProtoMsg;
using namespace HomeworkMessages;

namespace {

// Starts with a status, a screenshot and the result "wrong", so tests can see what a builder
// replaces or keeps. The answer and analysis switches are left unset, so finding one set later
// shows that a builder did it.
HomeworkQuestion question()
{
    HomeworkQuestion q;
    q.set_subjectid("s-7");
    q.set_subjectindex(3);
    q.set_subjecttypeid(4);
    q.set_status(HOMEWORK_QUESTION_STATUS_DOING);
    q.set_answerscreenshot("http://pics/a.png");
    q.set_result("wrong");
    return q;
}

// Which optional fields a message carries, in one text: "status pageType
// current question teacherComment".
std::string fieldsOf(const HomeworkControl &m)
{
    // The order of the add calls is the order of the names in the text, so the expected strings
    // must follow it. cid, type and controltype are left out because the sending test checks them
    // separately. A new message field goes unnoticed until it is added here.
    std::string s;
    auto add = [&](bool has, const char *name) {
        if (has)
            s += (s.empty() ? "" : " ") + std::string(name);
    };
    add(m.has_status(), "status");
    add(m.has_pagetype(), "pageType");
    add(m.has_title(), "title");
    add(m.has_current(), "current");
    add(m.has_total(), "total");
    add(m.has_question(), "question");
    // A repeated field has no presence flag, so it counts as carried once it holds an entry.
    add(m.questionstatus_size() > 0, "questionStatus");
    add(m.has_teachercomment(), "teacherComment");
    add(m.has_x(), "x");
    add(m.has_y(), "y");
    add(m.has_z(), "z");
    return s;
}

} // namespace

// Every message the teacher's window sends: its type, the fields it carries
// (nothing more: a field left out is not set) and their values.
TEST(HomeworkMessagesTest, SentMessagesCarryOnlyTheirFields)
{
    // Not const, because judge writes into it. The rows share this one question, so those after
    // "judged" see the result "right".
    HomeworkQuestion q = question();
    const Sender doing {
        QStringLiteral("hw9"), HOMEWORK_TYPE_LEARNING_AFTER_CLASS, HOMEWORK_STATUS_DOING};
    // Differs from the other sender in type and status, which shows where a builder ignores the
    // sender's status: the answer space and submit-all messages carry DOING although this sender
    // is CORRECTING.
    const Sender correcting {
        QStringLiteral("hw9"), HOMEWORK_TYPE_TEST_BEFORE_CLASS, HOMEWORK_STATUS_CORRECTING};

    struct Row
    {
        const char *name;
        // Called in the loop rather than while the table is filled, so the row's name is in the
        // trace when something fails. The return type is optional because some builders can
        // decline; the plain messages convert to it.
        std::function<std::optional<HomeworkControl>()> build;
        HomeworkControlType type;
        std::string fields;
        HomeworkPageType pageType; // when carried
        // Rows whose message lacks the field hold {} here, which is never compared.
        HomeworkStatus status; // when carried
    };
    const Row rows[] = {
        {"previous while doing",
            [&] { return turnPage(doing, HOMEWORK_CONTROL_TYPE_TO_PREV_PAGE); },
            HOMEWORK_CONTROL_TYPE_TO_PREV_PAGE, "status pageType",
            HOMEWORK_PAGE_TYPE_STUDENT_SOLVING, HOMEWORK_STATUS_DOING},
        {"next while correcting",
            [&] { return turnPage(correcting, HOMEWORK_CONTROL_TYPE_TO_NEXT_PAGE); },
            HOMEWORK_CONTROL_TYPE_TO_NEXT_PAGE, "status pageType",
            HOMEWORK_PAGE_TYPE_TEACHER_CORRECTING, HOMEWORK_STATUS_CORRECTING},
        {"typed page", [&] { return turnToPage(correcting, 4); },
            HOMEWORK_CONTROL_TYPE_TURN_TO_PAGE, "status pageType current",
            HOMEWORK_PAGE_TYPE_TEACHER_CORRECTING, HOMEWORK_STATUS_CORRECTING},
        {"answer space", [&] { return extendAnswerZone(correcting, &q, 600); },
            HOMEWORK_CONTROL_TYPE_EXTEND_ANSWER_ZONE, "status pageType question",
            HOMEWORK_PAGE_TYPE_STUDENT_SOLVING, HOMEWORK_STATUS_DOING},
        {"submit all", [&] { return submitAll(correcting); },
            HOMEWORK_CONTROL_TYPE_STUDENT_FINAL_COMFIRM, "status pageType",
            HOMEWORK_PAGE_TYPE_STUDENT_FINAL_CHECK, HOMEWORK_STATUS_DOING},
        {"judged", [&] { return judge(correcting, &q, QStringLiteral("right")); },
            HOMEWORK_CONTROL_TYPE_TEACHER_COMFIRM, "pageType question",
            HOMEWORK_PAGE_TYPE_TEACHER_CORRECTING, {}},
        {"answer shown", [&] { return showRightAnswer(correcting, &q, true); },
            HOMEWORK_CONTROL_TYPE_SHOW_RIGHT_ANSWER, "pageType question",
            HOMEWORK_PAGE_TYPE_TEACHER_CORRECTING, {}},
        {"analysis shown", [&] { return showAnalyses(correcting, &q, true); },
            HOMEWORK_CONTROL_TYPE_SHOW_ANALYSE, "pageType question",
            HOMEWORK_PAGE_TYPE_TEACHER_CORRECTING, {}},
        {"result submitted", [&] { return submitCorrectResult(correcting, QStringLiteral("好")); },
            HOMEWORK_CONTROL_TYPE_TEACHER_FINAL_COMFIRM, "pageType teacherComment",
            HOMEWORK_PAGE_TYPE_TEACHER_FINAL_CHECK, {}},
        {"comment saved", [&] { return saveComment(correcting, QStringLiteral("好")); },
            HOMEWORK_CONTROL_TYPE_TEACHER_SAVE_COMMENT, "teacherComment", {}, {}},
        {"page uploaded",
            [&] { return writingUpload(correcting, q, QStringLiteral("http://u/1.png"), 600); },
            HOMEWORK_CONTROL_TYPE_TEACHER_WRITING_UPLOAD, "status pageType question",
            HOMEWORK_PAGE_TYPE_TEACHER_CORRECTING, HOMEWORK_STATUS_CORRECTING},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        const auto m = r.build();
        ASSERT_TRUE(m);
        EXPECT_EQ(m->cid(), "hw9");
        EXPECT_TRUE(m->has_type());
        EXPECT_EQ(m->controltype(), r.type);
        // Comparing the whole text catches an extra field as well as a missing one.
        EXPECT_EQ(fieldsOf(*m), r.fields);
        // An unset field reads as its default value, so the value is compared only when the field
        // is present; its presence was settled by the text above.
        if (m->has_pagetype()) {
            EXPECT_EQ(m->pagetype(), r.pageType);
        }
        if (m->has_status()) {
            EXPECT_EQ(m->status(), r.status);
        }
    }
    EXPECT_EQ(turnPage(doing, HOMEWORK_CONTROL_TYPE_TO_PREV_PAGE).type(),
        HOMEWORK_TYPE_LEARNING_AFTER_CLASS);
    // The page number is passed on as given, with no shift by one.
    EXPECT_EQ(turnToPage(doing, 4).current(), 4);
    EXPECT_EQ(saveComment(doing, QStringLiteral("很好")).teachercomment(), "很好");
}

// What the question-carrying messages change in the question they carry.
TEST(HomeworkMessagesTest, QuestionsCarryTheirChange)
{
    // Used throughout this test: the judging below leaves "right" in it, and the upload near the
    // end depends on that.
    HomeworkQuestion q = question();
    const Sender s {
        QStringLiteral("k"), HOMEWORK_TYPE_TEST_BEFORE_CLASS, HOMEWORK_STATUS_CORRECTING};

    const auto judged = judge(s, &q, QStringLiteral("right"));
    EXPECT_EQ(judged->question().result(), "right");
    EXPECT_EQ(judged->question().subjectid(), "s-7");
    EXPECT_FALSE(judged->question().has_showrightanswer());
    EXPECT_EQ(q.result(), "right"); // the received question keeps it

    EXPECT_TRUE(showRightAnswer(s, &q, true)->question().showrightanswer());
    EXPECT_FALSE(showRightAnswer(s, &q, false)->question().showrightanswer());
    // Hiding sends an explicit false, so a receiver can tell it from a message that says nothing
    // about the answer.
    EXPECT_TRUE(showRightAnswer(s, &q, false)->question().has_showrightanswer());
    EXPECT_TRUE(showAnalyses(s, &q, true)->question().showanalyses());

    const auto space = extendAnswerZone(s, &q, 600);
    // The screenshot is set to an empty text, not cleared, so the emptied value is itself carried
    // in the message.
    EXPECT_EQ(space->question().answerscreenshot(), "");
    EXPECT_TRUE(space->question().has_answerscreenshot());
    // The height is a percentage of the window width: 8.333333 percent of 600 is 50 points. A
    // receiver with a 900 wide window gets 75 from the same number.
    EXPECT_EQ(space->question().answerzoneheight(), 8.333333f);

    const auto upload = writingUpload(s, q, QStringLiteral("http://u/1.png"), 600);
    EXPECT_EQ(upload->question().correctscreenshot(), "http://u/1.png");
    // Judged right above: still right.
    EXPECT_EQ(upload->question().status(), HOMEWORK_QUESTION_STATUS_RIGHT);
    EXPECT_EQ(upload->question().answerzoneheight(), 8.333333f);
    // The student's picture survives the upload. It also shows that extendAnswerZone emptied the
    // screenshot only in its message, not in q, unlike judge, which changes the question it is
    // given.
    EXPECT_EQ(upload->question().answerscreenshot(), "http://pics/a.png");
}

// A corrected page uploaded after the teacher judged its question keeps the
// verdict, which judging wrote into the received question; a question not
// judged is being corrected.
TEST(HomeworkMessagesTest, ACorrectedPageKeepsTheTeachersVerdict)
{
    const Sender s {
        QStringLiteral("k"), HOMEWORK_TYPE_TEST_BEFORE_CLASS, HOMEWORK_STATUS_CORRECTING};
    const auto make = [](const char *subject, const char *result, HomeworkQuestionStatus status) {
        HomeworkQuestion q = question();
        q.set_subjectid(subject);
        // question() starts with the result "wrong", which would otherwise act as a verdict in the
        // rows meant to have none.
        q.clear_result();
        if (result)
            q.set_result(result);
        q.set_status(status);
        return q;
    };
    const HomeworkQuestionStatus C = HOMEWORK_QUESTION_STATUS_CORRECTING;
    const HomeworkQuestionStatus R = HOMEWORK_QUESTION_STATUS_RIGHT;
    const HomeworkQuestionStatus W = HOMEWORK_QUESTION_STATUS_WRONG;
    struct Case
    {
        const char *name;
        HomeworkQuestion onScreen;
        // Plays the part of the question that judging writes into. Without a value, a null pointer
        // is passed and only the question on screen counts.
        std::optional<HomeworkQuestion> received;
        HomeworkQuestionStatus status;
        std::string result;
    };
    // A result in the received question wins if its subject id matches: "judged again" turns wrong
    // on screen into right, while a verdict for s-8 does not touch s-7. Otherwise a right or wrong
    // already on screen is kept, and anything else, DOING included, becomes CORRECTING.
    const Case cases[] = {
        {"not judged", make("s-7", nullptr, C), std::nullopt, C, ""},
        {"judged right", make("s-7", nullptr, C), make("s-7", "right", C), R, "right"},
        {"judged wrong", make("s-7", nullptr, C), make("s-7", "wrong", C), W, "wrong"},
        {"judged another question", make("s-7", nullptr, C), make("s-8", "right", C), C, ""},
        {"the student's page says wrong", make("s-7", "wrong", W), std::nullopt, W, "wrong"},
        {"marked right without a result", make("s-7", nullptr, R), std::nullopt, R, ""},
        {"judged again", make("s-7", "wrong", W), make("s-7", "right", C), R, "right"},
        {"doing", make("s-7", nullptr, HOMEWORK_QUESTION_STATUS_DOING), std::nullopt, C, ""},
    };
    for (const Case &c : cases) {
        const auto upload = writingUpload(s, c.onScreen, QStringLiteral("http://u/2.png"), 600,
            c.received ? &*c.received : nullptr);
        ASSERT_TRUE(upload) << c.name;
        EXPECT_EQ(upload->question().status(), c.status) << c.name;
        // An unset result also reads as "", so this does not tell an unset result from an empty
        // one.
        EXPECT_EQ(upload->question().result(), c.result) << c.name;
        EXPECT_EQ(upload->question().correctscreenshot(), "http://u/2.png") << c.name;
    }
}

// Without the question they need, or a window width, nothing is sent.
TEST(HomeworkMessagesTest, NothingWithoutItsQuestionOrWidth)
{
    const HomeworkQuestion q = question();
    const Sender s;
    EXPECT_FALSE(judge(s, nullptr, QStringLiteral("right")));
    EXPECT_FALSE(showRightAnswer(s, nullptr, true));
    EXPECT_FALSE(showAnalyses(s, nullptr, true));
    EXPECT_FALSE(extendAnswerZone(s, nullptr, 600));
    // Heights are sent as a share of this width, so zero, negative and non-finite widths give no
    // usable percentage.
    for (const double w : {0.0, -600.0, double(NAN), double(INFINITY)}) {
        EXPECT_FALSE(extendAnswerZone(s, &q, w)) << w;
        // A bad width stops the whole upload, picture address included, not just the height.
        EXPECT_FALSE(writingUpload(s, q, QStringLiteral("http://u"), w)) << w;
    }
}

// What each received control type asks of the window.
TEST(HomeworkMessagesTest, ReceivedTypesAndTheirEffects)
{
    using R = Received;
    // The keys are plain numbers, so a change to the enum's numbering shows up here. Several types
    // share an effect: 1, 8, 11, 13, 14 and 19 all reload the page, and 12 and 16 both submit.
    const std::pair<int, R> rows[] = {
        {0, R::nothing},
        {1, R::reloadPage},
        {2, R::hideWindow},
        {3, R::move},
        {4, R::maximise},
        {5, R::restore},
        {6, R::nothing},
        {7, R::nothing},
        {8, R::reloadPage},
        {9, R::showQuestion},
        {10, R::extendCanvas},
        {11, R::reloadPage},
        {12, R::finalSubmit},
        {13, R::reloadPage},
        {14, R::reloadPage},
        {15, R::nothing},
        {16, R::finalSubmit},
        {17, R::raise},
        {18, R::nothing},
        {19, R::reloadPage},
        {20, R::nothing},
        {21, R::nothing},
    };
    for (const auto &[type, effect] : rows)
        EXPECT_EQ(receivedEffect(HomeworkControlType(type)), effect) << type;
}

// Received numbers that cannot be used are ignored, growth is capped, and so
// is the summary.
TEST(HomeworkMessagesTest, ReceivedNumbersAreChecked)
{
    struct Zone
    {
        std::optional<float> percent;
        double width;
        std::optional<double> points;
    };
    // Points are percent times width over 100, so 8.333333 at 900 gives 75. Zero is a valid height
    // and differs from an unset one, which gives nothing. A million percent would be 9000000
    // points and is cut to the cap.
    const Zone zones[] = {
        {8.333333f, 900, 75.0},
        {0.0f, 900, 0.0},
        {std::nullopt, 900, std::nullopt},
        {-5.0f, 900, std::nullopt},
        {float(NAN), 900, std::nullopt},
        {float(INFINITY), 900, std::nullopt},
        {10.0f, 0, std::nullopt},
        {1.0e6f, 900, kMaxExtendPoints},
    };
    for (const Zone &z : zones) {
        HomeworkQuestion q;
        if (z.percent)
            q.set_answerzoneheight(*z.percent);
        const auto got = extendPoints(q, z.width);
        // Stops before the values are compared if only one side has one; the -1 merely stands in
        // for an unset percent in the failure text.
        ASSERT_EQ(got.has_value(), z.points.has_value()) << z.percent.value_or(-1);
        if (got) {
            // The percentage is a rounded float, so the product can miss 75 by a tiny amount.
            EXPECT_NEAR(*got, *z.points, 0.001);
        }
    }

    HomeworkControl m;
    m.set_x(10);
    m.set_y(-3);
    // Negative coordinates are valid; only values that are not finite are refused.
    EXPECT_EQ(movePosition(m), std::make_pair(10.0f, -3.0f));
    m.set_y(NAN);
    EXPECT_FALSE(movePosition(m));
    // Makes y usable again, so that the refusal below can only come from x.
    m.set_y(1);
    m.set_x(INFINITY);
    EXPECT_FALSE(movePosition(m));

    m.set_current(-1);
    m.set_total(-4);
    // A negative page gives no index, while a negative total counts as 0 pages.
    EXPECT_FALSE(pageIndex(m));
    EXPECT_EQ(pageCount(m), 0);
    m.set_current(2);
    // The total is still -4 here: the index is checked on its own, not against the page count.
    EXPECT_EQ(pageIndex(m), 2);

    // Adds 20 entries more than the cap, so the size below shows that the surplus is dropped.
    for (int i = 0; i < kMaxSummaryEntries + 20; ++i)
        m.add_questionstatus(HOMEWORK_QUESTION_STATUS_RIGHT);
    EXPECT_EQ(summaryStatuses(m).size(), kMaxSummaryEntries);
}

// The teacher's own answer, analysis and corrected page come back from the
// room without a page: they reload the page on screen when it still shows
// their question, never page 1.
TEST(HomeworkMessagesTest, AControlWithoutAPageReloadsThePageOfItsQuestion)
{
    const Sender s {
        QStringLiteral("k"), HOMEWORK_TYPE_TEST_BEFORE_CLASS, HOMEWORK_STATUS_CORRECTING};
    HomeworkQuestion shown = question();
    HomeworkQuestion other = question();
    other.set_subjectid("s-1");
    // A copy of its own, because the builders work through a pointer to it while shown must stay
    // as the question on screen.
    HomeworkQuestion received = shown;
    // Dereferenced without a check: the question is there, and so is a valid width for the upload
    // below, so both builders return a message.
    const HomeworkControl answer = *showRightAnswer(s, &received, true);
    const HomeworkControl upload
        = *writingUpload(s, shown, QStringLiteral("http://u/3.png"), 600, &received);
    // The same control with a page named, to show that a named page takes precedence over the
    // question comparison.
    HomeworkControl turned = answer;
    turned.set_current(4);
    const struct
    {
        const char *name;
        HomeworkControl control;
        const HomeworkQuestion *onScreen;
        qint64 page;
        std::optional<qint32> reloaded;
    } cases[] = {
        {"answer shown", answer, &shown, 2, 2},
        {"corrected page", upload, &shown, 2, 2},
        {"another question shows by then", upload, &other, 3, std::nullopt},
        {"no question shown", answer, nullptr, -1, std::nullopt},
        {"a page named", turned, &other, 3, 4},
    };
    // A named page is used even when another question shows, hence 4 in the last row. Without one,
    // the subject ids must match, and the result is the page on screen, here 2; s-7 against s-1
    // reloads nothing.
    for (const auto &c : cases)
        EXPECT_EQ(pageToReload(c.control, c.onScreen, c.page), c.reloaded) << c.name;
}

// Page ids: the page, the key and the suffix of the status.
TEST(HomeworkPagesTest, PageIdsByStatus)
{
    struct Row
    {
        qint64 page;
        const char *key;
        HomeworkStatus status;
        const char *id;
    };
    // Only DOING gives the suffix 0; the other three statuses share 1, so a page keeps its id when
    // its homework goes from CORRECTING to CORRECTED.
    const Row rows[] = {
        {0, "hw9", HOMEWORK_STATUS_DOING, "0@hw9#0"},
        {2, "K", HOMEWORK_STATUS_CORRECTING, "2@K#1"},
        {2, "K", HOMEWORK_STATUS_CORRECTED, "2@K#1"},
        {11, "K", HOMEWORK_STATUS_INVAILD, "11@K#1"},
    };
    for (const Row &r : rows)
        EXPECT_EQ(HomeworkPages::pageId(r.page, QString::fromUtf8(r.key), r.status),
            QString::fromUtf8(r.id));
    // Picture ids have the page and the key but no status suffix.
    EXPECT_EQ(HomeworkPages::pictureCid(3, QStringLiteral("hw9")), QStringLiteral("3@hw9"));
    EXPECT_EQ(HomeworkPages::kInitialCid, QStringLiteral("8000"));

    // "@" and "#" separate the parts of a page id, so a key containing one would make the id
    // ambiguous: "a@b" on page 2 would read "2@a@b#0". Empty keys and line breaks are refused too.
    for (const char *bad : {"", "a@b", "a#1", "a\nb"})
        EXPECT_FALSE(HomeworkPages::isUsableKey(QString::fromUtf8(bad))) << bad;
    EXPECT_TRUE(HomeworkPages::isUsableKey(QStringLiteral("hw-9_作业")));

    for (int t : {1, 2, 10, 11})
        EXPECT_TRUE(HomeworkPages::isChoiceQuestion(t));
    // 0, 3, 9 and 12 are the direct neighbours of the accepted numbers, so widening either range
    // by one fails here.
    for (int t : {0, 3, 9, 12})
        EXPECT_FALSE(HomeworkPages::isChoiceQuestion(t));
}
