// The teacher's contacts and the students' records: students, colleagues and
// the organisation tree, class groups and their members, a student's courses
// and class history, the IM groups of class groups and lessons, the import of
// users into the IM service, and the error book.

#include "api/HttpHandler.h"
#include "api/RequestFamilySupport.h"
#include "core/Log.h"
#include "core/Preferences.h"
#include "core/StoredCredentials.h"

#include <QDate>

using namespace RequestFamily;

namespace {

// How a reply of this family is read (see readReply).
enum class Form {
    // Success gets the list converted to plain variants; anything but a list under "data" is a
    // failure without a value.
    A, // "data" list
    L, // "data" list, kept as parsed JSON (QJsonArray): the contact lists
    B, // "data"."studentCourseDTOList" list
    // Data that is not a list still counts as success here, so the caller can loop over the result
    // without a check.
    C, // "code" 200: "data" list, or an empty list
    // Success may arrive with an invalid QVariant, which the caller has to tell apart from a list.
    D, // "code" 200: "data" list, or nothing
    E, // "code" 200: "data" object, or nothing
};

// Turns one finished exchange into exactly one call of success or failure. The failed exchange is
// handled first, then the forms judged by the shape of "data" alone, and last the forms that need
// "code" 200 before their data is looked at. Each branch returns after its call, so that a caller
// is not answered twice.
void readReply(Form form, const char *operation, const QString &fixedText, const HttpResult &result,
    const HttpCallback &success, const HttpCallback &failure)
{
    // These three forms report refusals with a text for the user; the list forms A, L and B fail
    // with an empty value.
    const bool byCode = form == Form::C || form == Form::D || form == Form::E;
    // The client reports an empty body as a failed exchange too.
    if (result.isFailure()) {
        logFailure(operation, result);
        // A refusal of the "code" forms without words reads as the fixed text.
        const QVariant refused = fixedText.isEmpty() ? failureDescription(result) : fixedText;
        // The reason is in the log by now, which for the list forms is the only place that keeps
        // it: their callback gets an invalid QVariant.
        HttpRequest::call(failure, byCode ? failureValue(result, refused) : QVariant());
        return;
    }
    const QJsonValue reply = replyJson(result);
    const QJsonValue data = member(reply, QStringLiteral("data"));

    if (!byCode) {
        // Form B finds its list one level deeper, inside the "data" object; A and L take "data"
        // itself.
        const QJsonValue list
            = form == Form::B ? member(data, QStringLiteral("studentCourseDTOList")) : data;
        // The shape is the whole test for these forms: "code" and "msg" are not looked at. An
        // empty list passes as success. For form L the receiver has to take a QJsonArray out of
        // the variant, not a QVariantList.
        if (!list.isArray())
            HttpRequest::call(failure);
        // Thousands of students or colleagues: converting them to maps and
        // back would cost several times the parse.
        else if (form == Form::L)
            HttpRequest::call(success, QVariant::fromValue(list.toArray()));
        else
            HttpRequest::call(success, HttpJson::toVariant(list));
        return;
    }

    const QJsonValue code = member(reply, QStringLiteral("code"));
    // The code must be a JSON number: 200 passes, while the text "200" or a missing code is a
    // refusal.
    if (!code.isDouble() || code.toInteger() != 200) {
        // The service's own words come first; the fixed text steps in when "msg" gives no usable
        // text.
        HttpRequest::call(
            failure, nonEmptyText(member(reply, QStringLiteral("msg"))).value_or(fixedText));
        return;
    }
    // The code is 200 from here on, so each case ends in success, and the form only decides what
    // stands in for data of the wrong type. The default case is form E, as A, L and B have
    // returned above.
    switch (form) {
    case Form::C:
        HttpRequest::call(success, HttpJson::toVariant(data.isArray() ? data : QJsonArray()));
        break;
    case Form::D:
        HttpRequest::call(success, data.isArray() ? HttpJson::toVariant(data) : QVariant());
        break;
    default:
        HttpRequest::call(success, data.isObject() ? HttpJson::toVariant(data) : QVariant());
        break;
    }
}

// Packs the form and both callbacks into a handler for responseData. Everything is captured by
// value, because the reply arrives after the calling method has returned. For the operation name
// that copies only the pointer, so pass a string literal, as the callers here do.
HttpTask::Handler reader(Form form, const char *operation, HttpCallback success,
    HttpCallback failure, const QString &fixedText = QString())
{
    return [=](const HttpResult &result) {
        readReply(form, operation, fixedText, result, success, failure);
    };
}

// Keys an operation adds replace the caller's keys of the same name.
HttpParams withAdded(HttpParams params, const HttpParams &added)
{
    // The parameters came in by value, so the caller's own map stays unchanged. A caller's
    // pageSize of 50, for example, leaves here as "10" when the added keys hold pageSize "10".
    for (auto it = added.cbegin(); it != added.cend(); ++it)
        params.insert(it.key(), it.value());
    return params;
}

} // namespace

