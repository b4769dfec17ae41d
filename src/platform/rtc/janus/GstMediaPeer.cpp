/*
 * Runs one media pipeline for a preview, a publisher or a subscriber, and carries session
 * descriptions and candidates between webrtcbin and the peer's callbacks. start() writes the
 * pipeline as text for the role. A publisher then waits for its pads' caps and makes an offer; a
 * subscriber answers a remote offer and builds a playback branch for each audio or video pad that
 * appears. GStreamer calls back on its own threads with a pointer to Shared, whose mutex guards
 * the pipeline, webrtcbin, the video sink and the volume; news for the peer goes through hop.
 */
#define GST_USE_UNSTABLE_API
#include "platform/rtc/janus/GstMediaPeer.h"
#include "platform/rtc/janus/GstBeautyFilter.h"
#include "platform/rtc/janus/GstThreading.h"

#include "core/Log.h"

#include <QMutex>
#include <QPointer>
#include <atomic>
#include <cmath>
#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/sdp/sdp.h>
#include <gst/video/video.h>
#include <gst/webrtc/webrtc.h>
#include <nice/agent.h>

// The pipeline and webrtc pointers are changed only by start() and the destructor, under the
// mutex. The peer's own methods therefore read them without it, while GStreamer's threads must
// lock and take a reference.
struct GstMediaPeer::Shared : GstOwnerLink<GstMediaPeer>
{
    GstElement *pipeline = nullptr;
    GstElement *webrtc = nullptr;
    RtcVideoSinkPtr videoSink;
    // Written by streaming threads and read by the peer, atomic so that neither side needs the
    // mutex.
    std::atomic<int> level {0};
    std::atomic<quint64> frames {0};
    std::atomic<bool> videoStartedTold {false};
    QString audioSink;
    // Set in the constructor and read without the lock by onIceCandidate, so it must not change
    // once the pipeline runs.
    QString allowedPrefix;
    // Kept here because the playback branch does not exist until an audio pad arrives; onPadAdded
    // reads it then.
    double volume = 1.0;
};

namespace {

bool allowedCandidate(const QString &candidate, const QString &prefix)
{
    // "candidate:F C proto prio ADDR port typ …"
    const QStringList parts = candidate.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // The address is the fifth field and is compared as text, not as a network mask. A line with
    // fewer than five fields is refused.
    return parts.size() > 4 && parts[4].startsWith(prefix);
}

GstBusSyncReply busMessage(GstBus *, GstMessage *message, gpointer data)
{
    auto *shared = static_cast<GstMediaPeer::Shared *>(data);
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ERROR: {
        const QString text = gstErrorText(message);
        shared->hop([text](GstMediaPeer &peer) {
            if (peer.onError)
                peer.onError(text);
        });
        break;
    }
    case GST_MESSAGE_ELEMENT:
        if (const std::optional<int> level = gstLevel(message))
            shared->level = *level;
        break;
    case GST_MESSAGE_LATENCY:
        // An element's latency changed (the transport webrtcbin adds once
        // linked): the pipeline's is worked out again, as GStreamer leaves
        // to the program, off the streaming thread. Until then the sending
        // session knows no latency and warns of every packet it sends.
        shared->hop([shared](GstMediaPeer &) {
            GstElement *pipeline = nullptr;
            {
                // The reference taken under the lock keeps the pipeline alive while its latency is
                // worked out with the mutex free again.
                QMutexLocker lock(&shared->mutex);
                if (shared->pipeline)
                    pipeline = GST_ELEMENT(gst_object_ref(shared->pipeline));
            }
            if (pipeline) {
                gst_bin_recalculate_latency(GST_BIN(pipeline));
                gst_object_unref(pipeline);
            }
        });
        break;
    default:
        break;
    }
    return gstDropped(message);
}

