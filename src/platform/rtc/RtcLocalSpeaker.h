#pragma once

#include <QString>

// The speaker outside any media room: the first of the speakers the
// classroom's device lists offer, so the device check names the one a class
// would play on.
//
// Main thread.
namespace RtcLocalSpeaker {
// Its name, empty when there is none.
QString defaultSpeakerName();
} // namespace RtcLocalSpeaker
