// Login, token, SMS code, password change, IM signature and IM login.

#include "api/HttpHandler.h"

#include "core/Log.h"
#include "core/Preferences.h"
#include "core/StoredCredentials.h"
#include "platform/im/V2TIMManager.h"

#include <QJsonObject>

namespace {

// Stores a text, or removes the key so that no old value survives a parse.
void storeText(const QJsonValue &value, const QString &key)
{
    // A value of another type, such as a number, counts as no text and removes the key as well. An
    // empty text is stored as it is.
    const auto t = HttpJson::text(value);
    Preferences::shared().setValue(t ? QVariant(*t) : QVariant(), key);
}

QString withoutAll(QString text, const QString &chars)
{
    // The second argument is a set of characters, not a phrase, and each one is removed wherever
    // it occurs: "12 34" without " " gives "1234".
    for (const QChar c : chars)
        text.remove(c);
    return text;
}

// The SMS-code and password-change replies: hide the overlay first, then only
// an object that does not say "success": false is a success. With
// `passMessage`, a refusal hands failure the service's "msg" when that is a
// non-empty text (the SMS screen shows why no code came), else nothing.
void smsOrPasswordReply(
    const HttpResult &r, bool passMessage, const HttpCallback &success, const HttpCallback &failure)
{
    // Comes before the checks so that the overlay is gone on every path, including the early
    // returns.
    HttpRequest::dismissLoading();
    if (r.isFailure()) {
        consoleLog(r.failureLine());
        HttpRequest::call(failure);
        return;
    }
    if (!r.value.isObject()) {
        HttpRequest::call(failure);
        return;
    }
    const QJsonValue ok = r.value.toObject().value(QStringLiteral("success"));
    // Only a real false is a refusal. A reply in which "success" is missing or is not a boolean
    // passes, unlike in liveLogin, which demands a real true.
    if (ok.isBool() && !ok.toBool()) {
        const auto msg = HttpJson::text(r.value.toObject().value(QStringLiteral("msg")));
        // Both branches must be a QVariant, and the empty one tells the caller that there is no
        // message to show.
        HttpRequest::call(
            failure, passMessage && msg && !msg->isEmpty() ? QVariant(*msg) : QVariant());
        return;
    }
    HttpRequest::call(success);
}

} // namespace

const QString HttpRequest::oauthClientIdKey = QStringLiteral("oauthClientId");
const QString HttpRequest::oauthClientSecretKey = QStringLiteral("oauthClientSecret");

// The credentials the service issued to this client; a deployment may
// replace them in the preferences.
QString HttpRequest::oauthClientId()
{
    // The test is whether a value is set, not whether it has text, so an empty text in the
    // preferences also replaces the built-in one.
    const QVariant v = Preferences::shared().value(oauthClientIdKey);
    return v.isValid() ? v.toString() : QStringLiteral("taliro_teacher");
}

QString HttpRequest::oauthClientSecret()
{
    const QVariant v = Preferences::shared().value(oauthClientSecretKey);
    return v.isValid() ? v.toString() : QStringLiteral("taliro_teacher_secret");
}

