#include "RequestTable.h"
#include "StandInIm.h"
#include "TestSupport.h"
#include "api/HttpHandler.h"
#include "classroom-service/routes/StandInAccounts.h"
#include "core/Preferences.h"
#include "platform/im/V2TIMManager.h"

#include <QTcpServer>
#include <gtest/gtest.h>

namespace {

// The outcome of one request operation: which callback ran, with what.
struct Outcome
{
    // Counters and not flags, so that a callback that runs twice is noticed.
    int successes = 0;
    int failures = 0;
    // Shared by both callbacks. It stays an invalid QVariant when the callback carries nothing,
    // which several tests check for.
    QVariant value;
    // The callbacks hold a pointer to this Outcome, so it has to stay alive and in place until the
    // operation has finished.
    HttpCallback success()
    {
        return [this](const QVariant &v) {
            ++successes;
            value = v;
        };
    }
    HttpCallback failure()
    {
        return [this](const QVariant &v) {
            ++failures;
            value = v;
        };
    }
    // True after either callback; the counters then tell which one it was.
    bool done() const { return successes + failures > 0; }
};

class LoginRequestTest : public ::testing::Test
{
protected:
    StandInTest standIn;
    RequestTable::UiRecorder ui;

    LoginRequestTest()
    {
        V2TIMManager::sharedInstance().resetForTesting();
        V2TIMManager::sharedInstance().initSDK(2735962054, 3);
    }
    ~LoginRequestTest() override { V2TIMManager::sharedInstance().resetForTesting(); }

    StandInAccounts &accounts() { return StandInAccounts::of(standIn.service()); }
    static HttpRequest &http() { return HttpRequest::shared(); }
    static QString pref(const QString &key) { return Preferences::shared().stringForKey(key); }
    // Tells a stored empty text from a missing entry, which the IM signature test needs.
    static bool has(const QString &key) { return Preferences::shared().value(key).isValid(); }
};

// The entries that stand or fall together as the user record. The login type and the school key
// are stored apart from it and are not listed.
const QStringList kUserKeys = {PrefKeys::userToken, PrefKeys::userId, PrefKeys::account,
    PrefKeys::userName, PrefKeys::gender, PrefKeys::mobile, PrefKeys::orgName, PrefKeys::orgId};

} // namespace

TEST_F(LoginRequestTest, LiveLoginSendsJsonAndStoresTheUserRecord)
{
    Outcome o;
    // The user type goes out as the text it was given as, and is also kept in the preferences as
    // loginUserType.
    http().liveLogin("3", "planner01", "123456", o.success(), o.failure());
    ASSERT_TRUE(waitUntil([&] { return o.done(); }));
    EXPECT_EQ(o.successes, 1);
    EXPECT_FALSE(o.value.isValid()) << "success carries nothing";

    const RecordedRequest r = standIn.http().requestsTo("/live/user/login").front();
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.header("Content-Type"), "application/json");
    // Comparing the whole object also catches an extra field, not just a missing or wrong one.
    EXPECT_EQ(r.json(),
        QJsonObject({{"grantType", "password"}, {"userName", "planner01"}, {"password", "123456"},
            {"userType", "3"}}));
    EXPECT_TRUE(r.rawQuery.isEmpty()) << "no token goes with the login";

    EXPECT_EQ(pref(PrefKeys::loginUserType), "3");
    // Only the start of the token is fixed; it contains the user id 10002 that the next line
    // expects.
    EXPECT_TRUE(pref(PrefKeys::userToken).startsWith("tk+10002/"));
    EXPECT_EQ(pref(PrefKeys::userId), "10002");
    EXPECT_EQ(pref(PrefKeys::account), "planner01");
    EXPECT_EQ(pref(PrefKeys::userName), QString::fromUtf8("王学规"));
    EXPECT_EQ(pref(PrefKeys::mobile), "13800000002");
    EXPECT_EQ(pref(PrefKeys::orgId), "9");
}

