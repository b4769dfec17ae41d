// The participant tile: its video, placeholder, canvas binding, microphone
// icon and reward badge.
#include "media/CameraIconView.h"
#include "app/controls/SoundWaveView.h"
#include "app/shell/Global.h"
#include "media/ExtraFuncView.h"
#include "media/model/ClientMemberStatus.h"
#include "media/model/LiveRoomVLayoutManager.h"

#include "TestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QScreen>
#include <gtest/gtest.h>
#include <thread>

namespace {

// A frame with a different colour on each side, so that a single pixel near the left or right edge
// tells whether the picture was drawn mirrored.
QImage halves(QColor left, QColor right)
{
    QImage image(40, 30, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(0, 0, 20, 30, left);
    p.fillRect(20, 0, 20, 30, right);
    return image;
}

} // namespace

// The pushes happen on a second thread while this one is blocked in join(), so nothing can be
// painted until waitUntil lets events run. That makes the test check both the handover between
// threads and the merging of many frames into few paints.
TEST(CameraIconViewTest, FramesFromAnotherThreadShowAndAStoppedStreamLeavesThePlaceholder)
{
    CameraIconView tile;
    tile.setUpSubviews(QRectF());
    tile.resize(181, 97);
    tile.show();
    EXPECT_FALSE(tile.showsVideo());
    EXPECT_TRUE(tile.noCameraView()->isVisible());

    // Frames are written on the engine's threads; only the newest is painted.
    const RtcVideoSinkPtr sink = tile.contentView()->sink();
    // The sink pointer is captured by value, so the thread holds its own reference to the sink and
    // does not touch the tile.
    std::thread engine([sink] {
        for (int i = 0; i < 50; ++i)
            sink->pushFrame(halves(Qt::red, Qt::blue));
    });
    engine.join();
    ASSERT_TRUE(waitUntil([&] { return tile.showsVideo(); }));
    // The sink counts each pushed frame, while the view may paint far fewer: 50 pushes must cost
    // less than 10 paints.
    EXPECT_EQ(sink->frameCount(), 50u);
    ASSERT_TRUE(waitUntil([&] { return tile.contentView()->paintedFrames() > 0; }));
    EXPECT_LT(tile.contentView()->paintedFrames(), 10u);
    QImage shot = tile.grab().toImage();
    // On a tile 181 wide, x 10 lies in the left half of the picture and x 170 in the right half.
    EXPECT_EQ(QColor(shot.pixel(10, 40)), QColor(Qt::red));
    EXPECT_EQ(QColor(shot.pixel(170, 40)), QColor(Qt::blue));

    // The local picture is mirrored.
    tile.setMirrored(true);
    shot = tile.grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(10, 40)), QColor(Qt::blue));

    // Clearing the sink is what ends the video; the tile notices it through events, hence the wait
    // instead of a direct check.
    sink->clear();
    ASSERT_TRUE(waitUntil([&] { return !tile.showsVideo(); }));
}

// A detached canvas stays allocated with a null view, and a later bind fills the same tile's
// canvas again. The tile has two picture widgets, and binding or showTRTCView() decides which of
// them is shown.
TEST(CameraIconViewTest, AgoraCanvasBindsDetachesAndReattaches)
{
    CameraIconView tile;
    tile.setUpSubviews(QRectF());
    tile.bindAgoraCanvas(42);
    ASSERT_TRUE(tile.agoraCanvas);
    EXPECT_EQ(tile.agoraUid, 42u);
    EXPECT_EQ(tile.agoraCanvas->view, tile.agoraContentView()->sink());
    EXPECT_EQ(tile.agoraCanvas->renderMode, 1);
    // isVisibleTo() asks whether the widget would show if the tile did; isVisible() would be false
    // throughout, because this tile is never shown.
    EXPECT_FALSE(tile.contentView()->isVisibleTo(&tile));
    EXPECT_TRUE(tile.agoraContentView()->isVisibleTo(&tile));
    // With these two flags the call detaches: the canvas loses its view and its widget is hidden.
    tile.bindAgoraCanvas(42, true, false);
    EXPECT_FALSE(tile.agoraCanvas->view);
    EXPECT_FALSE(tile.agoraContentView()->isVisibleTo(&tile));
    tile.bindAgoraCanvas(43);
    EXPECT_EQ(tile.agoraCanvas->view, tile.agoraContentView()->sink());
    // The canvas follows the new uid although the tile's own agoraUid does not, so the two can
    // differ after a second binding.
    EXPECT_EQ(tile.agoraCanvas->uid, 43u);
    EXPECT_EQ(tile.agoraUid, 42u); // kept from the first binding
    tile.showTRTCView();
    EXPECT_TRUE(tile.contentView()->isVisibleTo(&tile));
    EXPECT_FALSE(tile.agoraContentView()->isVisibleTo(&tile));
}

