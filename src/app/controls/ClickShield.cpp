/*
 * Accepts mouse events so that Qt does not pass them on to the parent widget.
 */
#include "app/controls/ClickShield.h"

#include <QMouseEvent>
#include <QWheelEvent>

ClickShield::ClickShield(QWidget *parent)
    : QWidget(parent)
{
}

void ClickShield::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

void ClickShield::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

void ClickShield::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
}

void ClickShield::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
}

void ClickShield::wheelEvent(QWheelEvent *event)
{
    // An ignored wheel event goes on to the parent widget, which can then scroll.
    if (m_swallowsWheel)
        event->accept();
    else
        event->ignore();
}
