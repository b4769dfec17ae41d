/*
 * Runs several operations through every failed reply in kFailedReplies and through a request held
 * past its time-out, and checks that HttpRequest::isNoAnswer is true of the failure value only
 * when no HTTP answer came. Each entry names the path to script and the refusal text to expect.
 * Path time-outs, holds and scripts outlast a single call, so they are undone between steps and
 * again in TearDown.
 */
#include "FailedReplies.h"
#include "RequestTable.h"
#include "api/TempClassroomChannel.h"

using namespace RequestTable;

namespace {

class NoAnswerRequests : public RequestFamilyTest
{
protected:
    // The last script of the test is set to repeat for ever and is not removed in the test body,
    // so it ends here. A run that stops early is tidied up in the same way.
    void TearDown() override
    {
        HttpRequest::setPathTimeoutForTesting({}, 0);
        standIn.http().release();
        standIn.http().clearScripts();
    }
};

} // namespace

// A caller tells an outcome as unknown only when no HTTP answer came: an
// error status or "success" false is the service's refusal, in its words or
// in the operation's refusal text.
TEST_F(NoAnswerRequests, OnlyARequestWithoutAnAnswerLeavesItsOutcomeUnknown)
{
    const struct
    {
        const char *name;
        QByteArray method;
        QString path;
        Operation operation;
        QString refusal;
    } paths[] = {
        {"temporary classroom refresh", "GET", "/live/tempclassroom/refresh",
            [&](auto s, auto f) { TempClassroomChannel::refresh("S", s, f); }, "邀请码无效"},
        {"temporary classroom code", "GET", "/live/tempclassroom/get",
            [&](auto s, auto f) { http.getTempClassroom(s, f); }, "邀请码无效"},
        {"temporary classroom channel", "POST", "/live/tempclassroom/updateChannel",
            [&](auto s, auto f) { http.updateTempClassroomChannel("T", s, f); }, "刷新失败"},
        {"lesson channel", "POST", "/live/channel/updateChannelByArrId",
            [&](auto s, auto f) { http.updateChannel(true, "8202403050", s, f); }, "切换失败"},
        {"class group import", "POST", "/live/classCourse/importIM",
            [&](auto s, auto f) { http.importClassGroupToIM("77", {"2001"}, QString("g1"), s, f); },
            "班级群导入IM失败"},
    };
    for (const auto &p : paths) {
        // A failed ASSERT in this lambda leaves only the lambda, so the loop goes on with the next
        // reply. Empty words mean that the operation's own refusal text is expected.
        const auto check = [&](const char *reply, const std::optional<Outcome> &got,
                               bool unanswered, const QString &words) {
            ASSERT_TRUE(got.has_value()) << p.name << ", " << reply;
            EXPECT_FALSE(got->success) << p.name << ", " << reply;
            EXPECT_EQ(HttpRequest::isNoAnswer(got->value), unanswered)
                << p.name << ", " << reply << ": got " << qPrintable(describe(*got));
            if (!unanswered)
                EXPECT_EQ(got->value.toString(), words.isEmpty() ? p.refusal : words)
                    << p.name << ", " << reply;
        };
        for (const FailedReply &r : kFailedReplies) {
            scriptFailedReply(standIn.http(), p.method, p.path, r);
            check(r.name, outcomeOf(p.operation), r.unanswered, r.words);
            standIn.http().clearScripts();
        }
        // A service that holds the request past its time-out.
        HttpRequest::setPathTimeoutForTesting(p.path, scaledMs(200));
        standIn.http().hold({}, p.path);
        check("no answer in time", outcomeOf(p.operation), true, {});
        HttpRequest::setPathTimeoutForTesting({}, 0);
        standIn.http().release();
    }
    // Shown as text, an unanswered request reads as the network's reason.
    StandInReply dropped;
    dropped.dropConnection = true;
    standIn.http().script("POST", "/live/channel/updateChannelByArrId", dropped, -1);
    const auto got
        = outcomeOf([&](auto s, auto f) { http.updateChannel(false, "8202403050", s, f); });
    ASSERT_TRUE(got.has_value());
    // The value that isNoAnswer recognises also converts to text, beginning with the code -100.
    EXPECT_TRUE(got->value.toString().startsWith("-100")) << qPrintable(got->value.toString());
}
