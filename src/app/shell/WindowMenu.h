#pragma once

#include <QMenu>
#include <QPointer>
#include <QSystemTrayIcon>

class MainWindowController;

// The program's Window menu: "主窗口" and "直播间" bring the main window or the
// classroom windows back from the minimised state, and "恢复窗口" (like a click
// on the tray icon) recovers a main window lost while the program was in the
// background (the menu's own opening does not bring it out of the background).
class WindowMenu : public QMenu
{
    Q_OBJECT
public:
    explicit WindowMenu(MainWindowController *mainVC, QWidget *parent = nullptr);

    // Restores the minimised windows of the kind the item's title names.
    static void alamasi(const QString &title);
    // Recovers a main window lost while the program was in the background;
    // does nothing while the program is active or has a window in use.
    void checkWindowStatus();
    // The tray icon was clicked.
    void trayActivated(QSystemTrayIcon::ActivationReason reason);

    // Tests pretend the program is in the background.
    void setApplicationActiveOverride(std::optional<bool> active) { m_activeOverride = active; }

private:
    bool isActive() const;
    // The window the user works in: only while the program is active.
    QWidget *mainWindow(bool active) const;
    void recover(bool active);

    QPointer<MainWindowController> m_mainVC;
    std::optional<bool> m_activeOverride;
    // Whether the program was active when the menu was about to open.
    std::optional<bool> m_activeBeforeMenu;
};
