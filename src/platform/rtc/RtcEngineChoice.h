#pragma once

#include "platform/rtc/RtcEngine.h"

#include <functional>
#include <memory>

// The one place that chooses the engine behind the kits: the media service
// at ServiceEndpoints::mediaUrl() (a Janus VideoRoom reached over
// WebSockets). A service that cannot be reached or refuses the room fails
// the join; nothing pretends to have joined. Tests install a factory of
// their own.
//
// Main thread.
namespace RtcEngineChoice {
using Factory = std::function<std::unique_ptr<RtcEngine>()>;
std::unique_ptr<RtcEngine> create();
void setFactoryForTesting(Factory factory);
// The media service's address.
QString mediaServiceUrl();
// The engine over the media service at url; with an address it cannot use
// every join fails.
std::unique_ptr<RtcEngine> createJanusEngine(const QString &url);
} // namespace RtcEngineChoice
