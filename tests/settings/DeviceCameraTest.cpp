// The avatar editor's camera over the local capture: frames arrive once
// started, none is kept or arrives after a stop, and a stop before the
// capture opened wins. The machine has no camera: the test picture stands in
// where the switch asks for it, and nothing does without it.
#include "app/shell/WindowRegistry.h"
#include "platform/rtc/RtcLocalCamera.h"
#include "platform/rtc/RtcTestDevices.h"
#include "settings/avatar/IconPreview.h"
#include "settings/avatar/UpdateIconController.h"
#include "settings/avatar/UpdateIconWindow.h"
#include "settings/camera/DeviceCameraFrameSource.h"

#include "TestDevicesSwitch.h"
#include "TestSupport.h"

#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

TEST(DeviceCamera, FramesFlowWhileStartedAndStopWithTheSource)
{
    const TestDevicesSwitch testDevices;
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
    const TestDevicesSwitch testDevices;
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

TEST(DeviceCamera, TestPictureOnlyWhereTheSwitchAsksForIt)
{
    {
        const TestDevicesSwitch testDevices;
        EXPECT_TRUE(RtcLocalCamera::sourceDescription(QString()).startsWith("videotestsrc"));
        EXPECT_TRUE(RtcLocalCamera::sourceDescription(QStringLiteral("/dev/video-none"))
                        .startsWith("videotestsrc"));
        EXPECT_TRUE(RtcLocalCamera::sourceDescription(RtcTestDevices::cameraId)
                        .startsWith("videotestsrc"));
        // The test camera is the one a camera without a choice opens.
        EXPECT_EQ(RtcLocalCamera::defaultCameraId(), RtcTestDevices::cameraId);
        EXPECT_EQ(RtcLocalCamera::defaultCameraName(), "测试摄像头（测试画面）");
    }
    const TestDevicesSwitch noTestDevices(false);
    EXPECT_TRUE(RtcLocalCamera::sourceDescription(QString()).isEmpty());
    EXPECT_TRUE(RtcLocalCamera::sourceDescription(QStringLiteral("/dev/video-none")).isEmpty());
    EXPECT_TRUE(RtcLocalCamera::sourceDescription(RtcTestDevices::cameraId).isEmpty());
    EXPECT_NE(RtcLocalCamera::defaultCameraId(), RtcTestDevices::cameraId);
}

// Without a camera and without the switch, the editor's camera never starts:
// "拍照" finds no picture and there is nothing to confirm or upload.
TEST(DeviceCamera, WithoutACameraTheAvatarEditorHasNothingToShoot)
{
    const TestDevicesSwitch noTestDevices(false);
    if (!RtcLocalCamera::defaultCameraId().isEmpty())
        GTEST_SKIP() << "this machine has a camera";
    DeviceCameraFrameSource source;
    QSignalSpy started(&source, &CameraFrameSource::started);
    source.start();
    ASSERT_TRUE(waitForQueuedWork()); // an opening would have been reported by now
    EXPECT_TRUE(started.isEmpty());
    EXPECT_NE(source.state(), CameraFrameSource::State::running);
    EXPECT_TRUE(source.previewFrame().isNull());
    source.stop();

    QList<QImage> uploaded;
    UpdateIconController::setHooks({{}, {}, {},
        [&](const QImage &picture, HttpCallback, HttpCallback) { uploaded.append(picture); }});
    // The hook points at this test's list: it goes, with the editor, however
    // the test ends.
    const auto restore = qScopeGuard([] {
        UpdateIconController::setHooks({});
        for (QWidget *w : WindowRegistry::shared().windows(WindowKind::AvatarEditor))
            delete w;
    });
    auto *controller = new UpdateIconWindowContrl;
    controller->relateContentVC = new UpdateIconController;
    controller->showRelatedContent();
    controller->showEditorWindow();
    QPointer<UpdateIconController> editor = controller->relateContentVC;
    QTest::mouseClick(editor->cameraChoiceBtn(), Qt::LeftButton);
    ASSERT_TRUE(waitForQueuedWork());
    EXPECT_FALSE(editor->hugeIconView()->hasSource());
    QTest::mouseClick(editor->takePhotoBtn(), Qt::LeftButton);
    EXPECT_TRUE(editor->hugeIconView()->image().isNull());
    EXPECT_FALSE(editor->sureBtn()->isEnabled());
    editor->sureBtn()->click();
    EXPECT_TRUE(uploaded.isEmpty());
}
