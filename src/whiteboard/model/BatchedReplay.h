#pragma once

#include "whiteboard/model/CanvasClock.h"

#include <QtGlobal>
#include <functional>

// Draws a list onto a canvas in batches so the window stays responsive: the
// first batch at once, each further one 0.1 s after the previous began. The batch
// is the caller's count (50, pictures 10) or a fifth of the list when that is
// larger, so a long history is drawn in five steps and not 200 s.
//
// Main thread.
namespace BatchedReplay {

inline constexpr int kIntervalMs = 100;

// The size of each batch of a list of n elements.
int batchSize(int count, qsizetype n);

// draw(from, to) draws elements [from, to) of the caller's list (a copy the
// caller's closure holds). The run stops before a batch when stillCurrent()
// turns false (the canvas was cleared or shows another page). Later batches
// are pending calls of clock and die with it.
void start(CanvasClock &clock, qsizetype n, int count,
    std::function<void(qsizetype from, qsizetype to)> draw, std::function<bool()> stillCurrent);

} // namespace BatchedReplay
