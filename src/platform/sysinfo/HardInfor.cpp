/*
 * Describes the machine in a few short texts: the kernel version, the processor with its speed,
 * and the memory size. The live methods only fetch text, from QSysInfo or from /proc and /sys, and
 * hand it to static functions that do the parsing, so canned text follows the same rules. Empty or
 * odd input gives a fixed fallback for the part concerned, not an error.
 */
#include "platform/sysinfo/HardInfor.h"

#include "platform/sysinfo/ProcText.h"

#include <QSysInfo>
#include <cmath>

HardInfor &HardInfor::shared()
{
    static HardInfor instance;
    return instance;
}

QString HardInfor::versionText(const QString &kernelRelease)
{
    const auto r = ProcText::kernelRelease(kernelRelease);
    if (!r)
        return QStringLiteral("Linux 0.0.0");
    return QStringLiteral("Linux %1.%2.%3").arg(r->major).arg(r->minor).arg(r->patch);
}

QString HardInfor::macOSVersionText() const
{
    return versionText(QSysInfo::kernelVersion());
}

QVariantMap HardInfor::hardwareSummary(
    const QByteArray &cpuinfo, const QByteArray &meminfo, const QByteArray &maxFreqKHz)
{
    QString processor = ProcText::cpuModelName(cpuinfo).value_or(QStringLiteral("Intel Core i5"));

    QString speed = QStringLiteral("2.7 GHz");
    bool ok = false;
    const double khz = maxFreqKHz.trimmed().toDouble(&ok);
    // The cpufreq figure comes first: "2700000" gives 2700 MHz, then "2.7 GHz". Without a usable
    // one the "cpu MHz" line decides, and 0 keeps the default.
    double mhz = ok && khz > 0 ? khz / 1000.0 : ProcText::cpuMegahertz(cpuinfo).value_or(0.0);
    if (mhz > 0 && std::isfinite(mhz))
        speed = QString::number(mhz / 1000.0, 'f', 1) + QStringLiteral(" GHz");

    QString memory = QStringLiteral("8 G");
    if (const auto bytes = ProcText::kilobyteField(meminfo, "MemTotal"); bytes && *bytes > 0) {
        // 16303428 kB is about 15.55 GiB and shows as "16 GB"; below 1 GiB whole MiB are shown, so
        // 524288 kB gives "512 MB".
        const double gib = double(*bytes) / (1024.0 * 1024.0 * 1024.0);
        memory = gib >= 1.0 ? QString::number(std::llround(gib)) + QStringLiteral(" GB")
                            : QString::number(*bytes / (1024 * 1024)) + QStringLiteral(" MB");
    }

    processor.remove(QLatin1Char('\n'));
    speed.remove(QLatin1Char('\n'));
    memory.remove(QLatin1Char('\n'));
    return {{QStringLiteral("name"), processor + QLatin1Char(' ') + speed},
        {QStringLiteral("mem"), memory}};
}

QVariantMap HardInfor::hardwareSummary() const
{
    return hardwareSummary(ProcText::readFile(QStringLiteral("/proc/cpuinfo")),
        ProcText::readFile(QStringLiteral("/proc/meminfo")),
        ProcText::readFile(
            QStringLiteral("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq")));
}
