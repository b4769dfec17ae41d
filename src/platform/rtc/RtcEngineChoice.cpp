#include "platform/rtc/RtcEngineChoice.h"

#include "core/Log.h"
#include "platform/rtc/FakeRtcEngine.h"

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
    return qEnvironmentVariable("TALIRO_MEDIA_URL");
}

std::unique_ptr<RtcEngine> create()
{
    if (testFactory())
        if (std::unique_ptr<RtcEngine> engine = testFactory()())
            return engine;
    const QString url = mediaServiceUrl();
    if (!url.isEmpty())
        if (std::unique_ptr<RtcEngine> engine = createJanusEngine(url))
            return engine;
    static bool told = false;
    if (!told) {
        told = true;
        consoleLog(QStringLiteral("没有音视频服务 (TALIRO_MEDIA_URL)：课室不收发音视频"));
    }
    return std::make_unique<FakeRtcEngine>();
}

void setFactoryForTesting(Factory factory)
{
    testFactory() = std::move(factory);
}

} // namespace RtcEngineChoice
