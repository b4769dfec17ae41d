/*
 * Reads a crash report saved as lines of text and prints it in a readable layout. fromData()
 * checks the first line, then takes "key value" lines until "backtrace", after which the lines up
 * to "end" become stack frames. text() works from the parsed fields alone and turns the signal and
 * its code into names as it prints.
 */
#include "platform/crashreporter/CrashReport.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <csignal>
#include <cxxabi.h>
#include <memory>

namespace {

QString demangle(const QByteArray &name)
{
    int status = 0;
    // __cxa_demangle returns memory from malloc, so it is released with free, not delete. A name
    // it cannot decode, such as a plain C function's, is returned unchanged.
    std::unique_ptr<char, void (*)(void *)> out(
        abi::__cxa_demangle(name.constData(), nullptr, nullptr, &status), std::free);
    return status == 0 && out ? QString::fromUtf8(out.get()) : QString::fromUtf8(name);
}

// backtrace_symbols_fd lines: "path(symbol+0x1f) [0x55…]", "path(+0x1f) [0x…]"
// or "[0x…]".
CrashReport::Frame parseFrame(const QByteArray &line)
{
    // The groups are image path, symbol, offset and address. "/usr/lib/libc.so.6(abort+0x1f)
    // [0x10]" gives image "libc.so.6", symbol "abort", offset 31 and address 16. Symbol and offset
    // may be missing; the offset then reads as 0.
    static const QRegularExpression re(QStringLiteral(
        R"(^(.*?)(?:\(([^()+]*)(?:\+0x([0-9a-fA-F]+))?\))?\s*\[0x([0-9a-fA-F]+)\]\s*$)"));
    CrashReport::Frame frame;
    const auto m = re.match(QString::fromUtf8(line));
    if (!m.hasMatch()) {
        // A line in another form is kept whole as the image, so its text still shows up in the
        // report.
        frame.image = QString::fromUtf8(line).trimmed();
        return frame;
    }
    frame.image = QFileInfo(m.captured(1).trimmed()).fileName();
    if (!m.captured(2).isEmpty())
        frame.symbol = demangle(m.captured(2).toUtf8());
    frame.offset = m.captured(3).toLongLong(nullptr, 16);
    frame.address = m.captured(4).toULongLong(nullptr, 16);
    return frame;
}

// The signal has to be looked at first because code numbers are reused between signals: 1 is
// SEGV_MAPERR for SIGSEGV but BUS_ADRALN for SIGBUS. The SI_ codes can come with any signal, so
// they are tested after the switch. An unknown code is returned as its number.
QString codeName(int signal, int code)
{
    switch (signal) {
    case SIGSEGV:
        if (code == SEGV_MAPERR)
            return QStringLiteral("SEGV_MAPERR");
        if (code == SEGV_ACCERR)
            return QStringLiteral("SEGV_ACCERR");
        break;
    case SIGBUS:
        if (code == BUS_ADRALN)
            return QStringLiteral("BUS_ADRALN");
        if (code == BUS_ADRERR)
            return QStringLiteral("BUS_ADRERR");
        break;
    case SIGFPE:
        if (code == FPE_INTDIV)
            return QStringLiteral("FPE_INTDIV");
        break;
    default:
        break;
    }
    if (code == SI_USER)
        return QStringLiteral("SI_USER");
    if (code == SI_TKILL)
        return QStringLiteral("SI_TKILL");
    return QString::number(code);
}

} // namespace

QString CrashReport::signalName(int signal)
{
    switch (signal) {
    case SIGSEGV:
        return QStringLiteral("SIGSEGV");
    case SIGBUS:
        return QStringLiteral("SIGBUS");
    case SIGILL:
        return QStringLiteral("SIGILL");
    case SIGFPE:
        return QStringLiteral("SIGFPE");
    case SIGABRT:
        return QStringLiteral("SIGABRT");
    case SIGTRAP:
        return QStringLiteral("SIGTRAP");
    case SIGSYS:
        return QStringLiteral("SIGSYS");
    default:
        return QStringLiteral("signal %1").arg(signal);
    }
}

