/*
 * Checks the shared in-memory store of canvas notes, which is keyed by note kind, base id and
 * canvas id, with an ordered list under each key. The cases add notes, alter them through
 * applyChange or moveNote, remove them, and read the lists back to see what changed. They also fix
 * what must not happen: a change or removal aimed at an unknown key must not create a list. Notes
 * are held by shared pointer, so an edit through one holder is seen by the others.
 */
#include "whiteboard/model/LocalNotesDB.h"

#include <gtest/gtest.h>

using namespace ProtoMsg;

namespace {
// B is the base id and C the full canvas id; the calls below take them in that order.
const QString B = QStringLiteral("doc");
const QString C = QStringLiteral("1@doc");

// Sets just the two ids. Other fields stay unset, so a value found later in a case must have come
// from that case's own change.
template<typename M> std::shared_ptr<M> note(const char *lid)
{
    auto n = std::make_shared<M>();
    n->set_lid(lid);
    n->set_cid(C.toStdString());
    return n;
}

// The store outlives each case, so it is cleared on both sides to keep counts independent of test
// order.
class StoreTest : public ::testing::Test
{
protected:
    void SetUp() override { db.clearAll(); }
    void TearDown() override { db.clearAll(); }
    LocalNotesDB &db = LocalNotesDB::shared();
};
} // namespace

TEST_F(StoreTest, EveryAddKeepsOneNotePerIdInItsPlace)
{
    db.addTextNote(note<CanvasText>("a"), B, C);
    db.addTextNote(note<CanvasText>("b"), B, C);
    // Re-adding "a" puts the new note in the old one's slot: the list reads a, b and not b, a.
    // List order therefore survives a replay.
    auto replacement = note<CanvasText>("a");
    replacement->set_content("again");
    db.addTextNote(replacement, B, C);
    auto texts = db.notes<CanvasText>(B, C);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0]->content(), "again");
    EXPECT_EQ(texts[1]->lid(), "b");

    // The second pass adds the same ids again and must replace instead of append.
    for (int i = 0; i < 2; ++i) {
        db.addRectNote(note<CanvasRect>("r"), B, C);
        db.addEllipseNote(note<CanvasEllipse>("e"), B, C);
        db.addImageNote(note<CanvasImage>("p"), B, C);
    }
    EXPECT_EQ(db.notes<CanvasRect>(B, C).size(), 1u);
    EXPECT_EQ(db.notes<CanvasEllipse>(B, C).size(), 1u);
    EXPECT_EQ(db.notes<CanvasImage>(B, C).size(), 1u);
}

TEST_F(StoreTest, AStrokeKeepsTheNoteStoredFirst)
{
    auto first = note<CanvasPen>("s");
    first->add_coordinates(1);
    first->add_coordinates(2);
    db.addPenNote(first, B, C);
    // Strokes differ from the other kinds: the duplicate is ignored. It has no points, so
    // replacing would lose the two already collected.
    db.addPenNote(note<CanvasPen>("s"), B, C);
    // The same id on another canvas is a separate note, since ids are unique only within one list.
    db.addPenNote(note<CanvasPen>("s"), B, QStringLiteral("2@doc")); // another page
    const auto pens = db.notes<CanvasPen>(B, C);
    ASSERT_EQ(pens.size(), 1u);
    // Compares pointers, so an equal copy would not pass.
    EXPECT_EQ(pens[0], first);
    EXPECT_EQ(db.notes<CanvasPen>(B, QStringLiteral("2@doc")).size(), 1u);
}

TEST_F(StoreTest, NotesAreSharedWithTheirHolders)
{
    auto pen = note<CanvasPen>("s");
    db.addPenNote(pen, B, C);
    CanvasPenDraw draw;
    draw.add_coordinate(1);
    draw.add_coordinate(2);
    // The change is made through the store but read from the local pointer. Below it goes the
    // other way, with a weight set locally and read from the store.
    db.applyChange(QStringLiteral("s"), B, C, NoteKind::pen, draw);
    EXPECT_EQ(pen->coordinates_size(), 2);
    pen->set_weight(0.5f);
    EXPECT_FLOAT_EQ(db.notes<CanvasPen>(B, C)[0]->weight(), 0.5f);
}

