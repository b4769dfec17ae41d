// The selection's rules, with the examples in Qt's coordinates (y down):
// handles 0-2 on the upper edge, the tool bar under the selection.

#include "screenshot/model/SnipGeometry.h"
#include "screenshot/model/SnipUtil.h"

#include <gtest/gtest.h>

using namespace SnipGeometry;

TEST(SnipUtilTest, RectAndPointRoutines)
{
    EXPECT_EQ(SnipUtil::uniformRect(QRectF(10, 10, -4, 6)), QRectF(6, 10, 4, 6));
    EXPECT_EQ(SnipUtil::uniformRect(QRectF(10, 10, 4, -6)), QRectF(10, 4, 4, 6));
    EXPECT_EQ(SnipUtil::rectToZero(QRectF(30, 40, 5, 6)), QRectF(0, 0, 5, 6));
    EXPECT_EQ(SnipUtil::pointDistance(QPointF(0, 0), QPointF(3, 4)), 25);
    // Left and top edges inside, right and bottom edges outside.
    const QRectF r(10, 20, 30, 40);
    EXPECT_TRUE(SnipUtil::isPoint(QPointF(10, 20), r));
    EXPECT_FALSE(SnipUtil::isPoint(QPointF(40, 30), r));
    EXPECT_FALSE(SnipUtil::isPoint(QPointF(20, 60), r));
    EXPECT_TRUE(SnipUtil::isPoint(QPointF(39.9, 59.9), r));
}

TEST(SnipGeometryTest, HandlePointsRunFromTheUpperLeft)
{
    const QRectF r(100, 200, 40, 20);
    const QList<QPointF> expected = {{100, 200}, {120, 200}, {140, 200}, {100, 210}, {140, 210},
        {100, 220}, {120, 220}, {140, 220}};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(dragPointCenter(r, i), expected[i]) << "handle " << i;
    EXPECT_EQ(dragPointCenter(r, 8), QPointF(0, 0));
    EXPECT_EQ(pointRect(7, r), QRectF(135, 215, 10, 10));
}

TEST(SnipGeometryTest, HitTest)
{
    const QRectF r(100, 100, 200, 100);
    const QRectF narrow(100, 100, 10, 100);
    struct Case
    {
        QRectF rect;
        QPointF p;
        int expected;
    } cases[] = {
        {r, {200, 150}, kDragMove}, // well inside
        {r, {103, 98}, 0}, // upper left handle
        {r, {200, 101}, 1}, // upper middle
        {r, {302, 104}, 2}, // upper right, just outside
        {r, {97, 150}, 3}, // left middle
        {r, {305, 150}, 4}, // right middle
        {r, {100, 200}, 5}, // lower left
        {r, {200, 206}, 6}, // lower middle
        {r, {299, 199}, 7}, // lower right
        {r, {150, 100}, kDragNone}, // on the edge between handles
        {r, {50, 50}, kDragNone}, // far outside
        {r, {309, 150}, kDragNone}, // beyond the 8-point margin
        {narrow, {105, 110}, kDragMove}, // a narrow selection has no handles inside
        {narrow, {97, 150}, 3}, // but they can be grabbed from outside
    };
    for (const Case &c : cases)
        EXPECT_EQ(dragDirectionFromPoint(c.rect, c.p), c.expected) << c.p.x() << "," << c.p.y();
}

TEST(SnipGeometryTest, HoverTakesTheFrontmostWindowUnderThePointer)
{
    const QRectF screen(0, 0, 1440, 900);
    const QList<SnipWindowInfo> windows = {
        {1, QRectF(0, 0, 1440, 24), 25}, // a panel along the top
        {2, QRectF(0, 0, 1440, 900), 3}, // a raised window as large as the screen
        {3, QRectF(100, 100, 400, 300), 0}, // ordinary windows, frontmost first
        {4, QRectF(300, 200, 400, 300), 0}, {5, QRectF(0, 0, 1440, 900), -1}, // the desktop
    };
    EXPECT_EQ(hoverRect(windows, screen, {700, 10}), QRectF(0, 0, 1440, 24));
    EXPECT_EQ(hoverRect(windows, screen, {350, 250}), QRectF(100, 100, 400, 300));
    EXPECT_EQ(hoverRect(windows, screen, {600, 450}), QRectF(300, 200, 400, 300));
    EXPECT_EQ(hoverRect(windows, screen, {1000, 800}), screen); // bare desktop
    EXPECT_EQ(hoverRect({}, screen, {5, 5}), screen);
}