// Needs both the stored role and the stored user id, and sends nothing when either is missing. The
// list may be long, so it is handed on as a QJsonArray (form L).
void HttpRequest::getStudentsOfTeacher(HttpCallback success, HttpCallback failure)
{
    // The signed-in teacher's own students: no guess at the role.
    const std::optional<QString> role
        = requireStored(Stored::Role, "getStudentsOfTeacher", failure);
    if (!role)
        return;
    const std::optional<QString> userId
        = requireStored(Stored::UserId, "getStudentsOfTeacher", failure);
    if (!userId)
        return;
    direct(baseURL() + QStringLiteral("live/teacher/findStudentListByTeacherId"), HttpMethod::GET,
        ParameterEncoding::URL,
        {{QStringLiteral("userType"), *role}, {QStringLiteral("teacherId"), *userId}})
        ->responseData(reader(Form::L, "getStudentsOfTeacher", success, failure));
}

// Only the user id is required. The role comes from storedRole(), not from requireStored, so this
// method does not stop on a missing role as getStudentsOfTeacher does.
void HttpRequest::getOrgStructure(HttpCallback success, HttpCallback failure)
{
    const std::optional<QString> userId = requireStored(Stored::UserId, "getOrgStructure", failure);
    if (!userId)
        return;
    HttpParams params {
        {QStringLiteral("teacherId"), *userId}, {QStringLiteral("userType"), storedRole()}};
    const QVariant orgId = Preferences::shared().value(PrefKeys::orgId);
    // Without a stored organisation the key is left out altogether, not sent empty.
    if (orgId.isValid())
        params.insert(QStringLiteral("orgId"), orgId);
    request(baseURL() + QStringLiteral("live/teacher/findOrgzStruct"), HttpMethod::GET,
        ParameterEncoding::URL, params)
        ->responseData(reader(Form::L, "getOrgStructure", success, failure));
}

// The caller's parameters go out unchanged; unlike its neighbours, this method adds neither the
// user id nor the role.
void HttpRequest::getTeacherList(
    const HttpParams &params, HttpCallback success, HttpCallback failure)
{
    request(baseURL() + QStringLiteral("live/teacher/findTeacherList"), HttpMethod::GET,
        ParameterEncoding::URL, params)
        ->responseData(reader(Form::L, "getTeacherList", success, failure));
}

void HttpRequest::searchTeacherByName(
    const HttpParams &params, HttpCallback success, HttpCallback failure)
{
    const std::optional<QString> userId
        = requireStored(Stored::UserId, "searchTeacherByName", failure);
    if (!userId)
        return;
    const QString role = storedRole();
    // Asks for a single page of 200. These keys go in through withAdded, so a page or size given
    // by the caller has no effect, and matches beyond that page are not fetched here.
    HttpParams added {{QStringLiteral("userType"), role}, {QStringLiteral("page"), 0},
        {QStringLiteral("size"), 200}};
    // Only role "2" has its search tied to the teacher's id. The user id is still required above
    // for the other roles, although it isn't sent for them.
    if (role == QLatin1String("2"))
        added.insert(QStringLiteral("teacherId"), *userId);
    const QVariant orgId = Preferences::shared().value(PrefKeys::orgId);
    if (orgId.isValid())
        added.insert(QStringLiteral("orgId"), orgId);
    request(baseURL() + QStringLiteral("live/teacher/findTeacherByName"), HttpMethod::GET,
        ParameterEncoding::URL, withAdded(params, added))
        ->responseData(reader(Form::L, "searchTeacherByName", success, failure));
}

// A missing user id does not stop this request: it goes out with an empty userId. A className
// without a value leaves the filter out, whereas an empty one is sent as an empty filter.
void HttpRequest::getClassCoursePage(int pageNo, int pageSize,
    const std::optional<QString> &className, HttpCallback success, HttpCallback failure)
{
    HttpParams params {{QStringLiteral("userId"), StoredCredentials::userId().value_or(QString())},
        {QStringLiteral("userType"), storedRole()}, {QStringLiteral("pageNo"), pageNo},
        {QStringLiteral("pageSize"), pageSize}};
    if (className)
        params.insert(QStringLiteral("classCourseName"), *className);
    // With form C a page whose "data" is not a list reaches success as an empty list, so callers
    // that page through need no special case for it.
    direct(baseURL() + QStringLiteral("live/classCourse/page"), HttpMethod::GET,
        ParameterEncoding::URL, params)
        ->responseData(reader(
            Form::C, "getClassCoursePage", success, failure, QStringLiteral("获取班级列表失败")));
}

