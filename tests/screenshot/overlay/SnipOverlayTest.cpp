// The overlay driven like a user would, on fake stills and window lists:
// the interaction states, the answers to the caller and the teardown.

#include "FakeSnipSources.h"
#include "SnipPointerInput.h"
#include "TestSupport.h"
#include "screenshot/ImageButton.h"
#include "screenshot/ScreenPickerView.h"
#include "screenshot/SimpleLabelView.h"
#include "screenshot/SnipManager.h"
#include "screenshot/SnipView.h"
#include "screenshot/SnipWindow.h"
#include "screenshot/SnipWindowController.h"
#include "screenshot/ToolContainer.h"

#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The two windows overlap in x 250 to 300, y 200 to 250. The fake list names A first, so A counts
// as the frontmost one there, while (150, 150) lies in A alone and (400, 300) in B alone.
const QRectF kWindowA(100, 100, 200, 150);
const QRectF kWindowB(250, 200, 200, 150);

// The manager is a shared instance that outlives each test, so the fixture puts fresh fake sources
// in before a test and ends any capture left over after it. The members are public because the
// table in EveryEndAnswersOnce reaches them through a SnipOverlayTest reference.
class SnipOverlayTest : public ::testing::Test
{
public:
    void SetUp() override { useSources(1); }

    void TearDown() override
    {
        // Ends a capture that a failed test may have left running, while m_caller and m_answers
        // still exist for its handler. With nothing running it has no effect on the answers.
        manager()->endCapture(QImage());
        // Queued work has to run out before the sources are taken away, or it would carry over
        // into the next test through the shared manager.
        EXPECT_TRUE(waitForQueuedWork());
        manager()->setSources(nullptr, nullptr);
    }

    // Replaces both sources, so a test may call it again to override what SetUp chose. dpr is the
    // still's pixels per point; stillFails stands for a screen that can't be read.
    void useSources(qreal dpr, bool stillFails = false)
    {
        manager()->setSources(std::make_unique<FakeWindowListSource>(
                                  QList<SnipWindowInfo> {{11, kWindowA, 0}, {12, kWindowB, 0}}),
            std::make_unique<FakeStillSource>(dpr, stillFails));
    }

    static SnipManager *manager() { return SnipManager::sharedInstance(); }

    // Begins a capture that is expected to succeed. With no windows to hide, the overlays are up
    // when startCapture returns, one controller per screen, so the accessors below can be used
    // straight away.
    void start()
    {
        manager()->startCapture(
            &m_caller, [this](const QImage &image) { m_answers.append(image); });
        ASSERT_TRUE(manager()->isWorking());
        ASSERT_EQ(manager()->windowControllerArray().size(), QGuiApplication::screens().size());
    }

    // Valid only while a capture has its overlays up: the array is empty before the start and
    // again after the end, and first() needs an element.
    SnipWindowController *controller() { return manager()->windowControllerArray().first(); }
    SnipWindow *window() { return controller()->window(); }
    SnipView *view() { return controller()->snipView(); }

    void move(QPoint p) { hover(window(), p); }
    void press(QPoint p) { QTest::mousePress(window(), Qt::LeftButton, {}, p); }
    void release(QPoint p) { QTest::mouseRelease(window(), Qt::LeftButton, {}, p); }
    // The stop halfway makes the overlay see a drag in progress before the final point. A
    // selection drawn this way includes the pixels at both ends: (10, 20) to (109, 69) gives 100
    // by 50.
    void drag(QPoint from, QPoint to)
    {
        press(from);
        QTest::mouseMove(window(), from + (to - from) / 2);
        QTest::mouseMove(window(), to);
        release(to);
    }

    // Counts the overlays from Qt's own list of top-level widgets instead of the manager's array,
    // so a window the manager has already let go of is still found if it stays on the screen.
    static int openOverlays()
    {
        int n = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<SnipWindow *>(w) && w->isVisible())
                ++n;
        return n;
    }

    // The context object of the captures: a handler is called only while its caller is alive.
    QObject m_caller;
    // A list, so that a second answer shows up as a wrong size. A null image in it means that the
    // capture ended without a picture.
    QList<QImage> m_answers;
};

