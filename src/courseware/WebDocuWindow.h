#pragma once

#include "app/controls/FillingContent.h"

#include <QPointer>
#include <QWidget>

// The borderless floating window of the classroom's web document viewer:
// always 640 × 580, on top, moved by dragging its background, gone when
// closed (the next opening makes a new one).
//
// Main thread.
class WebDocuWindow : public QWidget
{
    Q_OBJECT
public:
    explicit WebDocuWindow(const QRect &contentRect = QRect(0, 0, 640, 580));

    // Shows content as the window's only view.
    void setContent(QWidget *content);
    QWidget *content() const { return m_content.get(); }

    // Closes every open web document window.
    static void closeAll();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    FillingContent m_content {this, FillingContent::Previous::Release};
    QPoint m_dragOffset;
};

// Keeps the one web document window of a classroom and gives it its
// content, making a new window when the last was closed.
//
// Main thread.
class WebDocuWC : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    WebDocuWindow *window();
    void setContentViewController(QWidget *content);
    // Brings the window forward at frame (global, top-left origin).
    void showAt(const QRect &frame);

private:
    QPointer<WebDocuWindow> m_window;
};
