/*
 * Checks the requests about students, teachers, class groups and error books against standIn: the
 * query or body sent, the value the success callback gets and what a failure carries. The table
 * sorts the requests into forms A to F by the reply they accept. The tests after it take those
 * forms' edge cases, the stored preferences that shape a query, the headers of the account import,
 * and a chain of calls on standIn's own data. Preferences are shared state, so the steps that
 * clear a user, role or token depend on the order they stand in.
 */
#include "RequestTable.h"

#include <QDate>

using namespace RequestTable;

namespace {

// The tests that do not sign in themselves already expect user 1001 and tok-123 in their queries,
// so that sign-in has to be in place before a test body starts.
class ContactsRequests : public RequestFamilyTest
{
};

// The family's refusals carry both "success" false and a "code" other than 200.
const Refusals kRefusals {
    R"({"success":false,"code":500,"msg":"服务繁忙"})", R"({"success":false,"code":500})"};

} // namespace

TEST_F(ContactsRequests, EachRequestAndWhatItsCallerReceives)
{
    // The error book query ends its time range on the current day, so this expected value is
    // computed rather than written out.
    const QByteArray today = QDate::currentDate().toString("yyyy-MM-dd").toLatin1();
    const QStringList members {"2001", "2002"};
    // After the call and the expected request come a successful reply, its outcome and the failure
    // outcomes, the first two matching the refusals in kRefusals. Forms A and B drop a refusal's
    // message and fail without a value, forms C to E pass it on and otherwise use a fixed text,
    // and form F passes it on but has no text of its own.
    const std::vector<Row> rows = {
        // Form A: the "data" list.
        {"getStudentsOfTeacher", [&](auto s, auto f) { http.getStudentsOfTeacher(s, f); },
            {"GET", "/live/teacher/findStudentListByTeacherId", "teacherId=1001&userType=2"},
            R"({"code":200,"data":[{"id":"2001","name":"张小明"}]})",
            ok(R"([{"id":"2001","name":"张小明"}])"), failNothing(), failNothing(), failNothing()},
        {"getOrgStructure", [&](auto s, auto f) { http.getOrgStructure(s, f); },
            {"GET", "/live/teacher/findOrgzStruct",
                "access_token=tok-123&orgId=11&teacherId=1001&userId=1001&userType=2"},
            R"({"data":[{"id":"11","children":[]}]})", ok(R"([{"id":"11","children":[]}])"),
            failNothing(), failNothing(), failNothing()},
        {"getTeacherList",
            [&](auto s, auto f) {
                // The caller's map is sent whole, with the token and user id added. A bool goes
                // out as a digit, so isShowSubDepartment false becomes 0, and the keys appear in
                // alphabetical order whatever order they were given in.
                http.getTeacherList(
                    {{"subSchoolId", "111"}, {"size", 300}, {"userType", "2"}, {"orgId", "11"},
                        {"page", 0}, {"isShowSubDepartment", false}},
                    s, f);
            },
            {"GET", "/live/teacher/findTeacherList",
                "access_token=tok-123&isShowSubDepartment=0&orgId=11&page=0&size=300&subSchoolId="
                "111&"
                "userId=1001&userType=2"},
            R"({"data":[]})", ok("[]"), failNothing(), failNothing(), failNothing()},
        {"searchTeacherByName",
            [&](auto s, auto f) {
                // Only the name comes from the caller; organisation, teacher, role, page 0 and
                // size 200 are filled in by the request. The name is percent-encoded as UTF-8, so
                // the one character here becomes three bytes, %E5%91%A8.
                http.searchTeacherByName({{"name", "周"}}, s, f);
            },
            {"GET", "/live/teacher/findTeacherByName",
                "access_token=tok-123&name=%E5%91%A8&orgId=11&page=0&size=200&teacherId=1001&"
                "userId=1001&"
                "userType=2"},
            R"({"data":[{"id":"1002"}]})", ok(R"([{"id":"1002"}])"), failNothing(), failNothing(),
            failNothing()},
        {"getStudentClassHistory",
            [&](auto s, auto f) {
                // The caller does not have the last word on every key: pageSize 50 goes out as 10
                // and teacherId 9 as the signed-in 1001, while pageNo and the ids of student,
                // grade and course pass through.
                http.getStudentClassHistory(
                    {{"studentId", "2001"}, {"gradeId", "g3"}, {"courseId", "c1"}, {"pageNo", 1},
                        {"pageSize", 50}, {"teacherId", "9"}},
                    s, f);
            },
            {"GET", "/ravoraziv/api/v1/course/arrangement/student/history",
                "access_token=tok-123&courseId=c1&gradeId=g3&pageNo=1&pageSize=10&studentId=2001&"
                "teacherId=1001&userId=1001"},
            R"({"data":[{"id":"8202403050"}]})", ok(R"([{"id":"8202403050"}])"), failNothing(),
            failNothing(), failNothing()},
        {"getErrorSubjectGradeCourses",
            [&](auto s, auto f) {
                http.getErrorSubjectGradeCourses({{"studentId", "2001"}}, s, f);
            },
            {"GET", "/teacherplatform/api/ravoraziv/errsubject/student/gradecourse",
                "access_token=tok-123&studentId=2001&teacherId=1001&userId=1001"},
            R"({"data":[{"id":"gc1"}]})", ok(R"([{"id":"gc1"}])"), failNothing(), failNothing(),
            failNothing()},
        {"getErrorSubjectTypes",
            [&](auto s, auto f) {
                http.getErrorSubjectTypes(
                    {{"studentId", "2001"}, {"gradeCourseId", "gc1"}, {"segmentCourseId", "sc1"}},
                    s, f);
            },
            {"GET", "/teacherplatform/api/ravoraziv/errsubject/subjecttype",
                "access_token=tok-123&gradeCourseId=gc1&segmentCourseId=sc1&studentId=2001&"
                "teacherId=1001&"
                "userId=1001"},
            R"({"data":[{"id":"1","name":"单选题"}]})", ok(R"([{"id":"1","name":"单选题"}])"),
            failNothing(), failNothing(), failNothing()},
        {"getStudentErrorSubjects",
            [&](auto s, auto f) {
                // Sorting by createDate descending, pageSize 10, a start of 2010-01-01 and a
                // knowledges value of one space are all added by the request; the caller gives the
                // other five keys.
                http.getStudentErrorSubjects(
                    {{"studentId", "2001"}, {"gradeCourseId", "gc1"}, {"status", "2"},
                        {"subjectTypeId", "1"}, {"pageNo", 1}},
                    s, f);
            },
            {"GET", "/teacherplatform/api/ravoraziv/errsubject/student/errsubjects",
                "access_token=tok-123&gradeCourseId=gc1&knowledges=%20&orderBy=createDate&pageNo=1&"
                "pageSize=10&sortType=DESC&status=2&studentId=2001&subjectTypeId=1&teacherId=1001&"
                "timeFrom=2010-01-01%2000%3A00%3A00&timeTo="
                    + today + "23%3A59%3A59&userId=1001"},
            R"({"data":[]})", ok("[]"), failNothing(), failNothing(), failNothing()},
        // Form B: the student's courses; the token and user id are in the address.
        {"getStudentDetail", [&](auto s, auto f) { http.getStudentDetail("2001", s, f); },
            {"GET", "/ravoraziv/api/v1/user/student/id/2001/teacher/id/1001",
                "&access_token=tok-123&managerId=1001"},
            R"({"data":{"name":"张小明","studentCourseDTOList":[{"courseId":"c1"}]}})",
            ok(R"([{"courseId":"c1"}])"), failNothing(), failNothing(), failNothing()},
        // Form C: "code" 200 and the "data" list.
        {"getClassCoursePage",
            [&](auto s, auto f) { http.getClassCoursePage(1, 100, QStringLiteral("数学"), s, f); },
            {"GET", "/live/classCourse/page",
                "classCourseName=%E6%95%B0%E5%AD%A6&pageNo=1&pageSize=100&userId=1001&userType=2"},
            R"({"code":200,"data":[{"id":"3001"}]})", ok(R"([{"id":"3001"}])"), fail("服务繁忙"),
            fail("获取班级列表失败"), fail("获取班级列表失败")},
        {"getClassCourseMembers",
            [&](auto s, auto f) { http.getClassCourseMembers("3001", 1, 300, s, f); },
            {"GET", "/live/classCourse/classCourseMember",
                "classCourseId=3001&pageNo=1&pageSize=300"},
            R"({"code":200,"data":[{"userId":"2001"}]})", ok(R"([{"userId":"2001"}])"),
            fail("服务繁忙"), fail("获取班级成员列表失败"), fail("获取班级成员列表失败")},
        // Form D: "code" 200 and the list, or nothing.
        {"importClassGroupToIM",
            [&](auto s, auto f) {
                // A JSON post without a query: both ids and the user list travel in the body. The
                // reply's list is handed on as it came.
                http.importClassGroupToIM(
                    QStringLiteral("3001"), members, QStringLiteral("@TGS#2C3001"), s, f);
            },
            {"POST", "/live/classCourse/importIM", "",
                R"({"userIds":["2001","2002"],"groupId":"@TGS#2C3001","classCourseId":"3001"})",
                true},
            R"({"code":200,"data":["2001","2002"]})", ok(R"(["2001","2002"])"), fail("服务繁忙"),
            fail("班级群导入IM失败"), fail("班级群导入IM失败")},
        // Form E: "code" 200 and the "data" object.
        {"getIMGroupByClassCourse",
            [&](auto s, auto f) { http.getIMGroupByClassCourse("3001", s, f); },
            {"GET", "/live/classCourse/imGroupInfoByClassCourseId", "classCourseId=3001"},
            R"({"code":200,"data":{"groupId":"@TGS#2C3001"}})", ok(R"({"groupId":"@TGS#2C3001"})"),
            fail("服务繁忙"), fail("由班级获取群信息失败,请重试"),
            fail("由班级获取群信息失败,请重试")},
        {"getIMGroupByArrangement",
            [&](auto s, auto f) { http.getIMGroupByArrangement("8202403051", s, f); },
            {"GET", "/live/classCourse/imGroupInfoByArrangementId", "arrangementId=8202403051"},
            R"({"code":200,"data":{"groupId":"@TGS#2C3001"}})", ok(R"({"groupId":"@TGS#2C3001"})"),
            fail("服务繁忙"), fail("由排课id获取群信息失败，请重试"),
            fail("由排课id获取群信息失败，请重试")},
        // Form F: the hand-made JSON post; only "success" true completes.
        {"importMultiAccount", [&](auto s, auto f) { http.importMultiAccount(members, s, f); },
            {"POST", "/live/im/importMultiAccount", "", R"({"userIds":["2001","2002"]})", true},
            // A refusal's message goes to the caller, which tells it.
            R"({"success":true,"code":200})", ok("true"), fail("服务繁忙"), failNothing(),
            failNothing()},
    };
    runTable(standIn, rows, kRefusals);
}

