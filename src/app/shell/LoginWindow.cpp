#include "app/shell/LoginWindow.h"

#include "app/shell/AppInfo.h"
#include "app/shell/WindowMoveDrag.h"

#include <QApplication>
#include <QCloseEvent>
#include <QVBoxLayout>

LoginWindow::LoginWindow(QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("main"));
    setWindowTitle(AppInfo::name);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    setMinimumSize(350, 500);
    // Dragging the background moves the window, as its title bar does.
    WindowMoveDrag::install(this);
}

QWidget *LoginWindow::setContent(QWidget *content)
{
    QWidget *previous = m_content;
    if (previous == content)
        return nullptr;
    if (previous) {
        m_layout->removeWidget(previous);
        previous->hide();
        previous->setParent(nullptr);
    }
    m_content = content;
    if (content) {
        m_layout->addWidget(content);
        content->show();
    }
    return previous;
}

void LoginWindow::setFramed(bool framed)
{
    if (isFramed() == framed)
        return;
    // Changing the flags takes a shown window down; it comes back where it was.
    const bool shown = isVisible();
    const bool active = isActiveWindow();
    setWindowFlag(Qt::FramelessWindowHint, !framed);
    if (shown)
        show();
    if (active) {
        activateWindow();
        // The window system reports the new window's activation later; the
        // key window must not lapse meanwhile (notices go to it).
        QApplication::setActiveWindow(this);
    }
}

void LoginWindow::closeEvent(QCloseEvent *event)
{
    if (windowShouldClose && !windowShouldClose()) {
        event->ignore();
        return;
    }
    event->accept();
    if (windowWillClose)
        windowWillClose();
}
