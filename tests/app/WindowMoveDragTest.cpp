/*
 * Checks when dragging an area of a window hands the press position to a callback that starts the
 * window move. A table of gestures is replayed as mouse events on the native window, each on a
 * fresh window, and the positions the callback received are compared with the expected ones. An
 * empty list means that no move may start.
 */
#include "app/shell/WindowMoveDrag.h"
#include "TestSupport.h"

#include <QGuiApplication>
#include <QLabel>
#include <QStyleHints>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

// One gesture through the window, as the platform delivers it: presses,
// moves with the buttons then held, releases.
struct Step
{
    enum Kind { Press, Move, Release, RightPress, RightRelease } kind;
    QPoint at; // in the window
};

TEST(WindowMoveDragTest, TheMoveStartsOnlyOnceADragWithTheButtonHeldGoesPastTheDistance)
{
    // The distance is a platform setting, so the steps are built from it. With 10, a move of 9
    // pixels stays a click and a move of 10 starts the drag.
    const int d = QGuiApplication::styleHints()->startDragDistance();
    // This point is inside the 30-pixel-high area but right of the 30-pixel-wide label, while the
    // label case presses at (5, 5), on the label itself.
    const QPoint p(40, 15);
    struct Case
    {
        const char *name;
        std::vector<Step> steps;
        std::vector<QPoint> starts; // press places handed to the start
    };
    const Case cases[] = {
        {"a click in place", {{Step::Press, p}, {Step::Release, p}}, {}},
        {"a click that wobbles under the distance",
            {{Step::Press, p}, {Step::Move, p + QPoint(d - 1, 0)}, {Step::Release, p}}, {}},
        {"a drag past the distance", {{Step::Press, p}, {Step::Move, p + QPoint(d, 0)}}, {p}},
        {"a long drag starts once",
            {{Step::Press, p}, {Step::Move, p + QPoint(0, d)}, {Step::Move, p + QPoint(0, 3 * d)},
                {Step::Release, p + QPoint(0, 3 * d)}},
            {p}},
        {"a drag from a label the area holds",
            {{Step::Press, QPoint(5, 5)}, {Step::Move, QPoint(5 + d, 5)}}, {QPoint(5, 5)}},
        {"moves after the release",
            {{Step::Press, p}, {Step::Release, p}, {Step::Move, p + QPoint(3 * d, 0)}}, {}},
        {"a right-button drag",
            {{Step::RightPress, p}, {Step::Move, p + QPoint(3 * d, 0)},
                {Step::RightRelease, p + QPoint(3 * d, 0)}},
            {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        window.resize(200, 60);
        auto *area = new QWidget(&window);
        area->setGeometry(0, 0, 200, 30);
        auto *label = new QLabel(QStringLiteral("title"), area); // passes its presses on
        label->setGeometry(0, 0, 30, 30);
        std::vector<QPoint> starts;
        // What is handed over is the place of the press, not where the pointer was when the
        // distance was reached.
        WindowMoveDrag::install(area, [&](QPoint at) { starts.push_back(at); });
        window.show();
        // The native handle used below exists once the window has been shown, and waiting for
        // exposure makes sure it is on screen before events go to it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QWindow *handle = window.windowHandle();
        // Events go to the window and not to the area, so Qt finds the widget under the pointer
        // itself and a press the label ignores travels on to its parent.
        for (const Step &s : c.steps) {
            switch (s.kind) {
            case Step::Press:
                QTest::mousePress(handle, Qt::LeftButton, {}, s.at);
                break;
            case Step::RightPress:
                QTest::mousePress(handle, Qt::RightButton, {}, s.at);
                break;
            case Step::Move:
                QTest::mouseMove(handle, s.at);
                break;
            case Step::Release:
                QTest::mouseRelease(handle, Qt::LeftButton, {}, s.at);
                break;
            case Step::RightRelease:
                QTest::mouseRelease(handle, Qt::RightButton, {}, s.at);
                break;
            }
        }
        // Comparing the whole list also catches a second start in the same drag.
        EXPECT_EQ(starts, c.starts);
        // Leave no button held for the next case.
        if (!c.starts.empty() && c.steps.back().kind == Step::Move)
            QTest::mouseRelease(handle, Qt::LeftButton, {}, c.steps.back().at);
    }
}

} // namespace
