/*
 * Paints one screen's darkened still and turns Qt mouse events into calls on the controller set as
 * mouse delegate. Positions go out in global coordinates, so the controller can compare them with
 * its screen's frame. Moves are split into drags and hovering by the state of the left button, and
 * Escape ends the capture without a picture.
 */
#include "screenshot/SnipWindow.h"

#include "screenshot/SnipManager.h"
#include "screenshot/SnipWindowController.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

SnipWindow::SnipWindow(const QRect &screenFrame)
    : QWidget(nullptr,
        Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
            | Qt::X11BypassWindowManagerHint | Qt::NoDropShadowWindowHint)
{
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    // Hiding or closing the overlay must not count as closing the application's last window, which
    // could quit it.
    setAttribute(Qt::WA_QuitOnClose, false);
    // Without tracking, Qt reports moves only while a button is held, and hovering would highlight
    // nothing.
    setMouseTracking(true);
    setCursor(Qt::CrossCursor);
    setFocusPolicy(Qt::StrongFocus);
    setGeometry(screenFrame);
}

void SnipWindow::setBackgroundImage(const QImage &image)
{
    m_background = image;
    update();
}

void SnipWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (m_background.isNull())
        p.fillRect(rect(), Qt::black);
    else
        p.drawImage(QRectF(rect()), m_background);
}

void SnipWindow::setCursorChanged(bool changed)
{
    m_cursorChanged = changed;
    setCursor(changed ? Qt::ArrowCursor : Qt::CrossCursor);
}

void SnipWindow::mousePressEvent(QMouseEvent *event)
{
    setCursorChanged(false);
    if (m_mouseDelegate && event->button() == Qt::LeftButton)
        m_mouseDelegate->mouseDown(event->globalPosition(), 1);
}

// Qt delivers press, release, double click, release, so the delegate has already had a mouseDown
// with count 1 and a mouseUp before this count of 2.
void SnipWindow::mouseDoubleClickEvent(QMouseEvent *event)
{
    setCursorChanged(false);
    if (m_mouseDelegate && event->button() == Qt::LeftButton)
        m_mouseDelegate->mouseDown(event->globalPosition(), 2);
}

void SnipWindow::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_mouseDelegate)
        return;
    if (event->buttons() & Qt::LeftButton) {
        setCursorChanged(false);
        m_mouseDelegate->mouseDragged(event->globalPosition());
    } else {
        m_mouseDelegate->mouseMoved(event->globalPosition());
    }
}

void SnipWindow::mouseReleaseEvent(QMouseEvent *event)
{
    setCursorChanged(true);
    if (m_mouseDelegate && event->button() == Qt::LeftButton)
        m_mouseDelegate->mouseUp(event->globalPosition());
}

void SnipWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        hide();
        SnipManager::sharedInstance()->endCapture(QImage());
        return;
    }
    QWidget::keyPressEvent(event);
}
