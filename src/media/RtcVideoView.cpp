/*
 * Brings frames from the engine's thread to the screen: the sink's callback posts frameArrived,
 * which takes the frame on the widget's thread and asks for a repaint.
 */
#include "media/RtcVideoView.h"

#include <QPainter>
#include <QPointer>

RtcVideoView::RtcVideoView(QWidget *parent)
    : QWidget(parent)
    , m_sink(std::make_shared<RtcVideoSink>())
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Called on the engine's thread, under the sink's lock: only post.
    m_sink->setFrameReady([this] {
        QMetaObject::invokeMethod(this, &RtcVideoView::frameArrived, Qt::QueuedConnection);
    });
}

RtcVideoView::~RtcVideoView()
{
    // The sink is shared and can outlive the view, so the callback holding this must go first.
    m_sink->setFrameReady(nullptr);
}

void RtcVideoView::frameArrived()
{
    m_frame = m_sink->takeFrame();
    update();
}

void RtcVideoView::setMirrored(bool mirrored)
{
    if (m_mirrored == mirrored)
        return;
    m_mirrored = mirrored;
    update();
}

void RtcVideoView::resizeEvent(QResizeEvent *)
{
    m_sink->setWantedSize(size() * devicePixelRatioF());
}

void RtcVideoView::paintEvent(QPaintEvent *)
{
    if (m_frame.isNull() || width() <= 0 || height() <= 0)
        return;
    QPainter p(this);
    if (m_mirrored) {
        // Together these map x to width() - x, which keeps the flipped picture inside the view.
        p.translate(width(), 0);
        p.scale(-1, 1);
    }
    const QSize frameSize = m_frame.size();
    if (frameSize == size()) {
        // At its own size: a plain copy.
        p.drawImage(QPoint(0, 0), m_frame);
    } else {
        // Fill the view, cropping what does not fit.
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // A 640 x 480 frame in a 320 x 180 view becomes 320 x 240, drawn from y = -30.
        const QSizeF fitted = QSizeF(frameSize).scaled(size(), Qt::KeepAspectRatioByExpanding);
        p.drawImage(QRectF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2,
                        fitted.width(), fitted.height()),
            m_frame);
    }
    ++m_painted;
}
