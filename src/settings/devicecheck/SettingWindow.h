#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

class SettingsVC;

// The device-check window: frameless, 640 x 450, above other windows, moved
// by dragging its background, deleted when closed. Its close button is on
// the page's title bar.
class SettingWindow : public QWidget
{
    Q_OBJECT
public:
    SettingWindow();

Q_SIGNALS:
    void windowWillClose();

protected:
    void closeEvent(QCloseEvent *event) override;
};

// Makes the device-check window with its page and outlives neither: the
// window owns it. Closing the window stops every device the page started.
class SettingWindowController : public QObject
{
    Q_OBJECT
public:
    SettingWindowController();

    QPointer<SettingsVC> relateContentVC;

    SettingWindow *window();
    void showRelatedContent();
    void windowWillClose();

    // What the left bar and the tab controller open: a window with a fresh
    // page (the registry brings an open one forward instead).
    static QWidget *makeWindow();

private:
    QPointer<SettingWindow> m_window;
};
