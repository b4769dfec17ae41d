/*
 * Builds a chat's input bar and turns what its text field holds into ordered messages for the
 * delegate. A Return first gives each picture that lacks a file a reserved one, then reads the
 * pictures and texts out of the document, clears the field and queues the result as a batch. The
 * files are encoded on a pool thread, and the batch comes back to the main thread to be delivered
 * from the front of the queue, so a later Return waits for an earlier one. While a piece is handed
 * over or given back, m_handing holds its origin, which writtenPlace() reports to the receiver.
 */
#include "messaging/input/ChatTextView.h"

#include "core/AppFolders.h"

#include "app/helpers/EmojiText.h"
#include "app/helpers/PictureDecoder.h"
#include "app/notices/DJTipHUD.h"
#include "app/shell/Global.h"
#include "core/Log.h"
#include "core/MainThread.h"
#include "messaging/chatlist/ChatlistModel.h"
#include "messaging/input/ShotClearBgButton.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QThreadPool>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const QString kDiskNotice = QStringLiteral("请前往设置-隐私-完全磁盘访问权限 添加Taliro教师");

void showDiskNotice(QWidget *view)
{
    DJTipHUD::showStatus(kDiskNotice, view ? view->window() : nullptr, 2);
}

QIcon appImage(const char *name)
{
    return QIcon(QStringLiteral(":/images/%1.png").arg(QLatin1String(name)));
}

// A plain tool button: its image (and title) change to the alternate ones
// while it is held down.
class MomentaryButton : public QPushButton
{
public:
    using QPushButton::QPushButton;

    QIcon image;
    QIcon alternateImage;
    QString title;
    QColor titleColour;
    QColor alternateTitleColour;
    QColor background = Qt::transparent;

protected:
    // Draws the whole button itself and never calls the base class, so only the fields above
    // decide how it looks.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (background.alpha() > 0)
            p.fillRect(rect(), background);
        const bool held = isDown();
        // Without an alternate image the normal one stays while the button is held.
        const QIcon &shown = held && !alternateImage.isNull() ? alternateImage : image;
        // The image scaled into the button's height, left of the title.
        QRect box = title.isEmpty() ? rect() : QRect(0, 0, height(), height());
        if (!shown.isNull()) {
            // The icon's first size gives only the proportions; when it reports none, the image
            // fills the box. A 48 x 24 image in a 24 x 24 box becomes 24 x 12, centred.
            const QList<QSize> sizes = shown.availableSizes();
            const QSize natural = sizes.isEmpty() ? box.size() : sizes.first();
            QRect target(QPoint(0, 0), natural.scaled(box.size(), Qt::KeepAspectRatio));
            target.moveCenter(box.center());
            shown.paint(&p, target);
        }
        if (!title.isEmpty()) {
            QFont font = p.font();
            font.setPixelSize(12);
            p.setFont(font);
            p.setPen(held ? alternateTitleColour : titleColour);
            // The title starts where the square image box ends: on an 80 x 24 button at x = 24,
            // with 56 left for the text.
            p.drawText(rect().adjusted(height(), 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, title);
        }
    }
};

} // namespace

