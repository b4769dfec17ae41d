// The camera tiles in the classroom against the in-process stand-in: the
// dock on the room's side, window control received and sent, the members'
// tiles and devices.
#include "classroom-service/routes/ServiceData.h"
#include "classroom-service/signalling/SeatedStudents.h"
#include "classroom-service/signalling/SignallingStudent.h"
#include "classroom/ClassroomNeighbours.h"
#include "classroom/model/RoomUIGargetManager.h"
#include "core/LeftToolType.h"
#include "media/CameraIconView.h"
#include "media/model/ClientMemberStatus.h"
#include "media/model/LiveRoomVLayoutManager.h"
#include "media/model/LiveRoomViewSizeManager.h"
#include "media/model/WindowPercent.h"
#include "panels/HugeHandsUpView.h"
#include "panels/LeftToolExtendBtn.h"
#include "panels/LeftToolView.h"
#include "panels/OperationTips.h"
#include "panels/RosterVC.h"
#include "panels/model/PanelGeometry.h"
#include "platform/rtc/FakeRtcEngine.h"
#include "platform/rtc/RtcEngineChoice.h"
#include "signalling/SignallingModules.h"

#include "ClassroomFixture.h"
#include "TestSupport.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScopeGuard>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

using namespace ProtoMsg;

// Web-content windows as plain views, with what they were asked to load.
class RecordingWebContent : public ClassroomWebContent
{
public:
    explicit RecordingWebContent(QStringList &log)
        : m_log(log)
    {
    }
    BaseWindowView *createWebContent(LiveRoomVC &, const QString &wid, const QString &title,
        const std::optional<QString> &, const QString &classId) override
    {
        m_log.append(QStringLiteral("create %1 %2 %3").arg(wid, title, classId));
        return new BaseWindowView;
    }
    bool loadCourseware(const QString &wid, const WebViewControl &control) override
    {
        m_log.append(QStringLiteral("load %1 %2").arg(wid, QString::fromStdString(control.url())));
        return true;
    }

private:
    QStringList &m_log;
};

void mouse(QWidget *w, QEvent::Type type, QPointF local, Qt::MouseButton button = Qt::LeftButton)
{
    // A move carries the held button (Qt drops moves without one).
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::MouseButtons()
        : type == QEvent::MouseMove ? Qt::MouseButtons(Qt::LeftButton)
                                    : Qt::MouseButtons(button);
    QMouseEvent e(type, local, w->mapToGlobal(local), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Presses the tile, drags it so the pointer ends at `to` in the classroom
// view, releases there.
void drag(QWidget *tile, QPointF to)
{
    const QPointF grip(10, 10);
    mouse(tile, QEvent::MouseButtonPress, grip);
    const QPointF local = to - QPointF(tile->pos());
    mouse(tile, QEvent::MouseMove, (grip + local) / 2, Qt::NoButton);
    mouse(tile, QEvent::MouseMove, tile->mapFromParent(to), Qt::NoButton);
    mouse(tile, QEvent::MouseButtonRelease, tile->mapFromParent(to));
}

class ClassroomTilesTest : public ClassroomFixture
{
protected:
    LiveRoomVLayoutManager &layout = LiveRoomVLayoutManager::shared();

    LiveRoomVC *enter()
    {
        vc = ClassroomFixture::enter();
        return vc;
    }
    void SetUp() override
    {
        ClassroomFixture::SetUp();
        RtcEngineChoice::setFactoryForTesting([this] {
            auto engine = std::make_unique<FakeRtcEngine>();
            engine->onCall
                = [this](FakeRtcEngine &, const QString &line) { engineLog.append(line); };
            return engine;
        });
        ClassroomNeighbours::shared().webContent
            = [this](LiveRoomVC &) { return std::make_unique<RecordingWebContent>(webLog); };
    }
    void TearDown() override
    {
        ClassroomFixture::TearDown();
        layout.chosenCameraSide.reset();
        ClassroomNeighbours::shared().webContent = nullptr;
        RtcEngineChoice::setFactoryForTesting(nullptr);
        BaseWindowView::handlers().scaleWebContent = nullptr;
        BaseWindowView::handlers().placeWebContent = nullptr;
    }

    void window(const WindowControl &m) { deliver(SignallingModules::kWindow, WINDOW_CONTROL, m); }

    // What the teacher sent as window control, from the n-th on.
    QList<WindowControl> sentWindows(int from = 0)
    {
        return sent<WindowControl>(SignallingModules::kWindow, WINDOW_CONTROL).mid(from);
    }
    QRectF percentFrame(double x, double y, double w, double h)
    {
        const double U = layout.fullArea->width() / 100;
        return QRectF(layout.cap + x * U, layout.topS + 30 + y * U, w * U, h * U);
    }
    bool in(const QList<CameraLayoutTile *> &list, CameraIconView *tile)
    {
        return list.contains(static_cast<CameraLayoutTile *>(tile));
    }

    LiveRoomVC *vc = nullptr;
    QStringList engineLog;
    QStringList webLog;
};

TEST_F(ClassroomTilesTest, TheTeachersTileDocksOnTheRoomsSide)
{
    struct Case
    {
        int areaType; // 0: an entry without room settings
        bool shown;
        CameraViewDockPosition side;
    } cases[] = {
        {1, true, CameraViewDockPosition::camera_left},
        {3, true, CameraViewDockPosition::camera_top},
        {2, false, CameraViewDockPosition::camera_right},
        // After a classroom with every camera hidden, one whose entry has no
        // settings shows them.
        {0, true, CameraViewDockPosition::camera_left},
        // Without settings (a temporary classroom), the side the teacher
        // chose in the settings.
        {-1, true, CameraViewDockPosition::camera_top},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.areaType);
        if (c.areaType == -1)
            layout.chosenCameraSide = CameraViewDockPosition::camera_top;
        if (c.areaType > 0)
            saveSetting(c.areaType, c.shown);
        else
            editEntryReply = [](QVariantMap &reply) { reply.remove("classRoomSettingInfo"); };
        ASSERT_TRUE(enter());
        CameraIconView *tile = vc->teacherIcon();
        EXPECT_EQ(tile->parentWidget(), vc->view()); // in the classroom view, over the board
        ASSERT_TRUE(layout.fullArea);
        const QRectF board = *layout.fullArea;
        EXPECT_EQ(board, QRectF(vc->liveRoomBaseV()->geometry()))
            << vc->view()->width() << "x" << vc->view()->height() << " cap " << layout.cap;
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
            // The dock takes its strip: the documents keep clear of the tiles.
            EXPECT_FALSE(layout.isHiddenAllCamaras);
            EXPECT_NE(layout.documentsMaximumArea, board);
            EXPECT_EQ(tile->geometry(), layout.cameraDockContainer[0]->tileFrame().toRect());
            EXPECT_TRUE(layout.cameraViewsDockArea.contains(tile->windowFrame().center()));
        }
        for (QWidget *w : WindowRegistry::shared().windows(WindowKind::LiveRoom))
            w->close();
        EXPECT_TRUE(waitUntil([&] { return layout.cameraDockContainer.isEmpty(); }));
    }
}

