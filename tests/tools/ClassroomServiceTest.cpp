/*
 * Drives the classroom service over HTTP and signalling, then checks both its answers and the
 * state it keeps. The HTTP tests go through fetch(), which turns Qt's asynchronous reply into a
 * plain value, and read recorded requests or set scripted replies on the same running service
 * through StandInTest. The user code test sends nothing and walks the service's lesson data
 * directly. The last test starts a service of its own for each case and listens as the teacher for
 * what a scripted student sends.
 */
#include "TestSupport.h"

#include "classroom-service/routes/ServiceData.h"
#include "classroom-service/signalling/SeatedStudents.h"
#include "classroom-service/signalling/SignallingServer.h"
#include "classroom-service/signalling/SignallingStudent.h"
#include "signalling/SignallingModules.h"
#include "signalling/proto/TrailModuleRoot.pb.h"

#include "EnteredStudent.h"
#include "StudentRoundTrip.h"

#include <QImage>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <gtest/gtest.h>

namespace {
// A connection that ends without an HTTP answer leaves status at 0, so such a case is told by
// error instead. A 404 has a status and sets error as well.
struct Fetched
{
    int status = 0;
    QByteArray body;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
};

Fetched fetch(QNetworkAccessManager &nam, const QByteArray &method, const QString &url,
    const QByteArray &body = {})
{
    QNetworkRequest req {QUrl(url)};
    // Sent with every method, GET included. The first test reads this header back from the
    // recorded request.
    req.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    QNetworkReply *reply = nam.sendCustomRequest(req, method, body);
    Fetched f;
    bool done = false;
    QObject::connect(reply, &QNetworkReply::finished, [&] {
        f.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // The body is copied out here because the reply is given up for deletion below; callers
        // only ever hold the value.
        f.body = reply->readAll();
        f.error = reply->error();
        done = true;
    });
    EXPECT_TRUE(waitUntil([&] { return done; }));
    reply->deleteLater();
    return f;
}
} // namespace

TEST(ClassroomService, RecordsRequestsExactlyAndAnswersFromRoutes)
{
    StandInTest stand;
    QNetworkAccessManager nam;
    const QString base = stand.service().httpBase();

    const Fetched health = fetch(nam, "GET", base + "__health");
    EXPECT_EQ(health.status, 200);
    EXPECT_EQ(health.body, QByteArray(R"({"data":"ok","success":true})"));

    // An address no route answers is still recorded. The double slash and the escapes are there to
    // show that path and query are kept as sent, neither tidied nor decoded.
    const Fetched post = fetch(nam, "POST", base + "a//b?x=1%2B2&y=%E7%8E%8B", "k=v+w");
    EXPECT_EQ(post.status, 404);
    const auto recorded = stand.http().requestsTo(QStringLiteral("/a//b"));
    // Must stop the test on failure, as the lines below index the first entry.
    ASSERT_EQ(recorded.size(), 1);
    EXPECT_EQ(recorded[0].method, "POST");
    EXPECT_EQ(recorded[0].rawQuery, "x=1%2B2&y=%E7%8E%8B");
    // The same sign differs by place: %2B in the query decodes to a plus, giving 1+2, while a bare
    // plus in the form body means a space, so v+w reads as "v w".
    EXPECT_EQ(recorded[0].query().queryItemValue("x", QUrl::FullyDecoded), QStringLiteral("1+2"));
    EXPECT_EQ(recorded[0].body, "k=v+w");
    EXPECT_EQ(recorded[0].form().queryItemValue("k", QUrl::FullyDecoded), QStringLiteral("v w"));
    EXPECT_EQ(recorded[0].header("content-type"), "application/x-www-form-urlencoded");
}

// The classroom takes the odd code after a member's for that member's screen
// share and ignores the video state of odd codes: every student of a lesson
// has an even code, and the code after any member's is nobody's.
TEST(ClassroomService, StudentsHaveEvenUserCodesAndNoShareCodeIsAUsers)
{
    StandInTest stand;
    ServiceData &data = ServiceData::of(stand.service());
    // Counts the students checked, so that a span of days without lessons cannot pass as a
    // success.
    int students = 0;
    // Fifteen days, a week either side of today, since lessons are looked up by date.
    for (int day = -7; day <= 7; ++day) {
        for (const QJsonValue &lesson : data.lessonsOn(QDate::currentDate().addDays(day))) {
            for (const QJsonValue &v : lesson.toObject().value("userCodeList").toArray()) {
                const QString userId = v.toObject().value("userId").toString();
                const qint64 code = v.toObject().value("userCode").toInteger();
                const std::optional<QJsonObject> user = data.userByCode(code);
                ASSERT_TRUE(user) << code;
                EXPECT_EQ(user->value("userId").toString(), userId) << code;
                // Checked before the teacher is skipped, so the code after hers must be free too;
                // only the even rule leaves her out.
                EXPECT_FALSE(data.userByCode(code + 1)) << code;
                if (userId == data.teacher().userId)
                    continue;
                EXPECT_EQ(code % 2, 0) << userId.toStdString() << " " << code;
                ++students;
            }
        }
    }
    EXPECT_GT(students, 0);
}

