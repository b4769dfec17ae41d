/*
 * Turns the call's network and CPU figures, the lesson's details and the channel choice into the
 * texts and tones of the classroom header. Engine values are first mapped to SDKNetworkStatus,
 * which then decides both the quality word and its tone. The functions keep no state, and numbers
 * outside the known scales give no status instead of a guessed one.
 */
#include "panels/model/HeaderTexts.h"

std::optional<SDKNetworkStatus> sdkNetworkStatusFromRaw(int raw)
{
    switch (raw) {
    case 100:
        return SDKNetworkStatus::excellent;
    case 99:
        return SDKNetworkStatus::good;
    case 88:
        return SDKNetworkStatus::normal;
    case 77:
        return SDKNetworkStatus::bad;
    case 66:
        return SDKNetworkStatus::veryBad;
    default:
        return std::nullopt;
    }
}

// The table is ordered from best to worst, so 1 gives excellent and 5 gives veryBad. The range
// check must precede the lookup; 0 and 6 give nullopt.
std::optional<SDKNetworkStatus> sdkNetworkStatusFromQuality(int quality)
{
    static const SDKNetworkStatus order[] = {SDKNetworkStatus::excellent, SDKNetworkStatus::good,
        SDKNetworkStatus::normal, SDKNetworkStatus::bad, SDKNetworkStatus::veryBad};
    if (quality < 1 || quality > 5)
        return std::nullopt;
    return order[quality - 1];
}

namespace HeaderTexts {

QString qualityWord(SDKNetworkStatus status)
{
    switch (status) {
    case SDKNetworkStatus::excellent:
        return QStringLiteral("优");
    case SDKNetworkStatus::good:
        return QStringLiteral("良");
    case SDKNetworkStatus::normal:
        return QStringLiteral("一般");
    case SDKNetworkStatus::bad:
        return QStringLiteral("差");
    case SDKNetworkStatus::veryBad:
        return QStringLiteral("不可用");
    }
    // Reached only with a value that is none of the enumerators.
    return {};
}

Tone qualityTone(SDKNetworkStatus status)
{
    switch (status) {
    case SDKNetworkStatus::excellent:
    case SDKNetworkStatus::good:
        return Tone::green;
    case SDKNetworkStatus::normal:
        return Tone::yellow;
    case SDKNetworkStatus::bad:
    case SDKNetworkStatus::veryBad:
        return Tone::red;
    }
    return Tone::green;
}

// Red starts at 70% CPU and 201 ms, so 69% and 200 ms are still grey. The order of the six runs
// matters: unmeasuredNetworkLine() replaces the delay and quality values by position.
QList<Run> networkLine(SDKNetworkStatus status, quint32 delayMs, quint32 cpuPercent)
{
    return {
        {QStringLiteral("系统CPU:"), Tone::lightGrey},
        {QString::number(cpuPercent) + QStringLiteral("%"),
            cpuPercent >= 70 ? Tone::red : Tone::lightGrey},
        {QStringLiteral("网络延时:"), Tone::lightGrey},
        {QString::number(delayMs) + QStringLiteral("ms "),
            delayMs >= 201 ? Tone::red : Tone::lightGrey},
        {QStringLiteral("音视频质量:"), Tone::lightGrey},
        {qualityWord(status), qualityTone(status)},
    };
}

QList<Run> unmeasuredNetworkLine(quint32 cpuPercent)
{
    // The excellent status and the delay of 0 are mere fillers; runs 3 and 5, which show them, are
    // overwritten below, while the CPU value keeps its threshold colour.
    QList<Run> runs = networkLine(SDKNetworkStatus::excellent, 0, cpuPercent);
    runs[3] = {QStringLiteral("-- "), Tone::lightGrey};
    runs[5] = {QStringLiteral("--"), Tone::lightGrey};
    return runs;
}

// The start is kept whole and the end is cut to its last 8 characters, the length of HH:mm:ss. A
// shorter end is kept whole.
LessonTitle lessonTitle(const ScheduleDetailmodel &lesson)
{
    return {lesson.classCourseName.value_or(QStringLiteral("未知课程名")),
        lesson.timeFrom + QStringLiteral("~") + lesson.timeTo.right(8)};
}

QString channelLetter(bool isTRTC)
{
    return isTRTC ? QStringLiteral("T") : QStringLiteral("S");
}

} // namespace HeaderTexts
