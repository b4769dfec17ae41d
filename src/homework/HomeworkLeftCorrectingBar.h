#pragma once

#include "signalling/proto/TrailModuleRoot.pb.h"

#include <QWidget>
#include <optional>

class HomeworkImageButton;
class TwoStatesBtn;

// The owner of the correcting bar: the homework window.
class HomeworkCorrectingBarDelegate
{
public:
    virtual ~HomeworkCorrectingBarDelegate() = default;
    virtual void judgeQuestion(const QString &result) = 0; // "right" or "wrong"
    virtual void rightAnswerToggled(bool show) = 0;
    virtual void analysesToggled(bool show) = 0;
};

// Right, wrong, show the answer, show the analysis: four 20-point buttons at
// the bar's right end. A mark hides the other button at once; the owner's
// next refresh disables the chosen one once the question carries the mark.
//
// Main thread.
class HomeworkLeftCorrectingBar : public QWidget
{
    Q_OBJECT
public:
    explicit HomeworkLeftCorrectingBar(QWidget *parent = nullptr);

    HomeworkCorrectingBarDelegate *delegate = nullptr; // the owner, which outlives the bar
    std::optional<ProtoMsg::HomeworkQuestion> question;

    HomeworkImageButton *rightBtn();
    HomeworkImageButton *wrongBtn();
    TwoStatesBtn *answerBtn();
    TwoStatesBtn *analyseBtn();

    // Sets the buttons from the question; nothing without one.
    void refreshButtons();

    void rightAction();
    void wrongAction();
    void answerAction();
    void analyseAction();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutButtons();
    HomeworkImageButton *m_rightBtn = nullptr;
    HomeworkImageButton *m_wrongBtn = nullptr;
    TwoStatesBtn *m_answerBtn = nullptr;
    TwoStatesBtn *m_analyseBtn = nullptr;
};
