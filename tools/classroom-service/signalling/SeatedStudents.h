#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

class ClassroomService;
class SignallingStudent;
struct SignallingReceived;

// The lesson's students in its signalling room, as scripted participants:
// when the teacher logs into a lesson's room, up to maxStudents of its
// students join, the first onStage of them on the stage; each reports its
// devices once it has entered (the room keeps the latest report for its
// history); the last of them leaves after leaveAfterMs and returns after
// returnAfterMs (0: never). For local runs and tests.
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
    };

    static SeatedStudents &of(ClassroomService &service);
    void setEnabled(bool on) { m_enabled = on; }
    void setSteps(const Steps &steps) { m_steps = steps; }

    // The students seated in a class, in seating order.
    QList<SignallingStudent *> students(const QString &classId) const;

private:
    explicit SeatedStudents(ClassroomService &service);
    void frameReceived(const SignallingReceived &frame);
    void seat(const QString &classId);
    void join(SignallingStudent *student);

    ClassroomService &m_service;
    Steps m_steps;
    bool m_enabled = false;
    QHash<QString, QList<QPointer<SignallingStudent>>> m_seated;
};
