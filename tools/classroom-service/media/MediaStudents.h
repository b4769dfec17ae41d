#pragma once

#include <QHash>
#include <QObject>

class ClassroomService;
class JanusRtcEngine;
struct SignallingReceived;

// The media side of the stand-in's scripted students: when the teacher
// enters a lesson's signalling room, up to three of the lesson's students
// enter its media room (the lesson's current channel), each publishing a
// moving test picture and a tone and receiving the teacher only. When the
// room is switched to the other channel, they leave their media room and
// enter the new channel's, as the students' clients do. A student whose
// media session is lost (the media server drops the sessions of a service
// paused past their time-out) or whose entry fails enters again, as a
// student's client does.
//
// Main thread.
class MediaStudents : public QObject
{
    Q_OBJECT
public:
    explicit MediaStudents(ClassroomService &service);
    ~MediaStudents() override;

    static constexpr int kMaxStudents = 3;
    // How long a student waits before entering its media room again.
    static constexpr int kRejoinDelayMs = 1000;
    // The media rooms students were seated in, by class id.
    QStringList seatedClasses() const { return m_seated.keys(); }
    int studentCount() const;
    // "T" or "S": the channel a class's students are in; empty when none.
    QString channelOf(const QString &classId) const { return m_seated.value(classId).channel; }

private:
    class Student;
    struct Seated
    {
        QString channel;
        QList<Student *> students; // children of this object
    };
    void frameReceived(const SignallingReceived &frame);
    void roomMessageFiled(const QString &classId, quint16 type, const QByteArray &payload);
    void seat(const QString &classId, const QString &channel);
    void unseat(const QString &classId);

    ClassroomService &m_service;
    QHash<QString, Seated> m_seated;
};
