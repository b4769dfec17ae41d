/*
 * Sets the shared drawing cursor on the area, its viewport and both scroll bars, and sets it again
 * on enter, resize and show. Events still go on to QScrollArea, which needs them for its layout.
 */
#include "whiteboard/FlipScrollView.h"

#include "app/shell/Global.h"

#include <QEvent>
#include <QScrollBar>

FlipScrollView::FlipScrollView(QWidget *parent)
    : QScrollArea(parent)
{
    resetCursorRects();
}

void FlipScrollView::resetCursorRects()
{
    const QCursor cursor = Global::shared().drawCursor;
    setCursor(cursor);
    viewport()->setCursor(cursor);
    verticalScrollBar()->setCursor(cursor);
    horizontalScrollBar()->setCursor(cursor);
}

bool FlipScrollView::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::Resize:
    case QEvent::Show:
        resetCursorRects();
        break;
    default:
        break;
    }
    return QScrollArea::event(event);
}

// Enter events of the viewport arrive here, not in event().
bool FlipScrollView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::Enter)
        resetCursorRects();
    return QScrollArea::viewportEvent(event);
}
