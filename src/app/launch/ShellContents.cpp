#include "app/launch/ShellContents.h"

#include "api/ui/LoginContent.h"
#include "app/services/AppServices.h"
#include "classroom/Classroom.h"
#include "schedule/Schedule.h"
#include "settings/Settings.h"

void registerShellContents()
{
    // Each subsystem hands over its factories and hooks in one call.
    LoginContent::install();
    AppServices::install();
    Classroom::install();
    Schedule::install();
    Settings::install();
}
