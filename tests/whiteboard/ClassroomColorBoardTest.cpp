// The colour board in an entered classroom: a pen, shape or text tool shows
// it beside the tool bar at the pen's or the text's height, other tools hide
// it; hovering a button shows it, leaving hides it a quarter second later.
#include "../classroom/ClassroomFixture.h"

#include "core/NotificationCenter.h"
#include "core/NotificationNames.h"
#include "panels/LeftToolView.h"
#include "whiteboard/ClassroomMainBoard.h"
#include "whiteboard/ColorBoardView.h"

#include <gtest/gtest.h>

namespace {

class ClassroomColorBoardTest : public ClassroomFixture
{
protected:
    void SetUp() override
    {
        ClassroomFixture::SetUp();
        ClassroomNeighbours::shared().board
            = [](LiveRoomVC &) { return std::make_unique<ClassroomMainBoard>(); };
    }
    void TearDown() override
    {
        ClassroomFixture::TearDown();
        ClassroomNeighbours::shared().resetForTesting();
    }
};

} // namespace

TEST_F(ClassroomColorBoardTest, ToolsAndHoverShowAndHideTheBoardBesideTheBar)
{
    LiveRoomWC *wc = open();
    ASSERT_NE(wc, nullptr);
    LiveRoomVC *vc = wc->relateContentVC();
    ASSERT_TRUE(entered());
    auto *board = dynamic_cast<ClassroomMainBoard *>(vc->neighbours().board.get());
    ASSERT_NE(board, nullptr);
    ColorBoardView *palette = board->palette();
    ASSERT_NE(palette, nullptr);
    EXPECT_FALSE(palette->isVisible());
    LeftToolView *tools = vc->leftToolView();
    const QRect bar = tools->geometry();

    const struct
    {
        LeftToolType tool;
        bool shown;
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
        if (!c.shown)
            continue;
        EXPECT_EQ(palette->pos(), QPoint(bar.left() - 188, bar.top() + c.dy)) << int(c.tool);
        EXPECT_EQ(palette->graphBaseV()->isHidden(), !c.shapeRow) << int(c.tool);
    }

    NotificationCenter &center = NotificationCenter::defaultCenter();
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
    palette->mouseEntered = true;
    center.post(NotificationNames::mouseExitedBtn, int(LeftToolType::drawing));
    ASSERT_TRUE(outlastTimers(600)); // the quarter second has passed
    EXPECT_TRUE(palette->isVisible());
}
