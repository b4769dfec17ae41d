/*
 * Runs one client's place in a Janus video room. join() opens a session and attaches a publisher
 * handle, ensureRoom() and joinRoom() enter the room, publish() sends the local media and
 * addRemote() subscribes to others through a handle and a GstMediaPeer of their own. leave()
 * undoes all of this and raises m_generation, so that replies still under way find their captured
 * number outdated and do nothing. Device choices, volumes, mutes and sinks outlive a stay in the
 * room and are applied again when pipelines are made. Screen publishing and the speed test each
 * run a second engine of this same class.
 */
#include "platform/rtc/janus/JanusRtcEngine.h"

#include "platform/rtc/RtcLocalCamera.h"
#include "platform/rtc/RtcTestDevices.h"

#include "core/Log.h"
#include "platform/rtc/RtcEngineChoice.h"
#include "platform/rtc/janus/GstDeviceWatch.h"
#include "platform/rtc/janus/GstLevelPipeline.h"
#include "platform/rtc/janus/GstMediaPeer.h"
#include "platform/rtc/janus/JanusSession.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QScreen>
#include <gst/gst.h>

namespace {

// A missing level reads as an empty object, so callers can ask for any key without checking first.
// For {"plugindata":{"data":{"videoroom":"joined"}}} the inner object with "videoroom" is
// returned.
QJsonObject pluginData(const QJsonObject &message)
{
    return message.value("plugindata").toObject().value("data").toObject();
}

// Feed ids are texts (the rooms use text ids) but may come as numbers.
QString idText(const QJsonValue &v)
{
    // Feeds are compared with user ids and used as map keys, so a number such as 42 must become
    // the text "42" before it is looked up.
    return v.isString() ? v.toString() : QString::number(v.toInteger());
}

} // namespace

// A second engine publishing test media into a room of its own; what it
// learns of the connection is the test's result. It receives no one.
class JanusRtcEngine::SpeedTest : public RtcEngineQuietObserver
{
public:
    // The copied config has its capture sources replaced by generated ones. As configured sources
    // win over devices in videoSourceDescription() and audioSourceDescription(), the test opens
    // neither the camera nor the microphone.
    SpeedTest(const Config &parent, std::function<void(int)> onQuality)
        : m_onQuality(std::move(onQuality))
    {
        Config c = parent;
        c.videoSource = QStringLiteral("videotestsrc is-live=true pattern=ball ! "
                                       "video/x-raw,width=320,height=240,framerate=15/1");
        c.audioSource = QStringLiteral("audiotestsrc is-live=true wave=sine volume=0.05");
        c.audioSink = QStringLiteral("fakesink sync=false");
        // A list that is not empty limits addRemote() to the feeds it names, so this one name
        // keeps out every feed called anything else.
        c.receiveOnly = {QStringLiteral("speedtest-nobody")};
        m_engine = std::make_unique<JanusRtcEngine>(c);
        m_engine->setObserver(this);
    }
    ~SpeedTest() override
    {
        // The observer is taken away first, so that leaving does not report a result for a test
        // that is being ended.
        m_engine->setObserver(nullptr);
        m_engine->leave();
    }
    void start(const RtcJoinRequest &request)
    {
        // join() only begins the work, and the room is entered later from the event loop. The two
        // calls after it therefore just switch video and audio on, and joinRoom() publishes them.
        // The empty ids keep the current devices, and the null sink means no preview pipeline is
        // made.
        m_engine->join(request);
        m_engine->startLocalVideo(QString(), nullptr);
        m_engine->startLocalAudio(QString());
    }

private:
    void report(int quality)
    {
        // The callback may end the test and with it this object, so a copy is called and not the
        // member.
        if (auto report = m_onQuality)
            report(quality);
    }
    // No media service to measure against: the network is down as far as
    // the classroom is concerned.
    void engineJoinFailed(int, const QString &) override { report(kRtcQualityDown); }
    void engineConnectionLost() override { report(kRtcQualityDown); }
    void engineNetworkQuality(int quality) override
    {
        // Until the first round trip is measured there is no quality yet.
        if (quality >= 1 && quality <= 6)
            report(quality);
    }

    std::function<void(int)> m_onQuality;
    std::unique_ptr<JanusRtcEngine> m_engine;
};

JanusRtcEngine::Config JanusRtcEngine::configFromEnvironment(const QUrl &url)
{
    // Sources and sink are left empty when their variables are unset, which makes the engine
    // choose by device. The ICE address and the join timeout keep the defaults of Config instead,
    // and a timeout that is not a number, or is zero or negative, is ignored.
    Config c;
    c.url = url;
    if (qEnvironmentVariableIsSet("TALIRO_MEDIA_ICE_ADDRESS"))
        c.iceAddress = qEnvironmentVariable("TALIRO_MEDIA_ICE_ADDRESS");
    c.videoSource = qEnvironmentVariable("TALIRO_MEDIA_VIDEO_SOURCE");
    c.audioSource = qEnvironmentVariable("TALIRO_MEDIA_AUDIO_SOURCE");
    c.audioSink = qEnvironmentVariable("TALIRO_MEDIA_AUDIO_SINK");
    bool ok = false;
    const int joinTimeoutMs = qEnvironmentVariableIntValue("TALIRO_MEDIA_JOIN_TIMEOUT_MS", &ok);
    if (ok && joinTimeoutMs > 0)
        c.joinTimeoutMs = joinTimeoutMs;
    return c;
}

std::unique_ptr<RtcEngine> RtcEngineChoice::createJanusEngine(const QString &url)
{
    // The address is not checked here. An unusable one gives a working object whose join() fails
    // through the observer.
    return std::make_unique<JanusRtcEngine>(JanusRtcEngine::configFromEnvironment(QUrl(url)));
}

