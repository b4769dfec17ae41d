/*
 * Opens a menu obtained from a callback on a left press or a context menu request; without a
 * callback both events get CloseButton's usual handling.
 */
#include "app/controls/MenuCloseButton.h"

#include <QContextMenuEvent>
#include <QMouseEvent>

MenuCloseButton::MenuCloseButton(QWidget *parent)
    : CloseButton(parent)
{
}

void MenuCloseButton::popUp(const QPoint &globalPos)
{
    if (!menuCloseBtnLeftMouseAction)
        return;
    // A null menu shows nothing and leaves the last one remembered.
    if (QMenu *menu = menuCloseBtnLeftMouseAction(*this)) {
        m_lastMenu = menu;
        menu->popup(globalPos);
    }
}

void MenuCloseButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && menuCloseBtnLeftMouseAction) {
        // Opens at the button's lower left corner. The base class does not see this press, so a
        // left click with the mouse emits no clicked signal.
        popUp(mapToGlobal(QPoint(0, height())));
        event->accept();
        return;
    }
    CloseButton::mousePressEvent(event);
}

void MenuCloseButton::contextMenuEvent(QContextMenuEvent *event)
{
    if (!menuCloseBtnLeftMouseAction) {
        CloseButton::contextMenuEvent(event);
        return;
    }
    popUp(event->globalPos());
    event->accept();
}
