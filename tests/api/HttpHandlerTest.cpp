#include "api/HttpHandler.h"
#include "RequestTable.h"
#include "TestSupport.h"
#include "core/Preferences.h"

#include <QNetworkReply>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using RequestTable::UiRecorder;

class HttpHandlerTest : public ::testing::Test
{
protected:
    StandInTest standIn;
    UiRecorder ui;

    // The path is appended as it stands. Callers leave out the leading slash, which the base
    // address supplies, and write escapes such as %20 themselves.
    QString url(const QString &path) const { return HttpRequest::shared().baseURL() + path; }

    // Runs a task to its end and returns what a kind D handler saw.
    static HttpResult waitData(HttpTask *task)
    {
        // The optional separates "handler not yet run" from any result it may deliver, failures
        // included. The lambda writes into this local, so the wait has to come before the return.
        // EXPECT is used because gtest's ASSERT macros cannot stand in a function that returns a
        // value; after a timeout the caller gets a default HttpResult.
        std::optional<HttpResult> got;
        task->responseData([&](const HttpResult &r) { got = r; });
        EXPECT_TRUE(waitUntil([&] { return got.has_value(); }));
        return got.value_or(HttpResult());
    }
    static HttpResult waitJson(HttpTask *task)
    {
        // Same scheme as waitData, but the handler is the JSON one, so the result also carries the
        // parsed value or a parse failure.
        std::optional<HttpResult> got;
        task->responseJSON([&](const HttpResult &r) { got = r; });
        EXPECT_TRUE(waitUntil([&] { return got.has_value(); }));
        return got.value_or(HttpResult());
    }
};

// A loopback port on which nothing listens.
quint16 closedPort()
{
    // Port 0 lets the system pick a free port. The number must be read before close(), since a
    // closed server reports port 0; after it, a connection to that port is refused.
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    const quint16 port = s.serverPort();
    s.close();
    return port;
}

} // namespace

