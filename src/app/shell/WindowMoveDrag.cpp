/*
 * Watches an area's mouse events through an event filter and calls a start callback once a
 * left-button drag is long enough. m_pressAt is the whole state: set by a press, cleared by a
 * release, a hide or the start itself.
 */
#include "app/shell/WindowMoveDrag.h"

#include "app/shell/AppShell.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>
#include <QWidget>

WindowMoveDrag *WindowMoveDrag::install(QWidget *area, Start start)
{
    if (!area)
        return nullptr;
    // The default captures the area's bare pointer; this object is the area's child, so the
    // callback does not outlive it.
    if (!start)
        start = [area](QPoint) { AppShell::startWindowMove(area); };
    return new WindowMoveDrag(area, std::move(start));
}

WindowMoveDrag::WindowMoveDrag(QWidget *area, Start start)
    : QObject(area)
    , m_area(area)
    , m_start(std::move(start))
{
    area->installEventFilter(this);
}

bool WindowMoveDrag::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_area)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *press = static_cast<QMouseEvent *>(event);
        if (press->button() == Qt::LeftButton) {
            m_pressAt = press->globalPosition();
            m_pressPos = m_area->mapFromGlobal(press->globalPosition()).toPoint();
        }
        return false;
    }
    case QEvent::MouseMove: {
        auto *move = static_cast<QMouseEvent *>(event);
        // A move without the left button means the release was not seen here, so the old press is
        // dropped.
        if (!m_pressAt || !(move->buttons() & Qt::LeftButton)) {
            m_pressAt.reset();
            return false;
        }
        const QPointF travel = move->globalPosition() - *m_pressAt;
        // The distance is the sum of both axes: with a threshold of 10, a travel of (6, 3) waits
        // and (6, 4) starts.
        if (travel.manhattanLength() < QGuiApplication::styleHints()->startDragDistance())
            return false;
        // Cleared before the callback, so one press starts at most one move even if the callback
        // lets further events in.
        m_pressAt.reset();
        m_start(m_pressPos);
        return true;
    }
    case QEvent::MouseButtonRelease:
    case QEvent::Hide:
        m_pressAt.reset();
        return false;
    default:
        return false;
    }
}
