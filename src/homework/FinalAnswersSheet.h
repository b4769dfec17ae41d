#pragma once

#include "signalling/proto/TrailModuleRoot.pb.h"

#include <QList>
#include <QPushButton>
#include <QWidget>

class AlimentTextF;
class ArrowViewScrollV;
class QLabel;

// The owner of the summary: the homework window. Nothing of the sheet is
// bound to these; the owner may call them.
class FinalAnswerSheetDelegate
{
public:
    virtual ~FinalAnswerSheetDelegate() = default;
    virtual void submitAllHomework() = 0;
    virtual void returnToHomework() = 0;
};

// One question of the summary: a numbered circle coloured by its state.
class StudentAnswerBtn : public QPushButton
{
    Q_OBJECT
public:
    explicit StudentAnswerBtn(const QRect &frame, QWidget *parent = nullptr);

    ProtoMsg::HomeworkQuestionStatus questionStatus = ProtoMsg::HOMEWORK_QUESTION_STATUS_BLANK;
    qint64 arrIndex = 0;

    // Colours of the state; states outside 1 to 5 leave the look as it is.
    void updateColors();
    QColor background() const { return m_background; }
    QColor titleColor() const { return m_titleColor; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_background; // none until a state colours it
    QColor m_titleColor;
};

// The summary that covers a homework's canvas: "<student>学生<kind>答题结果",
// "一：整体答题情况" and a grid of question buttons, eight a row. Read-only:
// the mouse goes no further than the sheet.
//
// Main thread.
class FinalAnswersSheet : public QWidget
{
    Q_OBJECT
public:
    explicit FinalAnswersSheet(QWidget *parent = nullptr);

    bool isBeforeClass = true;
    FinalAnswerSheetDelegate *delegete = nullptr; // the owner, which outlives the sheet
    qint64 totalNum = 0;
    QList<ProtoMsg::HomeworkQuestionStatus> totalStatus;

    ArrowViewScrollV *scroll() const { return m_scroll; }
    AlimentTextF *headerLabel() const { return m_headerLabel; }
    QWidget *scrollBaseV() const { return m_scrollBaseV; }
    QList<StudentAnswerBtn *> answerButtons() const;

    // Title and grid again from the fields.
    void reloadAnswerStates();

    // Reports to the owner; the sheet hides itself before going back.
    void submitAllHomework();
    void returnToHomework();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void updateTitle();
    void layoutSheet();
    ArrowViewScrollV *m_scroll;
    QLabel *m_headerBgView;
    AlimentTextF *m_headerLabel;
    QWidget *m_leftAllBgView;
    QWidget *m_leftLabelBgView;
    AlimentTextF *m_leftLabel;
    QWidget *m_scrollBaseV;
};
