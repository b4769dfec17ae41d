/*
 * Only passes the parent on; the button starts unselected.
 */
#include "settings/layout/SelectableButton.h"

SelectableButton::SelectableButton(QWidget *parent)
    : QPushButton(parent)
{
}
