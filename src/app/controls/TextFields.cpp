/*
 * Provides line edits that paint their own text cursor, and password fields. The coloured fields
 * share a style that reports a cursor width of zero, and their paintEvent then draws a bar over
 * what QLineEdit painted. selectAllWithCursorColor can recolour that bar from outside.
 */
#include "app/controls/TextFields.h"

#include "app/helpers/ColorHelper.h"

#include <QPainter>
#include <QProxyStyle>
#include <QStyleOption>

namespace {
// Hides the platform's cursor so the field can draw its own colour.
class NoCursorStyle : public QProxyStyle
{
public:
    int pixelMetric(
        PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        if (metric == PM_TextCursorWidth)
            return 0;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

QStyle *noCursorStyle()
{
    // One instance serves all the fields, since setStyle does not take ownership of the style.
    static NoCursorStyle *style = new NoCursorStyle;
    return style;
}
} // namespace

ColorSearchFieldCell::ColorSearchFieldCell(QWidget *parent)
    : QLineEdit(parent)
    , m_cursorColor(ColorHelper::baseBackColor())
{
    setStyle(noCursorStyle());
}

void ColorSearchFieldCell::setCursorColor(const QColor &color)
{
    m_cursorColor = color;
    update();
}

void ColorSearchFieldCell::paintEvent(QPaintEvent *event)
{
    // The base class paints first; its background would otherwise cover the bar.
    QLineEdit::paintEvent(event);
    if (!hasFocus() || hasSelectedText() || isReadOnly())
        return;
    QPainter painter(this);
    const QRect r = cursorRect();
    painter.fillRect(QRect(r.center().x(), r.top(), 1, r.height()), m_cursorColor);
}

ColorSecureSearchFieldCell::ColorSecureSearchFieldCell(QWidget *parent)
    : ColorSearchFieldCell(parent)
{
    setEchoMode(QLineEdit::Password);
}

CopyPasteSecureField::CopyPasteSecureField(QWidget *parent)
    : QLineEdit(parent)
{
    setEchoMode(QLineEdit::Password);
}

void selectAllWithCursorColor(QLineEdit *field, const QColor &color)
{
    if (!field)
        return;
    field->setFocus();
    field->selectAll();
    // Other line edits, CopyPasteSecureField among them, are focused and selected but keep their
    // usual cursor.
    if (auto *coloured = qobject_cast<ColorSearchFieldCell *>(field))
        coloured->setCursorColor(color);
}
