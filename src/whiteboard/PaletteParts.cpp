/*
 * Provides the pen colours and the swatch button the palettes are built from. setMarked() starts
 * an animation that raises m_markProgress from 0 to 1 and repaints at each step; paintEvent() asks
 * markPath() for that share of the outline. Clicks do not mark a swatch by themselves: its owner
 * calls setMarked().
 */
#include "whiteboard/PaletteParts.h"

#include "app/helpers/ColorHelper.h"

#include <QLineF>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>

namespace PaletteParts {
const QStringList &penColors()
{
    // The order matters: the fill board makes tags from these positions and reads the first ten.
    static const QStringList colors = {QStringLiteral("#FFFF1900"), QStringLiteral("#FFF85415"),
        QStringLiteral("#FFFFE400"), QStringLiteral("#FF00FF90"), QStringLiteral("#FF01E2FC"),
        QStringLiteral("#FF1E6DFF"), QStringLiteral("#FFC908F9"), QStringLiteral("#FFFFFFFF"),
        QStringLiteral("#FFB3B3B3"), QStringLiteral("#FF000000")};
    return colors;
}
} // namespace PaletteParts

ColorSwatch::ColorSwatch(const QString &color, int tag, QWidget *parent)
    : QAbstractButton(parent)
    , m_color(color)
    , m_tag(tag)
{
    setCursor(Qt::PointingHandCursor);
}

void ColorSwatch::setMarked(bool marked)
{
    m_marked = marked;
    // Stopped in both cases: an unmarked swatch needs no more repaints, and a marked one starts
    // over.
    if (m_markAnimation)
        m_markAnimation->stop();
    if (!marked) {
        update();
        return;
    }
    if (!m_markAnimation) {
        m_markAnimation = new QVariantAnimation(this);
        m_markAnimation->setStartValue(0.0);
        m_markAnimation->setEndValue(1.0);
        m_markAnimation->setDuration(kMarkMilliseconds);
        connect(m_markAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            m_markProgress = v.toDouble();
            update();
        });
    }
    // Set back before the repaint, or the full outline of the last run could flash up first.
    m_markProgress = 0;
    m_markAnimation->start();
    update();
}

QPainterPath ColorSwatch::markPath(const QRectF &square, double progress)
{
    // The first corner is repeated at the end, so four pairs of neighbours give the four sides.
    const QPointF corners[] = {square.bottomLeft(), square.bottomRight(), square.topRight(),
        square.topLeft(), square.bottomLeft()};
    const double perimeter = 2 * (square.width() + square.height());
    double left = std::clamp(progress, 0.0, 1.0) * perimeter;
    QPainterPath path(corners[0]);
    for (int i = 1; i < 5 && left > 0; ++i) {
        const QPointF from = corners[i - 1], to = corners[i];
        const double side = QLineF(from, to).length();
        if (left >= side) {
            path.lineTo(to);
        } else {
            // Progress 0.6 on a 20 x 20 square is 48 of 80: the bottom and right sides take 40,
            // and 8 of the top's 20 are drawn.
            path.lineTo(from + (to - from) * (left / side));
        }
        left -= side;
    }
    if (progress >= 1)
        path.closeSubpath();
    return path;
}

void ColorSwatch::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (noFill) {
        p.fillRect(rect(), Qt::white);
        p.setPen(QPen(Qt::red, 1));
        p.drawLine(QPointF(0, 0), QPointF(width(), height() - 1));
    } else {
        p.fillRect(rect(), ColorHelper::fromHexStringWithHex(m_color)); // opaque
    }
    if (!m_marked)
        return;
    QPen dash(ColorHelper::fromHexStringWithHex(QStringLiteral("0x2b3139")), 2);
    // Dash lengths count in pen widths, so at width 2 this is 4 drawn and 2 left out.
    dash.setDashPattern({2, 1});
    p.setPen(dash);
    p.setBrush(Qt::NoBrush);
    const QRectF r = rect();
    p.drawPath(markPath(QRectF(r.center() - QPointF(10, 10), QSizeF(20, 20)), m_markProgress));
}
