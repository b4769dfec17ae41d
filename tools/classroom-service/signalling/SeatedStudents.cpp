#include "classroom-service/signalling/SeatedStudents.h"

#include "classroom-service/ClassroomService.h"
#include "classroom-service/routes/ServiceData.h"
#include "classroom-service/signalling/SignallingStudent.h"
#include "signalling/SignallingModules.h"

#include <QDateTime>
#include <QJsonArray>
#include <QTimer>

using namespace ProtoMsg;

SeatedStudents &SeatedStudents::of(ClassroomService &service)
{
    auto *seated = service.findChild<SeatedStudents *>(QString(), Qt::FindDirectChildrenOnly);
    if (!seated)
        seated = new SeatedStudents(service);
    return *seated;
}

SeatedStudents::SeatedStudents(ClassroomService &service)
    : QObject(&service)
    , m_service(service)
{
    connect(&service.signalling(), &SignallingServer::frameReceived, this,
        &SeatedStudents::frameReceived);
}

QList<SignallingStudent *> SeatedStudents::students(const QString &classId) const
{
    QList<SignallingStudent *> list;
    for (const QPointer<SignallingStudent> &s : m_seated.value(classId))
        if (s)
            list.append(s);
    return list;
}

void SeatedStudents::frameReceived(const SignallingReceived &frame)
{
    // The teacher's login opens the lesson's room.
    if (!m_enabled || frame.module != SignallingModules::kMember || frame.type != MEMBER_RESPONSE)
        return;
    MemLoginRequest login;
    if (!login.ParsePartialFromArray(frame.payload.constData(), int(frame.payload.size())))
        return;
    const QString classId = QString::fromStdString(login.classid());
    if (QString::fromStdString(login.uid()) != ServiceData::of(m_service).teacher().userId
        || m_seated.contains(classId))
        return;
    seat(classId);
}

void SeatedStudents::seat(const QString &classId)
{
    const std::optional<QJsonObject> lesson = ServiceData::of(m_service).lesson(classId);
    SignallingRoom *room = m_service.signalling().room(classId);
    if (!lesson || !room)
        return;
    const QJsonArray ids = lesson->value("studentIdList").toArray();
    const QJsonArray names = lesson->value("studentNameList").toArray();
    auto &seated = m_seated[classId];
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    for (int i = 0; i < ids.size() && i < m_steps.maxStudents; ++i) {
        SignallingStudent::Login login;
        login.uId = ids[i].toString();
        login.memName = names[i].toString();
        login.classId = classId;
        // On the stage (or not) from the moment they come in.
        MemberProps props;
        props.set_stagestatus(i < m_steps.onStage ? 1 : 0);
        props.set_speakable(1);
        props.set_actionable(0);
        if (i < m_steps.onStage)
            props.set_upstagetime(quint64(now + i));
        room->presetMember(login.uId, login.memName, props);
        auto *student = new SignallingStudent(login, this);
        connect(student, &SignallingStudent::entered, student, [student] {
            DevicesProps devices;
            devices.set_uid(student->login().uId.toStdString());
            devices.set_microphonestatus(DEVICE_STATUS_ON);
            devices.set_camerastatus(DEVICE_STATUS_ON);
            devices.set_speakerstatus(DEVICE_STATUS_ON);
            student->send(SignallingModules::kLive, DEVICES_CHANGED, devices);
        });
        seated.append(student);
        join(student);
    }
    if (seated.isEmpty() || m_steps.leaveAfterMs <= 0)
        return;
    QPointer<SignallingStudent> last = seated.last();
    const int returnAfter = m_steps.returnAfterMs;
    QTimer::singleShot(m_steps.leaveAfterMs, this, [this, last, returnAfter] {
        if (!last)
            return;
        last->disconnectFromServer();
        if (returnAfter > 0)
            QTimer::singleShot(returnAfter, this, [this, last] {
                if (last)
                    join(last);
            });
    });
}

void SeatedStudents::join(SignallingStudent *student)
{
    student->connectToServer(m_service.signallingPort());
}
