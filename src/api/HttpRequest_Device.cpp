// Device reports, the object-storage credentials and the picture and
// recording uploads.

#include "api/HttpHandler.h"

#include "api/RequestFamilySupport.h"
#include "core/Log.h"
#include "core/StoredCredentials.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The JSON post of a report: the completion first, then one console line.
void postReport(const QString &address, const HttpParams &report,
    HttpRequest::ReportCompletion completion, const QString &failedLine, const QString &jsonLine,
    const QString &jsonFailedLine, bool untilAnswered = false)
{
    // One function serves both outcomes: a valid failure value means the post failed, an invalid
    // one that a body arrived. It captures by value, since it runs after postReport has returned.
    auto reply = [=](const QByteArray &body, const QVariant &failure) {
        // The completion may be empty; the console line is written either way.
        if (completion)
            completion(body, failure);
        // A failed post has no body to parse, so it ends with its own line.
        if (failure.isValid()) {
            consoleLog(failedLine);
            return;
        }
        // The parse serves only the log. The completion already has the raw bytes, and a body that
        // isn't JSON does not turn the post into a failure.
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
        if (error.error == QJsonParseError::NoError)
            consoleLog(jsonLine + QString::fromUtf8(doc.toJson(QJsonDocument::Compact)));
        else
            consoleLog(jsonFailedLine + error.errorString());
    };
    HttpRequest::shared().postJSON(
        address, report, [reply](const QByteArray &body) { reply(body, {}); },
        [reply](const QVariant &failure) {
            // A failure may come without a value. Passed on as it is, it would read as a success
            // with an empty body, so a text takes its place.
            reply({}, failure.isValid() ? failure : QVariant(QStringLiteral("failed")));
        },
        QStringLiteral("传参错误"), untilAnswered);
}

QString withUserId(const QString &address, const QString &userId)
{
    return HttpRequest::withQueryItem(address, QStringLiteral("userId"), userId);
}

// The "userId" of upload parameters; failure gets a reason when there is none.
std::optional<QString> uploadUserId(const QVariantMap &params, const HttpCallback &failure)
{
    // A missing key and an empty text both come out as an empty string here, and both are refused.
    const QString userId = params.value(QStringLiteral("userId")).toString();
    if (userId.isEmpty()) {
        consoleLog(QStringLiteral("上传缺少 userId"));
        // Failure has been answered once this returns nothing; the caller only has to leave and
        // must not call it again.
        HttpRequest::call(failure, QStringLiteral("no userId"));
        return std::nullopt;
    }
    return userId;
}

} // namespace

using namespace RequestFamily;

void HttpRequest::saveDeviceStatus(const HttpParams &report, ReportCompletion completion)
{
    postReport(baseURL() + QStringLiteral("monitor/userDevice/save"), report, std::move(completion),
        QStringLiteral("deviceInfo Data failed"), QStringLiteral("DeviceInfo json is:"),
        QStringLiteral("deviceInfo json failed "));
}

void HttpRequest::uploadDeviceCheckReport(const HttpParams &report, ReportCompletion completion)
{
    // An empty stored token counts as missing, so no report goes out with an empty access_token.
    const std::optional<QString> token
        = requireStored(Stored::Token, "设备检测报告", {}, {.emptyIsMissing = true});
    if (!token)
        return;
    // The token travels in the address and the report in the body. The final true sets
    // untilAnswered, which saveDeviceStatus leaves at false. With no prefix given for a body that
    // isn't JSON, the console line is the parser's message alone.
    postReport(
        withToken(baseURL() + QStringLiteral("ravoraziv/api/v1/user/deviceinfo/user"), *token),
        report, std::move(completion), QStringLiteral("device check report failed"),
        QStringLiteral("json is:"), QString(), true);
}

void HttpRequest::getOssStsToken(HttpCallback success, HttpCallback failure)
{
    const std::optional<QString> userId
        = requireStored(Stored::UserId, "getOssStsToken", {}, {.emptyIsMissing = true});
    if (!userId)
        return;
    direct(withUserId(baseURL() + QStringLiteral("live/oss/sts/sign/device"), *userId),
        HttpMethod::GET)
        ->responseData(dataObjectReply(std::move(success), std::move(failure)));
}

// Goes by the file name's suffix, not by the content: "a.PNG" gives the PNG type, while any other
// suffix, or none, gives JPEG.
QString HttpRequest::imageContentType(const QString &fileAddress)
{
    const QString suffix = QFileInfo(localFilePath(fileAddress)).suffix();
    return suffix.compare(QLatin1String("png"), Qt::CaseInsensitive) == 0
        ? mimeTypeText(MimeType::ImagePng)
        : mimeTypeText(MimeType::ImageJpeg);
}

// Of the parameters only "userId" is read. It is checked before failure is moved into the upload,
// because the check may have to call it.
void HttpRequest::uploadImage(const QString &fileAddress, const QVariantMap &params,
    UploadCompletion completion, HttpCallback failure)
{
    const auto userId = uploadUserId(params, failure);
    if (!userId)
        return;
    uploadMultipart(fileAddress,
        withUserId(baseURL() + QStringLiteral("live/upload/imageUpload"), *userId),
        imageContentType(fileAddress), std::move(completion), std::move(failure));
}

void HttpRequest::uploadDeviceImage(const QByteArray &bytes, const QVariantMap &params,
    MimeType mimeType, UploadCompletion completion, HttpCallback failure)
{
    const auto userId = uploadUserId(params, failure);
    if (!userId)
        return;
    // Raw bytes have no file name of their own, so a fixed one is sent; the content type is the
    // caller's choice.
    uploadMultipartFile(bytes, QStringLiteral("device.jpeg"),
        withUserId(baseURL() + QStringLiteral("live/upload/device"), *userId), mimeType,
        std::move(completion), std::move(failure));
}

// Goes to the same address as uploadDeviceImage but reads from a file, and the type comes from the
// caller, not from the suffix.
void HttpRequest::uploadDeviceFile(const QString &fileAddress, const QVariantMap &params,
    MimeType mimeType, UploadCompletion completion, HttpCallback failure)
{
    const auto userId = uploadUserId(params, failure);
    if (!userId)
        return;
    uploadMultipart(fileAddress,
        withUserId(baseURL() + QStringLiteral("live/upload/device"), *userId),
        mimeTypeText(mimeType), std::move(completion), std::move(failure));
}

void HttpRequest::uploadPasteImage(
    const QByteArray &bytes, UploadCompletion completion, HttpCallback failure)
{
    QString address = baseURL() + QStringLiteral("live/upload/imageUpload");
    const std::optional<QString> userId = StoredCredentials::userId();
    // The user id is optional here, unlike in the other uploads: without one the address stays
    // bare and the picture is still sent.
    if (userId && !userId->isEmpty())
        address = withUserId(address, *userId);
    // A heavy photo goes up as a JPEG: named as one, so that it is stored
    // and served as what it is.
    const bool jpeg = bytes.startsWith("\xff\xd8\xff");
    // The JPEG signature FF D8 FF at the start of the bytes decides; everything else, empty bytes
    // included, goes up as PNG. Name and content type hang on the same flag, so they can't
    // disagree.
    uploadMultipartFile(bytes, jpeg ? QStringLiteral("paster.jpg") : QStringLiteral("paster.png"),
        address, jpeg ? MimeType::ImageJpeg : MimeType::ImagePng, std::move(completion),
        std::move(failure));
}