// Depends on nothing stored: the class group and the page come from the caller, and the reply is
// read as in getClassCoursePage.
void HttpRequest::getClassCourseMembers(const QString &classCourseId, int pageNo, int pageSize,
    HttpCallback success, HttpCallback failure)
{
    direct(baseURL() + QStringLiteral("live/classCourse/classCourseMember"), HttpMethod::GET,
        ParameterEncoding::URL,
        {{QStringLiteral("classCourseId"), classCourseId}, {QStringLiteral("pageNo"), pageNo},
            {QStringLiteral("pageSize"), pageSize}})
        ->responseData(reader(Form::C, "getClassCourseMembers", success, failure,
            QStringLiteral("获取班级成员列表失败")));
}

// Needs the user id and the token before the address can be built. The request is sent directly,
// without a token of its own, so the token is written into the address here.
void HttpRequest::getStudentDetail(
    const QString &studentId, HttpCallback success, HttpCallback failure)
{
    const std::optional<QString> userId
        = requireStored(Stored::UserId, "getStudentDetail", failure);
    if (!userId)
        return;
    const std::optional<QString> token = requireStored(Stored::Token, "getStudentDetail", failure);
    if (!token)
        return;
    // The service reads this address as written, "?&" included.
    const QString address
        = withQueryItem(withToken(baseURL() + QStringLiteral("ravoraziv/api/v1/user/student/id/")
                                + pathSegment(studentId) + QStringLiteral("/teacher/id/")
                                + pathSegment(*userId) + QStringLiteral("?&"),
                            *token),
            QStringLiteral("managerId"), *userId);
    // The whole query is in the address, hence no parameters. As the address ends in "?&",
    // withToken adds no separator and the managerId item then gets an "&":
    // "?&access_token=T&managerId=U". Dropping the "&" after the "?" would change the address the
    // service reads.
    direct(address, HttpMethod::GET)
        ->responseData(reader(Form::B, "getStudentDetail", success, failure));
}

void HttpRequest::getStudentClassHistory(
    const HttpParams &params, HttpCallback success, HttpCallback failure)
{
    const std::optional<QString> userId
        = requireStored(Stored::UserId, "getStudentClassHistory", failure);
    if (!userId)
        return;
    // The teacher's id and the page size are fixed here, the size as the text "10" and not as a
    // number. The caller's other keys pass through, so choosing the page stays with the caller.
    request(baseURL() + QStringLiteral("ravoraziv/api/v1/course/arrangement/student/history"),
        HttpMethod::GET, ParameterEncoding::URL,
        withAdded(params,
            {{QStringLiteral("teacherId"), *userId},
                {QStringLiteral("pageSize"), QStringLiteral("10")}}))
        ->responseData(reader(Form::A, "getStudentClassHistory", success, failure));
}

void HttpRequest::getIMGroupByClassCourse(
    const QString &classCourseId, HttpCallback success, HttpCallback failure)
{
    // Form E: a reply with code 200 but no "data" object is a success with an invalid QVariant, so
    // callers must check the value before reading the group from it.
    direct(baseURL() + QStringLiteral("live/classCourse/imGroupInfoByClassCourseId"),
        HttpMethod::GET, ParameterEncoding::URL, {{QStringLiteral("classCourseId"), classCourseId}})
        ->responseData(reader(Form::E, "getIMGroupByClassCourse", success, failure,
            QStringLiteral("由班级获取群信息失败,请重试")));
}

void HttpRequest::getIMGroupByArrangement(
    const QString &arrangementId, HttpCallback success, HttpCallback failure)
{
    // The same reading as for a class group, so here too success may come without a value.
    direct(baseURL() + QStringLiteral("live/classCourse/imGroupInfoByArrangementId"),
        HttpMethod::GET, ParameterEncoding::URL, {{QStringLiteral("arrangementId"), arrangementId}})
        ->responseData(reader(Form::E, "getIMGroupByArrangement", success, failure,
            QStringLiteral("由排课id获取群信息失败，请重试")));
}

// The group and the class are both optional, and an absent one is left out of the body, so the
// service sees no key for it. Success may come without a list (form D), which still means that the
// service answered with code 200.
void HttpRequest::importClassGroupToIM(const std::optional<QString> &classCourseId,
    const QStringList &userIds, const std::optional<QString> &groupId, HttpCallback success,
    HttpCallback failure)
{
    HttpParams body {{QStringLiteral("userIds"), userIds}};
    if (groupId)
        body.insert(QStringLiteral("groupId"), *groupId);
    if (classCourseId)
        body.insert(QStringLiteral("classCourseId"), *classCourseId);
    direct(baseURL() + QStringLiteral("live/classCourse/importIM"), HttpMethod::POST,
        ParameterEncoding::JSON, body)
        ->responseData(reader(
            Form::D, "importClassGroupToIM", success, failure, QStringLiteral("班级群导入IM失败")));
}

