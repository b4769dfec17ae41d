// The classroom on a display with two monitors of different sizes: it opens
// on the screen the teacher works on, or where the teacher left it, is laid
// out for that screen, and lays itself out again when its window goes to the
// other one.

#include "ClassroomFixture.h"
#include "app/shell/ClassroomScreen.h"
#include "media/model/LiveRoomVLayoutManager.h"
#include "panels/model/PanelGeometry.h"
#include "schedule/LessonEntry.h"
#include "schedule/model/EntryRules.h"

#include <QApplication>
#include <QScreen>
#include <QWindow>
#include <memory>

namespace {

// Runs the classroom on the two real monitors and skips where the display does not offer them. The
// tests share the stored window frame through Preferences, so it is cleared before and after each
// one; a frame left behind would decide where the next classroom opens.
class ClassroomScreensXcbTest : public ClassroomFixture
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X display (run through run-on-xvfb.sh --two-sizes)";
        left = QGuiApplication::screenAt(QPoint(10, 10));
        right = QGuiApplication::screenAt(QPoint(810, 10));
        // The sizes have to differ, or a layout measured from the wrong screen would give the same
        // numbers and pass.
        if (!left || !right || left == right || left->size() == right->size())
            GTEST_SKIP() << "needs two monitors of different sizes side by side";
        Preferences::shared().setValue(QVariant(), ClassroomScreen::kFrameKey);
        ClassroomFixture::SetUp();
    }

    void TearDown() override
    {
        if (!left)
            return;
        ClassroomFixture::TearDown();
        page.reset();
        Preferences::shared().setValue(QVariant(), ClassroomScreen::kFrameKey);
    }

    // A window of the program the teacher works in, active on `screen`.
    void workOn(QScreen *screen)
    {
        // A second call replaces the earlier page, which is destroyed by the assignment, so one
        // page at most is open.
        page = std::make_unique<QWidget>();
        page->setGeometry(
            QRect(screen->availableGeometry().topLeft() + QPoint(40, 40), QSize(300, 200)));
        page->show();
        page->activateWindow();
        // The window system activates a window some time after the request. Until then the program
        // has no active window that could tell which screen the teacher works on.
        ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == page.get(); }));
    }

    // windowHandle() is null until the native window exists, so it is tested first. The height is
    // part of the check so that a wait does not end on the change of screen alone, before the
    // window has been fitted to it.
    static bool isOn(QWidget *window, QScreen *screen)
    {
        return window->windowHandle() && window->windowHandle()->screen() == screen
            && window->height() == screen->availableGeometry().height();
    }

    // The window's limits and frame, the board's margins and the classroom's
    // board all measured from `screen`.
    static void expectLaidOutFor(LiveRoomWC *wc, QScreen *screen)
    {
        LiveRoomWindow *window = wc->window();
        const QRect visible = screen->availableGeometry();
        EXPECT_TRUE(visible.contains(window->geometry()))
            << window->geometry().x() << "," << window->geometry().y();
        EXPECT_EQ(window->maximumSize(), visible.size());
        // The narrowest width is an eighth of the full screen width, cut to a whole number: 1920
        // gives 240. The height comes from the available area instead, and as it is also the
        // maximum height, the window can only change its width.
        EXPECT_EQ(window->minimumSize(),
            QSize(int(screen->geometry().width() * 160.0 / 1280.0), visible.height()));
        EXPECT_EQ(window->height(), visible.height());
        const EntryRules::BoardGeometry margins = EntryRules::boardGeometry(QSizeF(visible.size()));
        const Global &g = Global::shared();
        EXPECT_DOUBLE_EQ(g.topSpace, margins.topSpace);
        EXPECT_DOUBLE_EQ(g.leftCapSpace, margins.leftCapSpace);
        LiveRoomVC *vc = wc->relateContentVC();
        // Without a content controller there is no board to measure, and the check ends with the
        // window and the margins.
        if (!vc)
            return;
        EXPECT_EQ(vc->view()->size(), window->size());
        const QRectF board = PanelGeometry::boardArea(
            QSizeF(vc->view()->size()), margins.leftCapSpace, margins.topSpace);
        EXPECT_EQ(vc->liveRoomBaseV()->geometry(), board.toRect());
        const LiveRoomVLayoutManager &layout = LiveRoomVLayoutManager::shared();
        // fullArea is optional and is dereferenced on the next line, so an empty one has to end
        // the check here.
        ASSERT_TRUE(layout.fullArea.has_value());
        EXPECT_EQ(layout.fullArea->toRect(), board.toRect());
        EXPECT_DOUBLE_EQ(layout.topS, margins.topSpace);
        EXPECT_DOUBLE_EQ(layout.cap, margins.leftCapSpace);
    }

    QScreen *left = nullptr;
    QScreen *right = nullptr;
    std::unique_ptr<QWidget> page;
};