TEST(SnipGeometryTest, RubberBandSpansBothPointsAndStaysOnItsScreen)
{
    const QRectF frame(800, 0, 800, 600);
    EXPECT_EQ(rubberBand({910, 10}, {905, 20}, frame), QRectF(905, 10, 6, 11));
    EXPECT_EQ(rubberBand({1500, 500}, {1700, 700}, frame), QRectF(1500, 500, 100, 100));
}

TEST(SnipGeometryTest, HandleDragsByDirection)
{
    const QRectF r(100, 100, 50, 40);
    const QRectF frame(0, 0, 800, 600);
    const QRectF expected[] = {
        {110, 105, 40, 35},
        {100, 105, 50, 35},
        {100, 105, 60, 35},
        {110, 100, 40, 40},
        {100, 100, 60, 40},
        {110, 100, 40, 45},
        {100, 100, 50, 45},
        {100, 100, 60, 45},
        {110, 105, 50, 40},
    };
    for (int d = 0; d <= kDragMove; ++d) {
        const DragStep step = adjustDrag(r, d, {200, 200}, {210, 205}, frame);
        EXPECT_EQ(step.dragRect, expected[d]) << "direction " << d;
        EXPECT_EQ(step.endPoint, QPointF(210, 205)) << "direction " << d;
    }
    const DragStep none = adjustDrag(r, kDragNone, {200, 200}, {210, 205}, frame);
    EXPECT_EQ(none.dragRect, r);
}

TEST(SnipGeometryTest, LowerRightHandleDraggedPastTheUpperLeftTurnsTheSelectionOver)
{
    const QRectF r(100, 100, 50, 40);
    const QRectF frame(0, 0, 800, 600);
    // Two steps: the rectangle follows the pointer without a jump.
    DragStep step = adjustDrag(r, 7, {150, 140}, {110, 110}, frame);
    EXPECT_EQ(selectionFromDrag(step.dragRect), QRectF(100, 100, 10, 10));
    step = adjustDrag(step.dragRect, 7, step.endPoint, {80, 90}, frame);
    EXPECT_EQ(step.dragRect, QRectF(100, 100, -20, -10));
    EXPECT_EQ(selectionFromDrag(step.dragRect), QRectF(80, 90, 20, 10));
}

TEST(SnipGeometryTest, SelectionIsAtLeastOnePoint)
{
    const DragStep step
        = adjustDrag(QRectF(100, 100, 50, 40), 4, {150, 120}, {100, 120}, {0, 0, 800, 600});
    EXPECT_EQ(step.dragRect.width(), 0);
    EXPECT_EQ(selectionFromDrag(step.dragRect), QRectF(100, 100, 1, 40));
    EXPECT_EQ(selectionFromDrag(QRectF(100, 100, 20, -0.5)), QRectF(100, 100, 20, 1));
}

TEST(SnipGeometryTest, MoveStopsAtTheEdgeAndBackOnlyFromWhereItStopped)
{
    const QRectF frame(800, 0, 800, 600); // a second screen to the right
    const QRectF r(1500, 100, 50, 40);
    DragStep step = adjustDrag(r, kDragMove, {1520, 120}, {1600, 120}, frame);
    EXPECT_EQ(step.dragRect, QRectF(1550, 100, 50, 40));
    EXPECT_EQ(step.endPoint, QPointF(1570, 120)); // 30 of the 80 points swallowed
    step = adjustDrag(step.dragRect, kDragMove, step.endPoint, {1590, 120}, frame);
    EXPECT_EQ(step.dragRect.x(), 1550);
    step = adjustDrag(step.dragRect, kDragMove, step.endPoint, {1560, 120}, frame);
    EXPECT_EQ(step.dragRect.x(), 1540);
    // The upper left corner holds too.
    step = adjustDrag(QRectF(810, 10, 50, 40), kDragMove, {820, 20}, {700, -50}, frame);
    EXPECT_EQ(step.dragRect, QRectF(800, 0, 50, 40));
    EXPECT_EQ(step.endPoint, QPointF(810, 10));
}

