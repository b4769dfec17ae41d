/*
 * Checks what drawing tools, shortcuts and edits do in four places: the socket, the outgoing
 * queue, the view's layers and the stored notes. A typical test runs gestures on the view, clears
 * sink.sent, performs the step of interest and compares the message types and their content.
 * Because the queue is stopped, queued messages stay in it until a test calls sendMovePoints. Band
 * selection and select-all finish on timers, so tests either wait for them or call
 * dealWithSelectLayer themselves. Expected coordinates are percentages, so 300 points read as 30.
 */
#include "TestSupport.h"
#include "ToolsFixture.h"
#include "app/shell/Global.h"
#include "core/ClassTool.h"
#include "core/NotificationCenter.h"
#include "core/NotificationNames.h"
#include "media/model/LiveRoomVLayoutManager.h"
#include "whiteboard/DocumentManager.h"

#include <QKeyEvent>
#include <QMouseEvent>

using namespace ProtoMsg;

using ToolsTest = ToolsFixture;

// Runs the same press, two drags and release with seven tools and compares both what left at once
// and what stayed in the queue.
TEST_F(ToolsTest, EachToolsGestureSendsItsMessagesInOrder)
{
    struct Case
    {
        DrawType tool;
        std::vector<int> atOnce; // written to the socket during the gesture
        // Entries left in the queue: the pen messages by kind, then the pointer samples, then the
        // samples of the two shapes.
        size_t downs, draws, dones, samples, rectSamples, ellipseSamples;
        size_t layers;
    };
    // Pen and line write only pointer messages at once; their downs, draws and dones wait in the
    // queue. Rectangle and ellipse write down and done directly, a pointer message after each, and
    // queue one shape sample per drag. The laser leaves no layer, and the last two tools send
    // nothing here. The 2 samples match the two drags.
    const Case cases[] = {
        {DrawType::drawing, {30000, 30000}, 1, 1, 1, 2, 0, 0, 1},
        {DrawType::line, {30000, 30000}, 1, 0, 1, 2, 0, 0, 1},
        {DrawType::rect, {RECT_DOWN, 30000, RECT_DONE, 30000}, 0, 0, 0, 2, 2, 0, 1},
        {DrawType::ellipse, {ELLIPSE_DOWN, 30000, ELLIPSE_DONE, 30000}, 0, 0, 0, 2, 0, 2, 1},
        {DrawType::lazer, {30000}, 0, 0, 0, 2, 0, 0, 0},
        {DrawType::file, {}, 0, 0, 0, 0, 0, 0, 0},
        {DrawType::selected, {}, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.tool));
        // The cases share one view and one queue, so both are emptied before the next tool. The
        // stored notes are not: the shapes are looked up after the loop.
        view->clearAllLayers();
        sink.sent.clear();
        CanvasOutgoingQueue &q = vc->queue();
        q.drawBeginMsgs.clear(), q.movePointList.clear(), q.drawDoneMsgs.clear();
        q.laserMovePoint.clear(), q.rectDrawingPoint.clear(), q.ellipseDrawingPoint.clear();

        gesture(c.tool, {100, 100}, {{200, 150}, {300, 200}});
        EXPECT_EQ(sink.types(), c.atOnce);
        EXPECT_EQ(q.drawBeginMsgs.size(), c.downs);
        EXPECT_EQ(q.movePointList.size(), c.draws);
        EXPECT_EQ(q.drawDoneMsgs.size(), c.dones);
        EXPECT_EQ(q.laserMovePoint.size(), c.samples);
        EXPECT_EQ(q.rectDrawingPoint.size(), c.rectSamples);
        EXPECT_EQ(q.ellipseDrawingPoint.size(), c.ellipseSamples);
        EXPECT_EQ(view->drawLayerArr.size(), qsizetype(c.layers));
        // The layer under construction must be let go on release, whether or not the tool left a
        // finished one.
        EXPECT_FALSE(view->gestureLayer);
        if (c.dones) {
            EXPECT_FLOAT_EQ(q.drawDoneMsgs[0].x(), 30); // the release point, in percent
            EXPECT_FLOAT_EQ(q.drawDoneMsgs[0].y(), 20);
        }
        if (c.tool == DrawType::drawing) {
            // The two drags share one draw message: 2 points of x and y make 4 numbers.
            EXPECT_EQ(q.movePointList[0].coordinate_size(), 4); // every drag point
        }
        if (c.tool == DrawType::rect) {
            // The shape's samples name its corner, not the pointer.
            EXPECT_FLOAT_EQ(float(q.laserMovePoint.back().point.x()), 10);
            const auto done = sentOf<CanvasRect>(RECT_DONE);
            ASSERT_EQ(done.size(), 1u);
            // The drag from (100, 100) to (300, 200) is 200 by 100 points, so 20 by 10 percent.
            EXPECT_FLOAT_EQ(done[0].w(), 20);
            EXPECT_FLOAT_EQ(done[0].h(), 10);
            // The fixture's pen colour "#FFFF1900" as a number, alpha in the top byte.
            EXPECT_EQ(done[0].pencolor(), 0xffff1900u);
        }
    }
    // Committed shapes are stored whole.
    ASSERT_EQ(stored<CanvasRect>().size(), 1u);
    // Still here although later cases cleared the layers: clearing the view does not remove the
    // notes.
    EXPECT_FLOAT_EQ(stored<CanvasRect>()[0]->w(), 20);
    ASSERT_EQ(stored<CanvasEllipse>().size(), 1u);
    EXPECT_FLOAT_EQ(stored<CanvasEllipse>()[0]->h(), 10);
}

