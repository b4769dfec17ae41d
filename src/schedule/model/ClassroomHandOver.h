#pragma once

#include "api/ClassroomLayoutTypes.h"
#include "api/ScheduleDetailmodel.h"

#include <QVariantMap>
#include <functional>

// What the lesson and temporary-classroom entries hand to the classroom once
// the channel and its credentials are settled.
struct ClassroomEntryData
{
    // The classroom-entry reply's "data" as received; empty when the entry
    // built its data by hand (temporary classroom).
    QVariantMap data;
    // The entry data's own lesson (the server's copy, or the hand-made one).
    ScheduleDetailmodelPtr arrangementInfoModel;
    int roomId = 0; // 0 to 2^31 - 1
    LogoLocation logoPosition = LogoLocation::logo_left;
    bool hasSettings = false; // the reply carried classroom settings
    // The lesson the teacher pressed; none for the temporary classroom.
    ScheduleDetailmodelPtr lesson;
    bool temporary = false;
};

// The seam to the classroom: the program installs the classroom's opener and
// its leave sequence. Until then each call writes a console line.
//
// Main thread.
namespace ClassroomHandOver {

using Opener = std::function<void(const ClassroomEntryData &)>;
void setOpener(Opener opener);
void open(const ClassroomEntryData &data);

// Leaves every open classroom through its own leave sequence.
using Leave = std::function<void()>;
void setLeave(Leave leave);
void leave();

} // namespace ClassroomHandOver
