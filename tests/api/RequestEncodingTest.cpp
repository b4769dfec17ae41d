/*
 * Checks how values are encoded when they become part of a request's address, and what callers
 * hear when the connection drops. The fixture signs in with an id and a token full of reserved
 * characters and scripts one reply for every path, so the first test can compare raw addresses
 * alone. The second test replaces both the script and the sign-in with its own. The last one calls
 * the address helpers directly and needs no server.
 */
#include "RequestTable.h"

using namespace RequestTable;

namespace {

// Repeats the members of RequestFamilyTest instead of deriving from it, because its SetUp stores
// other values and adds a catch-all reply.
class RequestEncoding : public ::testing::Test
{
protected:
    StandInTest standIn;
    UiRecorder ui;
    HttpRequest &http = HttpRequest::shared();
    void SetUp() override
    {
        // Each value holds characters that have a meaning in an address: / and ? in the id, and +,
        // = and & in the token. In a query the token becomes t%2Bk/%3D%26, where the slash may
        // stay as it is.
        signIn(QStringLiteral("u/1?x"), QStringLiteral("t+k/=&"));
        standIn.http().script("", "*", StandInReply::success(QJsonArray()), -1);
    }
};

} // namespace

// Ids, dates and tokens spliced into addresses are encoded, so none of them
// can change the path or add a query parameter; ordinary values keep their bytes.
TEST_F(RequestEncoding, SplicedValuesCannotChangeTheAddress)
{
    const struct
    {
        const char *name;
        Operation operation;
        // Path and query follow different rules. The id u/1?x is u%2F1%3Fx in a path, where / and
        // ? would end a segment or the path itself, but stays u/1?x in a query, where both are
        // allowed.
        QString path;
        QByteArray query;
    } cases[] = {
        {"month marks",
            [&](auto s, auto f) {
                // The encoded slashes keep the .. inside a single segment, so it cannot climb to
                // another path.
                http.getMonthArrangementCount({{"date", "2024-03/../x"}}, s, f);
            },
            "/ravoraziv/teacher/arrangements/count/u%2F1%3Fx/2024-03%2F..%2Fx",
            "access_token=t%2Bk/%3D%26&userId=u/1?x"},
        {"day list",
            [&](auto s, auto f) {
                // The space in to becomes %20 in the path and in the query alike. No pageNo is
                // given, so none is sent, while pageSize and the sorting are added anyway.
                http.getTeacherArrangements({{"from", "2024-03-05"}, {"to", "a b"}}, s, f);
            },
            "/live/course/arrangement/teacher/u%2F1%3Fx/from/2024-03-0500:00:00/to/a%20b23:59:59/"
            "null",
            "access_token=t%2Bk/"
            "%3D%26&from=2024-03-05&orderBy=timeFrom&pageSize=100&sortType=ASC&to=a%20b&"
            "userId=u/1?x"},
        {"classroom entry",
            [&](auto s, auto f) { http.enterClassroom(QStringLiteral("1&userId=2#3"), s, f); },
            "/live/classroom/goIntoClassroom",
            "access_token=t%2Bk/%3D%26&arrangementId=1%26userId%3D2%233"},
        {"homework lesson", [&](auto s, auto f) { http.getHomeworkLesson("../1?a", s, f); },
            "/live/homework/getLesson/..%2F1%3Fa", ""},
        {"teaching files",
            [&](auto s, auto f) {
                http.getTeachFileList({{"arrangementId", "5&x=1"}}, s, f);
            },
            "/ravoraziv/api/v1/live/arrangement/teachFileList/",
            "access_token=t%2Bk/%3D%26&arrangementId=5%26x%3D1&access_token=t%2Bk/%3D%26&userId=u/"
            "1?x"},
        {"student detail", [&](auto s, auto f) { http.getStudentDetail("2001/../9", s, f); },
            "/ravoraziv/api/v1/user/student/id/2001%2F..%2F9/teacher/id/u%2F1%3Fx",
            "&access_token=t%2Bk/%3D%26&managerId=u/1?x"},
    };
    for (const auto &c : cases) {
        standIn.http().clearRequests();
        // The outcome is left unused, since only the address that was sent matters here.
        outcomeOf(c.operation);
        ASSERT_EQ(standIn.http().requests().size(), 1u) << c.name;
        EXPECT_EQ(standIn.http().requests().front().path, c.path) << c.name;
        EXPECT_EQ(standIn.http().requests().front().rawQuery, c.query) << c.name;
    }
}

