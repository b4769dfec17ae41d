/*
 * Puts fake camera tiles through the shared layout manager and compares the frames, areas and list
 * orders it produces with exact values. Most tests open a classroom, park the dock on one side and
 * then dock, free, maximise or hide tiles; these steps move tiles between the dock list and the
 * maximised list, while the documents get the part of the board the dock leaves. The manager is
 * one instance for the whole process, so the fixture resets it around each test and owns the tiles
 * that its lists merely point to. The last test needs no manager and checks how window percentages
 * turn into frames and back.
 */
#include "media/model/LiveRoomVLayoutManager.h"
#include "core/Preferences.h"
#include "media/model/CameraLayoutTile.h"
#include "media/model/ClientMemberStatus.h"
#include "media/model/LiveRoomViewSizeManager.h"
#include "media/model/WindowPercent.h"

#include <QJsonDocument>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// A tile without a widget: it stores whatever frame and hidden state the manager sets, so tests
// read the results straight from its fields.
class FakeTile : public CameraLayoutTile
{
public:
    explicit FakeTile(std::optional<QString> id, int role = 1, quint64 stageTime = 0)
    {
        // The id is moved from here, so the member status below is built from uid.
        uid = std::move(id);
        // A negative role leaves the tile without member properties, a case the ordering has to
        // cope with.
        if (role >= 0) {
            ProtoMsg::MemberProps props;
            props.set_role(ProtoMsg::MemberRole(role));
            props.set_upstagetime(stageTime);
            clientMemProps = std::make_shared<ClientMemberStatus>(uid, props, 0, std::nullopt);
        }
    }
    QRectF tileFrame() const override { return frame; }
    void setTileFrame(const QRectF &f) override { frame = f; }
    void setTileHidden(bool h) override { hidden = h; }
    bool isTileHidden() const override { return hidden; }
    void hideExtraView() override { ++barHidden; }

    QRectF frame;
    bool hidden = false;
    int barHidden = 0;
};

using Side = CameraViewDockPosition;

class LayoutTest : public ::testing::Test
{
protected:
    LiveRoomVLayoutManager &m = LiveRoomVLayoutManager::shared();
    int relayouts = 0;
    // Owns the tiles; the manager's lists hold plain pointers to them.
    std::vector<std::unique_ptr<FakeTile>> tiles;

    void SetUp() override
    {
        // The tile size limits are shared too, and one test changes them through a configuration.
        // Without this reset its minimum of 200 x 100 would reach the tests after it.
        LiveRoomViewSizeManager::shared().resetForTesting();
        m.resetForTesting();
        // Counts the requests to re-fit the documents. Tests set the counter to zero just before
        // the step they measure, since setting up may already have caused some.
        m.relayoutDocuments = [this] { ++relayouts; };
    }
    void TearDown() override
    {
        // Tiles go first, while the manager still has its lists: a destroyed tile drops out of
        // them, so no pointer to it stays behind.
        tiles.clear();
        m.resetForTesting();
    }
    // Opens the board used by most tests, from y 30 to y 720 and 1280 wide, with no margins. The
    // areas are computed last because they depend on the side, which is set directly here and so
    // triggers no layout.
    void board(Side side, bool studyHub = false)
    {
        m.beginClassroom(QRectF(0, 30, 1280, 690), 0, 0, QStringLiteral("t"), studyHub);
        m.parkPositionFromOuter = m.parkPosition = side;
        m.computeAreas();
    }
    // The pointer returned stays valid until the tile is erased or the list cleared: a growing
    // vector moves the unique_ptrs, not the tiles they own.
    FakeTile *tile(std::optional<QString> id, int role = 1, quint64 stageTime = 0)
    {
        tiles.push_back(std::make_unique<FakeTile>(std::move(id), role, stageTime));
        return tiles.back().get();
    }
    QStringList order(const QList<CameraLayoutTile *> &list)
    {
        QStringList ids;
        for (const CameraLayoutTile *t : list)
            ids.append(t->uid.value_or(QStringLiteral("-")));
        return ids;
    }
};

