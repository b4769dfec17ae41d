/*
 * A plain container widget that hands its parent on to QWidget.
 */
#include "app/controls/ScrollBaseV.h"

ScrollBaseV::ScrollBaseV(QWidget *parent)
    : QWidget(parent)
{
}
