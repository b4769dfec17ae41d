#pragma once

#include "platform/rtc/RtcEngine.h"

#include <QString>
#include <QtGlobal>
#include <vector>

typedef struct _GstElement GstElement;

// The local camera's beauty filter inside a capture pipeline, before the
// tee that feeds the preview and the encoder. Smoothing: a box blur of the
// picture's brightness blended back in where it differs little from its
// surroundings (edges and features stay sharp), done in a probe on the
// element named "smoothing". Whitening: the videobalance named "whitening"
// (brightness, and contrast as the lightening contrast asks). At level 0
// both leave frames untouched.
//
// Main thread, except the probe (GStreamer's streaming thread), which reads
// the smoothing level atomically.
class GstBeautyFilter
{
public:
    // The filter's part of a capture description (I420 frames in and out).
    static QString elements();

    // Hooks the smoothing probe into a pipeline holding elements(); false
    // when it has none. The probe's state lives as long as the pipeline.
    bool attach(GstElement *pipeline);
    // The levels, live.
    void set(GstElement *pipeline, const RtcBeauty &beauty);

    // videobalance's values for a beauty setting.
    static double brightnessFor(const RtcBeauty &beauty);
    static double contrastFor(const RtcBeauty &beauty);

    // Smooths one 8-bit plane in place; level 0 to 1 (0 changes nothing).
    // The scratch vectors keep their memory between frames.
    struct Scratch
    {
        std::vector<quint16> rows;
        std::vector<quint32> columns;
    };
    static void smoothPlane(
        uchar *plane, int width, int height, int stride, double level, Scratch &scratch);

    struct ProbeState;

private:
    ProbeState *m_state = nullptr; // owned by the probe
};
