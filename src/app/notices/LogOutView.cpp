/*
 * Draws a dimmed veil with a confirmation card in its middle and turns the answer into callbacks.
 * The close and cancel buttons lead to closeAction, the confirm button to logOutAction, and both
 * take the veil off its parent before they call the owner. The card has a fixed size, so a resize
 * only moves it, through placeParts.
 */
#include "app/notices/LogOutView.h"

#include "app/controls/CloseButton.h"
#include "app/controls/TextLabel.h"
#include "app/helpers/ColorHelper.h"
#include "app/shell/AppShell.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

namespace {
QColor hex(const char *text)
{
    return ColorHelper::fromHexStringWithHex(QString::fromLatin1(text));
}

QFont pixelFont(const QFont &base, int size)
{
    QFont font = base;
    font.setPixelSize(size);
    return font;
}

QPushButton *cardButton(
    QWidget *parent, const QString &title, const QColor &titleColor, const QColor &background)
{
    auto *button = new QPushButton(title, parent);
    button->setFlat(true);
    button->setFixedSize(100, 28);
    button->setFont(pixelFont(button->font(), 14));
    button->setCursor(Qt::PointingHandCursor);
    // QColor::name() gives the #rrggbb form, which drops alpha, so only opaque colours come
    // through here as given.
    button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %2; "
                                         "border: none; border-radius: 4px; }")
                              .arg(background.name(), titleColor.name()));
    setTitleColor(button, titleColor);
    return button;
}
} // namespace

// Members are initialised in the order the class declares them. The card has to stay declared
// first, because the labels and buttons take it as their parent.
LogOutView::LogOutView(QWidget *parent)
    : ClickShield(parent)
    , m_midMainView(new QWidget(this))
    , m_closeBtn(new QPushButton(m_midMainView))
    , m_leftTipsLabel(new AlimentTextF(m_midMainView))
    , m_alertLabel(new AlimentTextF(m_midMainView))
    , m_sureBtn(cardButton(m_midMainView, QStringLiteral("确定"), Qt::white, hex("#F85515")))
    , m_cancelBtn(cardButton(m_midMainView, QStringLiteral("取消"), hex("#F85515"), hex("#FFE3D9")))
{
    m_midMainView->setObjectName(QStringLiteral("midMainView"));
    // The id selector limits the white and the rounded corners to the card, so its child widgets
    // do not inherit them.
    m_midMainView->setStyleSheet(
        QStringLiteral("#midMainView { background-color: white; border-radius: 8px; }"));
    m_midMainView->setAttribute(Qt::WA_StyledBackground);
    m_midMainView->setFixedSize(466, 254);

    m_closeBtn->setFlat(true);
    m_closeBtn->setIcon(QIcon(QStringLiteral(":/images/ic_shezhitishi_close_hover.png")));
    m_closeBtn->setIconSize(QSize(11, 11));
    m_closeBtn->setFixedSize(11, 11);
    m_closeBtn->setToolTip(QStringLiteral("退出登录"));
    m_closeBtn->setStyleSheet(QStringLiteral("QPushButton { border: none; }"));

    m_leftTipsLabel->setText(QStringLiteral("提示"));
    m_leftTipsLabel->setFont(pixelFont(font(), 14));
    m_leftTipsLabel->setTextColor(hex("#666666"));
    m_alertLabel->setText(QStringLiteral("是否退出TaliroTeacher？"));
    m_alertLabel->setHorizontalAlignment(Qt::AlignHCenter);
    m_alertLabel->setFont(pixelFont(font(), 14));
    m_alertLabel->setTextColor(hex("#111111"));

    connect(m_closeBtn, &QPushButton::clicked, this, &LogOutView::closeAction);
    connect(m_cancelBtn, &QPushButton::clicked, this, &LogOutView::closeAction);
    connect(m_sureBtn, &QPushButton::clicked, this, &LogOutView::logOutAction);
    placeParts();
}

void LogOutView::placeParts()
{
    // In a view of 1200 by 800 the card lands at (367, 273). In a view narrower than 466 the x
    // turns negative and both sides are cut off equally.
    m_midMainView->move((width() - 466) / 2, (height() - 254) / 2);
    const int cw = 466;
    const int ch = 254;
    m_closeBtn->move(cw - 10 - 11, 5);
    m_leftTipsLabel->setGeometry(25, 5, 40, 20);
    m_alertLabel->setGeometry(0, (ch - 30) / 2, cw, 30);
    // Bottoms 63 points above the card's; centres 66 points either side.
    m_cancelBtn->move(cw / 2 - 66 - 50, ch - 63 - 28);
    m_sureBtn->move(cw / 2 + 66 - 50, ch - 63 - 28);
}

void LogOutView::resizeEvent(QResizeEvent *)
{
    placeParts();
}

void LogOutView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 102)); // black at 40 %
}

// The view is taken out of its parent but not deleted, so the callbacks that follow still run on a
// living object. From here on the former parent no longer owns it.
void LogOutView::remove()
{
    hide();
    setParent(nullptr);
}

void LogOutView::closeAction()
{
    remove();
    // Calling an empty std::function throws, so an owner may leave the callback unset only because
    // of this check.
    if (onDismissed)
        onDismissed();
}

void LogOutView::logOutAction()
{
    // The order matters to the owner: the veil is gone and endSession has been called before
    // onLogOut runs, and onDismissed comes last, as it does for a cancel.
    remove();
    // Leaving the account leaves no working session behind on disk.
    AppShell::endSession();
    if (onLogOut)
        onLogOut();
    if (onDismissed)
        onDismissed();
}

// Qt sends the resize event after the parent has its new size, so rect() is already current. The
// new geometry then reaches resizeEvent, which centres the card again.
bool LogOutView::eventFilter(QObject *watched, QEvent *event)
{
    // Pinned to the edges of the content it lies over.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}
