/*
 * Hands protobuf messages straight to the canvas's receive handlers, as if they had come off the
 * socket, and compares what ends up on the board with what ends up in the local note store. A test
 * opens a page with show(), sends messages through vc, then looks layers up by their lid and notes
 * by document and page. Positions and sizes travel in percent of the canvas width, for y and
 * heights as well, so the width given to show() sets the scale of the expected numbers. Several
 * tests send messages out of order, twice, for another page or with unusable values.
 */
#include "BoardFixture.h"
#include "app/shell/Global.h"

#include <limits>

using namespace ProtoMsg;

namespace {
// An id without "@" serves as both document and page when notes are looked up, hence notes(kBoard,
// kBoard). A page id such as "2@doc" is looked up under document "doc" and page "2@doc" instead.
const QString kBoard = QStringLiteral("5000");

// The values are a flat run of x, y pairs, so {51, 26, 52, 27} is two points. An odd count is
// allowed here on purpose, because the range test needs a draw with half a point at its end.
CanvasPenDraw draw(const char *cid, const char *lid, std::initializer_list<float> values)
{
    CanvasPenDraw d;
    d.set_cid(cid);
    d.set_lid(lid);
    for (float v : values)
        d.add_coordinate(v);
    return d;
}
} // namespace

using ReceiveTest = BoardFixture;

// One stroke is sent in its normal order: the down gives the first point and the style, the draw
// adds two points and the done adds the last. That makes four points on the layer and eight
// coordinates in the note.
TEST_F(ReceiveTest, StrokeDownDrawDoneDrawsScaledByWidthAndStoresIt)
{
    // At a width of 800 one percent is 8 points, so the last y of 28 percent lies at 224.
    DrawingView &view = show(kBoard, 800);
    auto down = msg<CanvasPenDown>("5000", "s1");
    down.set_x(50);
    down.set_y(25);
    down.set_weight(1);
    down.set_color(0xff00ff00u);
    down.set_z(7);
    vc->receivePenDownMsg(socket(), &down);
    const auto d = draw("5000", "s1", {51, 26, 52, 27});
    vc->receivePenDrawMsg(socket(), &d);
    auto done = msg<CanvasPenDone>("5000", "s1");
    done.set_x(53);
    done.set_y(28);
    vc->receivePenDoneMsg(socket(), &done);

    auto layer = view.drawLayerArr.first(QStringLiteral("s1"));
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->pointsArr.size(), 4);
    EXPECT_FALSE(layer->live); // finished: painted into the tiles
    EXPECT_DOUBLE_EQ(layer->lineWidth, 6);
    EXPECT_DOUBLE_EQ(layer->zPosition, 7);
    EXPECT_DOUBLE_EQ(view.drawedMaxY, 28 * 8); // y scales by the width too
    const auto notes = LocalNotesDB::shared().notes<CanvasPen>(kBoard, kBoard);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0]->coordinates_size(), 8);
    EXPECT_EQ(view.objectCount(), 1);
}

// The draw and the done come before the down that should have opened the stroke. The late down has
// to restyle the existing layer, without creating a second one or adding a point of its own.
TEST_F(ReceiveTest, AResentStrokeArrivingDrawFirstTakesItsDownsColourAndWeight)
{
    DrawingView &view = show(kBoard);
    // Local weight 0 differs from the 1 in the down, so the width of 6 expected at the end shows
    // that the down's weight was applied.
    Global::shared().weight = 0;
    const auto d = draw("5000", "r", {1, 1, 2, 2, 3, 3});
    vc->receivePenDrawMsg(socket(), &d);
    auto layer = view.drawLayerArr.first(QStringLiteral("r"));
    ASSERT_TRUE(layer);
    // Until the down arrives the layer shows this fallback colour and lies at z 0.
    EXPECT_EQ(layer->shownColor, 0xff1e6dffu);
    EXPECT_DOUBLE_EQ(layer->zPosition, 0);
    // No position is set, so the end point is protobuf's default (0, 0). It still counts: three
    // drawn points and this one give the eight coordinates checked below.
    auto done = msg<CanvasPenDone>("5000", "r");
    vc->receivePenDoneMsg(socket(), &done);
    auto down = msg<CanvasPenDown>("5000", "r");
    down.set_weight(1);
    down.set_color(0xffff0000u);
    down.set_z(9);
    vc->receivePenDownMsg(socket(), &down);
    EXPECT_EQ(view.drawLayerArr.all(QStringLiteral("r")).size(), 1u);
    EXPECT_EQ(layer->shownColor, 0xffff0000u);
    EXPECT_DOUBLE_EQ(layer->lineWidth, 6);
    EXPECT_DOUBLE_EQ(layer->zPosition, 9);
    const auto notes = LocalNotesDB::shared().notes<CanvasPen>(kBoard, kBoard);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0]->coordinates_size(), 8); // the draw's points and the end point
}

