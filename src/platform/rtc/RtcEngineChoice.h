#pragma once

#include "platform/rtc/RtcEngine.h"

#include <functional>
#include <memory>

// The one place that chooses the engine behind the kits: the media service
// given by TALIRO_MEDIA_URL (a Janus VideoRoom reached over WebSockets), or,
// without one, an engine that enters every room at once and carries no media
// (tiles keep their placeholders), which it says on the console. Tests
// install a factory of their own.
//
// Main thread.
namespace RtcEngineChoice {
using Factory = std::function<std::unique_ptr<RtcEngine>()>;
std::unique_ptr<RtcEngine> create();
void setFactoryForTesting(Factory factory);
// The media service's address, empty without one.
QString mediaServiceUrl();
// The engine over the media service at url (null when it cannot be made).
std::unique_ptr<RtcEngine> createJanusEngine(const QString &url);
} // namespace RtcEngineChoice
