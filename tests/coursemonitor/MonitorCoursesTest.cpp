#include "../schedule/ScheduleFixture.h"

#include "core/StoredCredentials.h"
#include "coursemonitor/MonitorCoursesVC.h"
#include "RequestsAnswered.h"

#include <QUrlQuery>
#include <QWebEnginePage>

namespace {

class MonitorCourses : public ScheduleFixture
{
protected:
    void SetUp() override
    {
        // Qt WebEngine reads this variable when it starts up, so it has to be set before any web
        // view exists.
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        ScheduleFixture::SetUp();
    }
    void TearDown() override
    {
        // Preferences are shared by the whole process; without this reset, the orgId written by
        // the address test would reach later tests.
        Preferences::shared().setValue(QVariant(), PrefKeys::orgId);
        ScheduleFixture::TearDown();
    }

    QJsonObject monitored(int i) { return data().monitoredLessons().at(i).toObject(); }
};

} // namespace

TEST_F(MonitorCourses, TheAddressCarriesTheStoredValuesEncoded)
{
    // Only the ending is compared, which leaves the host open. An unset orgId still appears, as an
    // empty parameter.
    EXPECT_TRUE(MonitorCoursesVC::pageAddress().endsWith(
        QStringLiteral("teaching-learning/MonitorClass?userId=10001&orgId=&token=tk-10001")))
        << MonitorCoursesVC::pageAddress().toStdString();
    // Unencoded, the & would end orgId at "o 1" and create a separate x=2 item, hence both checks
    // below.
    Preferences::shared().setValue(QStringLiteral("o 1&x=2"), PrefKeys::orgId);
    const QUrlQuery query(QUrl(MonitorCoursesVC::pageAddress()));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("orgId"), QUrl::FullyDecoded),
        QStringLiteral("o 1&x=2"));
    EXPECT_FALSE(query.hasQueryItem(QStringLiteral("x")));
}

TEST_F(MonitorCourses, OnlyAClassroomIdGivenAsTextEnters)
{
    MonitorCoursesVC tab;
    const QString id = monitored(0).value("id").toString();
    // Wrong in turn: a numeric id, an array, a map instead of JSON text, unparsable text, and two
    // other message names with a valid body.
    const struct
    {
        const char *name;
        QVariant body;
    } ignored[] = {
        {"enter_classroom", QStringLiteral("{\"classroom_id\": %1}").arg(id)},
        {"enter_classroom", QStringLiteral("[\"%1\"]").arg(id)},
        {"enter_classroom", QVariantMap {{"classroom_id", id}}},
        {"enter_classroom", QStringLiteral("not json")},
        {"bridgeEmitter", QStringLiteral("{\"classroom_id\": \"%1\"}").arg(id)},
        {"cloudDriveOpen", QStringLiteral("{\"classroom_id\": \"%1\"}").arg(id)},
    };
    for (const auto &m : ignored)
        tab.handleScriptMessage(QString::fromLatin1(m.name), m.body);
    // Checked before counting, since a zero means little while requests are still under way.
    ASSERT_TRUE(requestsAnswered());
    EXPECT_EQ(requestsTo("/live/classroom/goIntoClassroom"), 0);

    // Differs from the first ignored message only in the quotes around the id.
    tab.handleScriptMessage(
        QStringLiteral("enter_classroom"), QStringLiteral("{\"classroom_id\": \"%1\"}").arg(id));
    ASSERT_TRUE(waitUntil([&] { return opened.size() == 1; }));
    const auto enter = standIn.http().requestsTo("/live/classroom/goIntoClassroom");
    ASSERT_EQ(enter.size(), 1);
    EXPECT_EQ(enter[0].query().queryItemValue("arrangementId"), id);
}

TEST_F(MonitorCourses, TheLessonOfTheReplyDecidesRoomKindTeacherAndPreviousLesson)
{
    const struct
    {
        int index;
        bool studyHub;
        qint64 userCode; // the lesson teacher's, asked for on channel S
    } cases[] = {{1, true, 5001}, {2, false, 2000288}};
    for (const auto &c : cases) {
        opened.clear();
        const QString id = monitored(c.index).value("id").toString();
        data().channels.insert(id, QStringLiteral("S"));
        MonitorCoursesVC tab;
        // The request log keeps growing across cases, so each one expects its own starting count
        // plus one.
        const int before = requestsTo("/live/agora/createRtcTokenAndUserInfo");
        tab.enterClassroom(id);
        EXPECT_TRUE(DJLayerView::instance()->isShowing());
        ASSERT_TRUE(waitUntil([&] { return opened.size() == 1; })) << id.toStdString();
        const auto token = standIn.http().requestsTo("/live/agora/createRtcTokenAndUserInfo");
        ASSERT_EQ(int(token.size()), before + 1);
        EXPECT_EQ(token.back().json().value("userCode").toInteger(), c.userCode);
        EXPECT_EQ(Global::shared().isStudyHubRoom, c.studyHub);
        EXPECT_FALSE(Global::shared().isTempClass);
        ASSERT_TRUE(opened[0].lesson);
        EXPECT_EQ(opened[0].lesson->tableId, id) << "the reply's lesson is the previous one";
        EXPECT_FALSE(opened[0].temporary);
    }
}

TEST_F(MonitorCourses, AnUnknownClassroomShowsTheServicesReason)
{
    MonitorCoursesVC tab;
    tab.enterClassroom(QStringLiteral("8000000000"));
    const auto [text, overlayGone] = awaitNotice();
    EXPECT_FALSE(text.isEmpty());
    EXPECT_TRUE(overlayGone);
    EXPECT_TRUE(opened.empty());
}

TEST_F(MonitorCourses, ThePagesButtonEntersItsLesson)
{
    MonitorCoursesVC tab;
    tab.resize(1000, 700);
    tab.show();
    EXPECT_TRUE(tab.wkView()->hasLoaded);
    const QString id = monitored(0).value("id").toString();
    // Once the page lists the lesson, its button is pressed once.
    const QString click
        = QStringLiteral("var b = document.getElementById('enter-%1'); if (b) b.click(); !!b")
              .arg(id);
    // runJavaScript() answers later, through its callback, while the wait keeps polling. `pending`
    // allows one script at a time, and `clicked` stops further presses; a missing button returns
    // false, so the next poll tries again.
    bool clicked = false, pending = false;
    ASSERT_TRUE(waitUntil(
        [&] {
            if (!clicked && !pending) {
                pending = true;
                tab.wkView()->page()->runJavaScript(click, [&](const QVariant &v) {
                    clicked = v.toBool();
                    pending = false;
                });
            }
            return opened.size() == 1;
        }));
    EXPECT_EQ(opened[0].lesson->tableId, id);
    // A single page request shows that the retries ran against the same loaded page.
    EXPECT_EQ(requestsTo("/web/client-dev/teaching-learning/MonitorClass"), 1);
}