// Runs on a streaming thread for each frame, of the local preview or of received video. A frame
// that cannot be read is skipped and the answer is still OK, since an error here would stop the
// stream.
GstFlowReturn newSample(GstAppSink *appsink, gpointer data)
{
    auto *shared = static_cast<GstMediaPeer::Shared *>(data);
    GstSample *sample = gst_app_sink_pull_sample(appsink);
    if (!sample)
        return GST_FLOW_OK;
    GstVideoInfo info;
    GstBuffer *buffer = gst_sample_get_buffer(sample);
    GstMapInfo map;
    if (gst_video_info_from_caps(&info, gst_sample_get_caps(sample))
        && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        // Converted here, on GStreamer's thread, to the format the painter
        // draws without converting (BGRx is Qt's RGB32 in memory).
        const QImage frame
            = QImage(map.data, GST_VIDEO_INFO_WIDTH(&info), GST_VIDEO_INFO_HEIGHT(&info),
                GST_VIDEO_INFO_PLANE_STRIDE(&info, 0), QImage::Format_RGB32)
                  .copy();
        // QImage only wrapped the mapped memory; copy() gave the frame pixels of its own, so the
        // buffer can be unmapped before the sink uses it.
        gst_buffer_unmap(buffer, &map);
        ++shared->frames;
        RtcVideoSinkPtr sink;
        {
            // Only the pointer is fetched under the lock. The frame is pushed without it, so a
            // slow sink does not hold up setVideoSink.
            QMutexLocker lock(&shared->mutex);
            sink = shared->videoSink;
        }
        if (sink)
            sink->pushFrame(frame);
        // exchange returns the old value: false for the first frame, true from then on, so
        // onVideoStarted is told once in the peer's life, with or without a sink.
        if (!shared->videoStartedTold.exchange(true))
            shared->hop([](GstMediaPeer &peer) {
                if (peer.onVideoStarted)
                    peer.onVideoStarted();
            });
    }
    gst_sample_unref(sample);
    return GST_FLOW_OK;
}

void attachAppSink(GstElement *appsink, GstMediaPeer::Shared *shared)
{
    // appsink copies this structure, so a local one will do; shared is kept as a bare pointer and
    // must outlive the pipeline.
    GstAppSinkCallbacks callbacks {};
    callbacks.new_sample = newSample;
    gst_app_sink_set_callbacks(GST_APP_SINK(appsink), &callbacks, shared, nullptr);
}

void onIceCandidate(GstElement *, guint mline, gchar *candidate, gpointer data)
{
    auto *shared = static_cast<GstMediaPeer::Shared *>(data);
    const QString text = QString::fromUtf8(candidate);
    // Media never goes beyond the allowed addresses.
    if (!allowedCandidate(text, shared->allowedPrefix))
        return;
    shared->hop([mline, text](GstMediaPeer &peer) {
        if (peer.onCandidate)
            peer.onCandidate(int(mline), text);
    });
}

void onGatheringState(GstElement *webrtc, GParamSpec *, gpointer data)
{
    GstWebRTCICEGatheringState state;
    // The notification carries no value and comes for each change of state, so the state is read
    // back and only the completed one is passed on.
    g_object_get(webrtc, "ice-gathering-state", &state, nullptr);
    if (state != GST_WEBRTC_ICE_GATHERING_STATE_COMPLETE)
        return;
    static_cast<GstMediaPeer::Shared *>(data)->hop([](GstMediaPeer &peer) {
        if (peer.onGatheringDone)
            peer.onGatheringDone();
    });
}

// The common end of offers and answers: field names the entry of the reply that holds the
// description. A promise that ended without a reply, or without that entry, is reported through
// onError.
void descriptionCreated(GstPromise *promise, gpointer data, const char *field)
{
    auto *shared = static_cast<GstMediaPeer::Shared *>(data);
    const GstStructure *reply = gst_promise_get_reply(promise);
    GstWebRTCSessionDescription *description = nullptr;
    // This gives a copy that is ours to free, so the promise and its reply can be released before
    // the description is used.
    if (reply)
        gst_structure_get(reply, field, GST_TYPE_WEBRTC_SESSION_DESCRIPTION, &description, nullptr);
    gst_promise_unref(promise);
    if (!description) {
        shared->hop([](GstMediaPeer &peer) {
            if (peer.onError)
                peer.onError(QStringLiteral("no session description"));
        });
        return;
    }
    GstElement *webrtc = nullptr;
    {
        QMutexLocker lock(&shared->mutex);
        if (shared->alive && shared->webrtc)
            webrtc = GST_ELEMENT(gst_object_ref(shared->webrtc));
    }
    if (webrtc) {
        // webrtcbin starts gathering candidates once it has its local description. No promise is
        // passed, as nothing here waits for the outcome.
        g_signal_emit_by_name(webrtc, "set-local-description", description, nullptr);
        gst_object_unref(webrtc);
    }
    gchar *text = gst_sdp_message_as_text(description->sdp);
    const QString sdp = QString::fromUtf8(text);
    g_free(text);
    gst_webrtc_session_description_free(description);
    shared->hop([sdp](GstMediaPeer &peer) {
        if (peer.onLocalDescription)
            peer.onLocalDescription(sdp);
    });
}

