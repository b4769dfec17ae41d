#include "launch/AppDelegate.h"

#include "launch/LaunchSteps.h"
#include "app/shell/AppInfo.h"
#include "app/shell/AppShell.h"

#include <QApplication>

AppDelegate::AppDelegate()
    : m_mainVC(std::make_unique<MainWindowController>())
{
    MainWindowController::setApplicationMainVC(m_mainVC.get());
}

AppDelegate::~AppDelegate()
{
    MainWindowController::setApplicationMainVC(nullptr);
}

void AppDelegate::applicationDidFinishLaunching()
{
    LoginWindow *window = m_mainVC->window();
    window->show();
    window->raise();
    window->activateWindow();
    AppShell::centerOnScreen(window);

    LaunchSteps::uploadLastPushLog();
    LaunchSteps::startUpdateCheck();
    LaunchSteps::startCrashReporter();
    LaunchSteps::forceLightAppearance();
    LaunchSteps::initialiseInstantMessaging();
    LaunchSteps::pointMediaKitLogs();
    LaunchSteps::turnOffLayoutDebugging();
    LaunchSteps::fetchClassroomLayout();

    // The Window menu lives in the notification area where the desktop has one.
    m_windowMenu = std::make_unique<WindowMenu>(m_mainVC.get());
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        m_trayIcon = std::make_unique<QSystemTrayIcon>(AppInfo::icon());
        m_trayIcon->setToolTip(AppInfo::name);
        m_trayIcon->setContextMenu(m_windowMenu.get());
        connect(m_trayIcon.get(), &QSystemTrayIcon::activated, m_windowMenu.get(),
            &WindowMenu::trayActivated);
        m_trayIcon->show();
    }

    // The rest of the program loads behind the login window. After the
    // sequence: its steps set the media engine's environment, which the
    // loading thread must not read meanwhile.
    m_subsystems.start(window);
}

void AppDelegate::checkWindowStatus()
{
    if (m_windowMenu)
        m_windowMenu->checkWindowStatus();
}
