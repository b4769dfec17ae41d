/*
 * Copies the emoji runs EmojiText finds in each block into highlighter formats, and leaves blocks
 * unformatted when the document's default font is not marked for emoji.
 */
#include "app/helpers/EmojiHighlighter.h"

#include "app/helpers/EmojiText.h"

#include <QTextDocument>

EmojiHighlighter::EmojiHighlighter(QTextDocument *document)
    : QSyntaxHighlighter(document)
{
}

void EmojiHighlighter::highlightBlock(const QString &text)
{
    const QFont font = document()->defaultFont();
    if (!EmojiText::wantsEmoji(font))
        return;
    for (const QTextLayout::FormatRange &run : EmojiText::formats(text, font))
        setFormat(run.start, run.length, run.format);
}
