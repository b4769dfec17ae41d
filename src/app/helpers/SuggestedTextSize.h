#pragma once

#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

// The size a text needs in `font` when wrapped within maxWidth, counting only
// the lines that fit within maxHeight. No line is taken taller than the
// font's size (its em in logical pixels), which is how chat rows, canvas text
// boxes and the classroom's tips are measured.
//
// Main thread (fonts).
QSizeF suggestedTextSize(const QString &text, const QFont &font, double maxWidth, double maxHeight);

// Draws text at the rect's top left laid out exactly as suggestedTextSize
// measures it (same wrapping, same line heights), clipped to the rect.
void drawSuggestedText(
    QPainter &painter, const QRectF &rect, const QString &text, const QFont &font, double maxWidth);
