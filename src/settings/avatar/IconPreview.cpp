/*
 * Paints a still picture or a camera's latest frame inside a thin grey border. Still and source
 * are held side by side, so attaching a camera leaves the still in place and detaching brings it
 * back. The setters only store and ask for a repaint; which of the two shows is decided while
 * painting.
 */
#include "settings/avatar/IconPreview.h"

#include "settings/camera/CameraFrameSource.h"

#include <QPainter>

IconPreview::IconPreview(QWidget *parent)
    : QWidget(parent)
{
}

void IconPreview::setImage(const QImage &image)
{
    m_image = image;
    update();
}

void IconPreview::attachSource(CameraFrameSource *source)
{
    // The earlier source is disconnected first, so attaching the same one twice leaves a single
    // connection.
    detachSource();
    m_source = source;
    if (source)
        connect(source, &CameraFrameSource::previewChanged, this, qOverload<>(&QWidget::update));
    update();
}

void IconPreview::detachSource()
{
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = nullptr;
    update();
}

void IconPreview::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect inner = rect().adjusted(1, 1, -1, -1);
    const QImage frame = m_source ? m_source->previewFrame() : QImage();
    if (m_source) {
        // The live picture covers the view, as the camera preview does.
        p.fillRect(inner, Qt::white);
        if (!frame.isNull()) {
            // In a 507 x 358 view the inner area is 505 x 356: a 640 x 480 frame scales to 505 x
            // 378, and the clip cuts the overhang above and below.
            const QSize fill = frame.size().scaled(inner.size(), Qt::KeepAspectRatioByExpanding);
            QRect target(QPoint(), fill);
            target.moveCenter(inner.center());
            p.setClipRect(inner);
            p.drawImage(target, frame);
            p.setClipping(false);
        } else if (!m_image.isNull()) {
            // Until the first frame the earlier shot stays under the camera.
            const QSize fit = m_image.size().scaled(inner.size(), Qt::KeepAspectRatio);
            QRect target(QPoint(), fit);
            target.moveCenter(inner.center());
            p.drawImage(target, m_image);
        }
    } else if (!m_image.isNull()) {
        const QSize fit = m_image.size().scaled(inner.size(), Qt::KeepAspectRatio);
        QRect target(QPoint(), fit);
        target.moveCenter(inner.center());
        p.drawImage(target, m_image);
    }
    QColor border = QColor(Qt::lightGray);
    border.setAlphaF(0.8f);
    p.setPen(border);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}
