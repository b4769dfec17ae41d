// The IM service's first contents: the data set's people and class groups,
// and a history with unread and mentioned conversations.

#include "classroom-service/ClassroomService.h"
#include "classroom-service/im/ImServer.h"
#include "classroom-service/routes/ServiceData.h"
#include "classroom-service/routes/StandInAccounts.h"
#include "classroom-service/storage/StandInDatabase.h"

#include <QDateTime>
#include <QJsonDocument>

namespace {
QJsonObject textElem(const QString &text)
{
    return {{"elemType", 1}, {"text", text}};
}

// The custom payload travels as JSON text inside "data", not as a nested object, so it is
// serialised twice: here and when post() stores the element.
QJsonObject mentionElem(const QString &who, const QString &detail)
{
    const QJsonObject custom {{"type", "member_mentioned"},
        {"data", QJsonObject {{"memberIds", QJsonArray {who}}, {"memberDetail", detail}}}};
    return {{"elemType", 2},
        {"data", QString::fromUtf8(QJsonDocument(custom).toJson(QJsonDocument::Compact))}};
}
QJsonObject customElem(const QString &type, const QJsonObject &data)
{
    const QJsonObject custom {{"type", type}, {"data", data}};
    return {{"elemType", 2},
        {"data", QString::fromUtf8(QJsonDocument(custom).toJson(QJsonDocument::Compact))}};
}
} // namespace

void ImServer::seed()
{
    // The marker is written at the end of the history below, so a data folder that has it keeps
    // its contents and is not filled twice.
    QSqlQuery done = m_db.exec(QStringLiteral("SELECT value FROM im_meta WHERE key = 'seeded'"));
    if (done.next())
        return;
    m_seeding = true;
    const ServiceData &data = ServiceData::of(m_service);
    const QString teacher = data.teacher().userId;
    m_db.transaction([&] {
        // Users come first, because post() refuses a receiver that is not in im_users. A person
        // found in more than one list is simply imported again, and the later name stays.
        for (const auto &a : StandInAccounts::of(m_service).accounts())
            importUser(a.userId, a.name);
        importUser(teacher, data.teacher().name);
        for (const QJsonValue &v : data.students())
            importUser(v.toObject().value("id").toString(), v.toObject().value("name").toString());
        for (const QString &org :
            {QStringLiteral("111"), QStringLiteral("112"), QStringLiteral("113")}) {
            for (const QJsonValue &v : data.teachersOf(org))
                importUser(
                    v.toObject().value("id").toString(), v.toObject().value("name").toString());
        }

        // Class groups with an IM group are real groups of the class's people.
        for (const QJsonValue &v : data.classGroups()) {
            const QString classId = v.toObject().value("id").toString();
            const auto group = data.imGroupOfClass(classId);
            if (!group)
                continue;
            QStringList people;
            for (const QJsonValue &m : data.classMembers(classId))
                people.append(m.toObject().value("userId").toString());
            // The class id is kept as custom info, and createGroup() puts the teacher in as owner
            // even when the member list lacks them.
            createGroup(group->value("groupId").toString(), group->value("groupName").toString(),
                teacher, people, {{"classCourseId", classId}});
        }
        return true;
    });

    const QJsonArray students = data.students();
    // Gives an empty id for an index the data set does not reach; post() refuses an empty
    // receiver.
    auto student = [&](int i) { return students.at(i).toObject().value("id").toString(); };
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const qint64 day = 24 * 3600;
    // Scripted replies are off while the history is written; otherwise the teacher's messages
    // below could schedule answers from students. The old setting is put back at the end.
    const bool wasScripted = m_scripted;
    m_scripted = false;
    // A history is there before anyone looks: nothing is pushed for it.
    m_seeding = true;
    // post() is given timestamps in the past, oldest first within a chat, so that the order by
    // time and the order by seq agree.
    m_db.transaction([&] {
        // The teacher's earlier cards in the first chat: a sticker, a drive
        // file and the temporary classroom's invitation.
        post(teacher, student(0), {},
            {{"elemType", 8}, {"index", 0}, {"data", QStringLiteral("你好棒")}},
            now - 2 * day - 400);
        post(teacher, student(0), {},
            customElem(QStringLiteral("cloud_drive_file"),
                {{"type", ".pdf"}, {"name", QStringLiteral("第三单元讲义.pdf")}, {"id", "d-1"}}),
            now - 2 * day - 200);
        post(teacher, student(0), {},
            customElem(QStringLiteral("temp_class"),
                {{"invite_code", data.tempClassroom().value("inviteCode").toString()}}),
            now - 2 * day - 100);
        // One-to-one chats: a read one, one with two unread messages.
        post(teacher, student(0), {}, textElem(QStringLiteral("今天的作业记得按时提交哦")),
            now - 2 * day);
        post(student(0), teacher, {}, textElem(QStringLiteral("好的老师")), now - 2 * day + 60);
        // post() moves a read position only for the sender. The teacher writes nothing in this
        // chat after these two, so both count as unread.
        post(student(1), teacher, {}, textElem(QStringLiteral("老师好，我想请个假")), now - 3600);
        post(student(1), teacher, {}, textElem(QStringLiteral("明天家里有事")), now - 3500);
        post(QStringLiteral("1002"), teacher, {}, textElem(QStringLiteral("下周教研会改到周三")),
            now - day);

        // A work group of colleagues, and a class group where a student
        // mentions the teacher (unread).
        const QString work = createGroup({}, QStringLiteral("教研组"), QStringLiteral("1002"),
            {teacher, QStringLiteral("1003"), QStringLiteral("1004")});
        post(QStringLiteral("1003"), {}, work, textElem(QStringLiteral("这周的公开课资料已上传")),
            now - 5 * 3600);
        const auto classGroup = data.imGroupOfClass(QStringLiteral("3001"));
        if (classGroup) {
            const QString gid = classGroup->value("groupId").toString();
            post(teacher, {}, gid, textElem(QStringLiteral("同学们，周末作业已布置")),
                now - 4 * 3600);
            const QString name = students.at(1).toObject().value("name").toString();
            // The student must belong to the group, or post() stores nothing and returns an empty
            // object that nobody looks at here.
            post(student(1), {}, gid,
                mentionElem(teacher,
                    name + QStringLiteral(": @") + data.teacher().name
                        + QStringLiteral(" 第三题怎么做？")),
                now - 1800);
        }
        m_db.exec(
            QStringLiteral("INSERT OR REPLACE INTO im_meta (key, value) VALUES ('seeded', '1')"));
        return true;
    });
    m_scripted = wasScripted;
    m_seeding = false;
}

