// The avatar address and the credentials of the avatar upload.

#include "classroom-service/ClassroomService.h"
#include "classroom-service/routes/RouteHelpers.h"
#include "classroom-service/routes/Routes.h"
#include "classroom-service/routes/StandInAccounts.h"

#include <QJsonObject>

namespace {
// The 401 is the "code" in the JSON body, for clients that read replies by that field.
StandInReply notLoggedIn()
{
    return RouteHelpers::codeFailure(401, QStringLiteral("登录已失效"));
}
} // namespace

// An avatar changes in steps: the client asks for a key and an upload token, uploads the picture,
// then posts the key here as "headImageKey". Each handler first resolves the account from the
// request.
void registerProfileRoutes(ClassroomService &service)
{
    StandInAccounts &accounts = StandInAccounts::of(service);
    StandInHttpServer &http = service.http();

    http.route("GET", "/ravoraziv/api/v1/user/headImageUrl", [&accounts](const RecordedRequest &r) {
        StandInAccounts::Account *a = accounts.authorised(r);
        if (!a)
            return notLoggedIn();
        // An account without an avatar is a success with an explicit null as "data", not a
        // failure.
        if (a->headImageKey.isEmpty())
            return StandInReply::json(QJsonObject {{"success", true}, {"data", QJsonValue()}});
        return StandInReply::success(accounts.objectAddress(a->headImageKey));
    });

    http.route(
        "POST", "/ravoraziv/api/v1/user/headImageUrl", [&accounts](const RecordedRequest &r) {
            StandInAccounts::Account *a = accounts.authorised(r);
            if (!a)
                return notLoggedIn();
            const QString key = RouteHelpers::formValue(r, QStringLiteral("headImageKey"));
            // The key must name an object already stored, so posting it before the upload has
            // finished is refused.
            if (!accounts.storedObjects().contains(key))
                return StandInReply::failure(QStringLiteral("头像不存在"));
            accounts.setHeadImageKey(*a, key);
            return StandInReply::success(accounts.objectAddress(key));
        });

    http.route("POST", "/teacherplatform/api/ravoraziv/courseware/get_qiniu_token",
        [&accounts](const RecordedRequest &r) {
            StandInAccounts::Account *a = accounts.authorised(r);
            if (!a)
                return notLoggedIn();
            // The number is the count of stored objects plus one: with four stored, user 10001
            // gets "avatar/10001/5.jpg". It moves on when the count does, not when a token is
            // issued.
            const QString key = QStringLiteral("avatar/%1/%2.jpg")
                                    .arg(a->userId)
                                    .arg(accounts.storedObjects().size() + 1);
            return StandInReply::success(
                QJsonObject {{"key", key}, {"token", accounts.issueUploadToken(key)}});
        });
}
