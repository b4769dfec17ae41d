/*
 * Builds real palettes and checks where their parts stand, how the stored choices come back, how a
 * click or a slider move is reported, and how the mark around a chosen swatch is drawn. A choice
 * lives in two places: the value in use in Global and the stored one in Preferences. A palette
 * reads both when it is built, so each test has to set them before it constructs one. The parts
 * report through callbacks, which the tests either fill in themselves or leave to
 * ColorBoardChoices to connect.
 */
#include "TestSupport.h"
#include "app/controls/Sliders.h"
#include "app/shell/Global.h"
#include "core/NotificationCenter.h"
#include "core/NotificationNames.h"
#include "core/Preferences.h"
#include "whiteboard/ColorBoardChoices.h"
#include "whiteboard/ColorBoardView.h"
#include "whiteboard/FillColorBoard.h"
#include "whiteboard/FontSlider.h"
#include "whiteboard/PaletteParts.h"

#include <QPainterPath>
#include <QTest>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {
class PalettesTest : public ::testing::Test
{
protected:
    // Global and Preferences outlive a test, so they are reset on both sides: a test neither
    // starts from an earlier one's choices nor leaves its own behind.
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset()
    {
        for (const QString &key : {PrefKeys::chooseColor, PrefKeys::fillColor, PrefKeys::penWeight})
            Preferences::shared().setValue(QVariant(), key);
        Global &g = Global::shared();
        g.chooseColor = QStringLiteral("#FFFF1900");
        g.fillColor = QStringLiteral("#00000000");
        g.weight = 0;
        g.chooseGraphBtn = ColorGraphBtnType::curveBtn;
    }
    // A widget's place measured from its board's lower left.
    static QPointF fromLowerLeft(const QWidget *w, double boardHeight)
    {
        // Qt counts y downwards from the top, while the expected figures count up from the bottom
        // edge. In a board 197 high, a widget 30 high at y 25 gives 197 - 25 - 30 = 142.
        const QRectF r = w->geometry();
        return QPointF(r.x(), boardHeight - r.y() - r.height());
    }
};
} // namespace

TEST_F(PalettesTest, PartsStandWhereTheFiguresPutThem)
{
    ColorBoardView palette;
    std::vector<double> xs;
    // The first row holds five swatches 29 apart, from 18 to 18 + 4 * 29 = 134. Index 9 ends the
    // second row, in the same column as index 4 and 27 lower.
    for (int i = 0; i < 5; ++i)
        xs.push_back(palette.swatches().at(i)->x());
    EXPECT_EQ(xs, std::vector<double>({18, 47, 76, 105, 134}));
    EXPECT_EQ(fromLowerLeft(palette.swatches().at(0), 197), QPointF(18, 115));
    EXPECT_EQ(fromLowerLeft(palette.swatches().at(9), 197), QPointF(134, 88));
    // 18 points left of the swatches, 19 right.
    EXPECT_EQ(178 - palette.swatches().at(4)->geometry().right() - 1, 19);
    EXPECT_EQ(fromLowerLeft(palette.slider(), 197), QPointF(0, 142));
    EXPECT_EQ(fromLowerLeft(palette.graphBaseV(), 197), QPointF(0, 172));
    // A widget stands on whole pixels, so 56.5 can only be met by 56 or 57; the tolerance accepts
    // either.
    EXPECT_NEAR(palette.graphButton(ColorGraphBtnType::lineBtn)->x(), 56.5, 0.5);
    EXPECT_EQ(fromLowerLeft(palette.fillColorBoard(), 197), QPointF(0, 0));
    // The tip lies 10 beyond the board's width of 178.
    EXPECT_EQ(ColorBoardView::pointerTriangle().at(1), QPointF(188, 25)); // its tip

    FillColorBoard &fill = *palette.fillColorBoard();
    // Fill buttons are looked up by tag, not by index. Tags 10 to 19 are colours, and 20 is the
    // clear fill, which stands apart at the left.
    EXPECT_EQ(fromLowerLeft(fill.buttonWithTag(10), 80), QPointF(33, 33));
    EXPECT_EQ(fromLowerLeft(fill.buttonWithTag(19), 80), QPointF(149, 6));
    EXPECT_EQ(fromLowerLeft(fill.buttonWithTag(20), 80), QPointF(4, 6));
    EXPECT_EQ(fromLowerLeft(fill.leftTopTipV(), 80), QPointF(4, 33));
    EXPECT_EQ(fromLowerLeft(fill.title(), 80), QPointF(0, 60));

    FontSlider &slider = *palette.slider();
    EXPECT_EQ(slider.slider()->geometry(), QRect(20, 0, 138, 30));
    EXPECT_EQ(slider.smallDot().topLeft(), QPoint(10, 30 - 18 - 4));
    EXPECT_EQ(slider.largeDot().topLeft(), QPoint(165, 30 - 14 - 8));
}

