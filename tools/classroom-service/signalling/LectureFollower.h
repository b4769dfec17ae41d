#pragma once

#include "signalling/proto/TrailModuleRoot.pb.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

class SignallingStudent;
struct SignallingFrameData;

// A scripted student's lecture, followed as its client follows it: the
// lecture page on show and its question. A single question it has not
// answered yet is answered answerAfterMs later, if still on show, with the
// student's scripted choices (the stand-in lecture's first question wrong,
// the second right, the written one in words), as a question message to the
// room. For local runs and tests.
//
// Lives on the student's thread, as the student's child.
class LectureFollower : public QObject
{
    Q_OBJECT
public:
    static constexpr int kDefaultAnswerAfterMs = 4000;
    explicit LectureFollower(SignallingStudent &student, int answerAfterMs = kDefaultAnswerAfterMs);

    struct Shown
    {
        QString cid;
        int page = -1;
        QString type;
        ProtoMsg::SubjectData subject;
        ProtoMsg::CoursewareType coursewareType = ProtoMsg::COURSEWARE_TYPE_STANDARD;
    };
    const Shown &shown() const { return m_shown; }
    int answersSent() const { return m_answersSent; }
    // The choices the student gives to a question of the stand-in lecture.
    static QString scriptedChoices(const QString &subjectId);

private:
    void frameReceived(const SignallingFrameData &frame);
    void show(const ProtoMsg::CoursewareControl &control);
    void answerLater();

    QPointer<SignallingStudent> m_student;
    int m_answerAfterMs;
    Shown m_shown;
    QSet<QString> m_answered; // cid and page
    int m_answersSent = 0;
};
