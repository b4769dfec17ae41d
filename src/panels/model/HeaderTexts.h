#pragma once

#include "api/ScheduleDetailmodel.h"

#include <QList>
#include <QString>
#include <optional>

// The audio/video quality scale both media engines report into.
enum class SDKNetworkStatus { excellent = 100, good = 99, normal = 88, bad = 77, veryBad = 66 };

std::optional<SDKNetworkStatus> sdkNetworkStatusFromRaw(int raw);
// An engine's quality 1 (best) to 5 (unusable).
std::optional<SDKNetworkStatus> sdkNetworkStatusFromQuality(int quality);

namespace HeaderTexts {

enum class Tone { green, yellow, red, lightGrey, white };

struct Run
{
    QString text;
    Tone tone;
};

QString qualityWord(SDKNetworkStatus status);
Tone qualityTone(SDKNetworkStatus status);

// The indicator's line: CPU, delay and quality, each label in grey and each
// value coloured by its threshold.
QList<Run> networkLine(SDKNetworkStatus status, quint32 delayMs, quint32 cpuPercent);
// The same line while no probe is answered (the room lost or reconnecting):
// no delay and no quality figure, "--" in their place.
QList<Run> unmeasuredNetworkLine(quint32 cpuPercent);

// The lesson title: the course name ("未知课程名" without one) followed by
// the start and the end's clock time.
struct LessonTitle
{
    QString name;
    QString time;
};
LessonTitle lessonTitle(const ScheduleDetailmodel &lesson);

// The channel letter: "T" for TRTC, "S" otherwise.
QString channelLetter(bool isTRTC);

} // namespace HeaderTexts
