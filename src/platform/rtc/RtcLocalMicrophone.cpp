/*
 * Turns a microphone id into GStreamer descriptions and runs them as two separate pipelines, one
 * played to an output and one feeding an appsink. The monitor is a bare pipeline pointer. The
 * recording is a heap object whose writer and meter are filled from the appsink's callback on a
 * streaming thread, while the other calls belong to the main thread. Stopping the pipeline ends
 * that thread, which must happen before the WAV file is finished or the object freed.
 */
#include "platform/rtc/RtcLocalMicrophone.h"

#include "platform/rtc/RtcLevelMeter.h"
#include "platform/rtc/RtcTestDevices.h"
#include "platform/rtc/RtcWavWriter.h"
#include "platform/rtc/janus/GstDeviceWatch.h"
#include "platform/rtc/janus/GstThreading.h"

#include <QMutex>
#include <QMutexLocker>
#include <gst/app/gstappsink.h>
#include <gst/gst.h>

namespace {

// Returns a pipeline the caller owns and gives up through dispose(), or null with the reason in
// error.
GstElement *launch(const QString &description, QString *error)
{
    ensureGstInitialised();
    GError *gerror = nullptr;
    GstElement *pipeline = gst_parse_launch(description.toUtf8().constData(), &gerror);
    // The parser returns a floating reference; sinking it makes it an ordinary one that a single
    // unref releases.
    if (pipeline)
        gst_object_ref_sink(pipeline);
    // The parser can return a pipeline and an error together, for a description it only partly
    // understood. That counts as a failure too.
    if (!pipeline || gerror) {
        if (error)
            *error = QString::fromUtf8(gerror ? gerror->message : "pipeline not made");
        g_clear_error(&gerror);
        if (pipeline)
            gst_object_unref(pipeline);
        return nullptr;
    }
    return pipeline;
}

// Stops a pipeline; its streaming threads have ended when this returns.
void dispose(GstElement *pipeline)
{
    if (!pipeline)
        return;
    // GStreamer requires an element to be in the NULL state before its last reference goes.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
}

bool play(GstElement *pipeline, QString *error)
{
    // Only an immediate failure counts. A live source may still be changing state asynchronously
    // here, so an error it meets later is not reported by this call. On failure the pipeline stays
    // the caller's to dispose of.
    if (gst_element_set_state(pipeline, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE)
        return true;
    QString why = QStringLiteral("the audio pipeline did not start");
    // The element that failed says why on the bus.
    if (GstBus *bus = gst_element_get_bus(pipeline)) {
        if (GstMessage *m = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR)) {
            GError *gerror = nullptr;
            gst_message_parse_error(m, &gerror, nullptr);
            if (gerror)
                why = QString::fromUtf8(gerror->message);
            g_clear_error(&gerror);
            gst_message_unref(m);
        }
        gst_object_unref(bus);
    }
    if (error)
        *error = why;
    return false;
}

QString environmentOr(const char *name, const QString &fallback)
{
    // A variable that is set but empty counts as unset.
    const QString value = qEnvironmentVariable(name);
    return value.isEmpty() ? fallback : value;
}

} // namespace

// What the recording's streaming thread touches.
struct RtcLocalMicrophone::Recording
{
    // Nothing releases this when the struct is destroyed, so the pipeline has to be disposed of
    // first; its appsink holds a plain pointer to the struct.
    GstElement *pipeline = nullptr;
    QMutex mutex;
    RtcWavWriter writer {kSampleRate, kChannels};
    RtcLevelMeter meter {kSampleRate};

    static GstFlowReturn newSample(GstAppSink *sink, gpointer data)
    {
        auto *r = static_cast<Recording *>(data);
        GstSample *sample = gst_app_sink_pull_sample(sink);
        // Null means the stream has ended or the sink has been stopped.
        if (!sample)
            return GST_FLOW_EOS;
        if (GstBuffer *buffer = gst_sample_get_buffer(sample)) {
            GstMapInfo map;
            if (gst_buffer_map(buffer, &map, GST_MAP_READ)) {
                QMutexLocker lock(&r->mutex);
                r->writer.write(reinterpret_cast<const char *>(map.data), qint64(map.size));
                // Bytes to frames: 2 bytes a sample times 2 channels is 4 bytes a frame, so 2048
                // bytes are 512 frames.
                r->meter.addInterleaved(reinterpret_cast<const qint16 *>(map.data),
                    qsizetype(map.size / (2 * kChannels)), kChannels);
                gst_buffer_unmap(buffer, &map);
            }
        }
        gst_sample_unref(sample);
        return GST_FLOW_OK;
    }
};

RtcLocalMicrophone::RtcLocalMicrophone()
{
    const QString source = qEnvironmentVariable("TALIRO_MEDIA_AUDIO_SOURCE");
    GstDeviceWatch watch;
    // With a configured source no device is looked up, and both id and name stay empty.
    if (source.isEmpty()) {
        const QList<RtcDeviceInfo> microphones = watch.devices(RtcDeviceKind::microphone);
        if (!microphones.isEmpty()) {
            m_microphoneId = microphones.first().deviceId;
            m_name = microphones.first().deviceName;
        }
    }
    // No output: the monitor runs into nothing rather than failing.
    m_sink = environmentOr("TALIRO_MEDIA_AUDIO_SINK",
        watch.devices(RtcDeviceKind::speaker).isEmpty() ? QStringLiteral("fakesink sync=true")
                                                        : QStringLiteral("autoaudiosink"));
}

RtcLocalMicrophone::~RtcLocalMicrophone()
{
    stopMonitoring();
    QString ignored;
    if (m_recording)
        stopRecording(&ignored);
}

