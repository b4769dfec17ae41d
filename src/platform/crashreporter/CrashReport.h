#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

// A crash report as the signal handler left it, parsed.
struct CrashReport
{
    struct Frame
    {
        QString image; // file name of the binary
        QString symbol; // demangled, empty when unknown
        qint64 offset = 0;
        quint64 address = 0;
    };

    int signal = 0;
    int code = 0;
    quint64 faultAddress = 0;
    qint64 pid = 0;
    qint64 threadId = 0;
    QDateTime time;
    QString process;
    QString version;
    QString system;
    QList<Frame> frames;

    // None (with a reason) when the data is not a report of ours.
    static std::optional<CrashReport> fromData(const QByteArray &data, QString *error = nullptr);

    // The report in the usual text form of crash reports: a header of
    // "Key: value" lines, then the crashed thread's numbered frames.
    QString text() const;

    static QString signalName(int signal);
};