TEST_F(ToolsTest, PenPressAndReleaseWithoutMoveAndLaserCursor)
{
    // Even without a move the stroke has two points, both (50, 60) / 10 = (5, 6), and queues a
    // down and a done.
    click(DrawType::drawing, {50, 60});
    ASSERT_EQ(view->drawLayerArr.size(), 1);
    EXPECT_EQ(
        (*view->drawLayerArr.begin())->pointsArr, QList<QPointF>({QPointF(5, 6), QPointF(5, 6)}));
    EXPECT_FLOAT_EQ(vc->queue().drawBeginMsgs.at(0).x(), 5);
    EXPECT_FLOAT_EQ(vc->queue().drawDoneMsgs.at(0).y(), 6);

    // Press and release are sent apart, because the laser cursor can be seen only between them;
    // gesture would return after the arrow is back.
    view->typeTemp = DrawType::lazer;
    mouse(QEvent::MouseButtonPress, {10, 10});
    EXPECT_NE(view->cursor().shape(), Qt::ArrowCursor);
    mouse(QEvent::MouseButtonRelease, {10, 10});
    EXPECT_EQ(view->cursor().shape(), Qt::ArrowCursor);
}

// The room moved its layout under the pointer: clicks there were meant for
// the control that stood there and leave no ink, until a press elsewhere.
TEST_F(ToolsTest, ClicksWhereTheLayoutMovedAwayLeaveNoInk)
{
    auto &layout = LiveRoomVLayoutManager::shared();
    layout.layoutMovedUnderPointer = QPoint(50, 60);
    // The second click is 2 points right and 1 down of the marked place: nearby clicks are
    // swallowed too, and none of the three lifts the mark.
    for (const QPointF at : {QPointF(50, 60), QPointF(52, 61), QPointF(50, 60)})
        click(DrawType::drawing, at);
    EXPECT_EQ(view->drawLayerArr.size(), 0);
    EXPECT_TRUE(vc->queue().drawBeginMsgs.empty());
    // This press is far enough away to draw and to reset the mark, after which the old place takes
    // ink again.
    click(DrawType::drawing, {200, 200});
    EXPECT_EQ(view->drawLayerArr.size(), 1);
    EXPECT_FALSE(layout.layoutMovedUnderPointer);
    click(DrawType::drawing, {50, 60});
    EXPECT_EQ(view->drawLayerArr.size(), 2);
}

TEST_F(ToolsTest, WithoutPermissionOnlyThePressedCanvasIsRecorded)
{
    Global::shared().permission = false;
    // Emptied first, so that only the press can have set it again.
    DocumentManager::shared().curDrawView = nullptr;
    gesture(DrawType::drawing, {100, 100}, {{200, 200}});
    EXPECT_EQ(DocumentManager::shared().curDrawView, view);
    EXPECT_EQ(view->drawLayerArr.size(), 0);
    EXPECT_TRUE(sink.sent.empty());
    EXPECT_TRUE(vc->queue().drawBeginMsgs.empty());
}

