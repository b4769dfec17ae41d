/*
 * Paints a button as a disc in the palette's button colour with its icon on top; the shape is a
 * true circle only when the button is square.
 */
#include "app/controls/IconButton.h"

#include <QPainter>
#include <QPainterPath>

IconButton::IconButton(QWidget *parent)
    : QPushButton(parent)
{
    setFlat(true);
}

void IconButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath circle;
    circle.addRoundedRect(QRectF(rect()), cornerRadius(), cornerRadius());
    // The clip cuts off icon corners that would stick out of the rounded shape.
    painter.setClipPath(circle);
    painter.fillPath(circle, palette().button());
    if (!icon().isNull())
        icon().paint(&painter, rect());
}
