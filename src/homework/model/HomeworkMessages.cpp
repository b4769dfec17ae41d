/*
 * Maps received homework controls to window actions, checks the numbers they carry, and builds the
 * controls to send. Every outgoing message starts in make, and each builder then adds the fields
 * of its own type. judge, showRightAnswer and showAnalyses share onQuestion, which changes the
 * caller's received question as well as the message. writingUpload later reads the verdict back
 * from that question, so the caller has to pass the same one to both. Functions that return an
 * optional give nothing when their input cannot be used, and the caller must test for that.
 */
#include "homework/model/HomeworkMessages.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

using namespace ProtoMsg;

namespace HomeworkMessages {

Received receivedEffect(HomeworkControlType type)
{
    switch (type) {
    case HOMEWORK_CONTROL_TYPE_OPEN:
    case HOMEWORK_CONTROL_TYPE_TURN_TO_PAGE:
    case HOMEWORK_CONTROL_TYPE_STUDENT_COMFIRM:
    case HOMEWORK_CONTROL_TYPE_SHOW_ANALYSE:
    case HOMEWORK_CONTROL_TYPE_SHOW_RIGHT_ANSWER:
    case HOMEWORK_CONTROL_TYPE_TEACHER_WRITING_UPLOAD:
        return Received::reloadPage;
    case HOMEWORK_CONTROL_TYPE_CLOSE:
        return Received::hideWindow;
    case HOMEWORK_CONTROL_TYPE_MOVED:
        return Received::move;
    case HOMEWORK_CONTROL_TYPE_MAXIMIZED:
        return Received::maximise;
    case HOMEWORK_CONTROL_TYPE_NORMALIZED:
        return Received::restore;
    case HOMEWORK_CONTROL_TYPE_STUDENT_CHOISE:
        return Received::showQuestion;
    case HOMEWORK_CONTROL_TYPE_EXTEND_ANSWER_ZONE:
        return Received::extendCanvas;
    case HOMEWORK_CONTROL_TYPE_STUDENT_FINAL_COMFIRM:
    case HOMEWORK_CONTROL_TYPE_TEACHER_FINAL_COMFIRM:
        return Received::finalSubmit;
    case HOMEWORK_CONTROL_TYPE_RAISE:
        return Received::raise;
    // Types without a case end here, among them TEACHER_COMFIRM and TEACHER_SAVE_COMMENT, which
    // this module sends itself.
    default:
        return Received::nothing;
    }
}

namespace {

// The sender's status is not written here. A builder whose message needs a status sets it itself.
HomeworkControl make(const Sender &s, HomeworkControlType type)
{
    HomeworkControl m;
    m.set_cid(s.cid.toStdString());
    m.set_type(s.type);
    m.set_controltype(type);
    return m;
}

// Turning pages shows the student's page while the homework is being done,
// the correcting page afterwards.
void setPageOfStatus(HomeworkControl &m, HomeworkStatus status)
{
    m.set_pagetype(status == HOMEWORK_STATUS_DOING ? HOMEWORK_PAGE_TYPE_STUDENT_SOLVING
                                                   : HOMEWORK_PAGE_TYPE_TEACHER_CORRECTING);
    m.set_status(status);
}

// The change lands on the received question, and the message carries it as
// it then stands.
std::optional<HomeworkControl> onQuestion(const Sender &s, HomeworkControlType type,
    HomeworkQuestion *received, const std::function<void(HomeworkQuestion &)> &change)
{
    // Without a received question `change` is not run and no message is built.
    if (!received)
        return std::nullopt;
    change(*received);
    HomeworkControl m = make(s, type);
    m.set_pagetype(HOMEWORK_PAGE_TYPE_TEACHER_CORRECTING);
    *m.mutable_question() = *received;
    return m;
}

} // namespace

// No page number goes along, unlike in turnToPage; the control type alone gives the direction.
HomeworkControl turnPage(const Sender &s, HomeworkControlType prevOrNext)
{
    HomeworkControl m = make(s, prevOrNext);
    setPageOfStatus(m, s.status);
    return m;
}

HomeworkControl turnToPage(const Sender &s, qint32 page)
{
    HomeworkControl m = make(s, HOMEWORK_CONTROL_TYPE_TURN_TO_PAGE);
    m.set_current(page);
    setPageOfStatus(m, s.status);
    return m;
}

std::optional<float> answerZoneHeight(double windowWidth)
{
    // Written as a negation so that NaN is refused too. Infinity needs its own test, as it would
    // otherwise give a height of 0.
    if (!(windowWidth > 0) || !std::isfinite(windowWidth))
        return std::nullopt;
    // At a width of 1000, one percent is 10 points, so 50 points travel as 5.
    return float(50.0 / (windowWidth / 100.0));
}

std::optional<HomeworkControl> extendAnswerZone(
    const Sender &s, const HomeworkQuestion *onScreen, double windowWidth)
{
    const auto height = answerZoneHeight(windowWidth);
    if (!onScreen || !height)
        return std::nullopt;
    HomeworkControl m = make(s, HOMEWORK_CONTROL_TYPE_EXTEND_ANSWER_ZONE);
    m.set_pagetype(HOMEWORK_PAGE_TYPE_STUDENT_SOLVING);
    m.set_status(HOMEWORK_STATUS_DOING);
    HomeworkQuestion *q = m.mutable_question();
    *q = *onScreen;
    // These two fields are set after the copy, which would overwrite them. Only the copy loses its
    // screenshot; the question on screen is left as it was.
    q->set_answerscreenshot("");
    q->set_answerzoneheight(*height);
    return m;
}

HomeworkControl submitAll(const Sender &s)
{
    HomeworkControl m = make(s, HOMEWORK_CONTROL_TYPE_STUDENT_FINAL_COMFIRM);
    m.set_pagetype(HOMEWORK_PAGE_TYPE_STUDENT_FINAL_CHECK);
    // The status is fixed here, whatever the sender's own status says.
    m.set_status(HOMEWORK_STATUS_DOING);
    return m;
}

std::optional<HomeworkControl> judge(
    const Sender &s, HomeworkQuestion *received, const QString &result)
{
    // Only the result is written, not the question's status. writingUpload derives the status from
    // it: "right" means right, and other non-empty text means wrong.
    return onQuestion(s, HOMEWORK_CONTROL_TYPE_TEACHER_COMFIRM, received,
        [&](HomeworkQuestion &q) { q.set_result(result.toStdString()); });
}

std::optional<HomeworkControl> showRightAnswer(
    const Sender &s, HomeworkQuestion *received, bool show)
{
    // Hiding is sent as well: with `show` false the message goes out with the flag set to false.
    return onQuestion(s, HOMEWORK_CONTROL_TYPE_SHOW_RIGHT_ANSWER, received,
        [&](HomeworkQuestion &q) { q.set_showrightanswer(show); });
}

std::optional<HomeworkControl> showAnalyses(const Sender &s, HomeworkQuestion *received, bool show)
{
    return onQuestion(s, HOMEWORK_CONTROL_TYPE_SHOW_ANALYSE, received,
        [&](HomeworkQuestion &q) { q.set_showanalyses(show); });
}

HomeworkControl submitCorrectResult(const Sender &s, const QString &comment)
{
    HomeworkControl m = make(s, HOMEWORK_CONTROL_TYPE_TEACHER_FINAL_COMFIRM);
    m.set_pagetype(HOMEWORK_PAGE_TYPE_TEACHER_FINAL_CHECK);
    m.set_teachercomment(comment.toStdString());
    return m;
}

// Carries no page type, unlike submitCorrectResult, which sends the same comment with the final
// check page.
HomeworkControl saveComment(const Sender &s, const QString &comment)
{
    HomeworkControl m = make(s, HOMEWORK_CONTROL_TYPE_TEACHER_SAVE_COMMENT);
    m.set_teachercomment(comment.toStdString());
    return m;
}

std::optional<HomeworkControl> writingUpload(const Sender &s, const HomeworkQuestion &onScreen,
    const QString &address, double windowWidth, const HomeworkQuestion *received)
{
    const auto height = answerZoneHeight(windowWidth);
    if (!height)
        return std::nullopt;
    HomeworkControl m = make(s, HOMEWORK_CONTROL_TYPE_TEACHER_WRITING_UPLOAD);
    m.set_pagetype(HOMEWORK_PAGE_TYPE_TEACHER_CORRECTING);
    m.set_status(HOMEWORK_STATUS_CORRECTING);
    HomeworkQuestion *q = m.mutable_question();
    *q = onScreen;
    // The received verdict wins over the one on screen, but only for the same subject and only
    // when there is one. An empty result must not wipe out a verdict already in the copy.
    if (received && received->subjectid() == onScreen.subjectid() && !received->result().empty())
        q->set_result(received->result());
    q->set_correctscreenshot(address.toStdString());
    // Runs after the verdict is merged, since the status follows from it. If the screen has no
    // result and the received question says "right", the status becomes right. With no result at
    // all, a status of right or wrong stays and anything else becomes correcting.
    if (!q->result().empty())
        q->set_status(q->result() == "right" ? HOMEWORK_QUESTION_STATUS_RIGHT
                                             : HOMEWORK_QUESTION_STATUS_WRONG);
    else if (q->status() != HOMEWORK_QUESTION_STATUS_RIGHT
        && q->status() != HOMEWORK_QUESTION_STATUS_WRONG)
        q->set_status(HOMEWORK_QUESTION_STATUS_CORRECTING);
    // Replaces the height copied from the screen with 50 points expressed in percent of this
    // window.
    q->set_answerzoneheight(*height);
    return m;
}

std::optional<double> extendPoints(const HomeworkQuestion &q, double windowWidth)
{
    // A missing height gives nothing, while a height of 0 that was sent gives 0 points.
    if (!q.has_answerzoneheight())
        return std::nullopt;
    const double percent = q.answerzoneheight();
    if (!std::isfinite(percent) || percent < 0 || !std::isfinite(windowWidth) || windowWidth <= 0)
        return std::nullopt;
    // The reverse of answerZoneHeight: 5 percent of 1000 is 50 points. 500 percent would be 5000
    // and is cut to 4000.
    return std::min(percent * windowWidth / 100.0, kMaxExtendPoints);
}

std::optional<std::pair<float, float>> movePosition(const HomeworkControl &m)
{
    // One unusable coordinate drops both, so the window does not move along a single axis.
    if (!std::isfinite(m.x()) || !std::isfinite(m.y()))
        return std::nullopt;
    return std::make_pair(m.x(), m.y());
}

std::optional<qint32> pageIndex(const HomeworkControl &m)
{
    if (m.current() < 0)
        return std::nullopt;
    return m.current();
}

std::optional<qint32> pageToReload(
    const HomeworkControl &m, const HomeworkQuestion *onScreen, qint64 pageOnScreen)
{
    // A page that was sent decides alone: when it is negative the result is nothing, with no
    // fallback to the page on screen. The presence test comes first because pageIndex cannot tell
    // an unset page from its default value.
    if (m.has_current())
        return pageIndex(m);
    // The null test must come before subjectid is read, and the range test keeps the cast to
    // qint32 below from changing the number.
    if (!onScreen || pageOnScreen < 0 || pageOnScreen > INT32_MAX
        || onScreen->subjectid() != m.question().subjectid())
        return std::nullopt;
    return qint32(pageOnScreen);
}

qint32 pageCount(const HomeworkControl &m)
{
    return std::max<qint32>(0, m.total());
}

QList<HomeworkQuestionStatus> summaryStatuses(const HomeworkControl &m)
{
    QList<HomeworkQuestionStatus> list;
    // The cap also bounds the memory reserved: of 800 states sent, the first 500 are kept, in
    // order.
    const int n = std::min(m.questionstatus_size(), kMaxSummaryEntries);
    list.reserve(n);
    for (int i = 0; i < n; ++i)
        list.append(m.questionstatus(i));
    return list;
}

} // namespace HomeworkMessages
