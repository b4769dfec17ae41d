#include "RequestTable.h"

using namespace RequestTable;

namespace {

class TeachingRequests : public RequestFamilyTest
{
};

} // namespace

TEST_F(TeachingRequests, EachRequestAndWhatItsCallerReceives)
{
    // The first of a row's four outcomes answers the reply written in the row. The other three are
    // failures that hand the caller no text.
    const std::vector<Row> rows = {
        // The token goes in the address and again from the common request.
        {"getTeachFileList",
            [&](auto s, auto f) {
                http.getTeachFileList({{"arrangementId", "8202403050"}}, s, f);
            },
            {"GET", "/ravoraziv/api/v1/live/arrangement/teachFileList/",
                "access_token=tok-123&arrangementId=8202403050&access_token=tok-123&userId=1001"},
            R"({"success":true,"data":[{"fileName":"讲义.pdf"}]})",
            ok(R"([{"fileName":"讲义.pdf"}])"), failNothing(), failNothing(), failNothing()},
        {"getStudentReport",
            [&](auto s, auto f) {
                // This request carries the token once, unlike the other two rows, so its expected
                // query has a single access_token.
                http.getStudentReport({{"studentId", "2001"}}, s, f);
            },
            {"GET", "/live/homework/studentReport/get",
                "access_token=tok-123&studentId=2001&userId=1001"},
            R"({"success":true,"data":[{"id":"d1"}]})", ok(R"([{"id":"d1"}])"), failNothing(),
            failNothing(), failNothing()},
        {"getSubjectAttachment", [&](auto s, auto f) { http.getSubjectAttachment("s-42", s, f); },
            {"GET", "/live/subject/attachment",
                "access_token=tok-123&subjectId=s-42&access_token=tok-123&userId=1001"},
            R"({"success":true,"data":[{"fileName":"解析.mp4"}]})",
            ok(R"([{"fileName":"解析.mp4"}])"), failNothing(), failNothing(), failNothing()},
    };
    // The first refusal has a msg and the second has none, yet the rows expect the same bare
    // failure for both: the server's text is not passed to the failure callback.
    runTable(standIn, rows, {R"({"success":false,"msg":"服务繁忙"})", R"({"success":false})"});
    // Every reply hid the overlay the classroom showed: 3 requests x 4 replies.
    EXPECT_EQ(ui.dismissals, 12);
}

TEST_F(TeachingRequests, EmptyListsAndTheAttachmentNotices)
{
    const struct
    {
        const char *name;
        QString path;
        Operation operation;
        QByteArray reply;
        Outcome expected;
        // The notices the case must raise, in order; an empty list means that none may appear.
        QStringList notices;
    } cases[] = {
        {"teaching files: an empty list is a list",
            "/ravoraziv/api/v1/live/arrangement/teachFileList/",
            [&](auto s, auto f) {
                http.getTeachFileList({{"arrangementId", "1"}}, s, f);
            },
            R"({"data":[]})", ok("[]"), {}},
        {"teaching files: no success callback", "/ravoraziv/api/v1/live/arrangement/teachFileList/",
            [&](auto, auto f) {
                // The {} leaves the success callback empty. With nobody to take the list [1], the
                // request answers through the failure callback instead.
                http.getTeachFileList({{"arrangementId", "1"}}, {}, f);
            },
            R"({"data":[1]})", failNothing(), {}},
        {"student report: an empty list is a failure", "/live/homework/studentReport/get",
            [&](auto s, auto f) {
                // The reply is the same "data":[] as in the first teaching-files case, but for
                // this request it ends in failure.
                http.getStudentReport({{"studentId", "1"}}, s, f);
            },
            R"({"data":[]})", failNothing(), {}},
        {"attachments: null data shows the fixed text", "/live/subject/attachment",
            [&](auto s, auto f) { http.getSubjectAttachment("1", s, f); },
            R"({"success":false,"msg":"无附件","data":null})", failNothing(), {"附件数据加载失败"}},
        {"attachments: the reply's message is shown", "/live/subject/attachment",
            [&](auto s, auto f) { http.getSubjectAttachment("1", s, f); },
            R"({"success":false,"msg":"无附件","message":"该题暂无附件","data":[]})", failNothing(),
            {"该题暂无附件"}},
        {"attachments: a list but no success callback shows msg", "/live/subject/attachment",
            [&](auto, auto f) { http.getSubjectAttachment("1", {}, f); },
            R"({"msg":"附件已过期","data":[1]})", failNothing(), {"附件已过期"}},
        {"attachments: a list, no callback, no msg", "/live/subject/attachment",
            [&](auto, auto f) { http.getSubjectAttachment("1", {}, f); }, R"({"data":[1]})",
            failNothing(), {"附件数据加载失败"}},
        {"attachments: not JSON", "/live/subject/attachment",
            [&](auto s, auto f) { http.getSubjectAttachment("1", s, f); }, "oops", failNothing(),
            {"附件数据加载失败"}},
    };
    for (const auto &c : cases) {
        // ui outlives the case, so notices from the previous one would otherwise spoil the
        // comparison below.
        ui.notices.clear();
        standIn.http().script("GET", c.path, StandInReply::json(c.reply));
        const auto got = outcomeOf(c.operation);
        // Ends the test when no callback answered, because the next line dereferences the
        // optional.
        ASSERT_TRUE(got.has_value()) << c.name;
        EXPECT_EQ(*got, c.expected) << c.name;
        EXPECT_EQ(ui.notices, c.notices) << c.name;
    }
}

