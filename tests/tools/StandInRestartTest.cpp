// What a restarted stand-in still has of what clients stored: avatars,
// classroom layouts and the access tokens it issued.

#include "classroom-service/ClassroomService.h"
#include "classroom-service/StandInHttpServer.h"
#include "classroom-service/routes/ServiceData.h"
#include "classroom-service/routes/StandInAccounts.h"
#include "classroom-service/storage/StandInDatabase.h"

#include "TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Every service of the test uses one data folder; the next test gets the
// default (temporary) one again.
class SharedDataFolder
{
public:
    SharedDataFolder() { StandInDatabase::setDataDirectory(m_dir.path()); }
    ~SharedDataFolder() { StandInDatabase::setDataDirectory(QString()); }

private:
    QTemporaryDir m_dir;
};

struct Answer
{
    int status = 0;
    QByteArray body;
};

// Waits for a reply of the service's own HTTP server.
Answer answerOf(QNetworkReply *reply)
{
    Answer a;
    bool done = false;
    QObject::connect(reply, &QNetworkReply::finished, [&] {
        a.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        a.body = reply->readAll();
        done = true;
    });
    EXPECT_TRUE(waitUntil([&] { return done; }));
    reply->deleteLater();
    return a;
}

// A picture uploaded as the classroom uploads one; its address, empty when
// the service refused it.
QString uploadPicture(ClassroomService &service, const QByteArray &bytes, const QString &name)
{
    const QByteArray boundary = "Boundary-standin-restart";
    QByteArray body = "--" + boundary + "\r\n";
    body += "Content-Disposition: form-data; name=\"file\"; filename=\"" + name.toUtf8()
        + "\"\r\nContent-Type: image/png\r\n\r\n" + bytes + "\r\n--" + boundary + "--\r\n";
    QNetworkRequest request(
        QUrl(service.httpBase() + QStringLiteral("live/upload/imageUpload?userId=10001")));
    request.setRawHeader("Content-Type", "multipart/form-data; boundary=" + boundary);
    QNetworkAccessManager nam;
    const Answer a = answerOf(nam.post(request, body));
    return QJsonDocument::fromJson(a.body).object().value("data").toString();
}

Answer fetch(const QString &address)
{
    QNetworkAccessManager nam;
    return answerOf(nam.get(QNetworkRequest(QUrl(address))));
}
} // namespace

// Clients keep pictures by their address: an upload is still served after a
// restart, and the next one, of the same name, gets an address never given
// before, also by a service on another data folder.
TEST(StandInRestart, UploadedPicturesKeepTheirAddresses)
{
    QString first, second, elsewhere;
    {
        SharedDataFolder folder;
        {
            ClassroomService service;
            ASSERT_TRUE(service.start());
            first = uploadPicture(service, "first picture", QStringLiteral("snipImage.png"));
        }
        ClassroomService restarted;
        ASSERT_TRUE(restarted.start());
        second = uploadPicture(restarted, "second picture", QStringLiteral("snipImage.png"));
        ASSERT_FALSE(first.isEmpty());
        ASSERT_FALSE(second.isEmpty());
        EXPECT_NE(second, first);
        // The address the room's history names, on the restarted service's port.
        const QString path = QUrl(first).path();
        const Answer kept = fetch(restarted.httpBase() + path.mid(1));
        EXPECT_EQ(kept.status, 200);
        EXPECT_EQ(kept.body, QByteArray("first picture"));
        EXPECT_EQ(fetch(second).body, QByteArray("second picture"));
    }
    ClassroomService other;
    ASSERT_TRUE(other.start());
    elsewhere = uploadPicture(other, "third picture", QStringLiteral("snipImage.png"));
    EXPECT_NE(QUrl(elsewhere).path(), QUrl(first).path());
    EXPECT_NE(QUrl(elsewhere).path(), QUrl(second).path());
}

