#pragma once

#include "homework/errorbook/model/ErrorRecordModel.h"

#include "app/controls/CloseButton.h"

#include <QPointer>
#include <QWidget>

class AlimentTextF;
class HtmlTextField;

// A borderless button framed by a 1-point orange line with rounded corners
// (the question type, the page's refresh button).
//
// Main thread.
class OrangeFramedButton : public CloseButton
{
    Q_OBJECT
public:
    explicit OrangeFramedButton(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// What the card and the detail window show alike.
namespace ErrorRecordParts {

// A one-line label of the error book.
AlimentTextF *field(QWidget *parent, int pixelSize, const QColor &colour,
    Qt::Alignment alignment = Qt::AlignLeft, const QString &text = {});
// The question's type, "单选题" until a record names it.
OrangeFramedButton *subjectTypeLabel(QWidget *parent);
// The record's knowledge points and the name of its type.
void showHeading(
    const ErrorRecordModel &record, AlimentTextF *knowledgeLabel, CloseButton *subjectTypeL);

} // namespace ErrorRecordParts

// The row of figures under a record: citations, correct rate, wrong count
// (centred) and day (to the right), 12-point labels of the view that made
// them.
struct ErrorRecordFigures
{
    AlimentTextF *usedCountL = nullptr;
    AlimentTextF *rightRateL = nullptr;
    AlimentTextF *wrongCountR = nullptr;
    AlimentTextF *timeL = nullptr;

    static ErrorRecordFigures make(QWidget *parent, const QColor &colour);
    // A quarter of `width` each from x = 5, 5 points apart, the day up to 5
    // points before the right edge.
    void layout(int y, int width) const;
    void show(const ErrorRecordModel &record) const;
};

class ErrorRecordCellDelegate
{
public:
    virtual ~ErrorRecordCellDelegate() = default;
    // The card's "详情" was pressed.
    virtual void detailClicked() = 0;
};

class ErrorRecordCellViewDelegate
{
public:
    virtual ~ErrorRecordCellViewDelegate() = default;
    virtual void showErrorDetail(const ErrorRecordModelPtr &record) = 0;
};

// One wrong question on a white card: knowledge points, type, the question,
// citations, correct rate, wrong count, day and "详情".
//
// Main thread.
class ErrorRecordCell : public QWidget
{
    Q_OBJECT
public:
    explicit ErrorRecordCell(QWidget *parent = nullptr);

    ErrorRecordCellDelegate *delegate = nullptr; // the hosting cell view
    ErrorRecordModelPtr viewModel;

    // Fills the card from `viewModel`; nothing without one.
    void update();
    void detailAccess();

    CloseButton *subjectTypeL() const { return m_subjectTypeL; }
    CloseButton *detailButton() const { return m_detailButton; }
    HtmlTextField *titleL() const { return m_titleL; }
    AlimentTextF *knowledgeLabel() const { return m_knowledgeLabel; }
    AlimentTextF *knowledgeTip() const { return m_knowledgeTip; }
    AlimentTextF *usedCountL() const { return m_figures.usedCountL; }
    AlimentTextF *rightRateL() const { return m_figures.rightRateL; }
    AlimentTextF *wrongCountR() const { return m_figures.wrongCountR; }
    AlimentTextF *timeL() const { return m_figures.timeL; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void setUpSubviews();

    CloseButton *m_subjectTypeL;
    CloseButton *m_detailButton;
    HtmlTextField *m_titleL;
    AlimentTextF *m_knowledgeLabel;
    AlimentTextF *m_knowledgeTip;
    ErrorRecordFigures m_figures;
};

// The list's cell: the card inset 10 points left, right and top.
//
// Main thread.
class ErrorRecordCellView : public QWidget, public ErrorRecordCellDelegate
{
    Q_OBJECT
public:
    explicit ErrorRecordCellView(QWidget *parent = nullptr);

    // Weak; an object that implements ErrorRecordCellViewDelegate.
    QPointer<QObject> delegate;
    ErrorRecordCell *cellView() const { return m_cellView; }

    void detailClicked() override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    ErrorRecordCell *m_cellView;
};
