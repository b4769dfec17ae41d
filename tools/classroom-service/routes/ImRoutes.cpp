// The instant-messaging service's login, reached at TALIRO_IM_ENDPOINT.

#include "classroom-service/ClassroomService.h"
#include "classroom-service/routes/Routes.h"
#include "classroom-service/routes/StandInAccounts.h"

#include <QJsonObject>

namespace {
StandInReply imReply(int code, const QString &info = QString())
{
    return StandInReply::json(QJsonObject {{"ErrorCode", code}, {"ErrorInfo", info}});
}
} // namespace

void registerImRoutes(ClassroomService &service)
{
    StandInAccounts &accounts = StandInAccounts::of(service);
    StandInHttpServer &http = service.http();

    http.route("POST", "/im/login", [&accounts](const RecordedRequest &r) {
        const QJsonObject body = r.json();
        const QString userId = body.value("userId").toString();
        if (body.value("sdkAppId").toString().isEmpty())
            return imReply(6013, QStringLiteral("sdk not initialized"));
        if (!accounts.imSigValid(userId, body.value("userSig").toString()))
            return imReply(70001, QStringLiteral("userSig is expired or invalid"));
        accounts.imOnline().insert(userId);
        return imReply(0);
    });

    http.route("POST", "/im/logout", [&accounts](const RecordedRequest &r) {
        accounts.imOnline().remove(r.json().value("userId").toString());
        return imReply(0);
    });
}
