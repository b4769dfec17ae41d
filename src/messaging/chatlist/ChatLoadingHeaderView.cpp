/*
 * Shows a looping-strip widget with a small animation centred on a plain background. The movie is
 * created once but runs only between a show event and the matching hide event.
 */
#include "messaging/chatlist/ChatLoadingHeaderView.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>

ChatLoadingHeaderView::ChatLoadingHeaderView(QWidget *parent)
    : QWidget(parent)
    , m_imageView(new QLabel(this))
{
    // Without this, a plain child widget would not fill itself with the palette's Window colour
    // set below.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xF0, 0xF0, 0xF7));
    setPalette(pal);
    m_imageView->setFixedSize(30, 30);
    m_imageView->setScaledContents(true);
    const QString gif = QStringLiteral(":/gifs/getMoreChatMsg.gif");
    if (QFile::exists(gif)) {
        // Started when shown: the strip is hidden nearly always, and a
        // running animation decodes a frame on the window's thread each tick.
        m_imageView->setMovie(new QMovie(gif, QByteArray(), m_imageView));
    }
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_imageView, 0, Qt::AlignCenter);
}

void ChatLoadingHeaderView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The label has no movie when the resource is missing, so both handlers check for null.
    if (QMovie *movie = m_imageView->movie())
        movie->start();
}

void ChatLoadingHeaderView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (QMovie *movie = m_imageView->movie())
        movie->stop();
}
