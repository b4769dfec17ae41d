/*
 * Forwards classroom entry and leaving to two installed callbacks, kept in function-local statics
 * that exist from first use. Installing an empty function brings back the console line.
 */
#include "schedule/model/ClassroomHandOver.h"

#include "core/Log.h"

namespace ClassroomHandOver {

namespace {
Opener &openerRef()
{
    static Opener o;
    return o;
}
Leave &leaveRef()
{
    static Leave l;
    return l;
}
} // namespace

void setOpener(Opener opener)
{
    openerRef() = std::move(opener);
}

void open(const ClassroomEntryData &data)
{
    if (openerRef()) {
        openerRef()(data);
        return;
    }
    // Names the room and, in brackets, "temporary" or the pressed lesson's tableId; the lesson
    // pointer is tested first because a temporary entry has none.
    consoleLog(QStringLiteral("classroom not available yet: room %1 (%2)")
                   .arg(data.roomId)
                   .arg(data.temporary                           ? QStringLiteral("temporary")
                           : data.lesson && data.lesson->tableId ? *data.lesson->tableId
                                                                 : QString()));
}

void setLeave(Leave leave)
{
    leaveRef() = std::move(leave);
}

void leave()
{
    if (leaveRef()) {
        leaveRef()();
        return;
    }
    consoleLog(QStringLiteral("classroom not available yet: leave"));
}

} // namespace ClassroomHandOver
