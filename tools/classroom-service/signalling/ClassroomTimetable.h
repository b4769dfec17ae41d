#pragma once

#include "signalling/proto/TrailModuleRoot.pb.h"

#include <QObject>
#include <QSet>
#include <QString>

class SignallingServer;
struct SignallingReceived;

// What the server tells a classroom over a lesson, on a timetable that starts
// when the teacher (member type 2) first enters a room: a break notice, a
// student's notice of leaving for the background, a change of the room's
// layout settings, a plain and then a forced break reminder. For a local run,
// so the teacher sees them without scripting.
//
// Lives on the server's thread.
class ClassroomTimetable : public QObject
{
    Q_OBJECT
public:
    // Milliseconds after the teacher's entry at which the steps come.
    struct Steps
    {
        int restNoticeMs = 40'000;
        int studentNoticeMs = 70'000;
        int settingsMs = 100'000;
        int plainReminderMs = 130'000;
        int forcedReminderMs = 400'000;
        qint64 breakLengthMs = 5 * 60 * 1000;

        // Nothing but the forced reminder, almost at once; for tests of the
        // break itself.
        static Steps forcedReminderOnly(qint64 breakLengthMs)
        {
            Steps steps;
            steps.restNoticeMs = steps.studentNoticeMs = steps.settingsMs = steps.plainReminderMs
                = 3'600'000;
            steps.forcedReminderMs = 10;
            steps.breakLengthMs = breakLengthMs;
            return steps;
        }
    };

    ClassroomTimetable(SignallingServer &server, Steps steps, QObject *parent = nullptr);

private:
    void seen(const SignallingReceived &frame);
    void start(const QString &classId);
    void remind(const QString &classId, ProtoMsg::ClassRestControlType type, bool forced);

    SignallingServer &m_server;
    Steps m_steps;
    QSet<QString> m_started;
};
