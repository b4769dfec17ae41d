// Device reports, the object-storage credentials and the picture and
// recording uploads.

#include "api/HttpHandler.h"

#include "api/RequestFamilySupport.h"
#include "core/Log.h"
#include "core/Preferences.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The JSON post of a report: the completion first, then one console line.
void postReport(const QString &address, const HttpParams &report,
    HttpRequest::ReportCompletion completion, const QString &failedLine, const QString &jsonLine,
    const QString &jsonFailedLine)
{
    auto reply = [=](const QByteArray &body, bool failed) {
        if (completion)
            completion(body, failed);
        if (failed) {
            consoleLog(failedLine);
            return;
        }
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
        if (error.error == QJsonParseError::NoError)
            consoleLog(jsonLine + QString::fromUtf8(doc.toJson(QJsonDocument::Compact)));
        else
            consoleLog(jsonFailedLine + error.errorString());
    };
    HttpRequest::shared().postJSON(
        address, report, [reply](const QByteArray &body) { reply(body, false); },
        [reply](const QVariant &) { reply({}, true); }, QStringLiteral("传参错误"));
}

QString userIdQuery(const QString &userId)
{
    return QStringLiteral("?userId=") + QString::fromLatin1(HttpRequest::percentEncoded(userId));
}

// The "userId" of upload parameters; failure gets a reason when there is none.
std::optional<QString> uploadUserId(const QVariantMap &params, const HttpCallback &failure)
{
    const QString userId = params.value(QStringLiteral("userId")).toString();
    if (userId.isEmpty()) {
        consoleLog(QStringLiteral("上传缺少 userId"));
        HttpRequest::call(failure, QStringLiteral("no userId"));
        return std::nullopt;
    }
    return userId;
}

} // namespace

void HttpRequest::saveDeviceStatus(const HttpParams &report, ReportCompletion completion)
{
    postReport(baseURL() + QStringLiteral("monitor/userDevice/save"), report, std::move(completion),
        QStringLiteral("deviceInfo Data failed"), QStringLiteral("DeviceInfo json is:"),
        QStringLiteral("deviceInfo json failed "));
}

void HttpRequest::uploadDeviceCheckReport(const HttpParams &report, ReportCompletion completion)
{
    const QString token = Preferences::shared().stringForKey(PrefKeys::userToken);
    if (token.isEmpty()) {
        consoleLog(QStringLiteral("设备检测报告: no stored token"));
        return;
    }
    postReport(baseURL() + QStringLiteral("ravoraziv/api/v1/user/deviceinfo/user?access_token=")
            + QString::fromLatin1(percentEncoded(token)),
        report, std::move(completion), QStringLiteral("device check report failed"),
        QStringLiteral("json is:"), QString());
}

void HttpRequest::getOssStsToken(HttpCallback success, HttpCallback failure)
{
    const QString userId = Preferences::shared().stringForKey(PrefKeys::userId);
    if (userId.isEmpty()) {
        consoleLog(QStringLiteral("getOssStsToken: no stored user id"));
        return;
    }
    direct(baseURL() + QStringLiteral("live/oss/sts/sign/device") + userIdQuery(userId),
        HttpMethod::GET)
        ->responseData(RequestFamily::dataObjectReply(std::move(success), std::move(failure)));
}

QString HttpRequest::imageContentType(const QString &fileAddress)
{
    const QString suffix = QFileInfo(localFilePath(fileAddress)).suffix();
    return suffix.compare(QLatin1String("png"), Qt::CaseInsensitive) == 0
        ? mimeTypeText(MimeType::ImagePng)
        : mimeTypeText(MimeType::ImageJpeg);
}

void HttpRequest::uploadImage(const QString &fileAddress, const QVariantMap &params,
    UploadCompletion completion, HttpCallback failure)
{
    const auto userId = uploadUserId(params, failure);
    if (!userId)
        return;
    uploadMultipart(fileAddress,
        baseURL() + QStringLiteral("live/upload/imageUpload") + userIdQuery(*userId),
        imageContentType(fileAddress), std::move(completion), std::move(failure));
}

void HttpRequest::uploadDeviceImage(const QByteArray &bytes, const QVariantMap &params,
    MimeType mimeType, UploadCompletion completion, HttpCallback failure)
{
    const auto userId = uploadUserId(params, failure);
    if (!userId)
        return;
    uploadMultipartFile(bytes, QStringLiteral("device.jpeg"),
        baseURL() + QStringLiteral("live/upload/device") + userIdQuery(*userId), mimeType,
        std::move(completion), std::move(failure));
}

void HttpRequest::uploadDeviceFile(const QString &fileAddress, const QVariantMap &params,
    MimeType mimeType, UploadCompletion completion, HttpCallback failure)
{
    const auto userId = uploadUserId(params, failure);
    if (!userId)
        return;
    uploadMultipart(fileAddress,
        baseURL() + QStringLiteral("live/upload/device") + userIdQuery(*userId),
        mimeTypeText(mimeType), std::move(completion), std::move(failure));
}

void HttpRequest::uploadPasteImage(
    const QByteArray &bytes, UploadCompletion completion, HttpCallback failure)
{
    QString address = baseURL() + QStringLiteral("live/upload/imageUpload");
    const QString userId = Preferences::shared().stringForKey(PrefKeys::userId);
    if (!userId.isEmpty())
        address += userIdQuery(userId);
    uploadMultipartFile(bytes, QStringLiteral("paster.png"), address, MimeType::ImagePng,
        std::move(completion), std::move(failure));
}
