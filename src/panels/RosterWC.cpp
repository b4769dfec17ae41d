/*
 * Creates the roster window when window() is first asked for it, which setContentViewController
 * also does. The QPointer empties if the window is destroyed elsewhere, and the next access then
 * makes a new one.
 */
#include "panels/RosterWC.h"

#include "panels/RosterWindow.h"

#include <QGuiApplication>
#include <QScreen>

RosterWC::RosterWC(QObject *parent)
    : QObject(parent)
{
}

RosterWC::~RosterWC()
{
    if (m_window) {
        // The panel belongs to the classroom, not to the window.
        m_window->setContent(nullptr);
        delete m_window;
    }
}

RosterWindow *RosterWC::window()
{
    if (!m_window)
        loadWindow();
    return m_window;
}

void RosterWC::loadWindow()
{
    // Used as it is when there is no primary screen.
    QRect rect(0, 0, 472, 312);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        rect = screen->availableGeometry().adjusted(50, 120, -50, -120);
    m_window = new RosterWindow(rect);
}

void RosterWC::setContentViewController(QWidget *content)
{
    window()->setContent(content);
}
