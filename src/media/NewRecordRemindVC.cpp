/*
 * Builds two prompts, a strip and a card, and turns a press on either into a yes or no. Each
 * prompt hands its answer to its delegate, which NewRecordRemindVC sets to itself, and from there
 * it goes to closue or, for the leave question, to leaveRemindClosure. Keys that no focused button
 * used run the same sureAction and cancelAction as the clicks. Both prompts start hidden, and
 * answering does not hide them.
 */
#include "media/NewRecordRemindVC.h"

#include "app/controls/CloseButton.h"
#include "app/controls/TextLabel.h"
#include "media/RecordRemindWindow.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

const QColor kOrange(0xF8, 0x54, 0x15);
const QColor kGrey(0x6E, 0x71, 0x80);

QFont systemFont(const QWidget *w, int size)
{
    QFont font = w->font();
    font.setPixelSize(size);
    return font;
}

// The corner radius of 5 equals RecordRemindWindow::kPromptRadius, by which the window is cut to
// the prompts; change the two together or the cut no longer follows the painted corners.
void paintCard(QWidget *w, const QColor &colour)
{
    QPainter p(w);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(w->rect()), 5, 5);
}

// Return on a focused button answers with it; the confirming one has the
// focus when its prompt shows.
QPushButton *promptButton(QWidget *parent, const QString &title)
{
    auto *button = new QPushButton(title, parent);
    // Lets a focused button take Return itself. Without this, Return on a focused decline button
    // would normally travel up to NewRecordRemindVC::keyPressEvent and confirm instead.
    button->setAutoDefault(true);
    return button;
}

// The strip's two-character buttons: flat, the title underlined.
QPushButton *stripButton(QWidget *parent, const QString &title, const QColor &colour)
{
    auto *button = promptButton(parent, title);
    button->setFlat(true);
    // Only a starting geometry: the resizeEvent of the owning view places the button.
    button->setGeometry(80, 25, 80, 30);
    QFont font = systemFont(button, 14);
    font.setUnderline(true);
    button->setFont(font);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        QStringLiteral("QPushButton { border: none; background: transparent; color: %1; }")
            .arg(colour.name()));
    setTitleColor(button, colour);
    return button;
}

QPushButton *cardButton(
    QWidget *parent, const QString &title, const QColor &titleColour, const QColor &background)
{
    auto *button = promptButton(parent, title);
    button->setFlat(true);
    button->setGeometry(80, 25, 80, 30);
    button->setFont(systemFont(button, 14));
    button->setCursor(Qt::PointingHandCursor);
    // A white button gets a grey outline so that it stands out on the white card; one with another
    // background gets an orange outline, which vanishes into the orange fill.
    const QColor border = background == Qt::white ? kGrey : kOrange;
    button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %2; "
                                         "border: 1px solid %3; border-radius: 3px; }")
                              .arg(background.name(), titleColour.name(), border.name()));
    setTitleColor(button, titleColour);
    return button;
}

} // namespace

NewRecordReadyView::NewRecordReadyView(QWidget *parent)
    : QWidget(parent)
    , m_tipSLabel(new AlimentTextF(this))
    , m_cancelBtn(stripButton(this, QStringLiteral("忽略"), kGrey))
    , m_openRecordBtn(stripButton(this, QStringLiteral("开启"), QColor(0x2E, 0xC2, 0x5B)))
{
    setupUI();
}

void NewRecordReadyView::setupUI()
{
    m_tipSLabel->setFont(systemFont(this, 14));
    m_tipSLabel->setTextColor(Qt::white);
    m_tipSLabel->setText(QStringLiteral("当前未录课，是否开启录课？"));
    connect(m_openRecordBtn, &QPushButton::clicked, this, &NewRecordReadyView::sureAction);
    connect(m_cancelBtn, &QPushButton::clicked, this, &NewRecordReadyView::cancelAction);
}