TEST_F(ClassroomTilesTest, TilesStayClearOfTheToolBarOnEverySide)
{
    struct Case
    {
        int areaType;
        QSize window;
    } cases[] = {
        {2, {1280, 720}}, // the dock on the right, beside the bar
        {2, {1000, 720}},
        {1, {1280, 720}},
        {3, {1280, 560}}, // a short window: the bar reaches the top row
        {4, {1280, 560}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("area %1 window %2x%3")
                         .arg(c.areaType)
                         .arg(c.window.width())
                         .arg(c.window.height())
                         .toStdString());
        saveSetting(c.areaType, true);
        ASSERT_TRUE(enter());
        QWidget *room = vc->delegate->window();
        room->setMinimumSize(0, 0);
        room->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        room->resize(c.window);
        ASSERT_TRUE(waitUntil([&] { return vc->view()->size() == c.window; }));
        QList<CameraIconView *> tiles {vc->teacherIcon()};
        for (int i = 0; i < 9; ++i) {
            tiles.append(vc->makeMemberTile(QStringLiteral("s%1").arg(i), QStringLiteral("S")));
            const QRect bar
                = vc->leftToolView()->geometry().united(vc->leftToolExtendBtn()->geometry());
            ASSERT_TRUE(vc->leftToolView()->isVisible());
            for (CameraIconView *t : tiles)
                EXPECT_FALSE(t->geometry().intersects(bar))
                    << i << " tiles " << t->uid.value_or(QString()).toStdString() << " at "
                    << t->geometry().x() << "," << t->geometry().y();
        }
        // The bar collapsed or extended, the tiles stay where they are.
        const QRect before = tiles.last()->geometry();
        vc->extendLeftToolAction();
        EXPECT_EQ(tiles.last()->geometry(), before);
        for (QWidget *w : WindowRegistry::shared().windows(WindowKind::LiveRoom))
            w->close();
        EXPECT_TRUE(waitUntil(
            [&] { return LiveRoomVLayoutManager::shared().cameraDockContainer.isEmpty(); }));
    }
}

// The hands-up icon keeps out of the board's bottom strip, where a
// maximised document has its page counter and "下一页": however the window
// is shaped, a click meant for the page lands on the page bar.
TEST_F(ClassroomTilesTest, TheHandsUpIconLeavesTheMaximisedPageBarFree)
{
    // A screen taller than the board's shape leaves a strip above and below
    // the board, as the entry measures it.
    Global::shared().topSpace = 60;
    const auto margins = qScopeGuard([] { Global::shared().topSpace = 0; });
    ASSERT_TRUE(enter());
    QWidget *room = vc->delegate->window();
    room->setMinimumSize(0, 0);
    room->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    for (const QSize &size : {QSize(1500, 1000), QSize(1280, 720), QSize(1000, 900)}) {
        SCOPED_TRACE(size.width());
        room->resize(size);
        ASSERT_TRUE(waitUntil([&] { return vc->view()->size() == size; }));
        const QRect board = vc->liveRoomBaseV()->geometry();
        const int bar = int(std::ceil(
            board.width() / 1280.0 * LiveRoomViewSizeManager::shared().documentWindow.topBarH));
        const QRect pageBar(board.left(), board.bottom() + 1 - bar, board.width(), bar);
        const QRect hand = vc->handsupView()->geometry();
        EXPECT_FALSE(hand.intersects(pageBar))
            << hand.y() << "+" << hand.height() << " over the bar at " << pageBar.y();
        // Still in the classroom's lower right corner.
        EXPECT_EQ(hand.right(), vc->view()->width() - 1 - 50);
        EXPECT_TRUE(vc->view()->rect().contains(hand));
    }
}

TEST_F(ClassroomTilesTest, ReceivedWindowControlMovesResizesRaisesAndCloses)
{
    ASSERT_TRUE(enter());
    CameraIconView *stu = vc->makeMemberTile(QStringLiteral("s1"), QStringLiteral("Amy"));
    CameraIconView *other = vc->makeMemberTile(QStringLiteral("s2"), QStringLiteral("Bo"));
    ASSERT_TRUE(in(layout.cameraDockContainer, stu));
    const QSizeF docked = stu->windowFrame().size();
    const double s = layout.fullArea->width() / 1280;

    WindowControl m;
    m.set_wid("camera_s1");
    m.set_windowtype(WINDOW_TYPE_CAMERA);
    m.set_windowstatus(WINDOW_STATUS_NORMALIZED);
    m.set_x(10);
    m.set_y(5);
    m.set_w(20);
    m.set_h(11.25);
    window(m);
    EXPECT_EQ(stu->windowFrame(), percentFrame(10, 5, 20, 11.25));
    EXPECT_FALSE(stu->isInDock);
    EXPECT_TRUE(in(layout.maxAreaDockContainer, stu)); // out of the dock, untouched by the teacher

    struct Case
    {
        const char *what;
        std::optional<float> x, y, w, h;
        QRectF expected;
    } cases[] = {
        {"move keeps the size without w", 30, 10, 0, 11.25, percentFrame(30, 10, 20, 11.25)},
        {"size only keeps the place", std::nullopt, 4, 25, 14.0625,
            percentFrame(30, 10, 25, 14.0625)},
        {"positions clamp", 1e7f, -1e7f, std::nullopt, std::nullopt,
            percentFrame(200, -100, 25, 14.0625)},
        {"sizes clamp to the tile's minimum", 10, 5, 0.5, 0.5,
            QRectF(percentFrame(10, 5, 0, 0).topLeft(), QSizeF(180 * s, 97 * s))},
        {"non-finite values count as absent", std::nanf(""), INFINITY, 30, 16.875,
            QRectF(percentFrame(10, 5, 0, 0).topLeft(),
                QSizeF(30, 16.875) * (layout.fullArea->width() / 100))},
    };
    for (const Case &c : cases) {
        WindowControl move;
        move.set_wid("camera_s1");
        if (c.x)
            move.set_x(*c.x);
        if (c.y)
            move.set_y(*c.y);
        if (c.w)
            move.set_w(*c.w);
        if (c.h)
            move.set_h(*c.h);
        window(move);
        EXPECT_EQ(stu->windowFrame(), c.expected) << c.what;
    }
    // Sizes clamp to the board too.
    WindowControl huge;
    huge.set_wid("camera_s1");
    huge.set_w(1000);
    huge.set_h(1000);
    window(huge);
    EXPECT_EQ(stu->windowFrame().size(), layout.fullArea->size());

    // z only raises it above the other tiles.
    WindowControl raise;
    raise.set_wid("camera_s2");
    raise.set_z(12345);
    window(raise);
    const QObjectList children = vc->view()->children();
    EXPECT_GT(children.indexOf(other), children.indexOf(stu));

    // An unknown window changes nothing; a close takes the tile off the
    // board and keeps its entry.
    WindowControl unknown = m;
    unknown.set_wid("camera_nobody");
    window(unknown);
    WindowControl close;
    close.set_wid("camera_s2");
    close.set_windowstatus(WINDOW_STATUS_CLOSE);
    window(close);
    EXPECT_EQ(other->parentWidget(), nullptr);
    EXPECT_EQ(BaseWindowView::windowList().value(QStringLiteral("camera_s2")), other);
    (void)docked;
}