// On this board a tile is 180 x 97, and the dock is one tile deep. A top dock thus covers y 30 to
// 127 and leaves the documents 690 - 97 = 593; a left dock leaves 1280 - 180 = 1100 in width. The
// origin moves only for top and left docks, where the documents no longer start at the board's
// corner.
TEST_F(LayoutTest, AreasAndDockedTilesPerSide)
{
    struct Case
    {
        Side side;
        bool studyHub;
        QRectF dock, docs;
        QPointF origin;
        // In a row the tiles are 2 apart and centred: 3 * 180 + 2 * 2 = 544, and (1280 - 544) / 2
        // = 368. In a column they are 1 apart, at 30, 128 and 226. A study hub starts the row half
        // a tile further on, at 458, and the left column one tile height lower, at 127.
        QList<QPointF> tiles; // three tiles
    } cases[] = {
        {Side::camera_top, false, {0, 30, 1280, 97}, {0, 127, 1280, 593}, {0, 97},
            {{368, 30}, {550, 30}, {732, 30}}},
        {Side::camera_top, true, {0, 30, 1280, 97}, {0, 127, 1280, 593}, {0, 97},
            {{458, 30}, {640, 30}, {822, 30}}},
        {Side::camera_bottom, false, {0, 623, 1280, 97}, {0, 30, 1280, 593}, {0, 0},
            {{368, 623}, {550, 623}, {732, 623}}},
        {Side::camera_left, false, {0, 30, 180, 690}, {180, 30, 1100, 690}, {180, 0},
            {{0, 30}, {0, 128}, {0, 226}}},
        {Side::camera_left, true, {0, 30, 180, 690}, {180, 30, 1100, 690}, {180, 0},
            {{0, 127}, {0, 225}, {0, 323}}},
        {Side::camera_right, false, {1100, 30, 180, 690}, {0, 30, 1100, 690}, {0, 0},
            {{1100, 30}, {1100, 128}, {1100, 226}}},
    };
    for (const Case &c : cases) {
        // The trace joins side and hub in one number: the last digit is the hub flag, the rest the
        // side.
        SCOPED_TRACE(int(c.side) * 10 + c.studyHub);
        m.resetForTesting();
        tiles.clear();
        board(c.side, c.studyHub);
        FakeTile *a = tile(QStringLiteral("a"), 1, 1);
        FakeTile *b = tile(QStringLiteral("b"), 1, 2);
        FakeTile *d = tile(QStringLiteral("c"), 1, 3);
        for (FakeTile *t : {a, b, d})
            m.dockCamera(t);
        EXPECT_EQ(m.cameraViewsDockArea, c.dock);
        EXPECT_EQ(m.documentsMaximumArea, c.docs);
        EXPECT_EQ(m.pureBlackBoardOrigin, c.origin);
        const FakeTile *placed[] = {a, b, d};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(placed[i]->frame, QRectF(c.tiles[i], QSizeF(180, 97))) << i;
            EXPECT_EQ(placed[i]->originRect, placed[i]->frame);
            EXPECT_TRUE(placed[i]->isInDock && placed[i]->dragable && !placed[i]->isScale);
        }
    }
}