TEST_F(ClassroomScreensXcbTest, OpensOnTheScreenTheTeacherWorksOnAndIsLaidOutForIt)
{
    // The screen that is not the primary one, since opening on the primary screen by default would
    // otherwise look right.
    QScreen *other = QGuiApplication::primaryScreen() == left ? right : left;
    workOn(other);
    // The margins are measured before the classroom is entered, from the page on the chosen
    // screen.
    LessonEntry::applyBoardGeometry(page.get());
    LiveRoomVC *vc = enter();
    ASSERT_TRUE(vc);
    LiveRoomWC *wc = vc->delegate;
    ASSERT_TRUE(waitUntil([&] { return isOn(wc->window(), other); }));
    expectLaidOutFor(wc, other);
}

TEST_F(ClassroomScreensXcbTest, LaysItselfOutAgainOnTheScreenItIsMovedTo)
{
    workOn(left);
    LessonEntry::applyBoardGeometry(page.get());
    LiveRoomVC *vc = enter();
    ASSERT_TRUE(vc);
    LiveRoomWC *wc = vc->delegate;
    LiveRoomWindow *window = wc->window();
    ASSERT_TRUE(waitUntil([&] { return isOn(window, left); }));
    expectLaidOutFor(wc, left);
    // Going to the right screen and back shows that the layout follows every move, and not just
    // the first one.
    for (QScreen *screen : {right, left}) {
        SCOPED_TRACE(screen->name().toStdString());
        window->move(screen->availableGeometry().topLeft() + QPoint(30, 0));
        ASSERT_TRUE(waitUntil([&] { return isOn(window, screen); }));
        // The window can already have its new screen and height while work queued by the move is
        // still waiting; the layout is read after that has run.
        ASSERT_TRUE(waitForQueuedWork());
        expectLaidOutFor(wc, screen);
    }
}

TEST_F(ClassroomScreensXcbTest, ReopensWhereTheTeacherLeftItWhileThatPlaceIsOnAScreen)
{
    const struct
    {
        QRect kept;
        QScreen *expected;
    } cases[] = {
        {QRect(900, 40, 700, 500), right}, // left on the other screen
        {QRect(5000, 4000, 700, 500), left}, // on a monitor no longer there
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expected->name().toStdString());
        // The teacher works on the left screen in both cases, so the first one shows that a kept
        // frame outweighs the active window. In the second the kept frame touches no screen, and
        // the active window decides.
        workOn(left);
        Preferences::shared().setValue(c.kept, ClassroomScreen::kFrameKey);
        // The entry measures the screen the window then opens on.
        LessonEntry::applyBoardGeometry(page.get());
        const Global &g = Global::shared();
        const auto margins
            = EntryRules::boardGeometry(QSizeF(c.expected->availableGeometry().size()));
        EXPECT_DOUBLE_EQ(g.topSpace, margins.topSpace);
        auto *wc = new LiveRoomWC;
        LiveRoomWindow *window = wc->window();
        window->show();
        ASSERT_TRUE(waitUntil([&] { return isOn(window, c.expected); }));
        expectLaidOutFor(wc, c.expected);
        // Centred on that screen.
        EXPECT_LE(std::abs(window->geometry().center().x()
                      - c.expected->availableGeometry().center().x()),
            1);
        window->close();
        // The next case opens a classroom of its own, so this one must have left the registry
        // first.
        ASSERT_TRUE(waitUntil([] { return !WindowRegistry::shared().isClassroomOpen(); }));
    }
}

} // namespace
