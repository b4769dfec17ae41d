#include "classroom/Classroom.h"

#include "api/ScheduleDetailmodel.h"

#include <QMetaType>

namespace Classroom {

void install()
{
    // "presentCheckReport" carries the lesson to the schedule pages.
    qRegisterMetaType<ScheduleDetailmodel>();
}

} // namespace Classroom
