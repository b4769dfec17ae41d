// Captures of real windows on an X display with two monitors: the stills,
// the X window list, the overlays per monitor and the answers.

#include "SnipPointerInput.h"
#include "TestSupport.h"
#include "screenshot/ScreenPickerView.h"
#include "screenshot/SnipManager.h"
#include "screenshot/SnipView.h"
#include "screenshot/SnipWindow.h"
#include "screenshot/SnipWindowController.h"

#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Four solid quadrants: red, green, blue, yellow.
class PatternWindow : public QWidget
{
public:
    // X11BypassWindowManagerHint keeps a window manager from placing or framing the window, so it
    // stands exactly at the given desktop rectangle. The tests rely on that when they compare
    // rectangles to the pixel.
    explicit PatternWindow(const QRect &geometry)
        : QWidget(nullptr, Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint)
    {
        setGeometry(geometry);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // The right and lower fills take what the halves leave over, so an odd size has no
        // unpainted line: a width of 301 gives 150 and 151.
        const int w = width() / 2, h = height() / 2;
        p.fillRect(0, 0, w, h, Qt::red);
        p.fillRect(w, 0, width() - w, h, Qt::green);
        p.fillRect(0, h, w, height() - h, Qt::blue);
        p.fillRect(w, h, width() - w, height() - h, Qt::yellow);
    }
};

// Allows each channel to be off by 12, and names the pixel on failure. The point must lie inside
// the image.
void expectColour(const QImage &image, QPoint at, QColor expected)
{
    const QColor c = image.pixelColor(at);
    EXPECT_NEAR(c.red(), expected.red(), 12) << at.x() << "," << at.y();
    EXPECT_NEAR(c.green(), expected.green(), 12) << at.x() << "," << at.y();
    EXPECT_NEAR(c.blue(), expected.blue(), 12) << at.x() << "," << at.y();
}

// Samples the middle of each quadrant, far from the edges between them: for 200 x 100 that is (50,
// 25), (150, 25), (50, 75) and (150, 75).
void expectPattern(const QImage &picture, QSize size)
{
    // A wrong size returns from this helper only, before a sample could fall outside the picture;
    // the calling test goes on.
    ASSERT_EQ(picture.size(), size);
    const int w = size.width(), h = size.height();
    expectColour(picture, {w / 4, h / 4}, Qt::red);
    expectColour(picture, {3 * w / 4, h / 4}, Qt::green);
    expectColour(picture, {w / 4, 3 * h / 4}, Qt::blue);
    expectColour(picture, {3 * w / 4, 3 * h / 4}, Qt::yellow);
}

// Runs captures through the one shared SnipManager, so each test has to leave it without a
// capture. Answers are collected in a list, which lets a test tell no answer, one answer and a
// repeated answer apart.
class SnipXcbTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip here leaves out the test body, but TearDown still runs, and then ends a capture
        // that was never started.
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X display (run through run-on-xvfb.sh)";
        if (QGuiApplication::screens().size() != 2)
            GTEST_SKIP() << "needs two monitors, found " << QGuiApplication::screens().size();
        manager()->setSources(nullptr, nullptr);
    }

    void TearDown() override
    {
        // A test that failed halfway may leave its overlays up. The capture is ended and the
        // queued work drained here, while m_caller and m_answers, which the answer callback uses,
        // still exist.
        manager()->endCapture(QImage());
        EXPECT_TRUE(waitForQueuedWork());
    }

    static SnipManager *manager() { return SnipManager::sharedInstance(); }

    // Shows the pattern and waits until the X server has drawn it.
    static void showPattern(PatternWindow &w)
    {
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w, kWaitMs));
        // A screen's grab counts from that screen's own corner.
        const QRect g = w.geometry().translated(-w.screen()->geometry().topLeft());
        // Exposure alone does not prove that the painted pixels are on the screen, so the screen
        // itself is polled. A pattern at x 1000 on a monitor that starts at x 800 is grabbed from
        // x 200.
        ASSERT_TRUE(waitUntil([&] {
            const QImage shot
                = w.screen()->grabWindow(0, g.x(), g.y(), g.width(), g.height()).toImage();
            if (shot.isNull())
                return false;
            // A quarter in from the corner is the middle of the red quadrant; whatever was on the
            // screen before has to have given way to red there.
            const QColor c = shot.pixelColor(shot.width() / 4, shot.height() / 4);
            return c.red() > 200 && c.green() < 60 && c.blue() < 60;
        }));
    }

    void startCapture(const QList<QWidget *> &hidden = {})
    {
        manager()->startCaptureWithHiddenWindows(
            hidden, &m_caller, [this](const QImage &image) { m_answers.append(image); });
        // Waits for one controller per monitor, since the overlays need not be there when the call
        // returns. Each must then be exposed before pointer or key events are sent to it.
        ASSERT_TRUE(waitUntil(
            [] { return SnipManager::sharedInstance()->windowControllerArray().size() == 2; }));
        for (SnipWindowController *c : manager()->windowControllerArray())
            ASSERT_TRUE(QTest::qWaitForWindowExposed(c->window(), kWaitMs));
    }

    // Usable only while a capture runs, after startCapture(), because the list is empty otherwise.
    // The index follows the order of QGuiApplication::screens().
    static SnipWindowController *controllerOn(int index)
    {
        return manager()->windowControllerArray().at(index);
    }

    QObject m_caller;
    QList<QImage> m_answers;
};

