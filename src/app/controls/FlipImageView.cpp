/*
 * Aligns a label's content to the top left, where QLabel would centre it vertically.
 */
#include "app/controls/FlipImageView.h"

FlipImageView::FlipImageView(QWidget *parent)
    : QLabel(parent)
{
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}
