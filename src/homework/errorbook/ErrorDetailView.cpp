/*
 * Shows one error record: fixed heading rows at the top, figures at the bottom and a scrolling
 * document with the question, options, answer and analysis between them. update fills in the texts
 * and measures their heights, and layoutDocument then stacks the parts from those stored heights.
 * resizeEvent moves only the fixed parts and the scroll area, because the document keeps its own
 * fitting width whatever the view's size.
 */
#include "homework/errorbook/ErrorDetailView.h"

#include "app/controls/CloseButton.h"
#include "app/controls/TextLabel.h"
#include "homework/errorbook/ErrorHtml.h"
#include "homework/errorbook/ErrorRecordCell.h"

#include <QScrollArea>

namespace {
// Leaves room for the two heading rows, which resizeEvent places at 5 to 25 and 30 to 50.
constexpr int kDocumentTop = 60;
constexpr int kFooterHeight = 30;

// A heading of the document: left-aligned on a light grey band.
QPushButton *sectionTip(QWidget *parent, const QString &title)
{
    auto *tip = new QPushButton(title, parent);
    tip->setFlat(true);
    tip->setFocusPolicy(Qt::NoFocus);
    tip->setStyleSheet(QStringLiteral(
        "QPushButton { text-align: left; background: #eeeeee; color: black; border: none; }"));
    QFont font = tip->font();
    font.setPixelSize(16);
    tip->setFont(font);
    return tip;
}
} // namespace

ErrorDetailView::ErrorDetailView(QWidget *parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setUpSubviews();
}

void ErrorDetailView::setUpSubviews()
{
    m_scrollV = new QScrollArea(this);
    m_scrollV->setFrameShape(QFrame::NoFrame);
    m_scrollV->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scrollV->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area must not resize the document, whose size is set by layoutDocument.
    m_scrollV->setWidgetResizable(false);
    m_baseDocumentV = new QWidget;
    m_baseDocumentV->setAutoFillBackground(true);
    m_baseDocumentV->setPalette(palette());
    m_baseDocumentV->resize(kFittingWidth, 0);
    // The document was created without a parent; the scroll area takes ownership of it here.
    m_scrollV->setWidget(m_baseDocumentV);

    m_subjectTypeL = ErrorRecordParts::subjectTypeLabel(this);

    m_rightAnswerTip = sectionTip(m_baseDocumentV, QStringLiteral("正确答案"));
    m_analyseTip = sectionTip(m_baseDocumentV, QStringLiteral("题目解析"));
    // The loop variable is a reference to the pointer, so the new fields are stored in the array
    // itself.
    for (auto *&option : m_options)
        option = new HtmlTextField(m_baseDocumentV);
    m_titleL = new HtmlTextField(m_baseDocumentV);
    m_answerL = new HtmlTextField(m_baseDocumentV);
    m_analyseL = new HtmlTextField(m_baseDocumentV);

    using ErrorRecordParts::field;
    m_knowledgeLabel = field(this, 14, Qt::black);
    m_knowledgeTip = field(this, 14, Qt::black, Qt::AlignLeft, QStringLiteral("知识点:"));
    m_studentN = field(this, 14, Qt::black, Qt::AlignLeft, QStringLiteral("学生"));
    m_gradeL = field(this, 14, Qt::black, Qt::AlignLeft, QStringLiteral("年级"));
    m_figures = ErrorRecordFigures::make(this, Qt::darkGray);
    layoutDocument();
}

void ErrorDetailView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int w = width();
    const int h = height();
    // A view 570 high gives the document 480, after 60 above and 30 below. Smaller views stop at
    // zero instead of going negative.
    m_scrollV->setGeometry(0, kDocumentTop, w, qMax(0, h - kDocumentTop - kFooterHeight));
    m_knowledgeTip->setGeometry(5, 5, 50, 20);
    // At a width of 540 the label runs from 60 to 480, clear of the type label that starts at 490.
    m_knowledgeLabel->setGeometry(60, 5, qMax(0, w - 60 - 60), 20);
    m_subjectTypeL->setGeometry(w - 5 - 45, 5, 45, 20);
    const int half = w / 2;
    m_studentN->setGeometry(10, 30, half, 20);
    m_gradeL->setGeometry(10 + half + 5, 30, qMax(0, w - (10 + half + 5)), 20);
    m_figures.layout(h - kFooterHeight + 5, w);
}

