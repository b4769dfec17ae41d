/*
 * Paints the summary sheet that lies over the homework canvas and rebuilds its grid of numbered
 * circles on demand. The owner fills isBeforeClass and totalStatus and then calls
 * reloadAnswerStates, which refreshes the title from the stored student name, deletes the old
 * circles and makes one per status. A circle turns its status into a pair of colours that its own
 * paint handler reads. The fixed parts are placed again at each resize, while the circles keep the
 * width they were built for until the next reload.
 */
#include "homework/FinalAnswersSheet.h"

#include "app/controls/ArrowViewScrollV.h"
#include "app/controls/ScrollBaseV.h"
#include "app/controls/TextLabel.h"
#include "core/Preferences.h"
#include "homework/HomeworkImageButton.h"
#include "homework/model/HomeworkGeometry.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

using namespace ProtoMsg;

StudentAnswerBtn::StudentAnswerBtn(const QRect &frame, QWidget *parent)
    : QPushButton(parent)
{
    setGeometry(frame);
    setFlat(true);
    setFocusPolicy(Qt::NoFocus);
    QFont f = font();
    f.setPixelSize(14);
    setFont(f);
}

// Assigning questionStatus alone changes nothing on screen, so whoever sets it calls this
// afterwards, as reloadAnswerStates does. An unlisted state returns before the repaint.
void StudentAnswerBtn::updateColors()
{
    switch (questionStatus) {
    case HOMEWORK_QUESTION_STATUS_DOING:
    case HOMEWORK_QUESTION_STATUS_BLANK:
        m_background = Qt::lightGray;
        m_titleColor = Qt::black;
        break;
    case HOMEWORK_QUESTION_STATUS_CORRECTING:
        m_background = Qt::blue;
        m_titleColor = Qt::white;
        break;
    case HOMEWORK_QUESTION_STATUS_RIGHT:
        m_background = Qt::green;
        m_titleColor = Qt::white;
        break;
    case HOMEWORK_QUESTION_STATUS_WRONG:
        m_background = Qt::red;
        m_titleColor = Qt::white;
        break;
    default:
        return;
    }
    update();
}

void StudentAnswerBtn::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The 0.5 wide outline is centred on its path, so half of it, 0.25, would fall outside the
    // widget if the ellipse used the bare rect.
    const QRectF circle = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
    p.setPen(QPen(Qt::lightGray, 0.5));
    // Both colours are invalid until updateColors has matched a state; then only the outline is
    // drawn and the number takes the palette's button text colour.
    p.setBrush(m_background.isValid() ? QBrush(m_background) : QBrush(Qt::NoBrush));
    p.drawEllipse(circle);
    p.setPen(m_titleColor.isValid() ? m_titleColor : palette().color(QPalette::ButtonText));
    p.drawText(rect(), Qt::AlignCenter, text());
}

FinalAnswersSheet::FinalAnswersSheet(QWidget *parent)
    : QWidget(parent)
    , m_scroll(new ArrowViewScrollV(this))
    , m_headerBgView(new QLabel(this))
    , m_headerLabel(new AlimentTextF(m_headerBgView))
    , m_leftAllBgView(new QWidget(this))
    , m_leftLabelBgView(new QWidget(m_leftAllBgView))
    , m_leftLabel(new AlimentTextF(m_leftLabelBgView))
    , m_scrollBaseV(new ScrollBaseV())
{
    setAttribute(Qt::WA_StyledBackground, false);
    setCursor(Qt::ArrowCursor);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The base keeps the size that reloadAnswerStates gives it; fitted to the viewport instead, a
    // long grid would have nothing to scroll.
    m_scroll->setWidgetResizable(false);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollBaseV->setAutoFillBackground(true);
    QPalette white = m_scrollBaseV->palette();
    white.setColor(QPalette::Window, Qt::white);
    m_scrollBaseV->setPalette(white);
    // The base was made without a parent because the scroll area takes ownership of it here.
    m_scroll->setWidget(m_scrollBaseV);

    m_headerBgView->setPixmap(HomeworkImageButton::named(QStringLiteral("studentAnswerDetailBg")));
    m_headerBgView->setScaledContents(true);
    QFont title = m_headerLabel->font();
    title.setPixelSize(20);
    m_headerLabel->setFont(title);
    m_headerLabel->setTextColor(Qt::white);
    m_headerLabel->setHorizontalAlignment(Qt::AlignHCenter);

    // Rules without a selector also reach child widgets: the inner strip takes its 4px radius from
    // here and replaces just the background.
    m_leftAllBgView->setStyleSheet(QStringLiteral("background: #FFBC31; border-radius: 4px;"));
    m_leftLabelBgView->setStyleSheet(QStringLiteral("background: rgb(248, 84, 21);"));
    m_leftLabel->setText(QStringLiteral("一：整体答题情况"));
    QFont label = m_leftLabel->font();
    label.setPixelSize(14);
    m_leftLabel->setFont(label);
    m_leftLabel->setTextColor(Qt::white);
    m_leftLabel->setStyleSheet(QStringLiteral("background: transparent;"));
    updateTitle();
    layoutSheet();
}