// Logs in with a role, a name and a password sent as JSON. The order on success is to save the
// user first and call back afterwards, so the callback can rely on the stored token and user id.
// Each failure carries a text that can be shown.
void HttpRequest::liveLogin(const QString &roleCode, const QString &userName,
    const QString &password, HttpCallback success, HttpCallback failure)
{
    // Written before the request goes out, so it holds the role last tried, whether or not that
    // login succeeded.
    Preferences::shared().setValue(roleCode, PrefKeys::loginUserType);
    const HttpParams params {{QStringLiteral("grantType"), QStringLiteral("password")},
        {QStringLiteral("userName"), userName}, {QStringLiteral("password"), password},
        {QStringLiteral("userType"), roleCode}};
    direct(baseURL() + QStringLiteral("live/user/login"), HttpMethod::POST, ParameterEncoding::JSON,
        params)
        ->responseJSON([this, success, failure](const HttpResult &r) {
            if (r.isFailure()) {
                consoleLog(QStringLiteral("登录请求失败: ") + r.failureLine());
                // With a system error code the text names the cause, for example "登录失败:-1004
                // 未能连接到服务器。".
                call(failure,
                    r.failure->systemErrorCode ? QStringLiteral("登录失败:")
                            + networkErrorMessage(*r.failure->systemErrorCode)
                                               : QStringLiteral("登录请求失败"));
                return;
            }
            if (!r.value.isObject()) {
                call(failure, QStringLiteral("登录解析数据失败"));
                return;
            }
            const QJsonObject reply = r.value.toObject();
            if (HttpJson::isTrue(reply.value(QStringLiteral("success")))) {
                // Saving comes before the check of "data". If "data" is not an object, each lookup
                // in it is undefined, so the profile texts of an earlier user are removed before
                // failure is called.
                saveLiveLoginUser(reply);
                if (reply.value(QStringLiteral("data")).isObject())
                    call(success);
                else
                    call(failure, QStringLiteral("用户数据为空"));
                return;
            }
            // The reason may come under either name, and "message" is tried before "msg". The
            // fixed text is used when neither is a text.
            if (const auto m = HttpJson::text(reply.value(QStringLiteral("message"))))
                call(failure, *m);
            else if (const auto m = HttpJson::text(reply.value(QStringLiteral("msg"))))
                call(failure, *m);
            else
                call(failure, QStringLiteral("登录失败"));
        });
}

// Reads the flat "data" object of the live login reply. Values that are missing or not texts do
// not leave the previous user's profile in place, because storeText removes their keys.
void HttpRequest::saveLiveLoginUser(const QJsonValue &reply)
{
    const QJsonValue data = reply.toObject().value(QStringLiteral("data"));
    StoredCredentials::setToken(HttpJson::text(data[QStringLiteral("accessToken")]));
    StoredCredentials::setUserId(HttpJson::text(data[QStringLiteral("userId")]));
    // The two names are easy to mix up: the service's "username" is the login account, while its
    // "name" is what goes under PrefKeys::userName.
    storeText(data[QStringLiteral("username")], PrefKeys::account);
    storeText(data[QStringLiteral("name")], PrefKeys::userName);
    storeText(data[QStringLiteral("gender")], PrefKeys::gender);
    storeText(data[QStringLiteral("mobile")], PrefKeys::mobile);
    storeText(data[QStringLiteral("orgName")], PrefKeys::orgName);
    storeText(data[QStringLiteral("orgId")], PrefKeys::orgId);
}

