#pragma once

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QStyleHints>

// One pick per click: a file page reports each click of a double-click as a
// pick of its own, and the second lands on whatever the first moved under
// the pointer (a loading line above the list, say). A pick within a
// double-click's time of the last one taken is the same click.
//
// Main thread.
class PickGate
{
public:
    bool take()
    {
        if (m_last.isValid()
            && m_last.elapsed() < QGuiApplication::styleHints()->mouseDoubleClickInterval())
            return false;
        m_last.start();
        return true;
    }

private:
    QElapsedTimer m_last;
};