void NewRecordReadyView::resizeEvent(QResizeEvent *)
{
    m_tipSLabel->setGeometry(10, 0, 200, height());
    m_openRecordBtn->setGeometry(10 + 200 + 10, 3, 40, 30);
    // QRect::right() is the last pixel inside, hence the + 1: the open button covers 220 to 259,
    // so this one starts at 265 and ends within the strip's width of 320.
    m_cancelBtn->setGeometry(m_openRecordBtn->geometry().right() + 1 + 5, 3, 40, 30);
}

void NewRecordReadyView::showEvent(QShowEvent *)
{
    // Done at each show, so a decline button left focused last time does not take the next Return.
    m_openRecordBtn->setFocus();
}

void NewRecordReadyView::paintEvent(QPaintEvent *)
{
    paintCard(this, Qt::black);
}

void NewRecordReadyView::cancelAction()
{
    if (delegate)
        delegate->recordReadyAction(false);
}

void NewRecordReadyView::sureAction()
{
    if (delegate)
        delegate->recordReadyAction(true);
}

// Sibling widgets stack in the order they are created, which is the order of the fields in the
// class. m_headBack has to stay the first of them, or it would cover the title and the close
// cross.
NewRecordCancelView::NewRecordCancelView(QWidget *parent)
    : QWidget(parent)
    , m_headBack(new QWidget(this))
    , m_headTitleL(new AlimentTextF(this))
    , m_contentLabel(new AlimentTextF(this))
    , m_cancelBtn(cardButton(this, QStringLiteral("取消"), kGrey, Qt::white))
    , m_sureBtton(cardButton(this, QStringLiteral("确定"), Qt::white, kOrange))
    , m_closeBtn(new QPushButton(this))
{
    setupUI();
}

void NewRecordCancelView::setupUI()
{
    // A plain child widget does not paint its palette's background unless this is set; the orange
    // header depends on it.
    m_headBack->setAutoFillBackground(true);
    QPalette palette = m_headBack->palette();
    palette.setColor(QPalette::Window, kOrange);
    m_headBack->setPalette(palette);
    m_headTitleL->setFont(systemFont(this, 14));
    m_headTitleL->setTextColor(Qt::white);
    m_headTitleL->setHorizontalAlignment(Qt::AlignHCenter);
    m_contentLabel->setFont(systemFont(this, 14));
    m_contentLabel->setTextColor(kGrey);
    m_contentLabel->setHorizontalAlignment(Qt::AlignHCenter);
    m_closeBtn->setFlat(true);
    m_closeBtn->setIcon(QIcon(QStringLiteral(":/images/close_white.png")));
    m_closeBtn->setIconSize(QSize(15, 15));
    m_closeBtn->setCursor(Qt::PointingHandCursor);
    // Keeps the keyboard focus on the two answer buttons; the cross does the same as the cancel
    // button anyway.
    m_closeBtn->setFocusPolicy(Qt::NoFocus);
    m_closeBtn->setStyleSheet(QStringLiteral("QPushButton { border: none; }"));
    // Fills in the texts for the starting value of isRecordTip, which is true. After changing the
    // flag, call it again, as nothing else updates the texts.
    setRecordTip();
    connect(m_cancelBtn, &QPushButton::clicked, this, &NewRecordCancelView::cancelAction);
    connect(m_closeBtn, &QPushButton::clicked, this, &NewRecordCancelView::cancelAction);
    connect(m_sureBtton, &QPushButton::clicked, this, &NewRecordCancelView::sureAction);
}

void NewRecordCancelView::setRecordTip()
{
    if (isRecordTip) {
        m_contentLabel->setText(
            QStringLiteral("是否关闭录课状态？\n关闭录课状态后，后台无法查看剩余课堂回放"));
        m_headTitleL->setText(QStringLiteral("取消录课"));
    } else {
        m_contentLabel->setText(
            QStringLiteral("未到计划下课时间，\n离开教室会影响课时统计，是否确认离开？"));
        m_headTitleL->setText(QStringLiteral("离开课室"));
    }
}

