#include "classroom-service/ClassroomService.h"
#include "classroom-service/routes/Routes.h"

void registerHealthRoutes(ClassroomService &service)
{
    // Lets scripts/run wait until the stand-in answers.
    service.http().route("GET", QStringLiteral("/__health"),
        [](const RecordedRequest &) { return StandInReply::success(QStringLiteral("ok")); });
}
