#pragma once

// Table-driven checks of request operations against the stand-in: the exact
// request each one sends, and what its caller receives for a scripted reply.

#include "RequestsAnswered.h"
#include "TestSupport.h"
#include "api/HttpHandler.h"
#include "core/Preferences.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace RequestTable {

// What a caller heard: which callback ran and with what value.
struct Outcome
{
    bool success = false;
    QVariant value;

    bool operator==(const Outcome &o) const;
};

inline QString describe(const Outcome &o)
{
    const QJsonValue v = QJsonValue::fromVariant(o.value);
    QString text = o.value.isValid()
        ? QString::fromUtf8(QJsonDocument(QJsonArray {v}).toJson(QJsonDocument::Compact))
              .mid(1)
              .chopped(1)
        : QStringLiteral("nothing");
    return (o.success ? QStringLiteral("success(") : QStringLiteral("failure(")) + text
        + QLatin1Char(')');
}

// Values of different kinds (a list of maps, a parsed JSON list) are equal
// when they say the same in JSON.
inline bool Outcome::operator==(const Outcome &o) const
{
    return success == o.success
        && (value == o.value
            || (value.isValid() && o.value.isValid() && describe(*this) == describe(o)));
}

// success with a value written as JSON ("[1]", "{\"a\":1}", "\"text\"").
inline void PrintTo(const Outcome &o, std::ostream *os)
{
    *os << qPrintable(describe(o));
}

inline Outcome ok(const char *json = nullptr)
{
    return {true, json ? HttpJson::toVariant(HttpRequest::parseJson(json)) : QVariant()};
}
inline Outcome fail(const QString &text)
{
    return {false, text};
}
inline Outcome failNothing()
{
    return {false, QVariant()};
}

using Operation = std::function<void(HttpCallback success, HttpCallback failure)>;

// Calls the operation and waits for its one callback.
inline std::optional<Outcome> outcomeOf(const Operation &operation, int timeoutMs = kWaitMs)
{
    std::optional<Outcome> got;
    int calls = 0;
    operation(
        [&](const QVariant &v) {
            got = Outcome {true, v}, ++calls;
        },
        [&](const QVariant &v) {
            got = Outcome {false, v}, ++calls;
        });
    waitUntil([&] { return got.has_value(); }, timeoutMs);
    EXPECT_TRUE(requestsAnswered()); // a second callback would show by then
    EXPECT_LE(calls, 1);
    return got;
}

// The request as the stand-in must see it. A JSON body is compared as JSON.
struct Expected
{
    Expected(QByteArray method, QString path, QByteArray query, QByteArray body = {},
        bool jsonBody = false)
        : method(std::move(method))
        , path(std::move(path))
        , query(std::move(query))
        , body(std::move(body))
        , jsonBody(jsonBody)
    {
    }
    QByteArray method;
    QString path;
    QByteArray query;
    QByteArray body;
    bool jsonBody;
};

// One operation and what its caller receives for the four kinds of reply.
struct Row
{
    const char *name;
    Operation operation;
    Expected request;
    QByteArray successReply;
    Outcome onSuccess;
    Outcome onRefusalWithMessage;
    Outcome onRefusalWithoutMessage;
    Outcome onMalformed;
};

// The other three replies of a family ("success": false with and without a
// message, and a body that is no JSON).
struct Refusals
{
    QByteArray withMessage;
    QByteArray withoutMessage;
    QByteArray malformed = "<html>502 Bad Gateway</html>";
};

inline void expectRequest(const RecordedRequest &r, const Expected &e, const char *name)
{
    EXPECT_EQ(r.method, e.method) << name;
    EXPECT_EQ(r.path, e.path) << name;
    EXPECT_EQ(r.rawQuery, e.query) << name;
    if (e.jsonBody) {
        EXPECT_EQ(QJsonDocument::fromJson(r.body), QJsonDocument::fromJson(e.body))
            << name << ": " << r.body.constData();
        EXPECT_TRUE(r.header("Content-Type").startsWith("application/json")) << name;
    } else {
        EXPECT_EQ(r.body, e.body) << name;
    }
}

// Runs every row against every kind of reply, scripted on the row's path.
inline void runTable(StandInTest &standIn, const std::vector<Row> &rows, const Refusals &refusals)
{
    for (const Row &row : rows) {
        const std::pair<QByteArray, Outcome> replies[] = {
            {row.successReply, row.onSuccess},
            {refusals.withMessage, row.onRefusalWithMessage},
            {refusals.withoutMessage, row.onRefusalWithoutMessage},
            {refusals.malformed, row.onMalformed},
        };
        for (const auto &[body, expected] : replies) {
            standIn.http().clearRequests();
            standIn.http().script(row.request.method, row.request.path, StandInReply::json(body));
            const std::optional<Outcome> got = outcomeOf(row.operation);
            ASSERT_EQ(standIn.http().requests().size(), 1u) << row.name;
            expectRequest(standIn.http().requests().front(), row.request, row.name);
            ASSERT_TRUE(got.has_value()) << row.name << " on " << body.constData();
            EXPECT_EQ(*got, expected)
                << row.name << " on " << body.constData() << ": got " << qPrintable(describe(*got))
                << ", want " << qPrintable(describe(expected));
        }
        standIn.http().clearScripts();
    }
}

// The signed-in teacher most tables use.
inline void signIn(const QString &userId = QStringLiteral("1001"),
    const QString &token = QStringLiteral("tok-123"))
{
    Preferences::shared().setValue(userId, PrefKeys::userId);
    Preferences::shared().setValue(token, PrefKeys::userToken);
    Preferences::shared().setValue(QStringLiteral("2"), PrefKeys::loginUserType);
    Preferences::shared().setValue(QStringLiteral("11"), PrefKeys::orgId);
}

// Records what the request layer shows, in place of the application's widgets.
struct UiRecorder
{
    QStringList notices;
    int dismissals = 0;
    QObject *dismissedFor = nullptr; // the view named by the last dismissal
    UiRecorder()
    {
        HttpRequest::setUiHooks({[this](const QString &t) { notices.append(t); },
            [this](QObject *view) {
                ++dismissals;
                dismissedFor = view;
            }});
    }
    ~UiRecorder() { HttpRequest::setUiHooks({}); }
};

// A family's fixture: the stand-in, recorded notices and the signed-in teacher.
class RequestFamilyTest : public ::testing::Test
{
protected:
    StandInTest standIn;
    UiRecorder ui;
    HttpRequest &http = HttpRequest::shared();
    void SetUp() override { signIn(); }
};

// One scripted reply and what the caller must hear of it.
struct ScriptedCase
{
    const char *name;
    QByteArray method;
    QString path;
    Operation operation;
    QByteArray reply;
    int status;
    Outcome expected;
};

inline void runScripted(StandInTest &standIn, const std::vector<ScriptedCase> &cases)
{
    for (const auto &c : cases) {
        standIn.http().script(c.method, c.path, StandInReply::json(c.reply, c.status));
        const std::optional<Outcome> got = outcomeOf(c.operation);
        ASSERT_TRUE(got.has_value()) << c.name;
        EXPECT_EQ(*got, c.expected) << c.name;
    }
}

} // namespace RequestTable