TEST_F(SnipOverlayTest, HoverHighlightsTheFrontmostWindowAndAClickFixesIt)
{
    start();
    move({150, 150});
    EXPECT_EQ(manager()->captureState(), SnipHovering);
    EXPECT_EQ(view()->drawingRect(), kWindowA);
    EXPECT_FALSE(view()->image().isNull());
    move({400, 300}); // only B holds this point
    EXPECT_EQ(view()->drawingRect(), kWindowB);
    move({700, 500}); // bare desktop: the whole screen
    EXPECT_EQ(view()->drawingRect(), QRectF(window()->rect()));

    move({260, 210}); // A is in front of B here
    press({260, 210});
    EXPECT_EQ(manager()->captureState(), SnipPressed);
    release({260, 210});
    EXPECT_EQ(manager()->captureState(), SnipFixed);
    EXPECT_EQ(controller()->captureWindowRect(), kWindowA);
    ASSERT_TRUE(view()->toolContainer());
    EXPECT_TRUE(view()->toolContainer()->isVisible());
    // The bar ends at the selection's right edge and starts 2 points under it: 300 - 83 = 217 and
    // 250 + 2 = 252.
    EXPECT_EQ(view()->toolContainer()->geometry(), QRect(217, 252, 83, 26));
    EXPECT_FALSE(view()->pickView()->isVisible());
    EXPECT_TRUE(m_answers.isEmpty());
}

TEST_F(SnipOverlayTest, DragOutMoveAndResizeFollowTheStateTable)
{
    start();
    drag({50, 60}, {250, 160});
    EXPECT_EQ(manager()->captureState(), SnipFixed);
    EXPECT_EQ(controller()->captureWindowRect(), QRectF(50, 60, 201, 101));

    // Pressing inside moves it; the size tip replaces the tool bar meanwhile.
    press({150, 110});
    EXPECT_EQ(controller()->dragDirection(), SnipGeometry::kDragMove);
    EXPECT_FALSE(view()->toolContainer()->isVisible());
    QTest::mouseMove(window(), {180, 130});
    // The pointer went from (150, 110) to (180, 130), so the origin moves by (30, 20) from (50,
    // 60) and the size stays.
    EXPECT_EQ(controller()->captureWindowRect(), QRectF(80, 80, 201, 101));
    EXPECT_TRUE(view()->tipView()->isVisible());
    EXPECT_EQ(view()->tipView()->text(), QStringLiteral("201X101"));
    release({180, 130});
    EXPECT_FALSE(view()->tipView()->isVisible());
    EXPECT_TRUE(view()->toolContainer()->isVisible());

    // The lower right handle pulled past the upper left corner turns it over.
    press({281, 181});
    // The selection now ends at 80 + 201 = 281 and 80 + 101 = 181, which is where the press
    // landed.
    EXPECT_EQ(controller()->dragDirection(), 7);
    QTest::mouseMove(window(), {60, 50});
    release({60, 50});
    // The pointer moved by (-221, -131), which makes the size 201 - 221 = -20 by 101 - 131 = -30
    // from the fixed corner (80, 80). Turned over, that is 20 by 30 from (60, 50).
    EXPECT_EQ(controller()->captureWindowRect(), QRectF(60, 50, 20, 30));

    // A press far outside does nothing.
    press({700, 500});
    EXPECT_EQ(controller()->dragDirection(), SnipGeometry::kDragNone);
    QTest::mouseMove(window(), {720, 520});
    release({720, 520});
    EXPECT_EQ(controller()->captureWindowRect(), QRectF(60, 50, 20, 30));
    EXPECT_EQ(manager()->captureState(), SnipFixed);
    EXPECT_TRUE(m_answers.isEmpty());
}