TEST_F(ContactsRequests, ReplyForms)
{
    // Each entry gives a reply body and an HTTP status with the one outcome expected. The forms
    // treat data of the wrong type differently: an object where a list belongs fails form A,
    // becomes an empty list in form C and completes form D without a value. In form C an empty msg
    // is replaced by the fixed text, and an HTTP 500 still has its JSON read, so its message x
    // reaches the caller.
    runScripted(standIn,
        {
            {"A: data an object", "GET", "/live/teacher/findOrgzStruct",
                [&](auto s, auto f) { http.getOrgStructure(s, f); }, R"({"data":{}})", 200,
                failNothing()},
            {"B: no course list", "GET", "/ravoraziv/api/v1/user/student/id/*",
                [&](auto s, auto f) { http.getStudentDetail("2001", s, f); }, R"({"data":[]})", 200,
                failNothing()},
            {"C: data an object gives an empty list", "GET", "/live/classCourse/page",
                [&](auto s, auto f) { http.getClassCoursePage(1, 100, std::nullopt, s, f); },
                R"({"code":200,"data":{}})", 200, ok("[]")},
            {"C: no code, empty message", "GET", "/live/classCourse/page",
                [&](auto s, auto f) { http.getClassCoursePage(1, 100, std::nullopt, s, f); },
                R"({"msg":""})", 200, fail("获取班级列表失败")},
            {"C: HTTP 500 with code 500 and a message", "GET", "/live/classCourse/page",
                [&](auto s, auto f) { http.getClassCoursePage(1, 100, std::nullopt, s, f); },
                R"({"code":500,"msg":"x"})", 500, fail("x")},
            {"C: an empty body is a refusal without words", "GET", "/live/classCourse/page",
                [&](auto s, auto f) { http.getClassCoursePage(1, 100, std::nullopt, s, f); }, "",
                200, fail("获取班级列表失败")},
            {"D: data no list", "POST", "/live/classCourse/importIM",
                [&](auto s, auto f) {
                    http.importClassGroupToIM(std::nullopt, {}, std::nullopt, s, f);
                },
                R"({"code":200,"data":{}})", 200, ok()},
            {"E: no data", "GET", "/live/classCourse/imGroupInfoByClassCourseId",
                [&](auto s, auto f) { http.getIMGroupByClassCourse("1", s, f); }, R"({"code":200})",
                200, ok()},
            {"F: success as text", "POST", "/live/im/importMultiAccount",
                [&](auto s, auto f) { http.importMultiAccount({"1"}, s, f); },
                R"({"success":"true"})", 200, failNothing()},
        });
}

