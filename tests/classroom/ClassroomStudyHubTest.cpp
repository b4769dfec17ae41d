// The study-hub answer timers' panel in an entered study-hub classroom.
#include "app/controls/TextLabel.h"
#include "app/shell/Global.h"
#include "panels/StudyHubTimeView.h"

#include "ClassroomFixture.h"
#include "RequestsAnswered.h"
#include "TestSupport.h"

#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Opens a classroom through the fixture with the process-wide study-hub flag set or clear, then
// checks whether the room's view controller has made the time panel. A test wanting the panel sets
// the flag before open(), and TearDown clears it for the next one.
class ClassroomStudyHubTest : public ClassroomFixture
{
protected:
    void TearDown() override
    {
        ClassroomFixture::TearDown();
        Global::shared().isStudyHubRoom = false;
    }
};

} // namespace

TEST_F(ClassroomStudyHubTest, TheOnlineListMakesThePanelOnceAndLeavingStopsItsTick)
{
    Global::shared().isStudyHubRoom = true;
    LiveRoomWC *wc = open();
    ASSERT_TRUE(wc);
    ASSERT_TRUE(entered());
    LiveRoomVC *vc = wc->relateContentVC();
    ASSERT_TRUE(waitUntil([&] { return vc->studyHubTimeView() != nullptr; }));
    QPointer<StudyHubTimeView> panel = vc->studyHubTimeView();
    const Global &g = Global::shared();
    EXPECT_EQ(panel->parentWidget(), vc->view());
    // The offsets are cut to whole pixels: a topSpace of 60 puts the panel at y 90.
    EXPECT_EQ(panel->pos(), QPoint(int(g.leftCapSpace), int(g.topSpace + 30)));
    ASSERT_TRUE(vc->teacherIcon());
    EXPECT_EQ(panel->size(), vc->teacherIcon()->size());
    EXPECT_EQ(panel->headTitleField()->text(), QStringLiteral("剩余答疑时间"));
    QPointer<QTimer> tick = panel->myTimer();
    EXPECT_TRUE(tick->isActive());

    // A later list keeps the same panel.
    ProtoMsg::MemberOnlineStatusListResponse list;
    // An empty list will do, since only the handler running a second time matters here.
    vc->receiveMemberOnlineListChanged(ZelRoomSocket::sharedSocket(), &list);
    EXPECT_EQ(vc->studyHubTimeView(), panel);

    vc->closeWindow(QVariant());
    // If closing has already deleted the timer, the QPointer reads null, which counts as stopped.
    EXPECT_TRUE(!tick || !tick->isActive());
}

TEST_F(ClassroomStudyHubTest, NoPanelOutsideAStudyHubRoom)
{
    LiveRoomWC *wc = open();
    ASSERT_TRUE(wc);
    ASSERT_TRUE(entered());
    // A null panel proves nothing until pending messages and replies are handled; checked earlier,
    // it could merely be late.
    ASSERT_TRUE(handledSoFar() && requestsAnswered());
    EXPECT_EQ(wc->relateContentVC()->studyHubTimeView(), nullptr);
}