void offerCreated(GstPromise *promise, gpointer data)
{
    descriptionCreated(promise, data, "offer");
}

void answerCreated(GstPromise *promise, gpointer data)
{
    descriptionCreated(promise, data, "answer");
}

// Second step of answering: an answer can be made only after the remote offer has been taken in,
// so setRemoteDescription has this called by the promise. From here the path goes on to
// answerCreated and descriptionCreated.
void remoteOfferSet(GstPromise *promise, gpointer data)
{
    gst_promise_unref(promise);
    auto *shared = static_cast<GstMediaPeer::Shared *>(data);
    GstElement *webrtc = nullptr;
    {
        QMutexLocker lock(&shared->mutex);
        if (shared->alive && shared->webrtc)
            webrtc = GST_ELEMENT(gst_object_ref(shared->webrtc));
    }
    if (!webrtc)
        return;
    // Not released here: descriptionCreated does that when the answer arrives.
    GstPromise *answer = gst_promise_new_with_change_func(answerCreated, shared, nullptr);
    g_signal_emit_by_name(webrtc, "create-answer", nullptr, answer);
    gst_object_unref(webrtc);
}

// Builds the decoding branch for one incoming stream, on a GStreamer thread. The caps' media field
// picks video or audio; a pad with neither is left unlinked.
void onPadAdded(GstElement *, GstPad *pad, gpointer data)
{
    auto *shared = static_cast<GstMediaPeer::Shared *>(data);
    if (GST_PAD_DIRECTION(pad) != GST_PAD_SRC)
        return;
    GstCaps *caps = gst_pad_get_current_caps(pad);
    // A pad may not have settled its caps yet; the ones it could carry name the media as well.
    if (!caps)
        caps = gst_pad_query_caps(pad, nullptr);
    const GstStructure *s = gst_caps_get_structure(caps, 0);
    const QString media = QString::fromUtf8(gst_structure_get_string(s, "media"));
    gst_caps_unref(caps);
    QString description;
    if (media == QLatin1String("video")) {
        // The appsink does not wait for the clock and holds two frames at most, dropping the
        // oldest, so a slow reader costs frames and not delay.
        description = QStringLiteral(
            "queue ! rtpvp8depay ! vp8dec ! videoconvert ! video/x-raw,format=BGRx ! "
            "appsink name=vsink sync=false max-buffers=2 drop=true");
    } else if (media == QLatin1String("audio")) {
        QString sink;
        double volume = 1.0;
        {
            QMutexLocker lock(&shared->mutex);
            sink = shared->audioSink;
            volume = shared->volume;
        }
        // The level is measured ahead of the volume, so audioLevel() shows what was received,
        // whatever setPlaybackVolume chose. The interval is in nanoseconds: 100000000 gives ten
        // readings a second.
        description = QStringLiteral(
            "queue ! rtpopusdepay ! opusdec ! audioconvert ! level name=rlevel interval=100000000 "
            "post-messages=true ! audioresample ! volume name=rvolume volume=%1 ! %2")
                          .arg(volume)
                          .arg(sink);
    } else {
        return;
    }
    GError *error = nullptr;
    GstElement *bin
        = gst_parse_bin_from_description(description.toUtf8().constData(), TRUE, &error);
    if (!bin) {
        g_clear_error(&error);
        return;
    }
    if (GstElement *appsink = gst_bin_get_by_name(GST_BIN(bin), "vsink")) {
        attachAppSink(appsink, shared);
        gst_object_unref(appsink);
    }
    GstElement *pipeline = nullptr;
    {
        QMutexLocker lock(&shared->mutex);
        // The destructor may already have taken the pipeline out. The branch then belongs to
        // nobody and is released here.
        if (!shared->alive || !shared->pipeline) {
            gst_object_unref(bin);
            return;
        }
        pipeline = GST_ELEMENT(gst_object_ref(shared->pipeline));
    }
    // The order matters: the branch joins the pipeline, takes on its state and only then is
    // linked. Linked first, the first packets would meet pads that are not active yet and be
    // refused.
    gst_bin_add(GST_BIN(pipeline), bin);
    gst_element_sync_state_with_parent(bin);
    GstPad *sinkPad = gst_element_get_static_pad(bin, "sink");
    gst_pad_link(pad, sinkPad);
    gst_object_unref(sinkPad);
    gst_object_unref(pipeline);
    if (media == QLatin1String("video")) {
        // Janus asks the publisher for a key frame only when a subscriber's
        // connection comes up: ask ourselves too.
        gst_pad_send_event(
            pad, gst_video_event_new_upstream_force_key_unit(GST_CLOCK_TIME_NONE, TRUE, 0));
    }
}

