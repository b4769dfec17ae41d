#pragma once

#include "api/ScheduleDetailmodel.h"
#include "classroom/model/ClassRoomDataEntity.h"
#include "platform/rtc/TRTCParams.h"

#include <QVariant>
#include <memory>
#include <optional>

class LiveRoomWC;
class QWidget;

// The one road into a classroom window. Entry points first refuse when a
// classroom is open, build the entry data, record the channel in Global and
// fetch the media credentials; then they call the opener.
//
// Main thread.
namespace ClassroomOpener {

// Opens the classroom of a media room number (the entry data's "pid"). A
// number outside 0..2147483647 is refused with a console line. Answers the
// window controller of the new classroom, or null when none was opened.
LiveRoomWC *openClassroomWithRoomId(qint64 roomNumber,
    std::shared_ptr<const ClassRoomDataEntity> entry, std::optional<ScheduleDetailmodel> lesson);

LiveRoomWC *openClassroomWindow(const TRTCParams &params,
    std::shared_ptr<const ClassRoomDataEntity> entry, std::optional<ScheduleDetailmodel> lesson);

// For entry points holding the classroom-entry reply's "data": builds the
// entry data, gives the layout its logo position, and opens the room; without
// a room number shows "获取房间号失败，请重试" over noticeHost instead.
LiveRoomWC *openFromEntryReply(
    const QVariant &data, std::optional<ScheduleDetailmodel> lesson, QWidget *noticeHost);

// Leaves every open classroom through its own leave (the controller's
// closeWindow), then closes its window.
void leaveEveryClassroom();

} // namespace ClassroomOpener