bool JanusRtcEngine::isUsableAddress(const QUrl &url)
{
    // A host is required as well as a WebSocket scheme, so a bare host name without a scheme, or
    // an http address, is refused.
    return url.isValid() && !url.host().isEmpty()
        && (url.scheme() == QLatin1String("ws") || url.scheme() == QLatin1String("wss"));
}

JanusRtcEngine::JanusRtcEngine(const Config &config, QObject *parent)
    : QObject(parent)
    , m_config(config)
{
    // One timeout covers the whole way into the room: opening the session, attaching, looking for
    // or creating the room, and joining it. joinRoom() stops it on success and leave() on every
    // other end.
    m_joinTimeout.setSingleShot(true);
    connect(&m_joinTimeout, &QTimer::timeout, this,
        [this] { joinFailed(RtcErrors::kServiceUnreachable, QStringLiteral("join timed out")); });
    connect(&m_volumeTimer, &QTimer::timeout, this, &JanusRtcEngine::reportVolumes);
    // The interval is set here, but the timer runs only while in the room: joinRoom() starts it
    // and leave() stops it.
    m_statsTimer.setInterval(2000);
    connect(&m_statsTimer, &QTimer::timeout, this, &JanusRtcEngine::reportStatistics);
}

JanusRtcEngine::~JanusRtcEngine()
{
    // Clearing the observer first keeps the teardown below from calling into an owner that may
    // itself be going away.
    m_observer = nullptr;
    stopMicrophoneTest();
    stopSpeakerTest();
    stopSpeedTest();
    leave();
    // This must come after leave(), which ends in updatePreview() and may bring the camera preview
    // back while local video is still on.
    delete m_preview;
}

void JanusRtcEngine::join(const RtcJoinRequest &request)
{
    // A join while already in a room, or on the way into one, replaces it. The old attempt is
    // dropped without engineJoinFailed, as leave() tells the observer nothing about it.
    leave();
    m_request = request;
    m_joining = true;
    m_joinClock.start();
    m_joinTimeout.start(m_config.joinTimeoutMs);
    // The number is captured by the callbacks below. A later join() or leave() raises it, and
    // whatever still arrives for this attempt is then ignored.
    const quint64 generation = ++m_generation;
    if (!isUsableAddress(m_config.url)) {
        // Told from the loop, as an unreachable service would be.
        QTimer::singleShot(0, this, [this, generation] {
            if (generation == m_generation)
                joinFailed(RtcErrors::kServiceUnreachable,
                    QStringLiteral("no usable media address: ") + m_config.url.toString());
        });
        return;
    }
    auto *session = new JanusSession(m_config.url, request.credential, this);
    // The session opens within the join's time, leaving a fifth for the room.
    session->setOpenTimeout(m_config.joinTimeoutMs * 4 / 5);
    m_session = session;
    session->onFailed = [this, generation](int code, const QString &reason) {
        if (generation != m_generation)
            return;
        // Only code 403 blames the credential. Any other failure to open counts as an unreachable
        // service.
        joinFailed(
            code == 403 ? RtcErrors::kCredentialRefused : RtcErrors::kServiceUnreachable, reason);
    };
    session->onLost = [this, generation] {
        if (generation != m_generation)
            return;
        // Lost before the room was entered: the join failed.
        if (m_joining) {
            joinFailed(RtcErrors::kServiceUnreachable, QStringLiteral("media service lost"));
            return;
        }
        // Read before leave(), which resets m_joined. The observer is told last, when the engine
        // is already idle and may be asked to join again.
        const bool wasJoined = m_joined;
        leave();
        if (wasJoined && m_observer)
            m_observer->engineConnectionLost();
    };
    session->onEvent = [this, generation](qint64 handle, const QJsonObject &message) {
        if (generation == m_generation)
            roomEvent(handle, message);
    };
    session->onReady = [this, generation] {
        if (generation != m_generation || !m_session)
            return;
        // This first handle is the publisher's. It carries the requests about the room and the
        // room's events, even when nothing is published; subscribers get handles of their own in
        // addRemote().
        m_session->attach(
            [this, generation](qint64 handle) {
                if (generation != m_generation)
                    return;
                m_publisherHandle = handle;
                ensureRoom();
            },
            [this, generation](const QString &reason) {
                if (generation == m_generation)
                    joinFailed(RtcErrors::kCredentialRefused, reason);
            });
    };
    session->open();
}

void JanusRtcEngine::joinFailed(int code, const QString &message)
{
    // Several failures can arrive for one attempt, such as a refusal and the timeout. leave()
    // below clears m_joining, so the first one is reported and the rest end here.
    if (!m_joining)
        return;
    consoleLog(QStringLiteral("media room %1 not entered: %2").arg(m_request.room, message));
    // Leaving before telling the observer lets it call join() from inside engineJoinFailed without
    // that new attempt being torn down here.
    leave();
    if (m_observer)
        m_observer->engineJoinFailed(code, message);
}

void JanusRtcEngine::ensureRoom()
{
    // Asks whether the room exists and creates it if not, then goes on to joinRoom(). Two clients
    // may both hear that it does not exist and both try to create it; the slower one gets error
    // 427 and joins the room the other made.
    const quint64 generation = m_generation;
    m_session->message(m_publisherHandle, {{"request", "exists"}, {"room", m_request.room}},
        std::nullopt, [this, generation](const QJsonObject &reply) {
            if (generation != m_generation)
                return;
            if (pluginData(reply).value("exists").toBool()) {
                joinRoom();
                return;
            }
            const QJsonObject create {{"request", "create"}, {"room", m_request.room},
                {"publishers", 40}, {"bitrate", 600000}, {"videocodec", "vp8"},
                {"audiocodec", "opus"}, {"fir_freq", 10}, {"notify_joining", true}};
            m_session->message(m_publisherHandle, create, std::nullopt,
                [this, generation](const QJsonObject &created) {
                    if (generation != m_generation)
                        return;
                    const QJsonObject data = pluginData(created);
                    // 427: made meanwhile by someone else.
                    if (data.contains("error_code") && data.value("error_code").toInt() != 427) {
                        joinFailed(RtcErrors::kRoomFailed, data.value("error").toString());
                        return;
                    }
                    joinRoom();
                });
        });
}

