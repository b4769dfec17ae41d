/*
 * Provides a fixed-size frameless window that stays on top and is dragged by its surface, and a
 * controller that creates it when first needed. Setting content and showing both go through the
 * same accessor, so either may come first.
 */
#include "courseware/WebDocuWindow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>

namespace {
constexpr QSize kSize(640, 580);
}

WebDocuWindow::WebDocuWindow(const QRect &contentRect)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("webdocuwindow"));
    setWindowTitle(QStringLiteral("webdocuwindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(kSize);
    move(contentRect.topLeft());
}

void WebDocuWindow::setContent(QWidget *content)
{
    m_content.set(content);
}

void WebDocuWindow::closeAll()
{
    // The list is a copy and closing defers deletion, so the loop can go on. Hidden windows are
    // left alone.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *docu = qobject_cast<WebDocuWindow *>(w); docu && docu->isVisible())
            docu->close();
    }
}

void WebDocuWindow::mousePressEvent(QMouseEvent *event)
{
    // A press at (130, 90) on a window at (100, 50) stores (30, 40); dragging to (200, 200) then
    // puts the corner at (170, 160).
    m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void WebDocuWindow::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton)
        move(event->globalPosition().toPoint() - m_dragOffset);
}

WebDocuWindow *WebDocuWC::window()
{
    if (!m_window) {
        const QScreen *screen = QGuiApplication::primaryScreen();
        // Only the top-left corner counts, as the window's size is fixed: a screen area starting
        // at (0, 0) gives (50, 120).
        const QRect rect = screen ? screen->availableGeometry().adjusted(50, 120, -50, -120)
                                  : QRect(QPoint(0, 0), kSize);
        m_window = new WebDocuWindow(rect);
    }
    return m_window;
}

void WebDocuWC::setContentViewController(QWidget *content)
{
    window()->setContent(content);
}

void WebDocuWC::showAt(const QRect &frame)
{
    WebDocuWindow *w = window();
    // Replaces the position given at creation; the frame's size is not used.
    w->move(frame.topLeft());
    w->show();
    w->raise();
    w->activateWindow();
}
