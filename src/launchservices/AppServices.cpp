/*
 * Sets the shared update manager as the shared update gate.
 */
#include "launchservices/AppServices.h"

#include "launchservices/UpdateManager.h"

namespace AppServices {

void install()
{
    UpdateGate::setShared(&UpdateManager::shared());
}

} // namespace AppServices
