/*
 * Draws an image centred in the widget and hands each mouse press to a stored callback.
 */
#include "screenshot/ImageButton.h"

#include <QMouseEvent>
#include <QPainter>

ImageButton::ImageButton(const QImage &image, QWidget *parent)
    : QWidget(parent)
    , m_image(image)
{
}

ImageButton *ImageButton::createButton(const QImage &image, const QImage &alternate)
{
    Q_UNUSED(alternate);
    // Created without a parent, so the caller has to give it one or delete it.
    return new ImageButton(image);
}

void ImageButton::paintEvent(QPaintEvent *)
{
    if (m_image.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QSizeF size = m_image.deviceIndependentSize();
    size.scale(QSizeF(width(), height()), Qt::KeepAspectRatio);
    // A 64 x 32 image in a 100 x 100 widget is drawn 100 x 50, starting 25 down.
    const QRectF target(
        (width() - size.width()) / 2, (height() - size.height()) / 2, size.width(), size.height());
    p.drawImage(target, m_image);
}

void ImageButton::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (m_action)
        m_action(this);
}