// The change table: kind x message -> what the note takes.
TEST_F(StoreTest, ChangeTable)
{
    db.addPenNote(note<CanvasPen>("p"), B, C);
    db.addTextNote(note<CanvasText>("t"), B, C);
    db.addRectNote(note<CanvasRect>("r"), B, C);
    db.addEllipseNote(note<CanvasEllipse>("e"), B, C);
    db.addImageNote(note<CanvasImage>("i"), B, C);
    const QString p = QStringLiteral("p"), t = QStringLiteral("t"), r = QStringLiteral("r"),
                  e = QStringLiteral("e"), i = QStringLiteral("i");

    // Draws append their points and the done adds its x and y as the last point, giving 1 to 6.
    // The move then sets the note's own x to 7 and leaves the collected points as they are.
    CanvasPenDraw d1, d2;
    d1.add_coordinate(1), d1.add_coordinate(2);
    d2.add_coordinate(3), d2.add_coordinate(4);
    CanvasPenDone done;
    done.set_x(5), done.set_y(6);
    db.applyChange(p, B, C, NoteKind::pen, d1);
    db.applyChange(p, B, C, NoteKind::pen, d2);
    db.applyChange(p, B, C, NoteKind::pen, done);
    CanvasPenMoved moved;
    moved.set_x(7), moved.set_y(8);
    db.applyChange(p, B, C, NoteKind::pen, moved);
    const auto pen = db.notes<CanvasPen>(B, C)[0];
    EXPECT_EQ(std::vector<float>(pen->coordinates().begin(), pen->coordinates().end()),
        std::vector<float>({1, 2, 3, 4, 5, 6}));
    EXPECT_FLOAT_EQ(pen->x(), 7);

    CanvasTextDone textDone;
    // The note is chosen by the arguments of applyChange. The ids inside the message must not
    // overwrite the note's own, or the note would no longer match the key it is stored under.
    textDone.set_lid("other-id-ignored");
    textDone.set_cid("other-cid-ignored");
    textDone.set_content("hi"), textDone.set_x(1), textDone.set_z(9), textDone.set_color(3);
    db.applyChange(t, B, C, NoteKind::text, textDone);
    CanvasTextMoved textMoved;
    // A move touches the position alone: x goes from 1 to 4, while the content and z = 9 from the
    // earlier change remain.
    textMoved.set_x(4), textMoved.set_y(5);
    db.applyChange(t, B, C, NoteKind::text, textMoved);
    const auto text = db.notes<CanvasText>(B, C)[0];
    EXPECT_EQ(text->content(), "hi");
    EXPECT_EQ(text->lid(), "t");
    EXPECT_EQ(text->cid(), C.toStdString());
    EXPECT_FLOAT_EQ(text->x(), 4);
    EXPECT_EQ(text->z(), 9);

    CanvasRect rect;
    // For rectangles, ellipses and images the change is a message of the note's own type.
    rect.set_x(1), rect.set_w(2), rect.set_h(3), rect.set_pencolor(4), rect.set_z(5);
    db.applyChange(r, B, C, NoteKind::rect, rect);
    EXPECT_FLOAT_EQ(db.notes<CanvasRect>(B, C)[0]->h(), 3);
    CanvasEllipse ellipse;
    ellipse.set_brushcolor(7);
    db.applyChange(e, B, C, NoteKind::ellipse, ellipse);
    EXPECT_EQ(db.notes<CanvasEllipse>(B, C)[0]->brushcolor(), 7u);
    CanvasImage image;
    image.set_url("http://h/p.png"), image.set_w(30);
    db.applyChange(i, B, C, NoteKind::image, image);
    EXPECT_EQ(db.notes<CanvasImage>(B, C)[0]->url(), "http://h/p.png");

    // Pairings the table does not have change nothing.
    db.applyChange(p, B, C, NoteKind::pen, textMoved);
    // The text note gets a pen message and the rectangle an ellipse message. Kind and message must
    // agree, otherwise the call does nothing: the pen keeps 6 numbers and the rectangle its height
    // of 3.
    db.applyChange(t, B, C, NoteKind::text, d1);
    db.applyChange(r, B, C, NoteKind::rect, ellipse);
    EXPECT_EQ(db.notes<CanvasPen>(B, C)[0]->coordinates_size(), 6);
    EXPECT_FLOAT_EQ(db.notes<CanvasRect>(B, C)[0]->h(), 3);
    // Unknown ids and keys change nothing and create nothing.
    db.applyChange(QStringLiteral("nope"), B, C, NoteKind::pen, d1);
    // The id "p" exists, but not under base "x". The lookup must not add that key as a side
    // effect, which the next check confirms.
    db.applyChange(p, QStringLiteral("x"), C, NoteKind::pen, d1);
    EXPECT_FALSE(db.hasList(NoteKind::pen, QStringLiteral("x"), C));
}