ChatTextView::ChatTextView(bool isInroom, QWidget *parent)
    : QWidget(parent)
    , isInroom(isInroom)
    , m_mainTextF(new CopyPasteTextField(this))
    , m_bottomTips(new QLabel(QStringLiteral("Enter发送，Ctrl+Enter 换行"), this))
{
    // A QWidget subclass paints the border and background of its style sheet only with this
    // attribute set.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(isInroom ? QStringLiteral("ChatTextView { border: none; }")
                           : QStringLiteral("ChatTextView { border-top: 0.5px solid #F0F0F7; }"));
    QFont font;
    font.setPixelSize(13);
    m_mainTextF->setFont(EmojiText::withEmoji(font));
    m_mainTextF->setFrameShape(QFrame::NoFrame);
    m_mainTextF->setStyleSheet(isInroom
            ? QStringLiteral("QTextEdit { background: #3A3E44; color: white; }")
            : QStringLiteral("QTextEdit { color: #202021; }"));
    m_mainTextF->cpTxtDelegate = this;
    m_bottomTips->setFont(font);
    m_bottomTips->setStyleSheet(QStringLiteral("color: #ADADB3;"));
    m_bottomTips->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The hint lies over the text field, so clicks on it have to fall through to the field.
    m_bottomTips->setAttribute(Qt::WA_TransparentForMouseEvents);
    // 20 high, at least 30 wide, 50 from the bar's right and 20 from its
    // bottom (the field's own margins give 20 and 10 of that).
    m_bottomTips->setFixedHeight(20);
    m_bottomTips->setMinimumWidth(30);
    m_bottomTips->setContentsMargins(0, 0, 30, 0);

    // The four tool buttons: sticker, screenshot, file, temporary classroom.
    auto *row = new QHBoxLayout;
    row->setContentsMargins(24, 7, 24, 0);
    row->setSpacing(16);
    auto *emotion = new MomentaryButton(this);
    emotion->image = appImage(isInroom ? "emotionBtn" : "emotion_normal");
    emotion->alternateImage = appImage("emotionBtn_selected");
    emotion->setToolTip(QStringLiteral("表情"));
    emotion->setFixedSize(24, 24);
    m_emotionBtn = emotion;
    // Makes a tool button with the picture it shows at first, the one for the mouse over it and
    // the one to go back to when the mouse leaves; first and last are the same image.
    const auto shotButton = [this](int tag, const char *image, const char *selected) {
        auto *b = new ShotClearBgButton(this);
        b->tag = tag;
        b->setImage(appImage(image));
        b->enterImg = appImage(selected);
        b->exitImg = appImage(image);
        b->setFixedSize(24, 24);
        return b;
    };
    m_screenShotBtn = shotButton(11, "chatScreenshotBtn", "chatScreenshotBtn_selected");
    // In a room the resting picture is the grey one; both the current and the exit image have to
    // change, or the first mouse leave would bring the other one back.
    if (isInroom) {
        m_screenShotBtn->setImage(appImage("chatScreenShotGray"));
        m_screenShotBtn->exitImg = appImage("chatScreenShotGray");
    }
    m_fileBtn = shotButton(12, "chatsendFileBtn", "chatsendFileBtn_selected");
    m_fileBtn->setBackgroundColor(Qt::white);
    m_fileBtn->exitBgColor = Qt::white;
    auto *temp = new MomentaryButton(this);
    temp->image = appImage("chatTempclass");
    temp->alternateImage = appImage("chatTempclass_selected");
    temp->title = QStringLiteral("临时课室");
    temp->titleColour = QColor(0x63, 0x63, 0x65);
    temp->alternateTitleColour = QColor(248, 84, 21);
    temp->background = Qt::white;
    temp->setFixedSize(80, 24);
    m_tempClassBtn = temp;
    // The order here is the order in the row from left to right, and the numbers are those that
    // button() and chatviewBtnsAction() go by.
    const QList<std::pair<QPushButton *, int>> tagged {
        {m_emotionBtn, 10}, {m_screenShotBtn, 11}, {m_fileBtn, 12}, {m_tempClassBtn, 13}};
    for (const auto &[button, tag] : tagged) {
        button->setProperty("tag", tag);
        button->setFlat(true);
        // A click on a tool button leaves the keyboard focus in the text field, so typing can go
        // on.
        button->setFocusPolicy(Qt::NoFocus);
        connect(
            button, &QPushButton::clicked, this, [this, tag = tag] { chatviewBtnsAction(tag); });
        m_buttons.append(button);
        // The stretch in front of the last button pushes it to the right end of the row.
        if (tag == 13)
            row->addStretch(1);
        row->addWidget(button);
    }
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(row);
    auto *field = new QGridLayout;
    field->setContentsMargins(20, 9, 20, 10);
    // Field and hint share one grid cell, so the hint floats over the field's lower right corner
    // and takes no room from the text.
    field->addWidget(m_mainTextF, 0, 0);
    auto *tips = new QVBoxLayout;
    tips->setContentsMargins(0, 0, 0, 10);
    tips->addStretch(1);
    tips->addWidget(m_bottomTips, 0, Qt::AlignRight);
    field->addLayout(tips, 0, 0);
    layout->addLayout(field, 1);

    connect(m_mainTextF, &CopyPasteTextField::sendRequested, this, &ChatTextView::enterPressed);
    // Fires for changes made by code too: the clear on a Return reports an empty text, and
    // insertScreenshot() reports its steps one by one. A picture counts as one object character in
    // the plain text.
    connect(m_mainTextF, &QTextEdit::textChanged, this, [this] {
        if (delegate)
            delegate->inputTextDidChange(m_mainTextF->toPlainText());
    });
}

