#pragma once

struct HttpResult;
class QString;

// The classroom layout configuration fetched once at launch; its window
// sizes go to LiveRoomViewSizeManager.
//
// Main thread.
namespace ClassroomLayoutConfig {
// GET <download host>/live/config/app_config.json on the shared session.
void fetchClassroomLayoutConfig();
// A failed request is written to the console; a reply is applied.
void applyClassroomLayoutConfig(const HttpResult &result);
QString address();
} // namespace ClassroomLayoutConfig
