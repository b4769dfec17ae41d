// The colour board in an entered classroom: a pen, shape or text tool shows
// it beside the tool bar at the pen's or the text's height, other tools hide
// it; hovering a button shows it, leaving hides it a quarter second later.
// What is chosen on it becomes the bar's tool; the canvas's shortcuts go
// through the bar and the board's shape buttons.
#include "ClassroomBoardFixture.h"

#include "app/shell/Global.h"
#include "core/NotificationCenter.h"
#include "core/NotificationNames.h"
#include "media/model/LiveRoomVLayoutManager.h"
#include "panels/LeftToolView.h"
#include "signalling/SignallingModules.h"
#include "signalling/proto/TrailModuleRoot.pb.h"
#include "whiteboard/ColorBoardView.h"
#include "whiteboard/DrawingLayer.h"
#include "whiteboard/DrawingVC.h"
#include "whiteboard/DrawingView.h"
#include "whiteboard/FillColorBoard.h"
#include "whiteboard/PaletteParts.h"

#include <QCursor>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Base for the tests below: each calls enterWithPalette() first, since both pointers stay null
// until then. They are borrowed from the entered classroom and nothing here deletes them.
class ClassroomColorBoardTest : public ClassroomBoardFixture
{
protected:
    // The classroom entered with its main board, colour board and tool bar.
    void enterWithPalette()
    {
        // A fatal assertion inside a helper returns only from that helper. The wrapper makes this
        // method return as well, so a failed entry never reaches the dereferences of board and vc
        // below.
        ASSERT_NO_FATAL_FAILURE(enterWithBoard());
        palette = board->palette();
        tools = vc->leftToolView();
    }
    ColorBoardView *palette = nullptr;
    LeftToolView *tools = nullptr;
};

} // namespace

// First clicks the tools themselves, then posts the hover notifications directly with a button's
// tag as payload, so the second half needs no pointer and no widget events.
TEST_F(ClassroomColorBoardTest, ToolsAndHoverShowAndHideTheBoardBesideTheBar)
{
    ASSERT_NO_FATAL_FAILURE(enterWithPalette());
    ASSERT_NE(palette, nullptr);
    EXPECT_FALSE(palette->isVisible());
    // Taken once, before any click: every expected position below is relative to it, so the test
    // also relies on the bar staying where it is.
    const QRect bar = tools->geometry();

    // The order matters: the step from text to pen has to move a board that is already showing,
    // and the laser then has to hide it. The last row checks that it stays hidden.
    const struct
    {
        LeftToolType tool;
        bool shown;
        // With a bar whose top left corner is at (900, 100), the board is expected at (712, 220)
        // for text and at (712, 140) for the pen.
        int dy; // below the bar's top
        bool shapeRow;
    } cases[] = {
        {LeftToolType::texting, true, 120, false},
        {LeftToolType::drawing, true, 40, true},
        {LeftToolType::lazer, false, 0, false},
        {LeftToolType::selected, false, 0, false},
    };
    for (const auto &c : cases) {
        tools->buttonWithTag(int(c.tool))->click();
        EXPECT_EQ(palette->isVisible(), c.shown) << int(c.tool);
        // For a hidden board, dy and shapeRow are only fillers in the table.
        if (!c.shown)
            continue;
        EXPECT_EQ(palette->pos(), QPoint(bar.left() - 188, bar.top() + c.dy)) << int(c.tool);
        // isHidden() asks for the row's own flag, whereas isVisible() would also depend on every
        // parent being shown.
        EXPECT_EQ(palette->graphBaseV()->isHidden(), !c.shapeRow) << int(c.tool);
    }

    NotificationCenter &center = NotificationCenter::defaultCenter();
    // The loop ended with the board hidden, so whatever shows it from here on is the hover and not
    // a click.
    center.post(NotificationNames::mouseEnteredBtn, int(LeftToolType::selected));
    EXPECT_FALSE(palette->isVisible()); // not a pen, shape or text button
    center.post(NotificationNames::mouseEnteredBtn, int(LeftToolType::rect));
    EXPECT_TRUE(palette->isVisible());
    EXPECT_EQ(palette->pos(), QPoint(bar.left() - 188, bar.top() + 40));
    center.post(NotificationNames::mouseExitedBtn, int(LeftToolType::rect));
    EXPECT_TRUE(palette->isVisible()); // a quarter second to reach the board
    EXPECT_TRUE(waitUntil([&] { return !palette->isVisible(); }));

    // Inside the board by then: it stays.
    center.post(NotificationNames::mouseEnteredBtn, int(LeftToolType::drawing));
    // Set by hand in place of a real enter event, and before the exit is posted, so the flag is
    // already there when the delayed hide comes due.
    palette->mouseEntered = true;
    center.post(NotificationNames::mouseExitedBtn, int(LeftToolType::drawing));
    // Something that must not happen can't be polled for: waitUntil() would succeed at once on a
    // board that still shows. Waiting 600 ms outlasts the quarter second instead.
    ASSERT_TRUE(outlastTimers(600)); // the quarter second has passed
    EXPECT_TRUE(palette->isVisible());
}