// Without member props the other values do not count. Off stage (0), speakable 2 with microphone 1
// still gives the icon in use, while speakable 1 gives only the "normal_tx" picture. On stage (1),
// a microphone value of 3 and a speakable value of 0 lead to different pictures. micOnUse is true
// just for the rows that end in "ic_mc_mkf_normal".
TEST(CameraIconViewTest, MicrophoneIconFollowsStageSpeakableAndMicrophone)
{
    struct Case
    {
        bool hasProps;
        int stage;
        int speakable;
        // An empty value stands for a microphone state that was never reported; off stage it gives
        // the same picture as 2.
        std::optional<int> mic;
        const char *image;
        bool onUse;
    };
    const Case cases[] = {
        {false, 1, 1, 1, "ic_mc_mkf_jinyan_yichang", false},
        {true, 0, 1, 1, "ic_mc_mkf_normal_tx", false},
        {true, 0, 0, 1, "ic_mc_mkf_jinyanjinyongyichang_tx", false},
        {true, 0, 1, 2, "ic_mc_mkf_jinyanjinyongyichang_tx", false},
        {true, 0, 1, std::nullopt, "ic_mc_mkf_jinyanjinyongyichang_tx", false},
        {true, 0, 2, 1, "ic_mc_mkf_normal", true},
        {true, 1, 1, 3, "ic_mc_mkf_jinyan_yichang", false},
        {true, 1, 0, 1, "ic_mc_mkf_jinyan", false},
        {true, 1, 1, 1, "ic_mc_mkf_normal", true},
    };
    for (const Case &c : cases) {
        CameraIconView tile;
        tile.setUpSubviews(QRectF());
        tile.updateMicLogo(c.hasProps, c.stage, c.speakable, c.mic);
        EXPECT_EQ(tile.micImageName(), QString::fromLatin1(c.image)) << c.stage << c.speakable;
        EXPECT_EQ(tile.micOnUse, c.onUse);
        // The chosen picture is drawn; its name never shows as a tip.
        const QPixmap drawn = tile.micLogo()->pixmap();
        ASSERT_FALSE(drawn.isNull()) << c.image;
        // Both sides are converted to one format first, because images stored in different formats
        // do not compare equal even when they look the same.
        const QImage expected
            = QPixmap(QStringLiteral(":/images/%1.png").arg(QString::fromLatin1(c.image)))
                  .toImage()
                  .convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(expected.isNull()) << c.image;
        EXPECT_EQ(drawn.toImage().convertToFormat(QImage::Format_ARGB32), expected) << c.image;
        EXPECT_TRUE(tile.micLogo()->toolTip().isEmpty()) << c.image;
        // A volume of 50 sizes the bar either way; it shows only in use.
        tile.setVolume(50);
        EXPECT_DOUBLE_EQ(tile.frameGraph()->waveLayerFrame().height(), 30);
    }
}

// The teacher is recognised by comparing the tile's uid with the id in the shared layout manager.
// The student tile has no uid at all, which counts as not being the teacher.
TEST(CameraIconViewTest, RewardBadgeOnStudentsOnly)
{
    LiveRoomVLayoutManager::shared().setTeacherId(QStringLiteral("t1"));
    CameraIconView teacher;
    teacher.setUpSubviews(QRectF());
    teacher.uid = QStringLiteral("t1");
    teacher.setRewardNumber(3);
    EXPECT_FALSE(teacher.rewardBadge()->isVisibleTo(&teacher));
    CameraIconView student;
    student.setUpSubviews(QRectF());
    student.setRewardNumber(12);
    EXPECT_TRUE(student.rewardBadge()->isVisibleTo(&student));
    EXPECT_EQ(student.rewardBadge()->text(), QStringLiteral("12"));
    // The manager outlives the test, so the id is cleared for the tests that follow.
    LiveRoomVLayoutManager::shared().setTeacherId(QString());
}

