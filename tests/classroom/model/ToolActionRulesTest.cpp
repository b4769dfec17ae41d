/*
 * Checks the fixed choices behind the classroom's tool bar, which are plain functions from an enum
 * value to a result, with no state kept between calls. The first test goes through the tools one
 * by one and compares all parts of the action each gives. The second checks where the colour board
 * is placed beside the bar, and that shapes and shortcuts lead to the same tools and draw modes as
 * the table.
 */
#include "classroom/model/ToolActionRules.h"

#include <gtest/gtest.h>

using namespace ToolActionRules;

TEST(ToolActionRules, EveryToolsBoardCursorModeAndEffect)
{
    using P = ColorBoardPlace;
    using E = ToolEffect;
    // mode is std::nullopt for a tool that names no draw mode, which is not the same as 0, the
    // mode of selected.
    struct Row
    {
        LeftToolType tool;
        P board;
        bool arrow;
        bool commits;
        std::optional<int> mode;
        E effect;
    };
    // texting is the one row that does not commit the texts.
    const Row table[] = {
        {LeftToolType::selected, P::hidden, true, true, 0, E::none},
        {LeftToolType::drawing, P::pen, false, true, 1, E::none},
        {LeftToolType::texting, P::text, false, false, 2, E::none},
        {LeftToolType::lazer, P::hidden, true, true, 3, E::none},
        {LeftToolType::delete_, P::hidden, true, true, std::nullopt, E::deleteSelection},
        {LeftToolType::line, P::pen, false, true, 4, E::none},
        {LeftToolType::ellipse, P::pen, false, true, 5, E::none},
        {LeftToolType::rect, P::pen, false, true, 6, E::none},
        {LeftToolType::permission, P::hidden, false, true, std::nullopt, E::permission},
        {LeftToolType::file, P::hidden, true, true, 7, E::cloudFile},
        {LeftToolType::diagnose, P::hidden, true, true, std::nullopt, E::diagnose},
        {LeftToolType::roster, P::hidden, true, true, std::nullopt, E::roster},
        {LeftToolType::lianmai, P::hidden, false, true, std::nullopt, E::lianmai},
    };
    for (const Row &r : table) {
        // The checks below do not say which row they belong to; the trace adds the tool's number
        // to a failure.
        SCOPED_TRACE(int(r.tool));
        const ToolAction a = toolAction(r.tool);
        EXPECT_EQ(a.board, r.board);
        EXPECT_EQ(a.arrowCursor, r.arrow);
        EXPECT_EQ(a.commitsTexts, r.commits);
        EXPECT_EQ(a.drawType, r.mode);
        EXPECT_EQ(a.effect, r.effect);
    }
}

TEST(ToolActionRules, BoardPlacesShapesAndShortcuts)
{
    // The board ends where the bar begins: 1000 - 188 = 812. Its top is measured from the bar's
    // top of 100, 40 below it for the pen and 120 below it for text.
    const QRect bar(1000, 100, 44, 500);
    EXPECT_EQ(colorBoardFrame(bar, ColorBoardPlace::pen), QRect(812, 140, 188, 197));
    EXPECT_EQ(colorBoardFrame(bar, ColorBoardPlace::text), QRect(812, 220, 188, 197));
    EXPECT_EQ(drawTypeForShape(ColorGraphBtnType::curveBtn), 1);
    EXPECT_EQ(drawTypeForShape(ColorGraphBtnType::lineBtn), 4);
    EXPECT_EQ(drawTypeForShape(ColorGraphBtnType::rectBtn), 6);
    EXPECT_EQ(drawTypeForShape(ColorGraphBtnType::circleBtn), 5);
    EXPECT_EQ(shortcutAction(ClassToolShorCutType::light).tool, LeftToolType::lazer);
    EXPECT_EQ(shortcutAction(ClassToolShorCutType::textEdit).tool, LeftToolType::texting);
    EXPECT_EQ(shortcutAction(ClassToolShorCutType::firstSelect).tool, LeftToolType::selected);
    EXPECT_EQ(shortcutAction(ClassToolShorCutType::ellipse).shape, ColorGraphBtnType::circleBtn);
    EXPECT_EQ(shortcutAction(ClassToolShorCutType::rect).shape, ColorGraphBtnType::rectBtn);
    // tool is optional, and the curve shortcut leaves it empty, so a caller must test it before
    // use.
    EXPECT_FALSE(shortcutAction(ClassToolShorCutType::curve).tool);
}