QString RtcLocalMicrophone::sourceDescription(const QString &microphoneId)
{
    const QString configured = qEnvironmentVariable("TALIRO_MEDIA_AUDIO_SOURCE");
    // The configured source wins over any id.
    if (!configured.isEmpty())
        return configured;
    if (!microphoneId.isEmpty() && !RtcTestDevices::isStandIn(microphoneId)) {
        // latency-time in µs: one buffer of 512 frames.
        return QStringLiteral("pulsesrc device=\"%1\" latency-time=%2")
            .arg(microphoneId)
            .arg(qint64(kBufferFrames) * 1000000 / kSampleRate);
    }
    return RtcTestDevices::toneSource(kBufferFrames);
}

// The time limit is in nanoseconds; the zeros switch off the queue's buffer and byte limits, which
// could otherwise fill first. The volume element is named so that setMonitorVolume() can find it.
QString RtcLocalMicrophone::monitorPipeline(
    const QString &source, const QString &sink, float volume)
{
    // The leaky queue keeps the voice close behind the speaker: what a slow
    // output cannot take within 100 ms is dropped, oldest first.
    return QStringLiteral("%1 ! audioconvert ! audioresample ! "
                          "queue max-size-buffers=0 max-size-bytes=0 max-size-time=100000000 "
                          "leaky=downstream ! volume name=monitorVolume volume=%3 ! "
                          "audioconvert ! audioresample ! %2")
        .arg(source, sink)
        .arg(double(volume));
}

QString RtcLocalMicrophone::recordingPipeline(const QString &source)
{
    // The caps fix the format that the writer is set up for and newSample() casts to. With
    // sync=false samples are handed over as they come instead of waiting for the clock.
    return QStringLiteral("%1 ! audioconvert ! audioresample ! "
                          "audio/x-raw,format=S16LE,rate=%2,channels=%3,layout=interleaved ! "
                          "appsink name=recorder sync=false")
        .arg(source)
        .arg(kSampleRate)
        .arg(kChannels);
}

bool RtcLocalMicrophone::startMonitoring(QString *error)
{
    // Starting again replaces the running monitor, and picks up the current volume.
    stopMonitoring();
    if (sourceDescription(m_microphoneId).isEmpty()) {
        if (error)
            *error = QStringLiteral("no microphone");
        return false;
    }
    GstElement *pipeline
        = launch(monitorPipeline(sourceDescription(m_microphoneId), m_sink, m_volume), error);
    if (!pipeline)
        return false;
    if (!play(pipeline, error)) {
        dispose(pipeline);
        return false;
    }
    m_monitor = pipeline;
    return true;
}

void RtcLocalMicrophone::stopMonitoring()
{
    dispose(static_cast<GstElement *>(m_monitor));
    m_monitor = nullptr;
}

bool RtcLocalMicrophone::isMonitoring() const
{
    return m_monitor != nullptr;
}

void RtcLocalMicrophone::setMonitorVolume(float volume)
{
    // Kept even without a monitor, so the next start uses it.
    m_volume = qBound(0.0f, volume, 1.0f);
    if (!m_monitor)
        return;
    // The lookup returns a reference of its own, released below.
    if (GstElement *v
        = gst_bin_get_by_name(GST_BIN(static_cast<GstElement *>(m_monitor)), "monitorVolume")) {
        g_object_set(v, "volume", double(m_volume), nullptr);
        gst_object_unref(v);
    }
}

bool RtcLocalMicrophone::startRecording(const QString &path, QString *error)
{
    // Unlike the monitor, a running recording is not replaced, which would cut its file short.
    if (m_recording) {
        if (error)
            *error = QStringLiteral("a recording is running");
        return false;
    }
    if (sourceDescription(m_microphoneId).isEmpty()) {
        if (error)
            *error = QStringLiteral("no microphone");
        return false;
    }
    // Stays local until the pipeline plays, so every early return leaves isRecording() false.
    auto recording = std::make_unique<Recording>();
    if (!recording->writer.open(path, error))
        return false;
    GstElement *pipeline = launch(recordingPipeline(sourceDescription(m_microphoneId)), error);
    if (!pipeline)
        return false;
    GstElement *appsink = gst_bin_get_by_name(GST_BIN(pipeline), "recorder");
    if (!appsink) {
        dispose(pipeline);
        if (error)
            *error = QStringLiteral("no recorder in the pipeline");
        return false;
    }
    GstAppSinkCallbacks callbacks {};
    callbacks.new_sample = &Recording::newSample;
    // Set before play() so that the first sample already finds its callback. The raw pointer stays
    // good when the unique_ptr moves into m_recording, as the object itself does not move.
    gst_app_sink_set_callbacks(GST_APP_SINK(appsink), &callbacks, recording.get(), nullptr);
    gst_object_unref(appsink);
    recording->pipeline = pipeline;
    if (!play(pipeline, error)) {
        // Must come before the return, which frees the Recording the callback points to.
        dispose(pipeline);
        return false;
    }
    m_recording = std::move(recording);
    return true;
}

bool RtcLocalMicrophone::stopRecording(QString *error)
{
    if (!m_recording) {
        if (error)
            *error = QStringLiteral("no recording");
        return false;
    }
    // Taken out first, so the session no longer counts as recording even when finishing the file
    // fails.
    std::unique_ptr<Recording> recording = std::move(m_recording);
    dispose(recording->pipeline); // no sample arrives after this
    recording->pipeline = nullptr;
    // Needs no lock: the streaming thread that shared the writer has ended.
    return recording->writer.finish(error);
}

bool RtcLocalMicrophone::isRecording() const
{
    return m_recording != nullptr;
}

float RtcLocalMicrophone::averagePower() const
{
    // The streaming thread writes the meter; it is read here as it stands.
    const Recording *r = m_recording.get();
    return r ? r->meter.averagePower() : RtcLevelMeter::kSilence;
}