namespace {

// What the tile reported to its controller, in order.
class RecordingDelegate : public CameraIconDelegate
{
public:
    QStringList calls;
    void animateCameraUndock(CameraIconView *, bool, double x, double y) override
    {
        calls.append(QStringLiteral("undock %1 %2").arg(x).arg(y));
    }
    void sendCameraMoved(CameraIconView *, double x, double y) override
    {
        calls.append(QStringLiteral("moved %1 %2").arg(x).arg(y));
    }
    void sendCameraMaximized(bool maximised, CameraIconView *, bool) override
    {
        calls.append(QStringLiteral("maximised %1").arg(maximised));
    }
    void sendCameraMinimized(CameraIconView *, bool) override
    {
        calls.append(QStringLiteral("minimised"));
    }
    void raiseCameraWindow(CameraIconView *) override { calls.append(QStringLiteral("raise")); }
};

// A tile on a board of 1280 × 720 whose origin is off the view's, with its
// dock on the given side.
class TileOnBoard : public ::testing::Test
{
protected:
    LiveRoomVLayoutManager &layout = LiveRoomVLayoutManager::shared();
    QWidget room;
    CameraIconView *tile = nullptr;
    RecordingDelegate delegate;
    // It spans x 60 to 1340 and y 80 to 800. Code that took the origin to be 0, 0 would give wrong
    // results here.
    const QRectF board {60, 80, 1280, 720};

    void SetUp() override
    {
        room.resize(1600, 1000);
        room.show();
        layout.fullArea = board;
        park(CameraViewDockPosition::camera_left);
    }
    void TearDown() override { layout.resetForTesting(); }

    // The side and the strip have to change together, since a tile is judged by both. The left
    // strip covers x 60 to 210, the right one 1190 to 1340, the top one y 80 to 170 and the bottom
    // one 710 to 800.
    void park(CameraViewDockPosition side)
    {
        layout.parkPosition = side;
        switch (side) {
        case CameraViewDockPosition::camera_left:
            layout.cameraViewsDockArea = QRectF(board.left(), board.top(), 150, board.height());
            break;
        case CameraViewDockPosition::camera_right:
            layout.cameraViewsDockArea
                = QRectF(board.right() - 150, board.top(), 150, board.height());
            break;
        case CameraViewDockPosition::camera_top:
            layout.cameraViewsDockArea = QRectF(board.left(), board.top(), board.width(), 90);
            break;
        case CameraViewDockPosition::camera_bottom:
            layout.cameraViewsDockArea
                = QRectF(board.left(), board.bottom() - 90, board.width(), 90);
            break;
        }
    }
    // A fresh tile at `frame`, docked or floating, its dock place `home`.
    void place(const QRectF &frame, bool docked, const QRectF &home = QRectF())
    {
        // The old tile is deleted first, so that a case cannot inherit drag or slide state from
        // the one before it.
        delete tile;
        tile = new CameraIconView(&room);
        tile->setUpSubviews(home);
        tile->delegate = &delegate;
        tile->isInDock = docked;
        tile->setWindowFrame(frame);
        tile->show();
        // Cleared last, so that reports caused by the set-up itself do not count.
        delegate.calls.clear();
    }
    void send(QEvent::Type type, QPointF local)
    {
        // The button state in a mouse event describes the moment after it: on a release the left
        // button is already up, on a press or a move it is down.
        const Qt::MouseButtons held
            = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, local, tile->mapToGlobal(local), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(tile, &e);
    }
    // Pointer positions in the room.
    void press(QPointF at) { send(QEvent::MouseButtonPress, tile->mapFromParent(at)); }
    // The conversion is done anew at each call, because the tile moves during a drag and the same
    // point in the room then has another local position.
    void moveTo(QPointF at) { send(QEvent::MouseMove, tile->mapFromParent(at)); }
    void release(QPointF at) { send(QEvent::MouseButtonRelease, tile->mapFromParent(at)); }
};

// Compares with a small tolerance, since frames that went through the tile ratio carry rounding
// errors.
bool near(const QRectF &a, const QRectF &b)
{
    return std::abs(a.x() - b.x()) < 1e-6 && std::abs(a.y() - b.y()) < 1e-6
        && std::abs(a.width() - b.width()) < 1e-6 && std::abs(a.height() - b.height()) < 1e-6;
}

std::string text(const QRectF &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())
        .toStdString();
}

} // namespace

