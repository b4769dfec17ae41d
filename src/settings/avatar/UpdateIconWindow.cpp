/*
 * Provides the avatar editor's window and the object that fills, shows and tidies it. The window
 * is made on first request and becomes that object's parent, so both go when the closed window
 * deletes itself. Closing sends a signal back to that object, which lets the content clean up and
 * then takes the window off the registry.
 */
#include "settings/avatar/UpdateIconWindow.h"

#include "app/shell/AppShell.h"
#include "app/shell/WindowRegistry.h"
#include "settings/avatar/UpdateIconController.h"

#include <QCloseEvent>

UpdateIconWindow::UpdateIconWindow()
    : QWidget(nullptr,
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("updateIcon"));
    setWindowTitle(QStringLiteral("设置头像"));
    setFixedSize(548, 478);
}

void UpdateIconWindow::closeEvent(QCloseEvent *event)
{
    // Emitted before the close is accepted, while the content still exists to release its camera.
    emit windowWillClose();
    event->accept();
}

UpdateIconWindowContrl::UpdateIconWindowContrl()
    : QObject(nullptr)
{
}

UpdateIconWindow *UpdateIconWindowContrl::window()
{
    if (!m_window) {
        m_window = new UpdateIconWindow;
        setParent(m_window);
        connect(m_window, &UpdateIconWindow::windowWillClose, this,
            &UpdateIconWindowContrl::windowWillClose);
    }
    return m_window;
}

void UpdateIconWindowContrl::showRelatedContent()
{
    UpdateIconWindow *w = window();
    // Editors other than the current content are removed through the event loop, so one still
    // inside a handler is not destroyed under it.
    for (auto *old : w->findChildren<UpdateIconController *>(Qt::FindDirectChildrenOnly))
        if (old != relateContentVC)
            old->deleteLater();
    if (!relateContentVC)
        return;
    relateContentVC->setParent(w);
    relateContentVC->setGeometry(0, 0, w->width(), w->height());
    relateContentVC->show();
}

void UpdateIconWindowContrl::showEditorWindow()
{
    UpdateIconWindow *w = window();
    WindowRegistry &registry = WindowRegistry::shared();
    for (QWidget *other : registry.windows(WindowKind::AvatarEditor))
        if (other != w)
            other->close();
    registry.add(w, WindowKind::AvatarEditor);
    AppShell::centerOnScreen(w);
    AppShell::bringForward(w);
}

void UpdateIconWindowContrl::windowWillClose()
{
    if (relateContentVC)
        relateContentVC->windowWillClose();
    WindowRegistry::shared().remove(m_window);
}
