/*
 * Drops stay-on-top windows to the bottom of the stack and remembers them, so that bringBack can
 * restore the flag.
 */
#include "app/helpers/StandBehind.h"

#include <utility>

void StandBehind::add(QWidget *window)
{
    if (!window || window->isHidden() || !(window->windowFlags() & Qt::WindowStaysOnTopHint))
        return;
    window->setWindowFlag(Qt::WindowStaysOnTopHint, false);
    // Changing a window flag hides the widget, so it must be shown again.
    window->show();
    window->lower();
    m_windows << window;
}

void StandBehind::bringBack()
{
    for (const QPointer<QWidget> &w : std::exchange(m_windows, {})) {
        // The window may have been deleted meanwhile; its QPointer is then null.
        if (!w)
            continue;
        // Closed meanwhile, it keeps its place on top for its next showing.
        const bool shown = !w->isHidden();
        w->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        if (!shown)
            continue;
        w->show();
        w->raise();
    }
}
