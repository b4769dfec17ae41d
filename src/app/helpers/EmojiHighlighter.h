#pragma once

#include <QSyntaxHighlighter>

// Draws the emoji of a text field in colour: its emoji runs take the emoji
// font while its font is marked for them (EmojiText), and the text itself
// stays as typed.
//
// Main thread.
class EmojiHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT
public:
    explicit EmojiHighlighter(QTextDocument *document);

protected:
    void highlightBlock(const QString &text) override;
};
