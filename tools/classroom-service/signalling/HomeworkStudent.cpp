/*
 * Plays the student's side of one homework over a signalling connection. Frames the student
 * receives pass through frameReceived, which drops what does not concern m_key and either shows
 * the first page or hands the teacher's control to answer(). That updates the current page or its
 * stored question and, for page turns and marks, replies through showPage, the one place that
 * sends and that moves m_current. The questions are built once in the constructor and then carry
 * their marks from control to control.
 */
#include "classroom-service/signalling/HomeworkStudent.h"

#include "classroom-service/signalling/SignallingStudent.h"
#include "signalling/proto/WindowControlRoot.pb.h"

#include <algorithm>

using namespace ProtoMsg;

namespace {
constexpr quint16 kLive = 2;
constexpr quint16 kWindow = 5;
} // namespace

// At least one page is kept even when pages is zero or negative, so m_questions is never empty and
// m_current indexes an existing question.
HomeworkStudent::HomeworkStudent(SignallingStudent &student, const QString &key, int pages,
    const QString &answerBase, QObject *parent)
    : QObject(parent)
    , m_student(&student)
    , m_key(key)
    , m_pages(std::max(1, pages))
    , m_answerBase(answerBase)
{
    // Indexes count from 0 and names from 1: with key "k" the first page gets subject "k-q1" and
    // picture "k-1.png". The picture name is appended directly to answerBase, which has to bring
    // its own trailing separator.
    for (int i = 0; i < m_pages; ++i) {
        HomeworkQuestion q;
        q.set_subjectid(QStringLiteral("%1-q%2").arg(key).arg(i + 1).toStdString());
        q.set_subjectindex(i);
        // The first question is a choice, the others are written.
        q.set_subjecttypeid(i == 0 ? 1 : 4);
        q.set_status(HOMEWORK_QUESTION_STATUS_CORRECTING);
        if (i == 0)
            q.set_studentchoices("B");
        q.set_answerscreenshot(
            (answerBase + QStringLiteral("%1-%2.png").arg(key).arg(i + 1)).toStdString());
        m_questions.append(q);
    }
    connect(&student, &SignallingStudent::frameReceived, this, &HomeworkStudent::frameReceived);
}

HomeworkQuestion HomeworkStudent::question(int page) const
{
    return m_questions.value(std::clamp(page, 0, m_pages - 1));
}

void HomeworkStudent::frameReceived(const SignallingFrameData &frame)
{
    if (frame.module == kWindow && frame.type == WINDOW_CONTROL) {
        WindowControl w;
        if (!w.ParseFromArray(frame.payload.constData(), int(frame.payload.size())))
            return;
        if (w.windowstatus() != WINDOW_STATUS_OPEN || !w.has_homework()
            || QString::fromStdString(w.homework().cid()) != m_key)
            return;
        // Kept because showPage sends it with each later page; the teacher's homework controls do
        // not change it.
        m_type = w.homework().type();
        const HomeworkStatus status = w.homework().status();
        showPage(0,
            status == HOMEWORK_STATUS_DOING ? HOMEWORK_PAGE_TYPE_STUDENT_SOLVING
                                            : HOMEWORK_PAGE_TYPE_TEACHER_CORRECTING,
            status);
        return;
    }
    if (frame.module != kLive || frame.type != HOMEWORK_CONTROL)
        return;
    HomeworkControl control;
    if (!control.ParseFromArray(frame.payload.constData(), int(frame.payload.size())))
        return;
    if (QString::fromStdString(control.cid()) != m_key)
        return;
    answer(control);
}

void HomeworkStudent::answer(const HomeworkControl &teacher)
{
    const HomeworkPageType pageType
        = teacher.has_pagetype() ? teacher.pagetype() : HOMEWORK_PAGE_TYPE_TEACHER_CORRECTING;
    const HomeworkStatus status
        = teacher.has_status() ? teacher.status() : HOMEWORK_STATUS_CORRECTING;
    switch (teacher.controltype()) {
    // On the first page this stays at 0 and sends that page again; the next-page case does the
    // same on the last one.
    case HOMEWORK_CONTROL_TYPE_TO_PREV_PAGE:
        m_heard.append(teacher);
        showPage(std::max(0, m_current - 1), pageType, status);
        break;
    case HOMEWORK_CONTROL_TYPE_TO_NEXT_PAGE:
        m_heard.append(teacher);
        showPage(std::min(m_pages - 1, m_current + 1), pageType, status);
        break;
    // showPage fills in the question of what it sends, so a turn that has one is taken for an
    // echo. Answering it would send another turn, which would come back and be answered again
    // without end.
    case HOMEWORK_CONTROL_TYPE_TURN_TO_PAGE:
        // Our own turns come back from the room too.
        if (teacher.has_question())
            return;
        m_heard.append(teacher);
        showPage(std::clamp(teacher.current(), 0, m_pages - 1), pageType, status);
        break;
    case HOMEWORK_CONTROL_TYPE_TEACHER_COMFIRM: {
        m_heard.append(teacher);
        // Marked before showPage, which copies the question and the list of statuses into its
        // message. A result other than "right", an empty one included, counts as wrong.
        HomeworkQuestion &q = m_questions[m_current];
        q.set_result(teacher.question().result());
        q.set_status(teacher.question().result() == "right" ? HOMEWORK_QUESTION_STATUS_RIGHT
                                                            : HOMEWORK_QUESTION_STATUS_WRONG);
        showPage(m_current, HOMEWORK_PAGE_TYPE_TEACHER_CORRECTING, HOMEWORK_STATUS_CORRECTING);
        break;
    }
    // Stored without a reply: the flags go out when this question's page is next sent.
    case HOMEWORK_CONTROL_TYPE_SHOW_ANALYSE:
    case HOMEWORK_CONTROL_TYPE_SHOW_RIGHT_ANSWER:
        m_heard.append(teacher);
        m_questions[m_current].set_showanalyses(teacher.question().showanalyses());
        m_questions[m_current].set_showrightanswer(teacher.question().showrightanswer());
        break;
    case HOMEWORK_CONTROL_TYPE_TEACHER_WRITING_UPLOAD:
        m_heard.append(teacher);
        m_questions[m_current].set_correctscreenshot(teacher.question().correctscreenshot());
        m_questions[m_current].set_status(teacher.question().status());
        break;
    case HOMEWORK_CONTROL_TYPE_EXTEND_ANSWER_ZONE:
    case HOMEWORK_CONTROL_TYPE_STUDENT_FINAL_COMFIRM:
    case HOMEWORK_CONTROL_TYPE_TEACHER_FINAL_COMFIRM:
    case HOMEWORK_CONTROL_TYPE_TEACHER_SAVE_COMMENT:
        m_heard.append(teacher);
        break;
    default:
        break;
    }
}

void HomeworkStudent::showPage(
    int page, HomeworkPageType pageType, HomeworkStatus status, HomeworkControlType controlType)
{
    if (!m_student)
        return;
    m_current = std::clamp(page, 0, m_pages - 1);
    HomeworkControl c;
    c.set_cid(m_key.toStdString());
    c.set_type(m_type);
    c.set_controltype(controlType);
    c.set_status(status);
    c.set_pagetype(pageType);
    c.set_title("课前小测");
    c.set_current(m_current);
    c.set_total(m_pages);
    *c.mutable_question() = m_questions.at(m_current);
    // One status per page in page order, so the list is as long as the total sent above.
    for (const HomeworkQuestion &q : m_questions)
        c.add_questionstatus(q.status());
    m_student->send(kLive, HOMEWORK_CONTROL, c);
}
