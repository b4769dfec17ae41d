/*
 * Checks the storage credential request, the two device reports and the uploads: what arrives at
 * standIn and which callback runs. Credentials go through outcomeOf, reports through a local
 * helper that waits for one combined callback, and uploads through separate completion and failure
 * callbacks. Recorded requests, scripts, stored preferences and the test timeouts outlast a single
 * call, so the tests clear or reset them between steps. They also tell apart a failure that is
 * reported from a call that stays silent.
 */
#include "RequestTable.h"

#include <QTemporaryDir>
#include <cmath>

using namespace RequestTable;

namespace {

// http refers to the shared HttpRequest object and the fixture does not sign in, so a test that
// needs a stored user signs in itself.
class DeviceRequestsTest : public ::testing::Test
{
protected:
    StandInTest standIn;
    HttpRequest &http = HttpRequest::shared();
    UiRecorder ui;
};

TEST_F(DeviceRequestsTest, StorageCredentials)
{
    signIn("1001", "tok-123");
    const Operation op = [this](HttpCallback s, HttpCallback f) { http.getOssStsToken(s, f); };
    const std::pair<QByteArray, Outcome> cases[] = {
        {R"({"success":true,"data":{"AccessKeyId":"a","BucketName":"b"}})",
            ok(R"({"AccessKeyId":"a","BucketName":"b"})")},
        // "success" is not read: a data object is the answer.
        {R"({"success":false,"msg":"x","data":{"AccessKeyId":"a"}})", ok(R"({"AccessKeyId":"a"})")},
        {R"({"success":true,"data":"a"})", failNothing()},
        {R"({"success":true})", failNothing()},
        {"<html>", failNothing()},
    };
    for (const auto &[body, expected] : cases) {
        standIn.http().clearRequests();
        standIn.http().script("GET", "/live/oss/sts/sign/device", StandInReply::json(body));
        const auto got = outcomeOf(op);
        ASSERT_TRUE(got) << body.constData();
        EXPECT_EQ(*got, expected) << body.constData() << ": got " << qPrintable(describe(*got));
        ASSERT_EQ(standIn.http().requests().size(), 1u);
        // Direct: only the user id, no token.
        expectRequest(standIn.http().requests().front(),
            {"GET", "/live/oss/sts/sign/device", "userId=1001"}, body.constData());
    }
    StandInReply dropped;
    dropped.dropConnection = true;
    // Forever: the network layer retries a dropped connection once.
    standIn.http().script("GET", "/live/oss/sts/sign/device", dropped, -1);
    // The network's reason goes to the caller, which tells it.
    EXPECT_EQ(outcomeOf(op), fail("-1005 网络连接已中断。"));
    // The dropping script has no end, so it has to be removed before further requests.
    standIn.http().clearScripts();
    EXPECT_TRUE(ui.notices.isEmpty()); // no notice for a direct request

    // Without a stored user id nothing is sent and nothing called.
    Preferences::shared().setValue(QVariant(), PrefKeys::userId);
    standIn.http().clearRequests();
    // An empty optional means neither callback ran within 100 ms. That differs from failNothing(),
    // where the failure callback runs but carries no value.
    EXPECT_FALSE(outcomeOf(op, 100).has_value());
    EXPECT_TRUE(standIn.http().requests().empty());
}

TEST_F(DeviceRequestsTest, ReportsArePostedAsPrettyJson)
{
    // The space in the token shows up in the check report's query as tok%201.
    signIn("1001", "tok 1");
    struct Reported
    {
        // Empty until the callback runs, so a call that never answers can be told from one that
        // answers with an empty body.
        std::optional<QByteArray> body;
        bool failed = false;
    };
    // Turns a callback-style report into a returned value. Running out of time is not an error
    // here: r comes back with no body, and the caller decides whether that silence was expected.
    auto post = [&](auto send, int timeoutMs = 5000) {
        Reported r;
        send([&](const QByteArray &body, const QVariant &failure) {
            r = {body, failure.isValid()};
        });
        waitUntil([&] { return r.body.has_value(); }, timeoutMs);
        return r;
    };
    const QVariantMap report {{"cpu", 12.5}, {"name", "教室"}};

    Reported status = post([&](auto done) { http.saveDeviceStatus(report, done); });
    ASSERT_TRUE(status.body);
    EXPECT_FALSE(status.failed);
    EXPECT_EQ(QJsonDocument::fromJson(*status.body).object(),
        (QJsonObject {{"success", true}, {"data", true}}));
    RecordedRequest r = standIn.http().requests().back();
    EXPECT_EQ(r.path, "/monitor/userDevice/save");
    EXPECT_TRUE(r.rawQuery.isEmpty());
    EXPECT_EQ(r.header("Accept"), "application/json");
    EXPECT_EQ(r.header("Content-Length"), QByteArray::number(r.body.size()));
    // The line break and four spaces are the indented form of QJsonDocument; compact output has
    // neither.
    EXPECT_TRUE(r.body.contains("\n    \"cpu\": 12.5")); // pretty-printed
    EXPECT_EQ(r.json(), QJsonObject::fromVariantMap(report));

    Reported check = post([&](auto done) { http.uploadDeviceCheckReport(report, done); });
    ASSERT_TRUE(check.body);
    r = standIn.http().requests().back();
    EXPECT_EQ(r.path, "/ravoraziv/api/v1/user/deviceinfo/user");
    EXPECT_EQ(r.rawQuery, "access_token=tok%201");

    // A reply that is not JSON still reaches the caller with its body.
    standIn.http().script(
        "POST", "/monitor/userDevice/save", StandInReply::json(QByteArray("oops")));
    status = post([&](auto done) { http.saveDeviceStatus(report, done); });
    ASSERT_TRUE(status.body);
    EXPECT_EQ(*status.body, "oops");

    // A failed exchange (here: no answer in time) tells the caller.
    HttpRequest::setTimeoutsForTesting(0, 200);
    StandInReply late = StandInReply::success();
    // 3000 ms is beyond the 200 ms timeout set above yet within the 5000 ms that post waits, so
    // the failure comes from the request and not from the helper giving up.
    late.delayMs = 3000;
    standIn.http().script("POST", "/monitor/userDevice/save", late);
    status = post([&](auto done) { http.saveDeviceStatus(report, done); });
    // Reset before the assertion, which may leave the test early; the setting is static and would
    // otherwise carry over to later requests.
    HttpRequest::setTimeoutsForTesting(0, 0);
    ASSERT_TRUE(status.body);
    EXPECT_TRUE(status.failed);

    // Not JSON (NaN): nothing sent, nothing called. No token: likewise.
    standIn.http().clearRequests();
    status = post([&](auto done) { http.saveDeviceStatus({{"cpu", std::nan("")}}, done); }, 100);
    EXPECT_FALSE(status.body);
    // Of the two reports only the check report puts the token in its query, so it is the one tried
    // without it.
    Preferences::shared().setValue(QVariant(), PrefKeys::userToken);
    check = post([&](auto done) { http.uploadDeviceCheckReport(report, done); }, 100);
    EXPECT_FALSE(check.body);
    EXPECT_TRUE(standIn.http().requests().empty());
}

TEST_F(DeviceRequestsTest, UploadsNameTheirFileAndType)
{
    QTemporaryDir dir;
    // Creates the file with its folders, as png/photo.jpg needs one. The QFile is closed when the
    // lambda returns, so the bytes are written out before the upload opens the path.
    auto file = [&](const QString &relative) {
        const QString path = dir.filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write("BYTES");
        return path;
    };
    // 77 differs from the stored 1001, which shows whose id is sent: the given one for files and
    // device pictures, the stored one for pasted pictures.
    const QVariantMap params {{"userId", "77"}};
    using Send = std::function<void(HttpRequest::UploadCompletion, HttpCallback)>;
    // disposition and type are matched as parts of the multipart body. uploadImage takes the type
    // from the suffix, device uploads take it as an argument, and pasted bytes are judged by their
    // start, so FF D8 FF gives paster.jpg and image/jpeg while the text PNG gives paster.png.
    struct Case
    {
        const char *what;
        Send send;
        const char *path;
        const char *query;
        const char *disposition;
        const char *type;
    } cases[] = {
        {"png picture", [&](auto c, auto f) { http.uploadImage(file("a.png"), params, c, f); },
            "/live/upload/imageUpload", "userId=77", R"(name="file"; filename="a.png")",
            "image/png"},
        {"suffix decides, not a folder named png",
            [&](auto c, auto f) { http.uploadImage(file("png/photo.jpg"), params, c, f); },
            "/live/upload/imageUpload", "userId=77", R"(filename="photo.jpg")", "image/jpeg"},
        {"upper-case suffix",
            [&](auto c, auto f) { http.uploadImage(file("B.PNG"), params, c, f); },
            "/live/upload/imageUpload", "userId=77", R"(filename="B.PNG")", "image/png"},
        {"file name that would break the header",
            [&](auto c, auto f) { http.uploadImage(file("x\"y.png"), params, c, f); },
            "/live/upload/imageUpload", "userId=77", R"(filename="x%22y.png")", "image/png"},
        {"camera snapshot",
            [&](auto c, auto f) {
                http.uploadDeviceImage("JPEG", params, MimeType::ImageJpeg, c, f);
            },
            "/live/upload/device", "userId=77", R"(filename="device.jpeg")", "image/jpeg"},
        {"microphone recording",
            [&](auto c, auto f) {
                http.uploadDeviceFile(file("audioCheck.wav"), params, MimeType::AudioWav, c, f);
            },
            "/live/upload/device", "userId=77", R"(filename="audioCheck.wav")", "audio/wav"},
        {"pasted picture", [&](auto c, auto f) { http.uploadPasteImage("PNG", c, f); },
            "/live/upload/imageUpload", "userId=1001", R"(filename="paster.png")", "image/png"},
        {"pasted photo sent as a JPEG",
            [&](auto c, auto f) { http.uploadPasteImage("\xff\xd8\xff\xe0JPEG", c, f); },
            "/live/upload/imageUpload", "userId=1001", R"(filename="paster.jpg")", "image/jpeg"},
    };
    signIn("1001", "tok");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        standIn.http().clearRequests();
        std::optional<QString> data;
        bool failed = false;
        c.send([&](const QString &d) { data = d; }, [&](const QVariant &) { failed = true; });
        // Waiting for either callback lets a failed upload end at once instead of using up the
        // whole wait.
        ASSERT_TRUE(waitUntil([&] { return data.has_value() || failed; }));
        EXPECT_FALSE(failed);
        ASSERT_EQ(standIn.http().requests().size(), 1u);
        const RecordedRequest &r = standIn.http().requests().front();
        EXPECT_EQ(r.path, c.path);
        EXPECT_EQ(r.rawQuery, c.query);
        EXPECT_TRUE(r.body.contains(c.disposition)) << r.body.constData();
        // The blank line closes the part's headers, so the type must match to its last character.
        EXPECT_TRUE(r.body.contains(QByteArray("\r\nContent-Type: ") + c.type + "\r\n\r\n"));
        EXPECT_TRUE(data && data->startsWith(standIn.service().httpBase() + "files/"));
    }