TEST_F(ToolsTest, ShiftKeepsARectangleSquareAndADragPastTheEdgeIsNotClamped)
{
    // The drag is 200 by 50 points; with Shift the longer side counts for both, which gives 20 by
    // 20 percent.
    gesture(DrawType::rect, {100, 100}, {{300, 150}}, Qt::ShiftModifier);
    const auto done = sentOf<CanvasRect>(RECT_DONE);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_FLOAT_EQ(done[0].w(), 20);
    EXPECT_FLOAT_EQ(done[0].h(), 20);

    // x = 1100 on a page 1000 wide gives 110 percent.
    gesture(DrawType::drawing, {100, 100}, {{1100, 700}});
    EXPECT_FLOAT_EQ(vc->queue().drawDoneMsgs.back().x(), 110);
}

TEST_F(ToolsTest, AnEllipseShowsItsCentreMarkOnlyWhileItIsDrawn)
{
    view->grab(); // painted once: the canvas has its final size before the pointer acts
    // Black, 4 points across, about a point of the canvas.
    const auto marked = [&](QPointF at) {
        // grab renders the view into a pixmap, so the mark is judged by its pixels: the 7 by 7
        // square around the point must hold at least two opaque, nearly black ones. Two are enough
        // because smoothing can lighten the rim of so small a dot.
        const QImage shot = view->grab().toImage();
        int black = 0;
        for (int dx = -3; dx <= 3; ++dx) {
            for (int dy = -3; dy <= 3; ++dy) {
                const QColor c = shot.pixelColor(at.toPoint() + QPoint(dx, dy));
                if (c.alpha() > 200 && c.red() < 60 && c.green() < 60 && c.blue() < 60)
                    ++black;
            }
        }
        return black >= 2;
    };
    // With Shift: a circle about the press point, its centre marked.
    view->typeTemp = DrawType::ellipse;
    mouse(QEvent::MouseButtonPress, {300, 300}, Qt::ShiftModifier);
    // The two drags end 50 and 100 points from the press (30, 40 and 60, 80), so the circle grows
    // while its mark has to stay at (300, 300).
    mouse(QEvent::MouseMove, {330, 340}, Qt::ShiftModifier);
    EXPECT_TRUE(marked({300, 300}));
    mouse(QEvent::MouseMove, {360, 380}, Qt::ShiftModifier);
    EXPECT_TRUE(marked({300, 300}));
    // No longer a circle: no mark; a circle again: the mark again.
    mouse(QEvent::MouseMove, {420, 330});
    EXPECT_FALSE(marked({300, 300}));
    mouse(QEvent::MouseMove, {330, 340}, Qt::ShiftModifier);
    EXPECT_TRUE(marked({300, 300}));
    // Finished: gone.
    mouse(QEvent::MouseButtonRelease, {330, 340}, Qt::ShiftModifier);
    EXPECT_FALSE(marked({300, 300}));
    // A circle drawn by another ends without one too.
    auto drawn = msg<CanvasEllipse>("1@doc", "e2");
    // The box from (60, 20), 10 by 10, has its centre at (65, 25) percent, which is where the mark
    // is looked for below.
    drawn.set_x(60), drawn.set_y(20), drawn.set_w(10), drawn.set_h(10);
    vc->receiveEllipseDraw(socket(), &drawn);
    vc->receiveEllipseDone(socket(), &drawn);
    // Without the layer on the canvas, finding no mark would prove nothing.
    ASSERT_TRUE(view->drawLayerArr.first(QStringLiteral("e2")));
    const double scale = view->width() / 100.0;
    EXPECT_FALSE(marked(QPointF(65, 25) * scale));
}

