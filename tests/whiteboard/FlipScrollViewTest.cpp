/*
 * Checks that a scroll view, its viewport and both its scroll bars all show the shared drawing
 * cursor, and that they take up a change to it when the pointer enters or the view is resized, not
 * at the moment it changes. A second test sets up a canvas for a lecture and checks that it
 * scrolls inside such a view, which carries the same document kind.
 */
#include "whiteboard/FlipScrollView.h"
#include "TestSupport.h"
#include "app/shell/Global.h"
#include "whiteboard/DrawingVC.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The drawing cursor is shared by the whole process. Restoring it in a destructor puts it back
// even when a failed ASSERT returns from the test early.
struct CursorGuard
{
    QCursor saved = Global::shared().drawCursor;
    ~CursorGuard() { Global::shared().drawCursor = saved; }
};

QList<Qt::CursorShape> shapes(FlipScrollView &view)
{
    return {view.cursor().shape(), view.viewport()->cursor().shape(),
        view.verticalScrollBar()->cursor().shape(), view.horizontalScrollBar()->cursor().shape()};
}

} // namespace

TEST(FlipScrollViewTest, TheDrawingCursorOverTheWholeAreaFollowsItsChangeAtTheNextReset)
{
    CursorGuard guard;
    Global::shared().drawCursor = QCursor(Qt::CrossCursor);
    FlipScrollView view;
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view.resize(200, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const QList<Qt::CursorShape> cross(4, Qt::CrossCursor);
    EXPECT_EQ(shapes(view), cross);

    Global::shared().drawCursor = QCursor(Qt::PointingHandCursor);
    EXPECT_EQ(shapes(view), cross) << "taken at the reset, not at once";

    struct Reset
    {
        const char *name;
        std::function<void()> run;
    };
    const Reset resets[] = {
        {"entering",
            [&view] {
                QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), view.mapToGlobal(QPointF(5, 5)));
                QApplication::sendEvent(view.viewport(), &enter);
            }},
        {"resizing", [&view] { view.resize(view.width() + 30, 180); }},
    };
    // Each pass needs a cursor the view does not show yet, or the wait would succeed without any
    // reset. Entering turns the cross into the pointing hand, and resizing then turns that into
    // the open hand.
    Qt::CursorShape next = Qt::PointingHandCursor;
    for (const Reset &reset : resets) {
        SCOPED_TRACE(reset.name);
        Global::shared().drawCursor = QCursor(next);
        reset.run();
        EXPECT_TRUE(waitUntil([&] { return shapes(view) == QList<Qt::CursorShape>(4, next); }));
        next = Qt::OpenHandCursor;
    }
}

TEST(FlipScrollViewTest, ACanvasScrollsInOneThatCarriesItsDocumentKind)
{
    DrawingVC canvas;
    canvas.resize(300, 200);
    canvas.documentType = DrawingVC::DocumentType::lecture;
    canvas.drawCid = QStringLiteral("0@lecture-1");
    canvas.setupCanvas();
    auto *scroll = qobject_cast<FlipScrollView *>(canvas.scrollView());
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->documentType, DrawingVC::DocumentType::lecture);
}