TEST_F(LoginRequestTest, LiveLoginFailureTexts)
{
    // "message" wins over "msg", and a value that is not text falls back to the general wording,
    // as with message 3. "success" must be the boolean true: the text "true" is a refusal. A list
    // is a parse failure, and a body that is no JSON is a request failure. Only an accepted login
    // without user data wipes the stored record; the other failures leave it alone.
    const struct
    {
        const char *reply;
        const char *text;
        bool wipesUser;
    } cases[] = {
        {R"({"success":false,"msg":"账号已停用"})", "账号已停用", false},
        {R"({"success":false,"message":"密码错误","msg":"其他"})", "密码错误", false},
        {R"({"success":false,"message":3})", "登录失败", false},
        {R"({"success":"true","data":{}})", "登录失败", false},
        {R"([{"success":true}])", "登录解析数据失败", false},
        {R"(<html>502</html>)", "登录请求失败", false},
        {R"({"success":true})", "用户数据为空", true},
    };
    for (const auto &c : cases) {
        // Every key gets a value first, so that both survival and removal can be observed for each
        // reply.
        for (const QString &k : kUserKeys)
            Preferences::shared().setValue("old", k);
        standIn.http().script("POST", "/live/user/login", StandInReply::json(QByteArray(c.reply)));
        Outcome o;
        http().liveLogin("2", "teacher01", "123456", o.success(), o.failure());
        ASSERT_TRUE(waitUntil([&] { return o.done(); })) << c.reply;
        EXPECT_EQ(o.failures, 1) << c.reply;
        EXPECT_EQ(o.value.toString(), QString::fromUtf8(c.text)) << c.reply;
        // The record is checked key by key, since a partial wipe would leave a mixed user behind.
        for (const QString &k : kUserKeys)
            EXPECT_EQ(has(k), !c.wipesUser) << c.reply << " " << k.toStdString();
    }
    EXPECT_TRUE(ui.notices.isEmpty()) << "the login is a direct request";

    // A failed exchange names the network error.
    QTcpServer probe;
    // The system picks a free port, which is read before the probe closes; afterwards nothing
    // listens there and the connection is refused.
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    qputenv("TALIRO_API_BASE", QByteArray("http://127.0.0.1:") + QByteArray::number(port) + "/");
    Outcome o;
    http().liveLogin("2", "teacher01", "123456", o.success(), o.failure());
    ASSERT_TRUE(waitUntil([&] { return o.done(); }));
    // A fixed prefix followed by the client's usual text for code -1004.
    EXPECT_EQ(o.value.toString(), QString::fromUtf8("登录失败:-1004 未能连接到服务器。"));
}

TEST_F(LoginRequestTest, TokenRequestFormsAndStoredRecord)
{
    Outcome o;
    // For an account login, blanks, tabs and line breaks are all removed wherever they stand, so
    // this input is sent as teacher01.
    http().requestLoginToken(false, " teach\ter0\n1\r", "123456", o.success(), o.failure());
    ASSERT_TRUE(waitUntil([&] { return o.done(); }));
    EXPECT_EQ(o.successes, 1);
    const RecordedRequest byAccount = standIn.http().requestsTo("/ravoraziv/login").front();
    // The form is sorted by key and holds no access_token. remember=0 is the encoded false, and
    // the blank in the scope becomes %20.
    EXPECT_EQ(byAccount.body,
        "client_id=taliro_teacher&client_secret=taliro_teacher_secret"
        "&grant_type=password&password=123456&remember=0"
        "&scope=read%20write&type=undefined&username=teacher01");
    EXPECT_EQ(pref(PrefKeys::userId), "10001");
    EXPECT_EQ(pref(PrefKeys::schoolKey), QString::fromUtf8("总校区"));
    EXPECT_TRUE(has(PrefKeys::userToken));

    // The credentials come from the settings when a deployment sets them.
    Preferences::shared().setValue("other-id", HttpRequest::oauthClientIdKey);
    Outcome o2;
    http().requestLoginToken(false, "teacher01", "123456", o2.success(), o2.failure());
    ASSERT_TRUE(waitUntil([&] { return o2.done(); }));
    // client_id sorts first among the keys, so checking the start of the body is enough to find
    // the stored value in use.
    EXPECT_TRUE(standIn.http()
                    .requestsTo("/ravoraziv/login")
                    .back()
                    .body.startsWith("client_id=other-id&"));

    // By mobile only blanks go: a tab stays in the number.
    standIn.http().script("POST", "/ravoraziv/login/mobile",
        StandInReply::success(QJsonObject {{"teacherId", "7"},
            {"userPermissionDTO", QJsonObject {{"subSchoolDTOBaseList", QJsonArray()}}}}));
    Outcome o3;
    http().requestLoginToken(true, "138 0000\t0001", "9 9", o3.success(), o3.failure());
    ASSERT_TRUE(waitUntil([&] { return o3.done(); }));
    // The blank in the number is dropped while its tab survives as %09. The code is not stripped
    // at all: "9 9" is sent as 9%209.
    EXPECT_EQ(standIn.http().requestsTo("/ravoraziv/login/mobile").front().body,
        "mobile=1380000%090001&validateCode=9%209");
    // The id is read from teacherId here. This reply also has to clear what the account login
    // above stored, so that a second user never inherits the first one's token or school.
    EXPECT_EQ(pref(PrefKeys::userId), "7");
    EXPECT_FALSE(has(PrefKeys::schoolKey)) << "an empty school list removes the key";
    EXPECT_FALSE(has(PrefKeys::userToken)) << "no token in the reply removes the old one";

    // "data" that is no object.
    standIn.http().script("POST", "/ravoraziv/login/mobile", StandInReply::failure("验证码错误"));
    Outcome o4;
    http().requestLoginToken(true, "13800000001", "000000", o4.success(), o4.failure());
    ASSERT_TRUE(waitUntil([&] { return o4.done(); }));
    EXPECT_EQ(o4.failures, 1);
    // The caller gets a fixed text about unreadable data, not the service's own reason.
    EXPECT_EQ(o4.value.toString(), QString::fromUtf8("数据解析失败"));
}

