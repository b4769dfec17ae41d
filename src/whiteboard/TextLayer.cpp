/*
 * Keeps a text's box in percent of the canvas width and draws it at the scale asked for. The
 * constructor and setText measure the content at a base width that depends on the canvas id; paint
 * multiplies the box by scale, the points in one percent. Assigning content or weight directly
 * leaves the old box in place.
 */
#include "whiteboard/TextLayer.h"

#include "whiteboard/model/CanvasRules.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {
// Measured once at the base width: in percent a text has the same size on
// every canvas width.
QSizeF measure(const QString &content, double weight, const QString &cid)
{
    const double base = CanvasRules::textBaseWidth(cid);
    const double size = CanvasRules::textFontSize(weight, base, cid);
    const QFontMetricsF metrics(TextLayer::font(size));
    // No wrapping is asked for, so lines end only at the text's own line breaks.
    const QRectF r
        = metrics.boundingRect(QRectF(0, 0, 3500, 9999), Qt::AlignLeft | Qt::AlignTop, content);
    // Height is in percent of the width too: at a base of 1000, a text of 170 by 40 becomes 20 by
    // 5.
    return QSizeF((r.width() + 30) * 100 / base, (r.height() + 10) * 100 / base);
}
} // namespace

TextLayer::TextLayer(
    const QString &text, const QString &id, quint32 c, double w, const QString &cid)
    : CanvasItem(Kind::text)
    , textId(id)
    , content(text)
    , color(c)
    , weight(w)
    , m_cid(cid)
    , m_sizePercent(measure(text, w, cid))
{
}

void TextLayer::setText(const QString &text, bool editing)
{
    content = text;
    isEditing = editing;
    // An empty text is a small mark until its content arrives.
    const double base = CanvasRules::textBaseWidth(m_cid);
    m_sizePercent
        = text.isEmpty() ? QSizeF(2 * 100 / base, 3 * 100 / base) : measure(text, weight, m_cid);
}

std::unique_ptr<TextLayer> TextLayer::copy() const
{
    auto c = std::make_unique<TextLayer>(content, textId, color, weight, m_cid);
    c->origin = origin;
    c->zPosition = zPosition;
    c->isEditing = isEditing;
    // Copied rather than left as measured, because an emptied text has the small mark's size. The
    // copy starts unselected.
    c->m_sizePercent = m_sizePercent;
    return c;
}

QFont TextLayer::font(double pointSize)
{
    QFont f(QStringLiteral("Source Han Sans CN"));
    // Qt accepts only pixel sizes above zero, hence the minimum of 1 on a tiny canvas.
    f.setPixelSize(std::max(1, int(std::lround(pointSize))));
    return f;
}

QRectF TextLayer::bounds() const
{
    return QRectF(origin, m_sizePercent);
}

void TextLayer::paint(QPainter &painter, double scale) const
{
    const double width = scale * 100;
    const QRectF box(origin * scale, m_sizePercent * scale);
    painter.save();
    painter.setFont(font(CanvasRules::textFontSize(weight, width, m_cid)));
    painter.setPen(QColor::fromRgba(color));
    painter.drawText(box, Qt::AlignLeft | Qt::AlignTop, content);
    if (isSelect || isEditing) {
        QPen dash(QColor(100, 100, 180), 1);
        dash.setDashPattern({6, 3});
        painter.setPen(dash);
        painter.setBrush(Qt::NoBrush);
        // Half a point inwards, the one-point line stays inside the box.
        painter.drawRect(box.adjusted(0.5, 0.5, -0.5, -0.5));
    }
    painter.restore();
}
