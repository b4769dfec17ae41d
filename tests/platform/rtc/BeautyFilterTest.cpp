// The local camera's beauty filter, measured on frames of the engine's own
// preview (the capture branch that also feeds the encoder): smoothing evens
// out fine texture, whitening brightens, and level 0 gives back the very
// frames the camera gave.
#include "platform/rtc/RtcTestDevices.h"
#include "platform/rtc/janus/GstBeautyFilter.h"
#include "platform/rtc/janus/JanusRtcEngine.h"

#include "TestDevicesSwitch.h"
#include "TestSupport.h"

#include <QImage>
#include <QUrl>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Mean absolute difference between horizontally neighbouring pixels' green.
double neighbourDifference(const QImage &image)
{
    double sum = 0;
    qint64 count = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 1; x < image.width(); ++x, ++count)
            sum += std::abs(qGreen(line[x]) - qGreen(line[x - 1]));
    }
    return count ? sum / double(count) : 0;
}

double meanBrightness(const QImage &image)
{
    double sum = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            sum += qGray(line[x]);
    }
    return sum / double(image.width() * image.height());
}

class BeautyFilterTest : public ::testing::Test
{
protected:
    // A still, finely textured picture of low contrast, like skin.
    explicit BeautyFilterTest(const QString &videoSource = QStringLiteral(
                                  "videotestsrc is-live=true pattern=checkers-2 ! "
                                  "videobalance contrast=0.2 saturation=0"))
        : engine(config(videoSource))
    {
        engine.startLocalVideo(QString(), sink);
    }

    static JanusRtcEngine::Config config(const QString &videoSource)
    {
        JanusRtcEngine::Config c;
        c.url = QUrl(QStringLiteral("ws://127.0.0.1:1/unused"));
        c.videoSource = videoSource;
        return c;
    }

    // A frame from after the setting that shows what the test waits for.
    // How many frames the preview's queues still hold from before the
    // setting, and when a source's first frames arrive, depend on the load.
    QImage frameWith(const RtcBeauty &beauty, const std::function<bool(const QImage &)> &shows)
    {
        engine.setBeauty(beauty);
        QImage frame;
        EXPECT_TRUE(waitUntil([&] {
            frame = sink->latestFrame().convertToFormat(QImage::Format_RGB32);
            return !frame.isNull() && shows(frame);
        }));
        return frame;
    }

    std::shared_ptr<RtcVideoSink> sink = std::make_shared<RtcVideoSink>();
    JanusRtcEngine engine;
};

} // namespace

TEST_F(BeautyFilterTest, SmoothingEvensOutTextureAndLevelZeroLeavesFramesUntouched)
{
    const auto difference = [](double atLeast, double below) {
        return [=](const QImage &image) {
            const double d = neighbourDifference(image);
            return d > atLeast && d < below;
        };
    };
    const QImage plain = frameWith({}, difference(4.0, 256));
    const double before = neighbourDifference(plain);
    RtcBeauty smooth;
    smooth.smoothness = 1;
    const double after = neighbourDifference(frameWith(smooth, difference(0, before * 0.6)));
    // Half way smooths less than full, but smooths.
    smooth.smoothness = 0.5;
    frameWith(smooth, difference(after, before));

    // Back at 0 the frames are again exactly the camera's.
    frameWith({}, [&](const QImage &image) { return image == plain; });
}

TEST_F(BeautyFilterTest, WhiteningRaisesTheBrightness)
{
    const double plain = meanBrightness(frameWith({}, [](const QImage &) { return true; }));
    RtcBeauty white;
    white.lightening = 1;
    const double whitened = meanBrightness(
        frameWith(white, [&](const QImage &image) { return meanBrightness(image) > plain + 20; }));
    white.lightening = 0.5;
    frameWith(white, [&](const QImage &image) {
        const double half = meanBrightness(image);
        return half > plain + 5 && half < whitened;
    });
}

namespace {

// The test camera's own picture, as scripts/run shows it in the classroom.
class BeautyFilterOnTheTestPicture : public BeautyFilterTest
{
protected:
    BeautyFilterOnTheTestPicture()
        : BeautyFilterTest(testPicture())
    {
    }
    static QString testPicture()
    {
        const TestDevicesSwitch on;
        return RtcTestDevices::pictureSource();
    }
};

} // namespace

// The test picture is grained finely enough for full smoothing to take away
// most of the difference between neighbours, so the slider shows on it.
TEST_F(BeautyFilterOnTheTestPicture, SmoothingVisiblySoftensIt)
{
    // The grain joins the picture once its own branch has started.
    const double before = neighbourDifference(frameWith(
        {}, [](const QImage &image) { return neighbourDifference(image) > 2.0; }));
    RtcBeauty smooth;
    smooth.smoothness = 1;
    frameWith(smooth,
        [&](const QImage &image) { return neighbourDifference(image) < before * 0.5; });
}

// On a plane alone: low differences are evened out, a hard edge is kept
// where it is, and level 0 touches nothing.
TEST(BeautyFilterPlane, SmoothsTextureAndKeepsEdges)
{
    const int w = 64;
    const int h = 48;
    QByteArray plane(w * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            plane[y * w + x] = char((x < w / 2 ? 60 : 200) + ((x + y) % 2 ? 6 : -6));
    const QByteArray original = plane;
    GstBeautyFilter::Scratch scratch;
    auto *data = reinterpret_cast<uchar *>(plane.data());
    GstBeautyFilter::smoothPlane(data, w, h, w, 0.0, scratch);
    EXPECT_EQ(plane, original);
    GstBeautyFilter::smoothPlane(data, w, h, w, 1.0, scratch);
    // Inside each half the ±6 texture is almost gone.
    for (const int x : {5, 10, 50, 58}) {
        const int v = uchar(plane[20 * w + x]);
        const int centre = x < w / 2 ? 60 : 200;
        EXPECT_LE(std::abs(v - centre), 2) << "x " << x << " value " << v;
    }
    // The edge itself stays sharp: the pixels beside it keep their sides.
    EXPECT_LT(uchar(plane[20 * w + w / 2 - 1]), 80);
    EXPECT_GT(uchar(plane[20 * w + w / 2]), 180);
}