// Logs in with a mobile number and code, or with an account and password. Both use the same reply
// handling but differ in path and fields. The parameters are form encoded, unlike the JSON body of
// liveLogin.
void HttpRequest::requestLoginToken(bool byMobile, const QString &accountOrMobile,
    const QString &passwordOrCode, HttpCallback success, HttpCallback failure)
{
    HttpParams params;
    QString path;
    if (byMobile) {
        path = QStringLiteral("ravoraziv/login/mobile");
        // Blanks are removed because a number may be typed or shown in groups. The code itself is
        // sent as given.
        params.insert(QStringLiteral("mobile"), withoutAll(accountOrMobile, QStringLiteral(" ")));
        params.insert(QStringLiteral("validateCode"), passwordOrCode);
    } else {
        path = QStringLiteral("ravoraziv/login");
        // The account also loses tabs and line breaks, which pasted text can bring along. The
        // password is left untouched, since a blank may belong to it.
        params.insert(
            QStringLiteral("username"), withoutAll(accountOrMobile, QStringLiteral(" \n\t\r")));
        params.insert(QStringLiteral("password"), passwordOrCode);
        params.insert(QStringLiteral("grant_type"), QStringLiteral("password"));
        params.insert(QStringLiteral("client_id"), oauthClientId());
        params.insert(QStringLiteral("client_secret"), oauthClientSecret());
        params.insert(QStringLiteral("type"), QStringLiteral("undefined"));
        params.insert(QStringLiteral("scope"), QStringLiteral("read write"));
        // The form encoding writes this false as 0.
        params.insert(QStringLiteral("remember"), false);
    }
    direct(baseURL() + path, HttpMethod::POST, ParameterEncoding::URL, params)
        ->responseJSON([this, success, failure](const HttpResult &r) {
            if (r.isFailure()) {
                consoleLog(r.failureLine());
                // The failure's own code is used here, not the optional systemErrorCode that
                // liveLogin looks at. A code without a text in the table is shown as the bare
                // number.
                call(failure, networkErrorMessage(r.failure->code));
                return;
            }
            const QJsonValue data = r.value[QStringLiteral("data")];
            // An object in "data" is what decides here; the reply's "success" is not looked at.
            if (!data.isObject()) {
                call(failure, QStringLiteral("数据解析失败"));
                return;
            }
            // Saved before the callback, so that requests started from it find the new token and
            // user id.
            saveLoginUser(data);
            call(success);
        });
}

// Gathers the user from several places in the reply: the token from "oauthBody", the user id from
// "teacherId" beside it, and the profile from the teacher object. It fills the same keys as
// saveLiveLoginUser and the school name besides.
void HttpRequest::saveLoginUser(const QJsonValue &data)
{
    const QJsonValue dto = data[QStringLiteral("vexoTeacherDTO")];
    // Looking up a name in a value that is not an object gives undefined, so a missing "oauthBody"
    // ends as nullopt without a check at each level.
    StoredCredentials::setToken(
        HttpJson::text(data[QStringLiteral("oauthBody")][QStringLiteral("access_token")]));
    StoredCredentials::setUserId(HttpJson::text(data[QStringLiteral("teacherId")]));
    // Here the account is spelled "userName", with a capital N, unlike the "username" of the live
    // login reply.
    storeText(dto[QStringLiteral("userName")], PrefKeys::account);
    storeText(dto[QStringLiteral("name")], PrefKeys::userName);
    storeText(dto[QStringLiteral("gender")], PrefKeys::gender);
    storeText(dto[QStringLiteral("mobile")], PrefKeys::mobile);
    storeText(dto[QStringLiteral("orgName")], PrefKeys::orgName);
    storeText(dto[QStringLiteral("orgId")], PrefKeys::orgId);
    const QJsonArray schools
        = data[QStringLiteral("userPermissionDTO")][QStringLiteral("subSchoolDTOBaseList")]
              .toArray();
    // The first school in the list gives the name. If the list is missing or empty, a null is
    // passed on, which makes storeText remove the old school.
    storeText(schools.isEmpty() ? QJsonValue() : schools.first()[QStringLiteral("name")],
        PrefKeys::schoolKey);
}

void HttpRequest::sendSmsCode(const HttpParams &params, HttpCallback success, HttpCallback failure)
{
    // The true lets the service's message through to failure, so a refused code can be explained
    // to the user.
    direct(baseURL() + QStringLiteral("ravoraziv/login/sms"), HttpMethod::GET,
        ParameterEncoding::URL, params)
        ->responseJSON([success, failure](
                           const HttpResult &r) { smsOrPasswordReply(r, true, success, failure); });
}

void HttpRequest::changePassword(
    const HttpParams &params, HttpCallback success, HttpCallback failure)
{
    request(baseURL() + QStringLiteral("ravoraziv/api/v1/user/pwd"), HttpMethod::POST,
        ParameterEncoding::URL, params)
        ->responseJSON([success, failure](const HttpResult &r) {
            // The false drops the service's message, so failure comes without a value whatever the
            // reason was.
            smsOrPasswordReply(r, false, success, failure);
        });
}

