/*
 * Registers the process-wide UpdateManager with UpdateGate as its shared instance.
 */
#include "app/services/AppServices.h"

#include "app/services/UpdateManager.h"

namespace AppServices {

void install()
{
    UpdateGate::setShared(&UpdateManager::shared());
}

} // namespace AppServices