// Finds a button by the tag property set in the constructor, 10 to 13; null for another number.
QPushButton *ChatTextView::button(int tag) const
{
    for (QPushButton *b : m_buttons)
        if (b->property("tag").toInt() == tag)
            return b;
    return nullptr;
}

void ChatTextView::chatviewBtnsAction(int tag)
{
    switch (tag) {
    case 10:
        if (delegate)
            delegate->toggleStickerList();
        break;
    case 11:
        if (startScreenshot) {
            // The capture ends at some later time, when the bar may be gone; the guarded pointer
            // turns the callback into a no-op then.
            QPointer<ChatTextView> self(this);
            startScreenshot([self](const QString &file, double ratio) {
                if (self)
                    self->insertScreenshot(file, ratio);
            });
        }
        break;
    case 12:
        // The flag is read at each click, so a change to it counts from the next click on.
        if (delegate)
            delegate->chooseFile(Global::shared().sendlocalFile);
        break;
    case 13:
        // The owner knows the chat it is for, and what is on its way.
        if (delegate)
            delegate->requestTempClassInvitation();
        break;
    default:
        break;
    }
}

// For callers that act on a single picture: the search for a free name plus the notice when there
// is no folder. A Return uses freeSendImagePath() instead, so that several failures don't each
// raise a notice.
std::optional<QString> ChatTextView::makeSendImagePath()
{
    const std::optional<QString> path = freeSendImagePath();
    if (!path)
        showDiskNotice(this);
    return path;
}

// Returns a name that is free at this moment but creates no file. The caller has to create it
// before asking again, or the same name could come back.
std::optional<QString> ChatTextView::freeSendImagePath()
{
    const QString folder = AppFolders::desktopPath() + QStringLiteral("/TaliroT/SendImages/");
    if (!QDir().mkpath(folder))
        return std::nullopt;
    // Two pictures written within one millisecond get their own files.
    for (qint64 ms = QDateTime::currentMSecsSinceEpoch();; ++ms) {
        // Sixteen significant digits keep the milliseconds: 1700000000123 becomes
        // 1700000000.123.png. Trailing zeros drop out, so 1700000000500 becomes 1700000000.5.png.
        // If the name is taken, the next millisecond is tried.
        const QString path
            = folder + QString::number(ms / 1000.0, 'g', 16) + QStringLiteral(".png");
        if (!QFileInfo::exists(path))
            return path;
    }
}

// Copies the capture into the send folder and puts the picture at the end of the text. The copy is
// written at once on the calling thread, unlike the pictures of a Return.
void ChatTextView::insertScreenshot(const QString &fielUrl, double wHRatio)
{
    if (fielUrl.isEmpty())
        return;
    // Takes both a file URL and a plain path; anything that is not a file URL is used as it
    // stands.
    const QString source = QUrl(fielUrl).isLocalFile() ? QUrl(fielUrl).toLocalFile() : fielUrl;
    const QImage image(source);
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return;
    std::optional<QString> written;
    if (const std::optional<QString> path = makeSendImagePath()) {
        if (image.save(*path, "PNG")) {
            written = *path;
        } else {
            consoleLog(QStringLiteral("保存截图失败：") + *path);
            showDiskNotice(this);
        }
    }
    // A failed copy leaves nothing to send: never an older screenshot.
    localImgPath = written;

    // The text is rebuilt from its plain string: an earlier picture keeps
    // only its place.
    const QString plain = m_mainTextF->toPlainText();
    m_mainTextF->clear();
    QTextCursor cursor(m_mainTextF->document());
    cursor.insertText(plain);
    // A picture whose copy failed still shows, under a name of its own so that it can't share a
    // resource with another. The name is no file URL, so the next Return tries once more to write
    // it.
    static int shots = 0;
    const QString name = written ? QUrl::fromLocalFile(*written).toString()
                                 : QStringLiteral("unsaved:%1").arg(++shots);
    m_mainTextF->document()->addResource(QTextDocument::ImageResource, QUrl(name), image);
    QTextImageFormat format;
    format.setName(name);
    // Shown at most 300 wide, never enlarged; only the display size changes, not the pixels. A
    // 1200 x 800 capture with ratio 1.5 shows as 300 x 200. Without a usable ratio the height
    // comes from the image, 300 * 800 / 1200 = 200.
    const double w = std::min(300, image.width());
    format.setWidth(w);
    format.setHeight(wHRatio > 0 ? w / wHRatio : w * image.height() / image.width());
    cursor.insertImage(format);
    // Leaves the caret behind the picture, so what is typed next counts as the text after it.
    m_mainTextF->setTextCursor(cursor);
}

