/*
 * Runs a pipeline given as text and passes its loudness, end and errors on to the owner's
 * callbacks. start() parses the text, fills in the file path, hooks levelBusMessage to the bus and
 * sets the pipeline playing. The handler runs on whichever GStreamer thread posts a message, so it
 * reaches the owner through Shared and hop. The mutex in Shared guards the pipeline pointer, which
 * the destructor takes out before stopping it.
 */
#include "platform/rtc/janus/GstLevelPipeline.h"

#include "platform/rtc/janus/GstThreading.h"

#include "core/Log.h"

#include <QMutex>
#include <QPointer>
#include <algorithm>
#include <cmath>
#include <gst/gst.h>

struct GstLevelPipeline::Shared : GstOwnerLink<GstLevelPipeline>
{
    GstElement *pipeline = nullptr;
};

namespace {

GstBusSyncReply levelBusMessage(GstBus *, GstMessage *message, gpointer data)
{
    auto *shared = static_cast<GstLevelPipeline::Shared *>(data);
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ERROR: {
        const QString text = gstErrorText(message);
        // The text is read from the message now and carried along by value, as the message is
        // given up when the handler returns. onEnd is looked up only on delivery.
        shared->hop([text](GstLevelPipeline &p) {
            if (p.onEnd)
                p.onEnd(text);
        });
        break;
    }
    case GST_MESSAGE_EOS:
        shared->hop([](GstLevelPipeline &p) {
            // An empty text tells a normal end from a failure.
            if (p.onEnd)
                p.onEnd(QString());
        });
        break;
    case GST_MESSAGE_ELEMENT:
        if (const std::optional<int> level = gstLevel(message))
            shared->hop([level = *level](GstLevelPipeline &p) {
                if (p.onLevel)
                    p.onLevel(level);
            });
        break;
    default:
        break;
    }
    return gstDropped(message);
}

} // namespace

GstLevelPipeline::GstLevelPipeline(
    const QString &description, const QString &filePath, QObject *parent)
    : QObject(parent)
    , m_description(description)
    , m_filePath(filePath)
    , m_shared(std::make_shared<Shared>())
{
    m_shared->owner = this;
    m_shared->context = this;
}

GstLevelPipeline::~GstLevelPipeline()
{
    GstElement *pipeline = nullptr;
    {
        // Only the pointer is taken under the lock. The state change below waits for GStreamer's
        // threads, and one that needs this mutex must be able to finish.
        QMutexLocker lock(&m_shared->mutex);
        m_shared->alive = false;
        m_shared->context = nullptr;
        pipeline = m_shared->pipeline;
        m_shared->pipeline = nullptr;
    }
    if (!pipeline)
        return;
    // Stops GStreamer's threads: nothing of this pipeline runs afterwards.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    if (GstBus *bus = gst_element_get_bus(pipeline)) {
        gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
        gst_object_unref(bus);
    }
    gst_object_unref(pipeline);
}

void GstLevelPipeline::setGain(double gain)
{
    QMutexLocker lock(&m_shared->mutex);
    // Before start() there is no pipeline and the gain is not remembered, so it has to be set
    // afterwards.
    if (!m_shared->pipeline)
        return;
    if (GstElement *element = gst_bin_get_by_name(GST_BIN(m_shared->pipeline), "gain")) {
        g_object_set(element, "volume", gain, nullptr);
        gst_object_unref(element);
    }
}

bool GstLevelPipeline::start()
{
    ensureGstInitialised();
    GError *error = nullptr;
    GstElement *pipeline = gst_parse_launch(m_description.toUtf8().constData(), &error);
    // The parser can report an error and still return a partly built pipeline; that counts as a
    // failure too, and the pipeline is released.
    if (error) {
        consoleLog(QStringLiteral("device test pipeline: ") + QString::fromUtf8(error->message));
        g_clear_error(&error);
        if (pipeline)
            gst_object_unref(pipeline);
        return false;
    }
    if (!pipeline)
        return false;
    if (GstElement *file = gst_bin_get_by_name(GST_BIN(pipeline), "file")) {
        // The path is set as a property, never written into the description.
        g_object_set(file, "location", m_filePath.toLocal8Bit().constData(), nullptr);
        gst_object_unref(file);
    }
    // Hooked up before playing, so that an error during the start is reported as well.
    if (GstBus *bus = gst_element_get_bus(pipeline)) {
        gst_bus_set_sync_handler(bus, levelBusMessage, m_shared.get(), nullptr);
        gst_object_unref(bus);
    }
    {
        QMutexLocker lock(&m_shared->mutex);
        // Stored before the state change: if that fails, the destructor still finds the pipeline
        // and tears it down.
        m_shared->pipeline = pipeline;
    }
    if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        consoleLog(QStringLiteral("device test pipeline did not start"));
        return false;
    }
    return true;
}