TEST_F(StoreTest, RemovingAndMoving)
{
    db.addTextNote(note<CanvasText>("a"), B, C);
    db.addTextNote(note<CanvasText>("b"), B, C);
    db.addTextNote(note<CanvasText>("c"), B, C);
    // Moving "b" changes its coordinates, not its place, so it is still read at index 1.
    db.moveNote(QStringLiteral("b"), B, C, 3, 4, NoteKind::text);
    EXPECT_FLOAT_EQ(db.notes<CanvasText>(B, C)[1]->y(), 4);
    // Removing "a" and "c" shifts "b" from index 1 to 0. The removal after it works only if
    // positions are kept up to date.
    db.removeNotes({QStringLiteral("a"), QStringLiteral("c")}, B, C, NoteKind::text);
    ASSERT_EQ(db.notes<CanvasText>(B, C).size(), 1u);
    db.removeNote(QStringLiteral("b"), B, C, NoteKind::text);
    EXPECT_TRUE(db.hasList(NoteKind::text, B, C)); // stays, empty
    EXPECT_TRUE(db.notes<CanvasText>(B, C).empty());
    // Removing from a key that was never filled is allowed, also with an empty id list, and
    // creates nothing.
    db.removeNotes({}, QStringLiteral("never"), C, NoteKind::pen);
    db.removeNote(QStringLiteral("x"), QStringLiteral("never"), C, NoteKind::image);
    EXPECT_FALSE(db.hasList(NoteKind::pen, QStringLiteral("never"), C));
    EXPECT_FALSE(db.hasList(NoteKind::image, QStringLiteral("never"), C));
}

TEST_F(StoreTest, ClearAllEmptiesEveryKind)
{
    // One id serves for five notes here, as each kind has its own lists.
    db.addPenNote(note<CanvasPen>("a"), B, C);
    db.addTextNote(note<CanvasText>("a"), B, C);
    db.addRectNote(note<CanvasRect>("a"), B, C);
    db.addEllipseNote(note<CanvasEllipse>("a"), B, C);
    db.addImageNote(note<CanvasImage>("a"), B, C);
    db.clearAll();
    // After clearAll the lists themselves are gone, unlike after removing the last note, which
    // leaves an empty one.
    for (NoteKind k :
        {NoteKind::pen, NoteKind::text, NoteKind::rect, NoteKind::ellipse, NoteKind::image})
        EXPECT_FALSE(db.hasList(k, B, C));
}

TEST_F(StoreTest, ManyStrokesStoreWithoutRescanning)
{
    // A 100,000-stroke history must not be quadratic: lookups go by index.
    for (int i = 0; i < 100000; ++i) {
        // These notes carry no canvas id of their own; B and C passed to addPenNote decide where
        // they are filed.
        auto n = std::make_shared<CanvasPen>();
        n->set_lid(std::to_string(i));
        db.addPenNote(n, B, C);
    }
    CanvasPenMoved moved;
    moved.set_x(1);
    // Targets the last stroke, the worst case for a search from the front.
    db.applyChange(QStringLiteral("99999"), B, C, NoteKind::pen, moved);
    const auto pens = db.notes<CanvasPen>(B, C);
    ASSERT_EQ(pens.size(), 100000u);
    // The change reached the last note and the first is still "0", so order of insertion holds at
    // this size too.
    EXPECT_FLOAT_EQ(pens.back()->x(), 1);
    EXPECT_EQ(pens.front()->lid(), "0");
}