// True for an empty text as well. Just these four characters count as blank; other Unicode spaces
// make a text worth sending.
bool ChatTextView::isBlank(const QString &text)
{
    for (const QChar c : text)
        if (c != u' ' && c != u'\n' && c != u'\t' && c != u'\r')
            return false;
    return true;
}

// Relies on document positions matching indexes in the plain text: a picture and a paragraph break
// each take one character. For "ab", a picture with a file, then "cd", it gives the image at place
// 2, "ab" at place 0 and "cd" at place 3.
ChatTextView::Outgoing ChatTextView::outgoing(const QTextDocument &document)
{
    Outgoing out;
    const QString plain = document.toPlainText();
    std::optional<int> picture;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || !fragment.charFormat().isImageFormat())
                continue;
            const QString name = fragment.charFormat().toImageFormat().name();
            // One fragment may hold several copies of the same picture.
            for (int i = 0; i < fragment.length(); ++i) {
                // Ends up as the position of the last picture, with or without a file, and that is
                // where the text is split.
                picture = fragment.position() + i;
                // Only a picture with its own file is sent (a pasted one has none).
                const QUrl url(name);
                if (url.isLocalFile()) {
                    out.images.append(url.toLocalFile());
                    out.imagePlaces.append(*picture);
                }
            }
        }
    }
    // Drops blank pieces but keeps the others untrimmed, so a piece's place is the position of its
    // first character, even if that is a space.
    const auto add = [&](const QString &piece, int place) {
        if (!piece.isEmpty() && !isBlank(piece)) {
            out.texts.append(piece);
            out.textPlaces.append(place);
        }
    };
    if (picture) {
        add(plain.left(*picture), 0);
        add(plain.mid(*picture + 1), *picture + 1);
    } else {
        add(plain, 0);
    }
    return out;
}

// Works in two passes: it first collects the places, then renames the pictures, because changing a
// format rebuilds the fragments being walked. The positions stay valid, as a format change moves
// no characters. Afterwards each picture that got a file carries its URL as name, which is what
// outgoing() looks for.
QList<std::pair<QString, QImage>> ChatTextView::filePicturesWithoutFiles(
    QList<PictureWrite> *writes)
{
    QTextDocument *document = m_mainTextF->document();
    struct Unsaved
    {
        int position;
        QTextImageFormat format;
    };
    QList<Unsaved> unsaved;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || !fragment.charFormat().isImageFormat())
                continue;
            const QTextImageFormat format = fragment.charFormat().toImageFormat();
            if (QUrl(format.name()).isLocalFile())
                continue;
            for (int i = 0; i < fragment.length(); ++i)
                unsaved.append({fragment.position() + i, format});
        }
    }
    QList<std::pair<QString, QImage>> failed;
    // An empty URL marks a picture that could not get a file. Copies of one picture share the
    // entry, so it is written or logged once, however often it stands in the text.
    QHash<QString, QString> written; // picture name -> its file's URL
    for (const Unsaved &picture : unsaved) {
        const QString name = picture.format.name();
        if (!written.contains(name)) {
            const QImage image
                = document->resource(QTextDocument::ImageResource, QUrl(name)).value<QImage>();
            // The file is taken now (empty) and written away from the main
            // thread: a large picture takes seconds to encode.
            const std::optional<QString> path = image.isNull() ? std::nullopt : freeSendImagePath();
            QFile reserved(path.value_or(QString()));
            // Opening creates the empty file, which makes freeSendImagePath() pass over this name
            // for the next picture of the same Return.
            if (path && reserved.open(QIODevice::WriteOnly)) {
                reserved.close();
                const QString url = QUrl::fromLocalFile(*path).toString();
                document->addResource(QTextDocument::ImageResource, QUrl(url), image);
                written.insert(name, url);
                writes->append({name, *path, image});
            } else {
                // The teacher is told once, by the caller, for every picture left.
                consoleLog(QStringLiteral("保存图片失败：") + path.value_or(name));
                written.insert(name, QString());
            }
        }
        if (written.value(name).isEmpty()) {
            // Added once per place, so a picture that stood in the text twice comes back twice.
            failed.append({name,
                document->resource(QTextDocument::ImageResource, QUrl(name)).value<QImage>()});
            continue;
        }
        // Selects just the one character of the picture and swaps its format for one with the
        // file's name; its size stays as it was.
        QTextCursor cursor(document);
        cursor.setPosition(picture.position);
        cursor.setPosition(picture.position + 1, QTextCursor::KeepAnchor);
        QTextImageFormat named = picture.format;
        named.setName(written.value(name));
        cursor.setCharFormat(named);
    }
    return failed;
}