TEST_F(LoginRequestTest, SmsAndPasswordRepliesHideTheOverlayAndHonourSuccessFalse)
{
    // A refused SMS code hands over the service's reason when it gives one.
    const struct
    {
        // Only an explicit "success": false refuses, so an empty object counts as success. Replies
        // that are no object, such as a list or plain text, fail. The last column applies to the
        // SMS request alone: it passes on a "msg" that is non-empty text and otherwise nothing. A
        // password failure carries no value.
        const char *reply;
        bool success;
        QVariant smsFailure;
    } cases[] = {
        {R"({"success":true})", true, {}},
        {R"({})", true, {}},
        {R"({"success":false,"msg":"x"})", false, QStringLiteral("x")},
        {R"({"success":false,"msg":""})", false, {}},
        {R"({"success":false,"msg":7})", false, {}},
        {R"([1])", false, {}},
        {R"(oops)", false, {}},
    };
    Preferences::shared().setValue("tok", PrefKeys::userToken);
    Preferences::shared().setValue("10001", PrefKeys::userId);
    for (const auto &c : cases) {
        for (int which = 0; which < 2; ++which) {
            // Taken anew for each request, because the recorder counts dismissals over the whole
            // test.
            const int before = ui.dismissals;
            Outcome o;
            HttpCallback succ = o.success();
            HttpCallback fail = o.failure();
            // The overlay is gone before either callback runs.
            auto check = [&, before](HttpCallback cb) {
                // The count must be exactly one higher, so a late dismissal and a double one both
                // fail. before and cb are copied, since the returned callback runs after check has
                // returned.
                return [this, before, cb](const QVariant &v) {
                    EXPECT_EQ(ui.dismissals, before + 1);
                    cb(v);
                };
            };
            // 0 stands for the SMS request and 1 for the password change; both get the same reply
            // body.
            if (which == 0) {
                standIn.http().script(
                    "GET", "/ravoraziv/login/sms", StandInReply::json(QByteArray(c.reply)));
                http().sendSmsCode({{"mobile", "13800000001"}}, check(succ), check(fail));
            } else {
                standIn.http().script(
                    "POST", "/ravoraziv/api/v1/user/pwd", StandInReply::json(QByteArray(c.reply)));
                http().changePassword({{"pwd", "abcdef"}}, check(succ), check(fail));
            }
            ASSERT_TRUE(waitUntil([&] { return o.done(); }));
            EXPECT_EQ(o.successes, c.success ? 1 : 0) << c.reply << " " << which;
            // On success the expected value is invalid in either case, because the rows that
            // succeed leave the last column empty.
            EXPECT_EQ(o.value, which == 0 ? c.smsFailure : QVariant()) << c.reply << " " << which;
        }
    }
    // The token is stored, yet the SMS query holds only the mobile number. The password change
    // below does carry the token and user id.
    EXPECT_EQ(
        standIn.http().requestsTo("/ravoraziv/login/sms").front().rawQuery, "mobile=13800000001");
    EXPECT_EQ(standIn.http().requestsTo("/ravoraziv/api/v1/user/pwd").front().body,
        "access_token=tok&pwd=abcdef&userId=10001");
}

