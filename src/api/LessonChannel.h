#pragma once

#include <QString>
#include <functional>
#include <optional>

// The process-wide media channel as lessons set it. The channel itself lives
// in the shell's Global, which the request layer cannot link: the program
// installs the hooks at start-up. Without hooks only the stored flag is
// written.
//
// Main thread.
namespace LessonChannel {

struct Hooks
{
    // Whether a classroom window is open: its reconnection login reads the
    // channel, so reading lessons must leave it alone meanwhile.
    std::function<bool()> classroomOpen;
    // Sets Global's channel letter ("T" or "S") and its TRTC flag.
    std::function<void(const QString &letter, bool isTRTC)> setChannel;
};
void setHooks(Hooks hooks);

// Channel "T" when the key holds a capital T anywhere; "S" otherwise, also
// for an absent key.
bool isChannelT(const std::optional<QString> &key);

// Every place that chooses a channel: Global's letter and flag, and the
// stored "channelKey" flag written at once.
void choose(bool isTRTC);

// The rule applied after reading a lesson: choose() by the lesson's key,
// unless a classroom is open.
void applyReadLesson(const std::optional<QString> &key);

// A switch the service did not answer is told as unknown, then as what the
// service turned out to hold (`chosen` the channel asked for, `held` the one
// in use).
QString switchUnknownText();
QString switchLearntText(bool chosen, bool held);

} // namespace LessonChannel