// Goes through each board, side and hub setting with 1 to 12 tiles. It checks rules rather than
// exact frames: the dock stays on the board, and neither dock nor tiles overlap the bar.
TEST_F(LayoutTest, TheDockAndItsTilesKeepOutOfTheToolBar)
{
    // The tool bar with its tab, 56 wide, centred on the board at its
    // trailing edge, as the classroom places it.
    const auto toolBar = [](const QRectF &board, double height) {
        // For a QRectF, right() is x + width, so on a board 1280 wide the bar starts at 1280 + 1 -
        // 56 = 1225. With a height of 440 around the centre at y 375 it starts at y 155, the same
        // bar the resize test below writes out.
        return QRectF(board.right() + 1 - 56, board.center().y() - height / 2, 56, height);
    };
    struct Board
    {
        QRectF area;
        double barHeight;
    } boards[] = {
        {{0, 30, 1280, 690}, 440}, // a laptop screen
        {{0, 30, 1280, 480}, 440}, // a short window: the bar reaches the top and bottom strips
        {{40, 60, 1920, 1000}, 480}, // a large screen with margins, a study-hub bar
        {{0, 30, 900, 600}, 400},
    };
    for (const Board &b : boards)
        for (const Side side :
            {Side::camera_left, Side::camera_right, Side::camera_top, Side::camera_bottom})
            for (const bool hub : {false, true})
                for (int n = 1; n <= 12; ++n) {
                    SCOPED_TRACE(QStringLiteral("board %1x%2 side %3 hub %4 tiles %5")
                                     .arg(b.area.width())
                                     .arg(b.area.height())
                                     .arg(int(side))
                                     .arg(hub)
                                     .arg(n)
                                     .toStdString());
                    m.resetForTesting();
                    tiles.clear();
                    const QRectF bar = toolBar(b.area, b.barHeight);
                    // The top margin passed in is the board's y less 30, as the board begins 30
                    // below it.
                    m.beginClassroom(b.area, b.area.x(), b.area.y() - 30, QStringLiteral("t"), hub);
                    m.parkPositionFromOuter = m.parkPosition = side;
                    m.setFullArea(b.area, bar);
                    for (int i = 0; i < n; ++i)
                        m.dockCamera(tile(QString::number(i), 1, quint64(i)));
                    // QRectF::intersects() is false for rectangles that only share an edge, so a
                    // dock may end exactly where the bar begins.
                    EXPECT_FALSE(m.cameraViewsDockArea.intersects(bar));
                    EXPECT_TRUE(b.area.contains(m.cameraViewsDockArea));
                    for (const auto &t : tiles) {
                        EXPECT_FALSE(t->frame.intersects(bar)) << t->uid->toStdString();
                        // An empty frame intersects nothing and would pass the check above, so a
                        // tile squeezed down to no width has to be caught here.
                        EXPECT_GT(t->frame.width(), 0);
                    }
                }
}

// The bar's left edge is the dock's right edge: 1225 - 180 = 1045, which is also the width left
// for the documents. When the board narrows the bar starts at 945 and the docked tile follows
// without being docked again. Each call to setFullArea asks for one re-fit.
TEST_F(LayoutTest, ADockBesideTheToolBarFollowsTheBoardsResize)
{
    board(Side::camera_right);
    FakeTile *a = tile(QStringLiteral("a"));
    m.dockCamera(a);
    relayouts = 0;
    m.setFullArea(QRectF(0, 30, 1280, 690), QRectF(1225, 155, 56, 440));
    EXPECT_EQ(m.cameraViewsDockArea, QRectF(1045, 30, 180, 690));
    EXPECT_EQ(m.documentsMaximumArea, QRectF(0, 30, 1045, 690));
    EXPECT_EQ(a->frame, QRectF(1045, 30, 180, 97));
    EXPECT_EQ(relayouts, 1);
    // The window narrowed: the bar came along with the board's edge.
    m.setFullArea(QRectF(0, 30, 1000, 690), QRectF(945, 155, 56, 440));
    EXPECT_EQ(a->frame.right(), 945);
    EXPECT_EQ(relayouts, 2);
}

TEST_F(LayoutTest, TileSizeFollowsTheBoardWidthAndTheLimitsOfEachClassroom)
{
    m.beginClassroom(QRectF(10, 40, 1920, 900), 10, 10, QStringLiteral("t"), false);
    // Tiles grow with the board: 1920 is 1.5 times 1280, so 180 x 97 becomes 270 x 145.5.
    EXPECT_EQ(m.tileSize(), QSizeF(270, 145.5));
    // A later classroom on another screen, after the configuration changed
    // the camera window's limits, measures with its own margins and sizes.
    LiveRoomViewSizeManager::shared().applyClassroomLayoutConfig(QJsonDocument::fromJson(
        R"({"data": {"classroom": {"cameraWindow": {"minW": 200, "minH": 100}}}})")
                                                                     .object());
    m.beginClassroom(QRectF(20, 55, 1280, 600), 20, 25, QStringLiteral("t2"), false);
    EXPECT_EQ(m.cap, 20);
    EXPECT_EQ(m.topS, 25);
    // The width alone would give 180 x 97; the new minimums raise both dimensions.
    EXPECT_EQ(m.tileSize(), QSizeF(200, 100));
    EXPECT_EQ(m.teacherId(), QStringLiteral("t2"));
}

