/*
 * Requests the layout configuration and, once the reply arrives, either logs the failure line or
 * passes the reply's value to the shared view size manager.
 */
#include "launchservices/ClassroomLayoutConfig.h"

#include "api/HttpHandler.h"
#include "core/Log.h"
#include "core/ServiceEndpoints.h"
#include "media/model/LiveRoomViewSizeManager.h"

namespace ClassroomLayoutConfig {

QString address()
{
    return ServiceEndpoints::downloadBase() + QStringLiteral("live/config/")
        + QStringLiteral("app_config") + QStringLiteral(".json");
}

void fetchClassroomLayoutConfig()
{
    HttpRequest::shared().direct(address(), HttpMethod::GET)->responseJSON([](const HttpResult &r) {
        applyClassroomLayoutConfig(r);
    });
}

void applyClassroomLayoutConfig(const HttpResult &result)
{
    // A failure returns before the manager is touched, so this call leaves its sizes as they were.
    if (result.isFailure()) {
        consoleLog(result.failureLine());
        return;
    }
    LiveRoomViewSizeManager::shared().applyClassroomLayoutConfig(result.value);
}

} // namespace ClassroomLayoutConfig