TEST_F(ContactsRequests, WhatIsSentFollowsTheStoredUser)
{
    // Looks at the newest recorded request, so it has to be called after outcomeOf has run the
    // request in question.
    auto lastQuery = [&] { return standIn.http().requests().back().rawQuery; };
    // One scripted reply serves the requests below; the -1 keeps it from being used up by the
    // first one. The outcomes of the next calls are ignored, as only what was sent counts.
    standIn.http().script("", "*", StandInReply::success(QJsonArray()), -1);

    // A colleague of another role searches without "teacherId"; no stored
    // organisation, no "orgId".
    Preferences::shared().setValue(QStringLiteral("3"), PrefKeys::loginUserType);
    Preferences::shared().setValue(QVariant(), PrefKeys::orgId);
    outcomeOf([&](auto s, auto f) { http.searchTeacherByName({{"name", "a"}}, s, f); });
    EXPECT_EQ(lastQuery(), "access_token=tok-123&name=a&page=0&size=200&userId=1001&userType=3");

    // Class groups without a name to search and without a stored user.
    Preferences::shared().setValue(QVariant(), PrefKeys::userId);
    Preferences::shared().setValue(QVariant(), PrefKeys::loginUserType);
    outcomeOf([&](auto s, auto f) { http.getClassCoursePage(1, 100, std::nullopt, s, f); });
    // The missing values are handled differently: userId stays in the query with nothing after it,
    // while the role falls back to 2. The nullopt name leaves classCourseName out.
    EXPECT_EQ(lastQuery(), "pageNo=1&pageSize=100&userId=&userType=2");

    // Without a class id or group id the import carries the user ids alone.
    outcomeOf([&](auto s, auto f) {
        http.importClassGroupToIM(std::nullopt, {"7"}, std::nullopt, s, f);
    });
    EXPECT_EQ(
        standIn.http().requests().back().json(), (QJsonObject {{"userIds", QJsonArray {"7"}}}));

    // The requests that need the signed-in teacher send nothing without one,
    // and say so.
    const size_t sent = standIn.http().requests().size();
    // User id, role and organisation are cleared by now but the token is still stored, so a
    // missing token cannot be the cause of these failures. Each call is wrapped as an Operation to
    // let one loop run them all.
    const Operation needUser[] = {
        [&](auto s, auto f) { http.getStudentsOfTeacher(s, f); },
        [&](auto s, auto f) { http.getOrgStructure(s, f); },
        [&](auto s, auto f) {
            http.searchTeacherByName({{"name", "a"}}, s, f);
        },
        [&](auto s, auto f) { http.getStudentDetail("1", s, f); },
        [&](auto s, auto f) {
            http.getStudentClassHistory({{"studentId", "1"}}, s, f);
        },
        [&](auto s, auto f) {
            http.getErrorSubjectGradeCourses({{"studentId", "1"}}, s, f);
        },
        [&](auto s, auto f) {
            http.getErrorSubjectTypes({{"studentId", "1"}}, s, f);
        },
        [&](auto s, auto f) {
            http.getStudentErrorSubjects({{"studentId", "1"}}, s, f);
        },
    };
    for (const auto &op : needUser)
        EXPECT_EQ(outcomeOf(op), failNothing());
    // An unchanged count shows that the failures were decided before anything went out and were
    // not read from a reply.
    EXPECT_EQ(standIn.http().requests().size(), sent);

    // The student list needs the role too; the student detail the token.
    signIn();
    // Signing in first restores the user id, so the role is the one value missing.
    Preferences::shared().setValue(QVariant(), PrefKeys::loginUserType);
    EXPECT_EQ(outcomeOf([&](auto s, auto f) { http.getStudentsOfTeacher(s, f); }), failNothing());
    signIn();
    // The second sign-in brings the role back before the token goes, which keeps the two
    // conditions apart.
    Preferences::shared().setValue(QVariant(), PrefKeys::userToken);
    EXPECT_EQ(outcomeOf([&](auto s, auto f) { http.getStudentDetail("1", s, f); }), failNothing());
    EXPECT_EQ(standIn.http().requests().size(), sent);
}

