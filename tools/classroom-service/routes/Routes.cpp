#include "Routes.h"

void registerAllRoutes(ClassroomService &service)
{
    registerHealthRoutes(service);
}
