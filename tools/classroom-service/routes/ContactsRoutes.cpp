/*
 * Registers the routes behind the contact lists, class groups, chat accounts, student records and
 * the error book. Most handlers read a list from ServiceData or ErrorBookData, filter it by the
 * query and cut out one page with pageOf(). The import routes change ImServer instead: they create
 * missing accounts, named through nameOf(), and importIM also creates the group before it adds
 * members. Some replies use codeSuccess and codeFailure and others StandInReply, so a changed
 * handler should keep the form its route already has.
 */
#include "classroom-service/ClassroomService.h"
#include "classroom-service/im/ImServer.h"
#include "classroom-service/routes/ErrorBookData.h"
#include "classroom-service/routes/RouteHelpers.h"
#include "classroom-service/routes/Routes.h"
#include "classroom-service/routes/ServiceData.h"
#include "classroom-service/routes/StandInAccounts.h"

#include <QRegularExpression>

using namespace RouteHelpers;

namespace {

// Items pageNo (1-based) of size pageSize.
QJsonArray pageOf(const QJsonArray &all, int pageNo, int pageSize)
{
    // For 25 items and a size of 10, page 2 starts at index 10 and page 3 holds the last five;
    // page 4 is empty. A page number below 1 counts as 1 and a size below 1 as 1. The product is
    // computed as qsizetype so that large page numbers do not overflow an int.
    QJsonArray page;
    pageSize = qMax(1, pageSize);
    for (qsizetype i = qsizetype(qMax(1, pageNo) - 1) * pageSize;
         i < all.size() && page.size() < pageSize; ++i)
        page.append(all[i]);
    return page;
}

// The name the data set knows for a user id (the id when none).
QString nameOf(const ServiceData &data, ClassroomService &service, const QString &id)
{
    // Students are tried first, then the accounts. Falling back to the id means an import always
    // has a name to give.
    if (const auto s = data.student(id))
        return s->value("name").toString();
    if (const StandInAccounts::Account *a = StandInAccounts::of(service).byUserId(id))
        return a->name;
    return id;
}
} // namespace

