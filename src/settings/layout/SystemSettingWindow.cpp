/*
 * Opens the layout page in its own top-level window and hangs both the page and the controller
 * under that window as Qt children, so closing the window deletes all three.
 */
#include "settings/layout/SystemSettingWindow.h"

#include "settings/layout/SystemChangeSettingVC.h"

SystemSettingWindow::SystemSettingWindow()
    : QWidget(nullptr,
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
            | Qt::WindowStaysOnTopHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("systemSettingWindow"));
    setWindowTitle(QStringLiteral("系统设置"));
    setFixedSize(640, 450);
}

SystemChangeWindowController::SystemChangeWindowController()
    : QObject(nullptr)
{
}

SystemSettingWindow *SystemChangeWindowController::window()
{
    if (!m_window) {
        m_window = new SystemSettingWindow;
        // Parenting the controller to the window it made lets the window's deletion take it along.
        setParent(m_window);
    }
    return m_window;
}

void SystemChangeWindowController::showRelatedContent()
{
    SystemSettingWindow *w = window();
    if (!relateContentVC)
        return;
    // setParent() hides a widget even if it was visible, so show() has to come after it.
    relateContentVC->setParent(w);
    relateContentVC->setGeometry(0, 0, w->width(), w->height());
    relateContentVC->show();
}

QWidget *SystemChangeWindowController::makeWindow()
{
    auto *controller = new SystemChangeWindowController;
    controller->relateContentVC = new SystemChangeSettingVC;
    controller->showRelatedContent();
    return controller->window();
}
