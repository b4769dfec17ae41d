#pragma once

#include "whiteboard/model/CanvasClock.h"

#include <QtGlobal>
#include <functional>

// Works through a long list in turns of the event loop so the window stays
// responsive: each turn handles at least the caller's count (50, pictures 10)
// and goes on, count by count, while it has taken less than kSliceMs; the
// next turn follows as soon as the event loop has run (input, painting and
// the room's messages in between), never after an idle wait. A short list is
// done at once.
//
// Main thread.
namespace BatchedReplay {

// How long one turn may work before it yields: well inside a frame at 60 Hz.
inline constexpr int kSliceMs = 5;

// work(from, to) handles elements [from, to) of the caller's list (a copy the
// caller's closure holds). The run stops before a turn when stillCurrent()
// turns false (the canvas was cleared or shows another page); finished() runs
// once the last element was handled (at once for an empty list), never after
// a stop. Later turns are pending calls of clock and die with it.
// turnStartedMs: when the caller's turn began on clock (its copy of a long
// list counts against the first turn), or -1 for now; the first count is
// handled at once all the same.
void start(CanvasClock &clock, qsizetype n, int count,
    std::function<void(qsizetype from, qsizetype to)> work, std::function<bool()> stillCurrent,
    std::function<void()> finished = {}, qint64 turnStartedMs = -1);

} // namespace BatchedReplay
