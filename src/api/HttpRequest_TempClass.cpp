// The teacher's temporary classroom: fetch it, issue a fresh invitation code,
// look a classroom up by its code, record its media channel. All four are
// direct requests; a missing stored value goes out as the empty text and the
// service decides.

#include "api/HttpHandler.h"
#include "api/RequestFamilySupport.h"
#include "api/TempClassroomChannel.h"
#include "core/StoredCredentials.h"

using namespace RequestFamily;

namespace {

std::function<std::optional<QString>()> &channelReader()
{
    static std::function<std::optional<QString>()> reader;
    return reader;
}

QString storedUserId()
{
    return StoredCredentials::userId().value_or(QString());
}

QString storedToken()
{
    return StoredCredentials::token().value_or(QString());
}

} // namespace

namespace TempClassroomChannel {

void setReader(std::function<std::optional<QString>()> reader)
{
    channelReader() = std::move(reader);
}

QString current()
{
    const auto &reader = channelReader();
    const std::optional<QString> letter = reader ? reader() : std::nullopt;
    return letter.value_or(QStringLiteral("T"));
}

} // namespace TempClassroomChannel

void HttpRequest::getTempClassroom(HttpCallback success, HttpCallback failure)
{
    sendSuccessRequest(
        {"getTempClassroom", baseURL() + QStringLiteral("live/tempclassroom/get"), HttpMethod::GET,
            ParameterEncoding::URL, {{QStringLiteral("userId"), storedUserId()}},
            QStringLiteral("邀请码无效"), true, dataObject},
        success, failure);
}

void HttpRequest::refreshTempClassroom(HttpCallback success, HttpCallback failure)
{
    TempClassroomChannel::refresh(TempClassroomChannel::current(), success, failure);
}

void TempClassroomChannel::refresh(
    const QString &channelKey, HttpCallback success, HttpCallback failure)
{
    const HttpParams params {{QStringLiteral("userId"), storedUserId()},
        {HttpRequest::tokenQueryKey(), storedToken()}, {QStringLiteral("channelKey"), channelKey}};
    const auto inviteCode = [](const QJsonObject &reply) -> QVariant {
        const QJsonValue code = reply.value(QStringLiteral("data"))[QStringLiteral("inviteCode")];
        return code.isString() ? QVariant(code.toString()) : QVariant();
    };
    sendSuccessRequest(
        {"refreshTempClassroom",
            HttpRequest::shared().baseURL() + QStringLiteral("live/tempclassroom/refresh"),
            HttpMethod::GET, ParameterEncoding::URL, params, QStringLiteral("邀请码无效"), true,
            inviteCode},
        success, failure);
}

void HttpRequest::getTempClassroomInfo(
    const QString &inviteCode, HttpCallback success, HttpCallback failure)
{
    const HttpParams params {
        {QStringLiteral("inviteCode"), inviteCode}, {tokenQueryKey(), storedToken()}};
    sendSuccessRequest(
        {"getTempClassroomInfo", baseURL() + QStringLiteral("live/tempclassroom/info"),
            HttpMethod::GET, ParameterEncoding::URL, params, QStringLiteral("获取临时课堂失败"),
            true, dataObject},
        success, failure);
}

void HttpRequest::updateTempClassroomChannel(HttpCallback success, HttpCallback failure)
{
    updateTempClassroomChannel(TempClassroomChannel::current(), success, failure);
}

void HttpRequest::updateTempClassroomChannel(
    const QString &channelKey, HttpCallback success, HttpCallback failure)
{
    const HttpParams params {
        {QStringLiteral("userId"), storedUserId()}, {QStringLiteral("channelKey"), channelKey}};
    // A form body: the default URL encoding of a POST.
    sendSuccessRequest(
        {"updateTempClassroomChannel",
            baseURL() + QStringLiteral("live/tempclassroom/updateChannel"), HttpMethod::POST,
            ParameterEncoding::URL, params, QStringLiteral("刷新失败"), true, dataObject},
        success, failure);
}
