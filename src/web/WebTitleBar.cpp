/*
 * Lays out a title bar by hand: place() fits it to its parent's width, and a resize positions the
 * label and button inside.
 */
#include "web/WebTitleBar.h"

#include "app/controls/CloseButton.h"

#include <QLabel>

WebTitleBar::WebTitleBar(const QString &title, QWidget *parent)
    : QWidget(parent)
{
    // Without this the palette's window colour would not be painted.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(248, 84, 21));
    setPalette(pal);
    m_closeButton = new CloseButton(this);
    m_closeButton->setImage(QIcon(QStringLiteral(":/images/close_white.png")));
    m_closeButton->setToolTip(QStringLiteral("关闭"));
    m_closeButton->hide();
    m_titleLabel = new QLabel(title, this);
    // A title containing tags is shown literally.
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    QFont font = m_titleLabel->font();
    font.setPixelSize(14);
    m_titleLabel->setFont(font);
    m_titleLabel->setStyleSheet(QStringLiteral("color: white;"));
}

void WebTitleBar::place()
{
    if (parentWidget())
        setGeometry(0, 0, parentWidget()->width(), height);
}

void WebTitleBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_closeButton->setGeometry(width() - 25, 5, 20, 20);
    // Equal margins of 100 keep the title centred: a bar 800 wide gives a label 600 wide, and one
    // under 200 gives zero.
    m_titleLabel->setGeometry(100, 5, std::max(0, width() - 200), 20);
}
