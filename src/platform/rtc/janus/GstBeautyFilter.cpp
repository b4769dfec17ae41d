#include "platform/rtc/janus/GstBeautyFilter.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <gst/gst.h>
#include <gst/video/video.h>

namespace {

// 7 × 7 box: wide enough to even out skin, cheap with running sums.
constexpr int kRadius = 3;
constexpr int kBox = (2 * kRadius + 1) * (2 * kRadius + 1);
// Differences from the surroundings at or above this stay as they are
// (an edge, an eye); below it they are evened out the more, the smaller.
constexpr int kEdge = 40;

} // namespace

struct GstBeautyFilter::ProbeState
{
    std::atomic<int> level {0}; // 0 to 256
    Scratch scratch;
};

QString GstBeautyFilter::elements()
{
    return QStringLiteral("identity name=smoothing ! videobalance name=whitening");
}

namespace {

GstPadProbeReturn smoothFrame(GstPad *pad, GstPadProbeInfo *info, gpointer data)
{
    auto *state = static_cast<GstBeautyFilter::ProbeState *>(data);
    const int level = state->level.load(std::memory_order_relaxed);
    if (level <= 0)
        return GST_PAD_PROBE_OK; // untouched
    GstCaps *caps = gst_pad_get_current_caps(pad);
    if (!caps)
        return GST_PAD_PROBE_OK;
    GstVideoInfo videoInfo;
    const bool known = gst_video_info_from_caps(&videoInfo, caps);
    gst_caps_unref(caps);
    if (!known || GST_VIDEO_INFO_FORMAT(&videoInfo) != GST_VIDEO_FORMAT_I420)
        return GST_PAD_PROBE_OK;
    GstBuffer *buffer = gst_buffer_make_writable(GST_PAD_PROBE_INFO_BUFFER(info));
    GST_PAD_PROBE_INFO_DATA(info) = buffer;
    GstVideoFrame frame;
    if (!gst_video_frame_map(&frame, &videoInfo, buffer, GST_MAP_READWRITE))
        return GST_PAD_PROBE_OK;
    GstBeautyFilter::smoothPlane(static_cast<uchar *>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0)),
        GST_VIDEO_FRAME_WIDTH(&frame), GST_VIDEO_FRAME_HEIGHT(&frame),
        GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0), level / 256.0, state->scratch);
    gst_video_frame_unmap(&frame);
    return GST_PAD_PROBE_OK;
}

} // namespace

bool GstBeautyFilter::attach(GstElement *pipeline)
{
    GstElement *smoothing = gst_bin_get_by_name(GST_BIN(pipeline), "smoothing");
    if (!smoothing)
        return false;
    GstPad *src = gst_element_get_static_pad(smoothing, "src");
    auto *state = new ProbeState;
    gst_pad_add_probe(src, GST_PAD_PROBE_TYPE_BUFFER, smoothFrame, state,
        [](gpointer data) { delete static_cast<ProbeState *>(data); });
    m_state = state;
    gst_object_unref(src);
    gst_object_unref(smoothing);
    return true;
}

double GstBeautyFilter::brightnessFor(const RtcBeauty &beauty)
{
    return 0.2 * std::clamp(beauty.lightening, 0.0, 1.0);
}

double GstBeautyFilter::contrastFor(const RtcBeauty &beauty)
{
    // Low, normal and high lightening contrast: a little flatter, as it is,
    // a little stronger, the more the more it is lightened.
    const double step = beauty.lighteningContrast <= 0 ? -0.15
        : beauty.lighteningContrast >= 2               ? 0.15
                                                       : 0.0;
    return 1.0 + step * std::clamp(beauty.lightening, 0.0, 1.0);
}

void GstBeautyFilter::set(GstElement *pipeline, const RtcBeauty &beauty)
{
    if (m_state)
        m_state->level = int(std::lround(std::clamp(beauty.smoothness, 0.0, 1.0) * 256));
    if (!pipeline)
        return;
    if (GstElement *whitening = gst_bin_get_by_name(GST_BIN(pipeline), "whitening")) {
        // Brightness 0 and contrast 1: videobalance passes frames through.
        g_object_set(whitening, "brightness", brightnessFor(beauty), "contrast",
            contrastFor(beauty), nullptr);
        gst_object_unref(whitening);
    }
}

void GstBeautyFilter::smoothPlane(
    uchar *plane, int width, int height, int stride, double level, Scratch &scratch)
{
    const int weight = int(std::lround(std::clamp(level, 0.0, 1.0) * 256));
    if (weight == 0 || width <= 0 || height <= 0)
        return;
    // Horizontal sums of 7 (the border repeated), one row per image row.
    scratch.rows.resize(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y) {
        const uchar *in = plane + qsizetype(y) * stride;
        quint16 *out = scratch.rows.data() + qsizetype(y) * width;
        int sum = 0;
        for (int k = -kRadius; k <= kRadius; ++k)
            sum += in[std::clamp(k, 0, width - 1)];
        for (int x = 0; x < width; ++x) {
            out[x] = quint16(sum);
            sum += in[std::min(x + kRadius + 1, width - 1)] - in[std::max(x - kRadius, 0)];
        }
    }
    // Vertical sums of those, row by row, blended into the plane.
    scratch.columns.assign(size_t(width), 0);
    quint32 *column = scratch.columns.data();
    const quint16 *rows = scratch.rows.data();
    auto rowAt = [&](int y) { return rows + qsizetype(std::clamp(y, 0, height - 1)) * width; };
    for (int k = -kRadius; k <= kRadius; ++k) {
        const quint16 *r = rowAt(k);
        for (int x = 0; x < width; ++x)
            column[x] += r[x];
    }
    // 1/49 as a 16-bit fraction.
    constexpr quint32 kInverse = (1u << 16) / kBox;
    for (int y = 0; y < height; ++y) {
        uchar *line = plane + qsizetype(y) * stride;
        for (int x = 0; x < width; ++x) {
            const int blurred = int((column[x] * kInverse) >> 16);
            const int value = line[x];
            const int difference = blurred - value;
            const int distance = std::abs(difference);
            if (distance >= kEdge)
                continue;
            // Full blend for small differences, none at an edge.
            const int amount = weight * (kEdge - distance) / kEdge;
            line[x] = uchar(value + ((difference * amount) >> 8));
        }
        const quint16 *leaving = rowAt(y - kRadius);
        const quint16 *entering = rowAt(y + kRadius + 1);
        for (int x = 0; x < width; ++x)
            column[x] += quint32(entering[x]) - leaving[x];
    }
}
