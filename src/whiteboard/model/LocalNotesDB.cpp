/*
 * Files, changes and removes the notes of five parallel maps, one per kind. Adds go through
 * listFor, which creates the canvas entry when it is missing; changes, removals and lookups go
 * through existing or a plain find, so asking about an unknown canvas creates nothing. Changes are
 * written into the stored note itself, which is how other holders of the pointer see them. The
 * removal counter is raised wherever notes are taken out, and code that adds another way of
 * removing notes must raise it too.
 */
#include "whiteboard/model/LocalNotesDB.h"

using namespace ProtoMsg;

namespace {
// The result is the key of the lists, so callers that look a note up must convert its lid the same
// way.
QString idOf(const std::string &lid)
{
    return QString::fromStdString(lid);
}

// Runs f on the stored note. A null list, as existing returns for an unknown canvas, or an unknown
// id makes this a no-op, so callers need no check of their own.
template<typename M, typename F> void forNote(NoteList<M> *list, const QString &lid, F &&f)
{
    if (!list)
        return;
    if (auto note = list->find(lid))
        f(*note);
}

// Leaves cid and lid alone, so the note still matches the key it is filed under. The other fields
// are overwritten without asking whether the message set them: an unset one arrives as its default
// value.
template<typename Shape> void copyShape(Shape &note, const Shape &m)
{
    note.set_x(m.x());
    note.set_y(m.y());
    note.set_z(m.z());
    note.set_weight(m.weight());
    note.set_pencolor(m.pencolor());
    note.set_brushcolor(m.brushcolor());
    note.set_w(m.w());
    note.set_h(m.h());
}
} // namespace

LocalNotesDB &LocalNotesDB::shared()
{
    static LocalNotesDB instance;
    return instance;
}

// Has a deduced return type, so this definition must stand before its callers in the file. f is
// instantiated for all five maps and must return the same type for each. The pen case leaves the
// switch for the last return, which gives every path a result.
template<typename F> decltype(auto) LocalNotesDB::onKind(NoteKind kind, F &&f)
{
    switch (kind) {
    case NoteKind::text:
        return f(m_textNotes);
    case NoteKind::rect:
        return f(m_rectNotes);
    case NoteKind::ellipse:
        return f(m_ellipseNotes);
    case NoteKind::image:
        return f(m_imageNotes);
    case NoteKind::pen:
        break;
    }
    return f(m_penNotes);
}

namespace {
// Files a note under its lid: a later add replaces (replays, repaints and
// copies never duplicate), except for strokes, whose first note already
// holds the points drawn since.
template<class Note, class List>
void fileNote(List &list, std::shared_ptr<Note> note, bool keepFirst)
{
    if (!note)
        return;
    // Taken before the moves below, which leave note empty.
    const QString lid = idOf(note->lid());
    if (keepFirst)
        list.putIfAbsent(lid, std::move(note));
    else
        list.put(lid, std::move(note));
}
} // namespace

// The list is looked up, and created if missing, before fileNote tests the note: even a null note
// leaves the canvas with an empty list. The same holds for the other add methods.
void LocalNotesDB::addPenNote(
    std::shared_ptr<CanvasPen> note, const QString &baseCid, const QString &cid)
{
    fileNote(listFor(m_penNotes, baseCid, cid), std::move(note), true);
}

// Creates the canvas's list when there is none, so hasList is true afterwards even if no stroke
// follows.
void LocalNotesDB::reservePens(const QString &baseCid, const QString &cid, qsizetype count)
{
    listFor(m_penNotes, baseCid, cid).reserve(count);
}

void LocalNotesDB::addTextNote(
    std::shared_ptr<CanvasText> note, const QString &baseCid, const QString &cid)
{
    fileNote(listFor(m_textNotes, baseCid, cid), std::move(note), false);
}

void LocalNotesDB::addRectNote(
    std::shared_ptr<CanvasRect> note, const QString &baseCid, const QString &cid)
{
    fileNote(listFor(m_rectNotes, baseCid, cid), std::move(note), false);
}

void LocalNotesDB::addEllipseNote(
    std::shared_ptr<CanvasEllipse> note, const QString &baseCid, const QString &cid)
{
    fileNote(listFor(m_ellipseNotes, baseCid, cid), std::move(note), false);
}

void LocalNotesDB::addImageNote(
    std::shared_ptr<CanvasImage> note, const QString &baseCid, const QString &cid)
{
    fileNote(listFor(m_imageNotes, baseCid, cid), std::move(note), false);
}

void LocalNotesDB::removeNotes(
    const QStringList &lids, const QString &baseCid, const QString &cid, NoteKind kind)
{
    for (const QString &lid : lids)
        removeNote(lid, baseCid, cid, kind);
}

void LocalNotesDB::removeNote(
    const QString &lid, const QString &baseCid, const QString &cid, NoteKind kind)
{
    onKind(kind, [&](auto &canvases) {
        // Counts only a note that was really there; removing an unknown id leaves copied lists
        // valid.
        if (auto *l = existing(canvases, baseCid, cid); l && l->remove(lid))
            ++m_removals;
    });
}

