/*
 * Draws a rounded white card with an even drop shadow around it and stops mouse presses at the
 * card.
 */
#include "contacts/ChatInfoBgView.h"

#include <QGraphicsDropShadowEffect>
#include <QMouseEvent>
#include <QPainter>

ChatInfoBgView::ChatInfoBgView(QWidget *parent)
    : QWidget(parent)
{
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(8);
    shadow->setOffset(0, 0);
    shadow->setColor(QColor(0, 0, 0, 80));
    setGraphicsEffect(shadow);
    setFocusPolicy(Qt::ClickFocus);
}

void ChatInfoBgView::mousePressEvent(QMouseEvent *event)
{
    // An ignored press would go on to the parent widget, as QWidget's default handler lets it.
    event->accept();
}

void ChatInfoBgView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(rect(), 4, 4);
}
