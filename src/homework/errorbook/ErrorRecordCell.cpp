/*
 * Builds the record card of the error book and the labels it shares with the detail view. The
 * hosting cell view gives the card its place, and the card lays out its own children on each
 * resize. Data goes in through `viewModel` followed by update(), which passes the record to the
 * heading, the question field and the figures. A press on the detail button goes the other way:
 * from the card to its cell view, and from there to the list's delegate with the record.
 */
#include "homework/errorbook/ErrorRecordCell.h"

#include "app/controls/CloseButton.h"
#include "app/controls/TextLabel.h"
#include "homework/errorbook/ErrorHtml.h"
#include "homework/errorbook/model/ErrorRecordTexts.h"

#include <QPainter>
#include <QPainterPath>

namespace {
const QColor kOrange = QColor::fromRgbF(248 / 255.f, 84 / 255.f, 21 / 255.f);

} // namespace

AlimentTextF *ErrorRecordParts::field(QWidget *parent, int pixelSize, const QColor &colour,
    Qt::Alignment alignment, const QString &text)
{
    auto *label = new AlimentTextF(parent);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    label->setTextColor(colour);
    label->setHorizontalAlignment(alignment);
    label->setText(text);
    return label;
}

OrangeFramedButton *ErrorRecordParts::subjectTypeLabel(QWidget *parent)
{
    auto *label = new OrangeFramedButton(parent);
    label->setText(QStringLiteral("单选题"));
    label->setBackgroundColor(Qt::white);
    QFont small = label->font();
    small.setPixelSize(11);
    label->setFont(small);
    setTitleColor(label, kOrange);
    return label;
}

void ErrorRecordParts::showHeading(
    const ErrorRecordModel &record, AlimentTextF *knowledgeLabel, CloseButton *subjectTypeL)
{
    // A record without knowledge points sets an empty text, so a reused card does not keep the
    // names of the record before.
    knowledgeLabel->setText(record.knowledgeNames.value_or(QString()));
    subjectTypeL->setText(ErrorRecordTexts::subjectTypeName(record));
    setTitleColor(subjectTypeL, kOrange);
}

ErrorRecordFigures ErrorRecordFigures::make(QWidget *parent, const QColor &colour)
{
    using ErrorRecordParts::field;
    // The values follow the order of the struct's fields: the third is the centred wrong count,
    // the fourth the right-aligned day. Reordering the fields would swap the alignments.
    return {field(parent, 12, colour), field(parent, 12, colour),
        field(parent, 12, colour, Qt::AlignHCenter), field(parent, 12, colour, Qt::AlignRight)};
}

void ErrorRecordFigures::layout(int y, int width) const
{
    // With a width of 400 a quarter is 100, and the labels start at 5, 110, 215 and 320. The day
    // then gets 400 - 5 - 320 = 75 points, not 100, since the gaps come off the last label.
    const int quarter = width / 4;
    usedCountL->setGeometry(5, y, quarter, 20);
    rightRateL->setGeometry(5 + quarter + 5, y, quarter, 20);
    wrongCountR->setGeometry(5 + 2 * (quarter + 5), y, quarter, 20);
    const int timeX = 5 + 3 * (quarter + 5);
    timeL->setGeometry(timeX, y, qMax(0, width - 5 - timeX), 20);
}

void ErrorRecordFigures::show(const ErrorRecordModel &record) const
{
    usedCountL->setText(ErrorRecordTexts::usedCount(record));
    rightRateL->setText(ErrorRecordTexts::rightRate(record));
    wrongCountR->setText(ErrorRecordTexts::wrongCount(record));
    timeL->setText(ErrorRecordTexts::day(record));
}

OrangeFramedButton::OrangeFramedButton(QWidget *parent)
    : CloseButton(parent)
{
    setCornerRadius(3);
}

void OrangeFramedButton::paintEvent(QPaintEvent *event)
{
    // The button paints first, so the frame lies on top of its background.
    CloseButton::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kOrange, 1));
    painter.setBrush(Qt::NoBrush);
    // Half a point inwards centres the 1-point line inside the widget; on the bare edge its outer
    // half would be clipped.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
}

ErrorRecordCell::ErrorRecordCell(QWidget *parent)
    : QWidget(parent)
{
    setUpSubviews();
}

void ErrorRecordCell::setUpSubviews()
{
    m_subjectTypeL = ErrorRecordParts::subjectTypeLabel(this);

    m_detailButton = new CloseButton(this);
    m_detailButton->setText(QStringLiteral("详情"));
    m_detailButton->setCornerRadius(3);
    QFont large = m_detailButton->font();
    large.setPixelSize(15);
    m_detailButton->setFont(large);
    m_detailButton->setSteadyLook(kOrange, Qt::white);
    connect(m_detailButton, &QPushButton::clicked, this, &ErrorRecordCell::detailAccess);

    m_titleL = new HtmlTextField(this);
    m_knowledgeTip
        = ErrorRecordParts::field(this, 14, Qt::black, Qt::AlignLeft, QStringLiteral("知识点:"));
    m_knowledgeLabel = ErrorRecordParts::field(this, 14, Qt::black);
    m_figures = ErrorRecordFigures::make(this, Qt::lightGray);
}

void ErrorRecordCell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int w = width();
    m_knowledgeTip->setGeometry(5, 5, 50, 20);
    // Starts where the tip ends and leaves 60 points for the type: at a width of 400 it runs from
    // 55 to 340, and the type from 350 to 395.
    m_knowledgeLabel->setGeometry(55, 5, qMax(0, w - 60 - 55), 20);
    m_subjectTypeL->setGeometry(w - 5 - 45, 10, 45, 20);
    m_titleL->setGeometry(5, 5 + 20 + 10, qMax(0, w - 68 - 5), 40);
    m_detailButton->setGeometry(w - 5 - 45, 10 + 20 + 10, 45, 25);
    // The figures take y 80 to 100, inside the 110 points a 120-point row leaves the card.
    m_figures.layout(35 + 40 + 5, w);
}

void ErrorRecordCell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), 4, 4);
    painter.fillPath(card, Qt::white);
}

// Hides QWidget::update(), which is not virtual: a call through a QWidget pointer repaints without
// refilling. For the same reason the repaint below names the base class.
void ErrorRecordCell::update()
{
    if (!viewModel)
        return;
    const ErrorRecordModel &record = *viewModel;
    ErrorRecordParts::showHeading(record, m_knowledgeLabel, m_subjectTypeL);
    if (record.subjectDTO)
        m_titleL->setHtml(record.subjectDTO->contentArr);
    m_figures.show(record);
    QWidget::update();
}

void ErrorRecordCell::detailAccess()
{
    if (delegate)
        delegate->detailClicked();
}

ErrorRecordCellView::ErrorRecordCellView(QWidget *parent)
    : QWidget(parent)
    , m_cellView(new ErrorRecordCell(this))
{
    // The card holds this as a plain pointer, which stays valid because the card is a child of
    // this view.
    m_cellView->delegate = this;
}

void ErrorRecordCellView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_cellView->setGeometry(10, 10, qMax(0, width() - 20), qMax(0, height() - 10));
}

void ErrorRecordCellView::detailClicked()
{
    // The copied pointer keeps the record alive during the call, even if the card is given another
    // one meanwhile.
    const ErrorRecordModelPtr record = m_cellView->viewModel;
    if (!record)
        return;
    // The interface is no QObject, hence the cross cast. A delegate already destroyed reads as
    // null, the cast yields null and the press does nothing.
    if (auto *d = dynamic_cast<ErrorRecordCellViewDelegate *>(delegate.data()))
        d->showErrorDetail(record);
}
