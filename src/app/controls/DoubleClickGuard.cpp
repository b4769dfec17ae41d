/*
 * Filters mouse presses for the whole application and swallows a double click when the widget that
 * took the first press is gone or hidden.
 */
#include "app/controls/DoubleClickGuard.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

void DoubleClickGuard::install()
{
    // Without an application object nothing is stored, so a later call can still install the
    // guard.
    static DoubleClickGuard *guard = nullptr;
    if (guard || !qApp)
        return;
    guard = new DoubleClickGuard(qApp);
    qApp->installEventFilter(guard);
}

bool DoubleClickGuard::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget)
        return false;
    // A press not taken goes on to the parents: only its first receiver,
    // the widget under the pointer, counts.
    const quint64 time = static_cast<QMouseEvent *>(event)->timestamp();
    if (type == QEvent::MouseButtonPress) {
        // Equal timestamps mean the same press travelling up to the parents, which must not
        // replace the first receiver.
        if (time != m_pressTime || !m_pressed) {
            m_pressTime = time;
            m_pressed = widget;
        }
        return false;
    }
    if (time == m_doubleTime)
        return false;
    m_doubleTime = time;
    // The QPointer is null once the pressed widget is destroyed, which drops the event just as
    // hiding does.
    return !m_pressed || !m_pressed->isVisible();
}