// Fetches a new IM signature for the stored user, saves it and starts the IM login with it. It
// needs both the user id and the display name, which is sent as the nickname, and fails without a
// request if either is missing. loginIM calls it again when the service rejects an old signature.
void HttpRequest::getIMUserSig(HttpCallback success, HttpCallback failure)
{
    const std::optional<QString> userId = StoredCredentials::userId();
    const QVariant userName = Preferences::shared().value(PrefKeys::userName);
    if (!userId || !userName.isValid()) {
        call(failure);
        return;
    }
    const HttpParams params {
        {QStringLiteral("userId"), *userId}, {QStringLiteral("nickName"), userName.toString()}};
    direct(baseURL() + QStringLiteral("live/im/getUserSig"), HttpMethod::GET,
        ParameterEncoding::URL, params)
        ->responseData([this, success, failure](const HttpResult &r) {
            if (r.isFailure()) {
                consoleLog(r.failureLine());
                call(failure);
                return;
            }
            // responseData delivers the raw bytes, so the reply is parsed here, and an unreadable
            // body fails the object check below.
            const QJsonValue reply = parseJson(r.data);
            if (!reply.isObject() || !HttpJson::isTrue(reply[QStringLiteral("success")])) {
                call(failure);
                return;
            }
            const auto sig = HttpJson::text(reply[QStringLiteral("data")][QStringLiteral("sig")]);
            // Stored even when it is empty, so that a later loginIM cannot pick up the signature
            // this reply was meant to replace.
            Preferences::shared().setValue(sig.value_or(QString()), PrefKeys::imSig);
            // Marks this signature as just fetched. loginIM compares against it to decide whether
            // asking for another one makes sense.
            m_freshImSig = sig.value_or(QString());
            // A reply without a signature cannot log anyone in: the old login
            // goes, and the caller is told.
            if (!sig || sig->isEmpty()) {
                V2TIMManager::sharedInstance().logout({}, {});
                call(failure);
                return;
            }
            // The new login takes the old one's place at once (never logged
            // out in between: what waits for the login keeps waiting).
            loginIM();
            // Login reports its outcome later through its own callbacks, so success here means
            // that a signature was received and the login started, not that the user is logged in.
            call(success);
        });
}

// Logs in with the stored user id and signature, and renews a rejected signature once. If stored
// signature A is invalid, getIMUserSig fetches B, records it in m_freshImSig and logs in again. If
// B is rejected too, it equals m_freshImSig and no further request is made, which keeps the two
// methods from calling each other without end.
void HttpRequest::loginIM()
{
    const QString userId = StoredCredentials::userId().value_or(QString());
    const QString sig = Preferences::shared().stringForKey(PrefKeys::imSig);
    if (userId.isEmpty() || sig.isEmpty())
        consoleLog(QStringLiteral("IM 登录参数不对"));
    // The callbacks hold their own copy of the signature, so they judge the one this attempt used,
    // even if a newer one has been stored in the meantime.
    V2TIMManager::sharedInstance().login(
        userId, sig,
        [this, sig] {
            consoleLog(QStringLiteral("IM 登录成功"));
            // Once a signature has worked it no longer counts as fresh, so its later expiry may
            // trigger a new fetch. The comparison keeps a late success of an older login from
            // clearing the mark of a newer signature.
            if (m_freshImSig == sig)
                m_freshImSig.clear();
        },
        [this, sig](int code, const QString &desc) {
            consoleLog(QStringLiteral("IM 登录失败：") + desc + QStringLiteral(" (")
                + QString::number(code) + QLatin1Char(')'));
            // The service restarted without it, or it expired: ask for a new
            // one, unless this one was just fetched.
            if (code == V2TIMManager::ErrUserSigInvalid && !sig.isEmpty() && sig != m_freshImSig)
                getIMUserSig();
        });
}