TEST_F(ToolsTest, TheSelectionFrameIsDashedInBlueGrey)
{
    view->grab(); // painted once: the canvas has its final size before the pointer acts
    gesture(DrawType::rect, {400, 100}, {{500, 200}});
    gesture(DrawType::selected, {350, 50}, {{600, 300}});
    // The band marks its objects from a timer, so the frame is not there yet when the release
    // returns.
    ASSERT_TRUE(waitUntil([&] { return view->areaLayerArr.size() == 1; }));
    // Along the rectangle's left side the dashed frame alternates dashes of
    // blue-grey, drawn over the red of the selected stroke where they meet,
    // with gaps.
    const QImage shot = view->grab().toImage();
    int dash = 0, gap = 0;
    // Walks 76 rows beside the rectangle's left edge at x = 400, staying 12 points clear of its
    // corners, where the horizontal sides would count as dashes. A row is a dash if one of the 11
    // pixels across is bluish; the red stroke has no blue and cannot pass for one.
    for (int y = 112; y < 188; ++y) {
        bool onDash = false;
        for (int x = 394; x <= 404; ++x) {
            const QColor c = shot.pixelColor(x, y);
            if (c.alpha() > 200 && c.blue() > 60 && c.green() > 30 && c.blue() > c.green())
                onDash = true;
        }
        (onDash ? dash : gap) += 1;
    }
    // The two counts add up to 76. A solid frame would leave no gaps and a missing one no dashes,
    // so both limits are needed; they leave room for smoothing.
    EXPECT_GT(dash, 35);
    EXPECT_GT(gap, 15);
}

TEST_F(ToolsTest, ClickSelectionMovesAndReportsEveryMarkedObject)
{
    gesture(DrawType::drawing, {100, 100}, {{200, 100}});
    gesture(DrawType::rect, {400, 100}, {{500, 200}});
    sink.sent.clear();
    // A click on the stroke marks it and reports its place unchanged: its
    // selection frame's corner, 2 points out.
    click(DrawType::selected, {150, 100});
    ASSERT_EQ(view->areaLayerArr.size(), 1);
    // The click also produces pointer messages, which are left out here.
    ASSERT_EQ(sentTypes(false), std::vector<int>({9200}));
    auto moved = sentOf<CanvasMsgAmountMoved>(9200).at(0);
    ASSERT_EQ(moved.singlemsg_size(), 1);
    // The stroke starts at 100 points and the frame lies 2 outside: 98 / 10 = 9.8.
    EXPECT_NEAR(moved.singlemsg(0).x(), 9.8, 1e-4);
    EXPECT_EQ(moved.singlemsg(0).trailtype(), TRAIL_PEN);

    // The band marks both (0.1 s after the last drag); its release reports
    // nothing.
    sink.sent.clear();
    gesture(DrawType::selected, {50, 50}, {{600, 300}});
    EXPECT_TRUE(sink.sent.empty());
    ASSERT_TRUE(waitUntil([&] { return view->areaLayerArr.size() == 2; }));
    // A press on a marked one and a drag move both.
    gesture(DrawType::selected, {450, 150}, {{460, 170}});
    ASSERT_EQ(sentTypes(false), std::vector<int>({9200}));
    // The drag of (10, 20) points shifts both objects by (1, 2) percent: the stroke's frame from
    // 9.8 to 10.8, the rectangle's corner from (40, 10) to (41, 12).
    moved = sentOf<CanvasMsgAmountMoved>(9200).at(0);
    ASSERT_EQ(moved.singlemsg_size(), 2);
    EXPECT_NEAR(moved.singlemsg(0).x(), 10.8, 1e-4);
    EXPECT_NEAR(moved.singlemsg(1).x(), 41, 1e-4); // the rectangle's own corner
    EXPECT_NEAR(moved.singlemsg(1).y(), 12, 1e-4);
    EXPECT_EQ(moved.singlemsg(1).trailtype(), TRAIL_RECT);
    // The notes must follow the move as well; the stroke's note takes the frame corner, as the
    // message does.
    EXPECT_NEAR(stored<CanvasRect>().at(0)->x(), 41, 1e-4);
    EXPECT_NEAR(stored<CanvasPen>().at(0)->x(), 10.8, 1e-4);

    // A press on empty space clears the selection.
    click(DrawType::selected, {900, 500});
    EXPECT_FALSE((*view->drawLayerArr.begin())->isSelect);
}

TEST_F(ToolsTest, OverlappingStrokesAreBothSelectedByOneClick)
{
    gesture(DrawType::drawing, {100, 100}, {{300, 100}});
    gesture(DrawType::drawing, {200, 50}, {{200, 150}});
    // The horizontal and the vertical stroke cross at (200, 100), so the hit test must not stop at
    // the first layer it finds.
    click(DrawType::selected, {200, 100});
    EXPECT_EQ(view->areaLayerArr.size(), 2);
}

