#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

class QPainter;

// What the invitation and drive-file cards draw alike: system fonts by
// size, their greys, the orange button title and the icons, with a drawn
// stand-in for an icon a build lacks.
namespace ChatCardBubblePainting {

QFont systemFont(int pixelSize);
QColor hex(const QString &hex);
QColor buttonTitleColour();
void drawIcon(QPainter &painter, const QRect &rect, const QString &imageName);
// One line, cut at the end when too wide.
void drawLine(QPainter &painter, const QRect &rect, const QString &text, const QFont &font,
    const QColor &colour, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
// Wrapped anywhere, as many lines as fit.
void drawWrapped(QPainter &painter, const QRect &rect, const QString &text, const QFont &font,
    const QColor &colour);

} // namespace ChatCardBubblePainting