TEST_F(LoginRequestTest, ImSignatureLogsTheImServiceInAgain)
{
    // Nothing stored: nothing sent.
    Outcome none;
    // With no user stored the failure comes before the call returns, so it is checked without a
    // wait.
    http().getIMUserSig(none.success(), none.failure());
    EXPECT_EQ(none.failures, 1);
    EXPECT_TRUE(standIn.http().requestsTo("/live/im/getUserSig").isEmpty());

    Outcome login;
    // Supplies the user id and nickname that the signature request reads from the preferences.
    http().liveLogin("2", "teacher01", "123456", login.success(), login.failure());
    ASSERT_TRUE(waitUntil([&] { return login.done(); }));
    Outcome sig;
    http().getIMUserSig(sig.success(), sig.failure());
    // Waits for the IM login and not for the callback, because that login is a further request
    // made after the signature has arrived.
    ASSERT_TRUE(
        waitUntil([&] { return V2TIMManager::sharedInstance().getLoginUser() == "10001"; }));
    EXPECT_TRUE(accounts().imOnline().contains("10001"));
    EXPECT_EQ(sig.successes, 1);
    EXPECT_EQ(standIn.http().requestsTo("/live/im/getUserSig").front().rawQuery,
        "nickName=%E6%9D%8E%E8%80%81%E5%B8%88&userId=10001");
    EXPECT_TRUE(pref(PrefKeys::imSig).startsWith("imsig-10001-"));
    // Takes the latest IM login, whose signature must be the one just stored. The app id passed to
    // initSDK is sent as text.
    const RecordedRequest im = standIn.http().requestsTo("/im/login").back();
    EXPECT_EQ(im.json().value("sdkAppId").toString(), "2735962054");
    EXPECT_EQ(im.json().value("userSig").toString(), pref(PrefKeys::imSig));

    // A reply without "sig" stores the empty text and reports a failure; the
    // service refuses the login that follows.
    standIn.http().script("GET", "/live/im/getUserSig", StandInReply::success(QJsonObject {}));
    Outcome nosig;
    http().getIMUserSig(nosig.success(), nosig.failure());
    ASSERT_TRUE(waitUntil([&] { return nosig.done(); }));
    EXPECT_EQ(nosig.failures, 1);
    EXPECT_TRUE(has(PrefKeys::imSig));
    EXPECT_EQ(pref(PrefKeys::imSig), "");
    // The user was logged in from the step above, so reaching LoggedOut shows that the new attempt
    // replaced that session and did not leave it running.
    EXPECT_TRUE(waitUntil([&] {
        return V2TIMManager::sharedInstance().getLoginStatus() == V2TIMManager::LoggedOut;
    }));
    // Lets the IM requests finish first; the online list could otherwise be read while one is
    // still on its way.
    ASSERT_TRUE(imRequestsAnswered());
    EXPECT_FALSE(accounts().imOnline().contains("10001"));
}

