/*
 * Makes a label a handle for dragging its window by installing WindowMoveDrag on it.
 */
#include "app/controls/MovableImageView.h"

#include "app/shell/WindowMoveDrag.h"

MovableImageView::MovableImageView(QWidget *parent)
    : QLabel(parent)
{
    WindowMoveDrag::install(this);
}