// Does not go through readReply: this reply is judged by its "success" flag, not by "code".
// Completion gets true, never the reply itself, and failure gets either the service's message or
// nothing.
void HttpRequest::importMultiAccount(
    const QStringList &userIds, HttpCallback completion, HttpCallback failure)
{
    const bool sent = postJSON(
        baseURL() + QStringLiteral("live/im/importMultiAccount"),
        {{QStringLiteral("userIds"), userIds}},
        [completion, failure](const QByteArray &body) {
            const QJsonValue reply = HttpRequest::parseJson(body);
            // An undefined value marks a body that could not be parsed. It is sorted out first, so
            // that such a body is logged as what it is and not taken for a refusal without a
            // message.
            if (reply.isUndefined()) {
                consoleLog(QStringLiteral("importMultiAccount: the reply is not JSON"));
                call(failure);
                return;
            }
            consoleLog(QStringLiteral("json is:") + QString::fromUtf8(body));
            if (HttpJson::isTrue(member(reply, QStringLiteral("success"))))
                call(completion, true);
            else if (const auto msg = HttpJson::text(member(reply, QStringLiteral("msg"))))
                call(failure, *msg); // the service's words, for the teacher
            else
                call(failure);
        },
        failure);
    // False means that the post did not start, so no reply will come to run the handler above;
    // failure is called here instead.
    if (!sent) {
        consoleLog(QStringLiteral("导入多用户传参错误"));
        call(failure);
    }
}

// Shared by the two filter lookups below, which differ only in their path. The path is joined to
// the base as it is, so it must not begin with a slash. The stored user id replaces any teacherId
// the caller set.
void HttpRequest::getErrorSubjectFilter(
    const QString &path, const HttpParams &params, HttpCallback success, HttpCallback failure)
{
    const std::optional<QString> userId
        = requireStored(Stored::UserId, "getErrorSubjectFilter", failure);
    if (!userId)
        return;
    request(baseURL() + path, HttpMethod::GET, ParameterEncoding::URL,
        withAdded(params, {{QStringLiteral("teacherId"), *userId}}))
        ->responseData(reader(Form::A, "getErrorSubjectFilter", success, failure));
}

void HttpRequest::getErrorSubjectGradeCourses(
    const HttpParams &params, HttpCallback success, HttpCallback failure)
{
    // The check for the user id happens in the shared method, under that method's name, so the log
    // does not tell the two lookups apart.
    getErrorSubjectFilter(
        QStringLiteral("teacherplatform/api/ravoraziv/errsubject/student/gradecourse"), params,
        success, failure);
}

void HttpRequest::getErrorSubjectTypes(
    const HttpParams &params, HttpCallback success, HttpCallback failure)
{
    getErrorSubjectFilter(QStringLiteral("teacherplatform/api/ravoraziv/errsubject/subjecttype"),
        params, success, failure);
}

void HttpRequest::getStudentErrorSubjects(
    const HttpParams &params, HttpCallback success, HttpCallback failure)
{
    const std::optional<QString> userId
        = requireStored(Stored::UserId, "getStudentErrorSubjects", failure);
    if (!userId)
        return;
    // From 2010 to the end of today; the service wants the date and the end
    // time joined without a blank.
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // On 5 March 2024 timeTo is "2024-03-0523:59:59", while timeFrom keeps its blank. The date is
    // that of the machine's local clock, read anew for each request.
    const HttpParams added {{QStringLiteral("teacherId"), *userId},
        {QStringLiteral("pageSize"), QStringLiteral("10")},
        {QStringLiteral("sortType"), QStringLiteral("DESC")},
        {QStringLiteral("orderBy"), QStringLiteral("createDate")},
        {QStringLiteral("knowledges"), QStringLiteral(" ")},
        {QStringLiteral("timeFrom"), QStringLiteral("2010-01-01 00:00:00")},
        {QStringLiteral("timeTo"), today + QStringLiteral("23:59:59")}};
    // The added keys win, so a caller can't change the period, the order or the page size; other
    // keys, such as the student's or the page's, go out as given.
    request(
        baseURL() + QStringLiteral("teacherplatform/api/ravoraziv/errsubject/student/errsubjects"),
        HttpMethod::GET, ParameterEncoding::URL, withAdded(params, added))
        ->responseData(reader(Form::A, "getStudentErrorSubjects", success, failure));
}
