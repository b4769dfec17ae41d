#pragma once

#include <QPointer>
#include <QWidget>

// The one view that fills a window and follows its size. Putting another in
// its place lets the old one go: back to whoever owns it (`Release`), or
// deleted with the window's other leftovers (`Delete`).
//
// Main thread.
class FillingContent
{
public:
    enum class Previous { Release, Delete };

    FillingContent(QWidget *window, Previous previous);

    QWidget *get() const { return m_content; }
    // False when `content` is already the one shown.
    bool set(QWidget *content);
    // Call from the window's resize.
    void fit() const;

private:
    QWidget *m_window;
    Previous m_previous;
    QPointer<QWidget> m_content;
};
