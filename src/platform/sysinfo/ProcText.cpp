/*
 * Parses the texts the kernel publishes about processors, memory, processes and uptime into
 * optionals that are empty when the item is missing or malformed. Labelled lines go through
 * field(), on which the typed readers build; the stat, uptime and release texts have no labels and
 * are taken by position. Reading is kept apart from parsing: a file that cannot be opened gives
 * empty text, which the parsers report as unknown.
 */
#include "platform/sysinfo/ProcText.h"

#include <QFile>
#include <QList>
#include <algorithm>
#include <limits>

namespace ProcText {

std::optional<QString> field(const QByteArray &text, const QByteArray &key)
{
    for (const QByteArray &line : text.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            continue;
        // The whole label must match, case included, so "Model" does not pick up "model name". The
        // first match wins: on a machine with several processors that is the first one listed.
        if (line.left(colon).trimmed() != key)
            continue;
        return QString::fromUtf8(line.mid(colon + 1).trimmed());
    }
    return std::nullopt;
}

std::optional<QString> cpuModelName(const QByteArray &cpuinfo)
{
    // The order is the preference; a key that is present but empty passes on to the next.
    for (const char *key : {"model name", "Hardware", "Model"}) {
        const auto v = field(cpuinfo, key);
        if (v && !v->isEmpty())
            return v->simplified();
    }
    return std::nullopt;
}

std::optional<double> cpuMegahertz(const QByteArray &cpuinfo)
{
    const auto v = field(cpuinfo, "cpu MHz");
    if (!v)
        return std::nullopt;
    bool ok = false;
    const double mhz = v->toDouble(&ok);
    if (!ok || !(mhz > 0))
        return std::nullopt;
    return mhz;
}

std::optional<qint64> kilobyteField(const QByteArray &text, const QByteArray &key)
{
    const auto v = field(text, key);
    if (!v)
        return std::nullopt;
    const QStringList parts = v->split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return std::nullopt;
    bool ok = false;
    const qint64 kb = parts.first().toLongLong(&ok);
    // The upper bound is tested before the multiplication below, which could otherwise overflow.
    if (!ok || kb < 0 || kb > std::numeric_limits<qint64>::max() / 1024)
        return std::nullopt;
    return kb * 1024;
}

std::optional<qint64> tracerPid(const QByteArray &status)
{
    const auto v = field(status, "TracerPid");
    if (!v)
        return std::nullopt;
    bool ok = false;
    const qint64 pid = v->toLongLong(&ok);
    if (!ok || pid < 0)
        return std::nullopt;
    return pid;
}

std::optional<Release> kernelRelease(const QString &release)
{
    int numbers[3] = {0, 0, 0};
    int count = 0;
    qsizetype i = 0;
    // "6.1.0-18-amd64" gives 6, 1, 0 and stops after three numbers; "6.8-rc1" stops at the hyphen
    // and leaves the patch at 0.
    while (count < 3 && i < release.size() && release.at(i).isDigit()) {
        qint64 n = 0;
        while (i < release.size() && release.at(i).isDigit()) {
            // Capping at every digit keeps a long run of digits within int, while the loop still
            // consumes the whole run.
            n = std::min<qint64>(n * 10 + release.at(i).digitValue(), 1'000'000);
            ++i;
        }
        numbers[count++] = int(n);
        if (i < release.size() && release.at(i) == QLatin1Char('.'))
            ++i;
        else
            break;
    }
    if (count == 0)
        return std::nullopt;
    return Release {numbers[0], numbers[1], numbers[2]};
}

std::optional<qint64> startTimeTicks(const QByteArray &stat)
{
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0)
        return std::nullopt;
    // After "pid (comm)" come state (field 3) … starttime (field 22).
    const QList<QByteArray> rest = stat.mid(close + 1).simplified().split(' ');
    // The first entry of rest is field 3, so field 22 is at index 19 and at least 20 entries are
    // needed.
    constexpr int index = 22 - 3;
    if (rest.size() <= index)
        return std::nullopt;
    bool ok = false;
    const qint64 ticks = rest.at(index).toLongLong(&ok);
    if (!ok || ticks < 0)
        return std::nullopt;
    return ticks;
}

std::optional<double> uptimeSeconds(const QByteArray &uptime)
{
    const QList<QByteArray> parts = uptime.simplified().split(' ');
    bool ok = false;
    // "110.52 800.10" gives 110.52; the second figure is idle time. value(0) copes with an empty
    // list.
    const double s = parts.value(0).toDouble(&ok);
    if (!ok || !(s >= 0))
        return std::nullopt;
    return s;
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // /proc files report size 0; read to the end.
    return f.readAll();
}

} // namespace ProcText