TEST_F(SnipOverlayTest, ConfirmAnswersThePictureOnceAndClosesEveryOverlay)
{
    start();
    drag({10, 20}, {109, 69});
    ASSERT_EQ(controller()->captureWindowRect(), QRectF(10, 20, 100, 50));
    // The press alone confirms; no release is sent to the button.
    QTest::mousePress(view()->toolContainer()->okButton, Qt::LeftButton);

    ASSERT_EQ(m_answers.size(), 1);
    const QImage picture = m_answers.first();
    ASSERT_EQ(picture.size(), QSize(100, 50));
    // The undarkened still, within JPEG's tolerance.
    const QColor corner = picture.pixelColor(50, 25);
    // The fake still holds x in red and y in green. Pixel (50, 25) of the picture lies at (10 +
    // 50, 20 + 25) on the screen, hence 60 and 45.
    EXPECT_NEAR(corner.red(), 60, 4);
    EXPECT_NEAR(corner.green(), 45, 4);
    EXPECT_NEAR(corner.blue(), 128, 4);
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(100, 50));
    EXPECT_FALSE(manager()->isWorking());
    EXPECT_TRUE(manager()->windowControllerArray().isEmpty());
    // The controllers are gone at once, but the windows may close a little later, so this waits
    // instead of checking once.
    EXPECT_TRUE(waitUntil([] { return openOverlays() == 0; }));
    // Lets delayed work of the capture run before counting again, to catch an answer that comes
    // late.
    ASSERT_TRUE(outlastTimers(SnipManager::kUnmapDelayMs + 300) && waitForQueuedWork());
    EXPECT_EQ(m_answers.size(), 1);
}

