/*
 * Forces the arrow cursor on both the scroll area and its viewport whenever the pointer enters, or
 * moves over the viewport. The events still go on to QScrollArea afterwards.
 */
#include "app/controls/ArrowViewScrollV.h"

#include <QEvent>

ArrowViewScrollV::ArrowViewScrollV(QWidget *parent)
    : QScrollArea(parent)
{
    setMouseTracking(true);
    // The viewport receives the mouse itself, and without tracking it would get moves only while a
    // button is held.
    viewport()->setMouseTracking(true);
    updateTrackingAreas();
}

QWidget *ArrowViewScrollV::areaView()
{
    // Created on first use, and again if the earlier view was destroyed.
    if (!m_areaView)
        m_areaView = new QWidget(this);
    return m_areaView;
}

void ArrowViewScrollV::updateTrackingAreas()
{
    trackingArea = rect();
}

void ArrowViewScrollV::cursorUpdate()
{
    setCursor(Qt::ArrowCursor);
    viewport()->setCursor(Qt::ArrowCursor);
}

bool ArrowViewScrollV::event(QEvent *event)
{
    if (event->type() == QEvent::Enter)
        cursorUpdate();
    return QScrollArea::event(event);
}

bool ArrowViewScrollV::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove)
        cursorUpdate();
    return QScrollArea::viewportEvent(event);
}

void ArrowViewScrollV::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    updateTrackingAreas();
}