// No classroom has begun here, so the manager has no teacher id of its own and reads the
// preference; with that cleared as well the result is empty.
TEST_F(LayoutTest, TeacherIdFallsBackToTheStoredUserId)
{
    Preferences::shared().setValue(QStringLiteral("u77"), PrefKeys::userId);
    EXPECT_EQ(m.teacherId(), QStringLiteral("u77"));
    m.resetForTesting();
    Preferences::shared().setValue(QVariant(), PrefKeys::userId);
    EXPECT_EQ(m.teacherId(), QString());
}

// Tiles are put into the container directly, in mixed order, because the sorting under test
// happens in layoutDock(), which reorders the container itself. Staff come as teacher, class
// teacher, transactor whatever their stage times, so "ct" with 50 precedes "tr" with 5. The tile
// without properties lands between the staff and the students, who follow by rising stage time.
TEST_F(LayoutTest, TileOrderStaffFirstThenStageTime)
{
    board(Side::camera_left);
    // Roles: 1 student, 2 teacher, 3 transactor, 4 class teacher.
    for (FakeTile *t : {tile(QStringLiteral("s30"), 1, 30), tile(QStringLiteral("tr"), 3, 5),
             tile(QStringLiteral("s10"), 1, 10), tile(QStringLiteral("ct"), 4, 50),
             tile(QStringLiteral("te"), 2, 40), tile(QStringLiteral("none"), -1)})
        m.cameraDockContainer.append(t);
    m.layoutDock();
    EXPECT_EQ(order(m.cameraDockContainer), QStringList({"te", "ct", "tr", "none", "s10", "s30"}));
    // Two transactors end up in reverse stage-time order.
    m.cameraDockContainer.clear();
    m.cameraDockContainer = {tile(QStringLiteral("s"), 1, 1), tile(QStringLiteral("tr10"), 3, 10),
        tile(QStringLiteral("tr20"), 3, 20)};
    m.layoutDock();
    EXPECT_EQ(order(m.cameraDockContainer), QStringList({"tr20", "tr10", "s"}));
}

TEST_F(LayoutTest, GridRows)
{
    // The index is the number of tiles, the entry the number of cells in each row from the top:
    // five tiles make a row of two over a row of three.
    const QList<QList<int>> rows = {{}, {1}, {2}, {3}, {2, 2}, {2, 3}, {3, 3}, {3, 4}, {4, 4},
        {3, 3, 3}, {3, 3, 4}, {4, 4, 3}, {4, 4, 4}, {4, 4, 5}, {5, 5, 4}, {}, {4, 4, 4, 4},
        {4, 4, 4, 5}, {5, 5, 5, 3}};
    for (int n = 0; n < rows.size(); ++n) {
        // The empty entry at 15 is only a placeholder that keeps the later entries at their own
        // index.
        if (n == 15)
            continue;
        const QList<CameraRect> cells = LiveRoomVLayoutManager::gridRects(n, 1000, 600);
        QList<int> counts;
        double lastY = -1;
        for (const CameraRect &c : cells) {
            // A change of y marks a new row. Starting from -1 makes the first cell, at y 0, open
            // one too, so counts.last() has an entry to raise.
            if (c.rect.y() != lastY)
                counts.append(0);
            lastY = c.rect.y();
            ++counts.last();
        }
        EXPECT_EQ(counts, rows[n]) << n;
        for (int i = 0; i < cells.size(); ++i)
            EXPECT_EQ(cells[i].idx, i);
    }
    EXPECT_TRUE(LiveRoomVLayoutManager::gridRects(-3, 100, 100).isEmpty());
    // Each row fills the full width on its own, so cells differ between rows: 1000 / 2 = 500 in
    // the first and 1000 / 3 in the second. Both rows are 600 / 2 = 300 high.
    const QList<CameraRect> five = LiveRoomVLayoutManager::gridRects(5, 1000, 600);
    EXPECT_EQ(five[0].rect, QRectF(0, 0, 500, 300));
    EXPECT_EQ(five[1].rect, QRectF(500, 0, 500, 300));
    EXPECT_DOUBLE_EQ(five[3].rect.x(), 1000.0 / 3);
    EXPECT_DOUBLE_EQ(five[3].rect.width(), 1000.0 / 3);
    EXPECT_EQ(five[4].rect.y(), 300);
}

