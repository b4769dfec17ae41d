// What the stand-in answers about a teacher's lessons beyond their list: the
// course names of every kind of lesson, the push address of a recording in a
// lesson or in the temporary classroom, and a student's study material page.
#include "TestSupport.h"

#include "classroom-service/routes/ServiceData.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

// status stays 0 when no HTTP response came, which tells a failed connection from an error page.
struct Fetched
{
    int status = 0;
    QByteArray body;
    QByteArray contentType;
};

// Turns an asynchronous GET into a blocking one: the finished handler copies the results into f
// and sets done, which waitUntil() polls. The copy is needed because the reply belongs to the
// local manager and doesn't outlive this call.
Fetched get(const QString &url)
{
    QNetworkAccessManager nam;
    QNetworkReply *reply = nam.get(QNetworkRequest(QUrl(url)));
    Fetched f;
    bool done = false;
    QObject::connect(reply, &QNetworkReply::finished, [&] {
        f.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        f.body = reply->readAll();
        f.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
        done = true;
    });
    EXPECT_TRUE(waitUntil([&] { return done; }));
    reply->deleteLater();
    return f;
}

// A body that isn't a JSON object gives an empty one, whose lookups yield defaults such as false
// or an empty string. A caller's expectation then fails instead of the parsing.
QJsonObject json(const Fetched &f)
{
    return QJsonDocument::fromJson(f.body).object();
}

} // namespace

TEST(StandInLessons, EveryLessonHasACourseNameOneToOneIncluded)
{
    StandInTest stand;
    const ServiceData &data = ServiceData::of(stand.service());
    int oneToOne = 0;
    // Seven days from today take in each weekday once, whichever day the test runs on.
    for (int day = 0; day < 7; ++day) {
        for (const QJsonValue &v : data.lessonsOn(QDate::currentDate().addDays(day))) {
            const QJsonObject lesson = v.toObject();
            EXPECT_FALSE(lesson.value("classCourseName").toString().isEmpty())
                << lesson.value("id").toString().toStdString();
            // A classType of 0 is a one-to-one lesson, and its course name must end with the
            // Chinese words for that.
            if (lesson.value("classType").toInt() == 0) {
                ++oneToOne;
                EXPECT_TRUE(lesson.value("classCourseName").toString().endsWith("一对一"));
            }
        }
    }
    // Without this count the check in the branch above could pass by not running at all.
    EXPECT_GT(oneToOne, 0);
}

TEST(StandInLessons, ATemporaryClassroomGetsAPushAddressAsALessonDoes)
{
    StandInTest stand;
    const ServiceData &data = ServiceData::of(stand.service());
    const QString base = stand.service().httpBase() + "live/ali/live/rtmp/pushUrl?classId=";
    // QJsonArray::first() needs a non-empty array, so this test relies on the service having a
    // lesson today, weekends included.
    const QString lesson
        = data.lessonsOn(QDate::currentDate()).first().toObject().value("id").toString();
    const QString temporary = data.tempClassroom().value("id").toString();
    for (const QString &id : {lesson, temporary}) {
        const QJsonObject reply = json(get(base + id));
        EXPECT_TRUE(reply.value("success").toBool()) << id.toStdString();
        // data is the address itself as a string. Parsed as a URL, it shows the class id at the
        // end of its path and the media room in its query.
        const QUrl address(reply.value("data").toString());
        EXPECT_EQ(address.scheme(), QStringLiteral("rtmp")) << id.toStdString();
        EXPECT_TRUE(address.path().endsWith(id));
        EXPECT_FALSE(QUrlQuery(address).queryItemValue("room").isEmpty());
    }
    // The temporary classroom's media room is its own.
    const QUrl address(json(get(base + temporary)).value("data").toString());
    // The room is "T-" followed by the classroom's numeric pid, so a pid of 42 gives "T-42".
    EXPECT_EQ(QUrlQuery(address).queryItemValue("room"),
        QStringLiteral("T-") + QString::number(data.tempClassroom().value("pid").toInteger()));
    // An id that belongs to neither a lesson nor the temporary classroom gets success false in
    // place of an address.
    EXPECT_FALSE(json(get(base + "nobody")).value("success").toBool());
}

