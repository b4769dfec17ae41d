// The avatar address, the upload credentials, and the published version file.

#include "api/HttpHandler.h"

#include "api/RequestFamilySupport.h"
#include "core/Log.h"
#include "core/ServiceEndpoints.h"

#include <QDateTime>
#include <QJsonObject>

#include <charconv>

void HttpRequest::getHeadImageUrl(HttpCallback success, HttpCallback failure)
{
    request(baseURL() + QStringLiteral("ravoraziv/api/v1/user/headImageUrl"), HttpMethod::GET)
        ->responseData(RequestFamily::dataTextReply(std::move(success), std::move(failure)));
}

void HttpRequest::setHeadImageUrl(
    const QString &objectKey, HttpCallback success, HttpCallback failure)
{
    request(baseURL() + QStringLiteral("ravoraziv/api/v1/user/headImageUrl"), HttpMethod::POST,
        ParameterEncoding::URL, {{QStringLiteral("headImageKey"), objectKey}})
        ->responseData(RequestFamily::dataTextReply(std::move(success), std::move(failure)));
}

void HttpRequest::getQiniuToken(
    const HttpParams &params, HttpCallback success, HttpCallback failure)
{
    request(baseURL() + QStringLiteral("teacherplatform/api/ravoraziv/courseware/get_qiniu_token"),
        HttpMethod::POST, ParameterEncoding::URL, params)
        ->responseData(RequestFamily::dataObjectReply(std::move(success), std::move(failure)));
}

QString HttpRequest::versionFileAddress(double secondsSince1970)
{
    // The shortest text that reads back as the same double.
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, secondsSince1970);
    const QString t = QString::fromLatin1(buf, int(res.ptr - buf));
    // The file's name on the host ends in a blank, hence "%20".
    return ServiceEndpoints::downloadBase()
        + QStringLiteral("live/versionFile/mac_teacher_version%20?t=") + t;
}

void HttpRequest::fetchVersionFile(HttpCallback completion)
{
    const double now = double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
    shared()
        .direct(versionFileAddress(now), HttpMethod::GET)
        ->responseData([completion](const HttpResult &r) {
            if (r.isFailure()) {
                consoleLog(r.failureLine());
                return;
            }
            const QJsonValue v = parseJson(r.data);
            call(completion, v.isObject() ? QVariant(v.toObject().toVariantMap()) : QVariant());
        });
}
