/*
 * Fills a lesson's signalling room with scripted students once the teacher logs in. A received
 * frame goes through openedClass to seat(), which makes each student with seatOne, records it in
 * m_seated and only then connects it with join. From there single-shot timers drive leaving,
 * returning and the timetable, while signal handlers on each student report devices and answer
 * invitations. Timers hold students through QPointer or look the room up again, since either may
 * be gone when they fire. Nothing is seated until setEnabled(true), and steps have to be set
 * before the login to shape the seating.
 */
#include "classroom-service/signalling/SeatedStudents.h"

#include "classroom-service/ClassroomService.h"
#include "classroom-service/routes/DriveFiles.h"
#include "classroom-service/routes/ServiceData.h"
#include "classroom-service/signalling/HomeworkStudent.h"
#include "classroom-service/signalling/LectureFollower.h"
#include "classroom-service/signalling/SignallingStudent.h"
#include "classroom-service/signalling/StudentMediaAnswer.h"
#include "classroom-service/signalling/WebCoursewareFollower.h"
#include "signalling/SignallingModules.h"

#include <QDateTime>
#include <QJsonArray>
#include <QTimer>

using namespace ProtoMsg;

namespace {
constexpr int kHomeworkPages = 3;
} // namespace

// The instance is a direct child of the service, which serves as the lookup and also as its owner.
// It hears only frames received after its creation, so this has to be called before the teacher's
// login.
SeatedStudents &SeatedStudents::of(ClassroomService &service)
{
    auto *seated = service.findChild<SeatedStudents *>(QString(), Qt::FindDirectChildrenOnly);
    if (!seated)
        seated = new SeatedStudents(service);
    return *seated;
}

SeatedStudents::SeatedStudents(ClassroomService &service)
    : QObject(&service)
    , m_service(service)
{
    connect(&service.signalling(), &SignallingServer::frameReceived, this,
        &SeatedStudents::frameReceived);
}

QList<SignallingStudent *> SeatedStudents::students(const QString &classId) const
{
    QList<SignallingStudent *> list;
    // Students destroyed since seating are skipped, so a position in this list can be lower than
    // the seat number.
    for (const QPointer<SignallingStudent> &s : m_seated.value(classId))
        if (s)
            list.append(s);
    return list;
}

QString SeatedStudents::openedClass(ClassroomService &service, const SignallingReceived &frame)
{
    if (frame.module != SignallingModules::kMember || frame.type != MEMBER_RESPONSE)
        return {};
    MemLoginRequest login;
    // An unreadable payload and a login by anybody but the teacher both give an empty class id,
    // which callers take as no opening.
    if (!login.ParsePartialFromArray(frame.payload.constData(), int(frame.payload.size()))
        || QString::fromStdString(login.uid()) != ServiceData::of(service).teacher().userId)
        return {};
    return QString::fromStdString(login.classid());
}

void SeatedStudents::frameReceived(const SignallingReceived &frame)
{
    if (!m_enabled)
        return;
    const QString classId = openedClass(m_service, frame);
    // The entry in m_seated stays once made, so a teacher who logs in again does not bring in a
    // second set of students.
    if (classId.isEmpty() || m_seated.contains(classId))
        return;
    seat(classId);
}

void SeatedStudents::seat(const QString &classId)
{
    const std::optional<QJsonObject> lesson = ServiceData::of(m_service).lesson(classId);
    SignallingRoom *room = m_service.signalling().room(classId);
    // Left before m_seated gets an entry, so a later login can try again.
    if (!lesson || !room)
        return;
    const QJsonArray ids = lesson->value("studentIdList").toArray();
    const QJsonArray names = lesson->value("studentNameList").toArray();
    // This creates the entry even for a lesson without students, which marks the class as handled.
    // The reference is used further down, so nothing in between may insert another class into
    // m_seated.
    auto &seated = m_seated[classId];
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Names are matched to ids by position; a missing name becomes an empty string.
    for (int i = 0; i < ids.size() && i < m_steps.maxStudents; ++i) {
        SignallingStudent *student
            = seatOne(*room, classId, i, ids[i].toString(), names[i].toString(), now);
        seated.append(student);
        join(student);
    }
    // One more of the lesson's students comes in late, off the stage.
    if (m_steps.lateStudentAfterMs > 0 && ids.size() > m_steps.maxStudents) {
        // The first index past those seated above: with maxStudents 3 it is 3, the fourth student.
        // This stays off the stage as long as onStage is not larger than maxStudents, and then the
        // time of 0 passed to seatOne is not used.
        const int i = m_steps.maxStudents;
        const QString uid = ids[i].toString();
        const QString name = names[i].toString();
        QTimer::singleShot(m_steps.lateStudentAfterMs, this, [this, classId, i, uid, name] {
            // Looked up anew because the room may have gone during the delay.
            SignallingRoom *room = m_service.signalling().room(classId);
            if (!room || !m_seated.contains(classId))
                return;
            SignallingStudent *student = seatOne(*room, classId, i, uid, name, 0);
            m_seated[classId].append(student);
            join(student);
        });
    }
    runTimetable(classId);
    if (seated.isEmpty() || m_steps.leaveAfterMs <= 0)
        return;
    // The last of those seated at once, never the late one. The return delay counts from the
    // leaving: with 25 s and 40 s the student is back about 65 s after seating. It is copied here,
    // so a later setSteps does not alter it.
    QPointer<SignallingStudent> last = seated.last();
    const int returnAfter = m_steps.returnAfterMs;
    QTimer::singleShot(m_steps.leaveAfterMs, this, [this, last, returnAfter] {
        if (!last)
            return;
        last->disconnectFromServer();
        if (returnAfter > 0)
            QTimer::singleShot(returnAfter, this, [this, last] {
                if (last)
                    join(last);
            });
    });
}