// One is allocated for each request and deleted by statsArrived, the only place that takes it
// back.
struct StatsRequest
{
    // Keeps the shared part alive until webrtcbin answers, even after the peer.
    std::shared_ptr<GstMediaPeer::Shared> shared;
    std::function<void(int, double)> done;
};

// Called for each entry of the reply; returning TRUE goes on to the next. Only what the far side
// reports about our streams counts, and the worst stream wins: round trips of 0.25 and 0.1 seconds
// leave 0.25.
gboolean statsField(GQuark, const GValue *value, gpointer data)
{
    auto *figures = static_cast<std::pair<double, double> *>(data);
    if (!GST_VALUE_HOLDS_STRUCTURE(value))
        return TRUE;
    const GstStructure *s = gst_value_get_structure(value);
    GstWebRTCStatsType type;
    if (!gst_structure_get(s, "type", GST_TYPE_WEBRTC_STATS_TYPE, &type, nullptr)
        || type != GST_WEBRTC_STATS_REMOTE_INBOUND_RTP)
        return TRUE;
    double rtt = 0;
    if (gst_structure_get_double(s, "round-trip-time", &rtt))
        figures->first = std::max(figures->first, rtt);
    double lost = 0;
    if (gst_structure_get_double(s, "fraction-lost", &lost))
        figures->second = std::max(figures->second, lost);
    return TRUE;
}

void statsArrived(GstPromise *promise, gpointer data)
{
    auto *request = static_cast<StatsRequest *>(data);
    // The -1 survives when no stream reported a round trip, and done then gets -1. Otherwise
    // seconds become milliseconds: 0.25 gives 250. Loss stays a fraction, and is 0 when nothing
    // was reported.
    std::pair<double, double> figures {-1.0, 0.0};
    if (const GstStructure *reply = gst_promise_get_reply(promise))
        gst_structure_foreach(reply, statsField, &figures);
    gst_promise_unref(promise);
    const int rtt = figures.first < 0 ? -1 : int(figures.first * 1000);
    const double lost = figures.second;
    // Moved out first, because the request is deleted before the peer may have run the call.
    auto done = std::move(request->done);
    request->shared->hop([done, rtt, lost](GstMediaPeer &) { done(rtt, lost); });
    delete request;
}

// Accepts a null pipeline, so the setters below do nothing before start(). A found element comes
// with a reference the caller must release.
GstElement *byName(GstElement *pipeline, const char *name)
{
    return pipeline ? gst_bin_get_by_name(GST_BIN(pipeline), name) : nullptr;
}

} // namespace

GstMediaPeer::GstMediaPeer(Role role, const Options &options, QObject *parent)
    : QObject(parent)
    , m_role(role)
    , m_options(options)
    , m_shared(std::make_shared<Shared>())
{
    ensureGstInitialised();
    m_shared->owner = this;
    m_shared->context = this;
    // Without an output the sound still flows into a sink that discards it, so its level goes on
    // being measured.
    m_shared->audioSink
        = options.audioSink.isEmpty() ? QStringLiteral("fakesink sync=false") : options.audioSink;
    m_shared->allowedPrefix = options.allowedPrefix;
    // Looks every 5 ms, and after 1000 looks without success, about five seconds, the offer is
    // made anyway.
    m_capsPoll.setInterval(5);
    connect(&m_capsPoll, &QTimer::timeout, this, [this] {
        GstElement *webrtc = m_shared->webrtc;
        bool ready = webrtc && webrtc->numsinkpads > 0;
        if (ready) {
            // The pad list belongs to webrtcbin and may change on other threads, so it is walked
            // under the element's lock. One pad without caps is enough to wait for the next look.
            GST_OBJECT_LOCK(webrtc);
            for (GList *l = webrtc->sinkpads; l; l = l->next)
                if (!gst_pad_has_current_caps(GST_PAD(l->data)))
                    ready = false;
            GST_OBJECT_UNLOCK(webrtc);
        }
        // An offer made before the pads carry caps lacks the streams' ssrc,
        // and the server drops that video.
        if (ready || ++m_capsPolls > 1000) {
            m_capsPoll.stop();
            createOffer();
        }
    });
}