// A rectangle runs through down, sample and done, while the ellipse gets a done alone. Both must
// end as one finished layer with one note of their own kind.
TEST_F(ReceiveTest, ShapesFromDownSampleAndDoneOrFromADoneAlone)
{
    DrawingView &view = show(kBoard, 1000);
    auto down = msg<CanvasRect>("5000", "rect");
    down.set_x(10);
    down.set_y(10);
    vc->receiveRectDown(socket(), &down);
    // Copying the message keeps the lid and the corner, so the handlers see the same rectangle
    // growing.
    auto sample = down;
    sample.set_w(5);
    sample.set_h(5);
    vc->receiveRectDraw(socket(), &sample);
    // The layer stays live while samples arrive; the done clears the flag.
    EXPECT_TRUE(view.drawLayerArr.first(QStringLiteral("rect"))->live);
    auto done = sample;
    done.set_w(20);
    done.set_h(10);
    vc->receiveRectDone(socket(), &done);
    auto rect = view.drawLayerArr.first(QStringLiteral("rect"));
    // The done's size replaces the sample's 5 by 5 and is not added to it.
    EXPECT_EQ(rect->currentRect, QRectF(10, 10, 20, 10));
    EXPECT_FALSE(rect->live);

    auto lone = msg<CanvasEllipse>("5000", "ell");
    lone.set_x(1), lone.set_y(2), lone.set_w(3), lone.set_h(4);
    vc->receiveEllipseDone(socket(), &lone);
    ASSERT_TRUE(view.drawLayerArr.first(QStringLiteral("ell")));
    EXPECT_EQ(view.drawLayerArr.first(QStringLiteral("ell"))->layerType, DrawLayerType::ellipse);
    EXPECT_EQ(LocalNotesDB::shared().notes<CanvasRect>(kBoard, kBoard).size(), 1u);
    EXPECT_EQ(LocalNotesDB::shared().notes<CanvasEllipse>(kBoard, kBoard).size(), 1u);
}

// A rectangle deletion names a pen stroke. The layer goes because it is found by lid alone, but
// the pen note stays, since the message was for another kind of note.
TEST_F(ReceiveTest, SingleDeletionsFindLayersByIdWhateverTheirKind)
{
    DrawingView &view = show(kBoard);
    const auto d = draw("5000", "s", {1, 1, 2, 2});
    vc->receivePenDrawMsg(socket(), &d);
    auto rectDelete = msg<CanvasRect>("5000", "s");
    vc->receiveRectDelete(socket(), &rectDelete);
    EXPECT_FALSE(view.drawLayerArr.first(QStringLiteral("s")));
    EXPECT_EQ(view.drawTextLayersArr.size(), 1); // the undo history keeps it
    EXPECT_EQ(LocalNotesDB::shared().notes<CanvasPen>(kBoard, kBoard).size(), 1u);
    EXPECT_EQ(view.objectCount(), 0);
}

// A batch entry can state the wrong kind or none. The move must go by the layer found under the
// lid, and the deletion must still find the note to remove.
TEST_F(ReceiveTest, BatchMovesFollowTheLayersKindAndDeletionsWithoutAKindRemoveTheNote)
{
    DrawingView &view = show(kBoard, 1000);
    auto rect = msg<CanvasRect>("5000", "r");
    rect.set_x(10), rect.set_y(10), rect.set_w(10), rect.set_h(10);
    vc->receiveRectDone(socket(), &rect);

    CanvasMsgAmountMoved moved;
    moved.set_cid("5000");
    auto *e = moved.add_singlemsg();
    e->set_lid("r");
    e->set_x(30);
    e->set_y(40);
    e->set_trailtype(TRAIL_PEN); // claims a stroke
    vc->receiveAmountMoved(socket(), &moved);
    // The rectangle must have moved as a rectangle in spite of the claimed kind: its frame and its
    // stored note both start at x 30.
    const QRectF frame
        = view.drawLayerArr.first(QStringLiteral("r"))->selectionFrame(view.selectionPad());
    EXPECT_NEAR(frame.x(), 30, 1e-9);
    EXPECT_NEAR(frame.y(), 40, 1e-9);
    EXPECT_FLOAT_EQ(LocalNotesDB::shared().notes<CanvasRect>(kBoard, kBoard)[0]->x(), 30);
    // The moved rectangle covers 30 to 40 across and 40 to 50 down, so this probe lies inside it
    // and well clear of the old place at 10 to 20.
    EXPECT_EQ(view.itemsIn(QRectF(31, 41, 1, 1)).size(), 1u); // the index moved with it

    CanvasMsgAmountDeleted deleted;
    deleted.set_cid("5000");
    deleted.add_singlemsg()->set_lid("r"); // trailType 0
    vc->receiveAmountDeleted(socket(), &deleted);
    EXPECT_FALSE(view.drawLayerArr.first(QStringLiteral("r")));
    EXPECT_TRUE(LocalNotesDB::shared().notes<CanvasRect>(kBoard, kBoard).empty());
}

