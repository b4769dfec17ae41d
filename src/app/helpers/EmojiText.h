#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <QTextLayout>

// Colour emoji in text: the emoji font draws the emoji and nothing else. It
// holds digits, '#', '*' and the space too (for keycaps), so it is never a
// fallback family of the text font, which would then draw those: the emoji
// runs of a text are given it by name.
//
// Main thread (fonts).
class EmojiText
{
public:
    static QString family();
    // `font` as the text font, marked as wanting colour emoji (the emoji
    // family after the text's own, resolved, family).
    static QFont withEmoji(QFont font);
    // Whether `font` was marked by withEmoji.
    static bool wantsEmoji(const QFont &font);
    // The emoji runs of `text`, each in the emoji font of `font`'s size.
    static QList<QTextLayout::FormatRange> formats(const QString &text, const QFont &font);
};
