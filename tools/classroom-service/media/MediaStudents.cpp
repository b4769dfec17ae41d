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

#include <functional>
#include <utility>

namespace {

// A fresh credential for the media rooms, let in by the media service.
QString issuedToken(StandInMedia &media)
{
    const QString token
        = QStringLiteral("stu") + QString::number(QRandomGenerator::system()->generate64(), 16);
    media.registerToken(token);
    return token;
}

} // namespace

// One scripted student in its media room: its engine, and its way back in
// after the session was lost or the entry failed, while the media service
// runs. Made, used and deleted on the students' thread.
class MediaStudents::Student : public QObject, public RtcEngineQuietObserver
{
public:
    // wantsCredential is called, on this thread, when the student is to
    // enter again: a refused or stale credential would fail again.
    Student(const JanusRtcEngine::Config &config, const RtcJoinRequest &request,
        std::function<void()> wantsCredential, QObject *parent)
        : QObject(parent)
        , m_request(request)
        , m_engine(new JanusRtcEngine(config, this))
    {
        m_rejoin.setSingleShot(true);
        m_rejoin.setInterval(kRejoinDelayMs);
        connect(&m_rejoin, &QTimer::timeout, this, std::move(wantsCredential));
        m_engine->setObserver(this);
        m_engine->startLocalVideo(QString(), nullptr);
        m_engine->startLocalAudio(QString());
        m_engine->join(m_request);
    }
    ~Student() override
    {
        m_engine->setObserver(nullptr);
        delete m_engine; // leaves its room
    }
    void joinWith(const QString &credential)
    {
        m_request.credential = credential;
        m_engine->join(m_request);
    }

private:
    void engineJoinFailed(int, const QString &) override { m_rejoin.start(); }
    void engineConnectionLost() override { m_rejoin.start(); }

    RtcJoinRequest m_request;
    JanusRtcEngine *m_engine;
    QTimer m_rejoin;
};

// The students' thread's side: the students by key. Only that thread
// touches it after it was moved there.
class MediaStudents::Desk : public QObject
{
public:
    QHash<quint64, Student *> students;
};

MediaStudents::MediaStudents(ClassroomService &service)
    : QObject(&service)
    , m_service(service)
    , m_desk(new Desk)
{
    m_thread.setObjectName(QStringLiteral("mediaStudents"));
    m_desk->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_desk, &QObject::deleteLater);
    m_thread.start();
    connect(&service.signalling(), &SignallingServer::frameReceived, this,
        &MediaStudents::frameReceived);
    // After the room has relayed it: seating the students takes a moment.
    connect(&service.signalling(), &SignallingServer::roomMessageFiled, this,
        &MediaStudents::roomMessageFiled, Qt::QueuedConnection);
}

MediaStudents::~MediaStudents()
{
    // Every student has left its room before the service goes on (a stop
    // then takes the media server down); none asks for anything afterwards.
    QMetaObject::invokeMethod(
        m_desk, [desk = m_desk] { qDeleteAll(std::exchange(desk->students, {})); },
        Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

int MediaStudents::studentCount() const
{
    int n = 0;
    for (const Seated &seated : m_seated)
        n += int(seated.students.size());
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
    // Each leaves its room before the ones seated after it enter theirs.
    QMetaObject::invokeMethod(m_desk, [desk = m_desk, keys = seated.students] {
        for (const quint64 key : keys)
            delete desk->students.take(key);
    });
}

void MediaStudents::issueCredential(quint64 student)
{
    StandInMedia &media = StandInMedia::of(m_service);
    if (!media.isRunning())
        return;
    QMetaObject::invokeMethod(m_desk, [desk = m_desk, student, token = issuedToken(media)] {
        if (Student *s = desk->students.value(student))
            s->joinWith(token);
    });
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
    QList<quint64> &students = seated.students;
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
        const QString feed = onS ? QString::number(entry.value("userCode").toInteger()) : userId;
        const RtcJoinRequest request {
            QStringLiteral("%1-%2").arg(seated.channel).arg(pid), feed, issuedToken(media)};
        const quint64 key = ++m_lastStudent;
        students.append(key);
        QMetaObject::invokeMethod(m_desk, [this, desk = m_desk, key, config, request] {
            // Asked of the service's thread, which issues credentials; the
            // answer finds the student by its key, if it is still seated.
            const auto wantsCredential = [this, key] {
                QMetaObject::invokeMethod(this, [this, key] { issueCredential(key); });
            };
            desk->students.insert(key, new Student(config, request, wantsCredential, desk));
        });
    }
}