TEST_F(PalettesTest, ChoicesAreRestoredFromTheSettings)
{
    // Each row gives the stored setting, the value in use before the board is built, the tag that
    // must then be marked, and the value in use afterwards.
    struct Case
    {
        QString stored, inUse;
        int marked;
        QString after;
    };
    const Case pens[] = {
        {QString(), QStringLiteral("#FFFF1900"), 0, QStringLiteral("#FFFF1900")},
        {QStringLiteral("#FF000000"), QStringLiteral("#FFFF1900"), 9, QStringLiteral("#FF000000")},
        {QStringLiteral("#FF123456"), QStringLiteral("#FF1E6DFF"), 5, QStringLiteral("#FF1E6DFF")},
    };
    // With nothing stored, the colour in use is marked. A stored colour that is on a swatch wins
    // over it: black marks tag 9 and replaces the red in use. A stored colour without a swatch,
    // such as #FF123456, is passed over, and the blue in use keeps its mark at tag 5.
    for (const Case &c : pens) {
        SCOPED_TRACE(c.stored.toStdString());
        reset();
        if (!c.stored.isNull())
            Preferences::shared().setValue(c.stored, PrefKeys::chooseColor);
        Global::shared().chooseColor = c.inUse;
        ColorBoardView palette;
        ASSERT_TRUE(palette.markedSwatch());
        EXPECT_EQ(palette.markedSwatch()->tag(), c.marked);
        EXPECT_EQ(Global::shared().chooseColor, c.after);
    }
    // Clear is a choice of its own and not the lack of one: stored as #00000000, it replaces the
    // red in use and marks tag 20.
    const Case fills[] = {
        {QString(), QStringLiteral("#00000000"), 20, QStringLiteral("#00000000")},
        {QStringLiteral("#FF00FF90"), QStringLiteral("#00000000"), 13, QStringLiteral("#FF00FF90")},
        {QStringLiteral("#00000000"), QStringLiteral("#FFFF1900"), 20, QStringLiteral("#00000000")},
    };
    for (const Case &c : fills) {
        SCOPED_TRACE(c.stored.toStdString());
        reset();
        if (!c.stored.isNull())
            Preferences::shared().setValue(c.stored, PrefKeys::fillColor);
        Global::shared().fillColor = c.inUse;
        // The fill board is built without a palette around it, so it has to restore its choice by
        // itself.
        FillColorBoard board(QRect(0, 0, 178, 80));
        ASSERT_TRUE(board.markedButton());
        EXPECT_EQ(board.markedButton()->tag(), c.marked);
        EXPECT_EQ(Global::shared().fillColor, c.after);
    }
    reset();
    // Building the slider is enough to bring the stored weight into use. 0.5 has an exact binary
    // form, so no rounding blurs the comparison.
    Preferences::shared().setFloat(0.5, PrefKeys::penWeight);
    FontSlider weight(QRect(0, 0, 178, 30));
    EXPECT_DOUBLE_EQ(weight.slider()->valueF(), 0.5);
    EXPECT_FLOAT_EQ(Global::shared().weight, 0.5f);
}

