/*
 * Draws one image fitted and centred in the widget, turned about its middle; the setters only
 * store a value and ask for a repaint, and the fit is worked out again from the current widget
 * size at each paint.
 */
#include "messaging/preview/PreviewImageView.h"

#include <QPaintEvent>
#include <QPainter>
#include <cmath>

PreviewImageView::PreviewImageView(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void PreviewImageView::setImage(const QImage &image)
{
    m_image = image;
    update();
}

void PreviewImageView::setRotation(double radians)
{
    m_rotation = radians;
    update();
}

QRectF PreviewImageView::imageRect() const
{
    if (m_image.isNull() || width() <= 0 || height() <= 0)
        return {};
    // A 400 x 200 image in a 300 x 300 view is shown at 300 x 150, starting at (0, 75).
    const QSizeF shown = QSizeF(m_image.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
    return QRectF((width() - shown.width()) / 2, (height() - shown.height()) / 2, shown.width(),
        shown.height());
}

void PreviewImageView::paintEvent(QPaintEvent *event)
{
    if (m_image.isNull())
        return;
    QPainter p(this);
    p.setClipRect(event->rect());
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF target = imageRect();
    QTransform turn;
    turn.translate(target.center().x(), target.center().y());
    // QTransform turns clockwise for positive angles because y grows downwards; the minus sign
    // makes a positive m_rotation turn counter-clockwise.
    turn.rotateRadians(-m_rotation);
    turn.translate(-target.center().x(), -target.center().y());
    p.setTransform(turn);
    p.drawImage(target, m_image);
}