TEST_F(ToolsTest, DeletionSendsThePointerThenOneBatchAndDropsTheNotes)
{
    gesture(DrawType::drawing, {100, 100}, {{200, 100}});
    gesture(DrawType::ellipse, {400, 100}, {{500, 200}});
    auto image = msg<CanvasImage>("1@doc", "pic");
    image.set_x(70), image.set_y(0), image.set_w(10), image.set_h(10);
    vc->receiveImageAdd(socket(), &image);
    vc->queue().sendMovePoints(); // the pen-down files its stroke
    gesture(DrawType::selected, {50, 50}, {{850, 300}});
    // Applies the band at once instead of waiting for its timer, since the key press below needs
    // the selection.
    view->dealWithSelectLayer();
    sink.sent.clear();

    key(Qt::Key_D, Qt::ControlModifier);
    // The order matters: the pointer message comes before the batch.
    ASSERT_EQ(sink.types(), std::vector<int>({30000, 9201}));
    const auto &pointer = sink.sent[0].as<CanvasMouseTrack>();
    EXPECT_EQ(pointer.eventtype(), MOUSE_GRAPHIC_DELETE);
    // The picture reaches furthest right: 70 + 10 = 80.
    EXPECT_FLOAT_EQ(pointer.x(), 80); // the right edge of the selection
    const auto &batch = sink.sent[1].as<CanvasMsgAmountDeleted>();
    // The selection list still holds the deleted layers, so their ids can be read from it
    // afterwards.
    const std::string pen = view->areaLayerArr.at(0)->lId->toStdString();
    const std::string ellipse = view->areaLayerArr.at(1)->lId->toStdString();
    // One batch covers strokes, shapes and pictures, with the picture last; the number after the
    // colon is the trail type.
    EXPECT_EQ(lids(batch), std::vector<std::string>({pen + ":1", ellipse + ":4", "pic:5"}));
    EXPECT_EQ(view->drawLayerArr.size(), 0);
    EXPECT_EQ(view->localImgArr.size(), 0);
    EXPECT_EQ(view->objectCount(), 0);
    EXPECT_TRUE(stored<CanvasPen>().empty());
    EXPECT_TRUE(stored<CanvasEllipse>().empty());
    EXPECT_TRUE(stored<CanvasImage>().empty());

    // Nothing selected: the pointer at the far corner and an empty batch.
    view->areaLayerArr.clear();
    // The list outlives the deletion and has to be emptied by hand to get the case without a
    // selection.
    sink.sent.clear();
    view->deleteSelectedLayers();
    ASSERT_EQ(sink.types(), std::vector<int>({30000, 9201}));
    EXPECT_FLOAT_EQ(sink.sent[0].as<CanvasMouseTrack>().x(), -999.9f);
    EXPECT_FLOAT_EQ(sink.sent[0].as<CanvasMouseTrack>().y(), 60);
    EXPECT_EQ(sink.sent[1].as<CanvasMsgAmountDeleted>().singlemsg_size(), 0);
}

