/*
 * Measures and draws wrapped text through one shared line-breaking loop, so that both give the
 * same lines. Each entry point builds a QTextLayout with prepareSuggestedLayout, then passes it to
 * layOutLines with a callback that decides after each placed line whether to go on. Measuring
 * stops at the height allowed, drawing a little past the rect.
 */
#include "app/helpers/SuggestedTextSize.h"

#include "app/helpers/EmojiText.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTextLayout>

#include <algorithm>

namespace {

// The font's size in logical pixels. A font set in points has no pixel size, so it is converted by
// the screen's dpi: 12 points at 96 dpi give 16.
double emSize(const QFont &font)
{
    if (font.pixelSize() > 0)
        return font.pixelSize();
    const QScreen *screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    return font.pointSizeF() * dpi / 72.0;
}

// Lines of maxWidth one under the other (Em: each no taller than the font's
// em and centred on it), as long as `more(line, bottom)` holds for the line
// just placed. Line breaks in the text are paragraph ends.
template<typename More>
void layOutLines(
    QTextLayout &layout, const QFont &font, double maxWidth, TextLines lines, More more)
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    const double em = emSize(font);
    double y = 0;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(maxWidth);
        const double lineHeight
            = lines == TextLines::Natural ? line.height() : std::min(line.height(), em);
        // Moves a line up by half of what was cut from its height. With a height of 20 and an em
        // of 16, it starts 2 above y and the next line comes 16 further down.
        line.setPosition(QPointF(0, y - (line.height() - lineHeight) / 2));
        y += lineHeight;
        if (!more(line, y))
            break;
    }
    layout.endLayout();
}

QString paragraphs(const QString &text)
{
    QString laidOut = text;
    // QTextLayout does not break lines at a newline character, only at the line separator.
    laidOut.replace(u'\n', QChar::LineSeparator);
    return laidOut;
}

} // namespace

void prepareSuggestedLayout(QTextLayout &layout, const QString &text, const QFont &font)
{
    const QString laidOut = paragraphs(text);
    layout.setText(laidOut);
    layout.setFont(font);
    if (EmojiText::wantsEmoji(font))
        layout.setFormats(EmojiText::formats(laidOut, font));
}

QSizeF suggestedTextSize(
    const QString &text, const QFont &font, double maxWidth, double maxHeight, TextLines lines)
{
    if (text.isEmpty() || maxWidth <= 0 || maxHeight <= 0)
        return QSizeF(0, 0);
    QTextLayout layout;
    prepareSuggestedLayout(layout, text, font);
    layout.setCacheEnabled(false);
    double height = 0;
    double width = 0;
    layOutLines(layout, font, maxWidth, lines, [&](const QTextLine &line, double bottom) {
        // The line that does not fit is left out of both width and height, so text whose first
        // line is too tall measures 0 by 0.
        if (bottom > maxHeight)
            return false;
        height = bottom;
        width = std::max(width, std::min(line.naturalTextWidth(), maxWidth));
        return true;
    });
    return QSizeF(width, height);
}

void drawSuggestedText(QPainter &painter, const QRectF &rect, const QString &text,
    const QFont &font, double maxWidth, TextLines lines)
{
    if (text.isEmpty() || rect.width() <= 0)
        return;
    QTextLayout layout;
    prepareSuggestedLayout(layout, text, font);
    // One em of slack keeps a last line that rounding pushes just past the rect. The line that
    // ends the loop is already in the layout and is drawn too; the clip cuts it.
    const double limit = rect.height() + emSize(font);
    layOutLines(layout, font, std::min(maxWidth, rect.width()), lines,
        [&](const QTextLine &, double bottom) { return bottom <= limit; });
    painter.save();
    painter.setClipRect(rect.adjusted(0, -2, 0, 2));
    layout.draw(&painter, rect.topLeft());
    painter.restore();
}
