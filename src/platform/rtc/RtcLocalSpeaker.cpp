/*
 * Asks for the speaker list afresh at each call and names its first entry.
 */
#include "platform/rtc/RtcLocalSpeaker.h"

#include "platform/rtc/janus/GstDeviceWatch.h"

QString RtcLocalSpeaker::defaultSpeakerName()
{
    const QList<RtcDeviceInfo> speakers = GstDeviceWatch().devices(RtcDeviceKind::speaker);
    return speakers.isEmpty() ? QString() : speakers.first().deviceName;
}
