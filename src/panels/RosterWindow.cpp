#include "panels/RosterWindow.h"

#include "app/shell/WindowRegistry.h"

#include <QMouseEvent>

RosterWindow::RosterWindow(const QRect &contentRect)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("RosterWindow"));
    setWindowTitle(QStringLiteral("RosterWindow"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose, false);
    setGeometry(contentRect);
    WindowRegistry::shared().add(this, WindowKind::Roster);
}

RosterWindow::~RosterWindow()
{
    WindowRegistry::shared().remove(this);
}

void RosterWindow::setContent(QWidget *content)
{
    if (m_content == content)
        return;
    if (m_content)
        m_content->setParent(nullptr);
    m_content = content;
    if (content) {
        content->setParent(this);
        content->setGeometry(rect());
        content->show();
    }
}

void RosterWindow::resizeEvent(QResizeEvent *)
{
    if (m_content)
        m_content->setGeometry(rect());
}

void RosterWindow::mousePressEvent(QMouseEvent *event)
{
    m_grab = event->globalPosition().toPoint() - frameGeometry().topLeft();
    event->accept();
}

void RosterWindow::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton)
        move(event->globalPosition().toPoint() - m_grab);
}
