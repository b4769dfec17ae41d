/*
 * Supplies a request with stored user values and turns a finished exchange into a call of its
 * success or failure callback. requireStored comes before sending and reports a missing value
 * itself, so a caller that gets nothing back just stops. sendSuccessRequest sends, then
 * readSuccessReply checks the exchange, the JSON shape and the "success" member in that order. The
 * two data handlers take another path: they parse the bytes themselves and judge the reply by
 * "data" alone.
 */
#include "api/RequestFamilySupport.h"

#include "core/Log.h"
#include "core/Preferences.h"
#include "core/StoredCredentials.h"

#include <QJsonArray>

namespace RequestFamily {

namespace {

std::optional<QString> storedRoleText()
{
    // The preference may hold text or UTF-8 bytes; a value of another type, such as a number,
    // counts as no role instead of being converted.
    const QVariant v = Preferences::shared().value(PrefKeys::loginUserType);
    if (v.typeId() == QMetaType::QString)
        return v.toString();
    if (v.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(v.toByteArray());
    return std::nullopt;
}

} // namespace

QString storedRole()
{
    // Only an absent role becomes "2": a stored empty text is returned as it is.
    return storedRoleText().value_or(QStringLiteral("2"));
}

std::optional<QString> requireStored(
    Stored what, const char *operation, const HttpCallback &failure, const WhenMissing &missing)
{
    std::optional<QString> value;
    QLatin1String name;
    switch (what) {
    case Stored::Token:
        value = StoredCredentials::token();
        name = QLatin1String("token");
        break;
    case Stored::UserId:
        value = StoredCredentials::userId();
        name = QLatin1String("user");
        break;
    case Stored::Role:
        // Reads the role without the "2" fallback of storedRole(), which would hide that nothing
        // is stored.
        value = storedRoleText();
        name = QLatin1String("role");
        break;
    }
    // A stored empty text passes as a value unless the caller set emptyIsMissing.
    if (value && !(missing.emptyIsMissing && value->isEmpty()))
        return value;
    consoleLog(QStringLiteral("%1: no stored %2").arg(QLatin1String(operation), name));
    // The overlay goes down before the callback runs, so this dismissal cannot take away an
    // overlay that the callback puts up.
    if (missing.hideOverlay)
        HttpRequest::dismissLoading();
    HttpRequest::call(failure, missing.failureValue);
    return std::nullopt;
}

QJsonValue replyJson(const HttpResult &result)
{
    // Kind D leaves the value empty (null); a kind J null body parses to null too.
    if (!result.value.isUndefined() && !result.value.isNull())
        return result.value;
    return HttpRequest::parseJson(result.data);
}

QJsonValue member(const QJsonValue &value, const QString &key)
{
    if (!value.isObject())
        return QJsonValue(QJsonValue::Undefined);
    // A missing key gives undefined as well, so the result does not tell a reply that is no object
    // from one without the key.
    return value.toObject().value(key);
}

std::optional<QString> nonEmptyText(const QJsonValue &value)
{
    if (value.isString() && !value.toString().isEmpty())
        return value.toString();
    return std::nullopt;
}

void logFailure(const char *operation, const HttpResult &result)
{
    consoleLog(QStringLiteral("%1 failed: %2").arg(QLatin1String(operation), result.failureLine()));
}

QVariant failureDescription(const HttpResult &result)
{
    if (!result.failure)
        return {};
    // The client's own text names the address, token included: callers show
    // this to the user, so they get the error's code and meaning instead.
    if (result.failure->systemErrorCode)
        return HttpRequest::networkErrorMessage(*result.failure->systemErrorCode);
    // The client's text starts with the address ("http…: what happened").
    QString text = result.failure->description;
    // Needs a colon followed by a space, so the colon of the scheme does not match. With "httpX:
    // lost" the match is at 5 and mid(7) leaves "lost".
    const qsizetype colon = text.indexOf(QLatin1String(": "));
    if (text.startsWith(QLatin1String("http")) && colon > 0)
        text = text.mid(colon + 2);
    if (text.isEmpty())
        return {};
    return maskSecrets(text);
}

QVariant failureValue(const HttpResult &result, const QVariant &refusal)
{
    return result.unanswered() ? HttpRequest::noAnswer(result) : refusal;
}

void readSuccessReply(const HttpResult &result, const char *operation, const QString &defaultText,
    bool passMessage, const std::function<QVariant(const QJsonObject &)> &valueOf,
    const HttpCallback &success, const HttpCallback &failure)
{
    // A failed exchange is settled before the body is looked at, so an error status with a
    // readable JSON body still ends here and its "msg" is not used.
    if (result.isFailure()) {
        logFailure(operation, result);
        HttpRequest::call(failure, failureValue(result, defaultText));
        return;
    }
    const QJsonValue json = replyJson(result);
    if (!json.isObject()) {
        HttpRequest::call(failure, defaultText);
        return;
    }
    const QJsonObject reply = json.toObject();
    if (HttpJson::isTrue(reply.value(QStringLiteral("success")))) {
        HttpRequest::call(success, valueOf(reply));
        return;
    }
    const QJsonValue msg = reply.value(QStringLiteral("msg"));
    HttpRequest::call(failure, passMessage && msg.isString() ? msg.toString() : defaultText);
}

void sendSuccessRequest(
    const SuccessRequest &request, const HttpCallback &success, const HttpCallback &failure)
{
    // The handler keeps copies of the request and both callbacks, so it does not depend on the
    // caller's objects. Of `operation` only the pointer is copied: its text must outlive the
    // exchange, as a string literal does.
    HttpRequest::shared()
        .direct(request.address, request.method, request.encoding, request.params)
        ->responseJSON([request, success, failure](const HttpResult &result) {
            readSuccessReply(result, request.operation, request.defaultText, request.passMessage,
                request.valueOf, success, failure);
        });
}

std::optional<QVariant> dataList(const QJsonValue &reply, bool nonEmpty)
{
    const QJsonValue data = member(reply, QStringLiteral("data"));
    // A reply that is no object arrives here as undefined and fails the array test. An empty list
    // is still an answer unless nonEmpty is set.
    if (!data.isArray() || (nonEmpty && data.toArray().isEmpty()))
        return std::nullopt;
    return HttpJson::toVariant(data);
}

QVariant dataObject(const QJsonObject &reply)
{
    const QJsonValue data = reply.value(QStringLiteral("data"));
    return data.isObject() ? HttpJson::toVariant(data) : QVariant();
}

namespace {

// readData maps the "data" value to the success value, or nothing to fail.
template<typename ReadData>
HttpTask::Handler dataReply(HttpCallback success, HttpCallback failure, ReadData readData)
{
    return [success = std::move(success), failure = std::move(failure), readData](
               const HttpResult &r) {
        if (r.isFailure()) {
            consoleLog(r.failureLine());
            // Why, in words, when the network said: a caller that tells the
            // failure itself has the reason.
            HttpRequest::call(failure,
                r.failure->systemErrorCode
                    ? QVariant(HttpRequest::networkErrorMessage(*r.failure->systemErrorCode))
                    : QVariant());
            return;
        }
        // Indexing a value that is no object gives undefined, so an unreadable body and a missing
        // "data" both reach readData as undefined, with no separate check.
        const std::optional<QVariant> value
            = readData(HttpRequest::parseJson(r.data)[QStringLiteral("data")]);
        if (value)
            HttpRequest::call(success, *value);
        else
            HttpRequest::call(failure);
    };
}

} // namespace

HttpTask::Handler dataTextReply(HttpCallback success, HttpCallback failure)
{
    return dataReply(std::move(success), std::move(failure),
        [](const QJsonValue &data) -> std::optional<QVariant> {
            if (const auto text = HttpJson::text(data))
                return QVariant(*text);
            return std::nullopt;
        });
}

HttpTask::Handler dataObjectReply(HttpCallback success, HttpCallback failure)
{
    return dataReply(std::move(success), std::move(failure),
        [](const QJsonValue &data) -> std::optional<QVariant> {
            // An empty object counts as an answer too: {} goes to success as an empty map.
            if (data.isObject())
                return QVariant(data.toObject().toVariantMap());
            return std::nullopt;
        });
}

} // namespace RequestFamily
