#include "app/helpers/EmojiText.h"

#include <QFontInfo>
#include <QHash>
#include <QRawFont>

namespace {

bool isPictograph(char32_t c)
{
    return (c >= 0x1F000 && c <= 0x1FAFF) || (c >= 0x2600 && c <= 0x27BF) || c == 0x231A
        || c == 0x231B || c == 0x2328 || c == 0x23CF || (c >= 0x23E9 && c <= 0x23F3)
        || (c >= 0x23F8 && c <= 0x23FA) || (c >= 0x2B05 && c <= 0x2B07) || c == 0x2B1B
        || c == 0x2B1C || c == 0x2B50 || c == 0x2B55 || c == 0x2934 || c == 0x2935 || c == 0x3030
        || c == 0x303D || c == 0x3297 || c == 0x3299;
}

// Parts of an emoji sequence that never stand alone: the joiner, the
// emoji presentation selector, the keycap, tags.
bool isContinuation(char32_t c)
{
    return c == 0x200D || c == 0xFE0F || c == 0x20E3 || (c >= 0xE0020 && c <= 0xE007F);
}

// Whether the emoji font itself draws `c`. The presentation selector it
// lacks is drawn by none: it only shapes the sequence it is part of.
bool drawnByEmojiFont(char32_t c)
{
    static const QRawFont raw = [] {
        QFont font(EmojiText::family());
        font.setPixelSize(16);
        const QRawFont r = QRawFont::fromFont(font);
        return r.familyName() == EmojiText::family() ? r : QRawFont();
    }();
    return c == 0xFE0F || (raw.isValid() && raw.supportsCharacter(c));
}

} // namespace

QString EmojiText::family()
{
    return QStringLiteral("Noto Color Emoji");
}

QFont EmojiText::withEmoji(QFont font)
{
    // The text's family as the system resolves it: a name it only knows as
    // an alias ("Sans Serif") or none would be passed over, and the emoji
    // font would then be the first one found and draw the digits and spaces
    // it also holds.
    QStringList families = font.families();
    families.removeAll(family());
    font.setFamilies(families);
    // Resolved once per font asked for: the bubbles ask at every paint, and
    // a resolution looks through the system's fonts.
    static QHash<QString, QString> resolved;
    const QString key = font.families().join(QLatin1Char('\n')) + font.key();
    auto it = resolved.constFind(key);
    if (it == resolved.cend())
        it = resolved.insert(key, QFontInfo(font).family());
    font.setFamilies({*it, family()});
    return font;
}

bool EmojiText::wantsEmoji(const QFont &font)
{
    return font.families().contains(family());
}

QList<QTextLayout::FormatRange> EmojiText::formats(const QString &text, const QFont &font)
{
    QList<QTextLayout::FormatRange> runs;
    QFont emoji = font;
    emoji.setFamilies({family()});
    QTextCharFormat format;
    format.setFont(emoji, QTextCharFormat::FontPropertiesSpecifiedOnly);
    format.setFontFamilies(QStringList {family()});
    // A sequence the emoji font draws whole stays in it: were a character
    // of it taken from another font, the sequence would come apart (a
    // keycap's digit drawn beside an empty key).
    QTextCharFormat whole = format;
    whole.setFontStyleStrategy(QFont::NoFontMerging);

    const QList<uint> points = text.toUcs4();
    int at = 0; // UTF-16 index of points[i]
    int runStart = -1;
    bool runWhole = true;
    bool joinNext = false;
    const auto close = [&](int end) {
        if (runStart >= 0 && end > runStart)
            runs.append({runStart, end - runStart, runWhole ? whole : format});
        runStart = -1;
        runWhole = true;
    };
    for (int i = 0; i < points.size(); ++i) {
        const char32_t c = points.at(i);
        const char32_t next = i + 1 < points.size() ? points.at(i + 1) : 0;
        const int width = c > 0xFFFF ? 2 : 1;
        // A character that asks for emoji presentation or a keycap is one,
        // digits and '#' included.
        const bool emoji = isPictograph(c) || next == 0xFE0F || next == 0x20E3
            || (runStart >= 0 && (isContinuation(c) || joinNext));
        if (emoji && runStart < 0)
            runStart = at;
        else if (!emoji)
            close(at);
        if (emoji)
            runWhole = runWhole && drawnByEmojiFont(c);
        joinNext = c == 0x200D;
        at += width;
    }
    close(at);
    return runs;
}