TEST(HttpEncoding, NetworkErrorMessages)
{
    // Codes with a known text give "code text". Codes without one, here 3840 and -1200, give the
    // bare number with no trailing blank.
    const struct
    {
        int code;
        const char *text;
    } cases[] = {
        {-1009, "-1009 网络已断开"},
        {-1004, "-1004 未能连接到服务器。"},
        {-1001, "-1001 请求超时。"},
        {-2000, "-2000 无法从网络载入。"},
        {-1, "-1 未知错误。"},
        {3840, "3840"},
        {-1200, "-1200"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HttpRequest::networkErrorMessage(c.code), QString::fromUtf8(c.text)) << c.code;
}

TEST(HttpEncoding, MimeTypesAndQtErrorCodes)
{
    EXPECT_EQ(HttpRequest::mimeTypeText(MimeType::TextPlain), "text/plain");
    EXPECT_EQ(HttpRequest::mimeTypeText(MimeType::ImagePng), "image/png");
    EXPECT_EQ(HttpRequest::mimeTypeText(MimeType::AudioAmr), "audio/AMR");
    EXPECT_EQ(HttpRequest::mimeTypeText(MimeType::AudioMpeg), "audio/mpeg");
    EXPECT_EQ(HttpRequest::urlErrorCode(QNetworkReply::ConnectionRefusedError, false), -1004);
    EXPECT_EQ(HttpRequest::urlErrorCode(QNetworkReply::HostNotFoundError, false), -1003);
    // Qt reports a timeout and a deliberate abort with the same code, so the second argument
    // decides: true gives -1001, false gives -999.
    EXPECT_EQ(HttpRequest::urlErrorCode(QNetworkReply::OperationCanceledError, true), -1001);
    EXPECT_EQ(HttpRequest::urlErrorCode(QNetworkReply::OperationCanceledError, false), -999);
}

TEST(HttpEncoding, QueryStringsAreSortedAndFullyEncoded)
{
    // Pairs come out sorted by key, so access_token precedes pwd although it was given second.
    // Inside a value "/" and "?" stay, while "=", "&" and "+" are escaped. Booleans become 1 and
    // 0, and 2.0 is written as 2. A list repeats its key with brackets for each element, a map
    // puts the inner key in the brackets, and the brackets themselves are escaped as %5B and %5D.
    // An empty map gives an empty query.
    const struct
    {
        HttpParams params;
        QByteArray query;
    } cases[] = {
        // "+" must not survive raw: the server would read a blank.
        {{{"pwd", "a+b c"}, {"access_token", "x/y?z=1&w"}},
            "access_token=x/y?z%3D1%26w&pwd=a%2Bb%20c"},
        {{{"remember", false}, {"on", true}, {"n", 12}, {"f", 1.5}, {"g", 2.0}},
            "f=1.5&g=2&n=12&on=1&remember=0"},
        {{{"scope", "read write"}, {"knowledges", " "}}, "knowledges=%20&scope=read%20write"},
        {{{"name", QString::fromUtf8("老师")}}, "name=%E8%80%81%E5%B8%88"},
        {{{"ids", QVariantList {1, "b"}}, {"m", QVariantMap {{"k", "v"}}}},
            "ids%5B%5D=1&ids%5B%5D=b&m%5Bk%5D=v"},
        {{}, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HttpRequest::queryString(c.params), c.query) << c.query.constData();

    EXPECT_EQ(HttpRequest::pathSegment("12345"), "12345");
    // Unlike a query value, a path segment also has "/" and "?" escaped, so an id containing them
    // still fills exactly one segment. The dots stay, but without raw slashes around them they no
    // longer mean a parent directory.
    EXPECT_EQ(HttpRequest::pathSegment("1/../x?y#z"), "1%2F..%2Fx%3Fy%23z");
}

TEST(HttpEncoding, MultipartBodyByteForByte)
{
    // The boundary is an argument, which makes the whole body predictable. Each delimiter line
    // starts with two dashes, the last one also ends with two, and a blank line parts the headers
    // from the content.
    const QByteArray b = "Boundary-0F0E";
    EXPECT_EQ(HttpRequest::multipartBody(
                  b, "file", "a.png", HttpRequest::mimeTypeText(MimeType::ImagePng), "PNG!"),
        QByteArray("--Boundary-0F0E\r\n"
                   "Content-Disposition: form-data; name=\"file\"; filename=\"a.png\"\r\n"
                   "Content-Type: image/png\r\n\r\n"
                   "PNG!\r\n"
                   "--Boundary-0F0E--\r\n"));
    // A hostile name can neither close the quotes nor start a header line.
    const QByteArray evil
        = HttpRequest::multipartBody(b, "file", "x\".png\r\nX-Evil: 1", "image/png", "");
    // The quote turns into %22 and the CR and LF are dropped, so the text after them stays inside
    // the quoted name. Matching up to the closing quote and its line end proves that the header is
    // still one line.
    EXPECT_TRUE(evil.contains("filename=\"x%22.pngX-Evil: 1\"\r\n"));
}

TEST(HttpEncoding, JsonFragmentsAreReplies)
{
    EXPECT_EQ(HttpRequest::parseJson("\"text\"").toString(), "text");
    EXPECT_EQ(HttpRequest::parseJson(" 12 ").toInt(), 12);
    // Null and undefined must stay apart: null is a valid JSON reply, while undefined is the sign
    // that the text could not be parsed.
    EXPECT_TRUE(HttpRequest::parseJson("null").isNull());
    EXPECT_TRUE(HttpRequest::parseJson("[1,2]").isArray());
    EXPECT_TRUE(HttpRequest::parseJson("{\"a\":1}").isObject());
    // Two values without brackets are not one JSON text, so this must fail and not yield the first
    // value or a list.
    EXPECT_TRUE(HttpRequest::parseJson("1,2").isUndefined());
    EXPECT_TRUE(HttpRequest::parseJson("<html>").isUndefined());
    EXPECT_TRUE(HttpRequest::parseJson("").isUndefined());
}

TEST_F(HttpHandlerTest, CommonRequestAddsStoredTokenAndUserId)
{
    auto &prefs = Preferences::shared();
    // The stored token decides whether the caller's map is touched at all. Without it the caller's
    // userId 77 goes out as given. With it the stored id replaces the caller's, and if no id is
    // stored, userId is dropped. An empty QVariant stands for "nothing stored".
    const struct
    {
        const char *name;
        QVariant token;
        QVariant userId;
        HttpParams params;
        QByteArray expected;
    } cases[] = {
        {"no token: the caller's map unchanged", {}, {}, {{"userId", "77"}, {"a", "1"}},
            "a=1&userId=77"},
        {"no stored user id: removed", "tok", {}, {{"userId", "77"}, {"a", "1"}},
            "a=1&access_token=tok"},
        {"caller's token and id overridden", "t+k", "9",
            {{"access_token", "mine"}, {"userId", "1"}}, "access_token=t%2Bk&userId=9"},
    };
    for (const auto &c : cases) {
        // Both keys are set for each row, so no value from the row before can leak into this one.
        prefs.setValue(c.token, PrefKeys::userToken);
        prefs.setValue(c.userId, PrefKeys::userId);
        // The encoded pairs are the same for both methods; only their place differs. GET puts them
        // in the query and leaves the body empty, POST does the reverse.
        for (HttpMethod method : {HttpMethod::GET, HttpMethod::POST}) {
            // Clearing first makes the count of 1 and front() refer to this request alone.
            standIn.http().clearRequests();
            waitData(HttpRequest::shared().request(
                url("__health"), method, ParameterEncoding::URL, c.params));
            ASSERT_EQ(standIn.http().requests().size(), 1u) << c.name;
            const RecordedRequest &r = standIn.http().requests().front();
            if (method == HttpMethod::GET) {
                EXPECT_EQ(r.rawQuery, c.expected) << c.name;
                EXPECT_TRUE(r.body.isEmpty()) << c.name;
            } else {
                EXPECT_EQ(r.body, c.expected) << c.name;
                EXPECT_EQ(
                    r.header("Content-Type"), "application/x-www-form-urlencoded; charset=utf-8");
                EXPECT_TRUE(r.rawQuery.isEmpty()) << c.name;
            }
        }
    }
    EXPECT_TRUE(ui.notices.isEmpty());
}

TEST_F(HttpHandlerTest, AddressesKeepTheirOwnQueryAndEncoding)
{
    Preferences::shared().setValue("tok", PrefKeys::userToken);
    Preferences::shared().setValue("9", PrefKeys::userId);
    standIn.http().route(
        "GET", "*", [](const RecordedRequest &) { return StandInReply::success(); });
    // The query already in the address is kept byte for byte, even its leading "&", and the
    // encoded parameters follow after another "&". The address's own access_token is therefore not
    // replaced: the server sees both a%2Bb and the stored tok.
    waitData(
        HttpRequest::shared().request(url("live/classroom/setting/get?&access_token=a%2Bb&x=%20"),
            HttpMethod::GET, ParameterEncoding::URL, {{"uid", "u 1"}}));
    // The token and id are stored here too, yet a direct request adds neither. The %20 in the path
    // must not be encoded again into %2520.
    waitData(HttpRequest::shared().direct(
        url("live/versionFile/mac_teacher_version%20?t=1.5"), HttpMethod::GET));
    const auto &reqs = standIn.http().requests();
    ASSERT_EQ(reqs.size(), 2u);
    EXPECT_EQ(reqs[0].path, "/live/classroom/setting/get");
    EXPECT_EQ(reqs[0].rawQuery, "&access_token=a%2Bb&x=%20&access_token=tok&uid=u%201&userId=9");
    EXPECT_EQ(reqs[1].path, "/live/versionFile/mac_teacher_version%20");
    EXPECT_EQ(reqs[1].rawQuery, "t=1.5");
}

TEST_F(HttpHandlerTest, JsonBodyAndHeaders)
{
    // With JSON encoding the parameters keep their types, so remember arrives as the boolean false
    // and not as the 0 a form would carry. The last map holds extra headers.
    waitData(HttpRequest::shared().direct(url("__health"), HttpMethod::POST,
        ParameterEncoding::JSON, {{"userName", "t1"}, {"remember", false}}, {{"X-Extra", "1"}}));
    const RecordedRequest &r = standIn.http().requests().back();
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.header("Content-Type"), "application/json");
    EXPECT_EQ(r.header("X-Extra"), "1");
    EXPECT_EQ(r.json().value("userName").toString(), "t1");
    EXPECT_EQ(r.json().value("remember"), QJsonValue(false));
}

TEST_F(HttpHandlerTest, ErrorStatusWithBodyIsAReply)
{
    // An HTTP error status alone does not make a failure. As long as a body came, the result is a
    // reply with its statusCode, and the caller judges the content.
    standIn.http().script("GET", "/e500", StandInReply::json(QByteArray("{\"msg\":\"x\"}"), 500));
    standIn.http().script("GET", "/e404", StandInReply::json(QByteArray(), 404));
    const HttpResult r = waitJson(HttpRequest::shared().request(url("e500"), HttpMethod::GET));
    EXPECT_FALSE(r.isFailure());
    EXPECT_EQ(r.statusCode, 500);
    EXPECT_EQ(r.value.toObject().value("msg").toString(), "x");
    // An error status without a body is a failure, but no network one.
    const HttpResult e = waitData(HttpRequest::shared().request(url("e404"), HttpMethod::GET));
    // This has to be fatal, because the next line reads through e.failure, which is set only on
    // failure.
    ASSERT_TRUE(e.isFailure());
    EXPECT_FALSE(e.failure->systemErrorCode.has_value());
    EXPECT_TRUE(ui.notices.isEmpty());
}

TEST_F(HttpHandlerTest, KindJReadsFragmentsAndRejectsOtherBodies)
{
    standIn.http().script("GET", "/frag", StandInReply::json(QByteArray("\"ok\"")));
    standIn.http().script("GET", "/html", StandInReply::json(QByteArray("<html></html>")));
    const HttpResult f = waitJson(HttpRequest::shared().request(url("frag"), HttpMethod::GET));
    EXPECT_FALSE(f.isFailure());
    EXPECT_EQ(f.value.toString(), "ok");
    const HttpResult h = waitJson(HttpRequest::shared().request(url("html"), HttpMethod::GET));
    ASSERT_TRUE(h.isFailure());
    // A reply that cannot be parsed has its own code and leaves systemErrorCode empty, which is
    // how callers tell it from a network failure. The raw bytes stay available in data.
    EXPECT_EQ(h.failure->code, 3840);
    EXPECT_FALSE(h.failure->systemErrorCode.has_value());
    EXPECT_EQ(h.data, "<html></html>");
    EXPECT_TRUE(ui.notices.isEmpty()) << "a reply that is not JSON is no network failure";
}

TEST_F(HttpHandlerTest, NetworkFailuresShowTheNoticeOnlyForCommonRequests)
{
    const QString dead
        = QStringLiteral("http://127.0.0.1:%1/x?access_token=secret").arg(closedPort());
    QStringList order;
    // The notice hook and the caller's handler write into one list, so their relative order can be
    // compared. That is also why this part attaches its own handler and does not go through
    // waitData.
    HttpRequest::setUiHooks({[&](const QString &t) { order << "notice:" + t; }, {}});
    HttpTask *task = HttpRequest::shared().request(dead, HttpMethod::GET);
    task->responseData([&](const HttpResult &r) {
        order << "caller";
        ASSERT_TRUE(r.isFailure());
        EXPECT_EQ(r.failure->systemErrorCode, -1004);
    });
    // Waiting for two entries, not just for the handler, ensures that both the notice and the
    // callback have been seen.
    ASSERT_TRUE(waitUntil([&] { return order.size() == 2; }));
    // The notice handler was registered first, so it runs first.
    EXPECT_EQ(order, QStringList({"notice:-1004 未能连接到服务器。", "caller"}));

    order.clear();
    // Once waitData returns, the caller's handler has run. A notice would have come before it, so
    // an empty list at this point is conclusive.
    const HttpResult d = waitData(HttpRequest::shared().direct(dead, HttpMethod::GET));
    EXPECT_EQ(d.failure->code, -1004);
    EXPECT_TRUE(order.isEmpty()) << "a direct request shows nothing";
}

TEST_F(HttpHandlerTest, SilentServerTimesOut)
{
    // Both limits are far below the reply's delay of 3000 ms, so the client gives up first and the
    // test stays quick.
    HttpRequest::setTimeoutsForTesting(150, 150);
    // The lambda is called on the spot, which lets the reply be adjusted inside the argument list.
    standIn.http().script("GET", "/slow", [] {
        StandInReply r = StandInReply::success();
        r.delayMs = 3000;
        return r;
    }());
    // The capture must exist before the request starts, so that a warning printed while the
    // request is being timed out is seen as well.
    ConsoleCapture console;
    const HttpResult r = waitData(HttpRequest::shared().request(url("slow"), HttpMethod::GET));
    // Reset ahead of the first ASSERT: a fatal failure leaves the test at once, and the static 150
    // ms limits would stay in force for later tests.
    HttpRequest::setTimeoutsForTesting(0, 0);
    ASSERT_TRUE(r.isFailure());
    EXPECT_EQ(r.failure->systemErrorCode, -1001);
    EXPECT_EQ(ui.notices, QStringList({"-1001 请求超时。"}));
    EXPECT_TRUE(console.warnings().isEmpty()) << console.warnings().join('\n').toStdString();
}

TEST_F(HttpHandlerTest, CookiesAreKeptAndSentBack)
{
    // Path=/ makes the cookie valid for the whole host. With a narrower path the second request,
    // which goes to a different address, would not send it.
    StandInReply withCookie = StandInReply::success();
    withCookie.headers.append(
        qMakePair(QByteArray("Set-Cookie"), QByteArray("SESSION=abc; Path=/")));
    standIn.http().script("GET", "/cookie", withCookie);
    waitData(HttpRequest::shared().direct(url("cookie"), HttpMethod::GET));
    waitData(HttpRequest::shared().direct(url("__health"), HttpMethod::GET));
    EXPECT_TRUE(standIn.http().requests().back().header("Cookie").contains("SESSION=abc"));
}

TEST_F(HttpHandlerTest, GuardedCallbacksSkipDestroyedCallers)
{
    int calls = 0;
    // A raw pointer, because the object has to be destroyed in the middle of the test while the
    // guarded callback lives on.
    auto *page = new QObject;
    const HttpCallback alive = HttpRequest::guarded(page, [&](const QVariant &) { ++calls; });
    alive(QVariant());
    delete page;
    // The call after the delete must not reach the lambda, so the counter stays at 1.
    alive(QVariant());
    EXPECT_EQ(calls, 1);
    HttpRequest::call(HttpCallback(), 1); // an omitted callback is skipped
}

TEST_F(HttpHandlerTest, MultipartUploadsDeliverTheDataText)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("shot.png");
    {
        // The inner block ends the QFile's life and so closes it. The bytes are flushed to disk
        // before the upload opens the same path.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("PNGDATA");
    }
    standIn.http().script("POST", "/up/ok", StandInReply::success("https://cdn/x.png"));
    standIn.http().script("POST", "/up/num", StandInReply::success(12));

    QString got;
    bool failed = false;
    HttpRequest::shared().uploadMultipart(
        path, url("up/ok?userId=7"), "image/png", [&](const QString &d) { got = d; });
    ASSERT_TRUE(waitUntil([&] { return !got.isEmpty(); }));
    EXPECT_EQ(got, "https://cdn/x.png");
    const RecordedRequest r = standIn.http().requestsTo("/up/ok").front();
    EXPECT_EQ(r.rawQuery, "userId=7");
    const QByteArray ct = r.header("Content-Type");
    ASSERT_TRUE(ct.startsWith("multipart/form-data; boundary=Boundary-")) << ct.constData();
    const QByteArray boundary = ct.mid(ct.indexOf("=") + 1);
    // Nine characters for the prefix "Boundary-" and 36 for the part that follows it.
    EXPECT_EQ(boundary.size(), 9 + 36);
    // The expected body is rebuilt with the boundary the client chose. The field name is "file"
    // and the file name is the last part of the path.
    EXPECT_EQ(
        r.body, HttpRequest::multipartBody(boundary, "file", "shot.png", "image/png", "PNGDATA"));

    // "data" that is no text: no completion, the caller hears of the failure.
    got.clear();
    // This variant takes the bytes and the file name directly, so no file is needed. The scripted
    // "data" is the number 12, which must not be turned into text.
    HttpRequest::shared().uploadMultipartFile(
        "x", "paster.png", url("up/num"), MimeType::ImagePng, [&](const QString &d) { got = d; },
        [&](const QVariant &) { failed = true; });
    ASSERT_TRUE(waitUntil([&] { return failed; }));
    EXPECT_TRUE(got.isEmpty());

    // The previous upload left this true, which would hide a missing callback below.
    failed = false;
    // A file that cannot be opened is reported before the call returns, so the check needs no
    // wait. The completion may be omitted because it is not reached.
    HttpRequest::shared().uploadMultipart(dir.filePath("missing"), url("up/ok"), "image/png",
        nullptr, [&](const QVariant &) { failed = true; });
    EXPECT_TRUE(failed);
}

