/*
 * Swaps the widget that covers a window: the old content is released or deleted, then the new one
 * is adopted, sized and shown.
 */
#include "app/controls/FillingContent.h"

FillingContent::FillingContent(QWidget *window, Previous previous)
    : m_window(window)
    , m_previous(previous)
{
}

// Null empties the window. Content destroyed elsewhere counts as none, thanks to the QPointer.
bool FillingContent::set(QWidget *content)
{
    if (m_content == content)
        return false;
    if (m_content) {
        // Deletion waits for the event loop, so content may be replaced from within its own
        // handlers.
        if (m_previous == Previous::Delete)
            m_content->deleteLater();
        else
            m_content->setParent(nullptr);
    }
    m_content = content;
    if (content) {
        content->setParent(m_window);
        content->setGeometry(m_window->rect());
        // setParent hides a widget, so it has to be shown again.
        content->show();
    }
    return true;
}

void FillingContent::fit() const
{
    if (m_content)
        m_content->setGeometry(m_window->rect());
}
