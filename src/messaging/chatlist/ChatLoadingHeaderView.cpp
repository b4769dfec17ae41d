#include "messaging/chatlist/ChatLoadingHeaderView.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>

ChatLoadingHeaderView::ChatLoadingHeaderView(QWidget *parent)
    : QWidget(parent)
    , m_imageView(new QLabel(this))
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xF0, 0xF0, 0xF7));
    setPalette(pal);
    m_imageView->setFixedSize(30, 30);
    m_imageView->setScaledContents(true);
    const QString gif = QStringLiteral(":/gifs/getMoreChatMsg.gif");
    if (QFile::exists(gif)) {
        auto *movie = new QMovie(gif, QByteArray(), m_imageView);
        m_imageView->setMovie(movie);
        movie->start();
    }
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_imageView, 0, Qt::AlignCenter);
}
