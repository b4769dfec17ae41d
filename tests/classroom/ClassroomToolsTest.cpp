// The tool bar's actions on an entered classroom: the board's drawing mode,
// deletion and open texts, the cursor, and the all-permission switch on the
// room.
#include "ClassroomFixture.h"
#include "TestSupport.h"
#include "app/shell/Global.h"
#include "classroom/ClassroomNeighbours.h"
#include "core/ClassTool.h"
#include "core/NotificationCenter.h"
#include "core/NotificationNames.h"
#include "panels/LeftToolView.h"
#include "signalling/proto/TrailModuleRoot.pb.h"

#include <QEnterEvent>

using namespace ProtoMsg;

namespace {
// The fixture owns this record and the board only writes through a reference, so a test can read
// what reached the board without holding a pointer to it.
struct BoardCalls
{
    std::vector<int> modes;
    int deletes = 0;
    int commits = 0;
    std::vector<bool> screenshots; // the hide-windows flag of each
};

// Overrides the calls these tests watch and notes each one instead of acting on it. The
// screenshot's completion argument is left unnamed and is not called, so a test sees the request
// but no picture.
class RecordingBoard : public ClassroomBoard
{
public:
    explicit RecordingBoard(BoardCalls &calls)
        : m_calls(calls)
    {
    }
    void setDrawType(int type) override { m_calls.modes.push_back(type); }
    void deleteSelection() override { ++m_calls.deletes; }
    void commitEditingTextFields() override { ++m_calls.commits; }
    void startScreenshot(bool hideWindows, BoardPictureCompletion) override
    {
        m_calls.screenshots.push_back(hideWindows);
    }

private:
    BoardCalls &m_calls;
};

class ClassroomToolsTest : public ClassroomFixture
{
protected:
    void SetUp() override
    {
        ClassroomFixture::SetUp();
        // The factory has to be in place before a test calls open(). It captures the fixture, so
        // TearDown resets it while the fixture still exists.
        ClassroomNeighbours::shared().board
            = [this](LiveRoomVC &) { return std::make_unique<RecordingBoard>(calls); };
        // Global outlives a single test. The permission check below expects the first press to
        // switch on, which holds only from false.
        Global::shared().manalPermission = false;
    }
    void TearDown() override
    {
        ClassroomFixture::TearDown();
        ClassroomNeighbours::shared().resetForTesting();
        Global::shared().manalPermission = false;
    }
    BoardCalls calls;
};
} // namespace

TEST_F(ClassroomToolsTest, ToolsSetTheModeTheCursorAndThePermission)
{
    LiveRoomWC *wc = open();
    ASSERT_NE(wc, nullptr);
    ASSERT_TRUE(entered());
    LiveRoomVC *vc = wc->relateContentVC();

    vc->handleToolAction(LeftToolType::rect);
    // Comparing the whole list also proves that entering the room sent no drawing mode of its own
    // before the rectangle's 6.
    EXPECT_EQ(calls.modes, std::vector<int>({6}));
    EXPECT_EQ(calls.commits, 1);
    EXPECT_NE(Global::shared().drawCursor.shape(), Qt::ArrowCursor); // the pen
    vc->handleToolAction(LeftToolType::texting);
    EXPECT_EQ(calls.commits, 1); // the text tool leaves open texts alone
    vc->handleToolAction(LeftToolType::delete_);
    EXPECT_EQ(calls.deletes, 1);
    // The 2 was left by the text tool. Delete moves leftToolIndex and the cursor, but acts once
    // and keeps the drawing type.
    EXPECT_EQ(vc->currentType, 2); // unchanged by delete
    EXPECT_EQ(vc->leftToolIndex, int(LeftToolType::delete_));
    EXPECT_EQ(Global::shared().drawCursor.shape(), Qt::ArrowCursor);

    vc->handleToolAction(LeftToolType::permission);
    vc->handleToolAction(LeftToolType::permission);
    // The messages reach the server some time after the presses, so both must have arrived before
    // the list is read by index.
    ASSERT_TRUE(waitUntil([&] { return server().receivedOf(2, PERMISSION_CONTROL).size() == 2; }));
    const auto sent = server().receivedOf(2, PERMISSION_CONTROL);
    PermissionControl first, second;
    ASSERT_TRUE(first.ParseFromArray(sent[0].payload.constData(), int(sent[0].payload.size())));
    ASSERT_TRUE(second.ParseFromArray(sent[1].payload.constData(), int(sent[1].payload.size())));
    // Starting from false, the first press sends true and the second sends false: the button
    // toggles and reports the new state.
    EXPECT_TRUE(first.allpermission());
    EXPECT_FALSE(second.allpermission());

    // Without a colour board a shape shortcut still reaches the pen button.
    LeftToolView *tools = vc->leftToolView();
    // toolShotCut() takes no argument and reads the tool from this shared object, so the type must
    // be set before the call.
    ClassTool::shared().toolType = ClassToolShorCutType::ellipse;
    vc->toolShotCut();
    EXPECT_EQ(Global::shared().chooseGraphBtn, ColorGraphBtnType::circleBtn);
    EXPECT_EQ(calls.modes.back(), 5);
    EXPECT_EQ(vc->currentType, 5);
    EXPECT_EQ(tools->selectBtn, tools->selectDrawingBtn);
    // The drawing button stands for several shapes. The shortcut gives it the ellipse's tag, and
    // the selection then points at that same button.
    EXPECT_EQ(tools->selectDrawingBtn->tag, int(LeftToolType::ellipse));
    // The canvas posts the shortcut; the bar's highlight follows.
    ClassTool::shared().toolType = ClassToolShorCutType::light;
    // Nothing is called on the room directly here, and the checks follow without a wait, so the
    // post must have run its observers before it returns.
    NotificationCenter::defaultCenter().post(
        NotificationNames::LeftToolShotCut, QVariant::fromValue(&ClassTool::shared()));
    EXPECT_EQ(calls.modes.back(), 3);
    EXPECT_EQ(tools->selectBtn, tools->buttonWithTag(int(LeftToolType::lazer)));
    EXPECT_EQ(tools->selectBtn->state(), 1);
    EXPECT_EQ(tools->selectDrawingBtn->state(), 0);
    // The ellipse shortcut changed this shared value, so it is set again to keep the circle from
    // reaching later tests.
    Global::shared().chooseGraphBtn = ColorGraphBtnType::curveBtn;
}