    // Without a stored user id the pasted picture goes to the bare address.
    Preferences::shared().setValue(QVariant(), PrefKeys::userId);
    standIn.http().clearRequests();
    std::optional<QString> data;
    http.uploadPasteImage("PNG", [&](const QString &d) { data = d; });
    ASSERT_TRUE(waitUntil([&] { return data.has_value(); }));
    EXPECT_TRUE(standIn.http().requests().front().rawQuery.isEmpty());
}

TEST_F(DeviceRequestsTest, FailedUploadsReachTheCaller)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.png");
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("x");
    f.close();
    struct Case
    {
        const char *what;
        // Left empty where the upload must fail before sending; no reply is needed then.
        std::optional<StandInReply> reply;
        QVariantMap params;
        QString file;
        bool sent;
    } cases[] = {
        {"data is not a text", StandInReply::json(QByteArray(R"({"success":true,"data":12})")),
            {{"userId", "7"}}, path, true},
        {"refused", StandInReply::failure("no"), {{"userId", "7"}}, path, true},
        {"no user id", {}, {}, path, false},
        {"unreadable file", {}, {{"userId", "7"}}, dir.filePath("missing.png"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        standIn.http().clearRequests();
        if (c.reply)
            standIn.http().script("POST", "/live/upload/imageUpload", *c.reply);
        bool completed = false;
        bool failed = false;
        http.uploadImage(
            c.file, c.params, [&](const QString &) { completed = true; },
            [&](const QVariant &) { failed = true; });
        ASSERT_TRUE(waitUntil([&] { return failed || completed; }));
        EXPECT_TRUE(failed);
        EXPECT_FALSE(completed);
        // One request means the reply was turned down, none means the upload was given up locally;
        // the caller sees the same failure callback for both.
        EXPECT_EQ(standIn.http().requests().size(), c.sent ? 1u : 0u);
    }
}

} // namespace
