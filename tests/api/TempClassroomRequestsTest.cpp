#include "RequestTable.h"
#include "api/TempClassroomChannel.h"

using namespace RequestTable;

namespace {

class TempClassroomRequests : public RequestFamilyTest
{
protected:
    // A reader left in place would reach later tests and break the one that expects the default
    // channel T.
    void TearDown() override { TempClassroomChannel::setReader({}); }
};

// The first refusal carries a msg, which must reach the caller as it is. The second has none, so
// the request's own fixed text is expected.
const Refusals kRefusals {R"({"success":false,"msg":"邀请码已过期"})", R"({"success":false})"};

} // namespace

TEST_F(TempClassroomRequests, EachRequestAndWhatItsCallerReceives)
{
    // The reader answers S, which is why channelKey=S appears in the refresh and update rows.
    TempClassroomChannel::setReader([] { return std::optional<QString>("S"); });
    // The fixed failure text differs from request to request. The refresh row also unwraps its
    // reply: the caller gets the text "731022", not the map around it.
    const std::vector<Row> rows = {
        {"getTempClassroom", [&](auto s, auto f) { http.getTempClassroom(s, f); },
            {"GET", "/live/tempclassroom/get", "userId=1001"},
            R"({"success":true,"data":{"inviteCode":"628913","channelKey":"T"}})",
            ok(R"({"inviteCode":"628913","channelKey":"T"})"), fail("邀请码已过期"),
            fail("邀请码无效"), fail("邀请码无效")},
        {"refreshTempClassroom", [&](auto s, auto f) { http.refreshTempClassroom(s, f); },
            {"GET", "/live/tempclassroom/refresh", "access_token=tok-123&channelKey=S&userId=1001"},
            R"({"success":true,"data":{"inviteCode":"731022"}})", ok(R"("731022")"),
            fail("邀请码已过期"), fail("邀请码无效"), fail("邀请码无效")},
        {"getTempClassroomInfo", [&](auto s, auto f) { http.getTempClassroomInfo("628913", s, f); },
            {"GET", "/live/tempclassroom/info", "access_token=tok-123&inviteCode=628913"},
            R"({"success":true,"data":{"classRoomInfo":{"pid":910001}}})",
            ok(R"({"classRoomInfo":{"pid":910001}})"), fail("邀请码已过期"),
            fail("获取临时课堂失败"), fail("获取临时课堂失败")},
        {"updateTempClassroomChannel",
            [&](auto s, auto f) { http.updateTempClassroomChannel(s, f); },
            {"POST", "/live/tempclassroom/updateChannel", "", "channelKey=S&userId=1001"},
            R"({"success":true,"data":{"channelKey":"S"}})", ok(R"({"channelKey":"S"})"),
            fail("邀请码已过期"), fail("刷新失败"), fail("刷新失败")},
    };
    runTable(standIn, rows, kRefusals);
    EXPECT_TRUE(ui.notices.isEmpty()) << "direct requests show no notice";
}

TEST_F(TempClassroomRequests, MissingStoredValuesGoOutEmptyAndTheChannelDefaultsToT)
{
    // Drops the stored token and user id, which the table above saw as tok-123 and 1001. The
    // parameters must still go out, with empty values.
    Preferences::shared().clearForTesting();
    standIn.http().script("GET", "/live/tempclassroom/refresh", StandInReply::success(), -1);
    standIn.http().script("GET", "/live/tempclassroom/info", StandInReply::success(), -1);
    standIn.http().script("POST", "/live/tempclassroom/updateChannel", StandInReply::success(), -1);

    // "success" true without the value: success with nothing.
    EXPECT_EQ(outcomeOf([&](auto s, auto f) { http.refreshTempClassroom(s, f); }), ok());
    // The code holds a space and an ampersand, to show that it is escaped: "1 2&3" travels as
    // 1%202%263 and cannot split the query.
    EXPECT_EQ(outcomeOf([&](auto s, auto f) { http.getTempClassroomInfo("1 2&3", s, f); }), ok());
    EXPECT_EQ(outcomeOf([&](auto s, auto f) { http.updateTempClassroomChannel(s, f); }), ok());

    const auto &sent = standIn.http().requests();
    // The entries are indexed below, so a wrong count has to end the test here.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].rawQuery, "access_token=&channelKey=T&userId=");
    EXPECT_EQ(sent[1].rawQuery, "access_token=&inviteCode=1%202%263");
    EXPECT_EQ(sent[2].body, "channelKey=T&userId=");
}

TEST_F(TempClassroomRequests, ReplyShapes)
{
    // Success needs a JSON true, as the text "true" is refused. A msg is handed over when it is
    // text, even empty text; the number 7 gives way to the fixed message.
    const struct
    {
        const char *name;
        QByteArray reply;
        Outcome expected;
    } cases[] = {
        {"empty message is handed over", R"({"success":false,"msg":""})", fail("")},
        {"a message that is no text", R"({"success":false,"msg":7})", fail("获取临时课堂失败")},
        {"a list, whatever it holds", R"([{"success":true}])", fail("获取临时课堂失败")},
        {"success as text", R"({"success":"true","data":{}})", fail("获取临时课堂失败")},
        {"data null", R"({"success":true,"data":null})", ok()},
    };
    for (const auto &c : cases) {
        standIn.http().script("GET", "/live/tempclassroom/info", StandInReply::json(c.reply));
        EXPECT_EQ(
            outcomeOf([&](auto s, auto f) { http.getTempClassroomInfo("1", s, f); }), c.expected)
            << c.name;
    }
}

// Against the stand-in's own temporary classroom: a fresh code finds the
// classroom, the old one no longer does, and the channel is kept.
TEST_F(TempClassroomRequests, TheStandInsClassroomFollowsItsCode)
{
    signIn(QStringLiteral("10001"));
    const auto room = outcomeOf([&](auto s, auto f) { http.getTempClassroom(s, f); });
    // Covers both a missing answer and a refusal before the value is read.
    ASSERT_TRUE(room && room->success);
    const QString oldCode = room->value.toMap().value("inviteCode").toString();

    TempClassroomChannel::setReader([] { return std::optional<QString>("S"); });
    const auto fresh = outcomeOf([&](auto s, auto f) { http.refreshTempClassroom(s, f); });
    ASSERT_TRUE(fresh && fresh->success);
    // A refresh hands over the code itself, so no map is unpacked here as it was for oldCode.
    const QString newCode = fresh->value.toString();
    EXPECT_NE(newCode, oldCode);

    EXPECT_EQ(outcomeOf([&](auto s, auto f) { http.getTempClassroomInfo(oldCode, s, f); }),
        fail("邀请码无效"));
    const auto found = outcomeOf([&](auto s, auto f) { http.getTempClassroomInfo(newCode, s, f); });
    ASSERT_TRUE(found && found->success);
    EXPECT_EQ(found->value.toMap().value("channelKey"), "S");
    EXPECT_TRUE(
        found->value.toMap().value("classRoomInfo").toMap().value("data").toMap().contains("pid"));
}
