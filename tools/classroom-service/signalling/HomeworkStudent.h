#pragma once

#include "classroom-service/signalling/SignallingFrame.h"
#include "signalling/proto/TrailModuleRoot.pb.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class SignallingStudent;

// A student's client as far as homework goes, scripted: it answers the
// teacher's homework controls with homework pages. An opening of its
// homework (the window control) is answered with the first page; previous,
// next and typed pages with the page asked for; a right or wrong with the
// page again, its question marked. Each page's question names its subject
// ("<key>-q<n>") and, once answered, its answer picture under answerBase.
//
// Lives on the thread it was created on.
class HomeworkStudent : public QObject
{
    Q_OBJECT
public:
    HomeworkStudent(SignallingStudent &student, const QString &key, int pages,
        const QString &answerBase, QObject *parent = nullptr);

    // What a page shows: its question and the student's answer.
    ProtoMsg::HomeworkQuestion question(int page) const;
    int currentPage() const { return m_current; }
    // The teacher's homework controls heard so far.
    const QList<ProtoMsg::HomeworkControl> &teacherControls() const { return m_heard; }

    // The student turns to a page by itself.
    void showPage(int page, ProtoMsg::HomeworkPageType pageType, ProtoMsg::HomeworkStatus status,
        ProtoMsg::HomeworkControlType controlType = ProtoMsg::HOMEWORK_CONTROL_TYPE_TURN_TO_PAGE);

private:
    void frameReceived(const SignallingFrameData &frame);
    void answer(const ProtoMsg::HomeworkControl &teacher);

    QPointer<SignallingStudent> m_student;
    QString m_key;
    int m_pages;
    QString m_answerBase;
    int m_current = 0;
    ProtoMsg::HomeworkType m_type = ProtoMsg::HOMEWORK_TYPE_TEST_BEFORE_CLASS;
    QList<ProtoMsg::HomeworkQuestion> m_questions;
    QList<ProtoMsg::HomeworkControl> m_heard;
};