// Makes the student without connecting it. The room is told its properties first and the handlers
// are attached here, so both are in place before the caller's join lets any frame arrive.
SignallingStudent *SeatedStudents::seatOne(SignallingRoom &room, const QString &classId, int i,
    const QString &uid, const QString &name, qint64 now)
{
    SignallingStudent::Login login;
    login.uId = uid;
    login.memName = name;
    login.classId = classId;
    // On the stage (or not) from the moment they come in.
    MemberProps props;
    props.set_stagestatus(i < m_steps.onStage ? 1 : 0);
    props.set_speakable(1);
    props.set_actionable(0);
    // Adding the seat number gives distinct times in seating order: from 1000, the first two get
    // 1000 and 1001.
    if (i < m_steps.onStage)
        props.set_upstagetime(quint64(now + i));
    room.presetMember(login.uId, login.memName, props);
    auto *student = new SignallingStudent(login, this);
    // The student is also the context object, so the handler goes away together with it.
    connect(student, &SignallingStudent::entered, student, [student] {
        DevicesProps devices;
        devices.set_uid(student->login().uId.toStdString());
        devices.set_microphonestatus(DEVICE_STATUS_ON);
        devices.set_camerastatus(DEVICE_STATUS_ON);
        devices.set_speakerstatus(DEVICE_STATUS_ON);
        student->send(SignallingModules::kLive, DEVICES_CHANGED, devices);
    });
    connect(student, &SignallingStudent::frameReceived, student,
        [this, student](const SignallingFrameData &frame) { answerInvitation(student, frame); });
    // Only seat 0 gets these helpers, so a class does not receive the same scripted answers
    // several times.
    if (i == 0) {
        connect(student, &SignallingStudent::frameReceived, student,
            [this, student](const SignallingFrameData &frame) {
                // The delay is read when a frame arrives, so unlike the timetable it follows a
                // setSteps made after seating.
                StudentMediaAnswer::answer(student, frame, m_steps.mediaAnswerAfterMs);
            });
        // The first student follows the lecture and answers its questions.
        new LectureFollower(*student);
        // It also shows the listed homework when the teacher opens it, as
        // the student whose homework it is.
        for (const QString &key : DriveFiles::homeworkIds())
            new HomeworkStudent(*student, key, kHomeworkPages,
                m_service.httpBase() + QStringLiteral("homework/answers/"), student);
    }
    return student;
}

void SeatedStudents::join(SignallingStudent *student)
{
    student->connectToServer(m_service.signallingPort());
}

void SeatedStudents::runTimetable(const QString &classId)
{
    // A copy of those seated at once; the late student is not yet in it and takes no part in the
    // timetable.
    const QList<QPointer<SignallingStudent>> seated = m_seated.value(classId);
    // Schedules a step counted from seating; a delay of 0 or less means never. A step whose
    // student is gone or not in the room when it falls due is skipped, not put off.
    const auto at = [this](int ms, QPointer<SignallingStudent> s, std::function<void()> step) {
        if (ms > 0 && s)
            QTimer::singleShot(ms, this, [s, step] {
                if (s && s->hasEntered())
                    step();
            });
    };
    if (!seated.isEmpty()) {
        QPointer<SignallingStudent> first = seated.first();
        at(m_steps.handUpAfterMs, first, [this, first] { raiseHand(first, true); });
        at(m_steps.handDownAfterMs, first, [this, first] { raiseHand(first, false); });
        at(m_steps.webCoursewareAfterMs, first, [this, first] { stepWebCourseware(first); });
    }
    if (seated.size() > 1) {
        QPointer<SignallingStudent> second = seated[1];
        // The scripted student asks only while she has time left: the teacher
        // could only be told so after accepting.
        at(m_steps.lianmaiAfterMs, second, [this, second] {
            const SignallingRoom *room = m_service.signalling().room(second->login().classId);
            if (room
                && room->micSecondsLeft(second->login().uId, QDateTime::currentMSecsSinceEpoch())
                    <= 0)
                return;
            askLianmai(second);
        });
        at(m_steps.withdrawAfterMs, second, [this, second] { withdrawLianmai(second); });
    }
}