GstMediaPeer::~GstMediaPeer()
{
    m_capsPoll.stop();
    GstElement *pipeline = nullptr;
    GstElement *webrtc = nullptr;
    {
        // The pointers are taken out under the lock, but the pipeline is stopped after it:
        // stopping waits for streaming threads, and newSample or onPadAdded may be waiting for
        // this mutex.
        QMutexLocker lock(&m_shared->mutex);
        m_shared->alive = false;
        m_shared->context = nullptr;
        pipeline = m_shared->pipeline;
        webrtc = m_shared->webrtc;
        m_shared->pipeline = nullptr;
        m_shared->webrtc = nullptr;
        m_shared->videoSink.reset();
    }
    if (webrtc) {
        // The signals go before the pipeline stops, so that stopping it sets off no more of them.
        // The reference released next is the one start() got from byName.
        g_signal_handlers_disconnect_by_data(webrtc, m_shared.get());
        gst_object_unref(webrtc);
    }
    if (pipeline) {
        // Stops GStreamer's threads: nothing of this peer runs afterwards.
        gst_element_set_state(pipeline, GST_STATE_NULL);
        if (GstBus *bus = gst_element_get_bus(pipeline)) {
            gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
            gst_object_unref(bus);
        }
        gst_object_unref(pipeline);
    }
}

