#pragma once

#include <QObject>
#include <QSet>
#include <QStringList>

class ClassroomService;
struct SignallingReceived;

// The scripted students of a lesson speak in its class group (the group
// "imGroupInfoByArrangementId" names) once the teacher enters the lesson:
// the students seated in it (the first three of its user list) send a
// greeting, a sticker, a picture and a last text, a moment apart. Only
// while the IM service's scripted students are on; once per lesson and run.
//
// Main thread.
class ClassGroupChatter : public QObject
{
    Q_OBJECT
public:
    explicit ClassGroupChatter(ClassroomService &service);

    static constexpr int kMaxStudents = 3;
    // Milliseconds between two messages (tests shorten it).
    void setIntervalMs(int ms) { m_intervalMs = ms; }
    // Starts the lesson's chatter as the teacher's entry does.
    void lessonEntered(const QString &lessonId);
    // The students who speak in a lesson's group, in order.
    QStringList speakers(const QString &lessonId) const;

private:
    void frameReceived(const SignallingReceived &frame);

    ClassroomService &m_service;
    QSet<QString> m_started;
    int m_intervalMs = 1500;
};