namespace {

// Sends the enter or leave event straight to the widget. sendEvent() returns only after delivery,
// so an event on the stack is enough and the real pointer plays no part.
void hover(QWidget *w, bool in)
{
    if (in) {
        QEnterEvent e(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QCoreApplication::sendEvent(w, &e);
    } else {
        QEvent e(QEvent::Leave);
        QCoreApplication::sendEvent(w, &e);
    }
}

// Draws one stroke with the left button, in the view's own coordinates. The same points are passed
// as global positions, so this suits only receivers that read the local ones.
void drag(QWidget *view, QPointF from, QPointF to)
{
    QMouseEvent press(
        QEvent::MouseButtonPress, from, from, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &press);
    for (int i = 1; i <= 4; ++i) {
        // From (40, 40) to (120, 80) the moves land on (60, 50), (80, 60), (100, 70) and (120,
        // 80), so the release adds no new position.
        const QPointF at = from + (to - from) * (i / 4.0);
        // Qt's convention for moves: no button caused the event, while the left one is held. On
        // the release below the held set is already empty.
        QMouseEvent move(QEvent::MouseMove, at, at, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &move);
    }
    QMouseEvent release(
        QEvent::MouseButtonRelease, to, to, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &release);
}

} // namespace

// Each row selects one tool, hovers another, crosses to the board and picks a colour. The hovered
// tool must win even though the pointer has left its button by the time of the pick.
TEST_F(ClassroomColorBoardTest, AColourPickedAfterHoveringAToolSelectsThatTool)
{
    ASSERT_NO_FATAL_FAILURE(enterWithPalette());

    const struct
    {
        LeftToolType before; // the bar's tool
        LeftToolBtn *hovered;
        LeftToolBtn *selected; // after the pick
        int mode;
    } cases[] = {
        {LeftToolType::selected, tools->selectDrawingBtn, tools->selectDrawingBtn, 1},
        {LeftToolType::texting, tools->selectDrawingBtn, tools->selectDrawingBtn, 1},
        {LeftToolType::lazer, tools->selectTextBtn, tools->selectTextBtn, 2},
        {LeftToolType::drawing, tools->selectTextBtn, tools->selectTextBtn, 2},
        {LeftToolType::drawing, tools->selectDrawingBtn, tools->selectDrawingBtn, 1},
    };
    int swatch = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.before));
        SCOPED_TRACE(c.hovered->tag);
        tools->buttonWithTag(int(c.before))->click();
        hover(c.hovered, true);
        ASSERT_TRUE(palette->isVisible());
        // Leaving the button and entering the board follow each other without a turn of the event
        // loop, so a delayed hide can't come due between them.
        hover(c.hovered, false);
        hover(palette, true);
        // Advanced before use, so the five rows pick swatches 1 to 5 and each pick differs from
        // the one before. The same index is used for the swatch and for its entry in colorArr.
        swatch = (swatch + 1) % palette->swatches().size();
        QTest::mouseClick(palette->swatches().at(swatch), Qt::LeftButton);
        EXPECT_EQ(Global::shared().chooseColor, palette->colorArr.at(swatch));
        EXPECT_EQ(tools->selectBtn, c.selected);
        EXPECT_EQ(c.selected->state(), 1);
        // Checks every button, because a tool left highlighted beside the new one would pass the
        // two checks above.
        for (LeftToolBtn *b : tools->buttons())
            EXPECT_EQ(b->state(), b == c.selected ? 1 : 0) << b->tag;
        EXPECT_EQ(vc->currentType, c.mode);
        EXPECT_EQ(int(board->drawVc()->drawView()->typeTemp), c.mode);
        EXPECT_EQ(vc->leftToolIndex, c.mode);
        hover(palette, false);
        // Lets the hide finish here, so that it can't come due in the middle of the next row.
        EXPECT_TRUE(waitUntil([&] { return !palette->isVisible(); }));
    }

    // The pen then draws in the colour picked.
    tools->buttonWithTag(int(LeftToolType::selected))->click();
    hover(tools->selectDrawingBtn, true);
    QTest::mouseClick(palette->swatches().at(5), Qt::LeftButton);
    DrawingView *canvas = board->drawVc()->drawView();
    ASSERT_EQ(canvas->typeTemp, DrawType::drawing);
    const qsizetype before = canvas->drawLayerArr.size();
    drag(canvas, QPointF(40, 40), QPointF(120, 80));
    ASSERT_EQ(canvas->drawLayerArr.size(), before + 1);
    // The new stroke is expected at the end of the canvas's layers, which the size check above has
    // shown not to be empty.
    EXPECT_EQ((*std::prev(canvas->drawLayerArr.end()))->originIntColor, 0xFF1E6DFFu);
}

