// The tile's cup badge and raised-hand logo.
#include "media/MedalView.h"
#include "media/model/ClientMemberStatus.h"
#include "media/model/LiveRoomVLayoutManager.h"
#include "media/CameraIconView.h"

#include <gtest/gtest.h>

// Checks a tile's cup badge by its geometry and its raised-hand logo by its state, without showing
// a window. The number keeps its right edge and grows leftwards, with the cup touching its left
// side.
TEST(MedalViewTest, TheCountStaysAtTheRightAndPushesTheCupLeft)
{
    MedalView badge;
    badge.resize(60, 20);
    badge.setNumber(0);
    EXPECT_EQ(badge.text(), QStringLiteral("0"));
    const QRect narrow = badge.numberLabel->geometry();
    const int cupNarrow = badge.cupImgView->x();
    // QRect::right() is x + width - 1, so adding 1 gives the real edge: 55 in a badge 60 wide.
    EXPECT_EQ(narrow.right() + 1, 60 - 5);
    EXPECT_EQ(narrow.bottom() + 1, 20);
    badge.setNumber(12345);
    EXPECT_EQ(badge.numberLabel->geometry().right() + 1, 60 - 5);
    EXPECT_LT(badge.cupImgView->x(), cupNarrow);
    EXPECT_EQ(badge.cupImgView->geometry().right() + 1, badge.numberLabel->x());
    EXPECT_EQ(badge.cupImgView->size(), QSize(11, 11));
}

TEST(MedalViewTest, ARaisedHandBlinksOnTheTileUntilLowered)
{
    // The teacher is someone other than the tile's member s1; the shared manager is reset at the
    // end.
    LiveRoomVLayoutManager::shared().setTeacherId(QStringLiteral("t1"));
    CameraIconView tile;
    tile.setUpSubviews(QRectF());
    tile.uid = QStringLiteral("s1");
    ProtoMsg::MemberProps props;
    props.set_handup(1);
    tile.clientMemProps
        = std::make_shared<ClientMemberStatus>(QStringLiteral("s1"), props, 0, std::nullopt);
    tile.applyMemberProps();
    EXPECT_TRUE(tile.handsupLogo()->isBlinking());
    // The tile is never shown, so plain isVisible() would be false.
    EXPECT_TRUE(tile.handsupLogo()->isVisibleTo(&tile));
    tile.clientMemProps->memPro.set_handup(0);
    tile.applyMemberProps();
    EXPECT_FALSE(tile.handsupLogo()->isBlinking());
    EXPECT_FALSE(tile.handsupLogo()->isVisibleTo(&tile));
    LiveRoomVLayoutManager::shared().setTeacherId(QString());
}
