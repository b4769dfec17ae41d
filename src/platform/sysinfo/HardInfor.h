#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>

// What the device reports say about the machine: the system version and a
// short processor and memory summary.
//
// Any thread (no state).
class HardInfor
{
public:
    static HardInfor &shared();

    // "Linux " + major.minor.patch of the running kernel.
    QString macOSVersionText() const;

    // {"name": processor + " " + speed, "mem": memory}, from /proc/cpuinfo,
    // cpufreq and /proc/meminfo. Unknown parts take "Intel Core i5", "2.7 GHz"
    // and "8 G", the figures the service has always received when the
    // hardware could not be read.
    QVariantMap hardwareSummary() const;

    // The same from given texts: the cpuinfo and meminfo files and the
    // maximum frequency in kHz as cpufreq writes it (each may be empty).
    static QVariantMap hardwareSummary(
        const QByteArray &cpuinfo, const QByteArray &meminfo, const QByteArray &maxFreqKHz);
    static QString versionText(const QString &kernelRelease);

private:
    HardInfor() = default;
};
