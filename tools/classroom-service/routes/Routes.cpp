/*
 * Attaches the whole set of route families to one service, through a single call.
 */
#include "classroom-service/routes/Routes.h"

// A family that is declared but not called here is not served by this setup. Several families
// reach shared objects through the service, which must therefore exist first.
void registerAllRoutes(ClassroomService &service)
{
    registerHealthRoutes(service);
    registerLoginRoutes(service);
    registerProfileRoutes(service);
    registerImRoutes(service);
    registerUploadRoutes(service);
    registerObjectStorageRoutes(service);
    registerLessonRoutes(service);
    registerMediaPlayerRoutes(service);
    registerTeachingRoutes(service);
    registerTempClassroomRoutes(service);
    registerContactsRoutes(service);
    registerClassroomSettingsRoutes(service);
    registerDownloadRoutes(service);
    registerDeviceRoutes(service);
    registerToolPageRoutes(service);
    registerDriveRoutes(service);
    registerMonitorRoutes(service);
    registerWebCoursewareRoutes(service);
    registerLecturePageRoutes(service);
}
