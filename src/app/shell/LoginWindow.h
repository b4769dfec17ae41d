#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

class QVBoxLayout;

// The main window: the login content before login, the tab content after.
// Movable by dragging its background; closing asks its controller first.
// While a content draws its own close and minimise buttons (the login does)
// the window goes without the system's frame, so only one set shows.
class LoginWindow : public QWidget
{
    Q_OBJECT
public:
    explicit LoginWindow(QWidget *parent = nullptr);

    // Answers whether the window may close (the controller's guard).
    std::function<bool()> windowShouldClose;
    // Runs once the window has closed.
    std::function<void()> windowWillClose;

    QWidget *content() const { return m_content; }
    // Makes `content` the window's content; the previous content is taken out
    // (not deleted) and handed back.
    QWidget *setContent(QWidget *content);

    // With the system's title bar and frame, or without (frameless).
    void setFramed(bool framed);
    bool isFramed() const { return !windowFlags().testFlag(Qt::FramelessWindowHint); }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QVBoxLayout *m_layout;
    QPointer<QWidget> m_content;
};
