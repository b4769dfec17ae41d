#pragma once

#include "api/ScheduleDetailmodel.h"

#include <QVariantMap>
#include <optional>

// The temporary classroom's lesson and room as the classroom-information
// reply gives them. Building it does not touch the process-wide channel.
//
// Main thread.
struct TempClassroomLesson
{
    ScheduleDetailmodelPtr lesson;
    std::optional<qint64> pid; // "classRoomInfo"."data"."pid"

    // Nothing when the reply has no "arrangementInfo". `teacherId` is the
    // stored user id (the lesson's teacher is always the one signed in).
    static std::optional<TempClassroomLesson> parse(
        const QVariantMap &data, const std::optional<QString> &teacherId);
};
