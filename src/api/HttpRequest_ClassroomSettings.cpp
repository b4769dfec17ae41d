// The classroom's settings on the service: the class mode of a lesson, the
// teacher's classroom layout, and the user behind a media-channel user code.
// Direct requests: no token, no network notice.

#include "api/HttpHandler.h"
#include "api/RequestFamilySupport.h"

using namespace RequestFamily;

void HttpRequest::updateClassMode(
    bool focus, const QString &arrangementId, HttpCallback success, HttpCallback failure)
{
    const HttpParams body {
        {QStringLiteral("classMode"), focus ? QStringLiteral("FOCUS") : QStringLiteral("COMMON")},
        {QStringLiteral("arrangementId"), arrangementId}};
    sendSuccessRequest(
        {"updateClassMode", baseURL() + QStringLiteral("live/classMode/updateModeByArrId"),
            HttpMethod::POST, ParameterEncoding::JSON, body, QStringLiteral("切换模式失败"), true,
            dataObject},
        success, failure);
}

void HttpRequest::getClassroomSetting(
    const QString &userId, HttpCallback success, HttpCallback failure)
{
    // The service has always been asked with the doubled slash.
    sendSuccessRequest(
        {"getClassroomSetting", baseURL() + QStringLiteral("/live/classroom/setting/get"),
            HttpMethod::GET, ParameterEncoding::URL, {{QStringLiteral("uid"), userId}},
            QStringLiteral("获取课堂设置布局失败"), false, dataObject},
        success, failure);
}

void HttpRequest::saveClassroomSetting(const QString &userId, CameraViewDockPosition dock,
    LogoLocation logo, bool cameraAreaShow, HttpCallback success, HttpCallback failure)
{
    // The service counts the dock sides from 1, the logo positions from 0.
    const HttpParams body {{QStringLiteral("uId"), userId},
        {QStringLiteral("cameraAreaType"), int(dock) + 1},
        {QStringLiteral("logoPositionType"), int(logo)},
        {QStringLiteral("cameraAreaShow"), cameraAreaShow}};
    const auto saved = [](const QJsonObject &) { return QVariant(QStringLiteral("成功")); };
    sendSuccessRequest(
        {"saveClassroomSetting",
            baseURL() + QStringLiteral("live/classroom/setting/insertOrUpdate"), HttpMethod::POST,
            ParameterEncoding::JSON, body, QStringLiteral("发送布局http失败"), false, saved},
        success, failure);
}

void HttpRequest::getUserCodeDetail(
    const QString &userCode, HttpCallback success, HttpCallback failure)
{
    sendSuccessRequest(
        {"getUserCodeDetail", baseURL() + QStringLiteral("live/user/userCode/getDetailByUserCode"),
            HttpMethod::GET, ParameterEncoding::URL, {{QStringLiteral("userCode"), userCode}},
            QStringLiteral("获取uid失败"), false, dataObject},
        success, failure);
}