TEST(ClassroomService, ScriptsTakePrecedenceInOrderAndExpire)
{
    StandInTest stand;
    QNetworkAccessManager nam;
    const QString url = stand.service().httpBase() + "__health";

    // The last argument is how many requests a script answers. The first fetch uses up "first",
    // the second uses up "slow" after its 50 ms, and the third meets the dropped connection.
    stand.http().script("GET", "/__health", StandInReply::failure(QStringLiteral("first")), 1);
    StandInReply slow = StandInReply::success(QStringLiteral("slow"));
    slow.delayMs = 50;
    stand.http().script("GET", "/__health", slow, 1);
    StandInReply dropped;
    dropped.dropConnection = true;
    // Forever: the network stack retries an idempotent GET once on its own.
    stand.http().script("GET", "/__health", dropped, -1);

    EXPECT_EQ(fetch(nam, "GET", url).body, QByteArray(R"({"msg":"first","success":false})"));
    EXPECT_EQ(fetch(nam, "GET", url).body, QByteArray(R"({"data":"slow","success":true})"));
    EXPECT_NE(fetch(nam, "GET", url).error, QNetworkReply::NoError);
    // The dropping script never runs out, so the route's own answer returns only once the scripts
    // are cleared.
    stand.http().clearScripts();
    EXPECT_EQ(fetch(nam, "GET", url).body, QByteArray(R"({"data":"ok","success":true})"));
}

TEST(ClassroomService, TheDrivesDocumentsShowAsPages)
{
    StandInTest stand;
    QNetworkAccessManager nam;
    const QString base = stand.service().httpBase();
    // The whole address becomes one query value, so its colon, slashes and the < in the file name
    // are all escaped.
    const QString furl = QString::fromLatin1(
        QUrl::toPercentEncoding(base + QStringLiteral("web/client/skydrive/files/a<b.pdf")));

    const Fetched viewer = fetch(nam, "GET",
        base + QStringLiteral("web/office?syn=true&displaytype=normal&ssl=1&sn=0&furl=") + furl);
    EXPECT_EQ(viewer.status, 200);
    EXPECT_TRUE(viewer.body.contains("/web/office/page?n="));
    // The file's name cannot close the viewer's script.
    EXPECT_TRUE(viewer.body.contains(R"(["a\u003cb.pdf"])"));
    EXPECT_FALSE(viewer.body.contains("a<b"));

    // The drive's diagnosis report is a page of its own, loaded as it is.
    const Fetched report
        = fetch(nam, "GET", base + QStringLiteral("web/client/skydrive/files/report.html"));
    EXPECT_EQ(report.status, 200);
    EXPECT_TRUE(report.body.startsWith("<!DOCTYPE html>"));

    // Pages count from zero: 2 is found and 3 is not. "one" must not be answered as page 0, which
    // is what a failed QString::toInt would yield.
    const struct
    {
        const char *n;
        int status;
    } pages[] = {{"0", 200}, {"2", 200}, {"3", 404}, {"-1", 404}, {"one", 404}};
    for (const auto &page : pages) {
        const Fetched f = fetch(
            nam, "GET", base + QStringLiteral("web/office/page?n=") + QLatin1String(page.n));
        EXPECT_EQ(f.status, page.status) << page.n;
        if (page.status == 200) {
            // Bytes that are no PNG give a null image of size 0 by 0, so comparing the size also
            // proves that the body decodes.
            EXPECT_EQ(QImage::fromData(f.body, "PNG").size(), QSize(595, 842)) << page.n;
        }
    }
}

// The scripted student asks for lianmai only while she has time left: the
// teacher would learn she has none only after accepting.
TEST(ClassroomServiceStudents, ALianmaiIsAskedForOnlyWithTimeLeft)
{
    for (const qint64 seconds : {qint64(0), qint64(60)}) {
        SCOPED_TRACE(seconds);
        // A new service for each case, so no seat, setting or message of the first round is left
        // for the second.
        ClassroomService service;
        ASSERT_TRUE(service.start());
        service.signalling().setLianmaiSeconds(seconds);
        QString classId;
        // Takes today's first lesson with at least two students.
        for (const QJsonValue &v : ServiceData::of(service).lessonsOn(QDate::currentDate()))
            if (v.toObject().value("studentIdList").toArray().size() >= 2) {
                classId = v.toObject().value("id").toString();
                break;
            }
        ASSERT_FALSE(classId.isEmpty());
        SeatedStudents &seated = SeatedStudents::of(service);
        SeatedStudents::Steps steps {3, 2, 0, 0};
        // The same scaled delay sets when the student asks and, below, how long the test waits.
        steps.lianmaiAfterMs = scaledMs(200);
        seated.setSteps(steps);
        seated.setEnabled(true);
        // The helper signs in with the teacher's user id, so this client collects what the teacher
        // would receive.
        auto teacher = enteredStudent(service.signallingPort(),
            memberLogin(ServiceData::of(service).teacher().userId, classId, 2));
        // With no time left nothing is expected, and that can be told only by waiting past the
        // moment of asking, here by a further scaled 300 ms.
        ASSERT_TRUE(outlastTimers(steps.lianmaiAfterMs + scaledMs(300)));
        ASSERT_TRUE(reachedStudent(service.signalling(), classId, *teacher));
        int requests = 0;
        // The control message has a type of its own, so only requests are counted. 60 seconds left
        // must give exactly one, 0 seconds none.
        for (const auto &m : teacher->messages<ProtoMsg::MicConnection>(
                 SignallingModules::kLive, ProtoMsg::MIC_CONNECTION_CONTROL))
            if (m.type() == ProtoMsg::MIC_CONNECTION_CTRL_TYPE_REQUEST)
                ++requests;
        EXPECT_EQ(requests, seconds > 0 ? 1 : 0);
    }
}
