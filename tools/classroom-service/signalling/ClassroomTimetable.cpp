#include "classroom-service/signalling/ClassroomTimetable.h"

#include "classroom-service/signalling/SignallingServer.h"

#include <QDateTime>
#include <QTimer>
#include <algorithm>

using namespace ProtoMsg;

namespace {

QByteArray bytesOf(const google::protobuf::MessageLite &m)
{
    const std::string s = m.SerializeAsString();
    return QByteArray(s.data(), qsizetype(s.size()));
}

} // namespace

ClassroomTimetable::ClassroomTimetable(SignallingServer &server, Steps steps, QObject *parent)
    : QObject(parent)
    , m_server(server)
    , m_steps(steps)
{
    connect(&server, &SignallingServer::frameReceived, this, &ClassroomTimetable::seen);
}

void ClassroomTimetable::seen(const SignallingReceived &frame)
{
    if (frame.module != SignallingModules::kMember || frame.type != MEMBER_RECONNECT
        || m_started.contains(frame.classId))
        return;
    MemberReconnect reconnect;
    reconnect.ParsePartialFromArray(frame.payload.constData(), int(frame.payload.size()));
    const SignallingRoom *room = m_server.room(frame.classId);
    const SignallingMember *member = room ? room->member(frame.uId) : nullptr;
    if (reconnect.action() != "ready" || !member || member->memType != 2)
        return;
    m_started.insert(frame.classId);
    // A room that has had its reminders (before a restart of the service)
    // is not reminded again: an ended break is not offered anew. One that
    // had only the plain reminder still gets the forced one, as long after
    // the teacher is back as it was due after the plain one.
    if (room->hasHadForcedBreakReminder())
        return;
    if (room->hasHadBreakReminder()) {
        const QString classId = frame.classId;
        QTimer::singleShot(std::max(0, m_steps.forcedReminderMs - m_steps.plainReminderMs), this,
            [this, classId] { remind(classId, REST_REMIND, true); });
        return;
    }
    start(frame.classId);
}

void ClassroomTimetable::remind(const QString &classId, ClassRestControlType type, bool forced)
{
    // A class already on a break is not asked to take one.
    const SignallingRoom *room = m_server.room(classId);
    if (type == REST_REMIND && room && room->classBreak(QDateTime::currentMSecsSinceEpoch()))
        return;
    ClassRestControl msg;
    msg.set_type(type);
    if (type == REST_REMIND) {
        msg.set_isforcerest(forced);
        msg.set_restendtime(QDateTime::currentMSecsSinceEpoch() + m_steps.breakLengthMs);
    }
    // Kept by the room: a forced break is still on for whoever joins.
    m_server.postToRoom(classId, SignallingModules::kLive, CLASS_REST, bytesOf(msg));
}

void ClassroomTimetable::start(const QString &classId)
{
    // The timetable is the timers' context: none fires once it is gone.
    const auto at
        = [this](int ms, const std::function<void()> &step) { QTimer::singleShot(ms, this, step); };
    const auto rest = [this, classId](ClassRestControlType type, bool forced) {
        remind(classId, type, forced);
    };
    at(m_steps.restNoticeMs, [rest] { rest(REST_NOTICE, false); });
    at(m_steps.studentNoticeMs, [this, classId] {
        MessageNotice notice;
        const SignallingRoom *room = m_server.room(classId);
        for (const QString &uId : m_server.connectedMembers(classId))
            if (room && room->member(uId) && room->member(uId)->memType == 1) {
                notice.add_senderid(uId.toStdString());
                break;
            }
        notice.add_noticeinfos()->set_type(MESSAGE_NOTICE_TYPE_SWITCH_BACKGROUND);
        m_server.sendToRoom(classId, SignallingModules::kLive, MESSAGE_NOTICE, bytesOf(notice));
    });
    at(m_steps.settingsMs, [this, classId] {
        ClassroomSettings settings;
        settings.set_cameraareatype(CAMERA_AREA_TYPE_RIGHT);
        settings.set_logopositiontype(LOGO_POSITION_TYPE_TEACHER_CAMERA_RT);
        settings.set_cameraareashow(true);
        // Kept by the room: whoever enters or comes back has the same layout.
        m_server.postToRoom(
            classId, SignallingModules::kLive, CLASSROOM_SETTINGS_CHANGED, bytesOf(settings));
    });
    at(m_steps.plainReminderMs, [rest] { rest(REST_REMIND, false); });
    at(m_steps.forcedReminderMs, [rest] { rest(REST_REMIND, true); });
}
