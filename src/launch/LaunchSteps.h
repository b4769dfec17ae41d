#pragma once

// The steps of the launch sequence, one function each, run by AppDelegate in
// this order. Steps whose services are not built yet do nothing; their owners
// fill them in here.
namespace LaunchSteps {
// Uploads the newest push log of the last run, then deletes it.
void uploadLastPushLog();
// Fetches the published version file and hands it to the update check.
void startUpdateCheck();
// Shows and uploads a crash report left by the last run; may hold the
// sequence in a modal alert.
void startCrashReporter();
// The interface stays light whatever the desktop theme.
void forceLightAppearance();
// Initialises the IM service with the program's account and log level 3.
void initialiseInstantMessaging();
// Points the media kit's logs at the "KVX_TXLog_T" folder.
void pointMediaKitLogs();
// Turns off the platform's layout-constraint visualisation switch.
void turnOffLayoutDebugging();
// Fetches the classroom layout configuration ("app_config.json").
void fetchClassroomLayout();
} // namespace LaunchSteps