TEST_F(ClassroomToolsTest, TheScreenshotPopUpFollowsTheButtonsHoverAndItsRowsCapture)
{
    LiveRoomWC *wc = open();
    ASSERT_NE(wc, nullptr);
    LiveRoomVC *vc = wc->relateContentVC();
    ASSERT_TRUE(entered());
    LeftToolView *tools = vc->leftToolView();
    ScreenShotToolView *popup = vc->shotScreenTool();
    // sendEvent delivers at once, so a check can follow straight after. The real pointer plays no
    // part.
    const auto hover = [](QWidget *w, bool in) {
        if (in) {
            QEnterEvent e(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
            QCoreApplication::sendEvent(w, &e);
        } else {
            QEvent e(QEvent::Leave);
            QCoreApplication::sendEvent(w, &e);
        }
    };
    EXPECT_FALSE(popup->isVisible());

    hover(tools->shotB, true);
    EXPECT_TRUE(popup->isVisible());
    const QRect bar = tools->geometry();
    // QRect::bottom() is the last row inside the rectangle, hence the + 1 for the true lower edge.
    // A bar with left 500, top 100 and height 400 puts the pop-up at x 370 and y 260, ending 10
    // pixels short of the bar.
    EXPECT_EQ(popup->geometry(), QRect(bar.left() - 10 - 120, bar.bottom() + 1 - 240, 120, 60));
    hover(tools->shotB, false);
    EXPECT_TRUE(popup->isVisible()); // a quarter second to reach it
    EXPECT_TRUE(waitUntil([&] { return !popup->isVisible(); }));

    // Reached in time: it stays, and its rows capture with their flag.
    hover(tools->shotB, true);
    hover(tools->shotB, false);
    hover(popup, true);
    // Waiting well past the hide delay shows that entering the pop-up cancelled the pending hide,
    // not merely that it had yet to run.
    ASSERT_TRUE(outlastTimers(600)); // the quarter second has passed
    EXPECT_TRUE(popup->isVisible());
    popup->lowerRow()->click();
    EXPECT_FALSE(popup->isVisible());
    EXPECT_FALSE(Global::shared().shotInClassRoom);
    popup->upperRow()->click();
    EXPECT_TRUE(Global::shared().shotInClassRoom);
    // The lower row was clicked first, so true comes first. The flags run opposite ways: hiding
    // the windows goes with shotInClassRoom false, keeping them with true.
    EXPECT_EQ(calls.screenshots, (std::vector<bool> {true, false}));

    // Any tool hides it at once.
    hover(tools->shotB, true);
    ASSERT_TRUE(popup->isVisible());
    tools->buttonWithTag(int(LeftToolType::drawing))->click();
    EXPECT_FALSE(popup->isVisible());
}