// Returns false when there is nothing to capture, or when the pipeline cannot be made or started.
// After a failed start the pipeline stays in Shared, and the destructor takes it down.
bool GstMediaPeer::start()
{
    const RtcVideoEncoding &e = m_options.encoding;
    QString rawVideo = QStringLiteral("%1 ! videoconvert ! videoscale ! videorate ! "
                                      "video/x-raw,width=%2,height=%3,framerate=%4/1")
                           .arg(m_options.videoSource)
                           .arg(e.width)
                           .arg(e.height)
                           .arg(e.fps);
    if (m_options.withBeauty)
        rawVideo += QStringLiteral(",format=I420 ! ") + GstBeautyFilter::elements();
    // When the preview falls behind, its queue drops old frames instead of blocking. In a
    // publisher the same tee feeds the encoder, which would otherwise be held up too.
    const QString preview = QStringLiteral(
        "queue leaky=downstream max-size-buffers=2 ! videoconvert ! video/x-raw,format=BGRx ! "
        "appsink name=vsink sync=false max-buffers=1 drop=true");
    if ((m_role == Role::preview && !hasVideo())
        || (m_role == Role::publisher && !hasVideo() && !hasAudio()))
        return false; // nothing to capture
    QString description;
    switch (m_role) {
    case Role::preview:
        description = rawVideo + QStringLiteral(" ! ") + preview;
        break;
    case Role::publisher: {
        // Each branch only with its source: a missing camera or microphone
        // sends nothing in its place.
        description = QStringLiteral("webrtcbin name=wb bundle-policy=max-bundle latency=%1")
                          .arg(m_options.latencyMs);
        // The tee splits the picture into preview and sending. The valve and the flip sit in the
        // sending branch, so pausing or mirroring leaves the preview as it is. The encoder takes
        // bits per second: 1500 kbps is written as 1500000.
        if (hasVideo())
            description += QStringLiteral(
                " %1 ! tee name=vt "
                "vt. ! %2 "
                "vt. ! queue ! valve name=vvalve drop=false ! videoflip name=vflip method=%3 ! "
                "videoconvert ! vp8enc name=venc deadline=1 cpu-used=8 target-bitrate=%4 "
                "keyframe-max-dist=60 error-resilient=partitions ! rtpvp8pay pt=96 "
                "picture-id-mode=15-bit ! "
                "application/x-rtp,media=video,encoding-name=VP8,payload=96,clock-rate=90000 ! "
                "wb.")
                               .arg(rawVideo, preview)
                               .arg(e.mirror ? QStringLiteral("horizontal-flip")
                                             : QStringLiteral("none"))
                               .arg(e.bitrateKbps * 1000);
        // The order sets what the meter shows: the level comes after the volume, so it follows
        // setCaptureVolume, and before the valve, so it keeps moving while sending is off.
        if (hasAudio())
            description += QStringLiteral(
                " %1 ! audioconvert ! volume name=avolume volume=%2 ! audioresample ! "
                "level name=alevel interval=100000000 post-messages=true ! "
                "queue ! valve name=avalve drop=false ! opusenc ! rtpopuspay pt=111 ! "
                "application/x-rtp,media=audio,encoding-name=OPUS,payload=111,clock-rate=48000 ! "
                "wb.")
                               .arg(m_options.audioSource)
                               .arg(m_options.captureVolume);
        break;
    }
    case Role::subscriber:
        description = QStringLiteral("webrtcbin name=wb bundle-policy=max-bundle latency=%1")
                          .arg(m_options.latencyMs);
        break;
    }
    GError *error = nullptr;
    GstElement *pipeline = gst_parse_launch(description.toUtf8().constData(), &error);
    if (pipeline && !GST_IS_PIPELINE(pipeline)) {
        // A lone element (the subscriber's webrtcbin) goes into a pipeline.
        GstElement *element = pipeline;
        pipeline = gst_pipeline_new(nullptr);
        gst_bin_add(GST_BIN(pipeline), element);
    }
    // Turns the new pipeline's floating reference into one we own, released below on an error or
    // else by the destructor.
    if (pipeline)
        gst_object_ref_sink(pipeline);
    // An error counts even if a partial pipeline came back with it.
    if (!pipeline || error) {
        consoleLog(QStringLiteral("media pipeline: %1")
                       .arg(QString::fromUtf8(error ? error->message : "not made")));
        g_clear_error(&error);
        if (pipeline)
            gst_object_unref(pipeline);
        return false;
    }
    if (m_options.withBeauty) {
        m_beauty = std::make_unique<GstBeautyFilter>();
        // If the filter finds nothing to attach to it is dropped, and setBeauty from then on only
        // stores its values.
        if (m_beauty->attach(pipeline))
            m_beauty->set(pipeline, m_options.beauty);
        else
            m_beauty.reset();
    }
    Shared *shared = m_shared.get();
    GstBus *bus = gst_element_get_bus(pipeline);
    gst_bus_set_sync_handler(bus, busMessage, shared, nullptr);
    gst_object_unref(bus);
    if (GstElement *appsink = byName(pipeline, "vsink")) {
        attachAppSink(appsink, shared);
        gst_object_unref(appsink);
    }
    GstElement *webrtc = byName(pipeline, "wb");
    {
        // Stored before the signals are connected and the pipeline plays, because the callbacks
        // look both up here. A preview has no webrtcbin, so webrtc is null for it.
        QMutexLocker lock(&shared->mutex);
        shared->pipeline = pipeline;
        shared->webrtc = webrtc;
    }
    if (webrtc) {
        // The agent has to be set up now, before a local description starts the gathering. Both
        // reads return references, released below.
        GObject *ice = nullptr;
        g_object_get(webrtc, "ice-agent", &ice, nullptr);
        if (ice) {
            GObject *agent = nullptr;
            g_object_get(ice, "agent", &agent, nullptr);
            if (agent) {
                // No UPnP discovery multicast on every gathering.
                g_object_set(agent, "upnp", FALSE, nullptr);
                // Gather on the given address only (libnice skips loopback
                // interfaces on its own).
                if (!m_options.iceAddress.isEmpty()) {
                    NiceAddress address;
                    nice_address_init(&address);
                    // Text that does not parse as an address adds none, and libnice then picks the
                    // local addresses itself.
                    if (nice_address_set_from_string(
                            &address, m_options.iceAddress.toUtf8().constData()))
                        nice_agent_add_local_address(NICE_AGENT(agent), &address);
                }
                g_object_unref(agent);
            }
            g_object_unref(ice);
        }
        g_signal_connect(webrtc, "on-ice-candidate", G_CALLBACK(onIceCandidate), shared);
        g_signal_connect(
            webrtc, "notify::ice-gathering-state", G_CALLBACK(onGatheringState), shared);
        if (m_role == Role::subscriber)
            g_signal_connect(webrtc, "pad-added", G_CALLBACK(onPadAdded), shared);
    }
    if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        consoleLog(QStringLiteral("media pipeline did not start"));
        return false;
    }
    // Only a publisher makes the offer; a subscriber waits for setRemoteDescription, and a preview
    // has no session.
    if (m_role == Role::publisher) {
        m_capsPolls = 0;
        m_capsPoll.start();
    }
    return true;
}

