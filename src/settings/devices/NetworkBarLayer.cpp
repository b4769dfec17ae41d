/*
 * Draws six rising bars from frames measured from the bottom edge, clipped to the widget's current
 * size.
 */
#include "settings/devices/NetworkBarLayer.h"

#include <QPainter>

NetworkBarLayer::NetworkBarLayer(const QColor &barColor, QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    for (int k = 0; k < 6; ++k)
        m_bars.append({QRectF(4 * k, 0, 3, 4 + 2 * k), barColor});
}

void NetworkBarLayer::setBarColor(const QColor &color)
{
    for (ChangeColorLayer &bar : m_bars)
        bar.fillColor = color;
    update();
}

void NetworkBarLayer::paintEvent(QPaintEvent *)
{
    // The layer clips its bars to its own (possibly narrowed) bounds.
    QPainter p(this);
    p.setClipRect(rect());
    for (const ChangeColorLayer &bar : m_bars) {
        // Qt's y runs downwards, so the frame is flipped: at height 20 the last bar, 14 high,
        // starts at y 6.
        const QRectF r = bar.frame;
        p.fillRect(
            QRectF(r.x(), height() - r.y() - r.height(), r.width(), r.height()), bar.fillColor);
    }
}