TEST_F(SnipOverlayTest, EveryEndAnswersOnce)
{
    struct Case
    {
        const char *name;
        // Ends the running capture in its own way; the loop does the start and the checks.
        std::function<void(SnipOverlayTest &)> end;
        bool picture;
    } cases[] = {
        {"escape", [](SnipOverlayTest &t) { QTest::keyClick(t.window(), Qt::Key_Escape); }, false},
        {"cancel button",
            [](SnipOverlayTest &t) {
                t.drag({10, 20}, {109, 69});
                QTest::mousePress(t.view()->toolContainer()->cancelButton, Qt::LeftButton);
            },
            false},
        {"screen change",
            [](SnipOverlayTest &) {
                QScreen *screen = QGuiApplication::primaryScreen();
                // The signal alone has to end the capture: the geometry sent with it is the
                // current one.
                emit screen->geometryChanged(screen->geometry());
            },
            false},
        {"double click on a highlighted window",
            [](SnipOverlayTest &t) {
                t.move({150, 150});
                // The first press and release fix window A as the selection, and the double click
                // then confirms it. The picture is A's size because the still has one pixel per
                // point.
                doubleClick(t.window(), {150, 150});
            },
            true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Answers of the case before must go, since each case counts from zero.
        m_answers.clear();
        start();
        c.end(*this);
        ASSERT_EQ(m_answers.size(), 1);
        EXPECT_EQ(!m_answers.first().isNull(), c.picture);
        if (c.picture) {
            EXPECT_EQ(m_answers.first().size(), kWindowA.size().toSize());
        }
        EXPECT_FALSE(manager()->isWorking());
        EXPECT_TRUE(waitUntil([] { return openOverlays() == 0; }));
        manager()->endCapture(QImage()); // nothing runs: no second answer
        EXPECT_EQ(m_answers.size(), 1);
    }
}

TEST_F(SnipOverlayTest, HandlerBelongsToItsOwnCapture)
{
    start();
    // A second start is refused and answered at once; the first goes on.
    QList<QImage> refused;
    // The refusal is answered before startCapture returns, and to the refused handler alone.
    manager()->startCapture(nullptr, [&](const QImage &image) { refused.append(image); });
    ASSERT_EQ(refused.size(), 1);
    EXPECT_TRUE(refused.first().isNull());
    EXPECT_TRUE(manager()->isWorking());
    // Still one overlay per screen: the refused start has put up no second set.
    EXPECT_EQ(openOverlays(), QGuiApplication::screens().size());
    QTest::keyClick(window(), Qt::Key_Escape);
    EXPECT_EQ(m_answers.size(), 1);
    EXPECT_EQ(refused.size(), 1);

    // The next capture without a handler of its own answers nobody.
    manager()->startCapture(nullptr, {});
    manager()->endCapture(QImage());
    // The count stays at the one answer from the Escape above, which shows that the first handler
    // was dropped with its capture.
    EXPECT_EQ(m_answers.size(), 1);

    // A caller gone before the end is not called.
    int calls = 0;
    // On the heap, so that it can be destroyed in the middle of the capture.
    auto *caller = new QObject;
    manager()->startCapture(caller, [&](const QImage &) { ++calls; });
    delete caller;
    manager()->endCapture(QImage());
    EXPECT_EQ(calls, 0);
}

TEST_F(SnipOverlayTest, HiddenWindowsLeaveTheListAndComeBack)
{
    QWidget shown;
    shown.resize(120, 80);
    shown.show();
    QWidget alreadyHidden;
    alreadyHidden.resize(120, 80);
    alreadyHidden.createWinId();
    // The fake list carries the widget's real window id, which lets the manager recognise the
    // entry as one of the windows it was asked to hide.
    const quint64 number = shown.winId();
    manager()->setSources(std::make_unique<FakeWindowListSource>(QList<SnipWindowInfo> {
                              {number, QRectF(0, 0, 120, 80), 0}, {900001, kWindowA, 0}}),
        std::make_unique<FakeStillSource>());

    bool shownAtStart = false;
    QObject::connect(manager(), &SnipManager::captureShown, &m_caller,
        [&] { shownAtStart = shown.isVisible(); });
    manager()->startCaptureWithHiddenWindows({&shown, &alreadyHidden}, &m_caller,
        [this](const QImage &image) { m_answers.append(image); });
    // Hiding takes effect before the call returns, while the overlays come later, hence the wait
    // that follows.
    EXPECT_FALSE(shown.isVisible());
    ASSERT_TRUE(waitUntil(
        [] { return !SnipManager::sharedInstance()->windowControllerArray().isEmpty(); }));
    EXPECT_FALSE(shownAtStart);
    ASSERT_EQ(manager()->arrayRect().size(), 1);
    // Only the foreign entry is left; the hidden widget's own can't be highlighted or picked.
    EXPECT_EQ(manager()->arrayRect().first().windowNumber, 900001u);

    QTest::keyClick(window(), Qt::Key_Escape);
    ASSERT_EQ(m_answers.size(), 1);
    EXPECT_TRUE(shown.isVisible());
    // Only windows that were visible at the start are shown again.
    EXPECT_FALSE(alreadyHidden.isVisible());
}

TEST_F(SnipOverlayTest, EscapeWhileWindowsAreBeingHiddenStillAnswersAndRestores)
{
    QWidget shown;
    shown.show();
    manager()->startCaptureWithHiddenWindows(
        {&shown}, &m_caller, [this](const QImage &image) { m_answers.append(image); });
    // The screens change before the overlays are up.
    QScreen *screen = QGuiApplication::primaryScreen();
    // The test runs no event loop between the start and this signal, so the end arrives while the
    // overlays are still pending.
    emit screen->geometryChanged(screen->geometry());
    ASSERT_EQ(m_answers.size(), 1);
    EXPECT_TRUE(shown.isVisible());
    // Past the wait for the hidden windows to go, when the overlays would come.
    ASSERT_TRUE(outlastTimers(2 * SnipManager::kUnmapDelayMs + 300) && waitForQueuedWork());
    // A delayed start that survived the end would have put its overlays up by now.
    EXPECT_EQ(openOverlays(), 0);
    EXPECT_FALSE(manager()->isWorking());
}

TEST_F(SnipOverlayTest, UnreadableScreenEndsTheCaptureWithNothing)
{
    useSources(1, true);
    // Not through start(), which requires a running capture afterwards: here the null answer
    // arrives before startCapture returns.
    manager()->startCapture(&m_caller, [this](const QImage &image) { m_answers.append(image); });
    ASSERT_EQ(m_answers.size(), 1);
    EXPECT_TRUE(m_answers.first().isNull());
    EXPECT_FALSE(manager()->isWorking());
    EXPECT_TRUE(waitUntil([] { return openOverlays() == 0; }));
}

TEST_F(SnipOverlayTest, MagnifierSamplesTheStillUnderThePointer)
{
    for (qreal dpr : {1.0, 2.0}) {
        SCOPED_TRACE(dpr);
        useSources(dpr);
        start();
        move({10, 20});
        ScreenPickerView *pick = view()->pickView();
        EXPECT_EQ(pick->pos(), QPoint(15, 15)); // kept off the corner
        // The colour spells out the position: 0A is 10, 14 is 20, and blue is 80 throughout. It is
        // the same at both densities, so the sample has to be taken at the point times dpr.
        EXPECT_EQ(pick->caption(), QStringLiteral("POS:(10,20)\nRGB:(#0A1480)"));
        EXPECT_EQ(controller()->imageRef().size(), QSize(9, 9) * dpr);
        move({400, 300});
        // Red and green wrap at 256: 400 - 256 = 144 is 90 in hex, and 300 - 256 = 44 is 2C.
        EXPECT_EQ(pick->caption(), QStringLiteral("POS:(400,300)\nRGB:(#902C80)"));
        EXPECT_EQ(pick->pos(), QPoint(410, 320));

        // The picture has the still's pixel density.
        drag({10, 20}, {109, 69});
        doubleClick(window(), {50, 40});
        ASSERT_FALSE(m_answers.isEmpty());
        // The last answer, because the list isn't cleared between the two densities. At 2 the 100
        // by 50 points give 200 by 100 pixels.
        EXPECT_EQ(m_answers.last().size(), QSize(100, 50) * dpr);
    }
}

TEST_F(SnipOverlayTest, PressOnTheToolBarBetweenItsButtonsStaysThere)
{
    start();
    drag({10, 20}, {209, 119});
    const QRectF before = controller()->captureWindowRect();
    // The point is in the bar's own coordinates, near its left end and halfway down its 26 points.
    // Qt offers a press that a widget ignores to its parent, so the bar has to keep it.
    QTest::mousePress(view()->toolContainer(), Qt::LeftButton, {}, {5, 13});
    QTest::mouseRelease(view()->toolContainer(), Qt::LeftButton, {}, {5, 13});
    EXPECT_TRUE(view()->toolContainer()->isVisible()); // the controller never saw it
    EXPECT_EQ(controller()->captureWindowRect(), before);
    EXPECT_TRUE(m_answers.isEmpty());
}

TEST_F(SnipOverlayTest, HandlesAreDrawnOnlyOnceTheSelectionIsFixed)
{
    start();
    // Paints the overlay into an image and reads one pixel, so the checks see what is drawn and
    // not just the state.
    const auto handleColour = [this](QPoint at) {
        QImage shot(window()->size(), QImage::Format_ARGB32);
        window()->render(&shot);
        return shot.pixelColor(at);
    };
    const QColor accent(248, 84, 21);
    move({150, 150});
    EXPECT_EQ(handleColour({100, 110}), accent); // the border
    // One pixel in from the border but within the 10 by 10 square around the corner (100, 100), so
    // only a drawn handle can give it the accent colour.
    EXPECT_NE(handleColour({101, 102}), accent); // hovering: no handles
    EXPECT_NE(handleColour({297, 175}), accent);
    press({150, 150});
    release({150, 150});
    EXPECT_EQ(handleColour({101, 102}), accent); // upper left
    // The right middle handle is centred on (300, 175), halfway down A's right edge, and reaches
    // inwards to x = 295.
    EXPECT_EQ(handleColour({297, 175}), accent); // right middle
}

} // namespace
