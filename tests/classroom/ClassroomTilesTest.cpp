// The camera tiles in the classroom against the in-process stand-in: the
// dock on the room's side, window control received and sent, the members'
// tiles and devices.
#include "classroom-service/routes/ServiceData.h"
#include "media/LiveRoomVLayoutManager.h"
#include "media/views/CameraIconView.h"
#include "panels/model/PanelGeometry.h"

#include "ClassroomFixture.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

class ClassroomTilesTest : public ClassroomFixture
{
protected:
    LiveRoomVLayoutManager &layout = LiveRoomVLayoutManager::shared();

    LiveRoomVC *enter()
    {
        LiveRoomWC *wc = open();
        if (!wc)
            return nullptr;
        vc = wc->relateContentVC();
        if (!entered())
            return nullptr;
        return vc;
    }
    void saveSetting(int areaType, bool shown, int logo = 1)
    {
        ServiceData::of(stand.service())
            .saveClassroomSetting(teacherId,
                QJsonObject {{"uId", teacherId}, {"cameraAreaType", areaType},
                    {"logoPositionType", logo}, {"cameraAreaShow", shown}});
    }

    LiveRoomVC *vc = nullptr;
};

TEST_F(ClassroomTilesTest, TheTeachersTileDocksOnTheRoomsSide)
{
    struct Case
    {
        int areaType;
        bool shown;
        CameraViewDockPosition side;
    } cases[] = {
        {1, true, CameraViewDockPosition::camera_left},
        {3, true, CameraViewDockPosition::camera_top},
        {2, false, CameraViewDockPosition::camera_right},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.areaType);
        saveSetting(c.areaType, c.shown);
        ASSERT_TRUE(enter());
        CameraIconView *tile = vc->teacherIcon();
        EXPECT_EQ(tile->parentWidget(), vc->view()); // in the classroom view, over the board
        ASSERT_TRUE(layout.fullArea);
        const QRectF board = *layout.fullArea;
        EXPECT_EQ(board, QRectF(vc->liveRoomBaseV()->geometry()));
        EXPECT_EQ(layout.cap, board.x());
        EXPECT_EQ(layout.topS + 30, board.y());
        EXPECT_EQ(layout.parkPosition, c.side);
        EXPECT_EQ(layout.cameraDockContainer.value(0), static_cast<CameraLayoutTile *>(tile));
        const QSizeF size = layout.tileSize();
        EXPECT_DOUBLE_EQ(size.width(), 180 * board.width() / 1280);
        EXPECT_EQ(tile->isHidden(), !c.shown);
        if (!c.shown) {
            EXPECT_TRUE(layout.isHiddenAllCamaras);
            EXPECT_EQ(layout.documentsMaximumArea, board);
        } else {
            EXPECT_EQ(tile->geometry(), layout.cameraDockContainer[0]->tileFrame().toRect());
            EXPECT_TRUE(layout.cameraViewsDockArea.contains(tile->windowFrame().center()));
        }
        for (QWidget *w : WindowRegistry::shared().windows(WindowKind::LiveRoom))
            w->close();
        spinFor(20);
        EXPECT_TRUE(layout.cameraDockContainer.isEmpty());
    }
}

} // namespace