// Gives nullopt, with the reason in error if that is not null, when the first line does not match
// exactly or no readable signal number was found. Other missing fields keep their initial values,
// and unknown keys are skipped. A report cut off before "end" is still accepted with the frames
// read so far.
std::optional<CrashReport> CrashReport::fromData(const QByteArray &data, QString *error)
{
    auto fail = [error](const QString &why) -> std::optional<CrashReport> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    const QList<QByteArray> lines = data.split('\n');
    if (lines.isEmpty() || lines.first() != "TaliroCrash 1")
        return fail(QStringLiteral("not a crash report"));

    CrashReport report;
    bool haveSignal = false;
    bool inFrames = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray &line = lines.at(i);
        if (inFrames) {
            if (line == "end")
                break;
            if (!line.trimmed().isEmpty())
                report.frames.append(parseFrame(line));
            continue;
        }
        if (line == "backtrace") {
            inFrames = true;
            continue;
        }
        // Splits at the first blank, so a value such as the system's name may itself contain
        // blanks. A line without one is a key with an empty value.
        const qsizetype blank = line.indexOf(' ');
        const QByteArray key = blank < 0 ? line : line.left(blank);
        const QByteArray value = blank < 0 ? QByteArray() : line.mid(blank + 1);
        // haveSignal tells whether the number could be parsed, not merely whether the key was
        // there. For the address below, mid(2) drops the "0x", so "0x1f" gives 31.
        if (key == "signal")
            report.signal = value.toInt(&haveSignal);
        else if (key == "code")
            report.code = value.toInt();
        else if (key == "address")
            report.faultAddress = value.mid(2).toULongLong(nullptr, 16);
        else if (key == "pid")
            report.pid = value.toLongLong();
        else if (key == "tid")
            report.threadId = value.toLongLong();
        else if (key == "time")
            report.time = QDateTime::fromSecsSinceEpoch(value.toLongLong(), Qt::UTC);
        else if (key == "process")
            report.process = QString::fromUtf8(value);
        else if (key == "version")
            report.version = QString::fromUtf8(value);
        else if (key == "system")
            report.system = QString::fromUtf8(value);
    }
    if (!haveSignal)
        return fail(QStringLiteral("crash report without a signal"));
    return report;
}

QString CrashReport::text() const
{
    QString out;
    auto line = [&out](const QString &key, const QString &value) {
        // Pads the key and its colon to 17 characters so that the values line up in one column.
        out += (key + QLatin1Char(':')).leftJustified(17) + value + QLatin1Char('\n');
    };
    line(QStringLiteral("Process"), QStringLiteral("%1 [%2]").arg(process).arg(pid));
    line(QStringLiteral("Version"), version);
    line(QStringLiteral("OS Version"), system);
    // The "+0000" is fixed text and holds because fromData() builds the time in UTC.
    line(QStringLiteral("Date/Time"),
        time.isValid() ? time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss +0000")) : QString());
    out += QLatin1Char('\n');
    line(QStringLiteral("Exception Type"), signalName(signal));
    line(QStringLiteral("Exception Codes"),
        QStringLiteral("%1 at 0x%2")
            .arg(codeName(signal, code))
            .arg(faultAddress, 16, 16, QLatin1Char('0')));
    line(QStringLiteral("Crashed Thread"), QString::number(threadId));
    out += QStringLiteral("\nThread %1 Crashed:\n").arg(threadId);
    for (qsizetype i = 0; i < frames.size(); ++i) {
        const Frame &f = frames.at(i);
        // Without a symbol the offset is shown in hex, as "0x1f"; after a symbol it is decimal, as
        // "abort + 31".
        QString where = f.symbol.isEmpty() ? QStringLiteral("0x%1").arg(f.offset, 0, 16)
                                           : QStringLiteral("%1 + %2").arg(f.symbol).arg(f.offset);
        out += QStringLiteral("%1 %2 0x%3 %4\n")
                   .arg(QString::number(i).leftJustified(3))
                   .arg(f.image.leftJustified(31))
                   .arg(f.address, 16, 16, QLatin1Char('0'))
                   .arg(where);
    }
    return out;
}
