/*
 * Answers three fixed GET addresses with JSON built in the handlers: the version file, the update
 * feed and the classroom's window layout with the web player's address. The addresses inside the
 * replies are put together from httpBase() at each request, so they follow the service's base.
 * Nothing is stored or read from disk.
 */
#include "classroom-service/ClassroomService.h"
#include "classroom-service/routes/Routes.h"

// The static files of the download host ("/download/" on the stand-in): the
// published version file, the update feed and the classroom layout
// configuration. Tests script other contents over these.

namespace {
// Builds one window's entry. The arguments are positional and mostly numbers, so a swapped pair
// still compiles: cameraWindow's 180, 97, 320, 180 become minW, minH, w and h.
QJsonObject window(double minW, double minH, double w, double h, bool resizable, int layer,
    double topBarH, double bottomBarH)
{
    return {{QStringLiteral("minW"), minW}, {QStringLiteral("minH"), minH},
        {QStringLiteral("w"), w}, {QStringLiteral("h"), h},
        {QStringLiteral("resizable"), resizable}, {QStringLiteral("layer"), layer},
        {QStringLiteral("topBarH"), topBarH}, {QStringLiteral("bottomBarH"), bottomBarH}};
}
} // namespace

void registerDownloadRoutes(ClassroomService &service)
{
    // Two of the handlers keep this pointer, so the service has to outlive the routes.
    ClassroomService *svc = &service;

    // The file's name on the host ends in a blank.
    service.http().route("GET", QStringLiteral("/download/live/versionFile/mac_teacher_version%20"),
        [](const RecordedRequest &) {
            // The version is written out here, in the feed's version and in the feed's archive
            // name; raising it means changing each.
            return StandInReply::success(QJsonObject {{QStringLiteral("latestVersion"), "1.0.0"},
                {QStringLiteral("lastUseable"), "1.0.0"}, {QStringLiteral("force"), false}});
        });

    service.http().route("GET", QStringLiteral("/download/live/versionFile/teacher_update.json"),
        [svc](const RecordedRequest &) {
            // Sent through json(), while the version file and the layout go through success().
            return StandInReply::json(QJsonObject {{QStringLiteral("version"), "1.0.0"},
                {QStringLiteral("downloadURL"),
                    svc->httpBase() + QStringLiteral("download/TaliroTeacher-1.0.0.tar.gz")},
                {QStringLiteral("releaseNotes"), QStringLiteral("课堂体验改进。")}});
        });

    service.http().route("GET", QStringLiteral("/download/live/config/app_config.json"),
        [svc](const RecordedRequest &) {
            // In each window of layer 1 the height less its two bars is 400: 450 - 25 - 25 for the
            // documents, 425 - 25 - 0 for mediaWindow.
            const QJsonObject classroom {
                {QStringLiteral("cameraWindow"), window(180, 97, 320, 180, true, 2, 0, 0)},
                {QStringLiteral("cdtimerWindow"), window(320, 240, 320, 240, false, 2, 0, 0)},
                {QStringLiteral("kvxcwWindow"), window(600, 450, 600, 450, true, 1, 25, 25)},
                {QStringLiteral("documentWindow"), window(600, 450, 600, 450, true, 1, 25, 25)},
                {QStringLiteral("pptWindow"), window(600, 450, 600, 450, true, 1, 25, 25)},
                {QStringLiteral("mediaWindow"), window(600, 425, 600, 425, true, 1, 25, 0)},
                {QStringLiteral("homeworkWindow"), window(600, 450, 600, 450, true, 1, 25, 25)},
                {QStringLiteral("webViewWindow"), window(600, 425, 600, 425, true, 1, 25, 0)},
            };
            const QJsonObject urls {{QStringLiteral("webPlayer"),
                svc->httpBase() + QStringLiteral("web/web_media_player.html")}};
            return StandInReply::success(QJsonObject {
                {QStringLiteral("classroom"), classroom}, {QStringLiteral("urls"), urls}});
        });
}