// The grid fills the documents area, not the board. With the dock on the left that area is 1100
// wide from x 180, so two tiles get 550 each, at 180 and 730, over the full height of 690.
TEST_F(LayoutTest, MaximisingOneTilePutsEveryFreeTileOnTheGrid)
{
    board(Side::camera_left);
    FakeTile *a = tile(QStringLiteral("a"));
    FakeTile *b = tile(QStringLiteral("b"));
    FakeTile *c = tile(QStringLiteral("c"));
    for (FakeTile *t : {a, b, c})
        m.dockCamera(t);
    // The frame is set before the tile is freed, to show that leaving the dock does not move it.
    b->frame = QRectF(500, 300, 320, 180);
    m.setCameraDocked(b, false); // dragged out: free
    EXPECT_FALSE(m.isMaxed);
    EXPECT_EQ(b->frame, QRectF(500, 300, 320, 180));
    c->isScale = true;
    c->dragable = false;
    // Only c is asked for, yet b joins the grid because it is free, and the manager sets its
    // isScale and dragable as well. The docked tile stays where it is.
    m.setCameraInMaxArea(true, c);
    EXPECT_TRUE(m.isMaxed);
    EXPECT_EQ(order(m.maxAreaDockContainer), QStringList({"b", "c"}));
    EXPECT_EQ(b->frame, QRectF(180, 30, 550, 690));
    EXPECT_EQ(c->frame, QRectF(730, 30, 550, 690));
    EXPECT_TRUE(b->isScale && !b->dragable);
    // Both back: the grid is gone, isMaxed with it.
    m.setCameraInMaxArea(false, b);
    m.setCameraInMaxArea(false, c);
    EXPECT_FALSE(m.isMaxed);
    EXPECT_EQ(order(m.cameraDockContainer), QStringList({"a", "b", "c"}));
    // Back in the dock, c has its third slot again: 30 + 2 * 98 = 226.
    EXPECT_EQ(c->frame, QRectF(0, 226, 180, 97));
}

// The board's origin is taken off the documents area and the size is kept: (200 - 20, 70 - 40)
// gives (180, 30). Without a board there is nothing to subtract.
TEST_F(LayoutTest, AMaximisedWindowTakesTheDocumentsAreaFromTheBoardsOrigin)
{
    struct Case
    {
        const char *what;
        std::optional<QRectF> board;
        QRectF expected;
    };
    const Case cases[] = {
        {"no board yet: the area as is", std::nullopt, QRectF(200, 70, 900, 600)},
        {"board at the view's origin", QRectF(0, 0, 1280, 720), QRectF(200, 70, 900, 600)},
        {"board inset in the view", QRectF(20, 40, 1280, 720), QRectF(180, 30, 900, 600)},
    };
    for (const Case &c : cases) {
        // Both areas are written directly, so no layout runs and the result depends on these two
        // values alone.
        m.fullArea = c.board;
        m.documentsMaximumArea = QRectF(200, 70, 900, 600);
        EXPECT_EQ(m.maximisedFrame(), c.expected) << c.what;
    }
}

TEST_F(LayoutTest, AnEmptyDockGivesTheDocumentsTheBoardAndReFitsThemOnce)
{
    board(Side::camera_left);
    FakeTile *a = tile(QStringLiteral("a"));
    m.dockCamera(a);
    relayouts = 0;
    m.removeCamera(QStringLiteral("a"));
    EXPECT_EQ(m.documentsMaximumArea, QRectF(0, 30, 1280, 690));
    EXPECT_EQ(m.pureBlackBoardOrigin, QPointF(0, 0));
    EXPECT_EQ(relayouts, 1);
    // The tile has already gone, so a second removal changes nothing and must not make the
    // documents re-fit again.
    m.removeCamera(QStringLiteral("a"));
    EXPECT_EQ(relayouts, 1);
    relayouts = 0;
    // The first tile back takes the strip from the documents again, with one re-fit for the
    // change.
    m.setCameraDocked(a, true);
    EXPECT_EQ(m.documentsMaximumArea, QRectF(180, 30, 1100, 690));
    EXPECT_EQ(relayouts, 1);
}