TEST(StandInLessons, TheStudyMaterialPageListsTheLessonsFilesForDownload)
{
    StandInTest stand;
    const ServiceData &data = ServiceData::of(stand.service());
    const QString lesson
        = data.lessonsOn(QDate::currentDate()).first().toObject().value("id").toString();
    const Fetched page = get(stand.service().httpBase() + "web/lecture/learnData?studentId=2001"
        + "&teacherId=10001&lessonNo=" + lesson + "&isTeacher=1&device=pc");
    ASSERT_EQ(page.status, 200);
    EXPECT_TRUE(page.contentType.startsWith("text/html"));
    const QString html = QString::fromUtf8(page.body);
    EXPECT_FALSE(html.contains("no such route"));
    const QJsonArray files = data.teachFiles(lesson);
    // The expected files come from the service's own data, so the test follows changes to that
    // set. An empty list has to stop the test here: the loop would pass without checking anything,
    // and first() further down needs an element.
    ASSERT_FALSE(files.isEmpty());
    for (const QJsonValue &f : files) {
        EXPECT_TRUE(html.contains(f.toObject().value("fileName").toString()));
        // Name and address are searched as plain text, so an address that the page wrote with HTML
        // escapes, "&amp;" for "&", would not be found.
        EXPECT_TRUE(html.contains(f.toObject().value("fileUrl").toString()))
            << f.toObject().value("fileUrl").toString().toStdString();
    }
    // What the client's preview answers: downloads, a browser page, closing.
    EXPECT_TRUE(html.contains("downloadLearnData"));
    EXPECT_TRUE(html.contains("extra_open"));
    EXPECT_TRUE(html.contains("closeDialog"));
    // Each file downloads from where the page says.
    const Fetched file = get(files.first().toObject().value("fileUrl").toString());
    EXPECT_EQ(file.status, 200);
    // "%PDF" is how a PDF file begins, so this tells a document from an error page sent with
    // status 200.
    EXPECT_TRUE(file.body.startsWith("%PDF"));
}

// The schedule's report links ("查看报告", "去核录") and the study material's
// browser page open where the client looks for them: under the maker pages.
TEST(StandInLessons, ReportLinksOpenTheirPages)
{
    StandInTest stand;
    const QString lesson = ServiceData::of(stand.service())
                               .lessonsOn(QDate::currentDate())
                               .first()
                               .toObject()
                               .value("id")
                               .toString();
    // The variable has to be set by now and end in a slash, since "maker/" is appended directly.
    // Unset, it reads as an empty string and the addresses below have no host.
    const QString makerPages = qEnvironmentVariable("TALIRO_WEB_BASE") + "maker/";
    const Fetched material = get(stand.service().httpBase()
        + "web/lecture/learnData?studentId=2001&teacherId=10001&lessonNo=" + lesson);
    // Takes the report link out of the page's script data: the group captures the quoted value
    // after "uri": that contains "studyreport". JSON may write a slash as "\/", so "a\/b" is
    // turned back into "a/b" before fetching. The re delimiter is needed because the pattern
    // itself contains )" and would end a plain raw string early. Without a match, linked is empty
    // and the last row below fails.
    const auto linked = QRegularExpression(R"re("uri":"([^"]*studyreport[^"]*)")re")
                            .match(QString::fromUtf8(material.body))
                            .captured(1)
                            .replace(QStringLiteral("\\/"), QStringLiteral("/"));
    // The first two addresses are put together here, while the third is the link the material page
    // really carries, so a page that links elsewhere is noticed.
    const struct
    {
        QString address;
        QString title;
    } pages[] = {
        {makerPages + "studyreport?id=" + lesson, QStringLiteral("学习报告")},
        {makerPages + "checkreport?id=" + lesson, QStringLiteral("课堂核录")},
        {linked, QStringLiteral("学习报告")},
    };
    for (const auto &page : pages) {
        SCOPED_TRACE(page.address.toStdString());
        const Fetched fetched = get(page.address);
        EXPECT_EQ(fetched.status, 200);
        EXPECT_TRUE(fetched.contentType.startsWith("text/html"));
        // The title tells the two kinds of page apart, and the lesson id shows that the page was
        // made for the lesson asked about.
        EXPECT_TRUE(QString::fromUtf8(fetched.body).contains(page.title));
        EXPECT_TRUE(QString::fromUtf8(fetched.body).contains(lesson));
    }
}