// Nothing is scripted, so standIn's own answer completes the import. The caller gets a plain true
// rather than a list of ids, because this form reads only success from the reply.
TEST_F(ContactsRequests, AccountImportIsAHandMadeJsonPostWithoutTheToken)
{
    EXPECT_EQ(
        outcomeOf([&](auto s, auto f) { http.importMultiAccount({"2001"}, s, f); }), ok("true"));
    ASSERT_EQ(standIn.http().requests().size(), 1u);
    const RecordedRequest &r = standIn.http().requests().front();
    EXPECT_EQ(r.header("Content-Type"), "application/json");
    EXPECT_EQ(r.header("Accept"), "application/json");
    // Content-Length counts the encoded bytes of the body, not its characters.
    EXPECT_EQ(r.header("Content-Length"), QByteArray::number(r.body.size()));
    EXPECT_TRUE(r.rawQuery.isEmpty());
    // Together with the empty query checked above, this shows the token in neither the query nor
    // the body.
    EXPECT_FALSE(r.body.contains("tok-123"));
}

// The stand-in's own data through the requests a contacts page makes.
TEST_F(ContactsRequests, TheStandInsTeacherHasStudentsGroupsAndAnErrorBook)
{
    // Signs in as 10001 instead of 1001, the user whose data standIn is expected to hold, and
    // scripts nothing. Later steps take their ids from earlier answers: a student leads to the
    // courses and the error book, a class to its members and its chat group.
    signIn(QStringLiteral("10001"));
    const auto students = outcomeOf([&](auto s, auto f) { http.getStudentsOfTeacher(s, f); });
    ASSERT_TRUE(students && students->success);
    const QVariantList list = students->value.toList();
    ASSERT_GE(list.size(), 5);
    const QString studentId = list.first().toMap().value("id").toString();

    const auto groups
        = outcomeOf([&](auto s, auto f) { http.getClassCoursePage(1, 100, std::nullopt, s, f); });
    ASSERT_TRUE(groups && groups->success);
    // first() must not be called on an empty list, so the test has to stop here before classId is
    // taken.
    ASSERT_FALSE(groups->value.toList().isEmpty());
    const QString classId = groups->value.toList().first().toMap().value("id").toString();
    const auto members
        = outcomeOf([&](auto s, auto f) { http.getClassCourseMembers(classId, 1, 300, s, f); });
    ASSERT_TRUE(members && members->success);
    EXPECT_GE(members->value.toList().size(), 2);
    const auto group
        = outcomeOf([&](auto s, auto f) { http.getIMGroupByClassCourse(classId, s, f); });
    ASSERT_TRUE(group && group->success);
    EXPECT_FALSE(group->value.toMap().value("groupId").toString().isEmpty());

    const auto detail = outcomeOf([&](auto s, auto f) { http.getStudentDetail(studentId, s, f); });
    ASSERT_TRUE(detail && detail->success);
    EXPECT_FALSE(detail->value.toList().isEmpty());

    const auto grades = outcomeOf([&](auto s, auto f) {
        http.getErrorSubjectGradeCourses({{"studentId", studentId}}, s, f);
    });
    ASSERT_TRUE(grades && grades->success);
    const QString gradeCourseId = grades->value.toList().first().toMap().value("id").toString();
    const auto wrong = outcomeOf([&](auto s, auto f) {
        http.getStudentErrorSubjects({{"studentId", studentId}, {"gradeCourseId", gradeCourseId},
                                         {"status", "2"}, {"subjectTypeId", ""}, {"pageNo", 1}},
            s, f);
    });
    ASSERT_TRUE(wrong && wrong->success);
    EXPECT_FALSE(wrong->value.toList().isEmpty());
}