TEST_F(ClassroomTilesTest, MaximisingTheTeachersOwnTileSwitchesItsEncoderOnly)
{
    ASSERT_TRUE(enter());
    CameraIconView *stu = vc->makeMemberTile(QStringLiteral("s1"), QStringLiteral("Amy"));
    CameraIconView *teacher = vc->teacherIcon();
    const auto status = [this](const QString &wid, WindowStatus st) {
        WindowControl m;
        m.set_wid(wid.toStdString());
        m.set_windowtype(WINDOW_TYPE_CAMERA);
        m.set_windowstatus(st);
        window(m);
    };
    engineLog.clear();
    status(stu->wid, WINDOW_STATUS_MAXIMIZED);
    EXPECT_TRUE(stu->isScale);
    EXPECT_TRUE(layout.isMaxed);
    EXPECT_TRUE(in(layout.maxAreaDockContainer, stu));
    EXPECT_EQ(stu->windowFrame(), layout.documentsMaximumArea);
    EXPECT_FALSE(engineLog.join('\n').contains(QStringLiteral("setVideoEncoding")));
    status(stu->wid, WINDOW_STATUS_MINIMIZED);
    EXPECT_TRUE(in(layout.cameraDockContainer, stu));
    EXPECT_FALSE(layout.isMaxed);

    status(teacher->wid, WINDOW_STATUS_MAXIMIZED);
    ASSERT_FALSE(engineLog.isEmpty());
    EXPECT_TRUE(engineLog.last().startsWith(QStringLiteral("setVideoEncoding 640x480")))
        << engineLog.last().toStdString();
    status(teacher->wid, WINDOW_STATUS_NORMALIZED);
    EXPECT_TRUE(engineLog.last().startsWith(QStringLiteral("setVideoEncoding 320x240")));
    status(teacher->wid, WINDOW_STATUS_MAXIMIZED);
    status(teacher->wid, WINDOW_STATUS_MINIMIZED);
    EXPECT_TRUE(engineLog.last().startsWith(QStringLiteral("setVideoEncoding 320x240")));
    EXPECT_TRUE(in(layout.cameraDockContainer, teacher));
}

TEST_F(ClassroomTilesTest, HistoryReopensWindowsAndOnlyWebPagesReachAWebView)
{
    ASSERT_TRUE(enter());
    CameraIconView *stu = vc->makeMemberTile(QStringLiteral("s1"), QStringLiteral("Amy"));
    QStringList scaled, placed;
    BaseWindowView::handlers().scaleWebContent = [&](const QString &wid, bool flag) {
        scaled.append(wid + (flag ? QStringLiteral(" max") : QStringLiteral(" normal")));
        return true;
    };
    BaseWindowView::handlers().placeWebContent
        = [&](const QString &wid, double x, double y, double, double) {
              placed.append(QStringLiteral("%1 %2 %3").arg(wid).arg(x).arg(y));
              return true;
          };
    const auto web = [](const char *wid, const char *url, WindowStatus st, float x = 0) {
        WindowControl m;
        m.set_wid(wid);
        m.set_windowtype(WINDOW_TYPE_WEBVIEW);
        m.set_windowstatus(st);
        m.set_title("page");
        m.set_x(x);
        m.set_y(0);
        m.mutable_webviewctrl()->set_url(url);
        return m;
    };
    WindowHistory history;
    *history.add_windowcontrol() = web("w1", "https://pages.example/a", WINDOW_STATUS_MAXIMIZED);
    *history.add_windowcontrol() = web("w2", "http://pages.example/b", WINDOW_STATUS_NORMALIZED, 5);
    *history.add_windowcontrol() = web("w3", "file:///etc/passwd", WINDOW_STATUS_NORMALIZED);
    *history.add_windowcontrol() = web("w4", "javascript:alert(1)", WINDOW_STATUS_OPEN);
    WindowControl camera;
    camera.set_wid("camera_s1");
    camera.set_windowtype(WINDOW_TYPE_CAMERA);
    camera.set_windowstatus(WINDOW_STATUS_MAXIMIZED);
    *history.add_windowcontrol() = camera;
    deliver(SignallingModules::kWindow, WINDOW_HISTORY, history);

    const QString classRoom = lessonJson.value("id").toString();
    EXPECT_EQ(webLog,
        QStringList({QStringLiteral("create w1 page ") + classRoom,
            QStringLiteral("load w1 https://pages.example/a"),
            QStringLiteral("create w2 page ") + classRoom,
            QStringLiteral("load w2 http://pages.example/b")}));
    // The maximised page opened, then maximised; the camera only maximised.
    EXPECT_EQ(scaled, QStringList({QStringLiteral("w1 max")}));
    EXPECT_TRUE(stu->isScale);
    auto &windows = BaseWindowView::windowList();
    EXPECT_FALSE(windows.contains(QStringLiteral("w3")));
    EXPECT_FALSE(windows.contains(QStringLiteral("w4")));
    // An opening with x 5 is placed from the message, one at 0 stays where
    // its handler put it (the standard web-window rectangle).
    EXPECT_EQ(placed, QStringList({QStringLiteral("w2 5 0")}));
    const double k = layout.fullArea->width() / 1280;
    EXPECT_EQ(windows.value(QStringLiteral("w1"))->windowFrame(),
        QRectF(layout.pureBlackBoardOrigin, QSizeF(600 * k, 425 * k)).toRect());

    // Closed, then opened again: the same window comes back.
    BaseWindowView *w2 = windows.value(QStringLiteral("w2"));
    WindowControl close;
    close.set_wid("w2");
    close.set_windowstatus(WINDOW_STATUS_CLOSE);
    window(close);
    EXPECT_EQ(w2->parentWidget(), nullptr);
    webLog.clear();
    window(web("w2", "http://pages.example/c", WINDOW_STATUS_OPEN));
    EXPECT_EQ(w2->parentWidget(), vc->liveRoomBaseV());
    EXPECT_EQ(webLog, QStringList({QStringLiteral("load w2 http://pages.example/c")}));
}