TEST(SnipGeometryTest, ToolBarHangsUnderTheSelection)
{
    const QRectF bounds(0, 0, 1440, 900);
    struct Case
    {
        QRectF selection;
        QRectF bar;
    } cases[] = {
        {{100, 100, 300, 200}, {317, 302, 83, 26}},
        // Lower edge less than 28 points above the bottom: the bar sits on
        // the bottom, over the selection when the edge is within 26.
        {{100, 700, 300, 173}, {317, 874, 83, 26}},
        {{100, 700, 300, 190}, {317, 874, 83, 26}},
        {{100, 700, 300, 171}, {317, 873, 83, 26}},
        // Narrower than the bar and ending at x = 50: the bar starts at 0.
        {{10, 100, 40, 50}, {0, 152, 83, 26}},
        // Clipped to the overlay first.
        {{1400, 100, 300, 200}, {1357, 302, 83, 26}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(toolBarFrame(c.selection, bounds), c.bar);
}

TEST(SnipGeometryTest, SizeTipBesideThePointer)
{
    const QRectF primary(0, 0, 1440, 900);
    const QRectF second(1440, 0, 800, 600);
    struct Case
    {
        QPointF m;
        QRectF frame;
        QRectF tip;
    } cases[] = {
        {{500, 400}, primary, {500, 375, 100, 25}},
        {{1420, 400}, primary, {1320, 375, 100, 25}}, // 20 from the right edge: left of it
        {{500, 10}, primary, {500, 11, 100, 25}}, // near the top: below it
        {{500, 899}, primary, {500, 874, 100, 25}},
        {{1445, 300}, second, {5, 275, 100, 25}}, // in the overlay's own coordinates
        {{2230, 5}, second, {690, 6, 100, 25}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(tipFrame(c.m, c.frame), c.tip) << c.m.x() << "," << c.m.y();
    EXPECT_EQ(sizeTipText(QRectF(10, 10, 320.7, 240.2), primary), QStringLiteral("320X240"));
    EXPECT_EQ(sizeTipText(QRectF(1400, 10, 320, 240), primary), QStringLiteral("40X240"));
}

TEST(SnipGeometryTest, MagnifierPlacement)
{
    const QSizeF screen(1440, 900);
    struct Case
    {
        QPointF local;
        QPointF origin;
    } cases[] = {
        {{5, 700}, {15, 720}}, // near the left edge
        {{1400, 20}, {1325, 15}}, // near the top right corner
        {{500, 400}, {510, 420}}, // below and right of the pointer
        {{500, 800}, {510, 755}}, // near the bottom: held above it
    };
    for (const Case &c : cases)
        EXPECT_EQ(pickViewOrigin(c.local, screen), c.origin) << c.local.x() << "," << c.local.y();
}

TEST(SnipGeometryTest, SampleCentresOnThePointerPixel)
{
    EXPECT_EQ(sampleRect({10.7, 20.2}, 1), QRect(6, 16, 9, 9));
    EXPECT_EQ(sampleRect({10.7, 20.2}, 2), QRect(12, 32, 18, 18));
    EXPECT_EQ(sampleRect({0, 0}, 1), QRect(-4, -4, 9, 9));
}

TEST(SnipGeometryTest, ColourAndCaptionTexts)
{
    EXPECT_EQ(hexStringFromColor(1, 0, 0), QStringLiteral("#FF0000"));
    EXPECT_EQ(hexStringFromColor(248 / 255.0, 84 / 255.0, 21 / 255.0), QStringLiteral("#F85415"));
    EXPECT_EQ(hexStringFromColor(0.5, 0.0392, 1), QStringLiteral("#800AFF"));
    EXPECT_EQ(pickerCaption({640, 360}, QStringLiteral("#F85415")),
        QStringLiteral("POS:(640,360)\nRGB:(#F85415)"));
}

TEST(SnipGeometryTest, ConfirmedAreaIsWholePointsOnItsOverlay)
{
    const QRectF frame(800, 0, 800, 600);
    EXPECT_EQ(confirmRect(QRectF(800.5, 10.2, 100, 50), frame), QRect(0, 10, 101, 51));
    EXPECT_EQ(confirmRect(QRectF(1500, 500, 300, 300), frame), QRect(700, 500, 100, 100));
}