void registerContactsRoutes(ClassroomService &service)
{
    auto &http = service.http();
    ServiceData &data = ServiceData::of(service);
    // Captured by the handlers that need ImServer or the accounts, which are looked up when a
    // request arrives. The service has to outlive its routes.
    ClassroomService *svc = &service;

    // Contacts and colleagues.
    http.route("GET", QStringLiteral("/live/teacher/findStudentListByTeacherId"),
        [&data](const RecordedRequest &r) {
            // Only the data set's own teacher has students here; another id gets an empty list,
            // not an error.
            if (queryValue(r, QStringLiteral("teacherId")) != data.teacher().userId)
                return codeSuccess(QJsonArray());
            return codeSuccess(data.students());
        });
    http.route("GET", QStringLiteral("/live/teacher/findOrgzStruct"),
        [&data](const RecordedRequest &) { return codeSuccess(data.orgTree()); });
    http.route(
        "GET", QStringLiteral("/live/teacher/findTeacherList"), [&data](const RecordedRequest &r) {
            // The school takes precedence, and the department counts only when no school is given.
            QString org = queryValue(r, QStringLiteral("subSchoolId"));
            if (org.isEmpty())
                org = queryValue(r, QStringLiteral("departmentId"));
            // With page=2 and size=50, pageOf() is asked for page 3 and returns the items from
            // index 100 to 149. A missing or non-positive size means 300.
            const int size = queryValue(r, QStringLiteral("size")).toInt();
            // "page" counts from 0 here.
            return codeSuccess(pageOf(data.teachersOf(org),
                queryValue(r, QStringLiteral("page")).toInt() + 1, size > 0 ? size : 300));
        });
    http.route("GET", QStringLiteral("/live/teacher/findTeacherByName"),
        [&data](const RecordedRequest &r) {
            return codeSuccess(data.teachersNamed(queryValue(r, QStringLiteral("name"))));
        });

    // Class groups.
    http.route("GET", QStringLiteral("/live/classCourse/page"), [&data](const RecordedRequest &r) {
        // An empty name selects each group, since a text always contains the empty one. Filtering
        // comes before paging, so page numbers count matches only.
        const QString name = queryValue(r, QStringLiteral("classCourseName"));
        QJsonArray found;
        for (const auto &g : data.classGroups()) {
            if (g.toObject().value("name").toString().contains(name))
                found.append(g);
        }
        return codeSuccess(pageOf(found, queryValue(r, QStringLiteral("pageNo")).toInt(),
            queryValue(r, QStringLiteral("pageSize")).toInt()));
    });
    http.route("GET", QStringLiteral("/live/classCourse/classCourseMember"),
        [&data](const RecordedRequest &r) {
            const QJsonArray members
                = data.classMembers(queryValue(r, QStringLiteral("classCourseId")));
            // Tested on the full list, before paging: a page past the end of a known class is an
            // empty success, while a class without members is reported as unknown.
            if (members.isEmpty())
                return codeFailure(500, QStringLiteral("班级不存在"));
            return codeSuccess(pageOf(members, queryValue(r, QStringLiteral("pageNo")).toInt(),
                queryValue(r, QStringLiteral("pageSize")).toInt()));
        });
    http.route("GET", QStringLiteral("/live/classCourse/imGroupInfoByClassCourseId"),
        [&data](const RecordedRequest &r) {
            const auto group = data.imGroupOfClass(queryValue(r, QStringLiteral("classCourseId")));
            if (!group)
                return codeFailure(500, QStringLiteral("该班级还没有群聊"));
            return codeSuccess(*group);
        });
    http.route("GET", QStringLiteral("/live/classCourse/imGroupInfoByArrangementId"),
        [&data, svc](const RecordedRequest &r) {
            const auto lesson = data.lesson(queryValue(r, QStringLiteral("arrangementId")));
            // An unknown lesson and a lesson without a group both end as an empty optional and
            // give the same failure.
            const auto group = lesson ? ImServer::of(*svc).groupOfLesson(*lesson) : std::nullopt;
            if (!group)
                return codeFailure(500, QStringLiteral("该排课没有群聊"));
            return codeSuccess(*group);
        });
    // Class groups: the members join the group (made for the class when it
    // has none yet); the id may come with "group_".
    http.route("POST", QStringLiteral("/live/classCourse/importIM"),
        [&data, svc](const RecordedRequest &r) {
            const QJsonObject body = r.json();
            if (!body.value("userIds").isArray())
                return codeFailure(400, QStringLiteral("userIds不能为空"));
            ImServer &im = ImServer::of(*svc);
            QString groupId = body.value("groupId").toString();
            // The prefixes are removed before the id is tested or used, so "group_12" and "12"
            // name the same group and a bare "group_" counts as missing.
            groupId.remove(QStringLiteral("group_"));
            groupId.remove(QStringLiteral("c2c_"));
            const QString classId = body.value("classCourseId").toString();
            if (groupId.isEmpty())
                return codeFailure(400, QStringLiteral("groupId不能为空"));
            QStringList users;
            for (const QJsonValue &v : body.value("userIds").toArray()) {
                QString id = v.toString();
                id.remove(QStringLiteral("c2c_"));
                // Accounts have to exist before they join. One that is already there is not
                // imported again and so keeps its name.
                if (!im.hasUser(id))
                    im.importUser(id, nameOf(data, *svc, id));
                users.append(id);
            }
            const QString teacher = data.teacher().userId;
            // Only a missing group is created, with the data set's teacher as owner. Its name is
            // that of the class's group when the data set has one, and the fixed text otherwise.
            if (!im.hasGroup(groupId)) {
                QJsonObject custom;
                if (!classId.isEmpty())
                    custom.insert("classCourseId", classId);
                const auto cls = data.imGroupOfClass(classId);
                im.createGroup(groupId,
                    cls ? cls->value("groupName").toString() : QStringLiteral("班级群"), teacher,
                    {}, custom);
            }
            // Runs for new and existing groups alike, so a repeated import can add members to a
            // group made earlier.
            im.addMembers(groupId, teacher, users);
            // The ids go back as they were received, with their prefixes.
            return codeSuccess(body.value("userIds"));
        });
    http.route("POST", QStringLiteral("/live/im/importMultiAccount"),
        [&data, svc](const RecordedRequest &r) {
            if (!r.json().value("userIds").isArray())
                return StandInReply::failure(QStringLiteral("userIds不能为空"));
            ImServer &im = ImServer::of(*svc);
            for (const QJsonValue &v : r.json().value("userIds").toArray()) {
                QString id = v.toString();
                id.remove(QStringLiteral("c2c_"));
                // Empty ids are skipped and known accounts are left as they are. The reply lists
                // no failed accounts in either case.
                if (!id.isEmpty() && !im.hasUser(id))
                    im.importUser(id, nameOf(data, *svc, id));
            }
            return codeSuccess(QJsonObject {{"failAccounts", QJsonArray()}});
        });
    // One account, by the identifier the client has (a student's comes
    // with its conversation prefix, "c2c_<id>").
    http.route("GET", QStringLiteral("/live/im/importAccount"), [svc](const RecordedRequest &r) {
        QString id = queryValue(r, QStringLiteral("identifier"));
        // Only a leading prefix is cut here: "c2c_77" becomes "77". An identifier that names a
        // group is refused below.
        if (id.startsWith(QStringLiteral("c2c_")))
            id = id.mid(4);
        if (id.isEmpty() || id.contains(QStringLiteral("group_")))
            return StandInReply::failure(QStringLiteral("identifier不能为空"));
        ImServer &im = ImServer::of(*svc);
        const QString nick = queryValue(r, QStringLiteral("nickName"));
        // A new account without a nickname takes its id as name. A known account is imported again
        // only when a nickname is given, so a call without one does not replace its name.
        if (!im.hasUser(id) || !nick.isEmpty())
            im.importUser(id, nick.isEmpty() ? id : nick);
        return StandInReply::success();
    });

    // A student's record and history.
    // ".../student/id/<studentId>/teacher/id/<teacherId>?&access_token=…&managerId=…"
    http.route("GET", QStringLiteral("/ravoraziv/api/v1/user/student/id/*"),
        [&data](const RecordedRequest &r) {
            // The route ends in a wildcard, so the handler takes the path apart itself. For
            // "/student/id/5/teacher/id/9" the first capture is "5"; a path that lacks the teacher
            // part does not match. Being static, the pattern is built once.
            static const QRegularExpression shape(
                QStringLiteral("/student/id/([^/]*)/teacher/id/([^/]*)$"));
            const auto m = shape.match(r.path);
            const auto student = m.hasMatch()
                ? data.student(QUrl::fromPercentEncoding(m.captured(1).toUtf8()))
                : std::nullopt;
            // A missing access token gets the same answer as an unknown student; the token's value
            // is not compared with anything.
            if (!student || queryValue(r, QStringLiteral("access_token")).isEmpty())
                return StandInReply::failure(QStringLiteral("学员不存在"));
            // A copy, so the courses are added to this reply only and not to the student's record.
            QJsonObject detail = *student;
            detail.insert(
                "studentCourseDTOList", data.studentCourses(student->value("id").toString()));
            return StandInReply::success(detail);
        });
    http.route("GET", QStringLiteral("/ravoraziv/api/v1/course/arrangement/student/history"),
        [&data](const RecordedRequest &r) {
            // Decides the size before pageOf() sees it: a missing or non-positive size means 10
            // here, where pageOf() alone would make it 1.
            const int pageSize = queryValue(r, QStringLiteral("pageSize")).toInt();
            return StandInReply::success(
                pageOf(data.classHistory(queryValue(r, QStringLiteral("studentId")),
                           queryValue(r, QStringLiteral("gradeId")),
                           queryValue(r, QStringLiteral("courseId"))),
                    queryValue(r, QStringLiteral("pageNo")).toInt(), pageSize > 0 ? pageSize : 10));
        });

    // The error book.
    http.route("GET",
        QStringLiteral("/teacherplatform/api/ravoraziv/errsubject/student/gradecourse"),
        [&data](const RecordedRequest &r) {
            return codeSuccess(
                ErrorBookData::gradeCourses(data, queryValue(r, QStringLiteral("studentId"))));
        });
    http.route("GET", QStringLiteral("/teacherplatform/api/ravoraziv/errsubject/subjecttype"),
        [](const RecordedRequest &) { return codeSuccess(ErrorBookData::subjectTypes()); });
    http.route("GET",
        QStringLiteral("/teacherplatform/api/ravoraziv/errsubject/student/errsubjects"),
        [&data](const RecordedRequest &r) {
            // The student and the three filters are applied to the whole list first, so the pages
            // are cut from the matches.
            const QJsonArray all
                = ErrorBookData::subjects(data, queryValue(r, QStringLiteral("studentId")),
                    queryValue(r, QStringLiteral("gradeCourseId")),
                    queryValue(r, QStringLiteral("subjectTypeId")),
                    queryValue(r, QStringLiteral("status")));
            // As in the history route, a size that is missing or not positive becomes 10.
            const int pageSize = queryValue(r, QStringLiteral("pageSize")).toInt();
            return codeSuccess(pageOf(all, queryValue(r, QStringLiteral("pageNo")).toInt(),
                pageSize > 0 ? pageSize : 10));
        });
}