TEST_F(HttpHandlerTest, RenderImagePostsJsonAndHandsBackRawBytes)
{
    standIn.http().script(
        "POST", "/html2image/", StandInReply::json(QByteArray("{\"data\":\"u\"}")));
    QVariant got;
    const HttpParams params {{"pageId", "p1"}, {"params", QVariantMap {{"w", 10}}}};
    HttpRequest::shared().postRenderImage(params, [&](const QVariant &v) { got = v; });
    ASSERT_TRUE(waitUntil([&] { return got.isValid(); }));
    // The callback gets a map: "infor" returns the caller's own parameters and "data" holds the
    // reply's full text unparsed, so the inner "data" key is still part of the bytes.
    EXPECT_EQ(got.toMap().value("infor").toMap(), params);
    EXPECT_EQ(got.toMap().value("data").toByteArray(), "{\"data\":\"u\"}");
    const RecordedRequest r = standIn.http().requestsTo("/html2image/").front();
    EXPECT_EQ(r.header("Content-Type"), "application/json");
    EXPECT_EQ(r.header("Accept"), "application/json");
    EXPECT_EQ(r.header("Content-Length"), QByteArray::number(r.body.size()));
    EXPECT_EQ(r.json().value("pageId").toString(), "p1");

    // A value JSON cannot carry: nothing is sent, nothing is called.
    standIn.http().clearRequests();
    got.clear();
    // JSON has no notation for NaN, so the body cannot be built.
    HttpRequest::shared().postRenderImage(
        {{"pageId", std::nan("")}}, [&](const QVariant &v) { got = v; });
    // A request that should not exist cannot be waited for. The test lets outstanding traffic
    // settle first and only then checks that nothing arrived.
    ASSERT_TRUE(requestsAnswered());
    EXPECT_TRUE(standIn.http().requests().empty());
    EXPECT_FALSE(got.isValid());
}