void GstMediaPeer::createOffer()
{
    GstElement *webrtc = m_shared->webrtc;
    if (!webrtc)
        return;
    // offerCreated receives the promise and releases it through descriptionCreated.
    GstPromise *promise = gst_promise_new_with_change_func(offerCreated, m_shared.get(), nullptr);
    g_signal_emit_by_name(webrtc, "create-offer", nullptr, promise);
}

// Drops the candidate lines outside the allowed prefix and keeps the others in order. The empty
// piece after the last line break is kept too, so the joined text ends as it did before.
QString GstMediaPeer::filterRemoteCandidates(const QString &sdp) const
{
    QStringList kept;
    for (const QString &line : sdp.split(QStringLiteral("\r\n"))) {
        if (line.startsWith(QLatin1String("a=candidate:"))
            && !allowedCandidate(line.mid(2), m_options.allowedPrefix))
            continue;
        kept.append(line);
    }
    return kept.join(QStringLiteral("\r\n"));
}

// Takes the remote offer for a subscriber or the remote answer for a publisher. Before start()
// there is no webrtcbin and the description is dropped, not kept for later.
void GstMediaPeer::setRemoteDescription(bool offer, const QString &sdp)
{
    GstElement *webrtc = m_shared->webrtc;
    if (!webrtc)
        return;
    GstSDPMessage *message = nullptr;
    gst_sdp_message_new(&message);
    const QByteArray text = filterRemoteCandidates(sdp).toUtf8();
    if (gst_sdp_message_parse_buffer(
            reinterpret_cast<const guint8 *>(text.constData()), guint(text.size()), message)
        != GST_SDP_OK) {
        // Freed by hand only on this path; below, the description takes the message over and frees
        // it with itself.
        gst_sdp_message_free(message);
        if (onError)
            onError(QStringLiteral("unreadable session description"));
        return;
    }
    GstWebRTCSessionDescription *description = gst_webrtc_session_description_new(
        offer ? GST_WEBRTC_SDP_TYPE_OFFER : GST_WEBRTC_SDP_TYPE_ANSWER, message);
    // After an offer remoteOfferSet must run to make the answer, and it releases the promise.
    // After an answer nothing follows, so a plain promise is used and released right after the
    // call.
    GstPromise *promise = offer
        ? gst_promise_new_with_change_func(remoteOfferSet, m_shared.get(), nullptr)
        : gst_promise_new();
    g_signal_emit_by_name(webrtc, "set-remote-description", description, promise);
    if (!offer)
        gst_promise_unref(promise);
    gst_webrtc_session_description_free(description);
}

void GstMediaPeer::addRemoteCandidate(int mline, const QString &candidate)
{
    // Candidates that come one by one pass the same test as those inside a description.
    if (!m_shared->webrtc || !allowedCandidate(candidate, m_options.allowedPrefix))
        return;
    g_signal_emit_by_name(
        m_shared->webrtc, "add-ice-candidate", guint(mline), candidate.toUtf8().constData());
}

void GstMediaPeer::setVideoSink(RtcVideoSinkPtr sink)
{
    RtcVideoSinkPtr old;
    {
        QMutexLocker lock(&m_shared->mutex);
        old = m_shared->videoSink;
        m_shared->videoSink = std::move(sink);
    }
    // The replaced sink is cleared outside the lock, so that its last frame does not stay on show.
    // Setting the same sink again clears nothing.
    if (old && old != m_shared->videoSink)
        old->clear();
}