TEST_F(TeachingRequests, FailedExchangesAndAMissingToken)
{
    StandInReply dropped;
    dropped.dropConnection = true;
    standIn.http().script("GET", "/live/subject/attachment", dropped, -1);
    EXPECT_EQ(
        outcomeOf([&](auto s, auto f) { http.getSubjectAttachment("1", s, f); }), failNothing());
    // The common request's network notice comes first; a real notice would
    // drop the second one while the first shows.
    ASSERT_EQ(ui.notices.size(), 2);
    EXPECT_TRUE(ui.notices[0].startsWith("-100")) << qPrintable(ui.notices[0]);
    EXPECT_EQ(ui.notices[1], "请求附件失败");
    EXPECT_EQ(ui.dismissals, 1);
    // Removes the dropped-connection script and the requests logged so far, so that the empty
    // request list checked below speaks for the calls without a token alone.
    standIn.http().clearScripts();
    standIn.http().clearRequests();

    // Without a token these cannot be asked; the overlay still goes.
    Preferences::shared().setValue(QVariant(), PrefKeys::userToken);
    EXPECT_EQ(
        outcomeOf([&](auto s, auto f) { http.getSubjectAttachment("1", s, f); }), failNothing());
    EXPECT_EQ(outcomeOf([&](auto s, auto f) {
        http.getTeachFileList({{"arrangementId", "1"}}, s, f);
    }),
        failNothing());
    EXPECT_TRUE(standIn.http().requests().empty());
    // One dismissal from the dropped connection plus one from each of the two calls that sent
    // nothing: 1 + 2 = 3.
    EXPECT_EQ(ui.dismissals, 3);
}

// A reply takes down the box of the view its request was sent for: the
// view of the scope it was sent in, else of the reply it was sent from;
// none without either, or once that view is gone.
TEST_F(TeachingRequests, AReplyNamesTheViewItsBoxWasShownFor)
{
    QObject room;
    // A marker that no request is sent for. ui.dismissedFor is set to it before each case, so a
    // nullptr found afterwards was written by a reply and is not a leftover.
    QObject unset;
    int answers = 0;
    // The homework report, with what its answer does next.
    const auto report = [&](std::function<void()> then = {}) {
        // The callback runs after report has returned, so it holds its own copy of then. The
        // counter is captured by reference and lives as long as the test body.
        const HttpCallback answered = [&answers, then](const QVariant &) {
            ++answers;
            if (then)
                then();
        };
        // One callback serves as both success and failure, so a reply is counted whatever its
        // outcome.
        http.getStudentReport({{"studentId", "2001"}}, answered, answered);
    };
    const struct
    {
        const char *what;
        std::function<void()> send;
        int replies;
        QObject *expected; // named by the last reply
    } cases[] = {
        {"in a scope",
            [&] {
                // The scope ends when send returns, while the loop waits for the reply afterwards.
                // The view therefore has to be tied to the request when it is sent.
                const HttpRequest::LoadingScope loading(&room);
                report();
            },
            1, &room},
        {"without one", [&] { report(); }, 1, nullptr},
        {"from the reply of one sent in a scope",
            [&] {
                const HttpRequest::LoadingScope loading(&room);
                // The inner report goes out from the first reply's callback and opens no scope of
                // its own, so it has to inherit room from that reply.
                report([&] { report(); });
            },
            2, &room},
        {"from such a reply, in a scope of none",
            [&] {
                const HttpRequest::LoadingScope loading(&room);
                report([&] {
                    // An explicit scope of nullptr outranks the view inherited from the outer
                    // reply, so the second reply names no view.
                    const HttpRequest::LoadingScope quiet(nullptr);
                    report();
                });
            },
            2, nullptr},
        {"in a scope whose view goes meanwhile",
            [&] {
                auto *page = new QObject;
                const HttpRequest::LoadingScope loading(page);
                report();
                // The view is destroyed while its request is under way and the scope still exists.
                // The reply must then name nullptr, not the stale pointer.
                delete page;
            },
            1, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ui.dismissedFor = &unset;
        const int before = answers;
        c.send();
        // The counter is not reset between cases. The third case starts at 2 and expects two
        // replies, so it waits for 4; stopping at 3 would check the outer reply instead of the
        // last one.
        ASSERT_TRUE(waitUntil([&] { return answers == before + c.replies; }));
        EXPECT_EQ(ui.dismissedFor, c.expected);
    }
    ASSERT_TRUE(requestsAnswered());
}