TEST_F(ClassroomTilesTest, DragsDoubleClicksAndRaisesSendFramesInPercentOfTheBoard)
{
    ASSERT_TRUE(enter());
    CameraIconView *stu = vc->makeMemberTile(QStringLiteral("s1"), QStringLiteral("Amy"));
    const double W = layout.fullArea->width();
    const QPointF origin(layout.cap, layout.topS + 30);
    const int before = int(sentWindows().size());

    // Out of the dock: it grows to twice its size at the drop point, then
    // the frame is sent.
    const QSizeF size = stu->windowFrame().size();
    const QPointF drop = layout.cameraViewsDockArea.topRight() + QPointF(200, 100);
    drag(stu, drop);
    EXPECT_FALSE(in(layout.cameraDockContainer, stu));
    ASSERT_TRUE(waitUntil([&] {
        for (const WindowControl &m : sentWindows(before))
            if (m.windowstatus() == WINDOW_STATUS_NORMALIZED)
                return true;
        return false;
    }));
    WindowControl frame;
    for (const WindowControl &m : sentWindows(before))
        if (m.windowstatus() == WINDOW_STATUS_NORMALIZED)
            frame = m;
    EXPECT_EQ(frame.wid(), "camera_s1");
    EXPECT_EQ(frame.windowtype(), WINDOW_TYPE_CAMERA);
    EXPECT_FLOAT_EQ(frame.x(), float((drop.x() - origin.x()) / W * 100));
    EXPECT_FLOAT_EQ(frame.y(), float((drop.y() - origin.y()) / W * 100));
    EXPECT_FLOAT_EQ(frame.w(), float(size.width() * 2 / W * 100));
    EXPECT_FLOAT_EQ(frame.h(), float(size.height() * 2 / W * 100));

    // A floating tile moved: its frame without status.
    int mark = int(sentWindows().size());
    // It moves as far as the pointer did (the grip is 10, 10 from the
    // widget's corner).
    const QPointF moved = stu->windowFrame().topLeft() + QPointF(40, 30);
    drag(stu, QPointF(stu->pos()) + QPointF(50, 40));
    // The room echoes window controls to their sender too: each step waits
    // for its echo, or a late one would undo the next step mid-slide.
    ASSERT_TRUE(sentSoFar() && handledSoFar());
    QList<WindowControl> sentNow = sentWindows(mark);
    ASSERT_GE(sentNow.size(), 2);
    EXPECT_FALSE(sentNow[0].has_windowstatus());
    EXPECT_FLOAT_EQ(sentNow[0].x(), float((moved.x() - origin.x()) / W * 100));
    EXPECT_FLOAT_EQ(sentNow[0].w(), float(size.width() * 2 / W * 100));
    EXPECT_TRUE(sentNow[1].has_z()); // every release raises

    // A free tile double-clicked goes back into the dock (3); docked, a
    // double click maximises it (2), another restores it (3, not 1).
    const auto doubleClick = [&] {
        mouse(stu, QEvent::MouseButtonDblClick, QPointF(5, 5));
        ASSERT_TRUE(sentSoFar() && handledSoFar());
    };
    mark = int(sentWindows().size());
    doubleClick();
    EXPECT_TRUE(in(layout.cameraDockContainer, stu));
    doubleClick();
    EXPECT_TRUE(stu->isScale && layout.isMaxed);
    EXPECT_EQ(stu->windowFrame(), layout.documentsMaximumArea);
    doubleClick();
    EXPECT_FALSE(stu->isScale || layout.isMaxed);
    EXPECT_TRUE(in(layout.cameraDockContainer, stu));
    QList<WindowStatus> statuses;
    for (const WindowControl &m : sentWindows(mark))
        if (m.has_windowstatus())
            statuses.append(m.windowstatus());
    EXPECT_EQ(statuses,
        QList<WindowStatus>(
            {WINDOW_STATUS_MINIMIZED, WINDOW_STATUS_MAXIMIZED, WINDOW_STATUS_MINIMIZED}));

    // Dragged out and dropped back into the dock: status 3.
    mark = int(sentWindows().size());
    drag(stu, drop);
    // The undock animation and its frame.
    ASSERT_TRUE(waitUntil([&] {
        for (const WindowControl &m : sentWindows(mark))
            if (m.windowstatus() == WINDOW_STATUS_NORMALIZED)
                return true;
        return false;
    }));
    // The frame goes out as the slide starts; the tile leaves the dock as it ends.
    ASSERT_TRUE(waitUntil([&] { return !stu->isInDock; }));
    ASSERT_TRUE(sentSoFar() && handledSoFar());
    mark = int(sentWindows().size());
    drag(stu, layout.cameraViewsDockArea.center());
    ASSERT_TRUE(sentSoFar());
    sentNow = sentWindows(mark);
    ASSERT_FALSE(sentNow.isEmpty());
    EXPECT_EQ(sentNow[0].windowstatus(), WINDOW_STATUS_MINIMIZED);
    EXPECT_TRUE(waitUntil([&] { return stu->isInDock; }));
    ASSERT_TRUE(sentSoFar() && handledSoFar());

    // A tile gone before its undock animation ends sends no frame: the
    // frame of one undocked after it comes alone.
    CameraIconView *gone = vc->makeMemberTile(QStringLiteral("s3"), QStringLiteral("Cy"));
    CameraIconView *later = vc->makeMemberTile(QStringLiteral("s4"), QStringLiteral("Di"));
    mark = int(sentWindows().size());
    drag(gone, drop);
    delete gone;
    drag(later, drop);
    ASSERT_TRUE(waitUntil([&] {
        for (const WindowControl &m : sentWindows(mark))
            if (m.windowstatus() == WINDOW_STATUS_NORMALIZED)
                return true;
        return false;
    }));
    for (const WindowControl &m : sentWindows(mark)) {
        if (m.windowstatus() == WINDOW_STATUS_NORMALIZED) {
            EXPECT_EQ(m.wid(), "camera_s4");
        }
    }
}

