#include "app/helpers/SuggestedTextSize.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>
#include <QTextLayout>

#include <algorithm>

namespace {

double emSize(const QFont &font)
{
    if (font.pixelSize() > 0)
        return font.pixelSize();
    const QScreen *screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    return font.pointSizeF() * dpi / 72.0;
}

} // namespace

QSizeF suggestedTextSize(const QString &text, const QFont &font, double maxWidth, double maxHeight)
{
    if (text.isEmpty() || maxWidth <= 0 || maxHeight <= 0)
        return QSizeF(0, 0);

    // Line breaks in the text are paragraph ends, as in the attributed text.
    QString laidOut = text;
    laidOut.replace(u'\n', QChar::LineSeparator);

    QTextLayout layout(laidOut, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.setCacheEnabled(false);

    const double maxLineHeight = emSize(font);
    double height = 0;
    double width = 0;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(maxWidth);
        const double lineHeight = std::min(line.height(), maxLineHeight);
        if (height + lineHeight > maxHeight)
            break;
        height += lineHeight;
        width = std::max(width, std::min(line.naturalTextWidth(), maxWidth));
    }
    layout.endLayout();
    return QSizeF(width, height);
}