// | kind    | message          | change                                          |
// | pen     | CanvasPenMoved   | x, y                                            |
// | pen     | CanvasPenDraw    | its points appended                             |
// | pen     | CanvasPenDone    | its x, y appended                               |
// | text    | CanvasTextDone   | content, x, y, z, weight, color, width, height  |
// | text    | CanvasTextMoved  | x, y                                            |
// | rect    | CanvasRect       | x, y, z, weight, penColor, brushColor, w, h     |
// | ellipse | CanvasEllipse    | the same                                        |
// | image   | CanvasImage      | x, y, z, URL, w, h                              |
void LocalNotesDB::applyChange(const QString &lid, const QString &baseCid, const QString &cid,
    NoteKind kind, const google::protobuf::Message &message)
{
    switch (kind) {
    case NoteKind::pen: {
        auto *list = existing(m_penNotes, baseCid, cid);
        // A pointer dynamic_cast gives null for another message class, so a message that does not
        // fit the kind falls through without a change.
        if (const auto *moved = dynamic_cast<const CanvasPenMoved *>(&message)) {
            forNote(list, lid, [&](CanvasPen &n) {
                // The point list stays as it is; the new position is kept beside it in x and y.
                n.set_x(moved->x());
                n.set_y(moved->y());
            });
        } else if (const auto *draw = dynamic_cast<const CanvasPenDraw *>(&message)) {
            // MergeFrom on a repeated field appends: a note holding 10, 20 that receives 11, 21,
            // 12, 22 ends with six numbers, three points. Applying the same message twice would
            // append its points twice.
            forNote(list, lid,
                [&](CanvasPen &n) { n.mutable_coordinates()->MergeFrom(draw->coordinate()); });
        } else if (const auto *done = dynamic_cast<const CanvasPenDone *>(&message)) {
            forNote(list, lid, [&](CanvasPen &n) {
                n.add_coordinates(done->x());
                n.add_coordinates(done->y());
            });
        }
        break;
    }
    case NoteKind::text: {
        auto *list = existing(m_textNotes, baseCid, cid);
        if (const auto *done = dynamic_cast<const CanvasTextDone *>(&message)) {
            forNote(list, lid, [&](CanvasText &n) {
                n.set_content(done->content());
                n.set_x(done->x());
                n.set_y(done->y());
                n.set_z(done->z());
                n.set_weight(done->weight());
                n.set_color(done->color());
                n.set_width(done->width());
                n.set_height(done->height());
            });
        } else if (const auto *moved = dynamic_cast<const CanvasTextMoved *>(&message)) {
            forNote(list, lid, [&](CanvasText &n) {
                n.set_x(moved->x());
                n.set_y(moved->y());
            });
        }
        break;
    }
    case NoteKind::rect:
        if (const auto *m = dynamic_cast<const CanvasRect *>(&message))
            forNote(
                existing(m_rectNotes, baseCid, cid), lid, [&](CanvasRect &n) { copyShape(n, *m); });
        break;
    case NoteKind::ellipse:
        if (const auto *m = dynamic_cast<const CanvasEllipse *>(&message))
            forNote(existing(m_ellipseNotes, baseCid, cid), lid,
                [&](CanvasEllipse &n) { copyShape(n, *m); });
        break;
    case NoteKind::image:
        if (const auto *m = dynamic_cast<const CanvasImage *>(&message))
            forNote(existing(m_imageNotes, baseCid, cid), lid, [&](CanvasImage &n) {
                // The URL can change along with the frame, so a stored picture may show another
                // source under the same id.
                n.set_x(m->x());
                n.set_y(m->y());
                n.set_z(m->z());
                n.set_url(m->url());
                n.set_w(m->w());
                n.set_h(m->h());
            });
        break;
    }
}

void LocalNotesDB::moveNote(
    const QString &lid, const QString &baseCid, const QString &cid, float x, float y, NoteKind kind)
{
    // x and y replace the old position; they are not an offset added to it.
    onKind(kind, [&](auto &canvases) {
        forNote(existing(canvases, baseCid, cid), lid, [&](auto &n) {
            n.set_x(x);
            n.set_y(y);
        });
    });
}

void LocalNotesDB::clearAll()
{
    // A fresh map drops the store's references along with the canvas entries, so hasList is false
    // afterwards. A note someone else still holds lives on but gets no more changes from here.
    m_penNotes = {};
    m_textNotes = {};
    m_rectNotes = {};
    m_ellipseNotes = {};
    m_imageNotes = {};
    // One step for the whole clearing, however many notes it dropped: compare the counter for a
    // difference, do not read it as a number of notes.
    ++m_removals;
}

// Stays true after the last note of a canvas is removed, because removeNote leaves the empty list
// in place.
bool LocalNotesDB::hasList(NoteKind kind, const QString &baseCid, const QString &cid) const
{
    return onKind(kind, [&](auto &canvases) {
        auto outer = canvases.constFind(baseCid);
        return outer != canvases.cend() && outer->contains(cid);
    });
}

bool LocalNotesDB::contains(
    NoteKind kind, const QString &lid, const QString &baseCid, const QString &cid) const
{
    return onKind(kind, [&](auto &canvases) {
        // The const overload of onKind casts const away, so f gets maps it could alter; it must
        // only read here.
        const auto *list = existing(canvases, baseCid, cid);
        return list && list->contains(lid);
    });
}