TEST_F(ClassroomTilesTest, TilesLeaveAndReenterTheDockMidDragAndResizeByTheirCorners)
{
    ASSERT_TRUE(enter());
    CameraIconView *stu = vc->makeMemberTile(QStringLiteral("s1"), QStringLiteral("Amy"));
    const QRectF board = *layout.fullArea;
    const double W = board.width();
    const QPointF origin(layout.cap, layout.topS + 30);
    const QRectF D = layout.cameraViewsDockArea;
    ASSERT_EQ(layout.parkPosition, CameraViewDockPosition::camera_left);
    const auto frames = [&](int from) {
        QList<WindowControl> out;
        for (const WindowControl &m : sentWindows(from))
            if (m.windowstatus() == WINDOW_STATUS_NORMALIZED)
                out.append(m);
        return out;
    };

    // Held past the dock's edge, the tile is out before any release, and
    // a drag during its slide moves where it comes to rest.
    const QSizeF docked = stu->windowFrame().size();
    int mark = int(sentWindows().size());
    mouse(stu, QEvent::MouseButtonPress, QPointF(10, 10));
    const QPointF out(D.right() + 100, D.top() + 100);
    mouse(stu, QEvent::MouseMove, stu->mapFromParent(out));
    EXPECT_FALSE(stu->isInDock);
    EXPECT_FALSE(in(layout.cameraDockContainer, stu));
    EXPECT_TRUE(stu->isSliding());
    mouse(stu, QEvent::MouseMove, stu->mapFromParent(out + QPointF(30, 20)));
    mouse(stu, QEvent::MouseButtonRelease, stu->mapFromParent(out + QPointF(30, 20)));
    ASSERT_TRUE(waitUntil([&] { return !frames(mark).isEmpty(); }));
    const WindowControl rest = frames(mark).last();
    EXPECT_EQ(frames(mark).size(), 1);
    EXPECT_FLOAT_EQ(rest.x(), float((out.x() + 30 - origin.x()) / W * 100));
    EXPECT_FLOAT_EQ(rest.y(), float((out.y() + 20 - origin.y()) / W * 100));
    EXPECT_FLOAT_EQ(rest.w(), float(docked.width() * 2 / W * 100));
    const auto close = [](const QRectF &a, const QRectF &b) {
        // The frame comes back from the service in single precision.
        return std::abs(a.x() - b.x()) < 1e-3 && std::abs(a.y() - b.y()) < 1e-3
            && std::abs(a.width() - b.width()) < 1e-3 && std::abs(a.height() - b.height()) < 1e-3;
    };
    EXPECT_TRUE(close(stu->windowFrame(), QRectF(out + QPointF(30, 20), docked * 2)));
    // The room relays each frame back to its sender too: a late echo would
    // put the tile back where the next step has just moved it from.
    ASSERT_TRUE(handledSoFar());

    // The bottom right corner: larger at the tile's ratio, the frame sent
    // on release.
    mark = int(sentWindows().size());
    const QRectF before = stu->windowFrame();
    const QPointF corner = before.bottomRight() - QPointF(4, 4);
    mouse(stu, QEvent::MouseButtonPress, stu->mapFromParent(corner));
    mouse(stu, QEvent::MouseMove, stu->mapFromParent(corner + QPointF(40, 25)));
    mouse(stu, QEvent::MouseButtonRelease, stu->mapFromParent(corner + QPointF(40, 25)));
    ASSERT_TRUE(sentSoFar());
    const QRectF larger = stu->windowFrame();
    EXPECT_TRUE(close(larger,
        QRectF(
            before.topLeft(), QSizeF(before.width() + 40, (before.width() + 40) / stu->WHRate))));
    QList<WindowControl> sentNow = sentWindows(mark);
    ASSERT_EQ(sentNow.size(), 2);
    EXPECT_FALSE(sentNow[0].has_windowstatus());
    EXPECT_FLOAT_EQ(sentNow[0].w(), float(larger.width() / W * 100));
    EXPECT_FLOAT_EQ(sentNow[0].h(), float(larger.height() / W * 100));
    EXPECT_TRUE(sentNow[1].has_z());
    ASSERT_TRUE(handledSoFar());

    // Dragged onto the strip it is docked again before the release (3),
    // and let go there it slides to its place, sending only the raise.
    mark = int(sentWindows().size());
    mouse(stu, QEvent::MouseButtonPress, QPointF(20, 20));
    const QPointF over(D.center().x(), stu->windowFrame().y() + 20);
    mouse(stu, QEvent::MouseMove, stu->mapFromParent(over));
    ASSERT_TRUE(sentSoFar());
    sentNow = sentWindows(mark);
    ASSERT_EQ(sentNow.size(), 1);
    EXPECT_EQ(sentNow[0].windowstatus(), WINDOW_STATUS_MINIMIZED);
    EXPECT_TRUE(stu->isInDock && in(layout.cameraDockContainer, stu));
    mouse(stu, QEvent::MouseMove, stu->mapFromParent(over + QPointF(0, 15)));
    mouse(stu, QEvent::MouseButtonRelease, stu->mapFromParent(over + QPointF(0, 15)));
    ASSERT_TRUE(waitUntil([&] { return !stu->isSliding(); }));
    EXPECT_TRUE(close(stu->windowFrame(), stu->originRect));
    ASSERT_TRUE(sentSoFar());
    sentNow = sentWindows(mark);
    ASSERT_EQ(sentNow.size(), 2);
    EXPECT_TRUE(sentNow[1].has_z() && !sentNow[1].has_windowstatus());
    ASSERT_TRUE(handledSoFar());

    // Taken out at the board's far corner it doubles without leaving it.
    mark = int(sentWindows().size());
    drag(stu, board.bottomRight() - QPointF(2, 2));
    ASSERT_TRUE(waitUntil([&] { return !frames(mark).isEmpty(); }));
    EXPECT_TRUE(board.contains(stu->windowFrame()));
    EXPECT_NEAR(stu->windowFrame().right(), board.right(), 1e-6);
    EXPECT_NEAR(stu->windowFrame().bottom(), board.bottom(), 1e-6);
    EXPECT_FLOAT_EQ(frames(mark).last().x(),
        float((board.right() - docked.width() * 2 - origin.x()) / W * 100));
}