// What callers hear of an exchange that failed: the Part's text for each family.
TEST_F(RequestEncoding, FailedExchangesReachTheCallerAsTheirFamilySays)
{
    // Removes the catch-all success from SetUp before the dropping reply is scripted for the same
    // wildcard path.
    standIn.http().clearScripts();
    StandInReply dropped;
    dropped.dropConnection = true;
    standIn.http().script("", "*", dropped, -1);
    // Brings back the plain token tok-123, the text that the last check in the loop looks for.
    signIn();

    const struct
    {
        const char *name;
        Operation operation;
        std::optional<Outcome> exactly; // else a failure text starting with `prefix`
        QString prefix;
    } cases[] = {
        {"month marks",
            [&](auto s, auto f) {
                // A refused month request gives a fixed text, but a dropped connection gives the
                // network's reason, starting with -100.
                http.getMonthArrangementCount({{"date", "2024-03"}}, s, f);
            },
            std::nullopt, "-100"},
        {"day list",
            [&](auto s, auto f) {
                http.getTeacherArrangements({{"from", "a"}, {"to", "b"}}, s, f);
            },
            std::nullopt, "-100"},
        {"class groups", [&](auto s, auto f) { http.getClassCoursePage(1, 1, std::nullopt, s, f); },
            std::nullopt, "-100"},
        {"user signature", [&](auto s, auto f) { http.getUserSig(s, f); }, failNothing(), {}},
        // No answer, which the callers tell apart from a refusal; as text
        // it reads as the network's reason.
        {"channel switch", [&](auto s, auto f) { http.updateChannel(true, "1", s, f); },
            std::nullopt, "-100"},
        {"temporary classroom", [&](auto s, auto f) { http.getTempClassroom(s, f); }, std::nullopt,
            "-100"},
        {"settings save",
            [&](auto s, auto f) {
                http.saveClassroomSetting(
                    "1", CameraViewDockPosition::camera_left, LogoLocation::logo_left, true, s, f);
            },
            std::nullopt, "-100"},
        {"students", [&](auto s, auto f) { http.getStudentsOfTeacher(s, f); }, failNothing(), {}},
        // The network's reason, which the new-group path tells.
        {"account import", [&](auto s, auto f) { http.importMultiAccount({"1"}, s, f); },
            std::nullopt, "-100"},
    };
    for (const auto &c : cases) {
        const auto got = outcomeOf(c.operation);
        ASSERT_TRUE(got.has_value()) << c.name;
        // Only operations that fail with no value set exactly; for the others the text after the
        // prefix is left open.
        if (c.exactly) {
            EXPECT_EQ(*got, *c.exactly) << c.name;
        } else {
            EXPECT_FALSE(got->success) << c.name;
            EXPECT_TRUE(got->value.toString().startsWith(c.prefix))
                << c.name << ": " << qPrintable(got->value.toString());
            // The address of a request can carry the access token, so a failure text that quoted
            // the address would show the token to the user.
            EXPECT_FALSE(got->value.toString().contains("tok-123")) << c.name;
        }
    }
}

// A query item joins an address by the address's own shape, encoded like every
// other value, so a token or id can never add a parameter of its own.
TEST(RequestAddresses, QueryItemsJoinTheAddressByItsShape)
{
    // Covers each way an address can end before an item is added: without a query, with one, and
    // with a separator already in place.
    const struct
    {
        const char *name;
        QString address;
        QString key;
        // Given unencoded; withQueryItem does the encoding. In t+k/=& #? the space becomes %20 and
        // # becomes %23, while / and ? stay.
        QString value;
        QString expected;
    } cases[] = {
        {"no query yet", "http://h/a/b", "userId", "42", "http://h/a/b?userId=42"},
        {"a query already", "http://h/a?x=1", "managerId", "7", "http://h/a?x=1&managerId=7"},
        {"ends in ?", "http://h/a/?", "k", "v", "http://h/a/?k=v"},
        {"ends in ?&", "http://h/a?&", "k", "v", "http://h/a?&k=v"},
        {"reserved characters", "http://h/a", "access_token", "t+k/=& #?",
            "http://h/a?access_token=t%2Bk/%3D%26%20%23?"},
        {"empty value", "http://h/a", "k", "", "http://h/a?k="},
    };
    // The separator is ? when the address has none and & when a query has begun. An address that
    // already ends in ? or & gets neither, so no separator is doubled.
    for (const auto &c : cases)
        EXPECT_EQ(HttpRequest::withQueryItem(c.address, c.key, c.value), c.expected) << c.name;
    // withToken follows the same rule with the key access_token: b=1 is already there, so & joins
    // the token, and its + becomes %2B.
    EXPECT_EQ(HttpRequest::withToken("http://h/a?b=1", "t+1"), "http://h/a?b=1&access_token=t%2B1");
}
