#include "whiteboard/PaletteParts.h"

#include "app/helpers/ColorHelper.h"

#include <QPainter>

namespace PaletteParts {
const QStringList &penColors()
{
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
    update();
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
    dash.setDashPattern({2, 1});
    p.setPen(dash);
    p.setBrush(Qt::NoBrush);
    const QRectF r = rect();
    p.drawRect(QRectF(r.center() - QPointF(10, 10), QSizeF(20, 20)));
}
