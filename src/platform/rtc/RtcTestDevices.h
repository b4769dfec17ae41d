#pragma once

#include <QString>

// The moving test picture and the tone that stand in for a missing camera
// and microphone, only where TALIRO_MEDIA_TEST_DEVICES=1 asks for them
// (scripts/run and the tests). Without it a missing device stays missing:
// nothing is captured, shown, sent or played in its place.
//
// Any thread (reads the environment each call).
namespace RtcTestDevices {
bool enabled();
// GStreamer source descriptions; empty while the switch is off.
QString pictureSource();
QString toneSource(int samplesPerBuffer = 0);
} // namespace RtcTestDevices
