/*
 * Lays a month out as a 42-cell grid and turns days into the texts used for titles and lesson
 * marks. sundayFirst converts Qt's weekday numbers, firstColumn uses it to place day 1, and cells
 * fills in the days from there. The functions share no changing state, but cells and
 * columnWeekdays must get the same firstWeekday or the headers will not match the days.
 */
#include "schedule/model/CalendarMonth.h"

#include <QLocale>
#include <QTimeZone>

namespace CalendarMonth {

QDateTime toUTC(const QDateTime &instant)
{
    return QDateTime(instant.toLocalTime().date(), QTime(0, 0), QTimeZone::utc());
}

int sundayFirst(Qt::DayOfWeek qtDay)
{
    // Sunday, 7 in Qt, wraps to 0 and becomes 1; Monday becomes 2.
    return int(qtDay) % 7 + 1;
}

int systemFirstWeekday()
{
    return sundayFirst(QLocale::system().firstDayOfWeek());
}

int firstColumn(const QDate &firstOfMonth, int firstWeekday)
{
    const int weekday = sundayFirst(Qt::DayOfWeek(firstOfMonth.dayOfWeek()));
    // Adding 7 keeps the column in 0 to 6 when the difference is negative: Friday (6) in a week
    // starting on Saturday (7) gives -1, then 6.
    return ((weekday - firstWeekday) % 7 + 7) % 7;
}

std::array<std::optional<QDate>, 42> cells(const QDate &month, int firstWeekday)
{
    std::array<std::optional<QDate>, 42> out {};
    const QDate first(month.year(), month.month(), 1);
    if (!first.isValid())
        return out;
    const int start = firstColumn(first, firstWeekday);
    for (int d = 0; d < first.daysInMonth() && start + d < 42; ++d)
        out[start + d] = first.addDays(d);
    return out;
}

std::array<int, 7> columnWeekdays(int firstWeekday)
{
    std::array<int, 7> out {};
    for (int c = 0; c < 7; ++c)
        out[c] = (firstWeekday - 1 + c) % 7 + 1;
    return out;
}

QDate stepMonth(const QDate &day, int step)
{
    int year = day.year();
    int month = day.month() + step;
    while (month > 12) {
        month -= 12;
        ++year;
    }
    while (month < 1) {
        month += 12;
        --year;
    }
    // The target month's length is needed before the day can be clamped, so its first day is built
    // beforehand.
    const QDate first(year, month, 1);
    return QDate(year, month, std::min(day.day(), first.daysInMonth()));
}

QString title(const QDate &day)
{
    return QStringLiteral("%1年%2月").arg(day.year()).arg(day.month(), 2, 10, QLatin1Char('0'));
}

QString monthTextFromTitle(const QString &t)
{
    QString s = t;
    s.replace(QStringLiteral("年"), QStringLiteral("-"));
    s.remove(QStringLiteral("月"));
    return s;
}

bool hasClass(const QVariantList &marks, const QDate &day)
{
    const QString text = dayString(day);
    for (const QVariant &m : marks) {
        const QVariant d = m.toMap().value(QStringLiteral("day"));
        // An entry that is not a map yields an invalid value here and is passed over.
        if (d.typeId() == QMetaType::QString && d.toString() == text)
            return true;
    }
    return false;
}

QString weekdayString(const QDateTime &instant)
{
    static const char *const names[]
        = {"星期一", "星期二", "星期三", "星期四", "星期五", "星期六", "星期天"};
    QTimeZone china("Asia/Shanghai");
    if (!china.isValid())
        china = QTimeZone(8 * 3600);
    const int qtDay = instant.toTimeZone(china).date().dayOfWeek();
    return QString::fromUtf8(names[qtDay - 1]);
}

QString chineseDayString(const QDate &day)
{
    return QLocale::c().toString(day, QStringLiteral("yyyy年MM月dd日"));
}

QString dayString(const QDate &day)
{
    return QLocale::c().toString(day, QStringLiteral("yyyy-MM-dd"));
}

} // namespace CalendarMonth
