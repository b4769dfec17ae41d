/*
 * Fills a plain widget with light grey through its palette; without autoFillBackground the Window
 * colour would not be painted for a child widget.
 */
#include "app/controls/CustomBox.h"

CustomBox::CustomBox(QWidget *parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::lightGray);
    setPalette(pal);
}