// Tiles are matched by uid, not by pointer. Docking "again" while "a" is in the list therefore
// adds nothing, and of the two tiles without a uid only the first gets in.
TEST_F(LayoutTest, ListsHoldOneTilePerMemberAndForgetDestroyedTiles)
{
    board(Side::camera_left);
    FakeTile *a = tile(QStringLiteral("a"));
    FakeTile *again = tile(QStringLiteral("a")); // a fresh tile of a returning member
    FakeTile *anon1 = tile(std::nullopt);
    FakeTile *anon2 = tile(std::nullopt);
    m.dockCamera(a);
    m.dockCamera(again);
    m.dockCamera(anon1);
    m.dockCamera(anon2);
    EXPECT_EQ(m.cameraDockContainer, QList<CameraLayoutTile *>({a, anon1}));
    // Freeing "again" takes the older tile with the same uid out of the dock, and the tile passed
    // in goes to the other list. One member thus never has two tiles in the lists.
    m.setCameraDocked(again, false);
    EXPECT_EQ(m.cameraDockContainer, QList<CameraLayoutTile *>({anon1}));
    EXPECT_EQ(m.maxAreaDockContainer, QList<CameraLayoutTile *>({again}));
    m.removeCamera(QString()); // a tile without uid never matches
    EXPECT_EQ(m.cameraDockContainer.size(), 1);
    // The tile is destroyed without telling the manager, whose list must still drop it, or the
    // next layout would follow a dangling pointer.
    tiles.erase(tiles.begin() + 1); // "again" destroyed
    EXPECT_TRUE(m.maxAreaDockContainer.isEmpty());
}

TEST_F(LayoutTest, HideAllGathersTheTilesAndShowingGivesTheStripBack)
{
    board(Side::camera_top);
    FakeTile *a = tile(QStringLiteral("a"));
    FakeTile *b = tile(QStringLiteral("b"));
    m.dockCamera(a);
    m.dockCamera(b);
    b->isScale = true;
    m.setCameraInMaxArea(true, b);
    ASSERT_TRUE(m.isMaxed);
    relayouts = 0;
    // Hiding does more than set flags: it ends the maximised grid, moves b back to the dock list
    // and gives the documents the whole board, all with a single re-fit.
    m.setAllCamerasHidden(true);
    EXPECT_FALSE(m.isMaxed);
    EXPECT_TRUE(a->hidden && b->hidden);
    EXPECT_EQ(m.documentsMaximumArea, *m.fullArea);
    EXPECT_EQ(order(m.cameraDockContainer), QStringList({"a", "b"}));
    EXPECT_TRUE(m.maxAreaDockContainer.isEmpty());
    EXPECT_EQ(relayouts, 1);
    // A member docked meanwhile arrives hidden.
    FakeTile *c = tile(QStringLiteral("c"));
    relayouts = 0;
    // Docking a tile normally takes the strip from the documents. While all cameras are hidden it
    // must not, so the tile only joins the list and no re-fit is asked for.
    m.dockCamera(c);
    EXPECT_TRUE(c->hidden);
    // The documents keep the whole board while every camera is hidden.
    EXPECT_EQ(m.documentsMaximumArea, *m.fullArea);
    EXPECT_EQ(relayouts, 0);
    m.setAllCamerasHidden(false);
    EXPECT_FALSE(a->hidden || b->hidden || c->hidden);
    // Showing counts the dock again: its 97 come off the top, so the documents start at 127 and
    // are 593 high.
    EXPECT_EQ(m.documentsMaximumArea, QRectF(0, 127, 1280, 593));
    EXPECT_EQ(a->frame.y(), 30);
}

