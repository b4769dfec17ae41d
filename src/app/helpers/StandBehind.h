#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

// Windows kept over every other, made to stand behind for a while (a
// question asked in a window beneath them would not be seen) and brought
// back on top after.
//
// Main thread.
class StandBehind
{
public:
    // A shown window kept on top steps behind; any other is left as it is.
    void add(QWidget *window);
    // Those still shown come back on top; one closed meanwhile stays closed
    // and is kept on top again when shown next.
    void bringBack();
    bool isEmpty() const { return m_windows.isEmpty(); }

private:
    QList<QPointer<QWidget>> m_windows;
};
