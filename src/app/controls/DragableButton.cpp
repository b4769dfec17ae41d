#include "app/controls/DragableButton.h"

#include "app/shell/AppShell.h"
#include "app/shell/WindowMoveDrag.h"

DragableButton::DragableButton(QWidget *parent)
    : QPushButton(parent)
{
    // A drag past the platform's threshold moves the window instead of clicking.
    WindowMoveDrag::install(this, [this](QPoint) {
        setDown(false);
        AppShell::startWindowMove(this);
    });
}
