// The participant tile: its video, placeholder, canvas binding, microphone
// icon and reward badge.
#include "media/CameraIconView.h"
#include "app/controls/SoundWaveView.h"
#include "media/model/LiveRoomVLayoutManager.h"

#include "TestSupport.h"

#include <QLabel>
#include <QPainter>
#include <gtest/gtest.h>
#include <thread>

namespace {

QImage halves(QColor left, QColor right)
{
    QImage image(40, 30, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(0, 0, 20, 30, left);
    p.fillRect(20, 0, 20, 30, right);
    return image;
}

} // namespace

TEST(CameraIconViewTest, FramesFromAnotherThreadShowAndAStoppedStreamLeavesThePlaceholder)
{
    CameraIconView tile;
    tile.setUpSubviews(QRectF());
    tile.resize(181, 97);
    tile.show();
    EXPECT_FALSE(tile.showsVideo());
    EXPECT_TRUE(tile.noCameraView()->isVisible());

    // Frames are written on the engine's threads; only the newest is painted.
    const RtcVideoSinkPtr sink = tile.contentView()->sink();
    std::thread engine([sink] {
        for (int i = 0; i < 50; ++i)
            sink->pushFrame(halves(Qt::red, Qt::blue));
    });
    engine.join();
    ASSERT_TRUE(waitUntil([&] { return tile.showsVideo(); }));
    EXPECT_EQ(sink->frameCount(), 50u);
    ASSERT_TRUE(waitUntil([&] { return tile.contentView()->paintedFrames() > 0; }));
    EXPECT_LT(tile.contentView()->paintedFrames(), 10u);
    QImage shot = tile.grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(10, 40)), QColor(Qt::red));
    EXPECT_EQ(QColor(shot.pixel(170, 40)), QColor(Qt::blue));

    // The local picture is mirrored.
    tile.setMirrored(true);
    shot = tile.grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(10, 40)), QColor(Qt::blue));

    sink->clear();
    ASSERT_TRUE(waitUntil([&] { return !tile.showsVideo(); }));
}

TEST(CameraIconViewTest, AgoraCanvasBindsDetachesAndReattaches)
{
    CameraIconView tile;
    tile.setUpSubviews(QRectF());
    tile.bindAgoraCanvas(42);
    ASSERT_TRUE(tile.agoraCanvas);
    EXPECT_EQ(tile.agoraUid, 42u);
    EXPECT_EQ(tile.agoraCanvas->view, tile.agoraContentView()->sink());
    EXPECT_EQ(tile.agoraCanvas->renderMode, 1);
    EXPECT_FALSE(tile.contentView()->isVisibleTo(&tile));
    EXPECT_TRUE(tile.agoraContentView()->isVisibleTo(&tile));
    tile.bindAgoraCanvas(42, true, false);
    EXPECT_FALSE(tile.agoraCanvas->view);
    EXPECT_FALSE(tile.agoraContentView()->isVisibleTo(&tile));
    tile.bindAgoraCanvas(43);
    EXPECT_EQ(tile.agoraCanvas->view, tile.agoraContentView()->sink());
    EXPECT_EQ(tile.agoraCanvas->uid, 43u);
    EXPECT_EQ(tile.agoraUid, 42u); // kept from the first binding
    tile.showTRTCView();
    EXPECT_TRUE(tile.contentView()->isVisibleTo(&tile));
    EXPECT_FALSE(tile.agoraContentView()->isVisibleTo(&tile));
}

TEST(CameraIconViewTest, MicrophoneIconFollowsStageSpeakableAndMicrophone)
{
    struct Case
    {
        bool hasProps;
        int stage;
        int speakable;
        std::optional<int> mic;
        const char *image;
        bool onUse;
    };
    const Case cases[] = {
        {false, 1, 1, 1, "ic_mc_mkf_jinyan_yichang", false},
        {true, 0, 1, 1, "ic_mc_mkf_normal_tx", false},
        {true, 0, 0, 1, "ic_mc_mkf_jinyanjinyongyichang_tx", false},
        {true, 0, 1, 2, "ic_mc_mkf_jinyanjinyongyichang_tx", false},
        {true, 0, 1, std::nullopt, "ic_mc_mkf_jinyanjinyongyichang_tx", false},
        {true, 0, 2, 1, "ic_mc_mkf_normal", true},
        {true, 1, 1, 3, "ic_mc_mkf_jinyan_yichang", false},
        {true, 1, 0, 1, "ic_mc_mkf_jinyan", false},
        {true, 1, 1, 1, "ic_mc_mkf_normal", true},
    };
    for (const Case &c : cases) {
        CameraIconView tile;
        tile.setUpSubviews(QRectF());
        tile.updateMicLogo(c.hasProps, c.stage, c.speakable, c.mic);
        EXPECT_EQ(tile.micImageName(), QString::fromLatin1(c.image)) << c.stage << c.speakable;
        EXPECT_EQ(tile.micOnUse, c.onUse);
        // The chosen picture is drawn; its name never shows as a tip.
        const QPixmap drawn = tile.micLogo()->pixmap();
        ASSERT_FALSE(drawn.isNull()) << c.image;
        const QImage expected
            = QPixmap(QStringLiteral(":/images/%1.png").arg(QString::fromLatin1(c.image)))
                  .toImage()
                  .convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(expected.isNull()) << c.image;
        EXPECT_EQ(drawn.toImage().convertToFormat(QImage::Format_ARGB32), expected) << c.image;
        EXPECT_TRUE(tile.micLogo()->toolTip().isEmpty()) << c.image;
        // A volume of 50 sizes the bar either way; it shows only in use.
        tile.setVolume(50);
        EXPECT_DOUBLE_EQ(tile.frameGraph()->waveLayerFrame().height(), 30);
    }
}

TEST(CameraIconViewTest, RewardBadgeOnStudentsOnly)
{
    LiveRoomVLayoutManager::shared().setTeacherId(QStringLiteral("t1"));
    CameraIconView teacher;
    teacher.setUpSubviews(QRectF());
    teacher.uid = QStringLiteral("t1");
    teacher.setRewardNumber(3);
    EXPECT_FALSE(teacher.rewardBadge()->isVisibleTo(&teacher));
    CameraIconView student;
    student.setUpSubviews(QRectF());
    student.setRewardNumber(12);
    EXPECT_TRUE(student.rewardBadge()->isVisibleTo(&student));
    EXPECT_EQ(student.rewardBadge()->text(), QStringLiteral("12"));
    LiveRoomVLayoutManager::shared().setTeacherId(QString());
}
