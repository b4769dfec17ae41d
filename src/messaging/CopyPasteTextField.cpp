#include "messaging/CopyPasteTextField.h"

#include "app/helpers/EmojiHighlighter.h"

#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

CopyPasteTextField::CopyPasteTextField(QWidget *parent)
    : QTextEdit(parent)
{
    setAcceptRichText(false);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    new EmojiHighlighter(document());
}

void CopyPasteTextField::changeEvent(QEvent *event)
{
    QTextEdit::changeEvent(event);
    // A font marked for emoji (or no longer) after text was typed.
    if (event->type() == QEvent::FontChange)
        if (auto *emoji = document()->findChild<EmojiHighlighter *>())
            emoji->rehighlight();
}

void CopyPasteTextField::focusInEvent(QFocusEvent *event)
{
    QTextEdit::focusInEvent(event);
    if (auto *holder = dynamic_cast<CopyPasteTxtBecomeFirstResp *>(cpTxtDelegate.data()))
        holder->becomeFirstResponder(*this);
}

void CopyPasteTextField::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (event->modifiers() & Qt::ControlModifier)
            textCursor().insertText(QStringLiteral("\n"));
        else
            Q_EMIT sendRequested();
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void CopyPasteTextField::insertPicture(
    QTextCursor &cursor, const QString &name, const QImage &image)
{
    cursor.document()->addResource(QTextDocument::ImageResource, QUrl(name), image);
    QTextImageFormat format;
    format.setName(name);
    const double w = std::min(300, image.width());
    format.setWidth(w);
    format.setHeight(w * image.height() / std::max(1, image.width()));
    cursor.insertImage(format);
}

void CopyPasteTextField::insertFromMimeData(const QMimeData *source)
{
    if (source->hasImage()) {
        const QImage image = qvariant_cast<QImage>(source->imageData());
        if (!image.isNull()) {
            static int pasted = 0;
            // Named apart from screenshot files: a pasted picture has none.
            QTextCursor at = textCursor();
            insertPicture(at, QStringLiteral("pasted:%1").arg(++pasted), image);
            return;
        }
    }
    if (source->hasText())
        textCursor().insertText(source->text());
}
