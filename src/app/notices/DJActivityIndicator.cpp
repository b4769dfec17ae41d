/*
 * Animates a ring of fins by keeping one colour per fin and changing their alpha on a timer. Each
 * tick steps the position, fades every fin towards a floor, lights the fin at the position and
 * asks for a repaint; paintEvent only reads that state. Stopping merely sets a flag: the ticks go
 * on without lighting fins until all have faded, then the timer stops.
 */
#include "app/notices/DJActivityIndicator.h"

#include <QPainter>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace {
constexpr int kFinCount = 12;
constexpr double kMinAlpha = 0.15;
} // namespace

DJActivityIndicator::DJActivityIndicator(QWidget *parent)
    : QWidget(parent)
{
    for (int i = 0; i < kFinCount; ++i)
        m_finColors.append(m_foreColor);
    m_animationTimer.setInterval(50);
    connect(&m_animationTimer, &QTimer::timeout, this, &DJActivityIndicator::updateFrame);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void DJActivityIndicator::startAnimation()
{
    // A start while running is ignored, so the lit fin does not jump back; one during a fade-out
    // begins again.
    if (!m_isAnimating || m_isFadingOut)
        actuallyStartAnimation();
}

void DJActivityIndicator::stopAnimation()
{
    m_isFadingOut = true;
}

void DJActivityIndicator::actuallyStartAnimation()
{
    actuallyStopAnimation();
    m_isAnimating = true;
    m_isFadingOut = false;
    m_position = 1;
    m_animationTimer.start();
}

void DJActivityIndicator::actuallyStopAnimation()
{
    m_isAnimating = false;
    m_isFadingOut = false;
    m_animationTimer.stop();
}

void DJActivityIndicator::updateFrame()
{
    // The position counts down and wraps, 1, 0, 11, 10, which looks clockwise because the fins are
    // drawn counter-clockwise.
    if (m_position <= 0)
        m_position = int(m_finColors.size());
    --m_position;

    for (QColor &fin : m_finColors) {
        QColor faded = m_foreColor;
        // From full alpha a fin goes 0.85, 0.72, 0.61 and meets the 0.15 floor on the twelfth
        // step, about 0.6 seconds later.
        faded.setAlphaF(float(std::max(kMinAlpha, fin.alphaF() * 0.85)));
        fin = faded;
    }

    if (m_isFadingOut) {
        // Compared with a tolerance, since QColor stores alpha rounded.
        const bool faded = std::all_of(m_finColors.cbegin(), m_finColors.cend(),
            [](const QColor &c) { return std::abs(c.alphaF() - kMinAlpha) <= 0.01; });
        if (faded)
            actuallyStopAnimation();
    } else if (m_position >= 0 && m_position < m_finColors.size()) {
        QColor lit = m_foreColor;
        lit.setAlphaF(m_foreColor.alphaF());
        m_finColors[m_position] = lit;
    }
    update();
}

void DJActivityIndicator::setColor(const QColor &color)
{
    if (color == m_foreColor)
        return;
    m_foreColor = color;
    for (QColor &fin : m_finColors) {
        QColor recoloured = color;
        // Each fin keeps its alpha, so a colour change does not disturb the running trail.
        recoloured.setAlphaF(fin.alphaF());
        fin = recoloured;
    }
    update();
}

void DJActivityIndicator::setBackgroundColor(const QColor &color)
{
    if (color == m_backColor)
        return;
    m_backColor = color;
    update();
}

void DJActivityIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), m_backColor);

    const double s = std::min(width(), height());
    painter.translate(width() / 2.0, height() / 2.0);
    for (int i = 0; i < m_finColors.size(); ++i) {
        QColor colour = m_foreColor;
        // At rest the stored colours are ignored and the fins are all painted at the floor alpha.
        if (m_isAnimating)
            colour = m_finColors[i];
        else
            colour.setAlphaF(float(kMinAlpha));
        QPen pen(colour, 0.0859375 * s, Qt::SolidLine, Qt::RoundCap);
        // Lengths scale with the shorter side: at 64 pixels a fin runs from 15 to 27 from the
        // centre and is 5.5 wide, so its round cap stays inside the half side of 32.
        painter.setPen(pen);
        // Fin 0 points up; the indices run counter-clockwise.
        painter.drawLine(QPointF(0, -0.234375 * s), QPointF(0, -0.421875 * s));
        painter.rotate(-360.0 / m_finColors.size());
    }
}