void JanusRtcEngine::joinRoom()
{
    const quint64 generation = m_generation;
    // The user id serves as the feed id too, which is how addRemote() recognises this client's own
    // feed and how others name it.
    const QJsonObject body {{"request", "join"}, {"ptype", "publisher"}, {"room", m_request.room},
        {"id", m_request.userId}, {"display", m_request.userId}};
    m_session->message(
        m_publisherHandle, body, std::nullopt, [this, generation](const QJsonObject &reply) {
            if (generation != m_generation)
                return;
            const QJsonObject data = pluginData(reply);
            if (data.value("videoroom").toString() != QLatin1String("joined")) {
                // A refusal comes in one of two shapes. A top-level "error" object is reported as
                // a refused credential with its "reason"; an error text inside the plugin's data
                // is reported as a failure of the room.
                const QString reason = reply.contains("error")
                    ? reply.value("error").toObject().value("reason").toString()
                    : data.value("error").toString();
                joinFailed(reply.contains("error") ? RtcErrors::kCredentialRefused
                                                   : RtcErrors::kRoomFailed,
                    reason);
                return;
            }
            m_joinTimeout.stop();
            m_joining = false;
            // Set before publish(), which returns at once unless m_joined is true.
            m_joined = true;
            m_statsTimer.start();
            // The preview's pipeline goes before publish() opens the camera for the room; from
            // then on the publisher feeds the preview sink.
            delete m_preview;
            if (wantsPublisher())
                publish();
            // The time is at least 1 ms, so that a very quick join is not reported as zero.
            if (m_observer)
                m_observer->engineJoined(std::max<int>(1, int(m_joinClock.elapsed())));
            if (generation != m_generation)
                return; // left from inside the callback
            // These are the feeds already publishing on arrival. Later ones come through
            // roomEvent() in the same form, and addRemote() ignores a feed it already knows.
            for (const QJsonValue &p : data.value("publishers").toArray())
                addRemote(idText(p.toObject().value("id")));
        });
}

void JanusRtcEngine::roomEvent(qint64 handle, const QJsonObject &message)
{
    // Takes two kinds of message. A trickle brings a candidate for the peer whose handle it names;
    // an event on the publisher's handle brings news of who publishes, stops or leaves.
    const QString kind = message.value("janus").toString();
    if (kind == QLatin1String("trickle")) {
        const QJsonObject c = message.value("candidate").toObject();
        if (c.value("completed").toBool())
            return;
        // m_publisher may be gone while its handle lives on, for instance during republish(). The
        // peer is then null and the candidate is dropped.
        GstMediaPeer *peer = handle == m_publisherHandle ? m_publisher.data() : nullptr;
        for (const Remote &r : std::as_const(m_remotes))
            if (r.handle == handle)
                peer = r.peer;
        if (peer)
            peer->addRemoteCandidate(
                c.value("sdpMLineIndex").toInt(), c.value("candidate").toString());
        return;
    }
    if (kind != QLatin1String("event") || handle != m_publisherHandle)
        return;
    const QJsonObject data = pluginData(message);
    for (const QJsonValue &p : data.value("publishers").toArray())
        addRemote(idText(p.toObject().value("id")));
    // The text "ok" in this place is not a feed id, so it must not reach removeRemote(). A feed
    // that stops publishing is removed altogether and comes back through "publishers" if it starts
    // again. When "leaving" follows "unpublished" for the same feed, the second removal finds
    // nothing and the observer hears of it once.
    if (data.contains("unpublished") && data.value("unpublished").toString() != QLatin1String("ok"))
        removeRemote(idText(data.value("unpublished")), true);
    if (data.contains("leaving") && data.value("leaving").toString() != QLatin1String("ok"))
        removeRemote(idText(data.value("leaving")), true);
}

QString JanusRtcEngine::videoSourceDescription() const
{
    // A configured source wins over the chosen camera. An empty result means there is no camera,
    // and publish() and updatePreview() both check for that.
    if (!m_config.videoSource.isEmpty())
        return m_config.videoSource;
    return RtcLocalCamera::sourceDescription(m_current.value(RtcDeviceKind::camera));
}

QString JanusRtcEngine::audioSourceDescription() const
{
    if (!m_config.audioSource.isEmpty())
        return m_config.audioSource;
    const QString microphone = m_current.value(RtcDeviceKind::microphone);
    if (!microphone.isEmpty() && !RtcTestDevices::isStandIn(microphone))
        return QStringLiteral("pulsesrc device=\"%1\"").arg(microphone);
    return RtcTestDevices::toneSource();
}

