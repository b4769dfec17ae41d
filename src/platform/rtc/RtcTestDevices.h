#pragma once

#include "platform/rtc/RtcEngine.h"

#include <QString>
#include <optional>

// The moving test picture and the tone that stand in for a camera and a
// microphone, only where TALIRO_MEDIA_TEST_DEVICES=1 asks for them
// (scripts/run and the tests). With the switch they are listed as devices
// of their own, ahead of the machine's, so the lists say what is sent.
// Without it a missing device stays missing: nothing is captured, shown,
// sent or played in its place.
//
// Any thread (reads the environment each call).
namespace RtcTestDevices {
inline const QString cameraId = QStringLiteral("taliro-test-camera");
inline const QString microphoneId = QStringLiteral("taliro-test-microphone");

bool enabled();
// The stand-in of a kind as a device; none for the speaker or while the
// switch is off.
std::optional<RtcDeviceInfo> device(RtcDeviceKind kind);
// Whether an id names a stand-in (whatever the switch says).
bool isStandIn(const QString &deviceId);
// GStreamer source descriptions; empty while the switch is off. The picture
// is a skin-toned, finely grained surface with a dark ball moving over it,
// so that smoothing and whitening show on it.
QString pictureSource();
QString toneSource(int samplesPerBuffer = 0);
} // namespace RtcTestDevices
