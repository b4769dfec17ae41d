/*
 * Builds the texts and visibility flags of a lesson row from the lesson and the current time.
 * LessonCard::of starts from the struct's defaults, which are also the answer for no lesson, then
 * applies the lesson's fields, and lets the time badge have the last word on the replay button.
 * countdownText formats the seconds such a badge carries.
 */
#include "schedule/model/LessonCard.h"

namespace {

QString clockPart(const QString &t)
{
    // "2024-03-05 09:30:00" is cut to "09:30:00", then to "09:30".
    return t.right(8).left(5);
}

} // namespace

QString countdownText(qint64 seconds)
{
    // Minutes are not carried into hours: 125 gives "02:05" and 3700 gives "61:40".
    const qint64 minutes = seconds / 60;
    const qint64 rest = seconds - 60 * minutes;
    const auto two = [](qint64 n) {
        return n < 0 ? QString::number(n) : QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
    };
    return QStringLiteral("倒计时:") + two(minutes) + QLatin1Char(':') + two(rest);
}

LessonCard LessonCard::of(const ScheduleDetailmodel *l)
{
    LessonCard c;
    if (!l)
        return c;
    c.classicCourse = l->courseCategoryName == QStringLiteral("体验课") ? QStringLiteral("体验课")
                                                                        : QStringLiteral("经典课");
    c.subject = l->classCourseName.value_or(QString());
    c.students = QStringLiteral("学生:")
        + l->studentNameList.value_or(QStringList()).join(QStringLiteral("、"));
    c.time = clockPart(l->timeFrom) + QLatin1Char('~') + clockPart(l->timeTo);
    const bool hasReplay = l->studentVideoUrlList && !l->studentVideoUrlList->isEmpty();
    c.replayShown = hasReplay;
    c.replayToolTip = hasReplay ? QStringLiteral("回放") : QStringLiteral("无回放");
    c.courseType = l->classType == 0 ? QStringLiteral("一对一") : QStringLiteral("一对多");
    // Only an explicit false counts as unprepared; an unset value takes the report branch.
    if (l->prepared == false) {
        c.reportShown = false;
        c.studyTitle = QStringLiteral("未备课");
        c.studyAlpha = 0.5;
        c.studyArrowShown = false;
        c.studyInReportPlace = true;
    } else {
        c.reportTitle = l->push == true ? QStringLiteral("查看报告") : QStringLiteral("现在反馈");
    }
    c.channelShown = l->switchShow;
    c.channelTitle = l->channelKey && l->channelKey->contains(QLatin1Char('T'))
        ? QStringLiteral("通道T")
        : QStringLiteral("通道S");
    c.reportArrowUp = l->reportListOpened;
    c.channelArrowUp = l->channelListOpened;
    c.studyArrowUp = l->studyResorceListOpened;

    // Must follow the replay assignment above, since Hidden overrides it. Countdown, Ended and
    // Unreadable leave the replay flag as the video list set it.
    const LessonTime::Badge badge = LessonTime::badgeFor(l->timeFrom, l->timeTo);
    switch (badge.state) {
    case LessonTime::Badge::State::Unreadable:
    case LessonTime::Badge::State::Ended:
        break;
    case LessonTime::Badge::State::Countdown:
        c.badgeShown = true;
        c.badgeSeconds = badge.seconds;
        break;
    case LessonTime::Badge::State::Hidden:
        c.replayShown = false;
        break;
    }
    return c;
}
