/*
 * Hands out engines: a factory held in a function-local static is asked first, and the Janus
 * engine over the configured media URL is made when none is set or it returns null.
 */
#include "platform/rtc/RtcEngineChoice.h"

#include "core/ServiceEndpoints.h"

namespace {

RtcEngineChoice::Factory &testFactory()
{
    static RtcEngineChoice::Factory factory;
    return factory;
}

} // namespace

namespace RtcEngineChoice {

QString mediaServiceUrl()
{
    return ServiceEndpoints::mediaUrl();
}

std::unique_ptr<RtcEngine> create()
{
    if (testFactory())
        if (std::unique_ptr<RtcEngine> engine = testFactory()())
            return engine;
    return createJanusEngine(mediaServiceUrl());
}

void setFactoryForTesting(Factory factory)
{
    testFactory() = std::move(factory);
}

} // namespace RtcEngineChoice
