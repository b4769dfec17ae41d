// The instant-messaging service, reached at TALIRO_IM_ENDPOINT: one POST per
// operation ("/im/login", "/im/sendMessage", ...), answered with
// {"ErrorCode", "ErrorInfo", ...}.

#include "classroom-service/ClassroomService.h"
#include "classroom-service/im/ImServer.h"
#include "classroom-service/routes/RouteHelpers.h"
#include "classroom-service/routes/Routes.h"

#include <QJsonObject>

void registerImRoutes(ClassroomService &service)
{
    ImServer &im = ImServer::of(service);
    im.seed();
    service.http().route("POST", "/im/*", [&im](const RecordedRequest &r) {
        const ImServer::Result result = im.handle(RouteHelpers::lastSegment(r.path), r.json());
        QJsonObject reply = result.data;
        reply.insert("ErrorCode", result.code);
        reply.insert("ErrorInfo", result.info);
        return StandInReply::json(reply);
    });
}
