/*
 * Keeps a list of windows with their kinds and a list of factories, and uses both to reuse or
 * create a window on request. Entries hold QPointers, so a destroyed window drops out of every
 * lookup without being removed, and its dead entry stays until the next remove or clear.
 */
#include "app/shell/WindowRegistry.h"

#include "app/shell/AppShell.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

WindowRegistry &WindowRegistry::shared()
{
    static WindowRegistry registry;
    return registry;
}

// Adding the same pair again keeps the first entry and its place; one window may still be listed
// under several kinds.
void WindowRegistry::add(QWidget *window, WindowKind kind)
{
    if (!window)
        return;
    for (const Entry &e : m_entries)
        if (e.window == window && e.kind == kind)
            return;
    m_entries.push_back({window, kind});
}

void WindowRegistry::remove(QWidget *window)
{
    // Drops the window under all its kinds and clears out dead entries on the way.
    std::erase_if(m_entries, [window](const Entry &e) { return !e.window || e.window == window; });
}

QList<QWidget *> WindowRegistry::windows(WindowKind kind) const
{
    QList<QWidget *> found;
    for (const Entry &e : m_entries)
        if (e.window && e.kind == kind)
            found.append(e.window);
    return found;
}

void WindowRegistry::setWindowFactory(WindowKind kind, WindowFactory factory)
{
    // The old factory goes first, so a kind has at most one; an empty factory just unregisters.
    std::erase_if(m_factories, [kind](const auto &f) { return f.first == kind; });
    if (factory)
        m_factories.emplace_back(kind, std::move(factory));
}

namespace {
// Until the settings pages land, a window that says what it will hold.
QWidget *placeholderWindow(WindowKind kind)
{
    auto *window = new QWidget;
    // Closing destroys the window, which empties its registry entry, so the next request makes a
    // new one instead of finding a closed one.
    window->setAttribute(Qt::WA_DeleteOnClose);
    // Every kind other than DeviceCheck gets the settings text.
    const bool device = kind == WindowKind::DeviceCheck;
    window->setWindowTitle(device ? QStringLiteral("设备检测") : QStringLiteral("系统设置"));
    auto *text
        = new QLabel(device ? QStringLiteral("设备检测：系统、摄像头、扬声器、麦克风和网络的检测")
                            : QStringLiteral("系统设置：课堂摄像头区域的位置和标志的位置"),
            window);
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    auto *layout = new QVBoxLayout(window);
    layout->addWidget(text);
    window->resize(480, 320);
    return window;
}
} // namespace

QList<QWidget *> WindowRegistry::bringForwardOrCreate(WindowKind kind)
{
    QList<QWidget *> open = windows(kind);
    for (QWidget *w : open)
        AppShell::bringForward(w);
    if (!open.isEmpty())
        return open;

    QWidget *window = nullptr;
    for (const auto &[k, factory] : m_factories)
        if (k == kind)
            window = factory();
    // Reached without a factory or when the factory returned null.
    if (!window)
        window = placeholderWindow(kind);
    // If the factory already registered its window under this kind, add finds the pair and does
    // not list it twice.
    add(window, kind);
    AppShell::bringForward(window);
    AppShell::centerOnScreen(window);
    return {window};
}

void WindowRegistry::clearForTesting()
{
    m_entries.clear();
    m_factories.clear();
}