// A corner drag takes the larger of the two pointer steps as the change in width, even when that
// step is vertical, and works out the height from the ratio. A step of (4, -6) at the top right
// corner gives 400 + 6 = 406 wide and 406 / (181 / 97), about 217.6, high. The two steps must both
// point outwards or both inwards; otherwise nothing changes.
TEST_F(TileOnBoard, CornersResizeAtTheTileRatioDownToTheLeastWidthWithTheOppositeCornerStill)
{
    const QRectF start(500, 300, 400, 400 / (181.0 / 97.0));
    const double rate = 181.0 / 97.0;
    // The least width scales with the board: on this one, 1280 wide, it is exactly 181.
    const double least = board.width() * 181 / 1280;
    struct Case
    {
        // The start tile is 400 by about 214.4, so each grip lies within ten points of both edges
        // at its corner.
        QPointF grip; // from the tile's top left
        QPointF step;
        double width; // 0: nothing changes
        const char *still; // the corner that keeps its place
    };
    const Case cases[] = {
        {{395, 205}, {6, 4}, 406, "topLeft"},
        {{5, 5}, {-5, -3}, 405, "bottomRight"},
        {{395, 5}, {4, -6}, 406, "bottomLeft"},
        {{5, 205}, {-4, 6}, 406, "topRight"},
        {{395, 205}, {-3, -5}, 395, "topLeft"},
        {{5, 5}, {300, 250}, least, "bottomRight"}, // held at the least width
        {{395, 5}, {-300, 260}, least, "bottomLeft"},
        {{395, 205}, {5, -5}, 0, ""}, // against the corner
        {{395, 205}, {5, 0}, 0, ""},
    };
    for (const Case &c : cases) {
        place(start, false);
        // Checked before the drag, as two rows expect this very width: 400 - 300 would be 100, so
        // the tile is held at 181.
        ASSERT_DOUBLE_EQ(tile->scaledMinWidth, least);
        const QPointF grip = start.topLeft() + c.grip;
        press(grip);
        moveTo(grip + c.step);
        const QRectF now = tile->windowFrame();
        const std::string label = std::to_string(c.step.x()) + "," + std::to_string(c.step.y());
        if (c.width == 0) {
            EXPECT_TRUE(near(now, start)) << label << " " << text(now);
            // No release is sent here; the next place() deletes the tile while it is still
            // pressed.
            continue;
        }
        EXPECT_DOUBLE_EQ(now.width(), c.width) << label;
        EXPECT_DOUBLE_EQ(now.height(), c.width / rate) << label;
        const std::string still = c.still;
        const QPointF was = still == "topLeft" ? start.topLeft()
            : still == "topRight"              ? start.topRight()
            : still == "bottomLeft"            ? start.bottomLeft()
                                               : start.bottomRight();
        const QPointF is = still == "topLeft" ? now.topLeft()
            : still == "topRight"             ? now.topRight()
            : still == "bottomLeft"           ? now.bottomLeft()
                                              : now.bottomRight();
        // The opposite corner must not drift. When the top or left edge moves, the origin has to
        // change by exactly what the size changes, also where the least width cuts the step short.
        EXPECT_NEAR(is.x(), was.x(), 1e-9) << label;
        EXPECT_NEAR(is.y(), was.y(), 1e-9) << label;
        // Released, the controller hears the new origin.
        release(grip + c.step);
        // The move is reported before the raise. The expected text is formatted with arg() just as
        // the delegate does it, so rounding is the same on both sides.
        EXPECT_EQ(delegate.calls,
            QStringList({QStringLiteral("moved %1 %2").arg(now.x()).arg(now.y()), "raise"}));
    }
}

// The tile is stopped at the board's edges while the pointer runs far beyond them. With the step
// (2000, 2000) the 300 by 160 tile ends at 1040, 640, where its right and bottom edges meet 1340
// and 800.
TEST_F(TileOnBoard, FreeMovesStayOnTheBoard)
{
    struct Case
    {
        CameraViewDockPosition side;
        QPointF by;
    };
    // The dock on the side the pointer never reaches.
    const Case cases[] = {
        {CameraViewDockPosition::camera_left, {2000, 2000}},
        {CameraViewDockPosition::camera_right, {-2000, -2000}},
        {CameraViewDockPosition::camera_bottom, {2000, -2000}},
        {CameraViewDockPosition::camera_top, {-2000, 2000}},
    };
    for (const Case &c : cases) {
        park(c.side);
        const QRectF start(600, 400, 300, 160);
        place(start, false);
        const QPointF grip = start.center();
        press(grip);
        // Two steps rather than one: the first already reaches the edges, so the second shows that
        // pushing on against them changes nothing.
        moveTo(grip + c.by / 2);
        moveTo(grip + c.by);
        const QRectF now = tile->windowFrame();
        EXPECT_EQ(now.size(), start.size());
        EXPECT_TRUE(board.contains(now)) << text(now);
        EXPECT_DOUBLE_EQ(c.by.x() > 0 ? now.right() : now.left(),
            c.by.x() > 0 ? board.right() : board.left());
        EXPECT_DOUBLE_EQ(c.by.y() > 0 ? now.bottom() : now.top(),
            c.by.y() > 0 ? board.bottom() : board.top());
        // Coming back, the tile follows the pointer again from where it stopped.
        moveTo(grip + c.by - QPointF(c.by.x() > 0 ? 10 : -10, 0));
        // Each move counts from the previous pointer position, not from the press. In the first
        // row the pointer comes back by 10 while still far outside the board, and the tile goes at
        // once from x 1040 to 1030.
        EXPECT_DOUBLE_EQ(tile->windowFrame().x(), now.x() - (c.by.x() > 0 ? 10 : -10));
        release(grip + c.by);
    }
}

