#pragma once

#include "homework/errorbook/ErrorRecordCell.h"
#include "homework/errorbook/model/ErrorRecordModel.h"

#include <QWidget>

class AlimentTextF;
class CloseButton;
class HtmlTextField;
class QPushButton;
class QScrollArea;

// One wrong question in full: knowledge points, type, student and grade on
// top; the question, its options A to D, the right answer and the analysis
// in a scrolling document; citations, correct rate, wrong count and day at
// the bottom.
//
// Main thread.
class ErrorDetailView : public QWidget
{
    Q_OBJECT
public:
    explicit ErrorDetailView(QWidget *parent = nullptr);

    static constexpr int kFittingWidth = 540;

    // Fills the view from `record` and lays out the document; a record
    // without a question leaves the document empty.
    void update(const ErrorRecordModelPtr &record);

    QScrollArea *scrollV() const { return m_scrollV; }
    QWidget *baseDocumentV() const { return m_baseDocumentV; }
    CloseButton *subjectTypeL() const { return m_subjectTypeL; }
    QPushButton *rightAnswerTip() const { return m_rightAnswerTip; }
    QPushButton *analyseTip() const { return m_analyseTip; }
    HtmlTextField *optionA() const { return m_options[0]; }
    HtmlTextField *optionB() const { return m_options[1]; }
    HtmlTextField *optionC() const { return m_options[2]; }
    HtmlTextField *optionD() const { return m_options[3]; }
    HtmlTextField *titleL() const { return m_titleL; }
    HtmlTextField *answerL() const { return m_answerL; }
    HtmlTextField *analyseL() const { return m_analyseL; }
    AlimentTextF *knowledgeLabel() const { return m_knowledgeLabel; }
    AlimentTextF *knowledgeTip() const { return m_knowledgeTip; }
    AlimentTextF *studentN() const { return m_studentN; }
    AlimentTextF *gradeL() const { return m_gradeL; }
    AlimentTextF *usedCountL() const { return m_figures.usedCountL; }
    AlimentTextF *rightRateL() const { return m_figures.rightRateL; }
    AlimentTextF *wrongCountR() const { return m_figures.wrongCountR; }
    AlimentTextF *timeL() const { return m_figures.timeL; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void setUpSubviews();
    void layoutDocument();

    QScrollArea *m_scrollV;
    QWidget *m_baseDocumentV;
    CloseButton *m_subjectTypeL;
    QPushButton *m_rightAnswerTip;
    QPushButton *m_analyseTip;
    HtmlTextField *m_options[4];
    HtmlTextField *m_titleL;
    HtmlTextField *m_answerL;
    HtmlTextField *m_analyseL;
    AlimentTextF *m_knowledgeLabel;
    AlimentTextF *m_knowledgeTip;
    AlimentTextF *m_studentN;
    AlimentTextF *m_gradeL;
    ErrorRecordFigures m_figures;
    // The document's heights once filled: question, options, answer,
    // analysis.
    int m_titleHeight = 0;
    int m_optionHeights[4] = {0, 0, 0, 0};
    int m_answerHeight = 0;
    int m_analysisHeight = 0;
    bool m_hasDocument = false;
};
