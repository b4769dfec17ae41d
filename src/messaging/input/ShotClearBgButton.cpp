/*
 * Turns Qt hover events into a delegate call followed by an icon swap, and records the hover state
 * in isEntered before either.
 */
#include "messaging/input/ShotClearBgButton.h"

#include <QEnterEvent>

ShotClearBgButton::ShotClearBgButton(QWidget *parent)
    : CloseButton(parent)
{
}

void ShotClearBgButton::mouseEntered()
{
    isEntered = true;
    if (delegate)
        delegate->shotButtonHover(true, tag);
    // A null picture leaves the icon alone, so a button given no hover picture keeps its look.
    if (!enterImg.isNull())
        setIcon(enterImg);
}

void ShotClearBgButton::mouseExited()
{
    isEntered = false;
    if (delegate)
        delegate->shotButtonHover(false, tag);
    if (!exitImg.isNull())
        setIcon(exitImg);
}

void ShotClearBgButton::enterEvent(QEnterEvent *event)
{
    // Past CloseButton: its hover colours would paint over the bar.
    QPushButton::enterEvent(event);
    mouseEntered();
}

void ShotClearBgButton::leaveEvent(QEvent *event)
{
    QPushButton::leaveEvent(event);
    mouseExited();
}