// The order matters: pictures get their file names before outgoing() reads the document, and the
// document is read before the field is cleared.
void ChatTextView::enterPressed()
{
    QList<PictureWrite> writes;
    const QList<std::pair<QString, QImage>> unwritten = filePicturesWithoutFiles(&writes);
    const Outgoing out = outgoing(*m_mainTextF->document());
    // Cleared first: what cannot be sent comes back into the empty field.
    // Sent (or dropped with the text): never sent again with a later picture.
    localImgPath.reset();
    m_mainTextF->clear();
    Q_EMIT contentTaken();
    // The field is empty now, so the pictures put back stand one after another at its start,
    // without their old text around them.
    QTextCursor kept(m_mainTextF->document());
    for (const auto &[name, image] : unwritten)
        CopyPasteTextField::insertPicture(kept, name, image);
    if (!unwritten.isEmpty())
        DJTipHUD::showStatus(QStringLiteral("发送图片消息失败:图片无法保存"), window(), 2);

    // Each Return's messages go in the order written, after those of an
    // earlier Return whose pictures are still being written.
    auto batch = std::make_shared<SendBatch>();
    // The number and the conversation are taken at the key press, not at delivery, so a slow write
    // or a switch of chats changes neither.
    batch->draft = ++m_drafts;
    batch->conversation = m_conversation;
    batch->out = out;
    batch->writes = writes;
    // A Return with nothing to write is ready at once but still joins the queue, so it can't
    // overtake an earlier one.
    batch->written = writes.isEmpty();
    m_batches.push_back(batch);
    if (writes.isEmpty()) {
        deliverBatches();
        return;
    }
    QPointer<ChatTextView> self(this);
    // The worker uses its own copy of the list and only passes the batch along; the batch's fields
    // are read and changed on the main thread alone.
    QThreadPool::globalInstance()->start([self, batch, writes] {
        QList<bool> ok;
        for (const PictureWrite &w : writes)
            ok.append(w.image.save(w.path, "PNG"));
        runOnMainThread([self, batch, ok] {
            if (self)
                self->picturesWritten(batch, ok);
        });
    });
}

