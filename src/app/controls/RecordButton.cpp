/*
 * Opens a menu from a callback at the pointer. Without a callback the event goes to CloseButton;
 * when the callback returns null, nothing opens but the event is still accepted.
 */
#include "app/controls/RecordButton.h"

#include <QContextMenuEvent>

RecordButton::RecordButton(QWidget *parent)
    : CloseButton(parent)
{
    setContextMenuPolicy(Qt::DefaultContextMenu);
}

QMenu *RecordButton::menuForRightClick()
{
    return recordButtonRightMouseAction ? recordButtonRightMouseAction(*this) : nullptr;
}

void RecordButton::contextMenuEvent(QContextMenuEvent *event)
{
    if (!recordButtonRightMouseAction) {
        CloseButton::contextMenuEvent(event);
        return;
    }
    if (QMenu *menu = menuForRightClick())
        menu->popup(event->globalPos());
    event->accept();
}
