// A classroom on channel S shares the screen through the real helper: the
// room's other user sees the share, it stops with the share, and the helper
// goes when the classroom leaves.
#include "HelperTest.h"

#include "app/shell/Global.h"
#include "platform/rtc/RtcVideoSink.h"
#include "classroom/LiveRoomVC.h"
#include "classroom/LiveRoomWC.h"
#include "media/LiveRoomScreenShare.h"
#include "panels/LiveRoomWindow.h"
#include "platform/ipc/DistributedNotificationCenter.h"

namespace {

class ClassroomShareReal : public HelperTest<RealMediaClassroomTest>
{
protected:
    void TearDown() override
    {
        LiveRoomScreenShare::setHelperPathForTesting({});
        LiveRoomScreenShare::setTimingForTesting(2000, 6000);
        HelperTest::TearDown();
    }
};

} // namespace

TEST_F(ClassroomShareReal, TheShareReachesTheRoomAndStopsWithIt)
{
    qputenv("TALIRO_MEDIA_SCREEN_SOURCE", "videotestsrc is-live=true pattern=ball");
    LiveRoomVC::setDeviceTestTimingForTesting({0, 11000, true});
    Global::shared().isTRTC = false;
    Global::shared().channelKey = QStringLiteral("S");
    putLessonOn(QStringLiteral("S"));
    // The helper needs a moment to take its bus name before Init.
    LiveRoomScreenShare::setHelperPathForTesting(QStringLiteral(PANEGLOW_PATH));
    LiveRoomScreenShare::setTimingForTesting(1500, 2500);

    LiveRoomWC *wc = enter();
    ASSERT_NE(wc, nullptr);
    LiveRoomVC *vc = wc->relateContentVC();
    ASSERT_TRUE(waitUntil(
        [&] {
            AgoraRtcEngineKit *kit = vc->agoraEngine();
            auto *engine = kit ? dynamic_cast<JanusRtcEngine *>(&kit->rtcEngine()) : nullptr;
            return engine && engine->isJoined();
        }));

    // A student in the class's room.
    const QString token = QStringLiteral("006student-of-the-share");
    ASSERT_TRUE(registered(token));
    RoomMember seen(media->url());
    ASSERT_TRUE(seen.joinRoom(
        {QStringLiteral("S-") + Global::shared().agoraRoomId, QStringLiteral("77"), token}));

    const QString share = QString::number(Global::shared().shareScreenUid);
    vc->startScreenShare();
    vc->startScreenShareCapture();
    ASSERT_TRUE(waitUntil([&] { return seen.videos.contains(share); }))
        << "share user " << share.toStdString();
    vc->updateScreenShareArea(vc->screenShareWC->window()->geometry().translated(30, 20));
    // The share goes on: its pictures keep coming.
    auto pictures = std::make_shared<RtcVideoSink>();
    seen.engine.startRemoteVideo(share, pictures);
    EXPECT_TRUE(waitUntil([&] { return pictures->frameCount() >= 30; }));
    EXPECT_TRUE(seen.videos.contains(share));

    vc->stopScreenShare();
    EXPECT_TRUE(waitUntil([&] { return !seen.present.contains(share); }));
    EXPECT_NE(DistributedNotificationCenter::runningPid(LiveRoomScreenShare::kBundleIdentifier), 0);

    // Leaving the classroom's room tells the helper to go.
    ASSERT_TRUE(leave(wc));
    EXPECT_TRUE(waitUntil([] {
        return DistributedNotificationCenter::runningPid(LiveRoomScreenShare::kBundleIdentifier)
            == 0;
    }));
    seen.engine.leave();
}
