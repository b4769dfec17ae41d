/*
 * Declares the functions that attach the HTTP routes to a service, so that the caller needs one
 * header and registerAllRoutes(), and the families need not know each other.
 */
#pragma once

// A forward declaration is enough for references and keeps the service's header out of this one.
class ClassroomService;

// Each family of routes registers itself here; one function per file.
void registerAllRoutes(ClassroomService &service);
// To add a family, declare it here, define it in its own file and call it from
// registerAllRoutes().
void registerHealthRoutes(ClassroomService &service);
void registerLoginRoutes(ClassroomService &service);
void registerProfileRoutes(ClassroomService &service);
void registerImRoutes(ClassroomService &service);
void registerUploadRoutes(ClassroomService &service);
void registerObjectStorageRoutes(ClassroomService &service);
void registerLessonRoutes(ClassroomService &service);
void registerMediaPlayerRoutes(ClassroomService &service);
void registerTeachingRoutes(ClassroomService &service);
void registerTempClassroomRoutes(ClassroomService &service);
void registerContactsRoutes(ClassroomService &service);
void registerClassroomSettingsRoutes(ClassroomService &service);
void registerDownloadRoutes(ClassroomService &service);
void registerDeviceRoutes(ClassroomService &service);
void registerToolPageRoutes(ClassroomService &service);
void registerDriveRoutes(ClassroomService &service);
void registerMonitorRoutes(ClassroomService &service);
void registerWebCoursewareRoutes(ClassroomService &service);
void registerLecturePageRoutes(ClassroomService &service);
