#include "app/controls/MovableImageView.h"

#include "app/shell/AppShell.h"

#include <QMouseEvent>

using AppShell::startWindowMove;

MovableImageView::MovableImageView(QWidget *parent)
    : QLabel(parent)
{
}

void MovableImageView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        startWindowMove(this);
    QLabel::mousePressEvent(event);
}
