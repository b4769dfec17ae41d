/*
 * Fills the shape given by an image's alpha with a single colour. The setters store their value,
 * schedule a repaint and emit their signal even when nothing changed; paintEvent then builds the
 * tinted picture afresh, in the rectangle from maskRect.
 */
#include "app/controls/MaskImageView.h"

#include <QPainter>

#include <cmath>

MaskImageView::MaskImageView(QWidget *parent)
    : QWidget(parent)
{
}

void MaskImageView::setTintColor(const QColor &color)
{
    m_tintColor = color;
    update();
    Q_EMIT tintColorChanged();
}

void MaskImageView::setBackgroundColor(const QColor &color)
{
    if (color.isValid())
        m_backgroundColor = color;
    else
        m_backgroundColor.reset();
    update();
    Q_EMIT backgroundColorChanged();
}

void MaskImageView::setImage(const QImage &image)
{
    // A deep copy, so the mask does not depend on a pixel buffer the caller may own. The size hint
    // follows the mask, hence updateGeometry.
    m_mask = image.copy();
    updateGeometry();
    update();
    Q_EMIT imageChanged();
}

QSize MaskImageView::sizeHint() const
{
    if (m_mask.isNull())
        return QSize(0, 0);
    return (m_mask.deviceIndependentSize()).toSize();
}

// The side with the larger ratio of mask to view fills the view, and the other is scaled by the
// same ratio. A 200 x 100 mask in a 100 x 100 view has ratios 2 and 1, so it becomes 100 x 50 at
// (0, 25). Smaller masks are enlarged in the same way.
QRect MaskImageView::maskRect(const QSize &viewSize, const QSizeF &maskSize)
{
    const double w = viewSize.width();
    const double h = viewSize.height();
    if (w <= 0 || h <= 0 || maskSize.isEmpty())
        return QRect();
    const double rx = maskSize.width() / w;
    const double ry = maskSize.height() / h;
    double fw, fh;
    if (rx > ry) {
        fw = w;
        fh = std::round(maskSize.height() / rx);
    } else {
        fw = std::round(maskSize.width() / ry);
        fh = h;
    }
    const int x = int(std::round(w / 2 - fw / 2));
    const int y = int(std::round(h / 2 - fh / 2));
    return QRect(x, y, int(fw), int(fh));
}

void MaskImageView::paintEvent(QPaintEvent *)
{
    // Without a mask the background is not painted either.
    if (m_mask.isNull())
        return;
    QPainter p(this);
    if (m_backgroundColor)
        p.fillRect(rect(), *m_backgroundColor);

    const QRect target = maskRect(size(), m_mask.deviceIndependentSize());
    if (target.isEmpty())
        return;
    // Paint the tint through the mask's alpha at the view's pixel density.
    const qreal dpr = devicePixelRatioF();
    // Sized in device pixels: a 10 x 10 target at ratio 2 needs 20 x 20.
    QImage tinted(target.size() * dpr, QImage::Format_ARGB32_Premultiplied);
    tinted.setDevicePixelRatio(dpr);
    tinted.fill(tintColor());
    {
        // The inner scope ends this painter before the picture is drawn. DestinationIn multiplies
        // the tint by the mask's alpha, so the mask's own colours do not matter.
        QPainter t(&tinted);
        t.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        t.setRenderHint(QPainter::SmoothPixmapTransform);
        t.drawImage(QRect(QPoint(0, 0), target.size()), m_mask);
    }
    p.drawImage(target.topLeft(), tinted);
}
