#pragma once

// The ways a request to the stand-in fails, for tables of what a caller
// tells: no answer (the connection dropped), an HTTP error status, and the
// service's refusal with and without its words. Only the first leaves the
// outcome unknown.

#include "TestSupport.h"

#include <QByteArray>
#include <QString>

struct FailedReply
{
    const char *name;
    bool unanswered;
    QByteArray body;
    int status;
    QString words; // the service's, when it gave some
};

inline const FailedReply kFailedReplies[] = {
    {"connection dropped", true, {}, 0, {}},
    {"HTTP 500 page", false, "<html>500 Internal Server Error</html>", 500, {}},
    {"HTTP 500 without a body", false, "", 500, {}},
    {"refused with words", false, R"({"success":false,"code":500,"msg":"通道繁忙"})", 200,
        QStringLiteral("通道繁忙")},
    {"refused without words", false, R"({"success":false,"code":500})", 200, {}},
};

// Every request to `path` gets `reply` until the scripts are cleared.
inline void scriptFailedReply(StandInHttpServer &http, const QByteArray &method,
    const QString &path, const FailedReply &reply)
{
    if (reply.unanswered) {
        StandInReply dropped;
        dropped.dropConnection = true;
        // For ever: the client retries a request whose connection closed once.
        http.script(method, path, dropped, -1);
        return;
    }
    http.script(method, path, StandInReply::json(reply.body, reply.status), -1);
}