QString JanusRtcEngine::audioSinkDescription() const
{
    if (!m_config.audioSink.isEmpty())
        return m_config.audioSink;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // PulseAudio counts as present when PULSE_SERVER is set or its socket lies in the runtime
    // directory. The empty check matters, since the path would otherwise become "/pulse/native" at
    // the root. Without a server the sound goes to a fakesink, so that subscribers can still run.
    if (qEnvironmentVariableIsSet("PULSE_SERVER")
        || (!runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/pulse/native")))) {
        const QString speaker = m_current.value(RtcDeviceKind::speaker);
        return speaker.isEmpty() ? QStringLiteral("pulsesink")
                                 : QStringLiteral("pulsesink device=\"%1\"").arg(speaker);
    }
    return QStringLiteral("fakesink sync=false");
}

void JanusRtcEngine::publish()
{
    // Callers may ask at any time; nothing happens when a publisher already exists or the room has
    // not been entered.
    if (m_publisher || !m_joined || !m_session)
        return;
    // The screen, when set, takes the place of the camera and is sent without sound and without
    // the beauty filter.
    GstMediaPeer::Options options;
    options.videoSource
        = m_screen ? RtcScreenCapture::sourceDescription(*m_screen) : videoSourceDescription();
    options.audioSource = audioSourceDescription();
    options.withAudio = !m_screen;
    options.iceAddress = m_config.iceAddress;
    options.allowedPrefix = m_config.allowedPrefix;
    options.encoding = m_screen ? m_screenEncoding : m_encoding;
    // The engine keeps the volume as 0 to 100 and the peer takes 0 to 1, so 80 becomes 0.8.
    options.captureVolume = m_captureVolume / 100.0;
    options.withBeauty = !m_screen;
    options.beauty = m_beauty;
    // Neither a camera nor a microphone: in the room, publishing nothing.
    if (options.videoSource.isEmpty() && (!options.withAudio || options.audioSource.isEmpty()))
        return;
    auto *peer = new GstMediaPeer(GstMediaPeer::Role::publisher, options, this);
    // Set before updateSending() below, which works through m_publisher and would otherwise do
    // nothing.
    m_publisher = peer;
    const quint64 generation = m_generation;
    const qint64 handle = m_publisherHandle;
    peer->onCandidate = [this, handle](int mline, const QString &candidate) {
        if (m_session)
            m_session->trickle(handle, {{"sdpMLineIndex", mline}, {"candidate", candidate}});
    };
    peer->onGatheringDone = [this, handle] {
        if (m_session)
            m_session->trickle(handle, {{"completed", true}});
    };
    peer->onError = [this](const QString &error) {
        consoleLog(QStringLiteral("media publish: ") + error);
        if (m_observer)
            m_observer->engineError(RtcErrors::kMediaFailed, error);
    };
    // The same answers that describe the pipeline's branches go into the configure request, so
    // that the offer and the request name the same media.
    const bool audio = peer->hasAudio();
    const bool video = peer->hasVideo();
    peer->onLocalDescription = [this, generation, handle, audio, video](const QString &sdp) {
        if (generation != m_generation || !m_session)
            return;
        // The local offer travels with the configure request, and the answer comes back in the
        // reply's "jsep". By then the publisher may have been deleted, so the reply goes through
        // m_publisher and not through the captured pointer.
        m_session->message(handle, {{"request", "configure"}, {"audio", audio}, {"video", video}},
            QJsonObject {{"type", "offer"}, {"sdp", sdp}},
            [this, generation](const QJsonObject &reply) {
                if (generation != m_generation || !m_publisher)
                    return;
                const QJsonObject jsep = reply.value("jsep").toObject();
                if (jsep.value("type").toString() == QLatin1String("answer"))
                    m_publisher->setRemoteDescription(false, jsep.value("sdp").toString());
                else
                    consoleLog(QStringLiteral("media publish refused: ")
                        + pluginData(reply).value("error").toString());
            });
    };
    // Applies the mutes and the preview sink before the pipeline starts, so that a muted camera or
    // microphone is not sent in the first moments.
    updateSending();
    if (!peer->start()) {
        delete peer;
        if (m_observer)
            m_observer->engineError(RtcErrors::kMediaFailed, QStringLiteral("capture failed"));
    }
}

void JanusRtcEngine::addRemote(const QString &feed)
{
    // Passes over this client's own feed, the feeds of its own screen publisher and feeds already
    // known.
    if (feed.isEmpty() || feed == m_request.userId || m_ownScreenFeeds.contains(feed)
        || m_remotes.contains(feed) || !m_session)
        return;
    if (!m_config.receiveOnly.isEmpty() && !m_config.receiveOnly.contains(feed))
        return;
    // Entered before the handle is asked for. A repeated announcement is thereby recognised, and a
    // feed that leaves while the attach is under way is missing from the map when the handle
    // arrives.
    m_remotes.insert(feed, Remote());
    if (m_observer)
        m_observer->engineRemoteUserJoined(feed);
    if (!m_receiveVideo)
        return; // present, but nothing of theirs is received
    const quint64 generation = m_generation;
    m_session->attach(
        [this, generation, feed](qint64 handle) {
            if (generation != m_generation || !m_remotes.contains(feed) || !m_session) {
                // The feed left while its handle was being made. Within the same stay nobody else
                // knows this handle, so it is given back here; after a leave() its session has
                // been closed.
                if (generation == m_generation && m_session)
                    m_session->detach(handle);
                return;
            }
            m_remotes[feed].handle = handle;
            // A subscriber joins on its own handle, naming the one feed it wants. The service then
            // makes the offer and this side answers, the reverse of publish().
            const QJsonObject body {{"request", "join"}, {"ptype", "subscriber"},
                {"room", m_request.room}, {"streams", QJsonArray {QJsonObject {{"feed", feed}}}}};
            m_session->message(handle, body, std::nullopt,
                [this, generation, feed, handle](const QJsonObject &reply) {
                    if (generation != m_generation || !m_remotes.contains(feed))
                        return;
                    const QJsonObject jsep = reply.value("jsep").toObject();
                    if (jsep.value("type").toString() != QLatin1String("offer")) {
                        consoleLog(QStringLiteral("media subscribe %1: %2")
                                       .arg(feed, pluginData(reply).value("error").toString()));
                        return;
                    }
                    GstMediaPeer::Options options;
                    options.iceAddress = m_config.iceAddress;
                    options.allowedPrefix = m_config.allowedPrefix;
                    options.audioSink = audioSinkDescription();
                    auto *peer = new GstMediaPeer(GstMediaPeer::Role::subscriber, options, this);
                    m_remotes[feed].peer = peer;
                    // The volume and sink may have been set before this peer existed. Both are
                    // kept in the engine and applied here; a feed without a sink gets null until
                    // startRemoteVideo() brings one.
                    peer->setPlaybackVolume(m_playbackVolume);
                    peer->setVideoSink(m_sinks.value(feed));
                    peer->onCandidate = [this, handle](int mline, const QString &candidate) {
                        if (m_session)
                            m_session->trickle(
                                handle, {{"sdpMLineIndex", mline}, {"candidate", candidate}});
                    };
                    peer->onGatheringDone = [this, handle] {
                        if (m_session)
                            m_session->trickle(handle, {{"completed", true}});
                    };
                    // The answer goes out with "start". Its reply needs no handling, so an empty
                    // function is passed.
                    peer->onLocalDescription = [this, handle](const QString &sdp) {
                        if (m_session)
                            m_session->message(handle, {{"request", "start"}},
                                QJsonObject {{"type", "answer"}, {"sdp", sdp}},
                                [](const QJsonObject &) {});
                    };
                    peer->onVideoStarted = [this, feed] {
                        auto it = m_remotes.find(feed);
                        // Told once per stay of the feed. The flag also lets removeRemote() report
                        // the video as ended only when it had been reported as started.
                        if (it == m_remotes.end() || it->videoTold)
                            return;
                        it->videoTold = true;
                        if (m_observer) {
                            m_observer->engineRemoteAudioAvailable(feed, true);
                            m_observer->engineRemoteVideoAvailable(feed, true);
                        }
                    };
                    peer->onError = [feed](const QString &error) {
                        consoleLog(QStringLiteral("media from %1: %2").arg(feed, error));
                    };
                    // The offer is handed over only once the pipeline has started. The answer
                    // comes back through onLocalDescription above.
                    if (peer->start())
                        peer->setRemoteDescription(true, jsep.value("sdp").toString());
                });
        },
        [feed](const QString &reason) {
            consoleLog(QStringLiteral("media subscribe %1: %2").arg(feed, reason));
        });
}

void JanusRtcEngine::removeRemote(const QString &feed, bool tell)
{
    auto it = m_remotes.find(feed);
    if (it == m_remotes.end())
        return;
    // A copy is kept and the entry erased first, so that the feed already counts as gone during
    // the teardown and in the observer's calls.
    const Remote remote = *it;
    m_remotes.erase(it);
    if (remote.handle && m_session)
        m_session->detach(remote.handle);
    // The peer goes before its sink is cleared, so that no late frame replaces the cleared
    // picture. The sink itself stays in m_sinks and serves again if the feed returns.
    delete remote.peer.data();
    if (RtcVideoSinkPtr sink = m_sinks.value(feed))
        sink->clear();
    if (tell && m_observer) {
        if (remote.videoTold)
            m_observer->engineRemoteVideoAvailable(feed, false);
        m_observer->engineRemoteUserLeft(feed);
    }
}

void JanusRtcEngine::leave()
{
    // May be called in any state, also when not in a room. The screen's engine goes first, then
    // the number is raised so that callbacks still to come are outdated, then the peers are
    // deleted while the session is still there to detach their handles.
    m_screenPublisher.reset();
    ++m_generation;
    m_joinTimeout.stop();
    // removeRemote() erases from m_remotes, so the loop runs over a copy of the keys. The observer
    // is not told of each user, as it is this client that goes.
    const QStringList feeds = m_remotes.keys();
    for (const QString &feed : feeds)
        removeRemote(feed, false);
    delete m_publisher.data();
    if (m_session) {
        JanusSession *session = m_session;
        // The farewell can be sent only over an open session and for a handle that was given out;
        // a join that failed earlier has neither.
        if (m_publisherHandle && session->isReady()) {
            session->message(m_publisherHandle, {{"request", "leave"}}, std::nullopt, {});
            session->detach(m_publisherHandle);
        }
        // The callbacks are removed before close(), so that closing cannot come back into this
        // engine as a lost or failed session.
        session->onReady = nullptr;
        session->onFailed = nullptr;
        session->onLost = nullptr;
        session->onEvent = nullptr;
        session->close();
        // Possibly inside one of its own callbacks.
        session->deleteLater();
    }
    m_session = nullptr;
    m_publisherHandle = 0;
    m_joining = false;
    m_joined = false;
    m_statsTimer.stop();
    // Comes last, because the preview is wanted only without a publisher. With local video still
    // on and a sink set, the camera picture returns in its own pipeline.
    updatePreview();
}

void JanusRtcEngine::updateSending()
{
    if (!m_publisher)
        return;
    // Muting stops the sending but leaves the preview sink in place, so users still see
    // themselves. Turning video off takes the sink away too.
    m_publisher->setVideoSink(m_videoOn ? m_previewSink : nullptr);
    // A screen is sent whatever the camera's switches say, and never with microphone sound.
    m_publisher->setVideoSending(m_screen || (m_videoOn && !m_videoMuted));
    m_publisher->setAudioSending(!m_screen && m_audioOn && !m_audioMuted);
}

void JanusRtcEngine::updatePreview()
{
    // Before the room (the device test) the camera shows in its own
    // pipeline; once published, the publisher shows it.
    const bool wanted = m_videoOn && m_previewSink && !m_publisher;
    if (!wanted) {
        delete m_preview.data();
        return;
    }
    if (m_preview)
        return;
    GstMediaPeer::Options options;
    options.videoSource = videoSourceDescription();
    if (options.videoSource.isEmpty())
        return; // no camera: nothing to show
    options.encoding = m_encoding;
    options.withBeauty = true;
    options.beauty = m_beauty;
    auto *preview = new GstMediaPeer(GstMediaPeer::Role::preview, options, this);
    preview->setVideoSink(m_previewSink);
    m_preview = preview;
    // A camera that cannot be opened (busy, gone) is told once per preview.
    preview->onError = [this](const QString &error) {
        consoleLog(QStringLiteral("camera preview: ") + error);
        // Inside the preview's own callback: it goes afterwards.
        if (m_preview)
            m_preview->deleteLater();
        // Cleared at once, so that a later updatePreview() can make a fresh pipeline while the
        // failed one still waits to be deleted.
        m_preview = nullptr;
        if (m_observer)
            m_observer->engineError(RtcErrors::kMediaFailed, error);
    };
    if (!preview->start()) {
        delete preview;
        if (m_observer)
            m_observer->engineError(
                RtcErrors::kMediaFailed, QStringLiteral("camera preview failed"));
    }
}

void JanusRtcEngine::setVideoEncoding(const RtcVideoEncoding &encoding)
{
    // A running publisher takes over only the mirroring. The other values are read when the next
    // publisher or preview is made.
    m_encoding = encoding;
    if (m_publisher)
        m_publisher->setMirror(encoding.mirror);
}

void JanusRtcEngine::startLocalVideo(const QString &cameraId, RtcVideoSinkPtr preview)
{
    // Worked out before m_current is overwritten. Only another camera, named while video is
    // already on, calls for a new preview; an empty id keeps the current one.
    const bool restart
        = m_videoOn && !cameraId.isEmpty() && cameraId != m_current.value(RtcDeviceKind::camera);
    if (!cameraId.isEmpty())
        m_current.insert(RtcDeviceKind::camera, cameraId);
    // The sink being replaced is cleared, so that it does not go on showing the last frame.
    if (m_previewSink && m_previewSink != preview)
        m_previewSink->clear();
    m_previewSink = std::move(preview);
    m_videoOn = true;
    if (restart)
        delete m_preview.data();
    // A preview that stays is given the new sink here, since updatePreview() leaves an existing
    // pipeline as it is.
    if (m_preview)
        m_preview->setVideoSink(m_previewSink);
    updateSending();
    updatePreview();
    // Needed when the room was entered with nothing to publish. An existing publisher was already
    // switched on by updateSending().
    if (m_joined && !m_publisher)
        publish();
}

void JanusRtcEngine::stopLocalVideo()
{
    m_videoOn = false;
    if (m_previewSink)
        m_previewSink->clear();
    // The publisher is kept and merely stops sending video, while the separate preview loses its
    // reason and is deleted by updatePreview().
    updateSending();
    updatePreview();
}

void JanusRtcEngine::muteLocalVideo(bool mute)
{
    m_videoMuted = mute;
    updateSending();
}

void JanusRtcEngine::setBeauty(const RtcBeauty &beauty)
{
    // Kept for pipelines made later, and passed on to those running now. A publisher that sends
    // the screen has no such filter and is left alone.
    m_beauty = beauty;
    if (m_preview)
        m_preview->setBeauty(beauty);
    if (m_publisher && !m_screen)
        m_publisher->setBeauty(beauty);
}

void JanusRtcEngine::startLocalAudio(const QString &microphoneId)
{
    if (!microphoneId.isEmpty())
        m_current.insert(RtcDeviceKind::microphone, microphoneId);
    // Turning audio on or off does not rebuild a running publisher; updateSending() switches its
    // sound branch.
    m_audioOn = true;
    updateSending();
    if (m_joined && !m_publisher)
        publish();
}

void JanusRtcEngine::stopLocalAudio()
{
    m_audioOn = false;
    updateSending();
}

void JanusRtcEngine::muteLocalAudio(bool mute)
{
    m_audioMuted = mute;
    updateSending();
}

void JanusRtcEngine::enableVolumeReports(int intervalMs)
{
    if (intervalMs <= 0) {
        m_volumeTimer.stop();
        return;
    }
    m_volumeTimer.start(intervalMs);
}

void JanusRtcEngine::reportVolumes()
{
    if (!m_observer || !m_joined)
        return;
    QList<RtcVolumeInfo> volumes;
    // The entry with the empty id is this client. It reads 0 when muted or off, whatever the
    // microphone picks up. Remote users appear only once they have a peer.
    const bool sending = m_publisher && m_audioOn && !m_audioMuted;
    volumes.append({QString(), sending ? m_publisher->audioLevel() : 0});
    for (auto it = m_remotes.cbegin(); it != m_remotes.cend(); ++it)
        if (it->peer)
            volumes.append({it.key(), it->peer->audioLevel()});
    m_observer->engineVolumes(volumes);
}

namespace {

// The system's processor load since the last reading, from /proc/stat.
quint32 systemCpuPercent(quint64 &lastBusy, quint64 &lastTotal)
{
    // The first line of /proc/stat holds a label and then counters that grow since boot, so the
    // load is the difference between two readings. If the total grew by 800 and the idle part by
    // 600 since the last call, 200 were busy and the result is 25.
    QFile f(QStringLiteral("/proc/stat"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = f.readLine().simplified().split(' ');
    quint64 total = 0;
    quint64 idle = 0;
    // Starts at 1 to skip the label, which puts idle at 4 and iowait at 5. Time spent waiting for
    // the disk counts as idle.
    for (int i = 1; i < parts.size(); ++i) {
        const quint64 v = parts[i].toULongLong();
        total += v;
        if (i == 4 || i == 5) // idle, iowait
            idle += v;
    }
    const quint64 busy = total - idle;
    quint32 percent = 0;
    // The first call has nothing to compare with and returns 0. The check on the total also
    // prevents a division by zero when two readings are equal.
    if (lastTotal && total > lastTotal)
        percent = quint32((busy - lastBusy) * 100 / (total - lastTotal));
    lastBusy = busy;
    lastTotal = total;
    return percent;
}

// The kits' quality levels: 1 excellent … 5 very bad, 0 unknown.
int qualityOf(int rttMs, double lost)
{
    if (rttMs < 0)
        return 0;
    // Both limits of a level must hold, so the worse figure decides. With 150 ms and 0.005 lost
    // the first test fails on the time and the result is 2; with 50 ms and 0.10 lost the result is
    // 4.
    if (lost < 0.01 && rttMs < 100)
        return 1;
    if (lost < 0.03 && rttMs < 200)
        return 2;
    if (lost < 0.08 && rttMs < 400)
        return 3;
    if (lost < 0.15 && rttMs < 800)
        return 4;
    return 5;
}

} // namespace

void JanusRtcEngine::reportStatistics()
{
    // Read on every tick, with or without a publisher, so that each load covers just the time
    // since the previous tick.
    const quint32 cpu = systemCpuPercent(m_cpuBusy, m_cpuTotal);
    if (!m_publisher) {
        if (m_observer)
            m_observer->engineStatistics({0, cpu});
        return;
    }
    const quint64 generation = m_generation;
    m_publisher->requestStats([this, generation, cpu](int rttMs, double lost) {
        if (generation != m_generation || !m_observer)
            return;
        // An unknown round trip of -1 is shown as 0 in the statistics, while qualityOf() gets the
        // raw value and can answer 0 for unknown.
        m_observer->engineStatistics({quint32(std::max(rttMs, 0)), cpu});
        m_observer->engineNetworkQuality(qualityOf(rttMs, lost));
    });
}

void JanusRtcEngine::ensureDeviceLists()
{
    // The watch is made on the first request for a list, so device changes are reported only after
    // devices() has been called once.
    if (m_deviceWatch)
        return;
    m_deviceWatch = new GstDeviceWatch(this);
    m_deviceWatch->onChanged = [this](RtcDeviceKind kind, const QString &id, int state) {
        if (m_observer)
            m_observer->engineDeviceChanged(kind, id, state);
    };
}

QList<RtcDeviceInfo> JanusRtcEngine::devices(RtcDeviceKind kind)
{
    ensureDeviceLists();
    return m_deviceWatch->devices(kind);
}

void JanusRtcEngine::setCurrentDevice(RtcDeviceKind kind, const QString &deviceId)
{
    // The choice is stored even when the device is not in use, and is read when the next pipeline
    // is described. Choosing the same device again does not interrupt anything.
    const bool changed = m_current.value(kind) != deviceId;
    m_current.insert(kind, deviceId);
    if (!changed)
        return;
    // A device in use changes at once: the preview, and what the room gets.
    if (kind == RtcDeviceKind::camera && m_videoOn && m_preview) {
        // updatePreview() keeps an existing preview, so the old one must go first for the new
        // camera to be opened.
        delete m_preview.data();
        updatePreview();
    }
    if ((kind == RtcDeviceKind::camera && m_videoOn)
        || (kind == RtcDeviceKind::microphone && m_audioOn))
        republish();
}

void JanusRtcEngine::republish()
{
    if (!m_publisher || !m_session || !m_joined)
        return;
    // Deleted at once, so that the capture device is let go before the new publisher opens one.
    // The new offer waits for the reply to "unpublish", as both use the same handle.
    delete m_publisher.data();
    const quint64 generation = m_generation;
    m_session->message(m_publisherHandle, {{"request", "unpublish"}}, std::nullopt,
        [this, generation](const QJsonObject &) {
            // While the reply was under way the user may have switched everything off, or
            // startLocalVideo() may have published already, so both are checked again.
            if (generation == m_generation && !m_publisher && wantsPublisher())
                publish();
        });
}

void JanusRtcEngine::setPlaybackVolume(int volume)
{
    // Remembered for subscribers still to come, which receive it in addRemote().
    m_playbackVolume = volume;
    for (const Remote &r : std::as_const(m_remotes))
        if (r.peer)
            r.peer->setPlaybackVolume(volume);
}

void JanusRtcEngine::setCaptureVolume(int volume)
{
    // Kept within 0 to 100, so 150 is stored as 100. The microphone test follows along as a gain,
    // here 1.0, and its meter shows the change at once.
    m_captureVolume = std::clamp(volume, 0, 100);
    if (m_publisher)
        m_publisher->setCaptureVolume(m_captureVolume);
    if (m_micTest)
        m_micTest->setGain(m_captureVolume / 100.0);
}

void JanusRtcEngine::startRemoteVideo(const QString &userId, RtcVideoSinkPtr sink)
{
    // May be called before the user has joined or has a peer; addRemote() fetches the sink from
    // here when the peer is made.
    m_sinks.insert(userId, sink);
    auto it = m_remotes.find(userId);
    if (it != m_remotes.end() && it->peer)
        it->peer->setVideoSink(sink);
}

void JanusRtcEngine::stopRemoteVideo(const QString &userId)
{
    // Taken out of the map, so that a later peer of this user starts without a sink.
    const RtcVideoSinkPtr sink = m_sinks.take(userId);
    auto it = m_remotes.find(userId);
    if (it != m_remotes.end() && it->peer)
        it->peer->setVideoSink(nullptr);
    else if (sink)
        sink->clear();
}

void JanusRtcEngine::startScreenPublish(const QString &userId, const RtcScreenArea &area)
{
    // A publisher of its own in the same room, with the same credential.
    stopScreenPublish();
    // The request may also come while the join is under way, because the second engine enters the
    // room by itself and uses only the stored room and credential.
    if (!m_joined && !m_joining)
        return;
    Config config = m_config;
    // Noted before the second engine joins, so that this one does not subscribe to its own screen
    // when the room announces the feed.
    m_ownScreenFeeds.insert(userId);
    m_screenPublisher = std::make_unique<JanusRtcEngine>(config);
    m_screenPublisher->setReceiveVideo(false);
    m_screenPublisher->setVideoEncoding(m_screenEncoding);
    // Called before join(), so it only stores the area. The second engine then publishes the
    // screen once it has entered the room.
    m_screenPublisher->startScreenCapture(area);
    m_screenPublisher->join({m_request.room, userId, m_request.credential});
}

void JanusRtcEngine::updateScreenPublishArea(const QRect &region)
{
    if (m_screenPublisher)
        m_screenPublisher->updateScreenCaptureArea(region);
}

void JanusRtcEngine::stopScreenPublish()
{
    m_screenPublisher.reset();
}

void JanusRtcEngine::startScreenCapture(const RtcScreenArea &area)
{
    m_screen = area;
    m_encoding = m_screenEncoding;
    // A running camera publisher has to be rebuilt, as its source is fixed when it is made.
    // Without one, the screen is published now or, before the room is entered, by joinRoom().
    if (m_publisher)
        republish();
    else if (m_joined)
        publish();
}

void JanusRtcEngine::updateScreenCaptureArea(const QRect &region)
{
    if (!m_screen)
        return;
    // Stored first, so that a publisher made later starts with the new region. A running one gets
    // a new crop without being published again.
    m_screen->region = region;
    if (!m_publisher)
        return;
    QScreen *screen = RtcScreenCapture::screenOfDisplayId(m_screen->displayId);
    // Qt gives the geometry in device-independent pixels, while the crop is counted in real ones.
    // A screen of 1280 by 720 at a ratio of 1.5 gives 1920 by 1080.
    const QSize pixels
        = screen ? screen->geometry().size() * screen->devicePixelRatio() : QSize(1280, 720);
    const RtcScreenCapture::Crop c = RtcScreenCapture::cropFor(pixels, region);
    m_publisher->setCrop(c.left, c.top, c.right, c.bottom);
}

void JanusRtcEngine::stopScreenCapture()
{
    if (!m_screen)
        return;
    m_screen.reset();
    if (!m_publisher)
        return;
    // Unlike republish(), nothing is published in its place, so the reply to "unpublish" is not
    // waited for.
    delete m_publisher.data();
    if (m_session && m_joined)
        m_session->message(m_publisherHandle, {{"request", "unpublish"}}, std::nullopt, {});
}

// --- The device test ----------------------------------------------------

void JanusRtcEngine::startMicrophoneTest(int intervalMs, std::function<void(int level)> onLevel)
{
    stopMicrophoneTest();
    if (audioSourceDescription().isEmpty())
        return; // no microphone: no level to report
    // QString::arg() fills the lowest number first, not the leftmost place, so the values follow
    // as source, interval and volume. The interval is in nanoseconds and at least 50 ms: a request
    // for 20 gives 50000000. The meter stands after the gain and so shows the level with the
    // capture volume applied.
    const QString description
        = QStringLiteral("%1 ! audioconvert ! volume name=gain volume=%3 ! level name=meter "
                         "post-messages=true interval=%2 ! fakesink sync=false")
              .arg(audioSourceDescription())
              .arg(qint64(std::max(intervalMs, 50)) * 1000000)
              .arg(m_captureVolume / 100.0);
    auto *pipeline = new GstLevelPipeline(description, QString(), this);
    pipeline->onLevel = std::move(onLevel);
    pipeline->onEnd = [this](const QString &error) {
        // An end without an error text is no failure and is not reported.
        if (error.isEmpty())
            return;
        consoleLog(QStringLiteral("microphone test: ") + error);
        if (m_observer)
            m_observer->engineError(RtcErrors::kMicrophoneFailed, error);
    };
    m_micTest = pipeline;
    if (!pipeline->start()) {
        delete pipeline;
        if (m_observer)
            m_observer->engineError(
                RtcErrors::kMicrophoneFailed, QStringLiteral("microphone test failed"));
    }
}

void JanusRtcEngine::stopMicrophoneTest()
{
    delete m_micTest.data();
}

void JanusRtcEngine::startSpeakerTest(
    const QString &path, std::function<void(int level, bool last)> onLevel)
{
    stopSpeakerTest();
    // The meter stands before the volume, so the level shown is that of the file and does not
    // change with the playback volume.
    const QString description
        = QStringLiteral("filesrc name=file ! decodebin ! audioconvert ! audioresample "
                         "! level name=meter post-messages=true interval=100000000 "
                         "! volume volume=%1 ! audioconvert ! audioresample ! %2")
              .arg(m_playbackVolume / 100.0)
              .arg(audioSinkDescription());
    auto *pipeline = new GstLevelPipeline(description, path, this);
    // Both callbacks below need the caller's function and the latest level, so each is held in
    // shared storage that lives as long as either callback does.
    auto report = std::make_shared<std::function<void(int, bool)>>(std::move(onLevel));
    auto last = std::make_shared<int>(0);
    pipeline->onLevel = [report, last](int level) {
        *last = level;
        if (*report)
            (*report)(level, false);
    };
    QPointer<GstLevelPipeline> guard(pipeline);
    pipeline->onEnd = [this, report, last, guard](const QString &error) {
        if (!error.isEmpty())
            consoleLog(QStringLiteral("speaker test: ") + error);
        // The last frame's level, flagged as the last.
        if (*report)
            (*report)(*last, true);
        // The sound has ended: the pipeline goes, after this callback.
        if (guard && guard == m_speakerTest)
            guard->deleteLater();
    };
    m_speakerTest = pipeline;
    if (!pipeline->start())
        delete pipeline;
}

void JanusRtcEngine::stopSpeakerTest()
{
    delete m_speakerTest.data();
}

QString JanusRtcEngine::speedTestRoom(const QString &userId)
{
    // A room for each user, so that test media reaches neither the classroom nor another user's
    // test.
    return QStringLiteral("speedtest-") + userId;
}

void JanusRtcEngine::startSpeedTest(
    const RtcJoinRequest &request, std::function<void(int quality)> onQuality)
{
    stopSpeedTest();
    m_speedTest = std::make_unique<SpeedTest>(m_config, std::move(onQuality));
    // The user id and credential are those of the real request; only the room differs.
    RtcJoinRequest test = request;
    test.room = speedTestRoom(request.userId);
    m_speedTest->start(test);
}

void JanusRtcEngine::stopSpeedTest()
{
    // Destroying the test silences its engine and leaves its room, so no quality is reported
    // afterwards.
    m_speedTest.reset();
}
