/*
 * Shows the roster panel in a frameless tool window that stays on top and can be dragged. The
 * window enters itself in WindowRegistry when built and leaves on destruction, which is how
 * closeAction in RosterVC finds it.
 */
#include "panels/RosterWindow.h"

#include "app/helpers/WindowTranslucency.h"
#include "app/shell/WindowRegistry.h"

#include <QMouseEvent>

RosterWindow::RosterWindow(const QRect &contentRect)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("RosterWindow"));
    setWindowTitle(QStringLiteral("RosterWindow"));
    // The roster's rounded card; cut to it where the display cannot show
    // the corners clear.
    WindowTranslucency::apply(
        this, [this] { return WindowTranslucency::roundedRegion(rect(), kCornerRadius); });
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
    m_content.set(content);
}

void RosterWindow::resizeEvent(QResizeEvent *)
{
    m_content.fit();
}

void RosterWindow::mousePressEvent(QMouseEvent *event)
{
    // The distance from the window's corner to the pointer, kept for the whole drag. Pressed at
    // 500, 300 with the corner at 400, 250 it is 100, 50; moving to 520, 310 puts the corner at
    // 420, 260.
    m_grab = event->globalPosition().toPoint() - frameGeometry().topLeft();
    event->accept();
}

void RosterWindow::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton)
        move(event->globalPosition().toPoint() - m_grab);
}
