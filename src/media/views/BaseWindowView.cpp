/*
 * Hands the parent to QWidget, which then owns the window.
 */
#include "media/views/BaseWindowView.h"

BaseWindowView::BaseWindowView(QWidget *parent)
    : QWidget(parent)
{
}