TEST_F(ClassroomTilesTest, HoverBarsAskForOperationsCupsAndTheReset)
{
    ASSERT_TRUE(enter());
    CameraIconView *stu = vc->makeMemberTile(QStringLiteral("s1"), QStringLiteral("Amy"));
    CameraIconView *teacher = vc->teacherIcon();
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(stu, &enter);
    ExtraFuncView *bar = stu->extraView();
    EXPECT_TRUE(bar->isVisible());
    QStringList images;
    for (ExtraOperationBtn *b : bar->buttons())
        images.append(b->imageName());
    EXPECT_EQ(
        images, QStringList({"cam_action", "newCupLogo", "cam_mute_mic", "cam_single_off_stage"}));

    bar->speakableBtn->click();
    ASSERT_TRUE(sentSoFar());
    auto ops = sent<OperationMessage>(SignallingModules::kLive, OPERATION);
    ASSERT_EQ(ops.size(), 1);
    EXPECT_EQ(ops[0].type(), OPERATIONMSG_NORMAL);
    EXPECT_EQ(ops[0].effectedid_size(), 1);
    EXPECT_EQ(ops[0].effectedid(0), "s1");
    EXPECT_EQ(ops[0].operatorid(0), teacherId.toStdString());
    EXPECT_TRUE(ops[0].props().has_speakable() && ops[0].props().speakable() == 1);
    EXPECT_FALSE(ops[0].props().has_stagestatus());
    EXPECT_EQ(
        bar->speakableBtn->imageName(), QStringLiteral("cam_mute_mic")); // waits for the server

    // The cup: none to take back refuses, giving sends one.
    mouse(bar->cupButton, QEvent::MouseButtonPress, QPointF(3, 3), Qt::RightButton);
    ASSERT_TRUE(sentSoFar());
    EXPECT_TRUE(
        sent<ClassroomRewardControl>(SignallingModules::kLive, CLASSROOM_REWARD_CONTROL).isEmpty());
    bar->cupButton->click();
    ASSERT_TRUE(sentSoFar());
    const auto rewards
        = sent<ClassroomRewardControl>(SignallingModules::kLive, CLASSROOM_REWARD_CONTROL);
    ASSERT_EQ(rewards.size(), 1);
    EXPECT_EQ(rewards[0].controltype(), CRCT_GRANT_REWARD_INCREASE);
    EXPECT_EQ(rewards[0].granteeid(0), "s1");
    EXPECT_EQ(rewards[0].rewards(0).rewardnumbers(), 1u);

    // The teacher's own bar acts on everybody and switches at once.
    ExtraFuncView *own = teacher->extraView();
    ASSERT_TRUE(own->backToDockBtn);
    EXPECT_EQ(own->cupButton, nullptr);
    // The teacher is on the stage: the button offers taking everybody off.
    EXPECT_EQ(own->stageBtn->tipText(), QStringLiteral("全体下台"));
    // Without a stage status it asks to put everybody on the stage.
    own->memPros.reset();
    own->stageBtn->setStatus(false);
    own->stageBtn->click();
    ASSERT_TRUE(sentSoFar());
    ops = sent<OperationMessage>(SignallingModules::kLive, OPERATION);
    ASSERT_EQ(ops.size(), 2);
    EXPECT_EQ(ops[1].type(), OPERATIONMSG_ALLSTUDENTS);
    EXPECT_EQ(ops[1].effectedid_size(), 0);
    EXPECT_EQ(ops[1].props().stagestatus(), 1);
    EXPECT_EQ(own->stageBtn->imageName(), QStringLiteral("cam_st_quit_all_disable"));
    EXPECT_EQ(own->stageBtn->tipText(), QStringLiteral("全体下台"));

    // The reset: one status 3 per tile, every tile docked.
    layout.setCameraDocked(stu, false);
    const int mark = int(sentWindows().size());
    own->backToDockBtn->click();
    ASSERT_TRUE(sentSoFar());
    const QList<WindowControl> reset = sentWindows(mark);
    ASSERT_EQ(reset.size(), 2);
    for (const WindowControl &m : reset) {
        EXPECT_EQ(m.windowstatus(), WINDOW_STATUS_MINIMIZED);
        EXPECT_EQ(m.windowtype(), WINDOW_TYPE_CAMERA);
    }
    EXPECT_TRUE(in(layout.cameraDockContainer, stu));
}

TEST_F(ClassroomTilesTest, RoomSettingsMoveTheDockShowLogosAndHideCameras)
{
    saveSetting(1, true);
    ASSERT_TRUE(enter());
    CameraIconView *stu = vc->makeMemberTile(QStringLiteral("s1"), QStringLiteral("Amy"));
    stu->setBrandLogo(stand.service().httpBase() + QStringLiteral("logo/org.png"));
    stu->isScale = true;
    layout.setCameraInMaxArea(true, stu);
    ASSERT_TRUE(layout.isMaxed);
    const auto settings
        = [this](std::optional<int> area, std::optional<int> logo, std::optional<bool> shown) {
              ClassroomSettings m;
              if (area)
                  m.set_cameraareatype(CameraAreaType(*area));
              if (logo)
                  m.set_logopositiontype(LogoPositionType(*logo));
              if (shown)
                  m.set_cameraareashow(*shown);
              deliver(SignallingModules::kLive, CLASSROOM_SETTINGS_CHANGED, m);
          };
    // Another side brings the maximised tile back into the dock.
    settings(2, std::nullopt, std::nullopt);
    EXPECT_EQ(layout.parkPosition, CameraViewDockPosition::camera_right);
    EXPECT_TRUE(in(layout.cameraDockContainer, stu));
    EXPECT_TRUE(layout.cameraViewsDockArea.contains(stu->windowFrame().center()));
    settings(5, std::nullopt, std::nullopt);
    EXPECT_EQ(layout.parkPosition, CameraViewDockPosition::camera_left);
    // Logo type 4 is stored only; 0 hides every tile's logo.
    EXPECT_TRUE(stu->brandLogoView()->isVisibleTo(stu));
    settings(std::nullopt, 4, std::nullopt);
    EXPECT_EQ(layout.logoMsgType, 4);
    EXPECT_TRUE(stu->brandLogoView()->isVisibleTo(stu));
    settings(std::nullopt, 0, std::nullopt);
    EXPECT_FALSE(stu->brandLogoView()->isVisibleTo(stu));
    settings(std::nullopt, 3, false);
    EXPECT_TRUE(stu->brandLogoView()->isVisibleTo(stu));
    EXPECT_TRUE(stu->isHidden() && vc->teacherIcon()->isHidden());
    EXPECT_EQ(layout.documentsMaximumArea, *layout.fullArea);
    settings(std::nullopt, std::nullopt, true);
    EXPECT_FALSE(stu->isHidden() || vc->teacherIcon()->isHidden());
}

