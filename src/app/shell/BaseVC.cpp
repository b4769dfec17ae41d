/*
 * Paints the page white through its own auto-filled palette.
 */
#include "app/shell/BaseVC.h"

BaseVC::BaseVC(QWidget *parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
}
