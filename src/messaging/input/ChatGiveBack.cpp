/*
 * Puts unsent content back into a chat input and keeps the unsent text of different conversations
 * apart. An Origin is noted while a piece's conversation is still at hand; giveBack later either
 * parks the piece in m_kept or lets show insert it. m_shown follows inserted pieces with text
 * cursors that move along with edits, so liftOut can find them again. showConversation joins these
 * steps: it lifts returned pieces out, stores the rest in m_typed, then refills the field for the
 * new conversation.
 */
#include "messaging/input/ChatGiveBack.h"

#include "app/helpers/PictureDecoder.h"
#include "messaging/CopyPasteTextField.h"
#include "messaging/input/ChatTextView.h"

#include <QPixmap>
#include <QPointer>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>
#include <algorithm>
#include <climits>

namespace {

// A "\n" put in through a cursor starts a new block and reads back as a paragraph separator, so
// both characters must count.
bool isBreak(QChar c)
{
    return c == QChar::ParagraphSeparator || c == QChar::LineFeed;
}

QTextCursor cursorAt(QTextDocument *document, int position, bool keepOnInsert)
{
    QTextCursor cursor(document);
    cursor.setPosition(position);
    cursor.setKeepPositionOnInsert(keepOnInsert);
    return cursor;
}

} // namespace

ChatGiveBack::ChatGiveBack(ChatTextView *input)
    : QObject(input)
    , m_input(input)
{
    // A Return took the field's content, and what had come back with it.
    connect(input, &ChatTextView::contentTaken, this, &ChatGiveBack::forgetShown);
    // A picture pasted lands once read: in the input while its conversation
    // shows, else kept for that conversation.
    input->mainTextF()->pictureLanding = [this] {
        // Noted when the landing is asked for, not when the picture arrives: the conversation may
        // have changed by then.
        const Origin from = origin();
        QPointer<ChatGiveBack> self(this);
        return [self, from](const QString &name, const QImage &image) {
            if (!self)
                return;
            if (from.conversation != self->m_conversation) {
                self->giveBack(from, {Run {{}, name, image}});
                return;
            }
            // In its own conversation the picture lands where the cursor is now, not where it was
            // when the landing was asked for.
            QTextCursor at = self->m_input->mainTextF()->textCursor();
            CopyPasteTextField::insertPicture(at, name, image);
        };
    };
    // What a Return could not hand over after all.
    connect(input, &ChatTextView::givenBack, this,
        [this](const QString &text, const QString &pictureName, const QImage &picture) {
            if (!picture.isNull())
                giveBack(origin(), {Run {{}, pictureName, picture}});
            else if (!text.isEmpty())
                giveBack(origin(), {Run {text, {}, {}}});
        });
}

int ChatGiveBack::ShownDraft::start() const
{
    // INT_MAX marks "nothing found", which then reads as position 0.
    int at = INT_MAX;
    for (const ShownPiece &p : pieces)
        at = std::min(at, p.begin.position());
    for (const QTextCursor &b : breaks)
        at = std::min(at, b.position());
    return at == INT_MAX ? 0 : at;
}

int ChatGiveBack::ShownDraft::extentEnd() const
{
    int at = 0;
    for (const ShownPiece &p : pieces)
        at = std::max(at, p.end.position());
    // A break's cursor stands before its character, so one at 5 makes the extent end at 6. A later
    // Return inserted there already starts on a new line.
    for (const QTextCursor &b : breaks)
        at = std::max(at, b.position() + 1);
    return at;
}

ChatGiveBack::Origin ChatGiveBack::origin() const
{
    const ChatTextView::WrittenPlace written = m_input->writtenPlace();
    return Origin {written.conversation, written.draft, written.place};
}

std::function<void()> ChatGiveBack::onTextFailed(const QString &text)
{
    // Taken at hand-over. When the failure comes, the input may show another conversation or be at
    // a later draft.
    const Origin from = origin();
    QPointer<ChatGiveBack> self(this);
    return [self, from, text] {
        if (self && !text.isEmpty())
            self->giveBack(from, {Run {text, {}, {}}});
    };
}

std::function<void()> ChatGiveBack::onPictureFailed(const QString &path)
{
    const Origin from = origin();
    QPointer<ChatGiveBack> self(this);
    return [self, from, path] {
        if (!self)
            return;
        // Read away from the main thread; it comes back to its place then.
        PictureDecoder::readFile(
            PictureDecoder::Reader::chat, self, path, 0, [self, from, path](const QImage &image) {
                // A null image means there is nothing to put back.
                if (!image.isNull())
                    self->giveBack(from, {Run {{}, QUrl::fromLocalFile(path).toString(), image}});
            });
    };
}

