/*
 * Measures this process's processor use and how full the home file system is. The live methods
 * take readings and pass them to static functions for the arithmetic, where unusable readings give
 * 0 percent. Processor use is the difference between two samples, and the last sample is shared by
 * all callers under the mutex, so each call also starts the interval that the next caller
 * measures.
 */
#include "platform/sysinfo/MacSystem.h"

#include "platform/sysinfo/ProcText.h"

#include <QDir>
#include <QMutexLocker>
#include <cmath>
#include <ctime>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {
qint64 clockNs(clockid_t clock)
{
    timespec ts {};
    // -1 marks a failed read, which the caller tests before using either clock.
    if (clock_gettime(clock, &ts) != 0)
        return -1;
    return qint64(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}
} // namespace

MacSystem &MacSystem::shared()
{
    static MacSystem instance;
    return instance;
}

float MacSystem::appCpuUsagePercent()
{
    const qint64 cpu = clockNs(CLOCK_PROCESS_CPUTIME_ID);
    // The monotonic clock does not jump when the time of day is set, so the interval stays real.
    const qint64 wall = clockNs(CLOCK_MONOTONIC);
    if (cpu < 0 || wall < 0)
        return 0;

    QMutexLocker lock(&m_mutex);
    std::optional<double> start;
    std::optional<double> uptime;
    // Only the first sample needs the process's start. The stat file counts it in clock ticks, so
    // it is divided by the tick rate to match the seconds of /proc/uptime.
    if (!loadPrevious) {
        const auto ticks
            = ProcText::startTimeTicks(ProcText::readFile(QStringLiteral("/proc/self/stat")));
        const long perSecond = sysconf(_SC_CLK_TCK);
        if (ticks && perSecond > 0)
            start = double(*ticks) / double(perSecond);
        uptime = ProcText::uptimeSeconds(ProcText::readFile(QStringLiteral("/proc/uptime")));
    }
    const CpuReading now {cpu, wall};
    const float percent = cpuUsagePercent(now, loadPrevious, start, uptime);
    loadPrevious = now;
    return percent;
}

float MacSystem::cpuUsagePercent(CpuReading now, std::optional<CpuReading> previous,
    std::optional<double> startSeconds, std::optional<double> uptimeSeconds)
{
    double cpuDelta = 0;
    double wallDelta = 0;
    if (previous) {
        cpuDelta = double(now.cpuNs - previous->cpuNs);
        wallDelta = double(now.wallNs - previous->wallNs);
    } else if (startSeconds && uptimeSeconds) {
        // No earlier sample: the average over the process's life.
        cpuDelta = double(now.cpuNs);
        // Started at 100 s with an uptime of 110 s makes 10 s of wall time; 5 s of processor time
        // then gives 50.
        wallDelta = (*uptimeSeconds - *startSeconds) * 1e9;
    }
    // With neither an earlier sample nor a start time both deltas are still 0 and end here, before
    // the division. The negated comparisons catch NaN too.
    if (!(wallDelta > 0) || !(cpuDelta >= 0))
        return 0;
    // Not capped at 100: 2 s of processor time within 1 s, spread over several cores, gives 200.
    return float(cpuDelta / wallDelta * 100.0);
}

int MacSystem::diskUsagePercent(std::optional<qint64> size, std::optional<qint64> free)
{
    if (!size || !free || *size <= 0)
        return 0;
    const double used = (double(*size) - double(*free)) / double(*size) * 100.0;
    if (!std::isfinite(used))
        return 0;
    // A size of 1000 with 255 free is 74.5 and returns 74. More free than size would be negative
    // and becomes 0.
    return int(std::clamp(used, 0.0, 100.0));
}

int MacSystem::diskUsagePercent() const
{
    // One query for both figures: they describe the same moment.
    const auto attributes = fileSystemAttributes();
    return diskUsagePercent(
        valueOf(attributes, fileSystemSizeKey), valueOf(attributes, fileSystemFreeSizeKey));
}

std::optional<QVariantMap> MacSystem::fileSystemAttributes() const
{
    struct statvfs st
    {
    };
    if (statvfs(QFile::encodeName(QDir::homePath()).constData(), &st) != 0)
        return std::nullopt;
    // Block counts are in units of f_frsize; f_bsize stands in when that is 0.
    const auto unit = qint64(st.f_frsize ? st.f_frsize : st.f_bsize);
    return QVariantMap {
        {fileSystemSizeKey, qint64(st.f_blocks) * unit},
        {fileSystemFreeSizeKey, qint64(st.f_bavail) * unit},
        {fileSystemNodesKey, qint64(st.f_files)},
        {fileSystemFreeNodesKey, qint64(st.f_ffree)},
    };
}

std::optional<qint64> MacSystem::fileSystemValue(const QString &key) const
{
    return valueOf(fileSystemAttributes(), key);
}

std::optional<qint64> MacSystem::valueOf(
    const std::optional<QVariantMap> &attributes, const QString &key)
{
    if (!attributes)
        return std::nullopt;
    const QVariant v = attributes->value(key);
    if (!v.isValid())
        return std::nullopt;
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}
