#pragma once

#include <QHash>
#include <QObject>

class ClassroomService;
class JanusRtcEngine;
struct SignallingReceived;

// The media side of the stand-in's scripted students: when the teacher
// enters a lesson's signalling room, up to three of the lesson's students
// enter its media room (the lesson's current channel), each publishing a
// moving test picture and a tone and receiving the teacher only.
//
// Main thread.
class MediaStudents : public QObject
{
    Q_OBJECT
public:
    explicit MediaStudents(ClassroomService &service);
    ~MediaStudents() override;

    static constexpr int kMaxStudents = 3;
    // The media rooms students were seated in, by class id.
    QStringList seatedClasses() const { return m_seated.keys(); }
    int studentCount() const;

private:
    void frameReceived(const SignallingReceived &frame);
    void seat(const QString &classId);

    ClassroomService &m_service;
    QHash<QString, QList<JanusRtcEngine *>> m_seated; // children of this object
};
