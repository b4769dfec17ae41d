/*
 * Sends wheel and enter events straight to the viewports of scroll areas, then checks the scroll
 * position, whether the event was accepted, and the cursor. Each window is shown and waited for
 * first, so that its layout and scroll ranges are settled before an event goes in.
 */
#include "TestSupport.h"
#include "app/controls/ArrowViewScrollV.h"
#include "app/controls/NoMouseEventScrollView.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

// Answers whether the wheel stopped there: an ignored one goes on to the
// views around.
bool wheelDown(QWidget *target)
{
    // The point is in the target's own coordinates, so the target must be more than 20 pixels each
    // way. An angle of -120 is one notch of a common wheel, turned to scroll down.
    const QPointF at(20, 20);
    QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    // sendEvent() returns only after the event has been handled, so the accepted flag can be read
    // at once.
    QApplication::sendEvent(target, &wheel);
    return wheel.isAccepted();
}

} // namespace

TEST(NoMouseEventScrollViewTest, TheWheelMovesNeitherItNorTheAreaAroundIt)
{
    struct Row
    {
        const char *name;
        bool noWheel;
        int contentHeight; // 50: nothing to scroll
        bool moves;
        bool handedOn;
    };
    const Row rows[] = {
        {"plain area with room scrolls itself", false, 1000, true, false},
        {"plain area without room hands the wheel on", false, 50, false, true},
        {"wheel-less area with room stays", true, 1000, false, false},
        {"wheel-less area without room keeps it", true, 50, false, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QWidget page;
        page.resize(180, 300);
        QScrollArea *inner
            = row.noWheel ? new NoMouseEventScrollView(&page) : new QScrollArea(&page);
        // At 100 high, the area has no range to scroll for content of 50 and plenty for content of
        // 1000.
        inner->setGeometry(0, 0, 150, 100);
        auto *content = new QWidget();
        content->resize(130, row.contentHeight);
        // The scroll area takes ownership of the content and the page owns the area, so both go
        // with the page at the end of each round.
        inner->setWidget(content);
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));

        const bool stopped = wheelDown(inner->viewport());
        EXPECT_EQ(inner->verticalScrollBar()->value() > 0, row.moves);
        EXPECT_EQ(!stopped, row.handedOn);
    }
}

TEST(ArrowViewScrollVTest, OneTrackingAreaOverTheCurrentBoundsAndTheArrowOnEntering)
{
    ArrowViewScrollV area;
    auto *content = new QWidget();
    content->resize(300, 600);
    content->setCursor(Qt::IBeamCursor);
    area.setWidget(content);
    area.resize(200, 150);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    ASSERT_TRUE(area.trackingArea);
    EXPECT_EQ(*area.trackingArea, QRect(0, 0, 200, 150));

    area.resize(320, 90);
    // The new bounds may be set only after resize() has returned, so the test waits, and it checks
    // that an area is there before reading it.
    EXPECT_TRUE(waitUntil(
        [&] { return area.trackingArea && *area.trackingArea == QRect(0, 0, 320, 90); }));

    // A different cursor is set first, so the arrow seen on the viewport afterwards must come from
    // the enter event.
    area.viewport()->setCursor(Qt::WaitCursor);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), area.mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(area.viewport(), &enter);
    EXPECT_EQ(area.viewport()->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(area.cursor().shape(), Qt::ArrowCursor);
}