void GstMediaPeer::setVideoSending(bool on)
{
    GstElement *valve = byName(m_shared->pipeline, "vvalve");
    if (!valve)
        return;
    gboolean dropping = FALSE;
    // The old state is read first, so a key frame is asked for only when sending really resumes: a
    // second call with on set finds the valve open and asks for nothing.
    g_object_get(valve, "drop", &dropping, nullptr);
    g_object_set(valve, "drop", !on, nullptr);
    gst_object_unref(valve);
    if (on && dropping) {
        // Resumed video starts with a key frame.
        if (GstElement *encoder = byName(m_shared->pipeline, "venc")) {
            // The request travels upstream, so it is given to the encoder's source pad, as if it
            // came from the elements after it.
            GstPad *src = gst_element_get_static_pad(encoder, "src");
            gst_pad_send_event(
                src, gst_video_event_new_upstream_force_key_unit(GST_CLOCK_TIME_NONE, TRUE, 0));
            gst_object_unref(src);
            gst_object_unref(encoder);
        }
    }
}

void GstMediaPeer::setAudioSending(bool on)
{
    if (GstElement *valve = byName(m_shared->pipeline, "avalve")) {
        g_object_set(valve, "drop", !on, nullptr);
        gst_object_unref(valve);
    }
}

void GstMediaPeer::setMirror(bool mirror)
{
    if (GstElement *flip = byName(m_shared->pipeline, "vflip")) {
        // The method is an enumeration, set here by the same names that start() writes into the
        // description.
        gst_util_set_object_arg(G_OBJECT(flip), "method", mirror ? "horizontal-flip" : "none");
        gst_object_unref(flip);
    }
}

void GstMediaPeer::setBeauty(const RtcBeauty &beauty)
{
    // Stored even without a filter, so a value given before start() is applied when the filter is
    // attached.
    m_options.beauty = beauty;
    if (m_beauty)
        m_beauty->set(m_shared->pipeline, beauty);
}

void GstMediaPeer::setCrop(int left, int top, int right, int bottom)
{
    // None of the descriptions spelled out in start() names this element, so the call has no
    // effect unless the text inserted into them brings one in.
    if (GstElement *crop = byName(m_shared->pipeline, "screencrop")) {
        g_object_set(
            G_OBJECT(crop), "left", left, "top", top, "right", right, "bottom", bottom, nullptr);
        gst_object_unref(crop);
    }
}

void GstMediaPeer::setPlaybackVolume(int volume)
{
    // Percent to factor, held within range: 40 gives 0.4, and 250 gives 1.0.
    const double v = std::clamp(volume, 0, 100) / 100.0;
    {
        QMutexLocker lock(&m_shared->mutex);
        // Stored first, for an audio branch that is still to come; one that already plays is
        // changed below.
        m_shared->volume = v;
    }
    if (GstElement *element = byName(m_shared->pipeline, "rvolume")) {
        g_object_set(element, "volume", v, nullptr);
        gst_object_unref(element);
    }
}

void GstMediaPeer::setCaptureVolume(int volume)
{
    // Kept in the options, so a value set before start() is written into the pipeline text.
    m_options.captureVolume = std::clamp(volume, 0, 100) / 100.0;
    if (GstElement *element = byName(m_shared->pipeline, "avolume")) {
        g_object_set(element, "volume", m_options.captureVolume, nullptr);
        gst_object_unref(element);
    }
}

// Asks webrtcbin for its figures; statsArrived later hands done the round trip in milliseconds and
// the lost fraction. Without a webrtcbin, done is not called at all.
void GstMediaPeer::requestStats(std::function<void(int, double)> done)
{
    GstElement *webrtc = m_shared->webrtc;
    if (!webrtc)
        return;
    auto *request = new StatsRequest {m_shared, std::move(done)};
    GstPromise *promise = gst_promise_new_with_change_func(statsArrived, request, nullptr);
    g_signal_emit_by_name(webrtc, "get-stats", nullptr, promise);
}

// The last reading, which stands until the next one; 0 before the first.
int GstMediaPeer::audioLevel() const
{
    return m_shared->level.load();
}

// Counts frames shown in the preview or received, including those that found no sink, and is not
// reset while the peer lives.
quint64 GstMediaPeer::videoFrames() const
{
    return m_shared->frames.load();
}