TEST_F(PalettesTest, ChoicesGoToTheDelegate)
{
    ColorBoardView palette;
    std::vector<QString> colours, fills;
    std::vector<ColorGraphBtnType> shapes;
    std::vector<float> weights;
    palette.selectPenColor = [&](const QString &c) { colours.push_back(c); };
    palette.selectShape = [&](ColorGraphBtnType t) { shapes.push_back(t); };
    palette.selectPenWeight = [&](float w) { weights.push_back(w); };
    palette.fillColorBoard()->selectFillColor = [&](const QString &c) { fills.push_back(c); };

    // The click is handled before mouseClick returns, so the callback's record can be read on the
    // next line.
    QTest::mouseClick(palette.swatches().at(3), Qt::LeftButton);
    EXPECT_EQ(colours, std::vector<QString>({QStringLiteral("#FF00FF90")}));
    EXPECT_EQ(palette.markedSwatch()->tag(), 3);

    auto *rect = qobject_cast<ColorGraphBtn *>(palette.viewWithTag(12));
    ASSERT_TRUE(rect);
    QTest::mouseClick(rect, Qt::LeftButton);
    QTest::mouseClick(rect, Qt::LeftButton); // on already: told again
    EXPECT_EQ(shapes, std::vector<ColorGraphBtnType>(2, ColorGraphBtnType::rectBtn));
    EXPECT_EQ(Global::shared().chooseGraphBtn, ColorGraphBtnType::rectBtn);
    EXPECT_TRUE(rect->isOn());
    EXPECT_FALSE(palette.graphButton(ColorGraphBtnType::curveBtn)->isOn());
    // The fill board needs both the shape row and a shape that can be filled: it shows for the
    // rectangle and stays hidden for the line even with the row open. The palette itself is never
    // shown in this test, so isVisible would be false throughout; isHidden still tells whether the
    // board was hidden explicitly.
    palette.setShapeRowHidden(false);
    EXPECT_FALSE(palette.fillColorBoard()->isHidden());
    palette.setShapeRowHidden(true);
    EXPECT_TRUE(palette.fillColorBoard()->isHidden());
    palette.selectGraphButton(palette.graphButton(ColorGraphBtnType::lineBtn));
    palette.setShapeRowHidden(false);
    EXPECT_TRUE(palette.fillColorBoard()->isHidden());

    // Shape buttons are tagged from 10, the curve, to 13, the circle. Tags outside that range give
    // no button and no type, and a small number such as 3 is not taken as an index.
    EXPECT_EQ(palette.viewWithTag(10), palette.graphButton(ColorGraphBtnType::curveBtn));
    EXPECT_EQ(palette.viewWithTag(14), nullptr);
    EXPECT_FALSE(colorGraphBtnTypeFromTag(9));
    EXPECT_EQ(colorGraphBtnTypeFromTag(13), ColorGraphBtnType::circleBtn);
    EXPECT_FALSE(colorGraphBtnTypeFromTag(3));

    QTest::mouseClick(palette.fillColorBoard()->buttonWithTag(20), Qt::LeftButton);
    QTest::mouseClick(palette.fillColorBoard()->buttonWithTag(10), Qt::LeftButton);
    EXPECT_EQ(
        fills, std::vector<QString>({QStringLiteral("#00000000"), QStringLiteral("#FFFF1900")}));

    palette.slider()->slider()->setValueF(0.25);
    // Only the last report counts, so the slider may report more than once on its way to the
    // value.
    ASSERT_FALSE(weights.empty());
    EXPECT_FLOAT_EQ(weights.back(), 0.25f);

    int exits = 0;
    QObject observer;
    // The notice goes through a centre shared by all boards, so only one that names this palette
    // as its object is counted.
    NotificationCenter::defaultCenter().addObserver(&observer,
        NotificationNames::colorBoardExitedBtn,
        [&](const Notification &n) { exits += n.object.value<QObject *>() == &palette; });
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&palette, &leave);
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(palette.mouseEntered);
}

