/*
 * Paints an audio level as a green area cut into segments. setupLayers fixes the segments from the
 * size and the direction, so isVertical must be set before it; setVolume then changes just the
 * level rectangle. Geometry is kept with the origin at the lower left and flipped in paintEvent.
 */
#include "app/controls/SoundWaveView.h"

#include "app/helpers/ColorHelper.h"

#include <QPainter>

#include <algorithm>

SoundWaveView::SoundWaveView(QWidget *parent)
    : QWidget(parent)
{
}

void SoundWaveView::setupLayers()
{
    // A second call does nothing, so a later resize leaves the segments as they were.
    if (m_built)
        return;
    m_built = true;
    const double w = width();
    const double h = height();
    if (isVertical) {
        // Bars 5 high with 5-point gaps, the first at the bottom.
        const int count = int(h / 5);
        for (int i = 1; i <= count; ++i)
            m_bars.append(QRectF(0, (i - 1) * 10, w, 5));
    } else {
        // Dividers 4 wide every 8 points across the whole width.
        const int count = int(w * 0.25);
        for (int i = 1; i <= count; ++i)
            m_dividers.append(QRectF((i - 1) * 8, 0, 4, h));
    }
    // Starts at silence; a volume set before this call is lost.
    m_waveFrame = QRectF(0, 0, 0, 0);
    update();
}

void SoundWaveView::setVolume(double volume)
{
    const double v = std::clamp(volume / 100.0, 0.0, 1.0);
    m_waveFrame
        = isVertical ? QRectF(0, 0, width(), height() * v) : QRectF(0, 0, width() * v, height());
    update();
}

void SoundWaveView::setWaveHidden(bool hidden)
{
    m_waveHidden = hidden;
    update();
}

QRectF SoundWaveView::toWidget(const QRectF &r) const
{
    // In a 100-high widget a 5-high bar at 10 from the bottom gets its top at 85.
    return {r.x(), height() - r.y() - r.height(), r.width(), r.height()};
}

void SoundWaveView::paintEvent(QPaintEvent *)
{
    if (!m_built)
        return;
    QPainter painter(this);
    const QColor green = ColorHelper::fromHexStringWithHex(QStringLiteral("#37CC93"));
    if (!isVertical)
        painter.fillRect(rect(), ColorHelper::fromHexStringWithHex(QStringLiteral("#22262E")));
    if (!m_waveHidden) {
        const QRectF level = toWidget(m_waveFrame);
        painter.save();
        // The clip cuts the bars at the level: 12 high shows the first bar whole and 2 of the
        // second.
        painter.setClipRect(level);
        if (isVertical) {
            for (const QRectF &bar : m_bars)
                painter.fillRect(toWidget(bar), green);
        } else {
            painter.fillRect(level, green);
        }
        painter.restore();
    }
    const QColor divider = ColorHelper::fromHexStringWithHex(QStringLiteral("#383C42"));
    for (const QRectF &d : m_dividers)
        painter.fillRect(toWidget(d), divider);
}
