#pragma once

#include <QHash>
#include <QObject>
#include <QThread>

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
// The students' engines run on a thread of their own: building and tearing
// down their pipelines takes the loop for a while on a busy machine, and the
// service (and a client in the same process, as in the tests) would stall
// behind it.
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
    class Desk;
    struct Seated
    {
        QString channel;
        QList<quint64> students; // keys of the desk's students
    };
    void frameReceived(const SignallingReceived &frame);
    void roomMessageFiled(const QString &classId, quint16 type, const QByteArray &payload);
    void seat(const QString &classId, const QString &channel);
    void unseat(const QString &classId);
    // A student whose entry failed asks for a fresh credential.
    void issueCredential(quint64 student);

    ClassroomService &m_service;
    QHash<QString, Seated> m_seated;
    quint64 m_lastStudent = 0;
    QThread m_thread;
    Desk *m_desk = nullptr; // lives on m_thread
};