void SeatedStudents::stepWebCourseware(SignallingStudent *student)
{
    // Built from the student's id so that it is the same on every run, which lets the check below
    // recognise a page opened earlier.
    const QString wid = QStringLiteral("webcw-") + student->login().uId;
    // A restarted service finds the page still shown, maybe maximised or at a
    // later step: opening and stepping it again would undo that for the class.
    const SignallingRoom *room = m_service.signalling().room(student->login().classId);
    if (room && room->windows().find(wid))
        return;
    auto *follower = new WebCoursewareFollower(student);
    follower->openWebCourseware(wid, QStringLiteral("网页课件"),
        m_service.httpBase() + QStringLiteral("web/courseware/page"));
    // Sends steps 1 to 5 at 5, 10, 15, 20 and 25 s after the opening. The follower is the timers'
    // context, so they stop if it is destroyed.
    for (int step = 1; step <= 5; ++step)
        QTimer::singleShot(step * 5000, follower, [follower, wid, step] {
            follower->sendPageData(
                wid, QStringLiteral("{\"key\":\"\",\"value\":{\"step\":%1}}").arg(step));
        });
}

void SeatedStudents::raiseHand(SignallingStudent *student, bool up)
{
    const QString uid = student->login().uId;
    OperationMessage hand;
    hand.set_type(OPERATIONMSG_NORMAL);
    hand.add_operatorid(uid.toStdString());
    hand.add_effectedid(uid.toStdString());
    hand.mutable_props()->set_handup(up ? 1 : 0);
    // Counted only when raising; lowering repeats the current number. Up, down, up sends 1, 1, 2,
    // and lowering a hand never raised sends 0.
    if (up)
        ++m_handUps[uid];
    hand.mutable_props()->set_handupnumbers(m_handUps.value(uid));
    student->send(SignallingModules::kLive, OPERATION, hand);
}

namespace {

// The student is the sender and the teacher the one target, for requests, cancels and replies to
// invitations alike.
void sendMic(SignallingStudent *student, MicConnectionCtrlType type, const QString &teacher)
{
    MicConnection m;
    m.set_uid(student->login().uId.toStdString());
    m.set_type(type);
    m.add_targetid(teacher.toStdString());
    student->send(SignallingModules::kLive, MIC_CONNECTION_CONTROL, m);
}

} // namespace

void SeatedStudents::askLianmai(SignallingStudent *student)
{
    // A connected student's client offers no request.
    const SignallingRoom *room = m_service.signalling().room(student->login().classId);
    // Without a room there is nothing to check against and the request is sent anyway;
    // withdrawLianmai does the same with its cancel.
    if (room && room->isMicConnected(student->login().uId))
        return;
    sendMic(student, MIC_CONNECTION_CTRL_TYPE_REQUEST, ServiceData::of(m_service).teacher().userId);
}

void SeatedStudents::withdrawLianmai(SignallingStudent *student)
{
    // Only a request still waiting is withdrawn: after a restart she may be
    // connected already, and a cancel would end that.
    const SignallingRoom *room = m_service.signalling().room(student->login().classId);
    if (room && room->isMicConnected(student->login().uId))
        return;
    sendMic(student, MIC_CONNECTION_CTRL_TYPE_CANCEL, ServiceData::of(m_service).teacher().userId);
}

void SeatedStudents::answerInvitation(SignallingStudent *student, const SignallingFrameData &frame)
{
    if (frame.module != SignallingModules::kLive || frame.type != MIC_CONNECTION_CONTROL)
        return;
    MicConnection m;
    if (!m.ParsePartialFromArray(frame.payload.constData(), int(frame.payload.size()))
        || !m.has_type() || m.type() != MIC_CONNECTION_CTRL_TYPE_REQUEST)
        return;
    // Another student's request reaches everybody: only an invitation
    // addressed to this student is answered.
    const QString teacher = QString::fromStdString(m.uid());
    // An invitation has the same type as a student's request, so only the target tells them apart.
    // The first target alone is looked at, and a message without one is ignored.
    if (m.targetid_size() == 0 || QString::fromStdString(m.targetid(0)) != student->login().uId)
        return;
    // Answered after a moment, as a person would.
    const bool accept = m_acceptsInvitations;
    // Whether to accept was settled when the invitation arrived, so a change of the setting within
    // the 300 ms does not affect this reply. The QPointer covers a student destroyed in that time.
    QPointer<SignallingStudent> s(student);
    QTimer::singleShot(300, this, [s, teacher, accept] {
        if (s)
            sendMic(s, accept ? MIC_CONNECTION_CTRL_TYPE_ACCEPT : MIC_CONNECTION_CTRL_TYPE_REFUSE,
                teacher);
    });
}
