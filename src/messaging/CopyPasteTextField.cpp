/*
 * A text edit that turns Return into a send request and takes pasted pictures as well as plain
 * text. A paste goes one of two ways: pixels already in memory or text are inserted at once, while
 * encoded bytes go to PictureDecoder and land when its answer comes. In both cases the picture is
 * stored in the document as a named resource, and the text refers to it by that name.
 */
#include "messaging/CopyPasteTextField.h"

#include "app/helpers/ClipboardPicture.h"
#include "app/helpers/EmojiHighlighter.h"
#include "app/helpers/PictureDecoder.h"
#include "app/notices/DJLayerView.h"
#include "app/notices/DJTipHUD.h"
#include "messaging/FieldPictureHandler.h"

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
    // Parented to the document, which is where changeEvent looks it up again.
    new EmojiHighlighter(document());
    FieldPictureHandler::install(this);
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
    // A cross-cast from QObject to the interface: it yields null, and nothing is told, when the
    // holder is gone or does not implement it.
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
    // A 1200 by 900 picture shows at 300 by 225, and one 200 wide keeps its width. The max in the
    // height's divisor avoids dividing by zero for a null image.
    const double w = std::min(300, image.width());
    format.setWidth(w);
    format.setHeight(w * image.height() / std::max(1, image.width()));
    cursor.insertImage(format);
}

void CopyPasteTextField::insertFromMimeData(const QMimeData *source)
{
    // A picture's own bytes when the clipboard has them: decoding them
    // here would hold the window for as long as a large photo takes.
    const ClipboardSource picture = clipboardPicture(source);
    const QByteArray bytes = picture.bytes();
    // Shared by the fields of the program, so each pasted picture gets a new name. A repeated name
    // would replace the earlier picture's resource in the same document.
    static int pasted = 0;
    if (bytes.isEmpty()) {
        QTextCursor at = textCursor();
        // Pixels already (copied in this program): nothing to read.
        if (!picture.image.isNull())
            insertPicture(at, QStringLiteral("pasted:%1").arg(++pasted), picture.image);
        // A picture offered without a byte of it is no picture, and no
        // reason to paste the text beside it.
        else if (picture.offered)
            DJTipHUD::showStatus(PictureDecoder::refusalText(PictureDecoder::Refusal::unreadable,
                                     QStringLiteral("粘贴的图片")),
                window(), 2);
        else if (source->hasText())
            at.insertText(source->text());
        return;
    }
    // Named apart from screenshot files: a pasted picture has none.
    const QString name = QStringLiteral("pasted:%1").arg(++pasted);
    QPointer<CopyPasteTextField> self(this);
    // Asked for now, not when decoding ends, so the holder can fix the destination as it was at
    // the paste.
    PictureLanding land = pictureLanding ? pictureLanding() : PictureLanding();
    if (!land) {
        // May use self unchecked: the answer below returns before calling land when the field is
        // gone.
        land = [self](const QString &name, const QImage &image) {
            QTextCursor at = self->textCursor();
            insertPicture(at, name, image);
        };
    }
    QPointer<QWidget> over = window();
    DJLayerView::showStatus(QStringLiteral("正在读取图片..."), over);
    PictureDecoder::run<PictureDecoder::Decoded>(
        PictureDecoder::Reader::chat, this,
        [bytes] { return PictureDecoder::decodeBytes(bytes, PictureDecoder::kMaxSentSide); },
        [self, over, name, land](const PictureDecoder::Decoded &read) {
            // Comes before the test of self, so the reading notice is taken down even if the field
            // was destroyed meanwhile.
            DJLayerView::dismissFrom(over);
            if (!self)
                return;
            if (read.image.isNull()) {
                DJTipHUD::showStatus(
                    PictureDecoder::refusalText(read.refusal, QStringLiteral("粘贴的图片")),
                    self->window(), 2);
                return;
            }
            land(name, read.image);
        });
}
