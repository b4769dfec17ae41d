#pragma once

#include "settings/layout/SystemChangeSettingVC.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

// The classroom layout window: the window manager's frame with its close
// button only, 640 x 450, above the other windows, deleted when closed.
class SystemSettingWindow : public QWidget
{
    Q_OBJECT
public:
    SystemSettingWindow();
};

// Owns the layout window and is owned by it: the window, its controller and
// its page go together when the window closes.
class SystemChangeWindowController : public QObject
{
    Q_OBJECT
public:
    SystemChangeWindowController();

    QPointer<SystemChangeSettingVC> relateContentVC;

    SystemSettingWindow *window();
    void showRelatedContent();

    // What the left bar's menu opens: a window holding a fresh page.
    static QWidget *makeWindow();

private:
    QPointer<SystemSettingWindow> m_window;
};