TEST_F(SnipXcbTest, DragOverAWindowCapturesWhatItShows)
{
    PatternWindow pattern(QRect(100, 100, 300, 200));
    showPattern(pattern);
    startCapture();
    SnipWindowController *left = controllerOn(0);
    SnipWindow *overlay = left->window();

    // The X window list puts the pattern under the pointer.
    hover(overlay, {200, 150});
    // The first overlay starts at the desktop's origin, so the window's desktop rectangle and the
    // rectangle inside the overlay have the same numbers.
    EXPECT_EQ(left->snipView()->drawingRect(), QRectF(100, 100, 300, 200));

    QTest::mousePress(overlay, Qt::LeftButton, {}, {120, 120});
    QTest::mouseMove(overlay, {300, 200});
    QTest::mouseMove(overlay, {379, 279});
    QTest::mouseRelease(overlay, Qt::LeftButton, {}, {379, 279});
    // Both end pixels belong to the selection: 379 - 120 + 1 = 260 wide and 279 - 120 + 1 = 160
    // high.
    ASSERT_EQ(left->captureWindowRect(), QRectF(120, 120, 260, 160));
    doubleClick(overlay, {200, 200});

    ASSERT_EQ(m_answers.size(), 1);
    // 260 x 160 from (20, 20) of the pattern: quadrant edges at 130 and 80.
    const QImage picture = m_answers.first();
    ASSERT_EQ(picture.size(), QSize(260, 160));
    expectColour(picture, {60, 40}, Qt::red);
    expectColour(picture, {200, 40}, Qt::green);
    expectColour(picture, {60, 120}, Qt::blue);
    expectColour(picture, {200, 120}, Qt::yellow);
    // The selection has the same centre as the pattern, so its quadrants are equal again, 130 of
    // 260 and 80 of 160, and expectPattern fits the cut-out too.
    expectPattern(QGuiApplication::clipboard()->image().copy(0, 0, 260, 160), QSize(260, 160));
    // topLevelWidgets() also lists hidden widgets, so this waits until the overlays are destroyed,
    // not merely out of sight.
    EXPECT_TRUE(waitUntil([] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<SnipWindow *>(w))
                return false;
        return true;
    }));
}

TEST_F(SnipXcbTest, TwoMonitorsGiveTwoOverlaysAndOneAnswer)
{
    // Lies wholly on the right monitor, whose left edge is at x 800.
    PatternWindow pattern(QRect(1000, 200, 200, 100));
    showPattern(pattern);
    startCapture();
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(controllerOn(i)->window()->geometry(), screens[i]->geometry());

    // The magnifier of the right monitor stays on its own overlay.
    SnipWindowController *right = controllerOn(1);
    SnipWindow *overlay = right->window();
    const QPoint nearRightEdge = overlay->mapFromGlobal(QPoint(1590, 300));
    hover(overlay, nearRightEdge);
    ScreenPickerView *pick = right->snipView()->pickView();
    EXPECT_TRUE(overlay->rect().contains(pick->geometry()));
    // In the overlay the pointer is at (790, 300), so the magnifier stands to its left. With the
    // pointer at (20, 300) it stands 10 to the right instead; both times it is 20 below.
    EXPECT_EQ(pick->pos(), QPoint(685, 320));
    hover(overlay, overlay->mapFromGlobal(QPoint(820, 300))); // near its left edge
    EXPECT_EQ(pick->pos(), QPoint(30, 320));

    // Hover picks the pattern on the right monitor; a click fixes it.
    const QPoint inside = overlay->mapFromGlobal(QPoint(1050, 225));
    hover(overlay, inside);
    // The rectangle counts from the overlay's own corner: 1000 - 800 = 200. The pointer is 50
    // right and 25 down inside the pattern, on red, which the caption has to name.
    EXPECT_EQ(right->snipView()->drawingRect(), QRectF(200, 200, 200, 100));
    EXPECT_TRUE(pick->caption().endsWith(QStringLiteral("RGB:(#FF0000)")))
        << pick->caption().toStdString();
    doubleClick(overlay, inside);

    ASSERT_EQ(m_answers.size(), 1);
    expectPattern(m_answers.first(), QSize(200, 100));
    // Waits past the manager's unmap delay, so that a second answer from a late timer or from the
    // other overlay would have arrived before the count is checked again.
    ASSERT_TRUE(outlastTimers(SnipManager::kUnmapDelayMs + 300) && waitForQueuedWork());
    EXPECT_EQ(m_answers.size(), 1);
    EXPECT_TRUE(manager()->windowControllerArray().isEmpty());
}

TEST_F(SnipXcbTest, EscapeAnswersNothingAndBringsHiddenWindowsBack)
{
    PatternWindow pattern(QRect(200, 150, 200, 100));
    showPattern(pattern);
    // Read while the window is still shown; on X this is the window's id, the same number the
    // manager's window list carries.
    const quint64 number = pattern.winId();
    startCapture({&pattern});
    EXPECT_FALSE(pattern.isVisible());
    for (const SnipWindowInfo &w : manager()->arrayRect())
        EXPECT_NE(w.windowNumber, number);
    // The still shows what lies beneath the hidden window.
    const QImage still = controllerOn(0)->originImage();
    // This point is 50 right and 25 down inside the pattern, the middle of its red quadrant. Red
    // here would mean the still was taken before the window had left the screen.
    const QColor under = still.pixelColor(250, 175);
    EXPECT_FALSE(under.red() > 200 && under.green() < 50 && under.blue() < 50);

    QTest::keyClick(controllerOn(0)->window(), Qt::Key_Escape);
    // Cancelling does answer, once, with a null image; that is how the caller learns that the
    // capture is over.
    ASSERT_EQ(m_answers.size(), 1);
    EXPECT_TRUE(m_answers.first().isNull());
    EXPECT_TRUE(pattern.isVisible());
}

} // namespace
