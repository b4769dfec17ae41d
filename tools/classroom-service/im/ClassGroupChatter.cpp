/*
 * Makes students talk in a lesson's class group after the teacher opens the lesson. A signalling
 * frame for which SeatedStudents gives a lesson id leads to lessonEntered(), which asks speakers()
 * who may talk, builds four messages and posts them on timers through ImServer. m_started keeps
 * the ids of lessons already begun.
 */
#include "classroom-service/im/ClassGroupChatter.h"

#include "classroom-service/ClassroomService.h"
#include "classroom-service/im/ImServer.h"
#include "classroom-service/routes/ServiceData.h"
#include "classroom-service/signalling/SeatedStudents.h"
#include "classroom-service/signalling/SignallingServer.h"

#include <QJsonArray>
#include <QPointer>
#include <QTimer>

ClassGroupChatter::ClassGroupChatter(ClassroomService &service)
    : QObject(&service)
    , m_service(service)
{
    connect(&service.signalling(), &SignallingServer::frameReceived, this,
        &ClassGroupChatter::frameReceived);
}

void ClassGroupChatter::frameReceived(const SignallingReceived &frame)
{
    const QString lessonId = SeatedStudents::openedClass(m_service, frame);
    if (!lessonId.isEmpty())
        lessonEntered(lessonId);
}

QStringList ClassGroupChatter::speakers(const QString &lessonId) const
{
    ServiceData &data = ServiceData::of(m_service);
    const std::optional<QJsonObject> lesson = data.lesson(lessonId);
    if (!lesson)
        return {};
    ImServer &im = ImServer::of(m_service);
    const auto group = im.groupOfLesson(*lesson);
    if (!group)
        return {};
    const QStringList members = im.members(group->value("groupId").toString());
    const QString teacher = data.teacher().userId;
    QStringList out;
    for (const QJsonValue &v : lesson->value("userCodeList").toArray()) {
        const QString userId = v.toObject().value("userId").toString();
        // The user list may name the teacher, who is no scripted student. ImServer::post() refuses
        // someone outside the group, and users in drivenUsers() get no scripted lines.
        if (userId == teacher || !members.contains(userId) || im.drivenUsers().contains(userId))
            continue;
        if (out.size() < kMaxStudents)
            out.append(userId);
    }
    return out;
}

void ClassGroupChatter::lessonEntered(const QString &lessonId)
{
    ImServer &im = ImServer::of(m_service);
    if (!im.scriptedStudents() || m_started.contains(lessonId))
        return;
    const QStringList students = speakers(lessonId);
    if (students.isEmpty())
        return;
    // speakers() returned someone, so both the lesson and its group exist and can be dereferenced.
    const QString groupId = im.groupOfLesson(*ServiceData::of(m_service).lesson(lessonId))
                                ->value("groupId")
                                .toString();
    // Marked only now: a lesson with no speakers yet is tried again at its next entry.
    m_started.insert(lessonId);
    // Wraps round when fewer than three speak: with two students who(2) is the first again.
    auto who = [&](int i) { return students.at(i % students.size()); };
    const QList<QPair<QString, QJsonObject>> script {
        {who(0), {{"elemType", 1}, {"text", QStringLiteral("老师好！我进课室了")}}},
        {who(1), {{"elemType", 8}, {"index", 0}, {"data", QStringLiteral("加油")}}},
        {who(2), ImServer::scriptedPicture(im)},
        {who(0), {{"elemType", 1}, {"text", QStringLiteral("这张图是我的作业")}}},
    };
    for (int i = 0; i < script.size(); ++i) {
        const auto line = script.at(i);
        // At the default 1500 ms the lines come after 1.5, 3, 4.5 and 6 seconds. The setting is
        // read again when each is due.
        QTimer::singleShot(m_intervalMs * (i + 1), this, [this, line, groupId] {
            ImServer &server = ImServer::of(m_service);
            if (server.scriptedStudents())
                server.post(line.first, QString(), groupId, line.second);
        });
    }
}
