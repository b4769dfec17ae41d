#pragma once

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

// The lesson clock of the classroom's header: a countdown to the lesson's
// planned start, then the time since the start, then the time past the end.
// The lesson's times are wall-clock texts; they are compared with the
// teacher's own wall clock (the instant plus the local offset), all as
// seconds on one scale.
//
// The system clock is read on every tick, so the text stays right after the
// machine slept; each tick shows the second before it.
//
// Main thread.
class LessonClock
{
public:
    using Clock = std::function<QDateTime()>;
    explicit LessonClock(Clock clock = {});

    // "yyyy-MM-dd HH:mm:ss" read as a wall-clock time at GMT, in seconds on
    // the clock's scale; nothing when it does not parse.
    static std::optional<double> gapOf(const QString &text);
    // An instant as the teacher's wall clock on the same scale.
    static double wallGapOf(const QDateTime &instant);
    // Hours, minutes and seconds, two digits each at least (307 gives
    // 00:05:07).
    static QString formatElapsedTime(qint64 seconds);

    enum class Opening {
        notStarted, // no lesson or unparsable times: nothing shows
        ended, // "已结束" in red; no tick
        farAhead, // "距离开课超过一天"; no tick
        beforeStart, // ask about recording before the class, then tick
        inLesson, // ask (or record) a second later, then tick
    };
    // Reads the lesson's times and now.
    Opening open(const QString &timeFrom, const QString &timeTo);

    struct Tick
    {
        std::optional<QString> text; // nothing: the label keeps its text
        bool red = false;
        // The countdown reached the start: record (or ask) now. Once per
        // clock, also when the start was passed over while asleep.
        bool startReached = false;
    };
    Tick tick();

    double timeFromGap = 0;
    double timeToGap = 0;
    double timeCurrentGap = 0; // the second the last tick showed
    double now() const;

private:
    Clock m_clock;
    bool m_countingDown = false;
};