TEST_F(ClassroomColorBoardTest, AShapeOnTheBoardIsThePensShapeAndEveryCanvassMode)
{
    ASSERT_NO_FATAL_FAILURE(enterWithPalette());
    // The pointer is kept because the button's tag changes with its shape: once a rectangle is
    // chosen its tag is 7, and a lookup by 1 would no longer describe it.
    LeftToolBtn *pen = tools->selectDrawingBtn;

    const struct
    {
        LeftToolBtn *before; // the bar's tool
        ColorGraphBtnType shape;
        // The button's tag and the drawing mode are numbered differently: rectangle, line and
        // circle have tags 7, 5 and 6 but modes 6, 4 and 5, while the curve is 1 in both.
        int penTag;
        const char *icon;
        int mode;
        // Expected only for the closed shapes, rectangle and circle.
        bool fill;
    } cases[] = {
        {pen, ColorGraphBtnType::rectBtn, 7, "draw_pen_rect", 6, true},
        {pen, ColorGraphBtnType::lineBtn, 5, "draw_pen_line", 4, false},
        // Another tool selected: the pen becomes the tool in that shape.
        {tools->selectTextBtn, ColorGraphBtnType::circleBtn, 6, "draw_pen_circle", 5, true},
        {tools->buttonWithTag(0), ColorGraphBtnType::curveBtn, 1, "draw_pen_curve", 1, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.shape));
        c.before->click();
        hover(pen, true);
        QTest::mouseClick(palette->graphButton(c.shape), Qt::LeftButton);
        EXPECT_EQ(tools->selectBtn, pen);
        EXPECT_EQ(pen->state(), 1);
        EXPECT_EQ(pen->tag, c.penTag);
        EXPECT_EQ(pen->normalImage, QString::fromLatin1(c.icon));
        EXPECT_EQ(vc->currentType, c.mode);
        EXPECT_EQ(int(board->drawVc()->drawView()->typeTemp), c.mode);
        EXPECT_EQ(palette->fillColorBoard()->isVisible(), c.fill);
    }
}

