#include "platform/rtc/RtcTestDevices.h"

namespace RtcTestDevices {

bool enabled()
{
    return qEnvironmentVariable("TALIRO_MEDIA_TEST_DEVICES") == QLatin1String("1");
}

QString pictureSource()
{
    return enabled() ? QStringLiteral("videotestsrc is-live=true pattern=ball") : QString();
}

QString toneSource(int samplesPerBuffer)
{
    if (!enabled())
        return {};
    QString source = QStringLiteral("audiotestsrc is-live=true wave=sine freq=440 volume=0.2");
    if (samplesPerBuffer > 0)
        source += QStringLiteral(" samplesperbuffer=%1").arg(samplesPerBuffer);
    return source;
}

} // namespace RtcTestDevices
