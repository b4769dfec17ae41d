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
    // The pick taken has been acted on. The second click of the same
    // double-click may have waited behind a slow opening: it counts from here.
    void handled()
    {
        if (m_last.isValid())
            m_last.start();
    }

private:
    QElapsedTimer m_last;
};