// The roster opens where it always does unless that covers the camera
// column: open when the cameras come to the right, it steps beside them, and
// opened again it opens beside them.
TEST_F(ClassroomTilesTest, TheRosterNeverCoversTheCameraColumn)
{
    saveSetting(3, true);
    ASSERT_TRUE(enter());
    ASSERT_EQ(layout.parkPosition, CameraViewDockPosition::camera_top);
    for (int i = 0; i < 4; ++i)
        vc->makeMemberTile(QStringLiteral("s%1").arg(i), QStringLiteral("S%1").arg(i));
    // The classroom over the whole screen, as it opens.
    QWidget *classroom = vc->delegate->window();
    classroom->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    ASSERT_TRUE(waitUntil([&] { return vc->view()->size() == classroom->size(); }));
    const auto column = [&] {
        const QRectF dock = layout.cameraViewsDockArea;
        return QRect(vc->view()->mapToGlobal(dock.topLeft()).toPoint(), dock.size().toSize());
    };
    vc->handleToolAction(LeftToolType::roster);
    QWidget *roster = vc->rosterVC()->window();
    ASSERT_TRUE(roster->isVisible());
    const QRect usual = roster->geometry();
    EXPECT_FALSE(usual.intersects(column()));

    ClassroomSettings right;
    right.set_cameraareatype(CAMERA_AREA_TYPE_RIGHT);
    deliver(SignallingModules::kLive, CLASSROOM_SETTINGS_CHANGED, right);
    // Where it stood covers the column now.
    ASSERT_TRUE(usual.intersects(column()));
    const auto beside = [&](const char *when) {
        SCOPED_TRACE(when);
        const QRect frame = roster->geometry();
        EXPECT_FALSE(frame.intersects(column()));
        EXPECT_NEAR(frame.right(), column().left(), 20);
        EXPECT_EQ(frame.top(), usual.top());
    };
    beside("open as the cameras came");
    vc->rosterVC()->closeBtn->click();
    ASSERT_FALSE(roster->isVisible());
    vc->handleToolAction(LeftToolType::roster);
    ASSERT_TRUE(roster->isVisible());
    beside("opened again");
}

// The lesson's students seated by the stand-in: two on the stage, one not.
class ClassroomMembersTest : public ClassroomTilesTest
{
protected:
    void SetUp() override
    {
        ClassroomTilesTest::SetUp();
        // A group lesson, so there are students to seat.
        ASSERT_GE(seatLargestLesson(), 3);
        OperationTips::shared().setTiming(60000, 10);
    }
    QStringList studentIds()
    {
        QStringList ids;
        for (const QJsonValue &v : lessonJson.value("studentIdList").toArray())
            ids.append(v.toString());
        return ids.mid(0, 3);
    }
};

TEST_F(ClassroomMembersTest, StudentsComeOnStageLeaveAndReturnWithTheirDevices)
{
    ASSERT_TRUE(enter());
    const QStringList ids = studentIds();
    SeatedStudents &seated = SeatedStudents::of(stand.service());
    ASSERT_EQ(seated.students(classId).size(), 3);
    ASSERT_TRUE(waitUntil([&] {
        for (const QString &id : ids) {
            const auto r = record(id);
            if (!r || r->status != 0 || !r->devicePros)
                return false;
        }
        return true;
    }));
    auto &windows = BaseWindowView::windowList();
    // On the stage: shown, docked, named, their devices on the tile.
    for (int i = 0; i < 2; ++i) {
        CameraIconView *tile = vc->tileForUid(ids[i]);
        ASSERT_TRUE(tile) << i;
        EXPECT_EQ(tile->parentWidget(), vc->view());
        EXPECT_TRUE(tile->isVisible());
        EXPECT_TRUE(in(layout.cameraDockContainer, tile));
        EXPECT_EQ(tile->nameL()->text(), nameOf(i));
        EXPECT_EQ(tile->micImageName(), QStringLiteral("ic_mc_mkf_normal"));
        EXPECT_EQ(windows.value(tile->wid), tile);
    }
    // Off the stage: registered, not shown, not docked.
    CameraIconView *off = vc->tileForUid(ids[2]);
    ASSERT_TRUE(off);
    EXPECT_EQ(off->parentWidget(), nullptr);
    EXPECT_FALSE(in(layout.cameraDockContainer, off) || in(layout.maxAreaDockContainer, off));
    EXPECT_EQ(windows.value(QStringLiteral("camera_") + ids[2]), off);
    // The teacher first, then the students by the time they came on stage;
    // the teacher's own entry gives no notice.
    ASSERT_GE(layout.cameraDockContainer.size(), 3);
    EXPECT_EQ(layout.cameraDockContainer[0], static_cast<CameraLayoutTile *>(vc->teacherIcon()));
    EXPECT_EQ(layout.cameraDockContainer[1]->uid, ids[0]);
    for (const QString &tip : tips())
        EXPECT_FALSE(tip.endsWith(QStringLiteral("进入课室")) && tip.startsWith(teacherId));

    // The second student leaves: the tile goes, its entries stay.
    CameraIconView *leaving = vc->tileForUid(ids[1]);
    QPointer<CameraIconView> leavingGuard(leaving);
    SignallingStudent *student = seated.students(classId)[1];
    student->disconnectFromServer();
    ASSERT_TRUE(waitUntil([&] { return record(ids[1])->status == 99; }));
    EXPECT_EQ(vc->tileForUid(ids[1]), nullptr);
    ASSERT_TRUE(leavingGuard);
    EXPECT_EQ(leaving->parentWidget(), nullptr);
    EXPECT_FALSE(in(layout.cameraDockContainer, leaving));
    EXPECT_TRUE(windows.contains(QStringLiteral("camera_") + ids[1]));
    EXPECT_TRUE(tips().contains(nameOf(1) + QStringLiteral("退出课室")));
    EXPECT_EQ(layout.cameraDockContainer.size(), 2);

    // And returns: the same tile, shown and docked again; nothing left behind.
    student->connectToServer(stand.service().signallingPort());
    ASSERT_TRUE(waitUntil([&] { return vc->tileForUid(ids[1]) != nullptr; }));
    CameraIconView *back = vc->tileForUid(ids[1]);
    EXPECT_EQ(back, leaving);
    EXPECT_EQ(back->parentWidget(), vc->view());
    EXPECT_TRUE(back->isVisible());
    EXPECT_EQ(vc->view()->findChildren<CameraIconView *>().count(back), 1);
    int tilesOfMember = 0;
    for (QWidget *w : QApplication::allWidgets())
        if (auto *t = qobject_cast<CameraIconView *>(w); t && t->uid == ids[1])
            ++tilesOfMember;
    EXPECT_EQ(tilesOfMember, 1);
    EXPECT_TRUE(in(layout.cameraDockContainer, back));
    EXPECT_EQ(windows.value(QStringLiteral("camera_") + ids[1]), back);

    // The students hear the teacher's raise of a tile.
    const int heard = int(
        seated.students(classId)[0]->receivedOf(SignallingModules::kWindow, WINDOW_CONTROL).size());
    vc->raiseCameraWindow(back);
    EXPECT_TRUE(waitUntil([&] {
        return seated.students(classId)[0]
                   ->receivedOf(SignallingModules::kWindow, WINDOW_CONTROL)
                   .size()
            > heard;
    }));
}