TEST_F(ToolsTest, UndoRemovesTheNoteAndRedoSendsAndStoresTheObjectWhole)
{
    gesture(DrawType::drawing, {100, 100}, {{200, 100}, {300, 150}});
    gesture(DrawType::rect, {400, 100}, {{500, 200}});
    // The queue is stepped by hand, because the stroke enters the notes only once its down has
    // gone out.
    vc->queue().sendMovePoints();
    vc->queue().sendMovePoints();
    ASSERT_EQ(stored<CanvasPen>().size(), 1u);
    // Keeps hold of the layer for the resend at the end and for its id.
    auto stroke = *view->drawLayerArr.begin();
    const std::string strokeId = stroke->lId->toStdString();
    // Move the stroke first: what redo sends is where it shows.
    click(DrawType::selected, {150, 100});
    // Dragging down 100 points adds 10 percent to y.
    gesture(DrawType::selected, {150, 100}, {{150, 200}});
    sink.sent.clear();

    // Undo goes from the newest object back. The move is no step of its own: two undos give two
    // deletions.
    key(Qt::Key_Z, Qt::ControlModifier); // the rectangle
    key(Qt::Key_Z, Qt::ControlModifier); // the stroke
    ASSERT_EQ(sink.types(), std::vector<int>({9201, 9201}));
    EXPECT_EQ(lids(sink.sent[1].as<CanvasMsgAmountDeleted>()),
        std::vector<std::string>({strokeId + ":1"}));
    EXPECT_TRUE(stored<CanvasPen>().empty());
    EXPECT_TRUE(stored<CanvasRect>().empty());
    // objectCount leaves out undone objects, while drawLayerArr keeps them.
    EXPECT_EQ(view->objectCount(), 0);
    EXPECT_EQ(view->drawLayerArr.size(), 2); // kept for redo

    sink.sent.clear();
    // Redo runs in the opposite order, so the stroke returns first.
    key(Qt::Key_Y, Qt::ControlModifier);
    // Down first, then every point but the last, then the last.
    ASSERT_EQ(sink.types(), std::vector<int>({2000, 2001, 2002}));
    const auto &draw = sink.sent[1].as<CanvasPenDraw>();
    // The stroke's points are the press, two drags and the release: (10, 20), (20, 20), (30, 25),
    // (30, 25) after the move. The draw carries the first three, 6 numbers, and the done carries
    // the last.
    ASSERT_EQ(draw.coordinate_size(), 6); // 4 points: 0..2
    EXPECT_FLOAT_EQ(draw.coordinate(0), 10);
    EXPECT_FLOAT_EQ(draw.coordinate(1), 20); // moved down by 10 percent
    EXPECT_FLOAT_EQ(sink.sent[2].as<CanvasPenDone>().x(), 30);
    EXPECT_FLOAT_EQ(sink.sent[2].as<CanvasPenDone>().y(), 25);
    ASSERT_EQ(stored<CanvasPen>().size(), 1u);
    // The note has the release point too: 4 points, 8 numbers.
    EXPECT_EQ(stored<CanvasPen>()[0]->coordinates_size(), 8);

    sink.sent.clear();
    key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(sink.types(), std::vector<int>({RECT_DOWN, RECT_DONE}));
    ASSERT_EQ(stored<CanvasRect>().size(), 1u);
    EXPECT_EQ(view->objectCount(), 2);

    sink.sent.clear();
    key(Qt::Key_Y, Qt::ControlModifier); // nothing left to redo
    view->resendLayer(stroke); // still shown: nothing sent
    EXPECT_TRUE(sink.sent.empty());
}

TEST_F(ToolsTest, UndoOfAPictureNamesItSelectedOrNot)
{
    // The empty second argument is the picture's address; redo below depends on it being missing.
    auto picture = view->addPicture(QStringLiteral("pic"), QString(), QRectF(0, 0, 10, 10), 1);
    sink.sent.clear();
    view->undoLastLayer();
    ASSERT_EQ(sink.types(), std::vector<int>({9201}));
    EXPECT_EQ(lids(sink.sent[0].as<CanvasMsgAmountDeleted>()), std::vector<std::string>({"pic:5"}));
    // The picture object survives the undo and is only taken off the canvas, so redo can show the
    // same one.
    EXPECT_FALSE(picture->onCanvas());
    // Redo puts it back; without an address on the server it is not sent.
    sink.sent.clear();
    view->redoNextLayer();
    EXPECT_TRUE(picture->onCanvas());
    EXPECT_TRUE(sink.sent.empty());
}

TEST_F(ToolsTest, SelectAllMarksInBatchesAndListsEachObjectOnce)
{
    // Ten to a row: number 94 lands at x = 40, y = 45, so no two rectangles share a place.
    for (int i = 0; i < 95; ++i) {
        auto rect = msg<CanvasRect>("1@doc", std::to_string(i).c_str());
        rect.set_x(float(i % 10) * 10), rect.set_y(float(i / 10) * 5);
        rect.set_w(2), rect.set_h(2);
        vc->receiveRectDone(socket(), &rect);
    }
    // The first 40 are marked before the key press returns; the other 55 follow from timers.
    key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(view->areaLayerArr.size(), 40);
    // Starting again in mid-run must neither list the first 40 twice nor leave two runs adding
    // objects.
    key(Qt::Key_A, Qt::ControlModifier); // a second one before the first ends
    ASSERT_TRUE(waitUntil([&] { return view->areaLayerArr.size() == 95; }));
    ASSERT_TRUE(outlastTimers(1000)); // past any batch still due
    EXPECT_EQ(view->areaLayerArr.size(), 95);
}

