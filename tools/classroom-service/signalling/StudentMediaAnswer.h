#pragma once

class SignallingStudent;
struct SignallingFrameData;

// A student with the pen answering the class media the teacher opens (a
// media open, alone or inside a window control): delayMs later it pauses
// the media, then seeks it to kSeekSeconds, then moves its window to
// (kMoveX, kMoveY) percent of the board's width, a moment apart.
namespace StudentMediaAnswer {

inline constexpr long long kSeekSeconds = 30;
inline constexpr float kMoveX = 12;
inline constexpr float kMoveY = 6;

void answer(SignallingStudent *student, const SignallingFrameData &frame, int delayMs);

} // namespace StudentMediaAnswer
