// The classroom's header moves the window only when dragged: a click on it
// leaves the window where it is.

#include "TestSupport.h"
#include "classroom/LiveRoomVC.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

TEST(ClassroomHeaderDragTest, AClickLeavesTheWindowAndADragMovesIt)
{
    QWidget window;
    window.resize(600, 200);
    auto *header = new LiveRoomHeaderBar(&window);
    header->setGeometry(0, 0, 600, 30);
    int moves = 0;
    header->onDragStart = [&] { ++moves; };
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QWindow *handle = window.windowHandle();
    const QPoint at(300, 15);

    QTest::mousePress(handle, Qt::LeftButton, {}, at);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, at);
    QTest::mouseMove(handle, at + QPoint(200, 100)); // the button is up
    EXPECT_EQ(moves, 0);

    const int d = QGuiApplication::styleHints()->startDragDistance();
    QTest::mousePress(handle, Qt::LeftButton, {}, at);
    QTest::mouseMove(handle, at + QPoint(d, 0));
    EXPECT_EQ(moves, 1);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, at + QPoint(d, 0));
}
