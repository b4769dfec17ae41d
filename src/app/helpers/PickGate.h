#pragma once

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QStyleHints>

// One pick per click: a page or a button reports each click of a
// double-click as a pick of its own (on a file page the second lands on
// whatever the first moved under the pointer; a button's second press would
// act twice). A pick within a double-click's time of the last one taken is
// the same click.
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
    // The pick taken did nothing: the next one is a pick of its own.
    void release() { m_last.invalidate(); }

private:
    QElapsedTimer m_last;
};
