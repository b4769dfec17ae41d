#include "classroom-service/media/MediaStudents.h"

#include "classroom-service/ClassroomService.h"
#include "classroom-service/media/StandInMedia.h"
#include "classroom-service/routes/ServiceData.h"
#include "classroom-service/signalling/SeatedStudents.h"
#include "platform/rtc/janus/JanusRtcEngine.h"
#include "signalling/proto/TrailModuleRoot.pb.h"

#include <QJsonArray>
#include <QRandomGenerator>
#include <QTimer>

namespace {

// How long a student whose join failed waits before trying again.
constexpr int kRejoinMs = 1000;

// A fresh credential for the media rooms, let in by the media service.
QString issuedToken(StandInMedia &media)
{
    const QString token
        = QStringLiteral("stu") + QString::number(QRandomGenerator::system()->generate64(), 16);
    media.registerToken(token);
    return token;
}

// A scripted student's client: a join that fails (the credential refused,
// the service not answering in time on a busy machine) is tried again with a
// new credential, as a student's client asks for one and tries again, for as
// long as the student is seated. Without it, one slow answer leaves the
// student out of the room for the rest of the lesson.
class StudentClient : public QObject, public RtcEngineObserver
{
public:
    StudentClient(JanusRtcEngine *engine, StandInMedia &media, RtcJoinRequest request)
        : QObject(engine) // goes with the student's engine
        , m_engine(engine)
        , m_media(media)
        , m_request(std::move(request))
    {
        engine->setObserver(this);
    }
    void join() { m_engine->join(m_request); }

    void engineJoinFailed(int, const QString &) override
    {
        QTimer::singleShot(kRejoinMs, this, [this] {
            if (!m_media.isRunning())
                return;
            m_request.credential = issuedToken(m_media);
            join();
        });
    }
    void engineJoined(int) override { }
    void engineConnectionLost() override { }
    void engineError(int, const QString &) override { }
    void engineRemoteUserJoined(const QString &) override { }
    void engineRemoteUserLeft(const QString &) override { }
    void engineRemoteVideoAvailable(const QString &, bool) override { }
    void engineRemoteAudioAvailable(const QString &, bool) override { }
    void engineVolumes(const QList<RtcVolumeInfo> &) override { }
    void engineNetworkQuality(int) override { }
    void engineStatistics(const RtcStatistics &) override { }
    void engineDeviceChanged(RtcDeviceKind, const QString &, int) override { }

private:
    JanusRtcEngine *m_engine;
    StandInMedia &m_media;
    RtcJoinRequest m_request;
};

} // namespace

MediaStudents::MediaStudents(ClassroomService &service)
    : QObject(&service)
    , m_service(service)
{
    connect(&service.signalling(), &SignallingServer::frameReceived, this,
        &MediaStudents::frameReceived);
    // After the room has relayed it: seating the students takes a moment.
    connect(&service.signalling(), &SignallingServer::roomMessageFiled, this,
        &MediaStudents::roomMessageFiled, Qt::QueuedConnection);
}

MediaStudents::~MediaStudents() = default;

int MediaStudents::studentCount() const
{
    int n = 0;
    for (const Seated &seated : m_seated)
        n += int(seated.engines.size());
    return n;
}

void MediaStudents::frameReceived(const SignallingReceived &frame)
{
    const QString classId = SeatedStudents::openedClass(m_service, frame);
    if (classId.isEmpty() || m_seated.contains(classId))
        return;
    ServiceData &data = ServiceData::of(m_service);
    const std::optional<QJsonObject> lesson = data.lesson(classId);
    if (!lesson)
        return;
    seat(classId,
        data.channels.value(classId, lesson->value("channelKey").toString(QStringLiteral("T"))));
}

void MediaStudents::roomMessageFiled(
    const QString &classId, quint16 type, const QByteArray &payload)
{
    if (type != ProtoMsg::SWITCH_CHANNEL || !m_seated.contains(classId))
        return;
    ProtoMsg::SwitchChannel move;
    if (!move.ParseFromArray(payload.constData(), int(payload.size())) || !move.has_type())
        return;
    QString channel;
    if (move.type() == ProtoMsg::CHANNEL_TYPE_TRTC)
        channel = QStringLiteral("T");
    else if (move.type() == ProtoMsg::CHANNEL_TYPE_AGORA)
        channel = QStringLiteral("S");
    if (channel.isEmpty() || channel == m_seated.value(classId).channel)
        return;
    unseat(classId);
    seat(classId, channel);
}

void MediaStudents::unseat(const QString &classId)
{
    const Seated seated = m_seated.take(classId);
    for (JanusRtcEngine *engine : seated.engines)
        delete engine; // leaves its room
}

void MediaStudents::seat(const QString &classId, const QString &channel)
{
    StandInMedia &media = StandInMedia::of(m_service);
    ServiceData &data = ServiceData::of(m_service);
    const std::optional<QJsonObject> lesson = data.lesson(classId);
    if (!media.isRunning() || !lesson)
        return;
    const qint64 pid = data.classRoomInfo(*lesson).value("pid").toInteger();
    const bool onS = channel.contains(QLatin1Char('S'));
    const QString teacherId = data.teacher().userId;
    const QString teacherFeed = onS ? QString::number(data.teacher().userCode) : teacherId;
    Seated &seated = m_seated[classId];
    seated.channel = onS ? QStringLiteral("S") : QStringLiteral("T");
    QList<JanusRtcEngine *> &students = seated.engines;
    static const char *const colours[] = {"0xff2a6fdb", "0xffdb6a2a", "0xff2adb7a"};
    for (const QJsonValue &v : lesson->value("userCodeList").toArray()) {
        const QJsonObject entry = v.toObject();
        const QString userId = entry.value("userId").toString();
        if (userId == teacherId || int(students.size()) >= kMaxStudents)
            continue;
        const int n = int(students.size());
        JanusRtcEngine::Config config;
        config.url = QUrl(media.url());
        config.iceAddress = media.iceAddress();
        config.videoSource = QStringLiteral(
            "videotestsrc is-live=true pattern=ball background-color=%1 motion=sweep")
                                 .arg(QLatin1String(colours[n % 3]));
        // Two tones a little apart beat: the student's loudness rises and
        // falls (once to twice a second), as a voice's does, so the level
        // bars have something to follow.
        const double tone = 330 + 110 * n;
        config.audioSource
            = QStringLiteral("audiotestsrc is-live=true wave=sine freq=%1 volume=0.1 ! "
                             "audiomixer name=beat%3 "
                             "audiotestsrc is-live=true wave=sine freq=%2 volume=0.1 ! beat%3. "
                             "beat%3.")
                  .arg(tone)
                  .arg(tone + 1 + 0.5 * n)
                  .arg(n);
        config.audioSink = QStringLiteral("fakesink sync=false");
        config.receiveOnly = {teacherFeed};
        auto *engine = new JanusRtcEngine(config, this);
        engine->startLocalVideo(QString(), nullptr);
        engine->startLocalAudio(QString());
        const QString feed = onS ? QString::number(entry.value("userCode").toInteger()) : userId;
        auto *client = new StudentClient(engine, media,
            {QStringLiteral("%1-%2").arg(seated.channel).arg(pid), feed, issuedToken(media)});
        client->join();
        students.append(engine);
    }
}