// Runs on the main thread once all files of a Return have been tried. Failed pictures leave the
// batch; its texts and remaining pictures still go out.
void ChatTextView::picturesWritten(const std::shared_ptr<SendBatch> &batch, const QList<bool> &ok)
{
    bool anyFailed = false;
    Outgoing &out = batch->out;
    for (qsizetype i = 0; i < batch->writes.size(); ++i) {
        // ok runs parallel to the writes; a missing entry reads as false and counts as a failure.
        if (ok.value(i))
            continue;
        const PictureWrite &w = batch->writes.at(i);
        consoleLog(QStringLiteral("保存图片失败：") + w.path);
        // Removes the reserved file, which may be empty or half written.
        QFile::remove(w.path);
        // Each place it stood in comes back, as a picture never written does.
        for (qsizetype at = out.images.indexOf(w.path); at >= 0; at = out.images.indexOf(w.path)) {
            giveBackPiece(*batch, out.imagePlaces.value(at), QString(), w.name, w.image);
            // Images and places are parallel lists and have to shrink together. The search starts
            // afresh after each removal, since the later indexes move down by one.
            out.images.removeAt(at);
            if (at < out.imagePlaces.size())
                out.imagePlaces.removeAt(at);
        }
        anyFailed = true;
    }
    if (anyFailed)
        DJTipHUD::showStatus(QStringLiteral("发送图片消息失败:图片无法保存"), window(), 2);
    // Set even after failures; otherwise this batch would block the front of the queue for good.
    batch->written = true;
    deliverBatches();
}

// Stops at the first batch still being written. If Return 1 holds a pasted picture and Return 2
// only text, the call from Return 2 delivers nothing, and the one from picturesWritten() for
// Return 1 sends both in order.
void ChatTextView::deliverBatches()
{
    while (!m_batches.empty() && m_batches.front()->written) {
        // Taken out of the queue before the delegate is called, so a nested call can't deliver it
        // twice; the shared pointer keeps it alive meanwhile.
        const std::shared_ptr<SendBatch> batch = m_batches.front();
        m_batches.pop_front();
        if (!delegate)
            continue;
        const Outgoing &out = batch->out;
        if (batch->conversation != m_conversation) {
            // Written for a conversation no longer shown: never sent to
            // this one, it goes back to its own.
            for (qsizetype i = 0; i < out.images.size(); ++i) {
                const QString &path = out.images.at(i);
                const int place = out.imagePlaces.value(i);
                const QString name = QUrl::fromLocalFile(path).toString();
                // A pasted picture is still at hand; a file is read away from
                // the main thread and comes back to its place when it is.
                QImage image;
                for (const PictureWrite &w : batch->writes)
                    if (w.path == path)
                        image = w.image;
                if (!image.isNull()) {
                    giveBackPiece(*batch, place, QString(), name, image);
                    continue;
                }
                // The callback holds the batch, which has already left the queue. The texts below
                // don't wait for the read, so the receiver has to order the pieces by their place,
                // not by arrival.
                PictureDecoder::readFile(PictureDecoder::Reader::chat, this, path, 0,
                    [this, batch, place, name](const QImage &read) {
                        giveBackPiece(*batch, place, QString(), name, read);
                    });
            }
            for (qsizetype i = 0; i < out.texts.size(); ++i)
                giveBackPiece(
                    *batch, out.textPlaces.value(i), out.texts.at(i), QString(), QImage());
            continue;
        }
        for (qsizetype i = 0; i < out.images.size(); ++i) {
            // Set anew before each call, so that the delegate can ask writtenPlace() for this very
            // piece from within sendImage() or sendText().
            m_handing = WrittenPlace {batch->draft, out.imagePlaces.value(i), batch->conversation};
            delegate->sendImage(out.images.at(i));
        }
        for (qsizetype i = 0; i < out.texts.size(); ++i) {
            m_handing = WrittenPlace {batch->draft, out.textPlaces.value(i), batch->conversation};
            delegate->sendText(out.texts.at(i));
        }
        m_handing.reset();
    }
}

// The origin is set only while the signal is emitted, so a receiver has to call writtenPlace()
// directly in its slot; a queued one would come too late.
void ChatTextView::giveBackPiece(const SendBatch &batch, int place, const QString &text,
    const QString &pictureName, const QImage &picture)
{
    m_handing = WrittenPlace {batch.draft, place, batch.conversation};
    Q_EMIT givenBack(text, pictureName, picture);
    m_handing.reset();
}

// Outside a handover each call uses up a number from the counter the Returns use, so call it once
// per piece and keep the result.
ChatTextView::WrittenPlace ChatTextView::writtenPlace()
{
    if (m_handing)
        return *m_handing;
    return WrittenPlace {++m_drafts, 0, m_conversation};
}

void ChatTextView::becomeFirstResponder(CopyPasteTextField &)
{
    if (delegate)
        delegate->hideStickerList();
}
