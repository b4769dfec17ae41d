#pragma once

// A classroom with the real main board in place of the fixture's plain one.

#include "ClassroomFixture.h"

#include "whiteboard/ClassroomMainBoard.h"

class ClassroomBoardFixture : public ClassroomFixture
{
protected:
    void SetUp() override
    {
        ClassroomFixture::SetUp();
        Whiteboard::install();
    }
    void TearDown() override
    {
        ClassroomFixture::TearDown();
        ClassroomNeighbours::shared().resetForTesting();
    }
    // Opens and enters the classroom and takes its main board.
    void enterWithBoard()
    {
        LiveRoomWC *wc = open();
        ASSERT_NE(wc, nullptr);
        vc = wc->relateContentVC();
        ASSERT_TRUE(entered());
        board = dynamic_cast<ClassroomMainBoard *>(vc->neighbours().board.get());
        ASSERT_NE(board, nullptr);
    }

    LiveRoomVC *vc = nullptr;
    ClassroomMainBoard *board = nullptr;
};