TEST_F(LoginRequestTest, ProfileRequestsReadTheirDataText)
{
    Preferences::shared().setValue("tok", PrefKeys::userToken);
    Preferences::shared().setValue("10001", PrefKeys::userId);
    const QString path = "/ravoraziv/api/v1/user/headImageUrl";
    // The value of "data" decides: null is a failure, but an empty text is a valid answer and is
    // handed on as such. A missing "success" does not count as a refusal.
    const struct
    {
        const char *reply;
        bool success;
        QVariant value;
    } cases[] = {
        {R"({"success":true,"data":null})", false, QVariant()},
        {R"({"success":true,"data":""})", true, QString("")},
        {R"({"data":"http://x/a.jpg"})", true, QString("http://x/a.jpg")},
        {R"(nope)", false, QVariant()},
    };
    for (const auto &c : cases) {
        standIn.http().script("GET", path, StandInReply::json(QByteArray(c.reply)));
        Outcome o;
        http().getHeadImageUrl(o.success(), o.failure());
        ASSERT_TRUE(waitUntil([&] { return o.done(); })) << c.reply;
        EXPECT_EQ(o.successes, c.success ? 1 : 0) << c.reply;
        EXPECT_EQ(o.value, c.value) << c.reply;
    }
    // Both the token and the user id are added to a call that passes no parameters.
    EXPECT_EQ(standIn.http().requestsTo(path).front().rawQuery, "access_token=tok&userId=10001");

    standIn.http().script("POST", "/teacherplatform/api/ravoraziv/courseware/get_qiniu_token",
        StandInReply::success(QJsonObject {{"key", "k"}, {"token", "t"}}));
    Outcome q;
    http().getQiniuToken({{"orgId", "9"}}, q.success(), q.failure());
    ASSERT_TRUE(waitUntil([&] { return q.done(); }));
    // When "data" is an object it reaches the caller as a map, without the surrounding reply.
    EXPECT_EQ(q.value.toMap(), QVariantMap({{"key", "k"}, {"token", "t"}}));
    EXPECT_EQ(standIn.http()
                  .requestsTo("/teacherplatform/api/ravoraziv/courseware/get_qiniu_token")
                  .front()
                  .body,
        "access_token=tok&orgId=9&userId=10001");

    // A failed exchange shows the notice, then fails (no overlay stays up).
    // (Qt sends once more when a reused connection drops, so drop both.)
    standIn.http().script(
        "GET", path,
        [] {
            StandInReply r;
            r.dropConnection = true;
            return r;
        }(),
        -1);
    Outcome dropped;
    http().getHeadImageUrl(dropped.success(), dropped.failure());
    ASSERT_TRUE(waitUntil([&] { return dropped.done(); }));
    // One failure for the caller, however many times the request was sent.
    EXPECT_EQ(dropped.failures, 1);
    // The network's reason goes along, for a caller that tells it.
    EXPECT_EQ(dropped.value.toString(), "-1005 网络连接已中断。");
    // The notice appears once and has the same text as the value handed to the caller.
    EXPECT_EQ(ui.notices, QStringList({"-1005 网络连接已中断。"}));
}

TEST_F(LoginRequestTest, VersionFileAddressAndReply)
{
    // Read from the environment, so the expected address follows whichever base is configured.
    const QString base = qEnvironmentVariable("TALIRO_DOWNLOAD_BASE");
    // The %20 belongs to the file's name and must appear escaped exactly once. The fraction of the
    // time is kept.
    EXPECT_EQ(HttpRequest::versionFileAddress(1700000000.25),
        base + "live/versionFile/mac_teacher_version%20?t=1700000000.25");
    // Two times a tenth of a second apart must give different addresses. Formatted with six
    // significant digits, both would read 1.7e+09.
    EXPECT_NE(HttpRequest::versionFileAddress(1700000000.1),
        HttpRequest::versionFileAddress(1700000000.2));
    // The shortest text that stands for the number is used, not a long run of digits such as
    // 0.1000000000000000055.
    EXPECT_TRUE(HttpRequest::versionFileAddress(0.1).endsWith("?t=0.1"));

    const QString path = "/download/live/versionFile/mac_teacher_version%20";
    // Two replies are lined up for the same path and are used in this order, one for each fetch.
    standIn.http().script("GET", path, StandInReply::json(QByteArray(R"({"data":{"force":1}})")));
    standIn.http().script("GET", path, StandInReply::json(QByteArray(R"([1,2])")));
    QList<QVariant> got;
    HttpRequest::fetchVersionFile([&](const QVariant &v) { got << v; });
    ASSERT_TRUE(waitUntil([&] { return got.size() == 1; }));
    // Sent only after the first result is in, so got[0] and got[1] match the order of the scripts.
    HttpRequest::fetchVersionFile([&](const QVariant &v) { got << v; });
    ASSERT_TRUE(waitUntil([&] { return got.size() == 2; }));
    EXPECT_EQ(got[0].toMap().value("data").toMap().value("force").toInt(), 1);
    EXPECT_FALSE(got[1].isValid()) << "a list is handed on as nothing";
    const RecordedRequest r = standIn.http().requestsTo(path).front();
    // The rest is the current time and differs from run to run, so only the parameter's name is
    // checked.
    EXPECT_TRUE(r.rawQuery.startsWith("t=")) << r.rawQuery.constData();
}
