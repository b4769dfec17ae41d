#pragma once

#include "app/shell/MainWindowController.h"
#include "app/shell/WindowMenu.h"
#include "launch/SubsystemsLoader.h"

#include <QObject>
#include <QSystemTrayIcon>
#include <memory>

// The application delegate: owns the main window controller for the whole
// run, runs the launch sequence and serves the Window menu. Once the sequence
// has run, it loads the subsystems above the shell (SubsystemsLoader).
class AppDelegate : public QObject
{
    Q_OBJECT
public:
    AppDelegate();
    ~AppDelegate() override;

    MainWindowController *mainVC() const { return m_mainVC.get(); }

    void applicationDidFinishLaunching();
    void alamasi(const QString &title) { WindowMenu::alamasi(title); }
    void checkWindowStatus();

private:
    std::unique_ptr<MainWindowController> m_mainVC;
    std::unique_ptr<WindowMenu> m_windowMenu;
    std::unique_ptr<QSystemTrayIcon> m_trayIcon;
    SubsystemsLoader m_subsystems;
};
