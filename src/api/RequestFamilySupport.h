#pragma once

#include "api/HttpHandler.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QVariant>
#include <optional>

// Pieces the request families share: reading the stored user, reading
// replies, and the console line of a failed exchange.
//
// Main thread.
namespace RequestFamily {

// The stored role ("loginUserType"), "2" (teacher) when none is stored.
QString storedRole();

// A stored value that a request cannot be sent without.
enum class Stored { Token, UserId, Role };
// What a request does when the value is missing.
struct WhenMissing
{
    QVariant failureValue = {}; // handed to the failure callback
    bool hideOverlay = false; // the caller's loading overlay is up
    bool emptyIsMissing = false; // a stored empty text is no use either
};
// The stored value, or nothing after one console line ("<operation>: no
// stored …"), the overlay hidden when asked and the failure callback called,
// so that no caller waits for a reply that never comes.
std::optional<QString> requireStored(Stored what, const char *operation,
    const HttpCallback &failure, const WhenMissing &missing = {});

// A reply body as JSON: kind J's parsed value, or kind D's bytes parsed here.
// A body that is not JSON gives an undefined value, whose lookups all fail.
QJsonValue replyJson(const HttpResult &result);
// object[key], undefined when the value is no object.
QJsonValue member(const QJsonValue &value, const QString &key);
// "msg" (or another key) when it is a non-empty text.
std::optional<QString> nonEmptyText(const QJsonValue &value);

// One console line for a failed exchange; no secrets (the line is masked).
void logFailure(const char *operation, const HttpResult &result);
// What a caller may be shown of a failed exchange: the network error's text
// ("-1009 网络已断开"), else the client's description without the address
// and with secrets masked; nothing when there is none.
QVariant failureDescription(const HttpResult &result);

// What failure gets for a failed exchange: HttpRequest::noAnswer when no
// HTTP answer came, `refusal` otherwise (an error status, a body no use).
QVariant failureValue(const HttpResult &result, const QVariant &refusal);

// The reply of the "success" families read as JSON by the client: no answer
// hands HttpRequest::noAnswer to failure; an error status or a value that
// is no object hands `defaultText`;
// "success" true hands valueOf(object) to success; otherwise failure gets
// "msg" when `passMessage` and "msg" is a text (an empty one too), else
// `defaultText`.
void readSuccessReply(const HttpResult &result, const char *operation, const QString &defaultText,
    bool passMessage, const std::function<QVariant(const QJsonObject &)> &valueOf,
    const HttpCallback &success, const HttpCallback &failure);

// A direct request whose JSON reply (parsed by the client) is read by
// readSuccessReply.
struct SuccessRequest
{
    const char *operation;
    QString address;
    HttpMethod method;
    ParameterEncoding encoding;
    HttpParams params;
    QString defaultText;
    bool passMessage;
    std::function<QVariant(const QJsonObject &)> valueOf;
};
void sendSuccessRequest(
    const SuccessRequest &request, const HttpCallback &success, const HttpCallback &failure);

// The "data" list of a reply as a callback value, when it is a list and
// (with nonEmpty) holds something; nothing otherwise.
std::optional<QVariant> dataList(const QJsonValue &reply, bool nonEmpty = false);

// The "data" object as a map, or nothing when it is no object.
QVariant dataObject(const QJsonObject &reply);

// Handlers of replies read from the bytes whose "data" is the answer ("success"
// and "msg" are not read): a "data" text, or a "data" object as a map, goes to
// success; anything else to failure. A failed exchange fails too, after the
// common request's notice, so that a caller's progress overlay never stays up;
// its failure carries the network's reason as text.
HttpTask::Handler dataTextReply(HttpCallback success, HttpCallback failure);
HttpTask::Handler dataObjectReply(HttpCallback success, HttpCallback failure);

} // namespace RequestFamily
