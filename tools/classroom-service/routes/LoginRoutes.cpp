// Login, token, SMS code, password change and IM signature.

#include "classroom-service/ClassroomService.h"
#include "classroom-service/routes/RouteHelpers.h"
#include "classroom-service/routes/Routes.h"
#include "classroom-service/routes/StandInAccounts.h"

#include <QJsonObject>

using RouteHelpers::formValue;
using RouteHelpers::queryValue;

namespace {

// The caller picks the key of the error text: "/live/user/login" answers under "message", the
// other routes here under "msg", so a new route must use the key its client reads.
StandInReply fail(const char *key, const QString &text)
{
    return StandInReply::json(QJsonObject {{"success", false}, {QString::fromLatin1(key), text}});
}

// The "data" of the token replies.
QJsonObject tokenData(StandInAccounts &accounts, const StandInAccounts::Account &a)
{
    // Building this object issues a token, so it is called after the checks of a login have
    // passed, once for the reply.
    return QJsonObject {
        {"oauthBody",
            QJsonObject {{"access_token", accounts.issueToken(a)}, {"token_type", "bearer"}}},
        {"teacherId", a.userId},
        {"vexoTeacherDTO",
            QJsonObject {{"userName", a.account}, {"name", a.name}, {"gender", a.gender},
                {"mobile", a.mobile}, {"orgName", a.orgName}, {"orgId", a.orgId}}},
        {"userPermissionDTO",
            QJsonObject {{"subSchoolDTOBaseList", QJsonArray {QJsonObject {{"name", "总校区"}}}}}},
    };
}

} // namespace

// The handlers share one StandInAccounts, captured by reference, so it must live as long as the
// routes do. What one handler leaves there steers another: the SMS route marks a number that the
// mobile login then looks for, and a changed password is what the next login is compared with.
void registerLoginRoutes(ClassroomService &service)
{
    StandInAccounts &accounts = StandInAccounts::of(service);
    StandInHttpServer &http = service.http();

    http.route("POST", "/live/user/login", [&accounts](const RecordedRequest &r) {
        const QJsonObject body = r.json();
        StandInAccounts::Account *a = accounts.byAccount(body.value("userName").toString());
        // The null test comes first because the password is read through the pointer. An unknown
        // account and a wrong password get the same text.
        if (!a || a->password != body.value("password").toString())
            return fail("message", QStringLiteral("用户名或密码错误"));
        // As the service does: an account signs in only under its own role.
        if (body.value("userType").toString() != a->userType)
            return fail("message", QStringLiteral("该账号不是所选角色，请重新选择角色"));
        return StandInReply::success(QJsonObject {
            {"accessToken", accounts.issueToken(*a)},
            {"userId", a->userId},
            {"username", a->account},
            {"name", a->name},
            {"gender", a->gender},
            {"mobile", a->mobile},
            {"orgName", a->orgName},
            {"orgId", a->orgId},
        });
    });

    http.route("POST", "/ravoraziv/login", [&accounts](const RecordedRequest &r) {
        StandInAccounts::Account *a = accounts.byAccount(formValue(r, "username"));
        // The client_id has to be present, but its value is not compared with anything.
        if (!a || a->password != formValue(r, "password") || formValue(r, "client_id").isEmpty())
            return fail("msg", QStringLiteral("用户名或密码错误"));
        return StandInReply::success(tokenData(accounts, *a));
    });

    http.route("POST", "/ravoraziv/login/mobile", [&accounts](const RecordedRequest &r) {
        const QString mobile = formValue(r, "mobile");
        StandInAccounts::Account *a = accounts.byMobile(mobile);
        // Three things must hold: the number belongs to an account, a code was requested for it,
        // and the code matches. Since the code is one constant, the second test is what makes the
        // SMS request a needed first step.
        if (!a || !accounts.smsSentTo().contains(mobile)
            || formValue(r, "validateCode") != StandInAccounts::smsCode)
            return fail("msg", QStringLiteral("验证码错误"));
        // A code serves for one login: the next one needs a new SMS request. A failed attempt
        // returns earlier and leaves the mark, so the client may try again.
        accounts.smsSentTo().remove(mobile);
        return StandInReply::success(tokenData(accounts, *a));
    });

    http.route("GET", "/ravoraziv/login/sms", [&accounts](const RecordedRequest &r) {
        const QString mobile = queryValue(r, "mobile");
        if (!accounts.byMobile(mobile))
            return fail("msg", QStringLiteral("手机号未注册"));
        accounts.smsSentTo().insert(mobile);
        return StandInReply::success();
    });

    http.route("POST", "/ravoraziv/api/v1/user/pwd", [&accounts](const RecordedRequest &r) {
        StandInAccounts::Account *a = accounts.authorised(r);
        if (!a)
            return fail("msg", QStringLiteral("登录已失效"));
        const QString pwd = formValue(r, "pwd");
        // The length is taken as sent, without trimming: "12345" is refused and "123456" accepted.
        if (pwd.size() < 6)
            return fail("msg", QStringLiteral("密码长度不能短于6位"));
        a->password = pwd;
        return StandInReply::success();
    });

    http.route("GET", "/live/im/getUserSig", [&accounts](const RecordedRequest &r) {
        const QString userId = queryValue(r, "userId");
        if (!accounts.byUserId(userId))
            return fail("msg", QStringLiteral("用户不存在"));
        return StandInReply::success(QJsonObject {{"sig", accounts.issueImSig(userId)}});
    });
}
