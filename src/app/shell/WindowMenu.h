#pragma once

#include <QMenu>
#include <QPointer>

class MainWindowController;

// The program's Window menu: "主窗口" and "直播间" bring the main window or the
// classroom windows back from the minimised state, and "恢复窗口" recovers a
// main window that was lost while the program was in the background.
class WindowMenu : public QMenu
{
    Q_OBJECT
public:
    explicit WindowMenu(MainWindowController *mainVC, QWidget *parent = nullptr);

    // Restores the minimised windows of the kind the item's title names.
    static void alamasi(const QString &title);
    void checkWindowStatus();

    // Tests pretend the program is in the background.
    void setApplicationActiveOverride(std::optional<bool> active) { m_activeOverride = active; }

private:
    QPointer<MainWindowController> m_mainVC;
    std::optional<bool> m_activeOverride;
};
