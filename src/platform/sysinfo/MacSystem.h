#pragma once

#include <QMutex>
#include <QString>
#include <QVariantMap>
#include <optional>

// The application's processor use and the home file system's use, for the
// classroom's reports and statistics samples.
//
// Any thread.
class MacSystem
{
public:
    static MacSystem &shared();

    // Processor use of this process in percent (100 = one core fully used)
    // since the previous call; the first call gives the average since start.
    float appCpuUsagePercent();
    // The same from readings: process time and wall time now and at the
    // previous call (ns); without a previous call, over the process's life
    // from its start to the machine's uptime (seconds since boot). 0 where
    // the readings say nothing.
    struct CpuReading
    {
        qint64 cpuNs = 0;
        qint64 wallNs = 0;
    };
    static float cpuUsagePercent(CpuReading now, std::optional<CpuReading> previous,
        std::optional<double> startSeconds, std::optional<double> uptimeSeconds);

    // Used share of the home folder's file system, cut toward zero; 0 when
    // the figures cannot be read or the size is 0.
    int diskUsagePercent() const;
    static int diskUsagePercent(std::optional<qint64> size, std::optional<qint64> free);

    // Keys of fileSystemAttributes().
    static inline const QString fileSystemSizeKey = QStringLiteral("fileSystemSize");
    static inline const QString fileSystemFreeSizeKey = QStringLiteral("fileSystemFreeSize");
    static inline const QString fileSystemNodesKey = QStringLiteral("fileSystemNodes");
    static inline const QString fileSystemFreeNodesKey = QStringLiteral("fileSystemFreeNodes");

    // statvfs() of the home folder: sizes in bytes (free = what a user may
    // still write); none when the query fails.
    std::optional<QVariantMap> fileSystemAttributes() const;
    std::optional<qint64> fileSystemValue(const QString &key) const;
    std::optional<qint64> fileSystemSize() const { return fileSystemValue(fileSystemSizeKey); }
    std::optional<qint64> fileSystemFreeSize() const
    {
        return fileSystemValue(fileSystemFreeSizeKey);
    }

private:
    MacSystem() = default;
    static std::optional<qint64> valueOf(
        const std::optional<QVariantMap> &attributes, const QString &key);

    QMutex m_mutex;
    std::optional<CpuReading> loadPrevious;
};
