/*
 * Checks the classroom requests of http one by one: what goes out for a class mode change, a
 * layout read, a layout save and a user code lookup, and which value comes back to the caller. The
 * first test runs a table through runTable, the second varies only the reply, and the third
 * scripts nothing and relies on what standIn itself remembers. Class mode changes pass a refusal's
 * message on, while the other requests replace it with a fixed text of their own.
 */
#include "RequestTable.h"

using namespace RequestTable;

namespace {

class ClassroomSettingsRequests : public RequestFamilyTest
{
};

} // namespace

TEST_F(ClassroomSettingsRequests, EachRequestAndWhatItsCallerReceives)
{
    // Reading a row: the call, the request it must produce, a successful reply and its outcome,
    // then the failure outcomes. The first two of those answer the refusals handed to runTable, in
    // that order. For updateClassMode the refusal with a message yields that message and the one
    // without yields the fixed text; getClassroomSetting gives its fixed text for both.
    const std::vector<Row> rows = {
        {"updateClassMode focus",
            [&](auto s, auto f) { http.updateClassMode(true, "8202403050", s, f); },
            {"POST", "/live/classMode/updateModeByArrId", "",
                R"({"classMode":"FOCUS","arrangementId":"8202403050"})", true},
            R"({"success":true,"data":{"classMode":"FOCUS"}})", ok(R"({"classMode":"FOCUS"})"),
            fail("服务繁忙"), fail("切换模式失败"), fail("切换模式失败")},
        {"updateClassMode common",
            [&](auto s, auto f) { http.updateClassMode(false, "8202403050", s, f); },
            {"POST", "/live/classMode/updateModeByArrId", "",
                R"({"classMode":"COMMON","arrangementId":"8202403050"})", true},
            R"({"success":true})", ok(), fail("服务繁忙"), fail("切换模式失败"),
            fail("切换模式失败")},
        // The address has a doubled slash before "live"; Qt's HTTP stack
        // normalises the path it puts on the request line, so one arrives.
        {"getClassroomSetting", [&](auto s, auto f) { http.getClassroomSetting("1001", s, f); },
            {"GET", "/live/classroom/setting/get", "uid=1001"},
            R"({"success":true,"data":{"cameraAreaType":2,"logoPositionType":3}})",
            ok(R"({"cameraAreaType":2,"logoPositionType":3})"), fail("获取课堂设置布局失败"),
            fail("获取课堂设置布局失败"), fail("获取课堂设置布局失败")},
        {"saveClassroomSetting",
            [&](auto s, auto f) {
                // The enums travel as numbers: camera_top as 3 and logo_none as 0. The caller
                // receives a fixed success text, since this reply has no data to pass on.
                http.saveClassroomSetting("1001", CameraViewDockPosition::camera_top,
                    LogoLocation::logo_none, true, s, f);
            },
            {"POST", "/live/classroom/setting/insertOrUpdate", "",
                R"({"uId":"1001","cameraAreaType":3,"logoPositionType":0,"cameraAreaShow":true})",
                true},
            R"({"success":true})", ok(R"("成功")"), fail("发送布局http失败"),
            fail("发送布局http失败"), fail("发送布局http失败")},
        {"saveClassroomSetting, cameras hidden",
            [&](auto s, auto f) {
                // camera_left goes out as 1 and logo_middle as 3. The empty list in this reply
                // changes nothing: the outcome is the same fixed text as without data.
                http.saveClassroomSetting("1001", CameraViewDockPosition::camera_left,
                    LogoLocation::logo_middle, false, s, f);
            },
            {"POST", "/live/classroom/setting/insertOrUpdate", "",
                R"({"uId":"1001","cameraAreaType":1,"logoPositionType":3,"cameraAreaShow":false})",
                true},
            R"({"success":true,"data":[]})", ok(R"("成功")"), fail("发送布局http失败"),
            fail("发送布局http失败"), fail("发送布局http失败")},
        {"getUserCodeDetail", [&](auto s, auto f) { http.getUserCodeDetail("5002", s, f); },
            {"GET", "/live/user/userCode/getDetailByUserCode", "userCode=5002"},
            R"({"success":true,"data":{"userId":"2001"}})", ok(R"({"userId":"2001"})"),
            fail("获取uid失败"), fail("获取uid失败"), fail("获取uid失败")},
    };
    runTable(standIn, rows, {R"({"success":false,"msg":"服务繁忙"})", R"({"success":false})"});
    // Failures reach the caller through its callback alone; a recorded notice would mean the
    // request had also told the user.
    EXPECT_TRUE(ui.notices.isEmpty());
}

// Fixes how strictly replies are read: success must be a JSON true, so the text "true" fails, and
// msg counts only as a string. For the mode change an empty string still counts and arrives as an
// empty message, whereas the number 3 gives way to the fixed text.
TEST_F(ClassroomSettingsRequests, ReplyShapes)
{
    const struct
    {
        const char *name;
        bool classMode; // else the settings read
        QByteArray reply;
        Outcome expected;
    } cases[] = {
        {"settings: no data", false, R"({"success":true})", ok()},
        {"settings: data is a list", false, R"({"success":true,"data":[1]})", ok()},
        {"settings: a message is not handed over", false, R"({"success":false,"msg":"x"})",
            fail("获取课堂设置布局失败")},
        {"settings: bare true", false, "true", fail("获取课堂设置布局失败")},
        {"settings: success as text", false, R"({"success":"true","data":{}})",
            fail("获取课堂设置布局失败")},
        {"mode: a message is handed over", true, R"({"success":false,"msg":"x"})", fail("x")},
        {"mode: empty message", true, R"({"success":false,"msg":""})", fail("")},
        {"mode: message is a number", true, R"({"success":false,"msg":3})", fail("切换模式失败")},
        {"mode: bare true", true, "true", fail("切换模式失败")},
    };
    for (const auto &c : cases) {
        if (c.classMode) {
            standIn.http().script(
                "POST", "/live/classMode/updateModeByArrId", StandInReply::json(c.reply));
            EXPECT_EQ(outcomeOf([&](auto s, auto f) { http.updateClassMode(true, "1", s, f); }),
                c.expected)
                << c.name;
        } else {
            standIn.http().script(
                "GET", "/live/classroom/setting/get", StandInReply::json(c.reply));
            EXPECT_EQ(
                outcomeOf([&](auto s, auto f) { http.getClassroomSetting("1", s, f); }), c.expected)
                << c.name;
        }
    }
}

// A saved layout is what the next read (and the next classroom entry) gets.
TEST_F(ClassroomSettingsRequests, TheStandInKeepsTheSavedLayout)
{
    EXPECT_EQ(outcomeOf([&](auto s, auto f) {
        http.saveClassroomSetting(
            "10001", CameraViewDockPosition::camera_bottom, LogoLocation::logo_right, true, s, f);
    }),
        ok(R"("成功")"));
    // Reads back the save above, so the order matters: camera_bottom returns as 4 and logo_right
    // as 2, under the same uId.
    EXPECT_EQ(outcomeOf([&](auto s, auto f) { http.getClassroomSetting("10001", s, f); }),
        ok(R"({"uId":"10001","cameraAreaType":4,"logoPositionType":2,"cameraAreaShow":true})"));
    EXPECT_EQ(outcomeOf([&](auto s, auto f) { http.getUserCodeDetail("99", s, f); }),
        fail("获取uid失败"));
}