void NewRecordCancelView::resizeEvent(QResizeEvent *)
{
    // At 360 x 200 the message takes the rows from 60 to 100 and the buttons start at 140, with
    // cancel from 50 to 130 and confirm from 230 to 310 across.
    const int w = width(), h = height();
    m_headBack->setGeometry(0, 0, w, 30);
    m_headTitleL->setGeometry(0, 0, w, 30);
    m_closeBtn->setGeometry(w - 15 - 15, 7, 15, 15);
    m_contentLabel->setGeometry(0, 30 + 30, w, 40);
    m_cancelBtn->setGeometry(50, h - 30 - 30, 80, 30);
    m_sureBtton->setGeometry(w - 50 - 80, h - 30 - 30, 80, 30);
}

void NewRecordCancelView::showEvent(QShowEvent *)
{
    m_sureBtton->setFocus();
}

void NewRecordCancelView::paintEvent(QPaintEvent *)
{
    paintCard(this, Qt::white);
}

// The flag is read at the moment of the press, so it must still match the question on show;
// otherwise the answer goes to the wrong delegate method.
void NewRecordCancelView::answer(bool sure)
{
    if (!delegate)
        return;
    if (isRecordTip)
        delegate->recordCancelAction(sure);
    else
        delegate->leaveRemindAction(sure);
}

void NewRecordCancelView::cancelAction()
{
    answer(false);
}

void NewRecordCancelView::sureAction()
{
    answer(true);
}

NewRecordRemindVC::NewRecordRemindVC(QWidget *parent)
    : BaseVC(parent)
    , m_recordReadyView(new NewRecordReadyView(this))
    , m_cancelTipView(new NewRecordCancelView(this))
{
    // The window's clear background shows around the prompts.
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    resize(RecordRemindWindow::kSize);
    setupPrompts();
}

void NewRecordRemindVC::setupPrompts()
{
    m_recordReadyView->delegate = this;
    m_cancelTipView->delegate = this;
    // An explicit hide keeps the prompts hidden when their parent is shown; one appears only once
    // it is shown itself.
    m_recordReadyView->hide();
    m_cancelTipView->hide();
}

void NewRecordRemindVC::resizeEvent(QResizeEvent *)
{
    // At the window's 360 x 240 the strip lies at (20, 15), and the card at (0, 20) takes the full
    // width.
    m_recordReadyView->setGeometry((width() - 320) / 2, 15, 320, 36);
    m_cancelTipView->setGeometry((width() - 360) / 2, (height() - 200) / 2, 360, 200);
}

QWidget *NewRecordRemindVC::shownPrompt() const
{
    // isVisibleTo leaves the state of this widget and its window out, so a prompt counts as shown
    // even before the window is. If both were shown, the card would win.
    if (m_cancelTipView->isVisibleTo(this))
        return m_cancelTipView;
    if (m_recordReadyView->isVisibleTo(this))
        return m_recordReadyView;
    return nullptr;
}

void NewRecordRemindVC::keyPressEvent(QKeyEvent *event)
{
    // What the focused button leaves (or with no button focused): Return
    // confirms, Escape declines.
    const bool confirm = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const bool decline = event->key() == Qt::Key_Escape;
    QWidget *prompt = shownPrompt();
    if (!prompt || (!confirm && !decline)) {
        BaseVC::keyPressEvent(event);
        return;
    }
    // The event stays accepted here, so a key that answered a prompt does not travel on to the
    // window.
    if (prompt == m_cancelTipView)
        confirm ? m_cancelTipView->sureAction() : m_cancelTipView->cancelAction();
    else
        confirm ? m_recordReadyView->sureAction() : m_recordReadyView->cancelAction();
}

void NewRecordRemindVC::recordReadyAction(bool open)
{
    if (closue)
        closue(open);
}

// closue takes the strip's answer as well: true means start recording there and stop recording
// here, so its owner has to know which question it put.
void NewRecordRemindVC::recordCancelAction(bool sure)
{
    if (closue)
        closue(sure);
}

void NewRecordRemindVC::leaveRemindAction(bool sure)
{
    if (leaveRemindClosure)
        leaveRemindClosure(sure);
}
