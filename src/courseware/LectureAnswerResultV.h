#pragma once

#include "signalling/proto/TrailModuleRoot.pb.h"

#include <QPointer>
#include <QWidget>
#include <optional>

class QPushButton;
class TwoStatesBtn;

// What the answer bar asks of its lecture window.
class AnswerResultDelegate
{
public:
    virtual ~AnswerResultDelegate() = default;
    virtual void toggleShowAnswer() = 0;
    virtual void toggleShowAnalyses() = 0;
    // "5" right, "1" wrong.
    virtual void setSubjectResult(const QString &result) = 0;
};

// The small bar of a lecture window showing a single question: show or hide
// the answer and the analysis for everyone, mark the student's answer by
// hand or by its choices. It only reports; the window changes the question
// and the bar follows when the room's next control comes.
//
// Main thread.
class LectureAnswerResultV : public QWidget
{
    Q_OBJECT
public:
    explicit LectureAnswerResultV(const QRect &frame = QRect(), QWidget *parent = nullptr);

    AnswerResultDelegate *delegate = nullptr;

    // The control whose question the bar shows. Setting it refreshes the
    // buttons of a shown bar and hides the bar for anything but a single
    // question; storeCourseControl only keeps it.
    const std::optional<ProtoMsg::CoursewareControl> &curCourseControl() const
    {
        return m_curCourseControl;
    }
    void setCurCourseControl(const ProtoMsg::CoursewareControl &control);
    void storeCourseControl(const ProtoMsg::CoursewareControl &control)
    {
        m_curCourseControl = control;
    }

    TwoStatesBtn *correctBtn();
    TwoStatesBtn *answerBtn();
    QPushButton *rightBtn();
    QPushButton *wrongBtn();
    TwoStatesBtn *analyseBtn();

    void correctAction();
    void rightAction();
    void wrongAction();
    void answerAction(TwoStatesBtn *sender);
    void analyseAction(TwoStatesBtn *sender);
    void refreshToggleStates();
    void refreshCorrectionButtons();

protected:
    void enterEvent(QEnterEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void setupButtons();
    void layoutButtons();
    std::optional<ProtoMsg::CoursewareControl> m_curCourseControl;
    QPointer<TwoStatesBtn> m_correctBtn;
    QPointer<TwoStatesBtn> m_answerBtn;
    QPointer<QPushButton> m_rightBtn;
    QPointer<QPushButton> m_wrongBtn;
    QPointer<TwoStatesBtn> m_analyseBtn;
};
