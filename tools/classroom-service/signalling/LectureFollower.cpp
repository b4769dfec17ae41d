/*
 * Keeps track of the lecture page a scripted student sees and answers its question after a delay.
 * Courseware and window frames lead to show(), which replaces m_shown and may start a timer
 * through answerLater(). Question frames refresh the shown subject and record in m_answered the
 * pages that already have choices. When the timer fires it checks both again, so an answer depends
 * on the state at that moment and not on the state when the page appeared.
 */
#include "classroom-service/signalling/LectureFollower.h"

#include "classroom-service/signalling/SignallingProto.h"
#include "classroom-service/signalling/SignallingStudent.h"
#include "signalling/SignallingModules.h"

#include <QTimer>
#include <cmath>

using namespace ProtoMsg;

namespace {

QString text(const std::string &s)
{
    return QString::fromStdString(s);
}

// The range is checked before the cast because converting NaN, infinity or a too large double to
// int is undefined. 2.7 gives page 2; -1 stands for an unusable page.
int pageOf(double page)
{
    return std::isfinite(page) && page >= 0 && page < 1e9 ? int(page) : -1;
}

// The newline keeps cid and number apart: "a1" with page 2 and "a" with page 12 would otherwise
// both give "a12".
QString keyOf(const QString &cid, int page)
{
    return cid + QLatin1Char('\n') + QString::number(page);
}

// Partial parsing also accepts a message that lacks required fields.
template<typename M> bool decode(M &m, const QByteArray &payload)
{
    return m.ParsePartialFromArray(payload.constData(), int(payload.size()));
}

} // namespace

LectureFollower::LectureFollower(SignallingStudent &student, int answerAfterMs)
    : QObject(&student)
    , m_student(&student)
    , m_answerAfterMs(answerAfterMs)
{
    connect(&student, &SignallingStudent::frameReceived, this, &LectureFollower::frameReceived);
}

QString LectureFollower::scriptedChoices(const QString &subjectId)
{
    if (subjectId == QLatin1String("lq-1"))
        return QStringLiteral("D");
    if (subjectId == QLatin1String("lq-2"))
        return QStringLiteral("C#A");
    if (subjectId == QLatin1String("lq-3"))
        return QStringLiteral("(0,3)、(3,0)");
    return QStringLiteral("A");
}

void LectureFollower::frameReceived(const SignallingFrameData &frame)
{
    if (frame.type == COURSEWARE_CONTROL || frame.type == COURSEWARE_CONTROL_V2) {
        CoursewareControl control;
        if (decode(control, frame.payload))
            show(control);
    } else if (frame.type == WINDOW_CONTROL) {
        WindowControl window;
        if (decode(window, frame.payload) && window.has_courseware()) {
            CoursewareControl control = window.courseware();
            // show() passes over types it does not handle, so the courseware inside a window is
            // given the open type whatever it carried.
            control.set_controltype(CCT_OPEN);
            show(control);
        }
    } else if (frame.type == SUBJECT_CONTROL || frame.type == SUBJECT_CONTROL_V2) {
        SubjectControl question;
        if (!decode(question, frame.payload))
            return;
        const int page = pageOf(question.page());
        if (page < 0)
            return;
        if (text(question.cid()) == m_shown.cid && page == m_shown.page)
            m_shown.subject = question.data();
        // Recorded even for a page that is not on show, so turning to it later, or a timer already
        // running for it, sends no second answer.
        if (question.data().has_choices())
            m_answered.insert(keyOf(text(question.cid()), page));
    }
}

void LectureFollower::show(const CoursewareControl &control)
{
    const auto type = control.controltype();
    if (type == CCT_CLOSE && text(control.cid()) == m_shown.cid) {
        // The reset page of -1 matches no pending timer's key, so answers still waiting are
        // dropped.
        m_shown = Shown();
        return;
    }
    if (type != CCT_OPEN && type != CCT_CHANGED)
        return;
    const int page = pageOf(control.currentpage());
    if (page < 0)
        return;
    m_shown.cid = text(control.cid());
    m_shown.page = page;
    m_shown.type = text(control.type());
    m_shown.subject = control.subject();
    m_shown.coursewareType = control.coursewaretype();
    if (m_shown.type == QLatin1String("singleSubject") && !m_shown.subject.has_choices()
        && !m_shown.subject.showcorrect())
        answerLater();
}

void LectureFollower::answerLater()
{
    const QString key = keyOf(m_shown.cid, m_shown.page);
    // Each showing starts its own timer. With 4000 ms, showing page 3 at 0 s, page 4 at 1 s and
    // page 3 again at 2 s answers page 3 at 4 s; the timer due at 6 s finds the key in m_answered,
    // and the one for page 4 finds another page on show.
    QTimer::singleShot(std::max(0, m_answerAfterMs), this, [this, key] {
        // Only the question still on show, and only once.
        if (!m_student || !m_student->hasEntered() || m_answered.contains(key)
            || keyOf(m_shown.cid, m_shown.page) != key)
            return;
        m_answered.insert(key);
        SubjectControl answer;
        answer.set_cid(m_shown.cid.toStdString());
        answer.set_page(float(m_shown.page));
        *answer.mutable_data() = m_shown.subject;
        answer.mutable_data()->set_choices(
            scriptedChoices(text(m_shown.subject.subjectid())).toStdString());
        answer.set_coursewaretype(m_shown.coursewareType);
        m_student->send(SignallingModules::kLive, SUBJECT_CONTROL_V2, answer);
        ++m_answersSent;
    });
}