// During a screen share a bottom dock's tiles go in a row at the top, and a right dock's in a
// column at the left. Both are packed without gaps: two tiles take 360, so the row starts at (1280
// - 360) / 2 = 460 and goes on at 640, and the column steps by 97. A left dock keeps its usual
// step of 98.
TEST_F(LayoutTest, ScreenShareLayout)
{
    struct Case
    {
        Side side;
        QList<QPointF> at;
    } cases[] = {
        {Side::camera_bottom, {{460, 30}, {640, 30}}},
        {Side::camera_right, {{0, 30}, {0, 127}}},
        {Side::camera_left, {{0, 30}, {0, 128}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.side));
        m.resetForTesting();
        tiles.clear();
        board(c.side);
        FakeTile *a = tile(QStringLiteral("a"), 1, 1);
        FakeTile *b = tile(QStringLiteral("b"), 1, 2);
        m.dockCamera(a);
        m.dockCamera(b);
        // One tile is freed first, because the layout also has to gather free tiles back into the
        // dock.
        m.setCameraDocked(b, false);
        m.layoutCamerasForScreenShare();
        EXPECT_TRUE(m.maxAreaDockContainer.isEmpty());
        EXPECT_EQ(a->frame.topLeft(), c.at[0]);
        EXPECT_EQ(b->frame.topLeft(), c.at[1]);
        EXPECT_EQ(b->originRect, b->frame);
    }
}

// An empty optional leaves its setting as it is, so each call below changes one thing only.
TEST_F(LayoutTest, RoomSettings)
{
    board(Side::camera_top);
    FakeTile *a = tile(QStringLiteral("a"));
    FakeTile *b = tile(QStringLiteral("b"));
    m.dockCamera(a);
    m.dockCamera(b);
    m.setCameraDocked(b, false);
    struct Case
    {
        // Types 2 to 5 each name a side; any other value tried here, 77 included, falls back to
        // the left.
        qint32 type;
        Side side;
    } sides[] = {{2, Side::camera_right}, {3, Side::camera_top}, {4, Side::camera_bottom},
        {5, Side::camera_left}, {0, Side::camera_left}, {1, Side::camera_left},
        {77, Side::camera_left}};
    for (const Case &c : sides) {
        m.applyClassroomSettings(c.type, std::nullopt, std::nullopt);
        EXPECT_EQ(m.parkPosition, c.side) << c.type;
        EXPECT_EQ(m.parkPositionFromOuter, c.side) << c.type;
    }
    // The change of side brought the free tile back into the dock.
    EXPECT_EQ(order(m.cameraDockContainer), QStringList({"a", "b"}));
    // The last type tried parks the dock on the left, so b sits in the second slot of the column,
    // 30 + 98 = 128.
    EXPECT_EQ(b->frame, QRectF(0, 128, 180, 97));

    // The position is preset so that the two logo types can be told apart: 4 is stored but leaves
    // the position alone, while 0 clears it to logo_none.
    m.logoPosition = LogoLocation::logo_left;
    m.applyClassroomSettings(std::nullopt, 4, std::nullopt);
    EXPECT_EQ(m.logoMsgType, 4);
    EXPECT_EQ(m.logoPosition, LogoLocation::logo_left);
    m.applyClassroomSettings(std::nullopt, 0, std::nullopt);
    EXPECT_EQ(m.logoPosition, LogoLocation::logo_none);
    // The third setting says whether cameras are shown, so false hides them all.
    m.applyClassroomSettings(std::nullopt, std::nullopt, false);
    EXPECT_TRUE(m.isHiddenAllCamaras && a->hidden && b->hidden);
}

// The line is 1 thick and lies on the documents' side of the edge. A left dock ends at 180 and the
// line starts there; a right dock starts at 1100, so the line is at 1099. The same holds for 127
// at the top and 623 - 1 = 622 at the bottom.
TEST_F(LayoutTest, DividerAlongTheDocksInnerEdge)
{
    const struct
    {
        Side side;
        QRectF line;
    } cases[] = {{Side::camera_left, {180, 30, 1, 690}}, {Side::camera_right, {1099, 30, 1, 690}},
        {Side::camera_top, {0, 127, 1280, 1}}, {Side::camera_bottom, {0, 622, 1280, 1}}};
    for (const auto &c : cases) {
        board(c.side);
        EXPECT_EQ(m.placeDivideLine(), c.line) << int(c.side);
    }
}