// Each move is judged on its own step, not on the whole way since the press. In the left dock, (3,
// 20) is mostly along the strip and moves the tile by (0, 20); the next step, (12, -4), is mostly
// across and counts in full, so the tile ends at (12, 16) from home.
TEST_F(TileOnBoard, ADockedTileKeepsToItsStripUntilThePointerPassesItsInnerEdge)
{
    struct Case
    {
        CameraViewDockPosition side;
        QPointF along; // mostly along the dock: only that part moves the tile
        QPointF across; // mostly across, still inside: both parts move it
        QPointF out; // from the press, past the inner edge
    };
    const Case cases[] = {
        {CameraViewDockPosition::camera_left, {3, 20}, {12, -4}, {200, 0}},
        {CameraViewDockPosition::camera_right, {-3, -20}, {-12, 4}, {-200, 0}},
        {CameraViewDockPosition::camera_top, {20, 3}, {-4, 12}, {0, 120}},
        {CameraViewDockPosition::camera_bottom, {-20, -3}, {4, -12}, {0, -120}},
    };
    for (const Case &c : cases) {
        park(c.side);
        const QRectF D = layout.cameraViewsDockArea;
        // The tile is centred in the strip and smaller than it, leaving room for the across step
        // without the pointer reaching the inner edge.
        const QRectF home(D.center() - QPointF(60, 30), QSizeF(120, 60));
        place(home, true, home);
        const QPointF grip = home.center();
        press(grip);
        const bool column = c.side == CameraViewDockPosition::camera_left
            || c.side == CameraViewDockPosition::camera_right;
        moveTo(grip + c.along);
        const QPointF axis = column ? QPointF(0, c.along.y()) : QPointF(c.along.x(), 0);
        EXPECT_EQ(tile->windowFrame(), home.translated(axis));
        moveTo(grip + c.along + c.across);
        EXPECT_EQ(tile->windowFrame(), home.translated(axis + c.across));
        EXPECT_TRUE(tile->isInDock);
        // Moves inside the strip are not reported to the delegate.
        EXPECT_TRUE(delegate.calls.isEmpty());
        // Past the edge it leaves the dock during the drag, at the pointer.
        const QPointF out = grip + c.out;
        moveTo(out);
        EXPECT_FALSE(tile->isInDock);
        // The report carries the pointer's position in the room, not the tile's origin. For the
        // left dock that is 135 + 200, 440, so "undock 335 440", well past the strip's inner edge
        // at 210.
        EXPECT_EQ(delegate.calls,
            QStringList({QStringLiteral("undock %1 %2").arg(out.x()).arg(out.y())}));
        release(out);
    }
}

