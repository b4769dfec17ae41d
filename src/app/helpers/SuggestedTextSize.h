#pragma once

#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;
class QTextLayout;

// How tall a line of text is taken.
enum class TextLines {
    // No taller than the font's size (its em in logical pixels): how canvas
    // text boxes and the classroom's tips are measured.
    Em,
    // As tall as the font and its fallbacks need: lines never touch, which
    // is how the chat's bubbles are measured and drawn.
    Natural,
};

// The size a text needs in `font` when wrapped within maxWidth, counting only
// the lines that fit within maxHeight.
//
// Main thread (fonts).
QSizeF suggestedTextSize(const QString &text, const QFont &font, double maxWidth, double maxHeight,
    TextLines lines = TextLines::Em);

// Draws text at the rect's top left laid out exactly as suggestedTextSize
// measures it (same wrapping, same line heights), clipped to the rect.
void drawSuggestedText(QPainter &painter, const QRectF &rect, const QString &text,
    const QFont &font, double maxWidth, TextLines lines = TextLines::Em);

// The text and fonts of the layout both of the above lay out: a font marked
// for colour emoji (EmojiText) draws its emoji runs in the emoji font.
void prepareSuggestedLayout(QTextLayout &layout, const QString &text, const QFont &font);
