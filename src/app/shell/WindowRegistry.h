#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

// The kinds of top-level window the shell needs to find.
enum class WindowKind {
    Main, // the main window (login and tab content)
    LiveRoom, // a classroom window; at most one is open
    DeviceCheck, // the device-check window
    SystemSetting, // the classroom-layout settings window
    AvatarEditor, // the avatar editor; opening one closes the other
    WebWindow, // previews, lesson videos, study reports; one shows at a time
    Roster, // the classroom's roster window
};

// The open windows of the program by kind. A window registers itself (or its
// creator registers it) and leaves the registry when it is destroyed; this
// answers "is a classroom open?" without looking at class names.
//
// Main thread.
class WindowRegistry
{
public:
    static WindowRegistry &shared();

    void add(QWidget *window, WindowKind kind);
    void remove(QWidget *window);
    // The living windows of a kind, in the order they were registered.
    QList<QWidget *> windows(WindowKind kind) const;
    bool contains(WindowKind kind) const { return !windows(kind).isEmpty(); }
    bool isClassroomOpen() const { return contains(WindowKind::LiveRoom); }

    // Device check and layout settings: brings every open window of the kind
    // forward, or, when none is open, makes one with the registered factory
    // and shows it centred. Answers the windows brought forward or made.
    using WindowFactory = std::function<QWidget *()>;
    void setWindowFactory(WindowKind kind, WindowFactory factory);
    QList<QWidget *> bringForwardOrCreate(WindowKind kind);

    void clearForTesting();

private:
    WindowRegistry() = default;
    struct Entry
    {
        QPointer<QWidget> window;
        WindowKind kind;
    };
    std::vector<Entry> m_entries;
    std::vector<std::pair<WindowKind, WindowFactory>> m_factories;
};