// The same batch is delivered twice. Each object is recognised by its lid the second time, so
// layers and notes are not doubled.
TEST_F(ReceiveTest, ACopyBatchTwiceLeavesEveryObjectOnce)
{
    DrawingView &view = show(kBoard);
    CanvasMsgAmountCopyed copy;
    copy.set_cid("5000");
    auto *pen = copy.add_singlemsg()->mutable_trailmsg();
    pen->set_lid("p");
    for (float v : {1.f, 1.f, 5.f, 5.f})
        pen->add_coordinates(v);
    auto *text = copy.add_singlemsg()->mutable_textmsg();
    text->set_lid("t");
    text->set_content("你好");
    auto *rect = copy.add_singlemsg()->mutable_rectmsg();
    rect->set_lid("r");
    rect->set_w(3), rect->set_h(3);
    auto *image = copy.add_singlemsg()->mutable_imagemsg();
    image->set_lid("i");
    image->set_url("file:///etc/passwd");
    image->set_w(10), image->set_h(10);
    copy.add_singlemsg(); // no content
    for (int i = 0; i < 2; ++i)
        vc->receiveAmountCopyed(socket(), &copy);
    // Five entries were sent, but the one without content draws nothing, which leaves four
    // objects.
    EXPECT_EQ(view.objectCount(), 4);
    const auto &db = LocalNotesDB::shared();
    EXPECT_EQ(db.notes<CanvasPen>(kBoard, kBoard).size(), 1u);
    EXPECT_EQ(db.notes<CanvasText>(kBoard, kBoard).size(), 1u);
    EXPECT_EQ(db.notes<CanvasRect>(kBoard, kBoard).size(), 1u);
    EXPECT_EQ(db.notes<CanvasImage>(kBoard, kBoard).size(), 1u);
    // Only web pictures load: a file address keeps the placeholder.
    EXPECT_TRUE(view.localImgArr.first(QStringLiteral("i"))->image.isNull());
}

// A move for an unknown picture creates it, and the add that follows updates that same picture.
// The pointer taken after the move is used again below to show that it was not replaced.
TEST_F(ReceiveTest, PicturesAreCreatedByAnyMessageAndDeletedWithTheirNote)
{
    DrawingView &view = show(kBoard, 500);
    auto moved = msg<CanvasImage>("5000", "pic");
    moved.set_x(10), moved.set_y(20), moved.set_w(30), moved.set_h(0);
    vc->receiveImageMove(socket(), &moved);
    auto picture = view.localImgArr.first(QStringLiteral("pic"));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->frame, QRectF(10, 20, 30, 0));
    EXPECT_DOUBLE_EQ(picture->wHRatio, 1); // no height: no division by it
    moved.set_x(15);
    vc->receiveImageAdd(socket(), &moved);
    EXPECT_EQ(view.localImgArr.all(QStringLiteral("pic")).size(), 1u);
    EXPECT_DOUBLE_EQ(picture->frame.x(), 15);

    vc->receiveImageDelete(socket(), &moved);
    EXPECT_FALSE(view.localImgArr.first(QStringLiteral("pic")));
    EXPECT_TRUE(LocalNotesDB::shared().notes<CanvasImage>(kBoard, kBoard).empty());
}

// Messages for page 2 arrive while page 1 is shown. They must reach the store without touching the
// board, and be drawn from there once the page is turned.
TEST_F(ReceiveTest, MessagesForAnotherPageAreOnlyFiled)
{
    DrawingView &view = show(QStringLiteral("1@doc"));
    const auto d = draw("2@doc", "s", {1, 1, 2, 2});
    vc->receivePenDrawMsg(socket(), &d);
    auto rect = msg<CanvasRect>("2@doc", "r");
    vc->receiveRectDone(socket(), &rect);
    auto image = msg<CanvasImage>("2@doc", "i");
    vc->receiveImageAdd(socket(), &image);
    EXPECT_EQ(view.objectCount(), 0);
    const QString doc = QStringLiteral("doc"), page2 = QStringLiteral("2@doc");
    const auto &db = LocalNotesDB::shared();
    EXPECT_EQ(db.notes<CanvasPen>(doc, page2).size(), 1u);
    EXPECT_EQ(db.notes<CanvasRect>(doc, page2).size(), 1u);
    EXPECT_EQ(db.notes<CanvasImage>(doc, page2).size(), 1u);
    // Nothing may be filed under the page on show, not even an empty list.
    EXPECT_FALSE(db.hasList(NoteKind::pen, doc, QStringLiteral("1@doc")));

    // Turning to that page draws them from the store.
    vc->drawCid = page2;
    // The new page id has to be set before this call, and the old layers cleared before the notes
    // are painted, so that the count below covers page 2 alone: a stroke, a rectangle and a
    // picture.
    vc->setupCanvas();
    view.clearAllLayers();
    vc->paintAllNotes(doc);
    EXPECT_EQ(view.objectCount(), 3);
}