// Every way out leaves caching to the client's defaults: no cache-control
// headers of our own, on GET or anything else.
TEST_F(HttpHandlerTest, RequestsCarryNoCacheHeadersOfTheirOwn)
{
    Preferences::shared().setValue("tok", PrefKeys::userToken);
    // Set once before the loop, with an empty method and "*" as path, so that it serves the GET
    // and POST cases alike. The data is text because the multipart upload succeeds only with text.
    standIn.http().script("", "*", StandInReply::success("u"), -1);
    auto &http = HttpRequest::shared();
    // Each send blocks until its exchange has ended, so the request is on record when the loop
    // looks for it. The lambdas capture locals by reference and run only inside this test.
    const struct
    {
        const char *name;
        std::function<void()> send;
    } cases[] = {
        {"common GET", [&] { waitData(http.request(url("a"), HttpMethod::GET)); }},
        {"direct GET with a query",
            [&] {
                waitData(
                    http.direct(url("a?x=1"), HttpMethod::GET, ParameterEncoding::URL, {{"y", 2}}));
            }},
        {"common form POST",
            [&] {
                waitData(
                    http.request(url("a"), HttpMethod::POST, ParameterEncoding::URL, {{"y", 2}}));
            }},
        {"direct JSON POST",
            [&] {
                waitData(
                    http.direct(url("a"), HttpMethod::POST, ParameterEncoding::JSON, {{"y", 2}}));
            }},
        {"multipart upload",
            [&] {
                // Both callbacks set the flag, so the wait ends either way; only the headers sent
                // matter here.
                bool done = false;
                http.uploadMultipartFile(
                    "x", "a.png", url("a"), MimeType::ImagePng,
                    [&](const QString &) { done = true; }, [&](const QVariant &) { done = true; });
                EXPECT_TRUE(waitUntil([&] { return done; }));
            }},
        {"hand-made JSON post",
            [&] {
                bool done = false;
                http.postJSON(
                    url("a"), {{"y", 2}}, [&](const QByteArray &) { done = true; },
                    [&](const QVariant &) { done = true; });
                EXPECT_TRUE(waitUntil([&] { return done; }));
            }},
    };
    for (const auto &c : cases) {
        standIn.http().clearRequests();
        c.send();
        ASSERT_EQ(standIn.http().requests().size(), 1u) << c.name;
        const RecordedRequest &r = standIn.http().requests().front();
        // An absent header reads as an empty byte array.
        EXPECT_EQ(r.header("Cache-Control"), QByteArray()) << c.name;
        EXPECT_EQ(r.header("Pragma"), QByteArray()) << c.name;
    }
}