// In the table each key but the last moves the selection to another button. The last, Ctrl+P,
// keeps the pen and turns its line back into the curve.
TEST_F(ClassroomColorBoardTest, ShortcutsGoThroughTheBarAndTheBoardsShapeButtons)
{
    ASSERT_NO_FATAL_FAILURE(enterWithPalette());
    LeftToolBtn *pen = tools->selectDrawingBtn;
    DrawingView *canvas = board->drawVc()->drawView();
    canvas->setFocus();

    // The keys as the canvas takes them.
    const auto press = [&](int key, Qt::KeyboardModifiers mods) {
        QKeyEvent e(QEvent::KeyPress, key, mods);
        QCoreApplication::sendEvent(canvas, &e);
    };
    const struct
    {
        int key;
        Qt::KeyboardModifiers mods;
        LeftToolBtn *selected;
        int mode;
        // Empty for tools that have no shape; the shape and fill checks are then skipped, so fill
        // is not read in those rows.
        std::optional<ColorGraphBtnType> shapeOn; // the board's shape button on
        bool fill;
        bool arrow; // else the pen cursor
    } cases[] = {
        {Qt::Key_L, Qt::ControlModifier, tools->buttonWithTag(3), 3, std::nullopt, false, true},
        {Qt::Key_4, Qt::AltModifier, pen, 6, ColorGraphBtnType::rectBtn, true, false},
        {Qt::Key_T, Qt::ControlModifier, tools->selectTextBtn, 2, std::nullopt, false, false},
        {Qt::Key_3, Qt::AltModifier, pen, 5, ColorGraphBtnType::circleBtn, true, false},
        {Qt::Key_G, Qt::ControlModifier, tools->buttonWithTag(0), 0, std::nullopt, false, true},
        {Qt::Key_2, Qt::AltModifier, pen, 4, ColorGraphBtnType::lineBtn, false, false},
        {Qt::Key_P, Qt::ControlModifier, pen, 1, ColorGraphBtnType::curveBtn, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        press(c.key, c.mods);
        EXPECT_EQ(tools->selectBtn, c.selected);
        for (LeftToolBtn *b : tools->buttons())
            EXPECT_EQ(b->state(), b == c.selected ? 1 : 0) << b->tag;
        EXPECT_EQ(vc->currentType, c.mode);
        EXPECT_EQ(int(canvas->typeTemp), c.mode);
        if (c.shapeOn) {
            EXPECT_EQ(palette->selectBtn, palette->graphButton(*c.shapeOn));
            EXPECT_TRUE(palette->graphButton(*c.shapeOn)->isOn());
            EXPECT_EQ(Global::shared().chooseGraphBtn, *c.shapeOn);
            // isVisibleTo() tells whether the fill board would show if the palette did. A shortcut
            // may leave the palette itself hidden, and isVisible() would then be false whatever
            // the shape.
            EXPECT_EQ(palette->fillColorBoard()->isVisibleTo(palette), c.fill);
        }
        // The canvas shows the tool's cursor at once.
        EXPECT_EQ(canvas->cursor().shape() == Qt::ArrowCursor, c.arrow);
    }
    // Each shape button's tip names the key that chooses it.
    for (ColorGraphBtnType shape : {ColorGraphBtnType::circleBtn, ColorGraphBtnType::rectBtn,
             ColorGraphBtnType::lineBtn, ColorGraphBtnType::curveBtn}) {
        // The table ended on the curve and this list has the curve last, so each of the four
        // presses has to change the selected button.
        ColorGraphBtn *button = palette->graphButton(shape);
        SCOPED_TRACE(button->customTip.toStdString());
        ASSERT_TRUE(button->customTip.startsWith(QString::fromUtf8("⎇+")));
        // A tip ending in "4" gives 4, and Qt::Key_0 + 4 is Qt::Key_4, since Qt numbers the digit
        // keys consecutively. This reads a single digit only.
        const int digit = button->customTip.right(1).toInt();
        press(Qt::Key_0 + digit, Qt::AltModifier);
        EXPECT_EQ(palette->selectBtn, button);
    }
}

// The room moves the cameras from the left to the right while the pointer
// rests on the board where a control stood: the clicks aimed at it leave no
// ink, in every classroom entered, also after one that had the cameras on
// the right already; a press elsewhere draws.
TEST_F(ClassroomColorBoardTest, ClicksWhereTheRoomMovedTheCamerasLeaveNoInk)
{
    for (int entry = 1; entry <= 2; ++entry) {
        SCOPED_TRACE(entry);
        // Has to come before entering: the previous pass ended with the cameras on the right, and
        // this one must start with them on the left, as asserted below.
        saveSetting(1, true);
        if (vc) {
            // The second pass replaces both vc and board, because the pointers of the first belong
            // to the classroom entered before.
            vc = enterAgain();
            ASSERT_NE(vc, nullptr);
            board = dynamic_cast<ClassroomMainBoard *>(vc->neighbours().board.get());
            ASSERT_NE(board, nullptr);
        } else {
            ASSERT_NO_FATAL_FAILURE(enterWithBoard());
        }
        ASSERT_EQ(
            LiveRoomVLayoutManager::shared().parkPosition, CameraViewDockPosition::camera_left);
        Global::shared().permission = true;
        DrawingView *canvas = board->drawVc()->drawView();
        canvas->typeTemp = DrawType::drawing;
        // Kept in global coordinates, because the canvas may move or resize with the cameras while
        // the pointer stays at the same point of the screen.
        const QPoint aimed = canvas->mapToGlobal(QPoint(40, 60));
        QCursor::setPos(aimed);

        ProtoMsg::ClassroomSettings right;
        right.set_cameraareatype(ProtoMsg::CAMERA_AREA_TYPE_RIGHT);
        deliver(SignallingModules::kLive, ProtoMsg::CLASSROOM_SETTINGS_CHANGED, right);
        ASSERT_EQ(
            LiveRoomVLayoutManager::shared().parkPosition, CameraViewDockPosition::camera_right);

        // Maps to the canvas at the time of the click. If its left edge had moved 100 to the left,
        // the point aimed at as (40, 60) would arrive as (140, 60).
        const auto click = [&](QPoint global) {
            const QPointF at = canvas->mapFromGlobal(QPointF(global));
            for (auto [type, buttons] : {std::pair {QEvent::MouseButtonPress, Qt::LeftButton},
                     std::pair {QEvent::MouseButtonRelease, Qt::NoButton}}) {
                QMouseEvent e(type, at, QPointF(global), Qt::LeftButton, buttons, {});
                QCoreApplication::sendEvent(canvas, &e);
            }
        };
        const qsizetype before = canvas->drawLayerArr.size();
        for (int i = 0; i < 3; ++i)
            click(aimed);
        EXPECT_EQ(canvas->drawLayerArr.size(), before);
        // The counterpart to the clicks above: one press and release elsewhere adds exactly one
        // layer, so the missing ink can't come from a canvas that has stopped drawing.
        click(canvas->mapToGlobal(QPoint(300, 200)));
        EXPECT_EQ(canvas->drawLayerArr.size(), before + 1);
    }
}