// No list of circles is kept. They are looked up among the base's direct children, so a deleted
// circle drops out by itself.
QList<StudentAnswerBtn *> FinalAnswersSheet::answerButtons() const
{
    return m_scrollBaseV->findChildren<StudentAnswerBtn *>(Qt::FindDirectChildrenOnly);
}

// A name that is missing or not stored as a string leaves the old title standing, even if
// isBeforeClass has changed.
void FinalAnswersSheet::updateTitle()
{
    const QVariant name = Preferences::shared().value(QStringLiteral("CurStudentName"));
    if (!name.isValid() || name.typeId() != QMetaType::QString)
        return;
    m_headerLabel->setText(name.toString() + QStringLiteral("学生")
        + (isBeforeClass ? QStringLiteral("课首小测") : QStringLiteral("自主学习"))
        + QStringLiteral("答题结果"));
}

void FinalAnswersSheet::reloadAnswerStates()
{
    updateTitle();
    // Deleted at once rather than later, so answerButtons() finds just the new circles after this
    // call.
    qDeleteAll(answerButtons());
    const int w = width();
    m_scrollBaseV->setGeometry(0, 0, w, HomeworkGeometry::sheetContentHeight(totalStatus.size()));
    if (m_scroll->widget() != m_scrollBaseV)
        m_scroll->setWidget(m_scrollBaseV);
    for (int i = 0; i < totalStatus.size(); ++i) {
        auto *b = new StudentAnswerBtn(
            HomeworkGeometry::sheetButtonFrame(i, w).toRect(), m_scrollBaseV);
        // The index counts from 0 like totalStatus, the label from 1: index 7 reads "8".
        b->arrIndex = i;
        b->setText(QString::number(i + 1));
        b->questionStatus = totalStatus.at(i);
        b->updateColors();
        // A child added to a parent that is already visible stays hidden until it is shown.
        b->show();
    }
}

void FinalAnswersSheet::submitAllHomework()
{
    if (delegete)
        delegete->submitAllHomework();
}

// Hides even when no owner is set, and before the owner is told.
void FinalAnswersSheet::returnToHomework()
{
    hide();
    if (delegete)
        delegete->returnToHomework();
}

void FinalAnswersSheet::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutSheet();
}

// For a sheet of 400 by 600 the header is 320 wide, about 50.2 high and starts at x 40. The strip
// follows at y 90.2 and the scroll area at 134.2, which leaves it 360 wide and 600 - 25 - 134.2 =
// 440.8 high.
void FinalAnswersSheet::layoutSheet()
{
    const double w = width();
    const double headerW = w * 0.8;
    // The height follows the width at 50 to 319, so the stretched picture keeps its shape at every
    // sheet width.
    const double headerH = headerW * 50.0 / 319.0;
    const double headerX = (w - headerW) / 2;
    m_headerBgView->setGeometry(QRectF(headerX, 20, headerW, headerH).toRect());
    m_headerLabel->setGeometry(QRectF(0, (headerH - 40) / 2, headerW, 40).toRect());
    const double leftY = 20 + headerH + 20;
    m_leftAllBgView->setGeometry(QRectF(headerX, leftY, 168, 34).toRect());
    // Starting at 8 and 160 wide, the inner strip ends flush with the outer 168 and leaves a band
    // of the outer colour at the left.
    m_leftLabelBgView->setGeometry(8, 0, 160, 34);
    m_leftLabel->setGeometry(15, (34 - 25) / 2, 160 - 15, 25);
    const double scrollY = leftY + 34 + 10;
    m_scroll->setGeometry(
        QRectF(headerX, scrollY, w - headerX, std::max(0.0, height() - 25 - scrollY)).toRect());
}

void FinalAnswersSheet::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), Qt::white);
}

// The canvas underneath never sees the mouse.
void FinalAnswersSheet::mousePressEvent(QMouseEvent *event)
{
    // Accepting keeps Qt from passing the event on to the parent widget, as QWidget's own handler
    // would let it.
    event->accept();
}

void FinalAnswersSheet::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

void FinalAnswersSheet::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
}
