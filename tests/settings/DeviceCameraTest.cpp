// The avatar editor's camera over the local capture: frames arrive once
// started, none is kept or arrives after a stop, and a stop before the
// capture opened wins.
#include "platform/rtc/RtcLocalCamera.h"
#include "settings/camera/DeviceCameraFrameSource.h"

#include "TestSupport.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

TEST(DeviceCamera, FramesFlowWhileStartedAndStopWithTheSource)
{
    DeviceCameraFrameSource source;
    QSignalSpy started(&source, &CameraFrameSource::started);
    source.start();
    ASSERT_TRUE(waitUntil([&] {
        return source.state() == CameraFrameSource::State::running
            && !source.previewFrame().isNull();
    }));
    EXPECT_EQ(started.size(), 1);
    const QImage first = source.previewFrame();
    EXPECT_GT(first.width(), 0);
    ASSERT_TRUE(waitUntil([&] { return source.previewFrame() != first; })); // live, not a still
    EXPECT_FALSE(source.stillFrame().isNull());

    source.stop();
    EXPECT_TRUE(source.previewFrame().isNull());
    // Frames told of before the stop have been taken, and dropped.
    ASSERT_TRUE(waitForQueuedWork());
    EXPECT_TRUE(source.previewFrame().isNull());
    EXPECT_EQ(source.state(), CameraFrameSource::State::stopped);
}

TEST(DeviceCamera, StopBeforeTheCaptureOpenedWins)
{
    DeviceCameraFrameSource source;
    QSignalSpy started(&source, &CameraFrameSource::started);
    source.start();
    source.stop();
    ASSERT_TRUE(waitForQueuedWork()); // the opening's report has come
    EXPECT_TRUE(started.isEmpty());
    EXPECT_EQ(source.state(), CameraFrameSource::State::stopped);
    EXPECT_TRUE(source.previewFrame().isNull());

    // And it starts again afterwards.
    source.start();
    EXPECT_TRUE(waitUntil([&] { return !source.previewFrame().isNull(); }));
}

TEST(DeviceCamera, TestPictureWhereNoCameraIsNamed)
{
    EXPECT_TRUE(RtcLocalCamera::sourceDescription(QString()).startsWith("videotestsrc"));
    EXPECT_TRUE(RtcLocalCamera::sourceDescription(QStringLiteral("/dev/video-none"))
                    .startsWith("videotestsrc"));
}
