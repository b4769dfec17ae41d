#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

class ClassroomService;
class SignallingRoom;
class SignallingStudent;
struct SignallingReceived;
struct SignallingFrameData;

// The lesson's students in its signalling room, as scripted participants:
// when the teacher logs into a lesson's room, up to maxStudents of its
// students join, the first onStage of them on the stage; each reports its
// devices once it has entered (the room keeps the latest report for its
// history); the last of them leaves after leaveAfterMs and returns after
// returnAfterMs (0: never). On the same timetable (0: never) the first
// student raises a hand and lowers it, and the second asks for lianmai and,
// when withdrawAfterMs is set, withdraws. Every seated student answers the
// teacher's lianmai invitation (accepts, or refuses when told so); the first
// answers a class media open with a pause, a seek and a move, follows the
// lecture on show and answers its questions, and shows the pages of the
// listed homework the teacher opens. Tests
// call the same actions on demand. For local runs and tests.
//
// Main thread.
class SeatedStudents : public QObject
{
    Q_OBJECT
public:
    struct Steps
    {
        int maxStudents = 3;
        int onStage = 2;
        int leaveAfterMs = 25'000;
        int returnAfterMs = 40'000;
        int handUpAfterMs = 0;
        int handDownAfterMs = 0;
        int lianmaiAfterMs = 0;
        int withdrawAfterMs = 0;
        // The first student opens the web courseware page for the class and
        // steps it every 5 s, five times.
        int webCoursewareAfterMs = 0;
        // The first student answers a class media open (0: never).
        int mediaAnswerAfterMs = 3000;
        // The lesson's next student (past maxStudents) comes in this long
        // after the others, off the stage (0: never).
        int lateStudentAfterMs = 0;
    };

    static SeatedStudents &of(ClassroomService &service);
    // The class a received frame opens: the teacher's login into its room;
    // empty for any other frame.
    static QString openedClass(ClassroomService &service, const SignallingReceived &frame);
    void setEnabled(bool on) { m_enabled = on; }
    void setSteps(const Steps &steps) { m_steps = steps; }

    // The students seated in a class, in seating order.
    QList<SignallingStudent *> students(const QString &classId) const;

    // A student's own actions, as its client sends them.
    void raiseHand(SignallingStudent *student, bool up);
    void askLianmai(SignallingStudent *student);
    void withdrawLianmai(SignallingStudent *student);
    void stepWebCourseware(SignallingStudent *student);
    // Whether invitations are accepted (the default) or refused.
    void setAcceptsInvitations(bool accept) { m_acceptsInvitations = accept; }

private:
    explicit SeatedStudents(ClassroomService &service);
    void frameReceived(const SignallingReceived &frame);
    void seat(const QString &classId);
    // The i-th of the lesson's students, made and known to the room.
    SignallingStudent *seatOne(SignallingRoom &room, const QString &classId, int i,
        const QString &uid, const QString &name, qint64 now);
    void join(SignallingStudent *student);
    void answerInvitation(SignallingStudent *student, const SignallingFrameData &frame);
    void runTimetable(const QString &classId);

    ClassroomService &m_service;
    Steps m_steps;
    bool m_enabled = false;
    bool m_acceptsInvitations = true;
    QHash<QString, int> m_handUps; // times each student raised a hand
    QHash<QString, QList<QPointer<SignallingStudent>>> m_seated;
};