TEST_F(ToolsTest, KeysChooseToolsOnlyWithTheirModifiers)
{
    std::vector<ClassToolShorCutType> posted;
    QObject observer;
    // Notes the tool type inside the callback, in order of arrival, so the list can be compared
    // with the keys below.
    NotificationCenter::defaultCenter().addObserver(&observer, NotificationNames::LeftToolShotCut,
        [&](const Notification &n) { posted.push_back(n.object.value<ClassTool *>()->toolType); });
    key(Qt::Key_3, Qt::AltModifier);
    key(Qt::Key_3, Qt::AltModifier | Qt::ShiftModifier);
    key(Qt::Key_3, Qt::NoModifier);
    key(Qt::Key_L, Qt::ControlModifier);
    key(Qt::Key_T, Qt::ControlModifier);
    key(Qt::Key_G, Qt::ControlModifier);
    key(Qt::Key_P, Qt::ControlModifier);
    key(Qt::Key_P, Qt::NoModifier);
    // Eight presses, five posts: Alt+3, then Ctrl with L, T, G and P. Alt+Shift+3 and the bare 3
    // and P must post nothing, so an extra modifier counts as much as a missing one.
    EXPECT_EQ(posted,
        std::vector<ClassToolShorCutType>({ClassToolShorCutType::ellipse,
            ClassToolShorCutType::light, ClassToolShorCutType::textEdit,
            ClassToolShorCutType::firstSelect, ClassToolShorCutType::curve}));

    int snips = 0;
    view->snipDelegate = [&] { ++snips; };
    key(Qt::Key_S, Qt::ControlModifier); // a document page: nothing
    EXPECT_EQ(snips, 0);
    // A second canvas on the same sink, set up without a document page, because the snip shortcut
    // works on the main board only.
    DrawingVC main(nullptr, &sink);
    main.resize(1000, 600);
    main.setupCanvas(); // the main board
    main.drawView()->snipDelegate = [&] { ++snips; };
    // The key helper always addresses the fixture's view, so this event is built by hand.
    QKeyEvent e(QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier);
    QCoreApplication::sendEvent(main.drawView(), &e);
    EXPECT_EQ(snips, 1);
}

TEST_F(ToolsTest, WhatWaitsForADeletedObjectIsNotSentAfterTheDeletion)
{
    gesture(DrawType::drawing, {100, 100}, {{200, 100}});
    gesture(DrawType::rect, {400, 100}, {{500, 200}});
    gesture(DrawType::drawing, {100, 400}, {{200, 400}}); // stays
    CanvasOutgoingQueue &q = vc->queue();
    // Checks that messages of the doomed objects really are waiting; otherwise the empty lists
    // below would prove nothing.
    ASSERT_EQ(q.drawBeginMsgs.size(), 2u);
    ASSERT_EQ(q.rectDrawingPoint.size(), 1u);
    gesture(DrawType::selected, {50, 50}, {{600, 300}});
    view->dealWithSelectLayer();
    key(Qt::Key_D, Qt::ControlModifier);
    // Deletion takes out the entries of the deleted objects and leaves the third stroke's down,
    // draw and done. Anything left behind would go out after the deletion and name an object that
    // is gone.
    EXPECT_EQ(q.drawBeginMsgs.size(), 1u);
    EXPECT_EQ(q.movePointList.size(), 1u);
    EXPECT_EQ(q.drawDoneMsgs.size(), 1u);
    EXPECT_TRUE(q.rectDrawingPoint.empty());
    // Undo is a deletion too and must clear the queue in the same way.
    key(Qt::Key_Z, Qt::ControlModifier); // the last stroke, by undo
    EXPECT_TRUE(q.drawBeginMsgs.empty());
    EXPECT_TRUE(q.drawDoneMsgs.empty());
}

TEST_F(ToolsTest, TheToolBarsModeReachesEveryCanvas)
{
    DocumentManager::shared().setDrawTypeForAll(DrawType::rect);
    EXPECT_EQ(view->typeTemp, DrawType::rect);
    // Raw tool numbers are checked: 8 has no tool and gives an empty result, while 7 still maps to
    // one.
    EXPECT_FALSE(drawTypeFromRaw(8));
    EXPECT_EQ(drawTypeFromRaw(7), DrawType::file);
}
