#pragma once

#include <QPointer>
#include <QWidget>

class LiveSettingController;

// The in-class settings panel's own window: chromeless, exactly as large as
// the panel (it cannot be resized), above the classroom and every ordinary
// window, moved by dragging anywhere on it. Hiding it closes nothing.
//
// Main thread.
class LiveSettingWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kCornerRadius = 5; // the device panel's

    explicit LiveSettingWindow(int height, QWidget *parent = nullptr);
};

// The root view of the window: a plain view of 400 x H holding the panel.
class LiveSettingController : public QObject
{
    Q_OBJECT
public:
    explicit LiveSettingController(int height, QObject *parent = nullptr);
    ~LiveSettingController() override;
    QWidget *view() const { return m_view; }

private:
    QPointer<QWidget> m_view;
};

// Makes the window on first use and shows its content in it.
class LiveSettingWindowController : public QObject
{
    Q_OBJECT
public:
    explicit LiveSettingWindowController(int height, QObject *parent = nullptr);
    ~LiveSettingWindowController() override;

    QPointer<LiveSettingController> relateContentVC;
    LiveSettingWindow *window();
    // Shows relateContentVC's view as the window's content.
    void showRelatedContent();
    void close();

private:
    int m_height;
    QPointer<LiveSettingWindow> m_window;
};
