#pragma once

// Classrooms a test opens carry no media: both kits make FakeRtcEngines
// while this lives (the program itself never makes one). Header only: the
// test program links the media kits through the classroom.
#include "platform/rtc/FakeRtcEngine.h"
#include "platform/rtc/RtcEngineChoice.h"

#include <memory>

class FakeMediaEngines
{
public:
    FakeMediaEngines()
    {
        RtcEngineChoice::setFactoryForTesting([] { return std::make_unique<FakeRtcEngine>(); });
    }
    ~FakeMediaEngines() { RtcEngineChoice::setFactoryForTesting({}); }
    FakeMediaEngines(const FakeMediaEngines &) = delete;
    FakeMediaEngines &operator=(const FakeMediaEngines &) = delete;
};