// Docking, the screen share layout and hiding must all cope with no classroom having begun. The
// odd frame is a marker: if any of them placed the tile, it would change.
TEST_F(LayoutTest, NothingMovesWithoutABoard)
{
    FakeTile *a = tile(QStringLiteral("a"));
    a->frame = QRectF(1, 2, 3, 4);
    m.dockCamera(a);
    m.layoutCamerasForScreenShare();
    m.setAllCamerasHidden(true);
    EXPECT_EQ(a->frame, QRectF(1, 2, 3, 4));
    EXPECT_EQ(m.documentsMaximumArea, QRectF());
}

TEST(WindowPercentTest, Conversions)
{
    const QRectF board(40, 30, 1280, 690);
    // All four percentages are taken from the board's width, y and height too: 10 % of 1280 is
    // 128, plus 40 is 168, and 5 % is 64, plus 30 is 94. The size comes out as 20 % = 256 and
    // 11.25 % = 144.
    const QPointF origin(40, 30); // (cap, topS + 30)
    // Received percentages to a camera frame.
    EXPECT_EQ(WindowPercent::toFrame(10, 5, 20, 11.25, origin, board, {180, 97}, {180, 97}),
        QRectF(168, 94, 256, 144));
    // w 0 keeps the size.
    EXPECT_EQ(WindowPercent::toFrame(10, 5, 0, 11.25, origin, board, {180, 97}, {180, 97}),
        QRectF(168, 94, 180, 97));
    // Positions clamp to −100…200 %, sizes between the kind's minimum and the board.
    EXPECT_EQ(WindowPercent::toFrame(1e9, -1e9, 1e9, 0.001, origin, board, {1, 1}, {180, 97}),
        QRectF(40 + 2560, 30 - 1280, 1280, 97));
    // Positions that are not finite count as 0, which leaves the origin. A width of NaN acts like
    // a width of 0 and keeps the whole current size: 5 % would make the height 64, yet it stays
    // 60.
    EXPECT_EQ(WindowPercent::toFrame(NAN, INFINITY, NAN, 5, origin, board, {50, 60}, {1, 1}),
        QRectF(40, 30, 50, 60));
    // A board without width has nothing to take percentages from, so there is no frame at all
    // rather than an empty one.
    EXPECT_FALSE(WindowPercent::toFrame(1, 1, 1, 1, origin, QRectF(0, 0, 0, 10), {}, {}));
    // The first argument says whether the value was sent. An absent or non-finite value yields
    // nothing, while -3 passes unchanged, since clamping is left to toFrame().
    EXPECT_FALSE(WindowPercent::received(true, NAN));
    EXPECT_FALSE(WindowPercent::received(true, -INFINITY));
    EXPECT_FALSE(WindowPercent::received(false, 3));
    EXPECT_EQ(WindowPercent::received(true, -3), -3);

    // A frame to percentages: board 1280 wide, cap 0, topS 0.
    const auto p = WindowPercent::fromFrame(QRectF(640, 330, 320, 180), QPointF(0, 30), 1280);
    // The way back also divides by the width alone, after taking off the origin: y is (330 - 30) /
    // 1280 = 23.4375 % and the height 180 / 1280 = 14.0625 %.
    ASSERT_TRUE(p);
    EXPECT_EQ(p->x, 50);
    EXPECT_EQ(p->y, 23.4375);
    EXPECT_EQ(p->w, 25);
    EXPECT_EQ(p->h, 14.0625);
    // A width of zero or less, or a frame with a value that is not a number, gives no percentages,
    // so nothing unusable can be passed on.
    EXPECT_FALSE(WindowPercent::fromFrame(QRectF(1, 2, 3, 4), QPointF(), 0));
    EXPECT_FALSE(WindowPercent::fromFrame(QRectF(1, 2, 3, 4), QPointF(), -5));
    EXPECT_FALSE(WindowPercent::fromFrame(QRectF(NAN, 2, 3, 4), QPointF(), 100));
}

} // namespace
