/*
 * Offers two items that restore minimised windows of one kind and a third that recovers the main
 * window; tray clicks join the third path through checkWindowStatus. Both ways meet in recover,
 * which gives up as soon as it finds a window in use and otherwise acts only if the program was
 * inactive. The activity is passed in as an argument because opening the menu can change it.
 */
#include "app/shell/WindowMenu.h"

#include "app/shell/AppShell.h"
#include "app/shell/MainWindowController.h"
#include "app/shell/WindowRegistry.h"
#include "core/Log.h"

#include <QApplication>
#include <QDebug>
#include <utility>

namespace {
// Borrows QDebug's text for a widget pointer, for the log lines in recover.
QString describe(const QWidget *window)
{
    QString text;
    QDebug(&text) << window;
    return text;
}
} // namespace

WindowMenu::WindowMenu(MainWindowController *mainVC, QWidget *parent)
    : QMenu(QStringLiteral("窗口"), parent)
    , m_mainVC(mainVC)
{
    for (const QString &title : {QStringLiteral("主窗口"), QStringLiteral("直播间")}) {
        QAction *action = addAction(title);
        connect(action, &QAction::triggered, this, [title] { alamasi(title); });
    }
    addSeparator();
    // Opening this menu makes the program active on Linux desktops; what
    // counts is whether it was in use before the menu opened.
    connect(this, &QMenu::aboutToShow, this, [this] { m_activeBeforeMenu = isActive(); });
    connect(addAction(QStringLiteral("恢复窗口")), &QAction::triggered, this,
        [this] { recover(std::exchange(m_activeBeforeMenu, std::nullopt).value_or(isActive())); });
}

// The title is the key: it must match the strings given to the actions in the constructor, and any
// other title does nothing.
void WindowMenu::alamasi(const QString &title)
{
    const bool main = title == QStringLiteral("主窗口");
    const bool classroom = title == QStringLiteral("直播间");
    if (!main && !classroom)
        return;
    const WindowKind kind = main ? WindowKind::Main : WindowKind::LiveRoom;
    for (QWidget *window : WindowRegistry::shared().windows(kind)) {
        // Windows of the kind that are not minimised are left as they are.
        if (window->windowState() & Qt::WindowMinimized)
            AppShell::giveBack(window);
    }
}

bool WindowMenu::isActive() const
{
    return m_activeOverride.value_or(QGuiApplication::applicationState() == Qt::ApplicationActive);
}

QWidget *WindowMenu::mainWindow(bool active) const
{
    if (!active)
        return nullptr;
    QList<QWidget *> candidates = WindowRegistry::shared().windows(WindowKind::LiveRoom);
    if (m_mainVC && m_mainVC->hasWindow())
        candidates.prepend(m_mainVC->window());
    // The search runs from the back: with the list [main, classroom] a visible classroom window
    // wins, and the main window, put first, is tried last.
    for (auto it = candidates.crbegin(); it != candidates.crend(); ++it) {
        QWidget *w = *it;
        if (w->isVisible() && !(w->windowState() & Qt::WindowMinimized))
            return w;
    }
    return nullptr;
}

void WindowMenu::trayActivated(QSystemTrayIcon::ActivationReason reason)
{
    // Other reasons, such as the request for a context menu, are ignored.
    if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
        checkWindowStatus();
}

void WindowMenu::checkWindowStatus()
{
    recover(isActive());
}

// Each stage logs what it found. While the program is inactive mainWindow gives null, so an
// inactive program without an active window reaches the last step.
void WindowMenu::recover(bool active)
{
    consoleLog(active ? QStringLiteral("NSApp.isActive") : QStringLiteral("NSApp.isUnactive"));
    // A pop-up (this menu among them) is no window in use.
    QWidget *key = QApplication::activeWindow();
    if (key && key->windowType() != Qt::Popup) {
        consoleLog(QStringLiteral("keyWindow 存在:") + describe(key));
        return;
    }
    if (QWidget *main = mainWindow(active)) {
        consoleLog(QStringLiteral("mainWindow 存在:") + describe(main));
        return;
    }
    consoleLog(QStringLiteral("Window不存在"));
    // An active program without a usable window is left alone, and so is one whose main window
    // does not exist.
    if (active || !m_mainVC || !m_mainVC->hasWindow())
        return;
    QWidget *window = m_mainVC->window();
    consoleLog(QStringLiteral("设置keywindow"));
    AppShell::giveBack(window);
}
