/*
 * Builds the device-check window and ties the lives of window, controller and page together.
 * makeWindow() makes the controller, gives it a page and places the page in the window. window()
 * makes the controller a child of the window, so deleting the window on close takes both along. A
 * close event first emits windowWillClose, on which the controller stops the page's devices.
 */
#include "settings/devicecheck/SettingWindow.h"

#include "app/shell/WindowMoveDrag.h"
#include "core/Log.h"
#include "settings/devicecheck/SettingsVC.h"

#include <QCloseEvent>
#include <QPainterPath>
#include <QRegion>

SettingWindow::SettingWindow()
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("setting"));
    setWindowTitle(QStringLiteral("设备检测"));
    setFixedSize(640, 450);
    // A press that no control took moves the window, as a title bar would.
    WindowMoveDrag::install(this);
    // Corners curved at 5, with or without a compositor.
    QPainterPath outline;
    // rect() already has the fixed size set above; a mask made before that would have the wrong
    // outline.
    outline.addRoundedRect(QRectF(rect()), 5, 5);
    setMask(QRegion(outline.toFillPolygon().toPolygon()));
}

void SettingWindow::closeEvent(QCloseEvent *event)
{
    Q_EMIT windowWillClose();
    QWidget::closeEvent(event);
}

SettingWindowController::SettingWindowController()
    : QObject(nullptr)
{
}

SettingWindow *SettingWindowController::window()
{
    if (!m_window) {
        m_window = new SettingWindow;
        setParent(m_window);
        connect(m_window, &SettingWindow::windowWillClose, this,
            &SettingWindowController::windowWillClose);
    }
    return m_window;
}

void SettingWindowController::showRelatedContent()
{
    SettingWindow *w = window();
    if (!relateContentVC)
        return;
    relateContentVC->setParent(w);
    relateContentVC->setGeometry(0, 0, w->width(), w->height());
    // Qt hides a widget when its parent is set, so the page has to be shown again.
    relateContentVC->show();
}

void SettingWindowController::windowWillClose()
{
    consoleLog(QStringLiteral("settingWindowWillClose"));
    if (relateContentVC)
        relateContentVC->stopStepDevices();
}

QWidget *SettingWindowController::makeWindow()
{
    auto *controller = new SettingWindowController;
    // Has to come before showRelatedContent(), which places nothing without a page.
    controller->relateContentVC = new SettingsVC(controller);
    controller->showRelatedContent();
    return controller->window();
}