TEST_F(ClassroomMembersTest, StatusesListsAndDeviceReportsFollowTheRules)
{
    SeatedStudents::of(stand.service()).setEnabled(false);
    ASSERT_TRUE(enter());
    const auto status = [this](const char *uid, const QString &name, int st, int stage = -1) {
        MemberOnlineStatusResponse m;
        m.set_uid(uid);
        m.set_memname(name.toStdString());
        m.set_status(st);
        if (stage >= 0) {
            m.mutable_props()->set_stagestatus(stage);
            m.mutable_props()->set_speakable(1);
        }
        return m;
    };
    // Any status other than 0 and 99 only records it.
    deliver(SignallingModules::kMember, MEMBER_ONLINE_STATUS, status("x1", "Xi", 5, 1));
    EXPECT_EQ(record("x1")->status, 5);
    EXPECT_EQ(vc->tileForUid(QStringLiteral("x1")), nullptr);
    // Names from the network are plain text.
    const QString odd = QStringLiteral("<b>Eve</b> & Co");
    deliver(SignallingModules::kMember, MEMBER_ONLINE_STATUS, status("e1", odd, 0, 0));
    CameraIconView *eve = vc->tileForUid(QStringLiteral("e1"));
    ASSERT_TRUE(eve);
    EXPECT_EQ(eve->nameL()->text(), odd);
    EXPECT_EQ(eve->nameL()->textFormat(), Qt::PlainText);
    EXPECT_EQ(tips().last(), QStringLiteral("<b>Eve</b> && Co进入课室")); // shows one "&"
    EXPECT_EQ(eve->parentWidget(), nullptr);
    // On the stage later: shown and docked.
    deliver(SignallingModules::kMember, MEMBER_ONLINE_STATUS, status("e1", odd, 0, 1));
    EXPECT_EQ(eve->parentWidget(), vc->view());
    EXPECT_TRUE(in(layout.cameraDockContainer, eve));

    // A list: join times for those without one, in list order; the dock
    // rebuilt from the tiles on the stage.
    MemberOnlineStatusListResponse list;
    *list.add_onlinestatuslist() = status("a1", QStringLiteral("A"), 0, 1);
    *list.add_onlinestatuslist() = status("a2", QStringLiteral("B"), 0, 0);
    MemberOnlineStatusResponse timed = status("a3", QStringLiteral("C"), 0, 1);
    timed.mutable_props()->set_inittime(77);
    *list.add_onlinestatuslist() = timed;
    *list.add_onlinestatuslist() = status("e1", odd, 0, 0); // Eve leaves the stage
    deliver(SignallingModules::kMember, MEMBER_ONLINE_STATUS_LIST, list);
    const quint64 top = std::numeric_limits<quint64>::max();
    EXPECT_EQ(record("a1")->memPro.inittime(), top - 4);
    EXPECT_EQ(record("a2")->memPro.inittime(), top - 3);
    EXPECT_EQ(record("a3")->memPro.inittime(), 77u);
    EXPECT_TRUE(in(layout.cameraDockContainer, vc->tileForUid(QStringLiteral("a1"))));
    EXPECT_TRUE(in(layout.cameraDockContainer, vc->tileForUid(QStringLiteral("a3"))));
    EXPECT_FALSE(in(layout.cameraDockContainer, vc->tileForUid(QStringLiteral("a2"))));
    EXPECT_FALSE(in(layout.cameraDockContainer, eve)); // docked but off the stage

    // Device reports: dropped without a record, replaced whole with one.
    DevicesProps nobody;
    nobody.set_uid("zz");
    nobody.set_microphonestatus(DEVICE_STATUS_ON);
    deliver(SignallingModules::kLive, DEVICES_CHANGED, nobody);
    EXPECT_FALSE(record("zz"));
    DevicesProps on;
    on.set_uid("a1");
    on.set_microphonestatus(DEVICE_STATUS_ON);
    deliver(SignallingModules::kLive, DEVICES_CHANGED, on);
    CameraIconView *a1 = vc->tileForUid(QStringLiteral("a1"));
    EXPECT_EQ(a1->micImageName(), QStringLiteral("ic_mc_mkf_normal"));
    DevicesProps bare;
    bare.set_uid("a1");
    deliver(SignallingModules::kLive, DEVICES_CHANGED, bare);
    EXPECT_FALSE(record("a1")->devicePros->has_microphonestatus());
    EXPECT_EQ(a1->micImageName(), QStringLiteral("ic_mc_mkf_jinyan_yichang")); // off again
    DevicesPropsHistory history;
    for (const char *uid : {"a1", "a3", "zz"}) {
        DevicesProps *d = history.add_devicespropslist();
        d->set_uid(uid);
        d->set_microphonestatus(DEVICE_STATUS_ON);
    }
    deliver(SignallingModules::kHistory, DEVICES_PROPS_HISTORY, history);
    EXPECT_EQ(a1->micImageName(), QStringLiteral("ic_mc_mkf_normal"));
    EXPECT_TRUE(record("a3")->devicePros);
    EXPECT_FALSE(record("zz"));
}

} // namespace
