/*
 * Joins a media room, paints the users' latest pictures side by side onto one canvas and records
 * that as VP8 in a WebM file. Engine callbacks add and remove one sink per user, and a timer reads
 * those sinks and pushes a canvas into the GStreamer pipeline. start builds the pipeline before
 * joining; stop silences the timer and the engine before ending the stream, so nothing is pushed
 * after its end.
 */
#include "reelmark-standin/ReelmarkRecorder.h"

#include "core/Log.h"
#include "platform/rtc/RtcEngineChoice.h"
#include "platform/rtc/janus/JanusRtcEngine.h"

#include <QPainter>
#include <QUrlQuery>
#include <gst/app/gstappsrc.h>
#include <gst/gst.h>

namespace {

// Used for the pipeline's caps as well as the canvas, which have to agree: a frame is 640 x 360 x
// 4 = 921600 bytes.
constexpr int kWidth = 640;
constexpr int kHeight = 360;
constexpr int kFps = 5;

} // namespace

// The class id is the last path segment: "/push/c7?room=r1&share=u2" gives c7, r1 and u2. A
// missing query item becomes an empty string, and so does the class id if the path ends in a
// slash.
ReelmarkRecorder::Target ReelmarkRecorder::targetOf(const QString &pushAddress)
{
    const QUrl url(pushAddress);
    const QUrlQuery query(url);
    Target t;
    t.room = query.queryItemValue(QStringLiteral("room"));
    t.credential = query.queryItemValue(QStringLiteral("media"));
    t.shareUser = query.queryItemValue(QStringLiteral("share"));
    t.classId = url.path().section(QLatin1Char('/'), -1);
    return t;
}

ReelmarkRecorder::ReelmarkRecorder(QObject *parent)
    : QObject(parent)
{
    m_frameTimer.setInterval(1000 / kFps);
    connect(&m_frameTimer, &QTimer::timeout, this, &ReelmarkRecorder::pushFrame);
}

ReelmarkRecorder::~ReelmarkRecorder()
{
    stop();
}

// Ends a running recording first. True means the pipeline was built and the join requested; a
// refused room is reported later through engineJoinFailed, which only logs it.
bool ReelmarkRecorder::start(const Target &target, bool isDesk, const QString &file)
{
    stop();
    gst_init(nullptr, nullptr);
    const QString description
        = QStringLiteral("appsrc name=src is-live=true format=time do-timestamp=true "
                         "caps=video/x-raw,format=BGRx,width=%1,height=%2,framerate=%3/1 ! "
                         "videoconvert ! vp8enc deadline=1 cpu-used=8 ! webmmux ! "
                         "filesink location=\"%4\"")
              .arg(kWidth)
              .arg(kHeight)
              .arg(kFps)
              .arg(file);
    GError *error = nullptr;
    m_pipeline = gst_parse_launch(description.toUtf8().constData(), &error);
    // gst_parse_launch can return a pipeline and an error together, so either sign of failure ends
    // here and a partial pipeline is released.
    if (!m_pipeline || error) {
        consoleLog(QStringLiteral("Reelmark: no pipeline: %1")
                       .arg(QString::fromUtf8(error ? error->message : "")));
        g_clear_error(&error);
        if (m_pipeline)
            gst_object_unref(m_pipeline);
        m_pipeline = nullptr;
        return false;
    }
    // This lookup returns a reference of its own, which stop releases apart from the pipeline's.
    m_source = gst_bin_get_by_name(GST_BIN(m_pipeline), "src");
    gst_element_set_state(m_pipeline, GST_STATE_PLAYING);
    m_target = target;
    m_isDesk = isDesk;
    m_engine = std::make_unique<JanusRtcEngine>(
        JanusRtcEngine::configFromEnvironment(QUrl(RtcEngineChoice::mediaServiceUrl())));
    // Set before joining, so that no callback of the join is missed.
    m_engine->setObserver(this);
    m_engine->join({target.room, QStringLiteral("reelmark"), target.credential});
    m_frameTimer.start();
    consoleLog(QStringLiteral("Reelmark: recording %1 into %2").arg(target.room, file));
    return true;
}

