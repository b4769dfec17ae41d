#include "platform/im/V2TIMBackend.h"

#include "platform/im/V2TIMFakeBackend.h"
#include "platform/im/V2TIMNetworkBackend.h"

// The one place the program's IM backend is chosen.
std::unique_ptr<V2TIMBackend> V2TIMBackend::createDefault()
{
    if (qEnvironmentVariable("TALIRO_IM_BACKEND") == QLatin1String("fake"))
        return std::make_unique<V2TIMFakeBackend>();
    return std::make_unique<V2TIMNetworkBackend>();
}
