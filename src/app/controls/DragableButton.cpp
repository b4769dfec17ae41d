#include "app/controls/DragableButton.h"

#include "app/shell/AppShell.h"

#include <QApplication>
#include <QMouseEvent>

using AppShell::startWindowMove;

DragableButton::DragableButton(QWidget *parent)
    : QPushButton(parent)
{
}

void DragableButton::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    m_pressPos = event->position().toPoint();
    QPushButton::mousePressEvent(event);
}

void DragableButton::mouseMoveEvent(QMouseEvent *event)
{
    // A drag past the platform's threshold moves the window instead of clicking.
    if (m_pressed
        && (event->position().toPoint() - m_pressPos).manhattanLength()
            >= QApplication::startDragDistance()) {
        m_pressed = false;
        setDown(false);
        startWindowMove(this);
        return;
    }
    QPushButton::mouseMoveEvent(event);
}
