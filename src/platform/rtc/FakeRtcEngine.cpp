/*
 * Stands in for a real-time engine without touching media, devices or network: the engine calls
 * defined here write a text line through record, and those with state keep it for the accessors. A
 * join is answered from a zero-delay timer that ends in finishJoin, or by a direct call of
 * finishJoin. The microphone, speaker and speed tests only hold their callbacks, which the report
 * methods fire.
 */
#include "platform/rtc/FakeRtcEngine.h"

#include <QTimer>

namespace {

// The switch has no default, so a compiler can warn when a kind is added; a value outside the enum
// gives a null string.
QString kindName(RtcDeviceKind kind)
{
    switch (kind) {
    case RtcDeviceKind::microphone:
        return QStringLiteral("microphone");
    case RtcDeviceKind::speaker:
        return QStringLiteral("speaker");
    case RtcDeviceKind::camera:
        return QStringLiteral("camera");
    }
    return QString();
}

QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

FakeRtcEngine::FakeRtcEngine() = default;

// The line is in the list before onCall runs, so the hook finds its own call last. The hook runs
// inside the call, mostly before the state changes: on "leave", isJoined() still gives the old
// answer.
void FakeRtcEngine::record(const QString &line)
{
    calls.append(line);
    if (onCall)
        onCall(*this, line);
}

FakeRtcEngine::~FakeRtcEngine() = default;

QStringList FakeRtcEngine::callsStartingWith(const QString &prefix) const
{
    QStringList out;
    for (const QString &c : calls)
        if (c.startsWith(prefix))
            out.append(c);
    return out;
}

void FakeRtcEngine::join(const RtcJoinRequest &request)
{
    // The three-argument arg() substitutes in one pass, so a room name containing "%2" stays as it
    // is.
    record(QStringLiteral("join %1 %2 %3").arg(request.room, request.userId, request.credential));
    m_lastJoin = request;
    m_joining = true;
    m_joined = false;
    const quint64 generation = ++m_joinGeneration;
    if (!autoJoin)
        return;
    // The answer carries its join's generation, and both join and leave raise the counter. With
    // join (1), leave (2), join (3), the first timer finds 1 against 3 and drops out, so only the
    // last join is answered. If finishJoin already ran, m_joining is false and the timer does
    // nothing. The refused credentials are read when the timer fires, not at the join.
    QTimer::singleShot(0, &m_context, [this, generation] {
        if (generation != m_joinGeneration || !m_joining)
            return;
        finishJoin(
            refusedCredentials.contains(m_lastJoin.credential) ? RtcErrors::kCredentialRefused : 1);
    });
}

// Does nothing unless a join is waiting, so a join gets at most one answer. The flags are set
// before the observer is called, so isJoined() is already right inside its callback. A result of 0
// takes the refusal branch too.
void FakeRtcEngine::finishJoin(int result)
{
    if (!m_joining)
        return;
    m_joining = false;
    m_joined = result > 0;
    if (!m_observer)
        return;
    if (result > 0)
        m_observer->engineJoined(result);
    else
        m_observer->engineJoinFailed(result, QStringLiteral("refused"));
}

// Drops a pending join answer and empties the remote sinks before letting them go. The camera,
// preview and microphone state stay as they were, and the observer is not told.
void FakeRtcEngine::leave()
{
    record(QStringLiteral("leave"));
    ++m_joinGeneration;
    m_joining = false;
    m_joined = false;
    for (const RtcVideoSinkPtr &sink : std::as_const(m_remote))
        sink->clear();
    m_remote.clear();
}

// The line reads like "setVideoEncoding 320x240@15 mirror 0". The bitrate is not in it and must be
// read from the encoding field, which is set before onCall runs.
void FakeRtcEngine::setVideoEncoding(const RtcVideoEncoding &e)
{
    encoding = e;
    record(QStringLiteral("setVideoEncoding %1x%2@%3 mirror %4")
               .arg(e.width)
               .arg(e.height)
               .arg(e.fps)
               .arg(flag(e.mirror)));
}

void FakeRtcEngine::startLocalVideo(const QString &cameraId, RtcVideoSinkPtr preview)
{
    record(QStringLiteral("startLocalVideo ") + cameraId);
    m_videoOn = true;
    m_preview = std::move(preview);
    // An empty id leaves the current camera unchanged, so currentDevice keeps its last value.
    if (!cameraId.isEmpty())
        m_current.insert(RtcDeviceKind::camera, cameraId);
}

void FakeRtcEngine::stopLocalVideo()
{
    record(QStringLiteral("stopLocalVideo"));
    m_videoOn = false;
    if (m_preview)
        m_preview->clear();
    m_preview.reset();
}

void FakeRtcEngine::muteLocalVideo(bool mute)
{
    record(QStringLiteral("muteLocalVideo ") + flag(mute));
    m_videoMuted = mute;
}

void FakeRtcEngine::setBeauty(const RtcBeauty &beauty)
{
    record(QStringLiteral("setBeauty %1 %2 %3")
               .arg(beauty.smoothness)
               .arg(beauty.lightening)
               .arg(beauty.lighteningContrast));
}

void FakeRtcEngine::startLocalAudio(const QString &microphoneId)
{
    record(QStringLiteral("startLocalAudio ") + microphoneId);
    m_audioOn = true;
    if (!microphoneId.isEmpty())
        m_current.insert(RtcDeviceKind::microphone, microphoneId);
}

void FakeRtcEngine::stopLocalAudio()
{
    record(QStringLiteral("stopLocalAudio"));
    m_audioOn = false;
}

void FakeRtcEngine::muteLocalAudio(bool mute)
{
    record(QStringLiteral("muteLocalAudio ") + flag(mute));
    m_audioMuted = mute;
}

void FakeRtcEngine::enableVolumeReports(int intervalMs)
{
    record(QStringLiteral("enableVolumeReports %1").arg(intervalMs));
    m_volumeInterval = intervalMs;
}

QList<RtcDeviceInfo> FakeRtcEngine::devices(RtcDeviceKind kind)
{
    record(QStringLiteral("devices ") + kindName(kind));
    return deviceLists.value(kind);
}

void FakeRtcEngine::setCurrentDevice(RtcDeviceKind kind, const QString &deviceId)
{
    record(QStringLiteral("setCurrentDevice %1 %2").arg(kindName(kind), deviceId));
    m_current.insert(kind, deviceId);
}

void FakeRtcEngine::setPlaybackVolume(int volume)
{
    record(QStringLiteral("setPlaybackVolume %1").arg(volume));
    m_playbackVolume = volume;
}

void FakeRtcEngine::startRemoteVideo(const QString &userId, RtcVideoSinkPtr sink)
{
    record(QStringLiteral("startRemoteVideo ") + userId);
    m_remote.insert(userId, std::move(sink));
}

// take() yields a null pointer for a user without a sink, so an unknown user is only recorded.
void FakeRtcEngine::stopRemoteVideo(const QString &userId)
{
    record(QStringLiteral("stopRemoteVideo ") + userId);
    if (RtcVideoSinkPtr sink = m_remote.take(userId))
        sink->clear();
}

namespace {

// QRect(10, 20, 640, 480) becomes "10,20 640x480".
QString areaText(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

void FakeRtcEngine::startScreenPublish(const QString &userId, const RtcScreenArea &area)
{
    record(QStringLiteral("startScreenPublish %1 %2 %3")
               .arg(userId)
               .arg(area.displayId)
               .arg(areaText(area.region)));
}

void FakeRtcEngine::updateScreenPublishArea(const QRect &region)
{
    record(QStringLiteral("updateScreenPublishArea ") + areaText(region));
}

void FakeRtcEngine::startScreenCapture(const RtcScreenArea &area)
{
    record(
        QStringLiteral("startScreenCapture %1 %2").arg(area.displayId).arg(areaText(area.region)));
}

void FakeRtcEngine::updateScreenCaptureArea(const QRect &region)
{
    record(QStringLiteral("updateScreenCaptureArea ") + areaText(region));
}

void FakeRtcEngine::stopScreenCapture()
{
    record(QStringLiteral("stopScreenCapture"));
}

void FakeRtcEngine::stopScreenPublish()
{
    record(QStringLiteral("stopScreenPublish"));
}

// No timer runs: the interval only appears in the line, and levels come from
// reportMicrophoneLevel. Starting again replaces the callback.
void FakeRtcEngine::startMicrophoneTest(int intervalMs, std::function<void(int level)> onLevel)
{
    record(QStringLiteral("startMicrophoneTest %1").arg(intervalMs));
    m_micTest = std::move(onLevel);
}

void FakeRtcEngine::stopMicrophoneTest()
{
    record(QStringLiteral("stopMicrophoneTest"));
    m_micTest = nullptr;
}

void FakeRtcEngine::startSpeakerTest(
    const QString &path, std::function<void(int level, bool last)> onLevel)
{
    record(QStringLiteral("startSpeakerTest %1").arg(path));
    m_speakerTest = std::move(onLevel);
}

// Clearing the callback makes speakerTestRunning() false and later reportSpeakerLevel calls
// silent.
void FakeRtcEngine::stopSpeakerTest()
{
    record(QStringLiteral("stopSpeakerTest"));
    m_speakerTest = nullptr;
}

void FakeRtcEngine::startSpeedTest(
    const RtcJoinRequest &request, std::function<void(int quality)> onQuality)
{
    record(QStringLiteral("startSpeedTest %1 %2 %3")
               .arg(request.room, request.userId, request.credential));
    m_speedTest = std::move(onQuality);
}

void FakeRtcEngine::stopSpeedTest()
{
    record(QStringLiteral("stopSpeedTest"));
    m_speedTest = nullptr;
}

// Kept only as a line; unlike the playback volume, no field holds the value.
void FakeRtcEngine::setCaptureVolume(int volume)
{
    record(QStringLiteral("setCaptureVolume %1").arg(volume));
}