TEST(StandInRestart, AvatarsAndLayoutsSurvive)
{
    SharedDataFolder folder;
    const QString key = QStringLiteral("avatar/10001/1.jpg");
    const QJsonObject layout {{"uId", "10001"}, {"cameraAreaType", 3}, {"logoPositionType", 2},
        {"cameraAreaShow", false}};
    {
        ClassroomService first;
        StandInAccounts &accounts = StandInAccounts::of(first);
        accounts.storeObject(key, QByteArray("\xff\xd8 jpeg bytes"));
        accounts.setHeadImageKey(*accounts.byUserId(QStringLiteral("10001")), key);
        ServiceData::of(first).saveClassroomSetting(QStringLiteral("10001"), layout);
    }

    ClassroomService second;
    StandInAccounts &accounts = StandInAccounts::of(second);
    EXPECT_EQ(accounts.storedObjects().value(key), QByteArray("\xff\xd8 jpeg bytes"));
    EXPECT_EQ(accounts.byUserId(QStringLiteral("10001"))->headImageKey, key);
    // Other accounts keep having no avatar.
    EXPECT_TRUE(accounts.byUserId(QStringLiteral("10002"))->headImageKey.isEmpty());
    EXPECT_EQ(ServiceData::of(second).classroomSetting(QStringLiteral("10001")), layout);
    EXPECT_EQ(ServiceData::of(second).classroomSetting(QStringLiteral("10002")), std::nullopt);
}

TEST(StandInRestart, AccessTokensStayValidAndNewOnesAreNew)
{
    SharedDataFolder folder;
    auto requestWith = [](const QString &token) {
        RecordedRequest r;
        r.rawQuery = "access_token=" + QUrl::toPercentEncoding(token);
        return r;
    };
    QString before;
    {
        ClassroomService first;
        StandInAccounts &accounts = StandInAccounts::of(first);
        before = accounts.issueToken(*accounts.byUserId(QStringLiteral("10001")));
    }
    ClassroomService second;
    StandInAccounts &accounts = StandInAccounts::of(second);
    const StandInAccounts::Account *owner = accounts.authorised(requestWith(before));
    ASSERT_TRUE(owner);
    EXPECT_EQ(owner->userId, QStringLiteral("10001"));
    const QString after = accounts.issueToken(*accounts.byUserId(QStringLiteral("10002")));
    EXPECT_NE(after, before);
    EXPECT_EQ(accounts.authorised(requestWith(after))->userId, QStringLiteral("10002"));
    EXPECT_FALSE(accounts.authorised(requestWith(QStringLiteral("tk+10001/1="))));
}

// The day's lessons keep their times when the service starts again on its
// data folder later that day; another folder started then gets its own.
TEST(StandInRestart, TheDaysLessonsKeepTheirTimes)
{
    const QDate today = QDate::currentDate();
    const auto lessonTimes = [&] {
        ClassroomService service;
        QStringList times;
        for (const QJsonValue &v : ServiceData::of(service).lessonsOn(today))
            times.append(v.toObject().value("id").toString() + QLatin1Char(' ')
                + v.toObject().value("timeFrom").toString());
        return times;
    };
    const auto startingAt
        = [&](QTime time) { ServiceData::setStartTimeForTesting(QDateTime(today, time)); };
    const auto clock = qScopeGuard([] { ServiceData::setStartTimeForTesting({}); });

    QStringList first, restarted;
    {
        SharedDataFolder folder;
        startingAt(QTime(4, 34));
        first = lessonTimes();
        startingAt(QTime(4, 46));
        restarted = lessonTimes();
    }
    const QStringList elsewhere = lessonTimes();

    EXPECT_EQ(restarted, first);
    const QString day = today.toString(Qt::ISODate);
    EXPECT_TRUE(first.filter(day + " 04:54:00").size() == 1) << first.join(", ").toStdString();
    EXPECT_TRUE(elsewhere.filter(day + " 05:06:00").size() == 1)
        << elsewhere.join(", ").toStdString();
}
