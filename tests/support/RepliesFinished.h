#pragma once

#include "TestSupport.h"

class QObject;

// True once no reply of the network managers under `owner` is still running:
// for request layers of their own, such as the picture loader.
bool repliesFinished(const QObject &owner, int timeoutMs = kWaitMs);
