#include "RequestTable.h"

using namespace RequestTable;

namespace {

// Adds nothing to its base; the separate name groups these tests. The base's SetUp stores user
// 1001 and token tok-123, which is why those values appear in the expected queries although no
// caller passes them.
class LessonRequests : public RequestFamilyTest
{
};

} // namespace

// Sends each row four times, once for each kind of reply. The four Outcomes at the end of a row
// follow a fixed order: success, refusal with a message, refusal without one, and a body that is
// no JSON. Swapping two of them still compiles, so keep the order when adding a row.
TEST_F(LessonRequests, EachRequestAndWhatItsCallerReceives)
{
    // The lambda that uses this map captures it by reference, so it must live until runTable has
    // returned. Its from and to end up both in the path and in the query, while pageNo goes to the
    // query only.
    const HttpParams day {{"from", "2024-03-05"}, {"to", "2024-03-05"}, {"pageNo", 1}};
    // Queries are compared as raw bytes, so the order of the parameters counts as much as their
    // values. JSON bodies, marked by the trailing true, are compared as parsed JSON, so key order
    // does not matter there.
    const std::vector<Row> rows = {
        {"getVideoUrl",
            [&](auto s, auto f) {
                // Only classId comes from the caller; the token and userId are added from
                // Preferences. A refusal gives no value here, so even the service's own message
                // does not reach the caller.
                http.getVideoUrl({{"classId", "8202403050"}}, s, f);
            },
            {"GET", "/live/classroom/getVideoUrl",
                "access_token=tok-123&classId=8202403050&userId=1001"},
            R"({"success":true,"data":"https://v.example/8202403050.mp4"})",
            ok(R"("https://v.example/8202403050.mp4")"), failNothing(), failNothing(),
            failNothing()},
        {"getMonthArrangementCount",
            [&](auto s, auto f) {
                // The date is used up by the path, after the stored user id, and does not return
                // in the query. A refusal is told in one fixed text, which replaces the service's
                // message 服务繁忙.
                http.getMonthArrangementCount({{"date", "2024-03"}}, s, f);
            },
            {"GET", "/ravoraziv/teacher/arrangements/count/1001/2024-03",
                "access_token=tok-123&userId=1001"},
            R"({"success":true,"data":[{"day":"2024-03-05","count":2}]})",
            ok(R"([{"day":"2024-03-05","count":2}])"), fail("月课表数请求失败，请刷新重试"),
            fail("月课表数请求失败，请刷新重试"), fail("月课表数请求失败，请刷新重试")},
        {"getMonthArrangementCount, self-study",
            [&](auto s, auto f) {
                // An entry other than date does go to the query, ahead of the token, and leaves
                // the path as it was. The empty list in the reply counts as a success.
                http.getMonthArrangementCount({{"date", "2024-03"}, {"lumoraFlag", 1}}, s, f);
            },
            {"GET", "/ravoraziv/teacher/arrangements/count/1001/2024-03",
                "lumoraFlag=1&access_token=tok-123&userId=1001"},
            R"({"success":true,"data":[]})", ok("[]"), fail("月课表数请求失败，请刷新重试"),
            fail("月课表数请求失败，请刷新重试"), fail("月课表数请求失败，请刷新重试")},
        {"getTeacherArrangements", [&](auto s, auto f) { http.getTeacherArrangements(day, s, f); },
            {"GET",
                "/live/course/arrangement/teacher/1001/from/2024-03-0500:00:00/to/"
                "2024-03-0523:59:59/null",
                "access_token=tok-123&from=2024-03-05&orderBy=timeFrom&pageNo=1&pageSize=100&"
                "sortType=ASC&to="
                "2024-03-05&userId=1001"},
            R"({"success":true,"data":[{"id":"8202403050","prepared":true}]})",
            ok(R"([{"id":"8202403050","prepared":true}])"), fail("服务繁忙"), fail("课堂数据错误"),
            fail("课堂数据错误")},
        {"getUserSig", [&](auto s, auto f) { http.getUserSig(s, f); },
            {"GET", "/live/tls/signDemo", "access_token=tok-123&loginName=1001&userId=1001"},
            R"({"success":true,"data":{"sig":"eJx1","expire":604800}})",
            ok(R"({"sig":"eJx1","expire":604800})"), failNothing(), failNothing(), failNothing()},
        {"enterClassroom",
            [&](auto s, auto f) { http.enterClassroom(QStringLiteral("8202403050"), s, f); },
            {"GET", "/live/classroom/goIntoClassroom",
                "access_token=tok-123&arrangementId=8202403050"},
            R"({"success":true,"data":{"classRoomInfo":{"data":{"pid":103050}}}})",
            ok(R"({"classRoomInfo":{"data":{"pid":103050}}})"), fail("goIntoClassroom业务失败"),
            fail("goIntoClassroom业务失败"), fail("goIntoClassroom业务失败")},
        {"getPushUrl",
            [&](auto s, auto f) {
                // The caller gets the bare address: ok() parses the quoted JSON text, so the
                // quotes are not part of the expected value.
                http.getPushUrl({{"classId", "8202403050"}}, s, f);
            },
            {"GET", "/live/ali/live/rtmp/pushUrl",
                "access_token=tok-123&classId=8202403050&userId=1001"},
            R"({"success":true,"data":"rtmp://push.example/live/8202403050"})",
            ok(R"("rtmp://push.example/live/8202403050")"), failNothing(), failNothing(),
            failNothing()},
        {"getHomeworkLesson", [&](auto s, auto f) { http.getHomeworkLesson("8202403050", s, f); },
            {"GET", "/live/homework/getLesson/8202403050", ""},
            R"({"success":true,"data":[{"pageId":"p1"}]})", ok(R"([{"pageId":"p1"}])"),
            failNothing(), failNothing(), failNothing()},
        {"getLastHomeworkLesson",
            [&](auto s, auto f) { http.getLastHomeworkLesson("8202403050", s, f); },
            {"GET", "/live/homework/getLastTimeLesson/8202403050", ""},
            R"({"success":true,"data":[]})", ok("[]"), failNothing(), failNothing(), failNothing()},
        {"updateChannel", [&](auto s, auto f) { http.updateChannel(true, "8202403050", s, f); },
            {"POST", "/live/channel/updateChannelByArrId", "",
                R"({"channelKey":"T","arrangementId":"8202403050"})", true},
            R"({"success":true,"msg":"切换成功"})", ok(), fail("服务繁忙"), fail("切换失败"),
            fail("切换失败")},
        {"updateChannel to S",
            [&](auto s, auto f) { http.updateChannel(false, "8202403051", s, f); },
            {"POST", "/live/channel/updateChannelByArrId", "",
                R"({"channelKey":"S","arrangementId":"8202403051"})", true},
            R"({"success":true})", ok(), fail("服务繁忙"), fail("切换失败"), fail("切换失败")},
        {"createRtcToken", [&](auto s, auto f) { http.createRtcToken(5001, "103050", s, f); },
            {"POST", "/live/agora/createRtcTokenAndUserInfo", "",
                R"({"userCode":5001,"classRoomId":"103050"})", true},
            R"({"success":true,"data":{"token":"006abc"}})", ok(R"("006abc")"), failNothing(),
            failNothing(), failNothing()},
    };
    // These two bodies are the refusals with and without a message; the malformed one keeps its
    // default, an HTML page. A failed ASSERT inside runTable returns from it at once, so the rows
    // after a broken one are not run.
    runTable(standIn, rows, {R"({"success":false,"msg":"服务繁忙"})", R"({"success":false})"});
}

// Replies whose shape decides between the Part's branches.
TEST_F(LessonRequests, ReplyShapesThatDecide)
{
    // Unlike runTable, this compares only the outcome, so cases can use short ids and leave the
    // request unchecked. Several cases mark a boundary. A push address of two characters fails and
    // one of three succeeds. A refused entry passes on its message unless that is empty, when the
    // fixed text takes over. For the channel switch only the boolean true is a success: the text
    // "true" fails, and then msg is the failure text.
    runScripted(standIn,
        {
            {"day list: HTTP 500 with a message", "GET", "/live/course/arrangement/teacher/*",
                [&](auto s, auto f) {
                    // The body has no success field and the status is 500, yet its msg still
                    // becomes the failure text.
                    http.getTeacherArrangements(
                        {{"from", "2024-03-05"}, {"to", "2024-03-05"}}, s, f);
                },
                R"({"msg":"系统维护中"})", 500, fail("系统维护中")},
            {"video address missing: empty text", "GET", "/live/classroom/getVideoUrl",
                [&](auto s, auto f) {
                    // A success without data gives empty text, so the success callback alone does
                    // not promise an address.
                    http.getVideoUrl({{"classId", "1"}}, s, f);
                },
                R"({"success":true})", 200, ok(R"("")")},
            {"month data not a list", "GET", "/ravoraziv/teacher/arrangements/count/*",
                [&](auto s, auto f) {
                    // The reply says success, but data is an object where a list is needed, so the
                    // caller hears the same fixed text as after a refusal.
                    http.getMonthArrangementCount({{"date", "2024-03"}}, s, f);
                },
                R"({"success":true,"data":{"day":"2024-03-05"}})", 200,
                fail("月课表数请求失败，请刷新重试")},
            {"entry refused with data and a message", "GET", "/live/classroom/goIntoClassroom",
                [&](auto s, auto f) { http.enterClassroom(QStringLiteral("1"), s, f); },
                R"({"success":false,"msg":"课堂已结束","data":{}})", 200, fail("课堂已结束")},
            {"entry refused with data, empty message", "GET", "/live/classroom/goIntoClassroom",
                [&](auto s, auto f) { http.enterClassroom(QStringLiteral("1"), s, f); },
                R"({"success":false,"msg":"","data":{}})", 200, fail("goIntoClassroom业务失败")},
            {"push address of two characters", "GET", "/live/ali/live/rtmp/pushUrl",
                [&](auto s, auto f) { http.getPushUrl({}, s, f); },
                R"({"success":true,"data":"rt"})", 200, failNothing()},
            {"push address of three characters", "GET", "/live/ali/live/rtmp/pushUrl",
                [&](auto s, auto f) { http.getPushUrl({}, s, f); },
                R"({"success":true,"data":"rtm"})", 200, ok(R"("rtm")")},
            {"channel switch: success as text", "POST", "/live/channel/updateChannelByArrId",
                [&](auto s, auto f) { http.updateChannel(true, "1", s, f); },
                R"({"success":"true","msg":"ok"})", 200, fail("ok")},
            {"channel switch: success with any message", "POST",
                "/live/channel/updateChannelByArrId",
                [&](auto s, auto f) { http.updateChannel(true, "1", s, f); },
                R"({"success":true,"msg":"失败了"})", 200, ok()},
            {"channel switch: bare JSON fragment", "POST", "/live/channel/updateChannelByArrId",
                [&](auto s, auto f) { http.updateChannel(true, "1", s, f); }, "true", 200,
                fail("切换失败")},
            {"media token missing: empty text", "POST", "/live/agora/createRtcTokenAndUserInfo",
                [&](auto s, auto f) { http.createRtcToken(1, "1", s, f); },
                R"({"success":true,"data":{}})", 200, ok(R"("")")},
            {"homework data not a list", "GET", "/live/homework/getLesson/*",
                [&](auto s, auto f) { http.getHomeworkLesson("1", s, f); },
                R"({"success":true,"data":{}})", 200, failNothing()},
        });
}

// Makes the same request twice, first with a reply that lacks sig and then with one that has it,
// and reads the stored signature after each. Storing is a side effect of getUserSig, apart from
// the value its caller receives.
TEST_F(LessonRequests, UserSignatureIsStoredOnlyWhenTheReplyCarriesOne)
{
    // A recognisable earlier value makes an unwanted overwrite visible, even one with empty text.
    Preferences::shared().setValue(QStringLiteral("old-sig"), PrefKeys::kTXYSigId);

    // The reply is a success and carries data, only without sig. That ends in a failure with a
    // text, whereas the refused replies in the table above fail with no value.
    standIn.http().script(
        "GET", "/live/tls/signDemo", StandInReply::success(QJsonObject {{"expire", 1}}));
    // The network answered: the caller hears the cause.
    EXPECT_EQ(outcomeOf([&](auto s, auto f) { http.getUserSig(s, f); }), fail("sig为空"));
    // The callback has run by now, so a wrong write would already show.
    EXPECT_EQ(Preferences::shared().stringForKey(PrefKeys::kTXYSigId), "old-sig");

    standIn.http().script(
        "GET", "/live/tls/signDemo", StandInReply::success(QJsonObject {{"sig", "new-sig"}}));
    // The caller receives the whole data object, while the preference holds only the text of sig.
    EXPECT_EQ(
        outcomeOf([&](auto s, auto f) { http.getUserSig(s, f); }), ok(R"({"sig":"new-sig"})"));
    EXPECT_EQ(Preferences::shared().stringForKey(PrefKeys::kTXYSigId), "new-sig");
}

// Takes enterClassroom through a missing token, an empty id, an absent id and a dropped
// connection. The first three end before anything is sent and only the last dismisses the overlay,
// so the counters are read in between.
TEST_F(LessonRequests, ClassroomEntryChecksItsInputsAndHidesTheOverlay)
{
    // The token is tested first; nothing is sent for either.
    Preferences::shared().setValue(QVariant(), PrefKeys::userToken);
    // Token and id are both missing here, so hearing about the token is what proves which check
    // comes first.
    EXPECT_EQ(outcomeOf([&](auto s, auto f) { http.enterClassroom(QString(), s, f); }),
        fail("token为空"));
    // Restores the token, which leaves the id as the only thing missing.
    signIn();
    EXPECT_EQ(outcomeOf([&](auto s, auto f) { http.enterClassroom(QString(), s, f); }),
        fail("arrangementId为空"));
    // The id is an optional, and no value is refused in the same words as empty text.
    EXPECT_EQ(outcomeOf([&](auto s, auto f) { http.enterClassroom(std::nullopt, s, f); }),
        fail("arrangementId为空"));
    // Covers the three calls above together: none sent a request, and none dismissed the overlay.
    EXPECT_TRUE(standIn.http().requests().empty());
    EXPECT_EQ(ui.dismissals, 0);

    // A dropped connection: the overlay goes, the failure names the network error.
    StandInReply dropped;
    dropped.dropConnection = true;
    // For ever: the client retries a request whose connection closed once.
    standIn.http().script("GET", "/live/classroom/goIntoClassroom", dropped, -1);
    const auto got = outcomeOf(
        [&](auto s, auto f) { http.enterClassroom(QStringLiteral("8202403050"), s, f); });
    // outcomeOf returns nullopt when no callback ran in time, so the test has to stop here before
    // got is dereferenced.
    ASSERT_TRUE(got.has_value());
    EXPECT_FALSE(got->success);
    // The operation's own words come first, then a colon and the code -100; the text after the
    // code is left open.
    EXPECT_TRUE(got->value.toString().startsWith("goIntoClassroom请求失败:-100"))
        << qPrintable(got->value.toString());
    // The count is for the whole test, so 1 means that this failure dismissed the overlay once and
    // the refused calls did not.
    EXPECT_EQ(ui.dismissals, 1);
    EXPECT_TRUE(ui.notices.isEmpty()) << "a direct request shows no network notice";
}

// Checks that a missing user id still ends in the failure callback, without a request being sent.
// The last part shows the limit of that rule: a stored but empty id is enough for the month count.
TEST_F(LessonRequests, WithoutAStoredUserTheCallerHearsOfIt)
{
    const struct
    {
        const char *name;
        // An invalid QVariant means that no id is stored, while QString("") is an id that is
        // stored and empty. The signature request refuses both.
        QVariant userId;
        Operation operation;
        Outcome expected;
    } cases[] = {
        {"month marks", QVariant(),
            [&](auto s, auto f) {
                http.getMonthArrangementCount({{"date", "2024-03"}}, s, f);
            },
            fail("月课表数请求失败，请刷新重试")},
        {"day list", QVariant(),
            [&](auto s, auto f) {
                http.getTeacherArrangements({{"from", "2024-03-05"}, {"to", "2024-03-05"}}, s, f);
            },
            fail("课堂数据错误")},
        {"user signature", QVariant(), [&](auto s, auto f) { http.getUserSig(s, f); },
            fail("userId为空")},
        {"user signature, empty id", QString(""), [&](auto s, auto f) { http.getUserSig(s, f); },
            fail("userId为空")},
    };
    for (const auto &c : cases) {
        // Stored anew for each case, so no case depends on the one before. The token from SetUp
        // stays, which leaves the user id as the only cause of failure.
        Preferences::shared().setValue(c.userId, PrefKeys::userId);
        EXPECT_EQ(outcomeOf(c.operation), c.expected) << c.name;
    }
    // Read once after the loop, so it covers all the cases; the later part relies on this empty
    // record when it expects exactly one request.
    EXPECT_TRUE(standIn.http().requests().empty());

    // An empty stored id still asks, with the empty id in the path.
    standIn.http().script(
        "GET", "/ravoraziv/teacher/arrangements/count/*", StandInReply::success(QJsonArray()));
    EXPECT_EQ(outcomeOf([&](auto s, auto f) {
        http.getMonthArrangementCount({{"date", "2024-03"}}, s, f);
    }),
        ok("[]"));
    // front() below needs an entry, hence ASSERT and not EXPECT.
    ASSERT_EQ(standIn.http().requests().size(), 1u);
    // The empty id leaves its two slashes side by side: count/, then nothing, then /2024-03.
    EXPECT_EQ(
        standIn.http().requests().front().path, "/ravoraziv/teacher/arrangements/count//2024-03");
}

// The dismissal count runs on through the test: two calls of dismissLoadingAndCallBack make 2, and
// each call of the default failure handler adds one, ending at 4.
TEST_F(LessonRequests, SupportCallbacksHideTheOverlay)
{
    int called = 0;
    // The callback is handed an invalid QVariant, meaning no value, and runs before the call
    // returns, since called is read without any waiting.
    HttpRequest::dismissLoadingAndCallBack([&](const QVariant &v) {
        EXPECT_FALSE(v.isValid());
        ++called;
    });
    // The callback may be left out; the overlay is dismissed all the same, so dismissals reaches 2
    // while called stays at 1.
    HttpRequest::dismissLoadingAndCallBack();
    EXPECT_EQ(called, 1);
    EXPECT_EQ(ui.dismissals, 2);

    // userSigDefaultFailure returns a callback, which is run here at once. An invalid value
    // selects the notice about the network.
    HttpRequest::userSigDefaultFailure()(QVariant());
    EXPECT_EQ(ui.dismissals, 3);
    // A cause means the network answered: entering failed, not the network.
    HttpRequest::userSigDefaultFailure()(QStringLiteral("sig为空"));
    EXPECT_EQ(ui.dismissals, 4);
    // Comparing the whole list fixes the order and shows that the two plain dismissals above gave
    // no notice. The cause is spliced into the second text.
    EXPECT_EQ(ui.notices,
        (QStringList {"网络不正常，请检查您的网络", "哎呀，进入课室失败了，请重新加载（sig为空)"}));
}

// The stand-in's own lessons through the requests the schedule and the
// classroom make: a month with marks, a day with lessons, and a lesson that
// can be entered, replayed and loaded.
TEST_F(LessonRequests, TheStandInsTeacherHasLessonsToEnter)
{
    signIn(QStringLiteral("10001"));
    const auto month = outcomeOf([&](auto s, auto f) {
        http.getMonthArrangementCount({{"date", "2024-03"}}, s, f);
    });
    ASSERT_TRUE(month && month->success);
    // March 2024 has 31 days and five Sundays (3, 10, 17, 24 and 31), which leaves 26 days; the
    // bound of 20 allows some slack.
    EXPECT_GE(month->value.toList().size(), 20); // every day but Sunday
    EXPECT_EQ(month->value.toList().first().toMap().value("day"), "2024-03-01");

    // Monday, 4 March 2024: a one-to-one lesson and a class.
    const auto day = outcomeOf([&](auto s, auto f) {
        // Equal from and to ask for a single day.
        http.getTeacherArrangements(
            {{"from", "2024-03-04"}, {"to", "2024-03-04"}, {"pageNo", 1}}, s, f);
    });
    ASSERT_TRUE(day && day->success);
    const QVariantList lessons = day->value.toList();
    // The exact size also guards first() below, which needs a list that is not empty.
    ASSERT_EQ(lessons.size(), 2);
    const QVariantMap lesson = lessons.first().toMap();
    // This id is used for entry, replay, files, homework and the channel switch, so the steps are
    // tied to a lesson that the day list really offered.
    const QString id = lesson.value("id").toString();
    EXPECT_EQ(lesson.value("timeFrom"), "2024-03-04 16:30:00");
    EXPECT_EQ(lesson.value("teacherId"), "10001");

    const auto entry = outcomeOf([&](auto s, auto f) { http.enterClassroom(id, s, f); });
    ASSERT_TRUE(entry && entry->success);
    const QVariantMap data = entry->value.toMap();
    // Each section wraps its content in a data map of its own, hence the two toMap steps. A
    // missing key gives an empty map, so a wrong shape fails the check and does not crash.
    EXPECT_EQ(data.value("arrangementInfo").toMap().value("data").toMap().value("id"), id);
    EXPECT_TRUE(data.value("classRoomInfo").toMap().value("data").toMap().contains("pid"));
    EXPECT_TRUE(data.value("classRoomSettingInfo")
                    .toMap()
                    .value("data")
                    .toMap()
                    .contains("cameraAreaType"));

    const auto replay = outcomeOf([&](auto s, auto f) {
        http.getVideoUrl({{"classId", id}}, s, f);
    });
    ASSERT_TRUE(replay && replay->success);
    // Only the ending is compared, the lesson's id and .mp4, which leaves the host open.
    EXPECT_TRUE(replay->value.toString().endsWith(id + ".mp4"));

    const auto files = outcomeOf([&](auto s, auto f) {
        // The same id goes under arrangementId here and under classId in the replay request.
        http.getTeachFileList({{"arrangementId", id}}, s, f);
    });
    ASSERT_TRUE(files && files->success);
    EXPECT_FALSE(files->value.toList().isEmpty());
    const auto homework = outcomeOf([&](auto s, auto f) { http.getHomeworkLesson(id, s, f); });
    // Success is enough here; the homework list itself may be empty.
    ASSERT_TRUE(homework && homework->success);

    const auto sig = outcomeOf([&](auto s, auto f) { http.getUserSig(s, f); });
    ASSERT_TRUE(sig && sig->success);
    EXPECT_FALSE(Preferences::shared().stringForKey(PrefKeys::kTXYSigId).isEmpty());

    EXPECT_EQ(outcomeOf([&](auto s, auto f) { http.updateChannel(false, id, s, f); }), ok());
    EXPECT_EQ(outcomeOf([&](auto s, auto f) { http.enterClassroom(QStringLiteral("nope"), s, f); }),
        fail("goIntoClassroom业务失败"));
}
