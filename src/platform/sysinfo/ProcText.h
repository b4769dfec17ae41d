#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Readers of the kernel's text files (/proc and friends). Each takes the file's
// content, so they work on canned text as well as on the live files, and each
// stays within the text it is given: a short or odd line gives "unknown", never
// a read past its end.
namespace ProcText {

// The value after the first "key<blanks>:" line of /proc/cpuinfo-like text,
// trimmed; none when there is no such line.
std::optional<QString> field(const QByteArray &text, const QByteArray &key);

// /proc/cpuinfo: the processor's model name ("model name", or "Hardware" /
// "Model" on ARM boards); none when absent or empty.
std::optional<QString> cpuModelName(const QByteArray &cpuinfo);

// /proc/cpuinfo: the first "cpu MHz" figure; none when absent or not a number.
std::optional<double> cpuMegahertz(const QByteArray &cpuinfo);

// A "<number> kB" figure of /proc/meminfo or /proc/<pid>/status, in bytes.
std::optional<qint64> kilobyteField(const QByteArray &text, const QByteArray &key);

// /proc/<pid>/status: the tracer's pid (0 when not traced); none when the line
// is missing or not a number.
std::optional<qint64> tracerPid(const QByteArray &status);

// The leading "major.minor.patch" of a kernel release ("6.1.0-18-amd64");
// missing parts are 0, a text without a leading number gives none.
struct Release
{
    int major = 0;
    int minor = 0;
    int patch = 0;
};
std::optional<Release> kernelRelease(const QString &release);

// /proc/<pid>/stat: the process's start, in clock ticks after boot (field 22,
// counted after the command name, which may itself hold blanks and parens).
std::optional<qint64> startTimeTicks(const QByteArray &stat);

// /proc/uptime: seconds since boot.
std::optional<double> uptimeSeconds(const QByteArray &uptime);

// Reads a small kernel text file whole; empty when it cannot be read.
QByteArray readFile(const QString &path);

} // namespace ProcText