// A null record leaves the previous one on show. A record without a question still refreshes the
// heading and figures, but empties the document.
void ErrorDetailView::update(const ErrorRecordModelPtr &record)
{
    if (!record)
        return;
    ErrorRecordParts::showHeading(*record, m_knowledgeLabel, m_subjectTypeL);
    m_studentN->setText(record->studentName);
    m_gradeL->setText(record->grade.value_or(QStringLiteral("年级")));
    m_figures.show(*record);
    if (!record->subjectDTO) {
        m_hasDocument = false;
        layoutDocument();
        return;
    }
    const ErroSubjectDetaiModel &question = *record->subjectDTO;
    m_titleL->setHtml(question.contentArr);
    m_titleHeight = m_titleL->fittedHeight(kFittingWidth);
    // One to four options fill A to D in order; more, or none, fill none.
    const QStringList &options = question.optionsContentArr;
    const bool shown = !options.isEmpty() && options.size() <= 4;
    for (int i = 0; i < 4; ++i) {
        // Unused options are set to an empty text, which clears what an earlier record left there.
        // Their height is then taken as 0 without measuring.
        m_options[i]->setHtml(shown && i < options.size() ? options.at(i) : QString());
        m_optionHeights[i]
            = m_options[i]->html().isEmpty() ? 0 : m_options[i]->fittedHeight(kFittingWidth);
    }
    m_answerL->setHtml(question.answerAttr);
    m_answerHeight = m_answerL->fittedHeight(kFittingWidth);
    m_analyseL->setHtml(question.analysisAttr);
    m_analysisHeight = m_analyseL->fittedHeight(kFittingWidth);
    m_hasDocument = true;
    layoutDocument();
}

// Needs the heights that update has stored. Without a document the parts are hidden and the height
// becomes 0, so nothing is left to scroll.
void ErrorDetailView::layoutDocument()
{
    QWidget *parts[] = {m_titleL, m_options[0], m_options[1], m_options[2], m_options[3],
        m_rightAnswerTip, m_answerL, m_analyseTip, m_analyseL};
    if (!m_hasDocument) {
        for (QWidget *part : parts)
            part->hide();
        m_baseDocumentV->resize(kFittingWidth, 0);
        return;
    }
    const int optionsHeight
        = m_optionHeights[0] + m_optionHeights[1] + m_optionHeights[2] + m_optionHeights[3];
    // The fixed amounts add up to 90, while the parts below take 72 beyond their measured heights,
    // leaving 18 free at the end. With measured heights of 200 in all, the document is 290 high
    // and the last part ends at 272.
    m_baseDocumentV->resize(kFittingWidth,
        m_titleHeight + optionsHeight + 20 + m_answerHeight + 20 + m_analysisHeight + 50);
    // Stacked from the top with no gaps, 5 points in; the question reaches
    // 10 points past the document's edge.
    const int x = 5;
    const int inner = kFittingWidth - x;
    int y = 0;
    // Each call moves y down by the height it used, so the order of the calls is the order on the
    // page. Showing the part undoes an earlier hide.
    auto place = [&](QWidget *part, int w, int h) {
        part->setGeometry(x, y, w, h);
        part->show();
        y += h;
    };
    place(m_titleL, inner + 10, m_titleHeight);
    // An empty option still takes up 3, so the stack's fixed share is the same for any number of
    // options.
    for (int i = 0; i < 4; ++i)
        place(m_options[i], inner, m_optionHeights[i] + 3);
    place(m_rightAnswerTip, inner, 20);
    place(m_answerL, inner, m_answerHeight + 10);
    place(m_analyseTip, inner, 20);
    place(m_analyseL, inner, m_analysisHeight + 10);
}
