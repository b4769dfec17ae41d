/*
 * Turns received drawing messages into edits of the shared LocalNotesDB. Down messages and copies
 * file a note; later messages for the same lid change that note, or file one if the start was
 * never received. The canvas comes from the caller's base and cid, which serve as the keys, while
 * the message's own cid is merely stored in the note. Batch messages are walked element by
 * element, and elements that match no stored note are passed over.
 */
#include "whiteboard/model/ReceivedNotes.h"

#include "whiteboard/model/LocalNotesDB.h"

using namespace ProtoMsg;

namespace {
QString q(const std::string &s)
{
    return QString::fromStdString(s);
}
LocalNotesDB &db()
{
    return LocalNotesDB::shared();
}
} // namespace

namespace ReceivedNotes {

// The first point goes into the coordinates, not into x and y. If the lid is already stored, the
// store keeps the earlier note with its points and this one is discarded.
void penDown(const CanvasPenDown &m, const QString &base, const QString &cid)
{
    auto note = std::make_shared<CanvasPen>();
    note->set_weight(m.weight());
    note->set_cid(m.cid());
    note->set_lid(m.lid());
    note->set_z(m.z());
    note->set_color(m.color());
    note->add_coordinates(m.x());
    note->add_coordinates(m.y());
    db().addPenNote(note, base, cid);
}

void penDraw(const CanvasPenDraw &m, const QString &base, const QString &cid, float localWeight)
{
    const QString lid = q(m.lid());
    // Known stroke: the points are appended. Otherwise the draw message itself has to start the
    // stroke below.
    if (db().contains(NoteKind::pen, lid, base, cid)) {
        db().applyChange(lid, base, cid, NoteKind::pen, m);
        return;
    }
    // Fewer than two numbers make no point, so no empty stroke is filed.
    if (m.coordinate_size() < 2)
        return;
    auto note = std::make_shared<CanvasPen>();
    // The weight comes from the caller and the colour stays unset. A pen down arriving later does
    // not correct them, since the first note is kept.
    note->set_weight(localWeight);
    note->set_cid(m.cid());
    note->set_lid(m.lid());
    note->set_z(0);
    *note->mutable_coordinates() = m.coordinate();
    db().addPenNote(note, base, cid);
}

// Adds the end point to a stored stroke; an unknown lid is ignored. Down and done at 10, 20 with
// no draw between give 10, 20, 10, 20, so a mere tap has two points.
void penDone(const CanvasPenDone &m, const QString &base, const QString &cid)
{
    db().applyChange(q(m.lid()), base, cid, NoteKind::pen, m);
}

void rectDown(std::shared_ptr<CanvasRect> m, const QString &base, const QString &cid)
{
    db().addRectNote(std::move(m), base, cid);
}

void ellipseDown(std::shared_ptr<CanvasEllipse> m, const QString &base, const QString &cid)
{
    db().addEllipseNote(std::move(m), base, cid);
}

// Updates a stored rectangle in place, so holders of its note see the final size; without one, the
// message itself becomes the note. m is read first and must not be null.
void rectDone(std::shared_ptr<CanvasRect> m, const QString &base, const QString &cid)
{
    const QString lid = q(m->lid());
    if (db().contains(NoteKind::rect, lid, base, cid))
        db().applyChange(lid, base, cid, NoteKind::rect, *m);
    else
        db().addRectNote(std::move(m), base, cid);
}

void ellipseDone(std::shared_ptr<CanvasEllipse> m, const QString &base, const QString &cid)
{
    const QString lid = q(m->lid());
    if (db().contains(NoteKind::ellipse, lid, base, cid))
        db().applyChange(lid, base, cid, NoteKind::ellipse, *m);
    else
        db().addEllipseNote(std::move(m), base, cid);
}

void textDone(const CanvasTextDone &m, const QString &base, const QString &cid)
{
    const QString lid = q(m.lid());
    // Finishing a text with no content deletes it.
    if (m.content().empty()) {
        db().removeNote(lid, base, cid, NoteKind::text);
        return;
    }
    // A new note takes the stored one's place in the list, so whoever holds the old pointer keeps
    // the old text.
    auto note = std::make_shared<CanvasText>();
    note->set_cid(m.cid());
    note->set_lid(m.lid());
    note->set_content(m.content());
    note->set_x(m.x());
    note->set_y(m.y());
    note->set_width(m.width());
    note->set_height(m.height());
    note->set_weight(m.weight());
    note->set_color(m.color());
    note->set_z(m.z());
    db().addTextNote(note, base, cid);
}

// One entry point for new and changed pictures: the lid decides whether the stored note is updated
// or m is filed.
void image(std::shared_ptr<CanvasImage> m, const QString &base, const QString &cid)
{
    const QString lid = q(m->lid());
    if (db().contains(NoteKind::image, lid, base, cid))
        db().applyChange(lid, base, cid, NoteKind::image, *m);
    else
        db().addImageNote(std::move(m), base, cid);
}

// Finds the kind by asking the store, in the order pen, rect, ellipse; the first list that holds
// the lid wins.
std::optional<NoteKind> strokeOrShapeKind(
    const QString &lid, const QString &base, const QString &cid)
{
    if (db().contains(NoteKind::pen, lid, base, cid))
        return NoteKind::pen;
    if (db().contains(NoteKind::rect, lid, base, cid))
        return NoteKind::rect;
    if (db().contains(NoteKind::ellipse, lid, base, cid))
        return NoteKind::ellipse;
    return std::nullopt;
}

void amountMoved(const CanvasMsgAmountMoved &m, const QString &base, const QString &cid)
{
    for (const GeneralCanvasMsg &e : m.singlemsg()) {
        const QString lid = q(e.lid());
        std::optional<NoteKind> kind;
        // Pictures and texts are told by the message's type; for other types the store is asked,
        // and an unknown lid leaves kind empty, which skips the element.
        if (e.trailtype() == TRAIL_IMAGE)
            kind = NoteKind::image;
        else if (e.trailtype() == TRAIL_TEXT)
            kind = NoteKind::text;
        else
            kind = strokeOrShapeKind(lid, base, cid);
        if (kind)
            db().moveNote(lid, base, cid, e.x(), e.y(), *kind);
    }
}

void amountDeleted(const CanvasMsgAmountDeleted &m, const QString &base, const QString &cid)
{
    for (const GeneralCanvasMsg &e : m.singlemsg()) {
        const QString lid = q(e.lid());
        switch (e.trailtype()) {
        case TRAIL_IMAGE:
            db().removeNote(lid, base, cid, NoteKind::image);
            break;
        case TRAIL_TEXT:
            db().removeNote(lid, base, cid, NoteKind::text);
            break;
        default:
            // The kind must be found before removing, as removeNote searches a single kind's list.
            // Three elements of which two are stored raise the removal counter by two.
            if (auto kind = strokeOrShapeKind(lid, base, cid))
                db().removeNote(lid, base, cid, *kind);
            break;
        }
    }
}

void amountCopied(const CanvasMsgAmountCopyed &m, const QString &base, const QString &cid)
{
    for (const GeneralTrailMsg &e : m.singlemsg()) {
        switch (e.content_case()) {
        case GeneralTrailMsg::kTrailMsg:
            // Each element is copied into a note of its own, because the batch belongs to the
            // caller. A batch received twice adds nothing: a stroke keeps its first note, the
            // other kinds are replaced.
            db().addPenNote(std::make_shared<CanvasPen>(e.trailmsg()), base, cid);
            break;
        case GeneralTrailMsg::kTextMsg:
            db().addTextNote(std::make_shared<CanvasText>(e.textmsg()), base, cid);
            break;
        case GeneralTrailMsg::kRectMsg:
            db().addRectNote(std::make_shared<CanvasRect>(e.rectmsg()), base, cid);
            break;
        case GeneralTrailMsg::kEllipseMsg:
            db().addEllipseNote(std::make_shared<CanvasEllipse>(e.ellipsemsg()), base, cid);
            break;
        case GeneralTrailMsg::kImageMsg:
            db().addImageNote(std::make_shared<CanvasImage>(e.imagemsg()), base, cid);
            break;
        default:
            break;
        }
    }
}

} // namespace ReceivedNotes