int ChatGiveBack::keptCount(const QString &conversation) const
{
    return int(m_kept.value(conversation).size());
}

void ChatGiveBack::giveBack(const Origin &origin, const QList<Run> &runs)
{
    // Never into another conversation's input: kept until its own shows.
    if (!origin.conversation.isEmpty() && origin.conversation != m_conversation) {
        // The draft and place are kept as well, so the order can be rebuilt whenever the
        // conversation shows.
        m_kept[origin.conversation].append(Kept {origin.draft, origin.place, runs});
        return;
    }
    show(origin.conversation, origin.draft, origin.place, runs);
}

void ChatGiveBack::show(
    const QString &conversation, quint64 draft, int place, const QList<Run> &runs)
{
    QTextDocument *document = m_input->mainTextF()->document();
    auto own = std::find_if(
        m_shown.begin(), m_shown.end(), [draft](const ShownDraft &d) { return d.draft == draft; });
    if (own != m_shown.end()) {
        // Beside the other pieces of its Return, in the order written.
        auto next = std::find_if(own->pieces.begin(), own->pieces.end(),
            [place](const ShownPiece &p) { return p.place > place; });
        // A shown draft has at least one piece, so next is a real element when it equals begin.
        // The same place given twice goes after the earlier one.
        const int position = next != own->pieces.begin() ? std::prev(next)->end.position()
                                                         : next->begin.position();
        // Insertion comes before the new cursors are made, and the neighbours adjust themselves.
        // With place 0 at 0..3 and place 2 at 3..5, a place 1 of length 4 goes in at 3: the first
        // piece still ends at 3, and the last moves to 7..9.
        const int length = insertRuns(position, runs);
        own->pieces.insert(next,
            ShownPiece {place, cursorAt(document, position, false),
                cursorAt(document, position + length, true)});
        return;
    }
    // A Return of its own, on lines of its own: after the Returns written
    // before it, before those written after it and what was typed since.
    auto next = std::find_if(
        m_shown.begin(), m_shown.end(), [draft](const ShownDraft &d) { return d.draft > draft; });
    // With later Returns shown, go before the nearest; with only earlier ones, go after the last;
    // with none, go to the top of the field, ahead of what was typed.
    int position = next != m_shown.end() ? next->start()
        : next != m_shown.begin()        ? std::prev(next)->extentEnd()
                                         : 0;
    ShownDraft shown;
    shown.draft = draft;
    shown.conversation = conversation;
    if (position > 0 && !isBreak(document->characterAt(position - 1))) {
        insertBreak(position);
        // Made after the break is in, since this kind of cursor would be pushed past it by the
        // insertion.
        shown.breaks.append(cursorAt(document, position, false));
        ++position;
    }
    const int length = insertRuns(position, runs);
    const int after = position + length;
    shown.pieces.append(
        ShownPiece {place, cursorAt(document, position, false), cursorAt(document, after, true)});
    // characterCount includes the document's closing separator, so the text ends one before it.
    // Example: "abc" returned above a typed "hello" gives after = 3, the "h" there is no break,
    // and one is put in at 3. A later Return "xy" then starts at 4 and gets its own break, giving
    // "abc", "xy" and "hello" on three lines.
    if (after < document->characterCount() - 1 && !isBreak(document->characterAt(after))) {
        insertBreak(after);
        shown.breaks.append(cursorAt(document, after, false));
    }
    m_shown.insert(next, shown);
}

int ChatGiveBack::insertRuns(int position, const QList<Run> &runs)
{
    QTextDocument *document = m_input->mainTextF()->document();
    QTextCursor at = cursorAt(document, position, false);
    for (const Run &run : runs) {
        if (run.image.isNull()) {
            // The empty format keeps the text from taking on the look of its neighbours.
            at.insertText(run.text, QTextCharFormat());
            continue;
        }
        CopyPasteTextField::insertPicture(at, run.imageName, run.image);
    }
    // The cursor moves on with each insertion, so the distance it covered is the length, pictures
    // included.
    return at.position() - position;
}

void ChatGiveBack::insertBreak(int position)
{
    QTextCursor at = cursorAt(m_input->mainTextF()->document(), position, false);
    at.insertText(QStringLiteral("\n"), QTextCharFormat());
}