TEST_F(PalettesTest, TheClassroomStoresAndAppliesTheChoices)
{
    ColorBoardView palette;
    std::vector<ColorGraphBtnType> shapes;
    std::vector<bool> colourTools; // true: the text tool's
    ColorBoardChoices::ToolBar toolBar;
    toolBar.shapeChosen = [&](ColorGraphBtnType shape) { shapes.push_back(shape); };
    toolBar.penColorChosen = [&](bool forText) { colourTools.push_back(forText); };
    // From here on the callbacks belong to ColorBoardChoices, which puts a choice into use, stores
    // it and passes it to the tool bar.
    ColorBoardChoices::connect(palette, toolBar);
    palette.show();
    palette.setShapeRowHidden(false);
    palette.selectColorButton(palette.swatches().at(5));
    EXPECT_EQ(Global::shared().chooseColor, QStringLiteral("#FF1E6DFF"));
    EXPECT_EQ(
        Preferences::shared().stringForKey(PrefKeys::chooseColor), QStringLiteral("#FF1E6DFF"));
    // A colour choice closes the palette after a delay, so the event loop has to run before it is
    // seen hidden.
    ASSERT_TRUE(waitUntil([&] { return palette.isHidden(); })); // 0.25 s later
    palette.setShapeRowHidden(true); // opened for the text tool
    palette.selectColorButton(palette.swatches().at(2));
    // The shape row decides whose colour was chosen: the first choice was made with the row shown
    // and reports false, the second with it hidden and reports true.
    EXPECT_EQ(colourTools, std::vector<bool>({false, true}));

    palette.show();
    // The row was last hidden for the text tool, yet choosing the circle brings the fill board up,
    // with its tip drawn as an ellipse.
    palette.selectGraphButton(palette.graphButton(ColorGraphBtnType::circleBtn));
    EXPECT_EQ(shapes, std::vector<ColorGraphBtnType>({ColorGraphBtnType::circleBtn}));
    EXPECT_FALSE(palette.fillColorBoard()->isHidden());
    EXPECT_TRUE(palette.fillColorBoard()->leftTopTipV()->colorFilled);
    EXPECT_TRUE(palette.fillColorBoard()->leftTopTipV()->ellipse);
    palette.fillColorBoard()->selectColorButton(palette.fillColorBoard()->buttonWithTag(20));
    EXPECT_EQ(Global::shared().fillColor, QStringLiteral("#00000000"));
    EXPECT_EQ(Preferences::shared().stringForKey(PrefKeys::fillColor), QStringLiteral("#00000000"));
    palette.selectGraphButton(palette.graphButton(ColorGraphBtnType::lineBtn));
    EXPECT_EQ(shapes.back(), ColorGraphBtnType::lineBtn);
    EXPECT_TRUE(palette.fillColorBoard()->isHidden());

    palette.slider()->slider()->setValueF(0.75);
    EXPECT_FLOAT_EQ(Global::shared().weight, 0.75f);
    EXPECT_NEAR(Preferences::shared().floatForKey(PrefKeys::penWeight), 0.75, 1e-6);
}

TEST_F(PalettesTest, TheMarkDrawsItselfAroundEachChosenSwatch)
{
    // From the lower left corner along the bottom, up, back along the top.
    const QRectF square(0, 0, 20, 20);
    // The square's outline is 80 long and progress is the share of it drawn. At 0.625 that is 50:
    // 20 along the bottom, 20 up and 10 back along the top, ending at x 10. Progress above 1
    // counts as 1, so 2 gives the same closed outline.
    const struct
    {
        double progress;
        QPointF end;
        double length;
    } steps[] = {
        {0, QPointF(0, 20), 0},
        {0.25, QPointF(20, 20), 20},
        {0.5, QPointF(20, 0), 40},
        {0.625, QPointF(10, 0), 50},
        {1, QPointF(0, 20), 80},
        {2, QPointF(0, 20), 80},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.progress);
        const QPainterPath path = ColorSwatch::markPath(square, s.progress);
        EXPECT_EQ(path.currentPosition(), s.end);
        EXPECT_NEAR(path.length(), s.length, 1e-9);
    }

    ColorBoardView palette;
    FillColorBoard *fill = palette.fillColorBoard();
    // The pen swatches and the fill buttons are both ColorSwatch objects, so one loop can check
    // the mark on either board.
    const struct
    {
        std::function<void()> choose;
        ColorSwatch *swatch;
    } picks[] = {
        {[&] { QTest::mouseClick(palette.swatches().at(4), Qt::LeftButton); },
            palette.swatches().at(4)},
        {[&] { QTest::mouseClick(palette.swatches().at(4), Qt::LeftButton); },
            palette.swatches().at(4)}, // again: drawn anew
        {[&] { fill->selectColorButton(fill->buttonWithTag(12)); }, fill->buttonWithTag(12)},
    };
    for (const auto &p : picks) {
        SCOPED_TRACE(p.swatch->tag());
        p.choose();
        ASSERT_TRUE(p.swatch->marked());
        // No event has run since the choice, so the mark still stands at its start. For the second
        // pick this shows a restart, because the first pass left the same swatch at 1.
        EXPECT_EQ(p.swatch->markProgress(), 0);
        std::vector<double> seen;
        // The condition is tried again and again while events run, and each new progress value is
        // kept once. How many are seen depends on the machine; the check asks only that they never
        // fall and that the last is 1.
        ASSERT_TRUE(waitUntil([&] {
            if (seen.empty() || seen.back() != p.swatch->markProgress())
                seen.push_back(p.swatch->markProgress());
            return p.swatch->markProgress() == 1;
        }));
        EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    }
}