// Fills the teacher's list with many chats. Messages are one minute apart, chat after chat, and
// end a minute before now: for 2 chats of 3 messages start is 360 seconds ago and the last message
// lies at start + 300.
void ImServer::seedBulk(int conversations, int messages)
{
    const QString teacher = ServiceData::of(m_service).teacher().userId;
    const qint64 start = QDateTime::currentSecsSinceEpoch() - qint64(conversations) * messages * 60;
    const bool wasScripted = m_scripted;
    m_scripted = false;
    // A history is there before anyone looks: nothing is pushed for it.
    m_seeding = true;
    // Numbering goes on after the seeds already stored: with five of them the next is seed-6, so a
    // second call adds new chats instead of writing into old ones.
    QSqlQuery from
        = m_db.exec(QStringLiteral("SELECT COUNT(*) FROM im_users WHERE user_id LIKE 'seed-%'"));
    const int first = from.next() ? from.value(0).toInt() : 0;
    m_db.transaction([&] {
        for (int c = 0; c < conversations; ++c) {
            const QString peer = QStringLiteral("seed-%1").arg(first + c + 1);
            importUser(peer, QStringLiteral("学员%1").arg(first + c + 1));
            for (int m = 0; m < messages; ++m) {
                // The teacher writes messages 1, 4, 7 and so on. What the peer sends after the
                // teacher's last one stays unread: two of three messages, none of four.
                const bool mine = m % 3 == 0;
                post(mine ? teacher : peer, mine ? peer : teacher, {},
                    textElem(QStringLiteral("第%1条消息").arg(m + 1)),
                    start + (qint64(c) * messages + m) * 60);
            }
        }
        return true;
    });
    m_scripted = wasScripted;
    m_seeding = false;
}