QList<ChatGiveBack::Run> ChatGiveBack::runsBetween(int from, int to) const
{
    QTextDocument *document = m_input->mainTextF()->document();
    QList<Run> runs;
    for (int i = from; i < to; ++i) {
        const QChar c = document->characterAt(i);
        if (c == QChar::ObjectReplacementCharacter) {
            // charFormat describes the character before the cursor, hence i + 1.
            const QTextCharFormat format = cursorAt(document, i + 1, false).charFormat();
            if (format.isImageFormat()) {
                const QString name = format.toImageFormat().name();
                const QVariant pixels
                    = document->resource(QTextDocument::ImageResource, QUrl(name));
                // The document may hold the pixels as a QImage or as a QPixmap, so both are tried.
                QImage image = pixels.value<QImage>();
                if (image.isNull())
                    image = pixels.value<QPixmap>().toImage();
                if (!image.isNull()) {
                    runs.append(Run {{}, name, image});
                    continue;
                }
            }
        }
        // A text run goes on until a picture: "ab", a picture and "c" make three runs.
        if (runs.isEmpty() || !runs.last().image.isNull())
            runs.append(Run {});
        runs.last().text += c == QChar::ParagraphSeparator ? QChar(QChar::LineFeed) : c;
    }
    return runs;
}

void ChatGiveBack::liftOut(const QString &conversation)
{
    QTextDocument *document = m_input->mainTextF()->document();
    QList<std::pair<int, int>> cuts;
    QList<ShownDraft> staying;
    for (const ShownDraft &d : std::as_const(m_shown)) {
        // What had nowhere to go stays: it was never anyone's.
        if (d.conversation.isEmpty() || d.conversation == conversation) {
            staying.append(d);
            continue;
        }
        for (const ShownPiece &p : d.pieces) {
            const int from = p.begin.position();
            const int to = p.end.position();
            // The user has deleted all of this piece, so nothing is left to keep.
            if (to <= from)
                continue;
            // Runs are read before anything is cut, while the positions gathered here still hold.
            m_kept[d.conversation].append(Kept {d.draft, p.place, runsBetween(from, to)});
            cuts.append({from, to});
        }
        // The user may have deleted the break; the cursor then stands before some other character,
        // which must stay.
        for (const QTextCursor &b : d.breaks)
            if (isBreak(document->characterAt(b.position())))
                cuts.append({b.position(), b.position() + 1});
    }
    // Cutting from the back leaves the positions of earlier cuts valid.
    std::sort(cuts.begin(), cuts.end(), [](const auto &a, const auto &b) { return a > b; });
    int limit = INT_MAX;
    QTextCursor cut(document);
    for (const auto &[from, to] : std::as_const(cuts)) {
        // Keeps a cut from reaching into text behind one already made. If two break cursors met at
        // 3, both ask for 3..4; the first sets limit to 3 and the second is skipped.
        const int end = std::min(to, limit);
        if (from >= end)
            continue;
        cut.setPosition(from);
        cut.setPosition(end, QTextCursor::KeepAnchor);
        cut.removeSelectedText();
        limit = from;
    }
    m_shown = staying;
}

void ChatGiveBack::showConversation(const QString &conversation)
{
    if (conversation == m_conversation)
        return;
    // Must run before keepTyped, which would otherwise store the returned pieces as plain typed
    // text, without draft and place. Both need m_conversation to be still the one leaving.
    liftOut(conversation);
    keepTyped();
    m_conversation = conversation;
    m_input->setConversation(conversation);
    if (conversation.isEmpty())
        return;
    // What was typed here before, then what came back meanwhile before it.
    const QList<Run> typed = m_typed.take(conversation);
    if (!typed.isEmpty()) {
        // The typed text goes in first, because show places returned pieces ahead of it.
        insertRuns(0, typed);
        QTextCursor end(m_input->mainTextF()->document());
        end.movePosition(QTextCursor::End);
        m_input->mainTextF()->setTextCursor(end);
    }
    QList<Kept> kept = m_kept.take(conversation);
    // Pieces with the same draft and place keep the order they came back in.
    std::stable_sort(kept.begin(), kept.end(), [](const Kept &a, const Kept &b) {
        return a.draft != b.draft ? a.draft < b.draft : a.place < b.place;
    });
    for (const Kept &k : std::as_const(kept))
        show(conversation, k.draft, k.place, k.runs);
}

void ChatGiveBack::keepTyped()
{
    // Text typed with nowhere to go stays: it was never anyone's.
    if (m_conversation.isEmpty())
        return;
    QTextDocument *document = m_input->mainTextF()->document();
    // An empty document still counts one character, so end is 0 then.
    const int end = document->characterCount() - 1;
    if (end <= 0)
        return;
    // Replaces nothing: showConversation took the earlier entry out when this conversation was
    // shown.
    m_typed.insert(m_conversation, runsBetween(0, end));
    m_shown.clear();
    m_input->mainTextF()->clear();
}

bool ChatGiveBack::hasTyped(const QString &conversation) const
{
    // Pictures count too, as keepTyped stores them as runs.
    return m_typed.contains(conversation);
}

void ChatGiveBack::forgetShown()
{
    // Only the tracking ends; the field's content is not touched here.
    m_shown.clear();
}