// At a width of 100 one percent equals one point, so the limits can be read off directly.
TEST_F(ReceiveTest, OutOfRangeNumbersAreDroppedOrClamped)
{
    DrawingView &view = show(kBoard, 100);
    auto bad = msg<CanvasPenDown>("5000", "nan");
    bad.set_x(std::numeric_limits<float>::quiet_NaN());
    // A down whose x is not a number is refused whole: no layer and no note.
    vc->receivePenDownMsg(socket(), &bad);
    EXPECT_EQ(view.objectCount(), 0);
    EXPECT_TRUE(LocalNotesDB::shared().notes<CanvasPen>(kBoard, kBoard).empty());

    // Five numbers make two points; the lone 3 has no y and is dropped.
    const auto odd = draw("5000", "odd", {1, 1, 2, 2, 3});
    vc->receivePenDrawMsg(socket(), &odd);
    EXPECT_EQ(view.drawLayerArr.first(QStringLiteral("odd"))->pointsArr.size(), 2);

    const auto far = draw("5000", "far", {1, 1e30f});
    vc->receivePenDrawMsg(socket(), &far);
    // The finite but huge y is kept as a point, clamped to 6000, while the drawn extent is held to
    // the view's height separately.
    EXPECT_DOUBLE_EQ(view.drawLayerArr.first(QStringLiteral("far"))->pointsArr.first().y(), 6000);
    EXPECT_LE(view.drawedMaxY, view.height()); // never past the canvas
}

// Layers keep percent coordinates, so a resize must change only the scale. The rectangle is drawn
// at a width of 1000 and moved at 500, where one percent is 5 points.
TEST_F(ReceiveTest, AfterAResizeMovesAndHitsMatchTheDrawing)
{
    DrawingView &view = show(kBoard, 1000);
    auto rect = msg<CanvasRect>("5000", "r");
    rect.set_x(10), rect.set_y(10), rect.set_w(10), rect.set_h(10);
    vc->receiveRectDone(socket(), &rect);
    view.resize(500, 25000);
    // The move carries a position and no size; the rectangle's extent has to come from the layer.
    auto move = msg<CanvasRect>("5000", "r");
    move.set_x(50);
    move.set_y(60);
    vc->receiveRectMove(socket(), &move);
    const auto layer = view.drawLayerArr.first(QStringLiteral("r"));
    const QRectF frame = layer->selectionFrame(view.selectionPad());
    EXPECT_NEAR(frame.x() * view.scale(), 250, 1e-6); // 50 % of the new width
    // The first probe lies inside the new place, 50 to 60 across and 60 to 70 down; the second
    // lies in the old one and must find nothing.
    EXPECT_EQ(view.itemsIn(QRectF(55, 65, 1, 1)).size(), 1u);
    EXPECT_TRUE(view.itemsIn(QRectF(12, 12, 1, 1)).empty());
}

// A done for a text not seen before creates it. A later done with empty content withdraws both the
// layer and the note.
TEST_F(ReceiveTest, FinishedTextsAreDrawnStoredAndRemovedWhenEmptied)
{
    DrawingView &view = show(kBoard);
    auto done = msg<CanvasTextDone>("5000", "t");
    done.set_content("hello");
    done.set_x(10), done.set_y(10);
    vc->receiveFinishEditTextMsg(socket(), &done);
    ASSERT_TRUE(view.textLayerArr.first(QStringLiteral("t")));
    auto moved = msg<CanvasTextMoved>("5000", "t");
    moved.set_x(20), moved.set_y(30);
    vc->receiveMoveTextMsg(socket(), &moved);
    EXPECT_EQ(view.textLayerArr.first(QStringLiteral("t"))->origin, QPointF(20, 30));
    EXPECT_FLOAT_EQ(LocalNotesDB::shared().notes<CanvasText>(kBoard, kBoard)[0]->y(), 30);
    done.set_content("");
    vc->receiveFinishEditTextMsg(socket(), &done);
    EXPECT_FALSE(view.textLayerArr.first(QStringLiteral("t")));
    EXPECT_TRUE(LocalNotesDB::shared().notes<CanvasText>(kBoard, kBoard).empty());
}