// Docking depends on the pointer, not on the tile's frame, and takes effect during the move. The
// strip ends at x 210, so the pointer at 300 leaves the tile floating and the pointer at 150 docks
// it.
TEST_F(TileOnBoard, AFloatingTileSnapsIntoTheDockDuringTheDragAndSlidesHomeOnRelease)
{
    const QRectF home(60, 200, 150, 80);
    place(QRectF(600, 400, 300, 160), false, home);
    const QPointF grip(620, 420);
    press(grip);
    moveTo(QPointF(300, 430));
    EXPECT_FALSE(tile->isInDock);
    // Over the strip it is docked again before any release: its dock size,
    // its place along the dock kept.
    moveTo(QPointF(150, 440));
    EXPECT_TRUE(tile->isInDock);
    // The first move took the tile's y from 400 to 410, and the docking move keeps that 410
    // instead of adding its own step of 10. The size comes from the home frame handed to
    // setUpSubviews().
    EXPECT_EQ(tile->windowFrame(), QRectF(60, 410, 150, 80));
    EXPECT_EQ(delegate.calls, QStringList({"minimised"}));
    // Still held, it is a docked tile: down the strip only.
    moveTo(QPointF(153, 470));
    // The step (3, 30) is mostly along the strip, so only y changes, from 410 to 440.
    EXPECT_EQ(tile->windowFrame(), QRectF(60, 440, 150, 80));
    // Released inside the strip it slides home in a quarter of a second,
    // telling nobody but the raise.
    QElapsedTimer clock;
    // Started before the release, so that the measured time covers the whole slide.
    clock.start();
    release(QPointF(153, 470));
    EXPECT_TRUE(tile->isSliding());
    // The slide has only begun; a jump straight to the home frame would fail here.
    EXPECT_NE(tile->windowFrame(), home);
    ASSERT_TRUE(waitUntil([&] { return !tile->isSliding(); }));
    EXPECT_GE(clock.elapsed(), 250);
    EXPECT_EQ(tile->windowFrame(), home);
    // There is no "moved" entry: going home inside the dock is no new place to report.
    EXPECT_EQ(delegate.calls, QStringList({"minimised", "raise"}));

    // A frame set from outside ends a slide where it is.
    place(QRectF(60, 450, 150, 80), true, home);
    press(QPointF(100, 480));
    moveTo(QPointF(100, 520));
    release(QPointF(100, 520));
    ASSERT_TRUE(tile->isSliding());
    // An outside frame has to win over the slide; if the animation kept running, its next step
    // would overwrite it.
    tile->setWindowFrame(QRectF(60, 300, 150, 80));
    EXPECT_FALSE(tile->isSliding());
    // The wait is longer than the slide's 250 ms, so a slide that was still alive would have
    // changed the frame by now.
    EXPECT_TRUE(outlastTimers(400));
    EXPECT_EQ(tile->windowFrame(), QRectF(60, 300, 150, 80));
}