void ReelmarkRecorder::engineJoined(int)
{
    consoleLog(QStringLiteral("Reelmark: in the room"));
}

void ReelmarkRecorder::engineJoinFailed(int code, const QString &message)
{
    consoleLog(QStringLiteral("Reelmark: room refused (%1) %2").arg(code).arg(message));
}

void ReelmarkRecorder::engineRemoteUserJoined(const QString &userId)
{
    // A repeated join keeps the sink the engine already delivers to.
    if (!m_engine || m_sinks.contains(userId))
        return;
    auto sink = std::make_shared<RtcVideoSink>();
    m_sinks.insert(userId, sink);
    m_engine->startRemoteVideo(userId, sink);
}

void ReelmarkRecorder::engineRemoteUserLeft(const QString &userId)
{
    m_sinks.remove(userId);
}

// Runs every 200 ms and pushes a canvas even if nobody has a picture, so the file then shows the
// plain background.
void ReelmarkRecorder::pushFrame()
{
    if (!m_source)
        return;
    QImage canvas(kWidth, kHeight, QImage::Format_RGB32);
    canvas.fill(QColor(0x1D, 0x21, 0x29));
    QList<QImage> pictures;
    const RtcVideoSinkPtr share = m_sinks.value(m_target.shareUser);
    // A desk recording shows the shared picture alone, but falls back to all users until that
    // share has a frame.
    if (m_isDesk && share && !share->latestFrame().isNull()) {
        pictures.append(share->latestFrame());
    } else {
        for (auto it = m_sinks.cbegin(); it != m_sinks.cend(); ++it)
            if (!it.value()->latestFrame().isNull())
                pictures.append(it.value()->latestFrame());
    }
    {
        // The painter's scope closes before the canvas bytes are read, so the drawing is finished
        // by then.
        QPainter p(&canvas);
        const int n = int(pictures.size());
        for (int i = 0; i < n; ++i) {
            // Each picture gets an equal column and is centred in it. With two pictures a column
            // is 320 by 360, so a 1280 by 720 picture shrinks to 320 by 180 and the first is drawn
            // at (0, 90).
            const QRect cell(i * kWidth / n, 0, kWidth / n, kHeight);
            const QImage scaled = pictures[i].scaled(cell.size(), Qt::KeepAspectRatio);
            p.drawImage(cell.center() - scaled.rect().center(), scaled);
        }
    }
    const qsizetype bytes = canvas.sizeInBytes();
    GstBuffer *buffer = gst_buffer_new_allocate(nullptr, gsize(bytes), nullptr);
    gst_buffer_fill(buffer, 0, canvas.constBits(), gsize(bytes));
    // The push takes over the buffer, so it must not be released here.
    gst_app_src_push_buffer(GST_APP_SRC(m_source), buffer);
    ++m_frames;
}

// Does nothing harmful if no recording runs, which start and the destructor rely on. The observer
// is removed before leaving, so leaving cannot call back into this object.
void ReelmarkRecorder::stop()
{
    m_frameTimer.stop();
    if (m_engine) {
        m_engine->setObserver(nullptr);
        m_engine->leave();
        m_engine.reset();
    }
    m_sinks.clear();
    if (!m_pipeline)
        return;
    // The muxer writes its end on end-of-stream.
    gst_app_src_end_of_stream(GST_APP_SRC(m_source));
    GstBus *bus = gst_element_get_bus(m_pipeline);
    // Waits for the end or an error to reach the bus, so the file can be completed before
    // shutdown. It blocks the caller for at most five seconds.
    GstMessage *msg = gst_bus_timed_pop_filtered(
        bus, 5 * GST_SECOND, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    if (msg)
        gst_message_unref(msg);
    gst_object_unref(bus);
    // GStreamer requires an element to be in the NULL state before its last reference goes.
    gst_element_set_state(m_pipeline, GST_STATE_NULL);
    gst_object_unref(m_source);
    gst_object_unref(m_pipeline);
    m_source = nullptr;
    m_pipeline = nullptr;
    consoleLog(QStringLiteral("Reelmark: stopped after %1 pictures").arg(m_frames));
}
