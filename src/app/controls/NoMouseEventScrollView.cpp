#include "app/controls/NoMouseEventScrollView.h"

#include <QWheelEvent>

NoMouseEventScrollView::NoMouseEventScrollView(QWidget *parent)
    : QScrollArea(parent)
{
}

void NoMouseEventScrollView::wheelEvent(QWheelEvent *event)
{
    // Accepted, so it stops here instead of travelling to the parents.
    event->accept();
}

bool NoMouseEventScrollView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::Wheel) {
        event->accept();
        return true;
    }
    return QScrollArea::viewportEvent(event);
}