// Leaving the tile starts a delay of half a second instead of hiding the bar at once, which gives
// the pointer time to reach the bar. Entering either the tile or the bar within that time keeps
// the bar up.
TEST_F(TileOnBoard, TheHoverBarOutlastsTheExitByHalfASecond)
{
    place(QRectF(600, 400, 300, 160), false);
    const auto enter = [&](QWidget *w) {
        QEnterEvent e(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(w, &e);
    };
    const auto leave = [&](QWidget *w) {
        QEvent e(QEvent::Leave);
        QApplication::sendEvent(w, &e);
    };
    ExtraFuncView *bar = tile->extraView();

    enter(tile);
    EXPECT_TRUE(bar->isVisible());
    leave(tile);
    QElapsedTimer sinceExit;
    sinceExit.start();
    EXPECT_TRUE(bar->isVisible());
    // Half a second after the exit, never sooner however busy the machine
    // (a coarse timer may run a twentieth early).
    ASSERT_TRUE(waitUntil([&] { return !bar->isVisible(); }));
    // A twentieth of 500 ms is 25, which leaves 475 as the earliest time allowed.
    EXPECT_GE(sinceExit.elapsed(), 475);

    // Back over the tile in time, or on the bar itself: the bar stays.
    enter(tile);
    leave(tile);
    enter(tile);
    // 700 ms is well past the half second, so a hide that was still pending would have happened.
    ASSERT_TRUE(outlastTimers(700));
    EXPECT_TRUE(bar->isVisible());
    // The bar is entered before the tile is left, so the exit must take the pointer on the bar
    // into account.
    enter(bar);
    leave(tile);
    ASSERT_TRUE(outlastTimers(700));
    EXPECT_TRUE(bar->isVisible());
    // Leaving the bar while off the tile takes it at once.
    leave(bar);
    EXPECT_FALSE(bar->isVisible());

    // A press hides it.
    enter(tile);
    ASSERT_TRUE(bar->isVisible());
    // The point lies inside the tile and away from its corners, so this is an ordinary press and
    // not the start of a resize.
    press(QPointF(700, 450));
    EXPECT_FALSE(bar->isVisible());
    release(QPointF(700, 450));
}

// A button's tip hangs in the window: it goes when the bar goes under the
// pointer (no leave comes then) and when the tile goes.
TEST_F(TileOnBoard, AButtonsTipGoesWithTheBar)
{
    place(QRectF(600, 400, 300, 160), false);
    const auto enter = [&](QWidget *w) {
        QEnterEvent e(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(w, &e);
    };
    ExtraFuncView *bar = tile->extraView();
    enter(tile);
    ASSERT_TRUE(bar->isVisible());
    ASSERT_FALSE(bar->buttons().isEmpty());
    ExtraOperationBtn *button = bar->buttons().last();
    enter(bar);
    enter(button);
    // A guarded pointer, because deleting the tile may delete the label too; it then turns null
    // instead of dangling.
    QPointer<QLabel> tip = button->customTipLayer();
    ASSERT_TRUE(tip->isVisible());

    // The bar is hidden directly, without a leave event for the button, so the tip has to react to
    // the hiding itself.
    bar->hide();
    EXPECT_FALSE(tip->isVisible());

    bar->show();
    enter(button);
    ASSERT_TRUE(tip->isVisible());
    delete tile;
    // Cleared after the delete, so that nothing reaches the destroyed tile through the fixture.
    tile = nullptr;
    // Either outcome is accepted: the label is gone, or it still exists but is hidden.
    EXPECT_TRUE(!tip || !tip->isVisible());
}

// The size depends on the screen and the cap, not on the tile. With 1280 points available and a
// cap of 40, the factor is 1200 / 1280 = 0.9375 and the bar is 170 by 32.
TEST_F(TileOnBoard, TheHoverBarIsOneSizeCentredOnTheTilesTop)
{
    Global &global = Global::shared();
    // leftCapSpace is shared by the whole process, so the guard puts the old value back on every
    // way out, including a failed assertion. It keeps a copy taken before the loop changes it.
    const auto restoreCap
        = qScopeGuard([cap = global.leftCapSpace] { Global::shared().leftCapSpace = cap; });
    const QScreen *screen = QGuiApplication::primaryScreen();
    const double screenWidth = screen ? screen->availableGeometry().width() : 1200;
    struct Row
    {
        double cap;
        QRectF frame;
    };
    for (const Row &row : {Row {0, QRectF(600, 400, 300, 160)},
             Row {40, QRectF(100, 300, 420, 225)}, Row {40, QRectF(100, 300, 181, 97)}}) {
        SCOPED_TRACE(row.cap);
        // Set before place(), because the tile takes its bar's size from it.
        global.leftCapSpace = row.cap;
        place(row.frame, false);
        ExtraFuncView *bar = tile->extraView();
        // 181 by 34 on a 1280-wide room, scaled with the screen less its caps.
        const double k = (screenWidth - 2 * row.cap) / 1280;
        const QSize size(qRound(181 * k), qRound(34 * k));
        EXPECT_EQ(bar->size(), size);
        EXPECT_EQ(bar->pos(), QPoint((tile->width() - size.width()) / 2, 0));
        // A resize keeps it centred and of the same size.
        tile->setWindowFrame(QRectF(row.frame.topLeft(), row.frame.size() * 1.2));
        EXPECT_EQ(bar->geometry(), QRect(QPoint((tile->width() - size.width()) / 2, 0), size));
    }
}

// When the tile is narrower than the full bar, the bar takes the tile's width, starts at 0, 0 and
// scales its height by the same factor. A full bar of 181 by 34 on a tile 120 wide would become
// 120 by 23.
TEST_F(TileOnBoard, OnATileNarrowerThanTheBarTheBarShrinksToTheTileWithAllItsButtons)
{
    const QSize full = CameraIconView::extraViewSize();
    // The smallest width tried is 40, which is a useful case only if the full bar is wider than
    // that.
    ASSERT_GT(full.width(), 40);
    // One point less than the full width tests the border of the rule; the equal width below tests
    // its other side.
    for (const int width : {full.width() - 1, full.width() * 2 / 3, 40}) {
        SCOPED_TRACE(width);
        place(QRectF(600, 400, width, width / (181.0 / 97.0)), false);
        ExtraFuncView *bar = tile->extraView();
        bar->show(); // as the pointer over the tile shows it
        // Not a point over the tile's edges, and the bar's proportions kept.
        EXPECT_EQ(bar->geometry(),
            QRect(0, 0, tile->width(), qRound(full.height() * double(width) / full.width())));
        EXPECT_TRUE(tile->rect().contains(bar->geometry()));
        ASSERT_FALSE(bar->buttons().isEmpty());
        // Shrinking the bar alone is not enough: its buttons have to be laid out again, or the
        // last ones would fall outside it.
        for (ExtraOperationBtn *b : bar->buttons())
            EXPECT_TRUE(bar->rect().contains(b->geometry())) << b->imageName().toStdString();
    }
    // As wide as the bar or wider, the bar keeps its one size.
    place(QRectF(600, 400, full.width(), full.width() / (181.0 / 97.0)), false);
    EXPECT_EQ(tile->extraView()->size(), full);
}

// A drawing right of 1 hides the marker, 0 and 2 show it. A value that was never set hides it too,
// so unset must not be treated as 0. A tile without a uid counts as a student's.
TEST(CameraIconViewTest, TheDrawingRightMarkerShowsOnAStudentWithoutTheRight)
{
    LiveRoomVLayoutManager::shared().setTeacherId(QStringLiteral("t1"));
    struct Case
    {
        std::optional<QString> uid;
        std::optional<int> actionable;
        bool shown;
    };
    const Case cases[] = {
        {QStringLiteral("s1"), 1, false},
        {QStringLiteral("s1"), 0, true},
        {QStringLiteral("s1"), 2, true},
        {std::nullopt, 0, true},
        {QStringLiteral("s1"), std::nullopt, false},
        {QStringLiteral("t1"), 0, false}, // the teacher's own tile
    };
    // Built with the same size and scaling that the tile is expected to use, so the two pictures
    // can be compared pixel by pixel.
    const QImage marker = QPixmap(QStringLiteral(":/images/roster_action.png"))
                              .scaled(11, 13, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                              .toImage();
    ASSERT_FALSE(marker.isNull());
    for (const Case &c : cases) {
        CameraIconView tile;
        tile.setUpSubviews(QRectF());
        tile.resize(181, 97);
        tile.show();
        tile.uid = c.uid;
        auto status = std::make_shared<ClientMemberStatus>(
            c.uid, ProtoMsg::MemberProps(), 0, std::nullopt);
        // The field is left untouched for the row without a value, as setting it to 0 would make
        // that row expect a marker.
        if (c.actionable)
            status->memPro.set_actionable(*c.actionable);
        tile.clientMemProps = status;
        tile.applyMemberProps();
        QLabel *logo = tile.actionStateLogo();
        EXPECT_EQ(logo->isVisibleTo(&tile), c.shown) << c.uid.value_or("-").toStdString();
        // On a tile 181 wide this puts x at 150, leaving 20 points to the right edge. The place is
        // checked for hidden markers as well.
        EXPECT_EQ(logo->geometry(), QRect(181 - 20 - 11, 10, 11, 13));
        EXPECT_EQ(logo->pixmap().toImage(), marker);
        // With a cup badge in the same corner it moves below it.
        tile.setRewardNumber(2);
        // The teacher's tile shows no badge, so there is nothing to move below in that row.
        if (tile.rewardBadge()->isVisibleTo(&tile)) {
            // QRect::bottom() is the last row inside the rectangle, so a greater y means that the
            // two do not overlap.
            EXPECT_GT(logo->y(), tile.rewardBadge()->geometry().bottom());
        }
        // Given the right, it is dimmed again.
        status->memPro.set_actionable(1);
        tile.applyMemberProps();
        EXPECT_FALSE(logo->isVisibleTo(&tile));
    }
    LiveRoomVLayoutManager::shared().setTeacherId(QString());
}

// The room's record of the teacher has no stage or speaking right: on the
// teacher's own tile only its microphone counts.
TEST(CameraIconViewTest, TheTeachersTileShowsOnlyItsMicrophoneFromTheRoomsRecord)
{
    LiveRoomVLayoutManager::shared().setTeacherId(QStringLiteral("t1"));
    struct Case
    {
        QString uid;
        std::optional<int> mic;
        const char *image;
    };
    const Case cases[] = {
        {QStringLiteral("t1"), 1, "ic_mc_mkf_normal"},
        {QStringLiteral("t1"), 2, "ic_mc_mkf_jinyan_yichang"},
        {QStringLiteral("s1"), 1, "ic_mc_mkf_jinyanjinyongyichang_tx"},
    };
    for (const Case &c : cases) {
        CameraIconView tile;
        tile.setUpSubviews(QRectF());
        tile.uid = c.uid;
        ProtoMsg::MemberProps props;
        // Both rights are set explicitly to 0, so the teacher's normal icon cannot come from a
        // missing value.
        props.set_stagestatus(0);
        props.set_speakable(0);
        auto status = std::make_shared<ClientMemberStatus>(c.uid, props, 0, std::nullopt);
        if (c.mic) {
            ProtoMsg::DevicesProps devices;
            devices.set_microphonestatus(ProtoMsg::DeviceStatus(*c.mic));
            status->devicePros = devices;
        }
        tile.clientMemProps = status;
        tile.applyMemberProps();
        EXPECT_EQ(tile.micImageName(), QString::fromLatin1(c.image)) << c.uid.toStdString();
    }
}
